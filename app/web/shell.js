// Runs in the page before the game starts (linked in with --pre-js).
//
// Saved progress lives in the browser's IndexedDB: the data folder (/data) is read in from it
// before the game's main starts, and written back after every save the game makes, one copy
// at a time, so a tab closed after a round loses nothing. Under node (the headless check)
// there is no IndexedDB, and the folder lives in memory.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ENV.XDG_DATA_HOME = '/data';
  FS.mkdir('/data');
  if (typeof indexedDB === 'undefined') return;
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('skyknock-saves');
  FS.syncfs(true, function (err) {
    if (err) console.error('skyknock: saved progress could not be read from the browser: ' + err);
    removeRunDependency('skyknock-saves');
  });
});

(function () {
  let copying = false, again = false;
  Module.skyknockPersist = function () {
    if (typeof indexedDB === 'undefined') return;
    if (copying) { again = true; return; }
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('skyknock: progress could not be stored in the browser: ' + err + ' ' + (err.errno || '') + ' ' + (err.stack || ''));
      Module.skyknockSaves = (Module.skyknockSaves || 0) + 1;
      if (again) { again = false; Module.skyknockPersist(); }
    });
  };
})();
