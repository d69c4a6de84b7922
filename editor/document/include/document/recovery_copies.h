#pragma once
// The copies of old content that a rewrite in place keeps in the user's cache folder: a rewrite
// that was interrupted (the program killed, the machine stopped) leaves its copy behind.

#include <string>
#include <vector>

namespace editor {

struct RecoveryCopy {
  std::string copy;  // its path
  std::string file;  // the file it was the old content of, as the save named it
};

// The copies left behind that no start of the program has mentioned yet; from now on they count
// as mentioned. The copies themselves stay where they are. On Windows, where a save keeps no
// such copy, there are none.
std::vector<RecoveryCopy> TakeRecoveryCopiesToMention();

}  // namespace editor
