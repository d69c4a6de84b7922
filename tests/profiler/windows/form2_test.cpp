// Form2 on the offscreen platform: its controls as designed, the adapter address in a locked
// box, its place on the screen, and the two clickable labels.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <vector>

#include "designed_control_qt.h"
#include "form2_table.h"
#include "profiler_fixture.h"
#include "window/common_controls.h"

namespace profiler::test {
namespace {

using ostiv::test::LightGrey;
using win::TwipsRect;

// Form2Controls lists every control with its designed twips, caption and back colour; the shared
// helpers check those, and the loop checks that each control is visible.
TEST_F(ProfilerTest, Form2ControlsSitAtTheirTwipsWithTheirCaptionsAndBackgrounds) {
  Form2* form = windows.ShowForm2();
  const std::vector<DesignedControl> controls = Form2Controls(*form);
  ostiv::test::ExpectPlacedAsDesigned(controls);
  ostiv::test::ExpectCaptionsAndBackgrounds(controls);
  for (const DesignedControl& row : controls) {
    EXPECT_TRUE(win::IsVisible(row.control)) << row.name;
  }
}

TEST_F(ProfilerTest, Form2LabelsHaveTheirDesignedFonts) {
  Form2* form = windows.ShowForm2();
  const QFont arial = win::test::WidgetOf(form->Label1)->font();
  EXPECT_EQ(arial.family(), "Arial");
  EXPECT_DOUBLE_EQ(arial.pointSizeF(), 15.75);
  for (win::Label* label : {form->Label2, form->Label3}) {
    const QFont font = win::test::WidgetOf(label)->font();
    EXPECT_EQ(font.family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.75);
    EXPECT_FALSE(font.bold());
  }
  // Label7 alone is bold, at 8.25 points against the 9.75 points of Label2 and Label3.
  const QFont bold = win::test::WidgetOf(form->Label7)->font();
  EXPECT_EQ(bold.family(), "MS Sans Serif");
  EXPECT_DOUBLE_EQ(bold.pointSizeF(), 8.25);
  EXPECT_TRUE(bold.bold());
  // The others keep the window's font, and the row of plain labels looks alike.
  EXPECT_EQ(win::test::WidgetOf(form->Label8)->font(), win::test::WidgetOf(form->Label6)->font());
  EXPECT_FALSE(win::test::WidgetOf(form->Label8)->font().bold());
}

TEST_F(ProfilerTest, Form2WindowPictureDrivesAndTextBoxAreAsDesigned) {
  // Taken before the form exists, so exactly one more call must come from creating Form2.
  const int commonControlsBefore = win::test::InitCommonControlsCallCount();
  Form2* form = windows.ShowForm2();
  EXPECT_EQ(win::test::InitCommonControlsCallCount(), commonControlsBefore + 1);

  EXPECT_EQ(Utf8(win::Caption(form->window)), "Ostiv System Profiler 8");
  EXPECT_EQ(win::ClientSize(form->window), Form2ClientSize);
  QWidget* top = win::test::WidgetOf(form->window);
  EXPECT_EQ(top->palette().color(QPalette::Window), LightGrey);
  // A fixed-size frame would have equal minimum and maximum sizes.
  EXPECT_NE(top->minimumSize(), top->maximumSize()) << "the default frame can be resized";

  EXPECT_EQ(static_cast<QLabel*>(win::test::WidgetOf(form->Picture1))->frameShape(),
            QFrame::NoFrame);

  auto* drives = static_cast<QComboBox*>(win::test::WidgetOf(form->Drive1));
  // The drive list is filled only after the window is exposed, so it must still be empty right
  // after the form is shown.
  EXPECT_EQ(drives->count(), 0) << "the drives are asked only once the window is on the screen";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
  // Delivers events for up to 50 rounds, stopping as soon as the list has entries, so a slow fill
  // does not fail the test while a fill that never happens still ends.
  for (int i = 0; i < 50 && drives->count() == 0; ++i) DeliverPendingEvents();
  EXPECT_GT(drives->count(), 0) << "the root file system at least";
  EXPECT_FALSE(drives->isEditable());

  EXPECT_TRUE(win::IsLocked(form->Text1));
}

TEST_F(ProfilerTest, Form2ShowsTheAdapterAddressReadOnlyButSelectable) {
  Form2* form = windows.ShowForm2();
  // statusRequests counts the adapter queries the fixture answers; loading the form must make
  // exactly one.
  EXPECT_EQ(statusRequests, 1) << "the load asks the adapter once";
  EXPECT_EQ(Utf8(win::Text(form->Text1)), ScriptedAddressText);

  auto* edit = static_cast<QLineEdit*>(win::test::WidgetOf(form->Text1));
  // The window is made active and then waited for, so that the key clicks below reach the edit
  // box.
  QApplication::setActiveWindow(win::test::WidgetOf(form->window));
  ASSERT_TRUE(QTest::qWaitForWindowActive(win::test::WidgetOf(form->window)));
  edit->setFocus();
  // Typing, Backspace and Delete would each change an editable box, so an unchanged text
  // afterwards shows that the box is read-only.
  QTest::keyClicks(edit, "typed");
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClick(edit, Qt::Key_Delete);
  EXPECT_EQ(Utf8(win::Text(form->Text1)), ScriptedAddressText) << "the user cannot edit it";

  // Cleared first, so the later comparison passes only if Ctrl+C put the address on the clipboard.
  QApplication::clipboard()->clear();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(Utf8(win::SelectedText(form->Text1)), ScriptedAddressText);
  QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), ScriptedAddressText) << "but can copy it";
}

TEST_F(ProfilerTest, Form2IsCentredOnTheScreenWhenFirstShown) {
  Form2* form = windows.ShowForm2();
  const win::TwipsSize screen = win::ScreenSize(TestApp());
  const TwipsRect outer = win::OuterRect(form->window);
  // Off by at most the frame's thickness, which the window system tells only once the window
  // is on screen, and a pixel of rounding.
  const int slack = (outer.width - win::ClientSize(form->window).width) / 2 + 15;
  // The centred left edge is half of what the screen leaves beside the outer frame.
  EXPECT_LE(std::abs(outer.left - (screen.width - outer.width) / 2), slack)
      << outer.left << "," << outer.top << " " << outer.width << "x" << outer.height << " on "
      << screen.width << "x" << screen.height;
  EXPECT_LE(std::abs(outer.top - (screen.height - outer.height) / 2), slack);
}

// The centre of every letter the label shows within its bounds, in its own coordinates: its
// rich text laid out as the label lays it out, each place confirmed by dark ink in a grab.
std::vector<QPoint> VisibleLetterCentres(QLabel* label) {
  // The document copies the label's font, its zero margin and its contents width, so its lines
  // break where the label's do.
  QTextDocument document;
  document.setDefaultFont(label->font());
  document.setDocumentMargin(0);
  document.setHtml(label->text());
  document.setTextWidth(label->contentsRect().width());
  document.size();  // lays the text out into lines
  const QImage ink = label->grab().toImage();
  const QString text = document.toPlainText();
  // Text positions index into the first block's layout, so letters must lie in one block to be
  // found; a letter with no valid line fails the test.
  QTextLayout* layout = document.begin().layout();
  std::vector<QPoint> centres;
  for (int i = 0; i < text.size(); ++i) {
    // Only letters are located, since spaces and punctuation may leave no ink to confirm.
    if (!text[i].isLetter()) continue;
    const QTextLine line = layout->lineForTextPosition(i);
    if (!line.isValid()) {
      ADD_FAILURE() << "letter " << i << " was not laid out";
      continue;
    }
    // The box runs from the cursor before the letter to the one after it; the right and bottom
    // edges subtract 1 because QRect's corners are inclusive.
    const QRect box(QPoint(static_cast<int>(line.cursorToX(i)), static_cast<int>(line.y())),
                    QPoint(static_cast<int>(line.cursorToX(i + 1)) - 1,
                           static_cast<int>(line.y() + line.height()) - 1));
    // A letter whose box leaves the contents rectangle is clipped and cannot be clicked, so it is
    // skipped rather than counted.
    if (!label->contentsRect().contains(box)) continue;
    bool inked = false;
    // Any pixel with lightness below 128 counts as dark ink; both loops stop at the first one
    // found.
    for (int y = box.top(); y <= box.bottom() && !inked; ++y) {
      for (int x = box.left(); x <= box.right() && !inked; ++x) {
        inked = ink.pixelColor(x, y).lightness() < 128;
      }
    }
    EXPECT_TRUE(inked) << "no ink where letter " << i << " should be";
    // The centre is kept even without ink; the failed expectation above has already reported it.
    centres.push_back(box.center());
  }
  return centres;
}

TEST_F(ProfilerTest, EveryVisibleLetterOfLabel9OpensFrmwininfo) {
  Form2* form = windows.ShowForm2();
  DeliverPendingEvents();
  auto* label = static_cast<QLabel*>(win::test::WidgetOf(form->Label9));
  QWidget* top = win::test::WidgetOf(form->window);
  const std::vector<QPoint> letters = VisibleLetterCentres(label);
  // At least 20 clickable letters are required, so that a label clipped almost to nothing cannot
  // pass with a handful of clicks.
  ASSERT_GE(letters.size(), 20u) << "most of \"Windows version information\" is shown";
  const QRect label10 = win::test::WidgetOf(form->Label10)->geometry();
  // Some click points must fall inside Label10's rectangle, so those clicks too have to open
  // frmwininfo despite the overlap.
  ASSERT_TRUE(std::any_of(letters.begin(), letters.end(), [&](QPoint p) {
    return label10.contains(label->mapToParent(p));
  })) << "some letters lie under Label10";

  for (const QPoint letter : letters) {
    // Through the window system, which hands the click to whatever lies under the pointer.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, label->mapTo(top, letter));
    Frmwininfo* info = windows.frmwininfo.Get();
    EXPECT_NE(info, nullptr) << "a click at x " << letter.x() << " of Label9 opened nothing";
    // Closing the window after each click means the next check sees a window opened by that click
    // alone; the events delivered next let the close complete.
    if (info) win::CloseWindow(info->window);
    DeliverPendingEvents();
  }
}

TEST_F(ProfilerTest, AltNMovesTheFocusToTheAdapterAddress) {
  Form2* form = windows.ShowForm2();
  QWidget* top = win::test::WidgetOf(form->window);
  QApplication::setActiveWindow(top);
  ASSERT_TRUE(QTest::qWaitForWindowActive(top));
  // The focus starts on Drive1 so that a move to Text1 can be seen.
  win::SetFocus(form->Drive1);
  ASSERT_TRUE(win::test::WidgetOf(form->Drive1)->hasFocus());

  // Alt+N triggers the mnemonic in the "&Network information" caption.
  QTest::keyClick(top, Qt::Key_N, Qt::AltModifier);
  EXPECT_TRUE(win::test::WidgetOf(form->Text1)->hasFocus())
      << "\"&Network information\" hands the focus to the control after it";
  // The key opens no window and closes none.
  EXPECT_EQ(windows.frmwininfo.Get(), nullptr);
  EXPECT_NE(windows.form2.Get(), nullptr);
}

// Runs the message loop with `steps` queued, as the program does; closes every window after
// 10 s so that a program that never ends fails instead of hanging.
bool RunLoopWith(const std::vector<std::function<void()>>& steps, int& exitCode) {
  // Posted before the loop starts, so the steps run in order once the loop is running.
  for (const auto& step : steps) win::Post(TestApp(), step);
  bool timedOut = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // On timeout every top-level widget is closed, which ends the loop; `timedOut` records that the
  // steps alone did not end it.
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    timedOut = true;
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
  });
  watchdog.start(10000);
  // Blocks until the program's last window closes and returns the loop's exit code.
  exitCode = win::RunMessageLoop(TestApp());
  // Steps still queued, had the loop ended early, run now while the caller's captures live.
  DeliverPendingEvents();
  return !timedOut;
}

TEST_F(ProfilerTest, QuitClosesForm2AndTheProgramEnds) {
  Form2* form = windows.ShowForm2();
  // A QPointer becomes null once its widget is deleted, which is what the final expectation looks
  // for.
  QPointer<QWidget> widget = win::test::WidgetOf(form->window);
  int exitCode = -1;
  ASSERT_TRUE(RunLoopWith({[&] {
                            // Form2 is fetched again inside the step, since by the time the loop
                            // runs it may already be gone.
                            if (Form2* open = windows.form2.Get()) Click(open->Label4);
                          }},
                          exitCode))
      << "the loop did not end";
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(windows.form2.Get(), nullptr);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
  // Deferred deletions run only when events are delivered, so the pointer is checked afterwards.
  DeliverPendingEvents();
  EXPECT_TRUE(widget.isNull()) << "the window and its controls are destroyed";
}

TEST_F(ProfilerTest, TheProgramEndsOnlyWhenItsLastWindowCloses) {
  windows.ShowForm2();
  std::vector<std::string> seen;
  // Records the step's name together with the number of open windows at that moment.
  const auto note = [&](const char* step) {
    seen.push_back(step + std::string(": ") + std::to_string(win::OpenWindowCount(TestApp())));
  };
  // Each step finds its window afresh; a missing one is noted rather than clicked.
  const auto onForm2 = [&](std::function<void(Form2&)> act) {
    // `act` is copied into the step because the step runs after onForm2 has returned; the
    // reference captures point at `windows` and `note`, which outlive the loop.
    return [&, act] {
      if (Form2* form = windows.form2.Get()) act(*form);
      else note("no Form2");
    };
  };
  const auto onInfo = [&](std::function<void(Frmwininfo&)> act) {
    return [&, act] {
      if (Frmwininfo* info = windows.frmwininfo.Get()) act(*info);
      else note("no frmwininfo");
    };
  };
  // Closing the widget acts like the close box, unlike a click on a Quit label.
  const auto closeBox = [](win::Window* window) { win::test::WidgetOf(window)->close(); };
  int exitCode = -1;
  ASSERT_TRUE(RunLoopWith({
                              onForm2([](Form2& form) { Click(form.Label9); }),
                              [&] { note("info opened"); },
                              onForm2([](Form2& form) { Click(form.Label4); }),
                              [&] { note("Form2 quit"); },
                              // Back to a new Form2, from the only window left.
                              onInfo([](Frmwininfo& info) { Click(info.lblreturn); }),
                              [&] { note("returned"); },
                              onForm2([](Form2& form) { Click(form.Label9); }),
                              onForm2([&](Form2& form) { closeBox(form.window); }),
                              [&] { note("Form2 closed"); },
                              onInfo([&](Frmwininfo& info) { closeBox(info.window); }),
                          },
                          exitCode))
      << "the loop did not end";
  EXPECT_EQ(exitCode, 0);
  // After Label9 two windows are open; Quit on Form2 leaves only the info window; the return link
  // replaces it with a new Form2; Label9 then close box on Form2 leaves the info window; closing
  // that one ends the loop.
  const std::vector<std::string> expected{"info opened: 2", "Form2 quit: 1", "returned: 1",
                                          "Form2 closed: 1"};
  EXPECT_EQ(seen, expected);
  // Two requests: one from the first Form2's load and one from the Form2 the return link created.
  EXPECT_EQ(statusRequests, 2) << "the new Form2 asked the adapter again";
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 0);
}

}  // namespace
}  // namespace profiler::test
