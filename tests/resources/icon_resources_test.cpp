// The icons the window layer looks up, as each program's resource library embeds them: the
// plain name at the picture box's size, a double-size rendering for high-DPI screens, the
// drawing itself, and the hicolor tree that QIcon::fromTheme() searches.

#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <algorithm>
#include <string>

#include "test_icons.h"  // generated: OSTIV_TEST_ICONS, the icon names of the linked program

namespace {

// Each of these test programs links exactly one program's resource library.
const char* const kIcons[] = {OSTIV_TEST_ICONS};

class IconResources : public ::testing::TestWithParam<const char*> {
 protected:
  QString name() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(IconResources, PlainAndDoubleSizePngs) {
  const QImage plain(QStringLiteral(":/icons/%1.png").arg(name()));
  ASSERT_FALSE(plain.isNull()) << "no :/icons/" << GetParam() << ".png";
  EXPECT_EQ(plain.size(), QSize(32, 32));
  // A broken drawing renders as an empty, transparent square.
  int opaque = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) opaque += plain.pixelColor(x, y).alpha() > 128;
  EXPECT_GT(opaque, 32 * 32 / 4);

  const QImage doubled(QStringLiteral(":/icons/%1@2x.png").arg(name()));
  ASSERT_FALSE(doubled.isNull());
  EXPECT_EQ(doubled.size(), QSize(64, 64));
}

TEST_P(IconResources, DrawingIsEmbedded) {
  QFile svg(QStringLiteral(":/icons/%1.svg").arg(name()));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  EXPECT_TRUE(svg.readAll().contains("<svg"));
}

TEST_P(IconResources, ThemeLookupFindsEverySize) {
  // Only the embedded tree, as on a machine where the program is not installed.
  QIcon::setThemeSearchPaths({QStringLiteral(":/icons")});
  QIcon::setThemeName(QStringLiteral("hicolor"));
  const QIcon icon = QIcon::fromTheme(name());
  ASSERT_FALSE(icon.isNull()) << "QIcon::fromTheme(\"" << GetParam() << "\") found nothing";

  QList<QSize> expected;
  for (int size : {16, 32, 48, 64, 128, 256}) expected.append(QSize(size, size));
  QList<QSize> available = icon.availableSizes();
  std::sort(available.begin(), available.end(),
            [](QSize a, QSize b) { return a.width() < b.width(); });
  EXPECT_EQ(available, expected);
  EXPECT_EQ(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
}

INSTANTIATE_TEST_SUITE_P(Embedded, IconResources, ::testing::ValuesIn(kIcons),
                         [](const auto& info) {
                           std::string id = info.param;
                           for (char& c : id)
                             if (c == '-') c = '_';
                           return id;
                         });

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // CTest also runs this to list the tests, where no display exists.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
