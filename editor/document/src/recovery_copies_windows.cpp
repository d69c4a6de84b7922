#include "document/recovery_copies.h"

namespace editor {

// A save on Windows keeps no copy of the old content in a cache folder, so none is left behind.
std::vector<RecoveryCopy> TakeRecoveryCopiesToMention() { return {}; }

}  // namespace editor
