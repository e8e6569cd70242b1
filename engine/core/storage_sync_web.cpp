#include "engine/core/storage_sync.h"

#include <emscripten.h>

namespace sk {

// The page's script copies the folder into IndexedDB, one copy at a time (app/web/shell.js).
void DataFolderWritten() {
    EM_ASM({ if (Module.skyknockPersist) Module.skyknockPersist(); });
}

}  // namespace sk
