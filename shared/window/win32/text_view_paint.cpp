// The text view's painting: the lines in sight as Uniscribe laid them out, the selection in
// visual order, placeholders' boxes and the composition's clauses.
#include "text_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text_view/placeholders.h"
#include "text_view_units.h"

namespace win::win32 {

using text_view_units::ClampToInt;

// Lines are visited from the first scrolled line down. Lines wholly above the area are skipped,
// and the loop stops at the first line whose top is at or below the area's bottom. Each painted
// line's width is reported to the core, so the horizontal scroll range grows as wider lines come
// into view.
void TextView::Paint(HDC dc, const RECT& area) {
  // The parent decides the colours, as it does for the edit control: a read-only box asks as
  // a static control does.
  const bool readOnly = core_.ReadOnly();
  auto brush = reinterpret_cast<HBRUSH>(
      ::SendMessageW(::GetParent(hwnd_), readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd_)));
  // A parent that returns no brush leaves the system's face or window colour.
  if (!brush) brush = ::GetSysColorBrush(readOnly ? COLOR_BTNFACE : COLOR_WINDOW);
  ::FillRect(dc, &area, brush);
  ::SelectObject(dc, shaper_.Font());
  ::SetBkMode(dc, TRANSPARENT);
  const std::size_t lines = Buffer().LineCount();
  bool wider = false;
  for (std::size_t line = scroll_.firstLine; line < lines; ++line) {
    const int top = LineTop(line);
    if (top >= area.bottom) break;
    // The test is half-open: with top 0, line height 16 and area.top 16, the line ends exactly
    // where the area begins and is skipped.
    if (top + shaper_.LineHeight() <= area.top) continue;
    PaintLine(dc, line, top, area);
    // NoteWidth is written before `|| wider` so it is still called for every painted line once an
    // earlier line has already set `wider`.
    wider = core_.NoteWidth(core_.Layouts().Width(Buffer(), line)) || wider;
  }
  // The scroll bars are updated once after the loop rather than once per line.
  if (wider) UpdateScrollBars();
}

// Each visible stretch is painted in four passes. First the selection's boxes are filled in the
// highlight colour. Then the text and placeholders are drawn in the normal colour. Then they are
// drawn again clipped to those boxes in the highlight text colour. Last come the composition's
// underlines. After the stretches, a selected line break gets its own box.
void TextView::PaintLine(HDC dc, std::size_t line, int top, const RECT& area) {
  const int originX = OriginX();
  const std::size_t lineStart = Buffer().LineStart(line);
  const std::size_t lineEnd = Buffer().LineEnd(line);
  // While a composition shows, the selection it will replace is not drawn.
  text::Range selection = Selection();
  if (core_.PreEditState().Active()) selection.length = 0;
  const COLORREF textColour = ::GetTextColor(dc);
  const COLORREF selectedColour = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
  HBRUSH highlight = ::GetSysColorBrush(COLOR_HIGHLIGHT);
  const int height = shaper_.LineHeight();

  const std::vector<text_view::PlacedStretch> stretches =
      core_.Layouts().Visible(Buffer(), line, area.left - originX, area.right - originX);
  for (const text_view::PlacedStretch& stretch : stretches) {
    const auto& layout = static_cast<const UniscribeLine&>(*stretch.layout);
    const int left = originX + ClampToInt(stretch.x);
    std::vector<std::pair<int, int>> spans;
    const std::size_t from = lineStart + stretch.column;
    const std::size_t to = from + stretch.length;
    // The selection and the stretch overlap when each starts before the other ends. For a stretch
    // covering 100..140 and a selection of 90..110, a is 0 and b is 10. RawSpans may return
    // several x spans for one logical range, since right-to-left runs reorder it visually.
    if (selection.length > 0 && selection.start < to && selection.End() > from) {
      const std::size_t a = std::max(selection.start, from) - from;
      const std::size_t b = std::min(selection.End(), to) - from;
      spans = layout.RawSpans(layout.Raw(a), layout.Raw(b));
    }
    // The region is the union of all highlighted boxes. The first part becomes the region itself;
    // later parts are merged into it and then deleted.
    HRGN selected = nullptr;
    for (const auto& [x1, x2] : spans) {
      const RECT box{left + x1, top, left + x2, top + height};
      ::FillRect(dc, &box, highlight);
      HRGN part = ::CreateRectRgnIndirect(&box);
      if (!selected) {
        selected = part;
      } else {
        ::CombineRgn(selected, selected, part, RGN_OR);
        ::DeleteObject(part);
      }
    }
    ::SetTextColor(dc, textColour);
    layout.Draw(dc, left, top);
    PaintPlaceholders(dc, layout, left, top, false);
    if (selected) {
      // The selected text once more in the selection's colour, within the selection only.
      ::SelectClipRgn(dc, selected);
      ::SetTextColor(dc, selectedColour);
      layout.Draw(dc, left, top);
      PaintPlaceholders(dc, layout, left, top, true);
      ::SelectClipRgn(dc, nullptr);
      ::DeleteObject(selected);
    }
    // The selection is emptied while a composition is active, so no second pass has run here. The
    // underline therefore takes the plain text colour.
    if (layout.PreEditLength() > 0) PaintPreEdit(dc, layout, left, top);
  }
  ::SetTextColor(dc, textColour);
  // A selected line break shows as a space's width past the line's end.
  if (selection.length > 0 && selection.start <= lineEnd && selection.End() > lineEnd &&
      line + 1 < Buffer().LineCount()) {
    // The break's box starts at the whole line's width, not at any stretch's edge.
    const int x = originX + ClampToInt(core_.Layouts().Width(Buffer(), line));
    if (x < area.right) {
      const RECT box{x, top, x + shaper_.SpaceWidth(), top + height};
      ::FillRect(dc, &box, highlight);
    }
  }
}

// Each placeholder's box is framed and its label is centred in the smaller label font. The font,
// text colour and brush are restored or released afterwards. PaintLine calls this twice: in grey
// text colour, then under the selection clip in the highlight text colour.
void TextView::PaintPlaceholders(HDC dc, const UniscribeLine& layout, int left, int top,
                                 bool selected) {
  if (layout.Placeholders().empty()) return;
  const COLORREF colour = selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_GRAYTEXT);
  HBRUSH frame = ::CreateSolidBrush(colour);
  const HGDIOBJ old = ::SelectObject(dc, shaper_.LabelFont());
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  for (const UniscribeLine::Placeholder& placeholder : layout.Placeholders()) {
    // The box is inset one pixel on every side. A placeholder at x 40 of width 20 is framed from
    // left+41 to left+59.
    RECT box{left + placeholder.x + 1, top + 1, left + placeholder.x + placeholder.width - 1,
             top + shaper_.LineHeight() - 1};
    ::FrameRect(dc, &box, frame);
    const std::u16string label = text_view::PlaceholderLabel(placeholder.character);
    ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(label.data()), static_cast<int>(label.size()),
                &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  ::SetTextColor(dc, oldColour);
  ::SelectObject(dc, old);
  ::DeleteObject(frame);
}

void TextView::PaintPreEdit(HDC dc, const UniscribeLine& layout, int left, int top) {
  // Each clause underlined on its own, with a gap between clauses; the clause being converted
  // thick, as the platform's own boxes show it.
  const std::size_t start = layout.PreEditStart();
  const std::size_t length = layout.PreEditLength();
  const int bottom = top + shaper_.LineHeight() - 1;
  HBRUSH ink = ::CreateSolidBrush(::GetTextColor(dc));
  for (std::size_t from = 0; from < length;) {
    // clauses_ is indexed by the unit's offset within the composition, and units past its end
    // count as plain input. With clauses_ holding input, input, target and a length of 4, the runs
    // are 0..2 input, 2..3 target and 3..4 input.
    const BYTE kind = from < clauses_.size() ? clauses_[from] : ATTR_INPUT;
    std::size_t to = from + 1;
    while (to < length && (to < clauses_.size() ? clauses_[to] : ATTR_INPUT) == kind) ++to;
    const bool target = kind == ATTR_TARGET_CONVERTED || kind == ATTR_TARGET_NOTCONVERTED;
    for (const auto& [x1, x2] : layout.RawSpans(start + from, start + to)) {
      // Each run's spans lose a pixel at each end, which leaves a two-pixel gap between
      // neighbouring clauses. bottom is the line's last pixel row: a target clause is two rows
      // high, and any other clause one row.
      const RECT line{left + x1 + 1, bottom - (target ? 1 : 0), left + x2 - 1, bottom + 1};
      ::FillRect(dc, &line, ink);
    }
    from = to;
  }
  ::DeleteObject(ink);
}

}  // namespace win::win32
