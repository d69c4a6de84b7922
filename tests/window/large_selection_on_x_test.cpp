// A selection of 100 MiB offered to other programs on a real X server, with little address space
// left: the clipboard after Ctrl+C and the primary selection after Ctrl+A, read by xclip, and
// the key that ends such a selection. Each case runs in a process of its own (the script runs
// them one by one on Xvfb), as a case that fails ends its process.

#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "address_space.h"
#include "offscreen_app.h"
#include "qt/text_view/text_view.h"
#include "text/text_buffer.h"
#include "window/clipboard.h"

namespace win::qt::text_view {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

// 100 MiB of ASCII lines, with an accent now and then so that the bytes sent are UTF-8.
std::string LargeText() {
  std::string text;
  text.reserve(100 * kMiB);
  for (std::size_t line = 0; text.size() + 80 < 100 * kMiB; ++line) {
    text += "line " + std::to_string(line) + (line % 100 == 0 ? " caf\xC3\xA9" : "") +
            " of a large document for the clipboard\n";
  }
  return text;
}

// Allows `headroom` more bytes of address space than are in use now; the hard limit stays, so
// that a later call can give the room back.
void LimitAddressSpace(std::size_t headroom) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  limit.rlim_cur = ostiv::test::AddressSpaceInUse() + headroom;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

void LiftAddressSpaceLimit() {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &limit), 0);
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

struct LargeSelectionOnX : testing::Test {
  QWidget top;
  TextView* view = new TextView(&top);
  std::string expectedFile;

  void SetUp() override {
    if (ostiv::test::kUnderSanitizer) GTEST_SKIP() << "address-space limits need no sanitizer";
    if (!QApplication::clipboard()->supportsSelection()) GTEST_SKIP() << "no X selections here";
    std::string text = LargeText();
    char name[] = "/tmp/ostiv-large-selection-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    expectedFile = name;
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    std::optional<text::TextBuffer> buffer = text::TextBuffer::FromStorage(std::move(text));
    ASSERT_TRUE(buffer);
    view->Load(std::move(*buffer));
    top.resize(420, 300);
    view->setGeometry(0, 0, 420, 300);
    top.show();
    QApplication::setActiveWindow(&top);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&top));
    view->setFocus();
  }
  void TearDown() override {
    if (!expectedFile.empty()) std::remove(expectedFile.c_str());
  }

  // Another program reads the selection while this one goes on handling events, and compares
  // it with the text; the shell's output.
  std::string ReadByAnotherProgram(const char* selection) {
    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    const std::string script = std::string("xclip -o -selection ") + selection +
                               " > \"$1.read\"; echo \"$(wc -c < \"$1.read\") bytes\";"
                               " cmp -s \"$1\" \"$1.read\" && echo same; rm -f \"$1.read\"";
    reader.start(QStringLiteral("sh"),
                 {QStringLiteral("-c"), QString::fromStdString(script), QStringLiteral("sh"),
                  QString::fromStdString(expectedFile)});
    loop.exec();
    return reader.readAll().trimmed().toStdString();
  }

  // With too little room for the bytes to send, the other program gets nothing and this one
  // goes on; with room enough, it gets the text.
  void ExpectClipboardRefusedThenServed() {
    LimitAddressSpace(30 * kMiB);
    EXPECT_EQ(ReadByAnotherProgram("clipboard"), "0 bytes");
    LimitAddressSpace(300 * kMiB);
    EXPECT_NE(ReadByAnotherProgram("clipboard").find("same"), std::string::npos);
    LiftAddressSpaceLimit();
  }
};

// The toolkit would have converted the whole text inside its own clipboard code when xclip
// asked, where running out of memory ends the program: the view's own Copy, and what the
// editor's Copy puts there through the window layer's clipboard.
TEST_F(LargeSelectionOnX, CopiedTextReachesAnotherProgramWithLittleMemoryLeft) {
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  ExpectClipboardRefusedThenServed();
}

TEST_F(LargeSelectionOnX, TextSetOnTheClipboardReachesAnotherProgramWithLittleMemoryLeft) {
  win::Clipboard clipboard = win::SystemClipboard(ostiv::test::TestApp());
  clipboard.setText(view->Buffer().Text());
  ExpectClipboardRefusedThenServed();
}

// Ending the selection used to copy it whole to keep offering it: with the room for only a part
// of such a copy, Delete must still delete, and the selected text still be offered.
TEST_F(LargeSelectionOnX, DeletingAllWithLittleMemoryLeftKeepsOfferingTheSelectedText) {
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  LimitAddressSpace(30 * kMiB);
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(view->Buffer().Length(), 0u);
  LimitAddressSpace(300 * kMiB);
  EXPECT_NE(ReadByAnotherProgram("primary").find("same"), std::string::npos);
  LiftAddressSpaceLimit();
}

}  // namespace
}  // namespace win::qt::text_view
