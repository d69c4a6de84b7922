#pragma once
// The compact form the text engine keeps text in: UTF-8, except that a UTF-16 code unit that is
// a lone surrogate (a high one not followed by a low one, or a low one on its own) is written in
// the three-byte form UTF-8 would give it if it were a character. Every sequence of UTF-16 code
// units, valid or not, has exactly one such form and comes back from it unchanged; valid UTF-8
// is already in this form, so a decoded file's bytes can be handed over without conversion.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// Builds the storage form from UTF-16 written in pieces, so that a decoder can fill the engine's
// buffer as it goes; a surrogate pair cut between two Append calls is still joined.
class StorageWriter {
 public:
  void Append(std::u16string_view units);
  // Gives up the bytes written; the writer is empty afterwards.
  std::string Finish();

 private:
  std::string bytes_;
  char16_t pendingHigh_ = 0;
};

std::string ToStorageForm(std::u16string_view units);
std::u16string FromStorageForm(std::string_view bytes);

}  // namespace text
