#include "recovery_notice.h"

#include <exception>
#include <string_view>

#include "document/document_file.h"

namespace editor {
namespace {

// File names and paths are bytes in the locale's character set, as the document code gives them.
std::u16string Shown(std::string_view bytes) { return DecodeText(bytes, LocaleCharset()); }

}  // namespace

std::u16string RecoveryNoticeText(const std::vector<RecoveryCopy>& copies) {
  std::u16string text =
      copies.size() == 1 ? u"A save that was interrupted left a copy of the file's old content:\n"
                         : u"Saves that were interrupted left copies of the files' old content:\n";
  for (const RecoveryCopy& copy : copies) {
    text += u"\n" + Shown(copy.file) + u"\n    kept in " + Shown(copy.copy) + u"\n";
  }
  text += copies.size() == 1 ? u"\nThe copy stays where it is until you delete it."
                             : u"\nThe copies stay where they are until you delete them.";
  return text;
}

void MentionRecoveryCopies(Form1& form) {
  if (!form.services.showMessage) return;
  // Runs before the message loop, where nothing would catch a failure: the notice is a courtesy,
  // and an editor that cannot give it must still start. The copies stay where they are.
  try {
    const std::vector<RecoveryCopy> copies = TakeRecoveryCopiesToMention();
    if (copies.empty()) return;
    form.services.showMessage(form.window, RecoveryNoticeText(copies));
  } catch (const std::exception&) {
  }
}

}  // namespace editor
