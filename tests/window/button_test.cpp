// Command buttons: the face as drawn.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "window/controls.h"
#include "window_fixture.h"

namespace {

using ostiv::test::WindowTest;

struct FaceCount {
  int exact = 0;    // pixels in exactly the back colour
  int lighter = 0;  // pixels lighter than it in some channel: shading the face never has
  int total = 0;
};

// Inside the button's 2-pixel raised edge, where only the face and the caption's dark ink are.
FaceCount CountFace(const QImage& image, QColor face) {
  FaceCount count;
  for (int y = 2; y < image.height() - 2; ++y) {
    for (int x = 2; x < image.width() - 2; ++x) {
      const QColor pixel = image.pixelColor(x, y);
      ++count.total;
      if (pixel.rgb() == face.rgb()) ++count.exact;
      if (pixel.red() > face.red() || pixel.green() > face.green() || pixel.blue() > face.blue()) {
        ++count.lighter;
      }
    }
  }
  return count;
}

TEST_F(WindowTest, ButtonWithABackColourHasAFlatFaceInIt) {
  const win::Color colours[] = {win::kLightGrey, {0xC0, 0xD8, 0xA0}};
  win::ButtonOptions options;
  options.caption = u"&Display Windows Information";
  options.rect = {960, 600, 2535, 255};
  for (const win::Color& colour : colours) {
    options.backColor = colour;
    win::Button* button = win::AddButton(window, options);
    options.rect.top += 600;
    win::ShowWindow(window);
    win::ProcessPendingEvents(ostiv::test::TestApp());

    const QColor face(colour.red, colour.green, colour.blue);
    SCOPED_TRACE(face.name().toStdString());
    const QImage image = win::test::WidgetOf(button)->grab().toImage();
    const FaceCount count = CountFace(image, face);
    EXPECT_EQ(count.lighter, 0) << "no highlight or gradient across the face";
    EXPECT_GT(count.exact * 2, count.total) << "most of the face is the back colour itself";
    EXPECT_LT(count.exact, count.total) << "and the caption is drawn on it";
  }
}

}  // namespace
