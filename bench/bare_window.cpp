// The yardstick for first_window_bench: the least a Qt Widgets program does to show a window,
// a plain top-level widget the size of the editor's window, and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(315, 343);
  window.show();
  return QApplication::exec();
}
