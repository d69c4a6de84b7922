// The windows on a screen with two device pixels per pixel (run with QT_SCALE_FACTOR=2): every
// control keeps the twips it has at the usual density, and the window is drawn at twice the
// pixels.
#include <QPixmap>
#include <cmath>
#include <string>
#include <vector>

#include "program_windows.h"

namespace ostiv::test {
namespace {

struct Placed {
  std::string control;
  win::Control* handle = nullptr;
  win::TwipsRect rect;
};

void ExpectPlaced(const std::vector<Placed>& rows) {
  for (const Placed& row : rows) {
    SCOPED_TRACE(row.control);
    EXPECT_EQ(win::Geometry(row.handle), row.rect);
  }
}

// The window really is on a doubled screen, its client area has the size its twips give, and
// it is drawn with twice the pixels across and down.
void ExpectDoubled(win::Window* window, win::TwipsSize client) {
  QWidget* top = win::test::WidgetOf(window);
  ASSERT_EQ(top->devicePixelRatioF(), 2.0) << "run with QT_SCALE_FACTOR=2";
  EXPECT_EQ(win::ClientSize(window), client);
  QWidget* area = win::test::ClientAreaOf(window);
  const QPixmap drawn = area->grab();
  EXPECT_EQ(drawn.devicePixelRatio(), 2.0);
  EXPECT_EQ(drawn.size(), QSize(client.width / 15 * 2, client.height / 15 * 2));
}

// Where a window's code moves a control to a twips position: the nearest whole pixel.
win::Twips NearestPixel(win::Twips twips) {
  return static_cast<win::Twips>(std::lround(twips / 15.0)) * 15;
}

TEST_F(ProgramWindows, Form2KeepsItsTwipsAtTwiceThePixels) {
  profiler::Form2* f = ShowForm2();
  ExpectDoubled(f->window, {6945, 4605});
  ExpectPlaced({
      {"Label1", f->Label1, {0, 0, 5775, 375}},
      {"Label2", f->Label2, {1440, 480, 4335, 375}},
      {"Picture1", f->Picture1, {480, 600, 480, 480}},
      {"Label3", f->Label3, {1440, 840, 3615, 375}},
      {"Label6", f->Label6, {360, 1320, 1575, 255}},
      {"Drive1", f->Drive1, {1560, 1320, 4335, 315}},
      {"Label9", f->Label9, {240, 1800, 2415, 255}},
      {"Label10", f->Label10, {1800, 1800, 2895, 255}},
      {"Label7", f->Label7, {0, 2160, 3855, 255}},
      {"Line1", f->Line1, {0, 2400, 6480, 15}},
      {"Label8", f->Label8, {0, 2520, 2415, 255}},
      {"Text1", f->Text1, {0, 2880, 4695, 375}},
      {"Label5", f->Label5, {120, 4080, 3615, 255}},
      {"Label4", f->Label4, {5880, 4320, 1095, 255}},
  });
}

TEST_F(ProgramWindows, FrmwininfoKeepsItsTwipsAtTwiceThePixels) {
  profiler::Frmwininfo* f = ShowFrmwininfo();
  ASSERT_NE(f, nullptr);
  Click(f->Command1);
  ExpectDoubled(f->window, {6315, 6495});
  std::vector<Placed> rows{
      {"Label2", f->Label2, {240, 0, 2175, 255}},
      {"lblreturn", f->lblreturn, {4080, 6000, 1695, 375}},
      {"Command1", f->Command1, {960, 6120, 2535, 255}},
  };
  for (int i = 0; i < profiler::InfoRowCount; ++i) {
    const std::string index = "(" + std::to_string(i) + ")";
    rows.push_back({"Text1" + index, f->Text1[i],
                    {1800, NearestPixel(200 + 300 * i), 2985, 285}});
    // The caption's size is the font's business; its place is the load's.
    const win::TwipsRect label = win::Geometry(f->Label1[i]);
    EXPECT_EQ(label.left, NearestPixel(200)) << "Label1" << index;
    EXPECT_EQ(label.top, NearestPixel(230 + 300 * i)) << "Label1" << index;
  }
  ExpectPlaced(rows);
}

TEST_F(ProgramWindows, Form1KeepsItsTwipsAtTwiceThePixels) {
  editor::Form1* f = ShowForm1();
  ExpectDoubled(f->window, {4725, 5145});
  ExpectPlaced({
      {"Text1", f->Text1, {120, 120, 4455, 4335}},
      {"Label4", f->Label4, {0, 4440, 2535, 255}},
      {"Label5", f->Label5, {120, 4560, 2055, 255}},
      {"Label1", f->Label1, {2760, 4680, 855, 375}},
      {"Label2", f->Label2, {3720, 4680, 1095, 495}},
      {"Label3", f->Label3, {0, 4920, 1455, 255}},
  });
}

}  // namespace
}  // namespace ostiv::test
