/*
 * Shows a modal about dialog built with Qt widgets. The app text supplies the caption and a bold
 * first line. Below it come the system's product name, a kernel and processor line, any extra
 * text, and the physical memory, with an OK button at the bottom. ShellAboutA waits in exec until
 * the dialog is dismissed and then returns 1.
 */
#include "window/about_box.h"

#include <unistd.h>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QSysInfo>
#include <QVBoxLayout>

#include "window_state.h"

namespace win {

namespace {

struct AboutTexts {
  QString caption;
  QString firstLine;
};

// Text before the first '#' becomes the caption and the rest the first line, so "Editor#Editor 2"
// gives "Editor" and "Editor 2", while "Editor" alone gives "About Editor" and "Editor".
AboutTexts SplitAppText(const QString& app) {
  const qsizetype hash = app.indexOf(u'#');
  if (hash < 0) return {QStringLiteral("About ") + app, app};
  return {app.left(hash), app.mid(hash + 1)};
}

// An empty result, when sysconf cannot tell the page count or size, leaves the memory line out;
// 4194304 pages of 4096 bytes give "16,777,216 KB".
QString PhysicalMemoryLine() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return {};
  // Widened before multiplying, so the byte count keeps 64 bits even where long has 32.
  const qint64 kilobytes = static_cast<qint64>(pages) * pageSize / 1024;
  return QStringLiteral("Physical memory available to the system: %1 KB")
      .arg(QLocale(QLocale::English).toString(kilobytes));
}

QLabel* AddText(QVBoxLayout* layout, const QString& text, const char* name) {
  auto* label = new QLabel(text);
  label->setObjectName(name);
  // Plain text, so markup characters in the program's texts show as typed.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  layout->addWidget(label);
  return label;
}

}  // namespace

int ShellAboutA(Window* owner, const char* app, const char* otherStuff, const void* icon) {
  (void)icon;  // no icon handles exist here: the default icon is always shown
  // A window already destroyed is not used as parent; without one the dialog blocks the whole
  // application instead of one window.
  QWidget* parent = owner && !owner->destroyed ? owner->widget : nullptr;
  const AboutTexts texts = SplitAppText(QString::fromLocal8Bit(app ? app : ""));

  QDialog dialog(parent);
  dialog.setObjectName("aboutBox");
  dialog.setWindowTitle(texts.caption);
  dialog.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);

  auto* columns = new QHBoxLayout;
  auto* picture = new QLabel;
  picture->setObjectName("aboutIcon");
  picture->setPixmap(dialog.style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
  picture->setAlignment(Qt::AlignTop);
  columns->addWidget(picture);

  auto* lines = new QVBoxLayout;
  QLabel* first = AddText(lines, texts.firstLine, "aboutFirstLine");
  QFont bold = first->font();
  bold.setBold(true);
  first->setFont(bold);
  AddText(lines, QSysInfo::prettyProductName(), "aboutSystem");
  AddText(lines,
          QStringLiteral("Kernel %1 %2 (%3)")
              .arg(QSysInfo::kernelType(), QSysInfo::kernelVersion(),
                   QSysInfo::currentCpuArchitecture()),
          "aboutKernel");
  if (otherStuff && *otherStuff) AddText(lines, QString::fromLocal8Bit(otherStuff), "aboutOther");
  const QString memory = PhysicalMemoryLine();
  if (!memory.isEmpty()) AddText(lines, memory, "aboutMemory");
  lines->addStretch();
  columns->addLayout(lines, 1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  // Setting this layout on the dialog hands it every layout and widget made above, so they all go
  // when the stack dialog is destroyed at return.
  auto* outer = new QVBoxLayout(&dialog);
  outer->addLayout(columns);
  outer->addWidget(buttons);
  dialog.setMinimumWidth(360);

  dialog.exec();
  return 1;
}

}  // namespace win
