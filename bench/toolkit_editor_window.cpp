// A yardstick for first_window_bench: the editor's window as the toolkit's own widgets make it
// with nothing done about start-up, a menu bar with the editor's menus over a multi-line text
// box with both scroll bars, the size of the editor's window.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(315, 362);
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QMenuBar(&window);
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  for (const char* item : {"&New", "&Open...", "&Save", "Save &As...", "&Print", "E&xit"}) {
    file->addAction(QString::fromLatin1(item));
  }
  QMenu* edit = bar->addMenu(QStringLiteral("&Edit"));
  for (const char* item : {"Cu&t", "&Copy", "&Paste"}) edit->addAction(QString::fromLatin1(item));
  bar->addMenu(QStringLiteral("&Help"))->addAction(QStringLiteral("&About"));
  layout->setMenuBar(bar);
  auto* text = new QPlainTextEdit(&window);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(text);
  window.show();
  return QApplication::exec();
}
