#pragma once
// Lays print items out line by line on the pages of a paint device and draws them.

#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace win {

struct PrintItem {
  // In the text engine's storage form (text/storage_form.h): a document's text takes about one
  // byte a character while it waits for the end of the document, not two.
  std::string text;
  double points = 0;  // font size; 0 keeps the painter's font as it is
};

// Draws the items from the top of the first page: every item starts a new line, every line
// break inside it starts another, lines wider than the page wrap (between words where they can,
// anywhere in a word wider than the page), and a line that no longer fits goes to a new page.
// Returns false when the device could not start a new page.
bool DrawOnPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PrintItem>& items);

}  // namespace win
