// The browser build's own versions of system calls (linked in with --js-library).
mergeInto(LibraryManager.library, {
  // fsync: files live in memory and reach IndexedDB through the game's own write-back after
  // each save (DataFolderWritten, shell.js). The stock one would suspend the whole call stack
  // to copy the folder on every sync, which this build does not allow outside its frame loop.
  fd_sync__sig: 'ii',
  fd_sync: function (fd) {
    return 0;
  },
});
