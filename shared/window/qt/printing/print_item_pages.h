#pragma once
// Lays print items out line by line on the pages of a paint device and draws them.

#include <vector>

#include "window/printer.h"

class QPainter;
class QPagedPaintDevice;

namespace win {

struct PrintItem {
  // Hands the item's text over in stretches when the pages are drawn, so that a document waits
  // for the end of the job as the caller holds it, not as a copy of its own.
  TextReader read;
  double points = 0;  // font size; 0 keeps the painter's font as it is
};

// Draws the items from the top of the first page: every item starts a new line, every line
// break inside it starts another, lines wider than the page wrap (between words where they can,
// anywhere in a word wider than the page), and a line that no longer fits goes to a new page.
// Each item is read out once, and no more of it is held at a time than its longest line.
// Returns false when the device could not start a new page. Whatever a reader throws goes
// through.
bool DrawOnPages(QPainter& painter, QPagedPaintDevice& device, const std::vector<PrintItem>& items);

}  // namespace win
