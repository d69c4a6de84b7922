// The windows on a screen with two device pixels per pixel (run with QT_SCALE_FACTOR=2): every
// control keeps the twips it has at the usual density, and the window is drawn at twice the
// pixels.
#include <QPixmap>

#include "form1_fixture.h"
#include "designed_control_qt.h"
#include "form1_table.h"
#include "form2_table.h"
#include "frmwininfo_table.h"
#include "profiler_fixture.h"

namespace ostiv::test {
namespace {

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

using ProfilerAtTwiceThePixels = profiler::test::ProfilerTest;
using EditorAtTwiceThePixels = editor::test::Form1Test;

TEST_F(ProfilerAtTwiceThePixels, Form2KeepsItsTwips) {
  profiler::Form2* f = ShowForm2();
  ExpectDoubled(f->window, profiler::test::Form2ClientSize);
  ExpectPlacedAsDesigned(profiler::test::Form2Controls(*f));
}

TEST_F(ProfilerAtTwiceThePixels, FrmwininfoKeepsItsTwips) {
  profiler::Frmwininfo* f = OpenFrmwininfo();
  ASSERT_NE(f, nullptr);
  Click(f->Command1);
  DeliverPendingEvents();
  ExpectDoubled(f->window, profiler::test::FrmwininfoClientSize);
  ExpectPlacedAsDesigned(profiler::test::FrmwininfoControls(*f));
}

TEST_F(EditorAtTwiceThePixels, Form1KeepsItsTwips) {
  ExpectDoubled(form->window, editor::test::Form1ClientSize);
  ExpectPlacedAsDesigned(editor::test::Form1Controls(*form));
}

}  // namespace
}  // namespace ostiv::test
