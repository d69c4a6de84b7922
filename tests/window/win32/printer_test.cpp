// The default printer on Windows: the job as the spooler's calls see it (through a stand-in
// device), the text calls on a real device context, and the system's spooler with no printer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_app.h"
#include "win32/print_device.h"
#include "window/printer.h"

namespace {

using win::win32::PrintDevice;

// A device whose characters are 10 units wide and whose lines are 20 high (40 at 28 points),
// which writes down every call it gets.
struct RecordingDevice {
  std::vector<std::string> calls;
  std::string failing;  // the call that reports failure

  PrintDevice Device() {
    PrintDevice device;
    device.name = u"Stand-in";
    device.pageWidth = 100;
    device.pageHeight = 60;
    device.measure.fit = [](std::u16string_view text, double, long width) {
      return std::min<std::size_t>(text.size(), static_cast<std::size_t>(width / 10));
    };
    device.measure.lineHeight = [](double points) { return points == 28 ? 40L : 20L; };
    device.startDoc = [this](std::u16string_view job) { return Record("startDoc " + Narrow(job)); };
    device.startPage = [this] { return Record("startPage"); };
    device.textOut = [this](long top, double points, std::u16string_view text) {
      return Record("textOut " + std::to_string(top) + " " + std::to_string(int(points)) + " " +
                    Narrow(text));
    };
    device.endPage = [this] { return Record("endPage"); };
    device.endDoc = [this] { return Record("endDoc"); };
    device.abortDoc = [this] { Record("abortDoc"); };
    return device;
  }

  bool Record(const std::string& call) {
    calls.push_back(call);
    return call.rfind(failing, 0) != 0 || failing.empty();
  }

  static std::string Narrow(std::u16string_view text) {
    return std::string(text.begin(), text.end());
  }
};

TEST(PrinterJob, ItemsAreWrappedPagedAndSentAsOneDocument) {
  RecordingDevice spooler;
  int opened = 0;
  win::Printer printer = win::win32::PrinterOn(u"Ostiv Penmorrow", [&] {
    ++opened;
    return spooler.Device();
  });
  printer.print(u"first line!\r\nsecond");
  printer.setFontSize(28);
  EXPECT_EQ(opened, 0) << "nothing reaches the printer before the document ends";
  printer.print(u"big");
  printer.endDoc();
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(spooler.calls,
            (std::vector<std::string>{"startDoc Ostiv Penmorrow", "startPage", "textOut 0 0 first ",
                                      "textOut 20 0 line!", "textOut 40 0 second", "endPage",
                                      "startPage", "textOut 0 28 big", "endPage", "endDoc"}));

  // The next document starts empty and in the default size.
  spooler.calls.clear();
  printer.endDoc();
  EXPECT_EQ(opened, 1) << "an empty document is not sent";
  printer.print(u"");
  printer.endDoc();
  EXPECT_EQ(spooler.calls, (std::vector<std::string>{"startDoc Ostiv Penmorrow", "startPage",
                                                     "textOut 0 0 ", "endPage", "endDoc"}));
}

TEST(PrinterJob, AFailingCallIsError482AndTheItemsAreDropped) {
  struct Case {
    std::string failing;
    std::u16string description;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"startDoc",
       u"Printer error: the printer \"Stand-in\" could not start the document.",
       {"startDoc job"}},
      {"startPage",
       u"Printer error: the printer \"Stand-in\" could not print a page.",
       {"startDoc job", "startPage", "abortDoc"}},
      {"textOut",
       u"Printer error: the printer \"Stand-in\" could not print a page.",
       {"startDoc job", "startPage", "textOut 0 0 x", "abortDoc"}},
      {"endPage",
       u"Printer error: the printer \"Stand-in\" could not print a page.",
       {"startDoc job", "startPage", "textOut 0 0 x", "endPage", "abortDoc"}},
      {"endDoc",
       u"Printer error: the printer \"Stand-in\" did not accept the job.",
       {"startDoc job", "startPage", "textOut 0 0 x", "endPage", "endDoc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    RecordingDevice spooler;
    spooler.failing = c.failing;
    win::Printer printer = win::win32::PrinterOn(u"job", [&] { return spooler.Device(); });
    printer.print(u"x");
    try {
      printer.endDoc();
      ADD_FAILURE() << "no error";
    } catch (const win::PlatformError& error) {
      EXPECT_EQ(error.number, win::kPrinterErrorNumber);
      EXPECT_EQ(error.description, c.description);
    }
    EXPECT_EQ(spooler.calls, c.calls);
    spooler.calls.clear();
    printer.endDoc();
    EXPECT_TRUE(spooler.calls.empty()) << "the failed job's items are gone";
  }
}

// Cancel while the job is being drawn (from the window thread, as the progress box's button
// calls it) stops it before the next page and withdraws it; the next document is not cancelled.
TEST(PrinterJob, CancelStopsTheJobBeforeItsNextPage) {
  RecordingDevice spooler;
  win::Printer printer = win::win32::PrinterOn(u"job", [&] {
    PrintDevice device = spooler.Device();
    device.endPage = [&] {
      printer.cancel();
      return spooler.Record("endPage");
    };
    return device;
  });
  printer.print(u"one\r\ntwo\r\nthree\r\nfour");  // two pages of three lines
  EXPECT_THROW(printer.endDoc(), win::PrintCancelled);
  EXPECT_EQ(spooler.calls, (std::vector<std::string>{"startDoc job", "startPage", "textOut 0 0 one",
                                                     "textOut 20 0 two", "textOut 40 0 three",
                                                     "endPage", "abortDoc"}));
  spooler.calls.clear();
  // Pressed again as the work ends: that job is over, and the cancel belongs to none.
  printer.cancel();
  printer.print(u"next");
  EXPECT_NO_THROW(printer.endDoc());
  ASSERT_FALSE(spooler.calls.empty());
  EXPECT_EQ(spooler.calls.back(), "endDoc");
}

TEST(PrinterJob, NoPrinterToOpenIsTheOpenersError) {
  win::Printer printer = win::win32::PrinterOn(u"job", []() -> PrintDevice {
    throw win::PlatformError{win::kNoDefaultPrinterErrorNumber, u"none"};
  });
  printer.print(u"x");
  try {
    printer.endDoc();
    FAIL() << "no error";
  } catch (const win::PlatformError& error) {
    EXPECT_EQ(error.number, 484);
  }
}

// Without a printer set up in Wine (and no print server it could take one from), the real
// spooler has no default printer.
TEST(DefaultPrinter, WithoutAnyPrinterIsError484) {
  DWORD size = 0;
  if (GetDefaultPrinterW(nullptr, &size) || GetLastError() != ERROR_FILE_NOT_FOUND) {
    GTEST_SKIP() << "this system has a default printer";
  }
  win::Printer printer = win::DefaultPrinter(ostiv::test::TestApp(), u"job");
  printer.print(u"x");
  try {
    printer.endDoc();
    FAIL() << "no error";
  } catch (const win::PlatformError& error) {
    EXPECT_EQ(error.number, 484);
    EXPECT_EQ(error.description, u"There is no default printer.");
  }
}

std::u16string Utf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Where Wine has a printer (from the print server it was started with), the job reaches it.
TEST(DefaultPrinter, SendsTheJobToTheDefaultPrinter) {
  DWORD size = 0;
  if (!GetDefaultPrinterW(nullptr, &size) && GetLastError() == ERROR_FILE_NOT_FOUND) {
    GTEST_SKIP() << "this system has no default printer";
  }
  win::Printer printer = win::DefaultPrinter(ostiv::test::TestApp(), u"Ostiv Penmorrow");
  printer.print(u"Printed through GDI\r\nsecond line \u00E4\u0416");
  // A paragraph wider than the page, then more lines than one page holds.
  std::u16string paragraph;
  for (int i = 1; i <= 60; ++i) paragraph += u"word" + Utf16(std::to_string(i)) + u" ";
  printer.print(paragraph);
  for (int i = 1; i <= 80; ++i) printer.print(u"line " + Utf16(std::to_string(i)));
  printer.setFontSize(28);
  EXPECT_NO_THROW(printer.endDoc());
}

// The measuring and drawing half on a real device context: a bitmap in memory.
class GdiTextOnBitmap : public testing::Test {
 protected:
  static constexpr int kWidth = 600;
  static constexpr int kHeight = 400;

  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_),
                               nullptr, 0);
    ASSERT_TRUE(bitmap_);
    old_ = SelectObject(dc_, bitmap_);
    for (int i = 0; i < kWidth * kHeight; ++i) pixels_[i] = 0xFFFFFF;
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }

  // Rows with any pixel that is not white.
  std::vector<bool> InkedRows() const {
    std::vector<bool> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if ((pixels_[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF) rows[y] = true;
      }
    }
    return rows;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  std::uint32_t* pixels_ = nullptr;
};

TEST_F(GdiTextOnBitmap, FitsWhatTheContextMeasuresAndSizesFontsInPoints) {
  win::win32::GdiText text(dc_);
  const std::u16string line = u"The quick brown fox";
  const long height10 = text.LineHeight(0);
  const long height28 = text.LineHeight(28);
  // Points at the context's resolution: 28 points are 2.8 times 10, give or take the leading.
  const double ratio = static_cast<double>(height28) / static_cast<double>(height10);
  EXPECT_NEAR(ratio, 2.8, 0.35) << height10 << " " << height28;
  const int dpi = GetDeviceCaps(dc_, LOGPIXELSY);
  EXPECT_GE(height28, 28 * dpi / 72);

  // The width of the first nine characters, measured alone, holds exactly nine.
  text.Fit(line, 28, 1);  // selects the font
  SIZE nine{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc_, reinterpret_cast<const wchar_t*>(line.data()), 9, &nine));
  EXPECT_EQ(text.Fit(line, 28, nine.cx), 9u);
  EXPECT_EQ(text.Fit(line, 28, nine.cx - 1), 8u);
  EXPECT_EQ(text.Fit(line, 28, 100000), line.size());
  EXPECT_EQ(text.Fit(u"", 28, 100), 0u);
}

TEST_F(GdiTextOnBitmap, DrawsEachLineInItsOwnBand) {
  win::win32::GdiText text(dc_);
  const long height = text.LineHeight(0);
  ASSERT_TRUE(text.Draw(0, 0, u"Ink on the first line"));
  ASSERT_TRUE(text.Draw(3 * height, 0, u"and on the fourth"));
  ASSERT_TRUE(text.Draw(height, 0, u""));
  const std::vector<bool> rows = InkedRows();
  const auto inkedIn = [&](long from, long to) {
    for (long y = from; y < to && y < kHeight; ++y) {
      if (rows[y]) return true;
    }
    return false;
  };
  EXPECT_TRUE(inkedIn(0, height));
  EXPECT_FALSE(inkedIn(height, 3 * height)) << "the empty line draws nothing";
  EXPECT_TRUE(inkedIn(3 * height, 4 * height));
  EXPECT_FALSE(inkedIn(4 * height, kHeight));
}

}  // namespace
