// The platform services: clipboard, balloon tip, error message, About box, file dialog and
// common controls, on the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "qt/fonts.h"
#include "qt/test_access.h"
#include "window/about_box.h"
#include "window/clipboard.h"
#include "window/common_controls.h"
#include "window/controls.h"
#include "window/error_message.h"
#include "window/file_dialog.h"
#include "window/window_messages.h"
#include "window_fixture.h"

namespace {

using ostiv::test::TestApp;
using ostiv::test::WindowTest;

// Runs inspect on the next modal dialog once it is up, then closes it with done(result).
void WhenModalAppears(std::function<void(QWidget*)> inspect, int result = QDialog::Accepted) {
  // The timer polls every 10 ms because the dialog appears only after the call under test has
  // entered its own modal loop, which is after this function returns. Until it finds an active
  // modal widget it keeps firing. Once it does, it stops and deletes itself with deleteLater, and
  // done(result) ends the dialog so the blocked call returns.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, inspect = std::move(inspect), result] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    inspect(modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->done(result);
  });
  timer->start();
}

// Setting an empty text must read back as an empty string, which is distinct from the nullopt a
// cleared clipboard gives. The text also carries a no-break space, a line separator and a
// surrogate pair.
TEST(Clipboard, TextRoundTripsAndEmptyIsNotNoText) {
  win::Clipboard clipboard = win::SystemClipboard(TestApp());
  const std::u16string text = u"a\n\u00A0\u2028\U0001F600";
  clipboard.clear();
  EXPECT_EQ(clipboard.getText(), std::nullopt);
  clipboard.setText(text);
  EXPECT_EQ(clipboard.getText(), text);
  clipboard.setText(u"");
  EXPECT_EQ(clipboard.getText(), std::u16string()) << "the empty text, not no text";
  clipboard.clear();
  EXPECT_EQ(clipboard.getText(), std::nullopt);
}

// A multi-line box with both scroll bars, the text box the balloon tests aim at.
win::TextBox* AddEditorBox(win::Window* window) {
  win::TextBoxOptions options;
  options.rect = {120, 120, 4455, 4335};
  options.multiLine = true;
  options.scrollBars = win::ScrollBars::Both;
  return win::AddTextBox(window, options);
}

// Sends kShowBalloonTip with the address of an EDITBALLOONTIP whose first field is the given size;
// title and text are locals that outlive the send. The tests expect a result of 1 when the tip is
// shown and 0 when it is refused.
win::LRESULT ShowBalloon(win::HWND handle, std::uint32_t size) {
  const std::u16string title = u"Enter text";
  const std::u16string text = u"Enter any text you want into the textbox";
  const win::EDITBALLOONTIP tip{size, title.c_str(), text.c_str(), win::kBalloonIconInfo};
  return win::SendMessageA(handle, win::kShowBalloonTip, 0, reinterpret_cast<win::LPARAM>(&tip));
}

TEST_F(WindowTest, BalloonTipShowsOverTheTextBoxUntilTheNextKey) {
  win::TextBox* box = AddEditorBox(window);
  ASSERT_TRUE(ShowActive());
  ASSERT_FALSE(win::test::VisibleBalloon());

  EXPECT_EQ(ShowBalloon(win::WindowHandle(box), win::EDITBALLOONTIP_SIZE32), 1);
  const auto balloon = win::test::VisibleBalloon();
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->title, "Enter text");
  EXPECT_EQ(balloon->text, "Enter any text you want into the textbox");
  EXPECT_EQ(balloon->icon, win::kBalloonIconInfo);
  EXPECT_NE(balloon->widget->findChild<QLabel*>("balloonIcon"), nullptr);
  EXPECT_TRUE(balloon->widget->findChild<QLabel*>("balloonTitle")->font().bold());
  // Its tail points into the box.
  const QRect boxOnScreen(win::test::WidgetOf(box)->mapToGlobal(QPoint(0, 0)),
                          win::test::WidgetOf(box)->size());
  const QRect balloonOnScreen = balloon->widget->frameGeometry();
  // The point 28 units right of the balloon frame's top-left corner, where its tail is drawn, must
  // fall inside the box's screen rectangle.
  EXPECT_TRUE(boxOnScreen.contains(balloonOnScreen.topLeft() + QPoint(28, 0)));

  // A key press hides the balloon, yet the key is still delivered, so the box then holds "a".
  QTest::keyClick(win::test::WidgetOf(box), Qt::Key_A);
  win::ProcessPendingEvents(TestApp());
  EXPECT_FALSE(win::test::VisibleBalloon());
  EXPECT_EQ(win::Text(box), u"a") << "the key still reaches the box";

  ShowBalloon(win::WindowHandle(box), win::EDITBALLOONTIP_SIZE32);
  ASSERT_TRUE(win::test::VisibleBalloon());
  // A click elsewhere in the client area also hides the balloon.
  QTest::mouseClick(win::test::ClientAreaOf(window), Qt::LeftButton);
  win::ProcessPendingEvents(TestApp());
  EXPECT_FALSE(win::test::VisibleBalloon());
}

TEST_F(WindowTest, BalloonTipRefusesWrongSizesMessagesAndTargets) {
  win::TextBox* box = AddEditorBox(window);
  win::LabelOptions options;
  win::Label* label = win::AddLabel(window, options);
  ASSERT_TRUE(ShowActive());
  // A size other than EDITBALLOONTIP_SIZE32, a label instead of a text box, a null handle, and a
  // different message number each return 0. None of them leaves a balloon visible.
  EXPECT_EQ(ShowBalloon(win::WindowHandle(box), 12), 0);
  EXPECT_EQ(ShowBalloon(win::WindowHandle(label), win::EDITBALLOONTIP_SIZE32), 0);
  EXPECT_EQ(ShowBalloon(nullptr, win::EDITBALLOONTIP_SIZE32), 0);
  EXPECT_EQ(win::SendMessageA(win::WindowHandle(box), 0x1504, 0, 0), 0);
  EXPECT_FALSE(win::test::VisibleBalloon());
}

TEST(ErrorMessage, TextGivesNumberAndDescription) {
  EXPECT_EQ(win::StandardErrorText({53, u"File not found"}),
            u"Run-time error '53':\n\nFile not found");
}

TEST_F(WindowTest, StandardErrorMessageIsAModalBoxOwnedByTheWindow) {
  win::ShowWindow(window);
  QString shown;
  QWidget* owner = nullptr;
  // The inspection is registered before the call because StandardErrorMessage blocks in the modal
  // box until the timer closes it. The box's text and parent are read then.
  WhenModalAppears([&](QWidget* modal) {
    shown = static_cast<QMessageBox*>(modal)->text();
    owner = modal->parentWidget();
  });
  win::StandardErrorMessage()(window, {521, u"Can't open Clipboard"});
  EXPECT_EQ(shown, "Run-time error '521':\n\nCan't open Clipboard");
  EXPECT_EQ(owner, win::test::WidgetOf(window));
}

TEST_F(WindowTest, AboutBoxSplitsItsTextAndShowsTheSystem) {
  win::ShowWindow(window);
  struct Seen {
    QString title, first, system, other;
    QWidget* owner = nullptr;
  };
  // Registers the inspection, then runs ShellAboutA, which returns 1 once the timer has accepted
  // the box. aboutOther is read only if that label exists, and the icon label must hold a pixmap.
  const auto about = [&](const char* app) {
    Seen seen;
    WhenModalAppears([&](QWidget* modal) {
      seen.title = modal->windowTitle();
      seen.owner = modal->parentWidget();
      seen.first = modal->findChild<QLabel*>("aboutFirstLine")->text();
      seen.system = modal->findChild<QLabel*>("aboutSystem")->text();
      if (auto* other = modal->findChild<QLabel*>("aboutOther")) seen.other = other->text();
      EXPECT_FALSE(modal->findChild<QLabel*>("aboutIcon")->pixmap().isNull());
    });
    EXPECT_EQ(win::ShellAboutA(window, app, "(c) Ostiv", nullptr), 1);
    return seen;
  };
  const Seen plain = about("Ostiv Penmorrow 2004");
  EXPECT_EQ(plain.title, "About Ostiv Penmorrow 2004");
  EXPECT_EQ(plain.first, "Ostiv Penmorrow 2004");
  EXPECT_EQ(plain.other, "(c) Ostiv");
  EXPECT_EQ(plain.system, QSysInfo::prettyProductName());
  EXPECT_EQ(plain.owner, win::test::WidgetOf(window));
  // With a '#' in the app text, the part before it becomes the window title and the part after it
  // the first line. Without one, the title is "About " plus the whole text.
  const Seen split = about("Penmorrow#Version 2004");
  EXPECT_EQ(split.title, "Penmorrow");
  EXPECT_EQ(split.first, "Version 2004");
}

TEST_F(WindowTest, FileDialogNamesTheChosenFileOrNothing) {
  std::vector<win::Window*> owners;
  std::optional<std::u16string> answer = u"/tmp/ä.txt";
  // Both functions record the owner they are given and return answer, so the test holds whichever
  // one ShowOpen and ShowSave use.
  const win::FileChooser chooser{[&](win::Window* owner) {
                                   owners.push_back(owner);
                                   return answer;
                                 },
                                 [&](win::Window* owner) {
                                   owners.push_back(owner);
                                   return answer;
                                 }};
  win::CommonDialog dialog{window, &chooser, u"old"};
  win::ShowOpen(dialog);
  EXPECT_EQ(dialog.FileName, u"/tmp/ä.txt");
  // With answer reset, the chooser returns nullopt, a cancel, which leaves FileName empty rather
  // than keeping the earlier name.
  answer.reset();
  win::ShowSave(dialog);
  EXPECT_EQ(dialog.FileName, u"") << "cancelled";
  EXPECT_EQ(owners, (std::vector<win::Window*>{window, window}));
}

TEST_F(WindowTest, SystemFileDialogIsModalOverItsWindowAndCancels) {
  win::ShowWindow(window);
  // With no chooser, the system QFileDialog is shown. The timer rejects it, so FileName ends empty
  // instead of keeping "old".
  win::CommonDialog dialog{window, nullptr, u"old"};
  bool wasFileDialog = false;
  QWidget* owner = nullptr;
  WhenModalAppears(
      [&](QWidget* modal) {
        wasFileDialog = qobject_cast<QFileDialog*>(modal) != nullptr;
        owner = modal->parentWidget();
      },
      QDialog::Rejected);
  win::ShowOpen(dialog);
  EXPECT_TRUE(wasFileDialog);
  EXPECT_EQ(owner, win::test::WidgetOf(window));
  EXPECT_EQ(dialog.FileName, u"");
}

TEST(CommonControls, TheFamiliesTheWindowsNameAreDrawnInTheClosestStandIn) {
  win::InitCommonControls();
  // Liberation Sans has Arial's metrics; the others are the fallbacks, in order.
  QString standIn;
  for (const QString family : {"Liberation Sans", "Arimo", "DejaVu Sans"}) {
    if (QFontDatabase::hasFamily(family)) {
      standIn = family;
      break;
    }
  }
  ASSERT_FALSE(standIn.isEmpty()) << "none of the stand-in fonts is installed";
  for (const QString family :
       {"Arial", "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2"}) {
    SCOPED_TRACE(family.toStdString());
    const QString drawnIn = QFontInfo(QFont(family)).family();
    EXPECT_EQ(drawnIn.toStdString(),
              (QFontDatabase::hasFamily(family) ? family : standIn).toStdString());
  }
}

// The fonts looked up ahead of the first window are worth it only if they are the very fonts
// its widgets draw with: a font that differs in anything the lookup keys on (a style hint left
// to the parent, say) is looked up again on the window thread.
TEST_F(WindowTest, TheFontsLookedUpAheadAreTheOnesTheWindowsWidgetsDrawWith) {
  win::TextBoxOptions multiLine;
  multiLine.rect = {120, 120, 4455, 3000};
  multiLine.multiLine = true;
  multiLine.scrollBars = win::ScrollBars::Both;
  win::TextBox* box = win::AddTextBox(window, multiLine);
  win::Label* label = win::AddLabel(window, u"&Quit", {120, 3300, 855, 375});

  // QFont's equality takes in every attribute the lookup keys on, the style hint included.
  const QList<QFont> ahead = win::qt::FirstWindowFonts();
  // The client area, the label and the text box are each checked, since each may take its font
  // differently from its parent.
  for (const QWidget* widget :
       {win::test::ClientAreaOf(window), win::test::WidgetOf(label), win::test::WidgetOf(box)}) {
    EXPECT_TRUE(ahead.contains(widget->font()))
        << widget->metaObject()->className() << ": " << widget->font().toString().toStdString()
        << ", style hint " << widget->font().styleHint();
  }
}

}  // namespace
