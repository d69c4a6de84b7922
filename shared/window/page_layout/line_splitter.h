#pragma once
// Splits a text that arrives in stretches into its lines, handing each one on as soon as its end
// has come, so that a printer can lay out a document of any size holding no more of it than its
// longest line. CR LF, LF and CR each end a line, as they do on screen; a CR LF, a surrogate pair
// or a line may be cut between stretches.

#include <functional>
#include <string>
#include <string_view>

namespace win::printing {

class LineSplitter {
 public:
  // Given each line without its break, in order; a view valid during the call. Returning false
  // stops the splitting.
  using LineSink = std::function<bool(std::u16string_view line)>;

  explicit LineSplitter(LineSink sink);

  // Hands on every line that ends in stretch. Returns false when the sink stopped.
  bool Append(std::u16string_view stretch);
  // Hands on the last line, empty when the text is empty or ends in a break, and makes the
  // splitter ready for a new text. Returns false when the sink stopped.
  bool Finish();

 private:
  bool Emit(std::u16string_view end);

  LineSink sink_;
  std::u16string started_;  // the line begun in earlier stretches
  bool afterCr_ = false;    // an LF at the start of the next stretch ends no line of its own
};

}  // namespace win::printing
