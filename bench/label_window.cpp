// A yardstick for first_window_bench: the bare window with one word of text on it, which is
// what any window that shows text pays beyond the bare one (the font configuration, a font
// engine, the glyphs) when it does nothing to hide that cost.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(315, 343);
  auto* label = new QLabel(QStringLiteral("File"), &window);
  label->move(10, 10);
  window.show();
  return QApplication::exec();
}
