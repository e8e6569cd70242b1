#pragma once
// Tells the platform that saved files in the data folder changed. The desktop's files are on
// the disk once written (each write is synced); the browser keeps them in memory and copies
// them into its IndexedDB store now, so a closed tab loses nothing.
namespace sk {

void DataFolderWritten();

}  // namespace sk
