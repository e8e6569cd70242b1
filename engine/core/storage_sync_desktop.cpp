#include "engine/core/storage_sync.h"

namespace sk {

void DataFolderWritten() {}

}  // namespace sk
