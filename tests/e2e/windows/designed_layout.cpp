/*
 * Checks a live window against a designed table. Each row's twips rectangle is converted to pixels
 * at a given DPI, and the window's direct children are searched for one at that place. It must
 * also have that size, unless the row is auto-sized, and the row's caption when it has one.
 * ExpectLaidOutAsDesigned also checks the client size and that each found control is visible,
 * while FindDesigned returns the handle of one named row. A missing control fails the test with
 * the row described and, once per check, every child listed.
 */
#include "designed_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace ostiv::test {

namespace {

// Left and top are converted first and the converted extents added to them, so rounding applies to
// each part on its own. At 96 DPI, a left of 120 twips is 8 pixels and a width of 1500 twips is
// 100, giving 8 to 108.
RECT DesignedPixels(const win::TwipsRect& rect, int dpi) {
  const int left = Pixels(rect.left, dpi);
  const int top = Pixels(rect.top, dpi);
  return {left, top, left + Pixels(rect.width, dpi), top + Pixels(rect.height, dpi)};
}

// The place must match exactly. An auto-sized row only needs a non-empty rectangle, any other the
// exact corners. A row with no caption accepts whatever text the child shows.
bool Matches(const ChildWindow& child, const DesignedControl& row, int dpi) {
  const RECT want = DesignedPixels(row.rect, dpi);
  if (child.rect.left != want.left || child.rect.top != want.top) return false;
  if (row.autoSized) {
    // Sized to its caption: it has a size, whatever the font makes it.
    if (child.rect.right <= child.rect.left || child.rect.bottom <= child.rect.top) return false;
  } else if (child.rect.right != want.right || child.rect.bottom != want.bottom) {
    return false;
  }
  return !row.caption || child.text == Wide(*row.caption);
}

std::string Describe(const RECT& rect) {
  std::ostringstream out;
  out << "(" << rect.left << ", " << rect.top << ") " << rect.right - rect.left << "x"
      << rect.bottom - rect.top;
  return out.str();
}

std::string Describe(const ChildWindow& child) {
  return testing::PrintToString(child.className) + " " + testing::PrintToString(child.text) +
         " at " + Describe(child.rect);
}

// The first matching child in enumeration order is taken, so if two children fit one row the
// earlier one wins.
std::optional<ChildWindow> Find(const std::vector<ChildWindow>& children,
                                const DesignedControl& row, int dpi) {
  for (const ChildWindow& child : children) {
    if (Matches(child, row, dpi)) return child;
  }
  return std::nullopt;
}

// With listChildren false the list of children is left out, so one ExpectLaidOutAsDesigned call
// prints it once however many rows fail.
std::string NotFound(const std::vector<ChildWindow>& children, const DesignedControl& row, int dpi,
                     bool listChildren = true) {
  std::ostringstream out;
  out << row.name << ": no control at " << Describe(DesignedPixels(row.rect, dpi))
      << (row.autoSized ? " (auto-sized)" : "");
  if (row.caption) out << " showing " << testing::PrintToString(Wide(*row.caption));
  if (!listChildren) return out.str();
  out << "; the window holds:";
  for (const ChildWindow& child : children) out << "\n  " << Describe(child);
  return out.str();
}

}  // namespace

// Each code unit is copied to one wchar_t without decoding, so the string_view overload suits
// ASCII, whose bytes are its characters.
std::wstring Wide(std::u16string_view text) { return {text.begin(), text.end()}; }
std::wstring Wide(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

void ExpectLaidOutAsDesigned(HWND window, win::TwipsSize client,
                             const std::vector<DesignedControl>& rows, int dpi) {
  const SIZE pixels = ClientPixels(window);
  EXPECT_EQ(pixels.cx, Pixels(client.width, dpi)) << "client width";
  EXPECT_EQ(pixels.cy, Pixels(client.height, dpi)) << "client height";
  const std::vector<ChildWindow> children = ChildrenOf(window);
  // Set after the first miss, so later misses report only their row.
  bool listed = false;
  for (const DesignedControl& row : rows) {
    const std::optional<ChildWindow> child = Find(children, row, dpi);
    if (!child) {
      // What the window holds, once: enough to see where each control went.
      ADD_FAILURE() << NotFound(children, row, dpi, !listed);
      listed = true;
      continue;
    }
    EXPECT_TRUE(child->visible) << row.name << " is hidden";
  }
}

HWND FindDesigned(HWND window, const std::vector<DesignedControl>& rows, const std::string& name,
                  int dpi) {
  const std::vector<ChildWindow> children = ChildrenOf(window);
  for (const DesignedControl& row : rows) {
    // Only the first row with this name is tried. A name absent from the table is a failure of its
    // own, told apart from a row whose control is not there.
    if (row.name != name) continue;
    if (std::optional<ChildWindow> child = Find(children, row, dpi)) return child->hwnd;
    ADD_FAILURE() << NotFound(children, row, dpi);
    return nullptr;
  }
  ADD_FAILURE() << name << " is not in the table";
  return nullptr;
}

}  // namespace ostiv::test
