// The yardstick for the editor's end-to-end figures: as small a program as opens a file into the
// toolkit's text box. One window with a QPlainTextEdit the size of the editor's text box; Ctrl+O
// shows the same file dialog the editor shows, and the chosen file's bytes go through
// QString::fromUtf8 into setPlainText.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget top;
  top.setWindowTitle(QStringLiteral("Bare QPlainTextEdit"));
  top.resize(315, 343);
  auto* edit = new QPlainTextEdit(&top);
  edit->setGeometry(8, 8, 297, 289);
  edit->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* open = new QAction(&top);
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  open->setShortcutContext(Qt::WindowShortcut);
  top.addAction(open);
  QObject::connect(open, &QAction::triggered, &top, [&] {
    QFileDialog dialog(&top);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QFileDialog::tr("All files (*)"));
    dialog.setWindowModality(Qt::WindowModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    QFile file(dialog.selectedFiles().front());
    if (!file.open(QIODevice::ReadOnly)) return;
    edit->setPlainText(QString::fromUtf8(file.readAll()));
  });

  top.show();
  edit->setFocus();
  return QApplication::exec();
}
