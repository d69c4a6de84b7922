#pragma once
// At the program's start: the copies of old content that interrupted saves left in the cache
// folder, told once.

#include <string>
#include <vector>

#include "document/recovery_copies.h"
#include "editor/form1.h"

namespace editor {

// What the message says of the copies.
std::u16string RecoveryNoticeText(const std::vector<RecoveryCopy>& copies);

// Tells the copies that no start has told yet, in one message; the copies stay.
void MentionRecoveryCopies(Form1& form);

}  // namespace editor
