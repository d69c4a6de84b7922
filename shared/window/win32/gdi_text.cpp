/*
 * Measures and draws single lines of Arial text at a given point size on a device context, a
 * printer's for one. Select keeps one created font selected and replaces it only when the size
 * changes; the destructor puts back the context's font that the first Select displaced. UseGdiText
 * hands one shared GdiText to a PrintDevice's fit, lineHeight and textOut callbacks, so all three
 * reuse the same selected font.
 */
#include "print_device.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "wide_text.h"

namespace win::win32 {

namespace {

int ClampedCount(std::size_t count) {
  // The GDI calls take an int length, so counts beyond INT_MAX are capped.
  return static_cast<int>(std::min<std::size_t>(count, INT_MAX));
}

}  // namespace

GdiText::GdiText(HDC dc) : dc_(dc) {}

GdiText::~GdiText() {
  if (originalFont_) SelectObject(dc_, originalFont_);
  if (font_) DeleteObject(font_);
}

HFONT GdiText::Select(double points) {
  if (points <= 0) points = kDefaultPoints;
  // The requested size is compared exactly: asking for the same size again reuses the font without
  // another CreateFontW.
  if (font_ && points == selectedPoints_) return font_;
  // Points to the context's own pixels: a printer has hundreds to the inch.
  const int height = -static_cast<int>(std::lround(points * GetDeviceCaps(dc_, LOGPIXELSY) / 72));
  // At 600 dots per inch, 10 points gives -lround(10 * 600 / 72) = -lround(83.33) = -83 device
  // pixels.
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_SWISS, L"Arial");
  if (!font) return font_;  // keeps the size before, rather than no font at all
  HGDIOBJ previous = SelectObject(dc_, font);
  // Only the first swap records the displaced font, so the destructor restores the context's own
  // font and not one of ours.
  if (!originalFont_) originalFont_ = previous;
  if (font_) DeleteObject(font_);
  font_ = font;
  selectedPoints_ = points;
  return font_;
}

std::size_t GdiText::Fit(std::u16string_view text, double points, long width) {
  Select(points);
  if (text.empty() || width <= 0) return 0;
  INT fits = 0;
  SIZE size{};
  if (!GetTextExtentExPointW(dc_, AsWide(text.data()), ClampedCount(text.size()),
                             static_cast<int>(std::min<long>(width, INT_MAX)), &fits, nullptr,
                             &size)) {
    return 0;
  }
  return static_cast<std::size_t>(std::max(fits, 0));
}

long GdiText::LineHeight(double points) {
  Select(points);
  TEXTMETRICW metrics{};
  if (!GetTextMetricsW(dc_, &metrics)) return 1;
  return std::max<long>(1, metrics.tmHeight + metrics.tmExternalLeading);
}

bool GdiText::Draw(long top, double points, std::u16string_view text) {
  Select(points);
  SetTextAlign(dc_, TA_LEFT | TA_TOP | TA_NOUPDATECP);
  SetBkMode(dc_, TRANSPARENT);
  // An empty line draws nothing; it still took its place on the page.
  if (text.empty()) return true;
  return TextOutW(dc_, 0, static_cast<int>(top), AsWide(text.data()), ClampedCount(text.size()));
}

void UseGdiText(PrintDevice& device, std::shared_ptr<GdiText> text) {
  device.measure.fit = [text](std::u16string_view line, double points, long width) {
    return text->Fit(line, points, width);
  };
  device.measure.lineHeight = [text](double points) { return text->LineHeight(points); };
  device.textOut = [text](long top, double points, std::u16string_view line) {
    return text->Draw(top, points, line);
  };
}

}  // namespace win::win32
