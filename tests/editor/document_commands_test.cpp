// Open, Save, Save As and Print from the File menu, with a fake file dialog and real files in
// a temporary folder, and a fake printer.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "address_space.h"
#include "document/charset.h"
#include "form1_fixture.h"
#include "without_file_overrides.h"

namespace editor::test {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct DocumentCommands : Form1Test {
  QTemporaryDir dir;
  fs::path folder = dir.path().toStdString();

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    Create();
    // Independent of the locale the tests run in.
    form->charset = Utf8Charset();
  }

  std::u16string Name(const fs::path& path) const { return path.u16string(); }

  void OpenFile(const fs::path& path) {
    openAnswers.push_back(Name(path));
    Trigger(form->mnuopen);
  }
  void SaveFile(const fs::path& path) {
    saveAnswers.push_back(Name(path));
    Trigger(form->mnufs);
  }
};

TEST_F(DocumentCommands, SaveWritesTheTextWithCrLfAndSaysFileSaved) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  const std::vector<Case> cases{
      {u"", "\r\n"},
      {u"one", "one\r\n"},
      {u"one\r\ntwo\r\n", "one\r\ntwo\r\n\r\n"},
      // Line breaks are written as the text has them.
      {u"one\ntwo\rthree", "one\ntwo\rthree\r\n"},
      {u"Gr\u00fc\u00dfe\u00a0\U0001F600",
       "Gr\xc3\xbc\xc3\x9f"
       "e\xc2\xa0\xf0\x9f\x98\x80\r\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path target = folder / ("saved" + std::to_string(n++) + ".txt");
    win::SetText(form->Text1, c.text);
    SaveFile(target);
    EXPECT_EQ(ReadBytes(target), c.bytes);
    EXPECT_EQ(Status(), u"File Saved");
    EXPECT_EQ(Text(), c.text) << "saving leaves the text as it is";
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentCommands, SaveAsWritesTheSameBytesAndSaysFileModified) {
  const fs::path target = folder / "as.txt";
  WriteBytes(target, "old content that is longer\r\n");
  win::SetText(form->Text1, u"a\r\nb");
  saveAnswers.push_back(Name(target));
  Trigger(form->mnufas);
  EXPECT_EQ(ReadBytes(target), "a\r\nb\r\n");
  EXPECT_EQ(Status(), u"File modified");
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentCommands, OpenShowsTheFileAndSaysFileOpened) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const std::vector<Case> cases{
      {"", u""},
      {"one\r\ntwo\r\n", u"one\r\ntwo"},
      {"a\r\r\nb\nc\r", u"a\r\r\nb\nc"},
      {"no final break", u"no final break"},
      {"\xc3\xa9t\xc3\xa9\n", u"\u00e9t\u00e9"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path source = folder / ("open" + std::to_string(n++) + ".txt");
    WriteBytes(source, c.bytes);
    win::SetText(form->Text1, u"replaced");
    win::SetCaption(form->Label4, u"File Saved");
    OpenFile(source);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Status(), u"File opened");
  }
  EXPECT_TRUE(errors.empty());
}

// Open then Save without editing gives back the file's bytes, whatever its line breaks.
TEST_F(DocumentCommands, OpenThenSaveKeepsTheBytes) {
  // Every file but the last ends with a line break; the last gets its most frequent one.
  const std::vector<std::string> files{
      "a\nb\n",
      "a\r\nb\r\n",
      "a\rb\r",
      "\r\n",
      "x\xff\xfe y\n",
      std::string("nul\0byte\n", 9),
      "\xef\xbb\xbfHello world\r\nsecond line\r\n",
      "\xef\xbf\xbeHello world\nsecond line\n",
      "\xef\xbb\xbf\r\n",
      "\xef\xbf\xbe\n",
      "a\r\r\nb\r\n",
      "a\nb\r\nc\rd\n",
      "a\n\r",
      "mostly\nlf\nno final\r\nbreak",
  };
  int n = 0;
  for (const std::string& bytes : files) {
    SCOPED_TRACE(n);
    const fs::path source = folder / ("in" + std::to_string(n) + ".txt");
    const fs::path copy = folder / ("out" + std::to_string(n++) + ".txt");
    WriteBytes(source, bytes);
    OpenFile(source);
    SaveFile(copy);
    EXPECT_EQ(ReadBytes(copy), &bytes == &files.back() ? bytes + "\n" : bytes);
  }
  EXPECT_TRUE(errors.empty());
}

// The steps of a user who deletes a kept character and takes it back.
TEST_F(DocumentCommands, DeleteThenUndoOfAKeptCharacterSavesTheCharacter) {
  const std::string bytes =
      "a\xe2\x80\xa9"
      "b\n";
  WriteBytes(folder / "in.txt", bytes);
  OpenFile(folder / "in.txt");
  QWidget* box = win::test::WidgetOf(form->Text1);
  QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_Right);
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
  SaveFile(folder / "out.txt");
  EXPECT_EQ(ReadBytes(folder / "out.txt"), bytes);
  EXPECT_TRUE(errors.empty());
}

// Files the memory left cannot hold, under an address-space limit in a child process: the
// program must refuse them with error 7 and keep going with the user's text as it was. The read
// itself may not fit, or the decoding of a file whose every byte must be escaped, or the line
// index of a file of very short lines.
TEST_F(DocumentCommands, OpenRefusesAFileThatWillNotFitAndKeepsTheText) {
  if (ostiv::test::kUnderSanitizer) {
    GTEST_SKIP() << "a sanitizer reserves more address space than any limit here allows";
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr std::size_t kFileBytes = std::size_t{64} << 20;
  struct Case {
    const char* name;
    std::string line;
    std::size_t room;  // address space left beside what is in use
  };
  const Case cases[] = {
      {"ReadDoesNotFit", std::string(63, 'x') + "\n", kFileBytes / 2},
      // Each byte 0xFF takes three in the text engine's form.
      {"DecodingDoesNotFit", std::string(63, '\xff') + "\n", kFileBytes * 5 / 2},
      // Lines of one character: the line index then needs more than the text.
      {"LineIndexDoesNotFit", "x\n", 3 * kFileBytes + (std::size_t{64} << 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path big = folder / (std::string(c.name) + ".txt");
    {
      std::ofstream out(big, std::ios::binary);
      for (std::size_t written = 0; written < kFileBytes; written += c.line.size()) out << c.line;
    }
    EXPECT_EXIT(
        {
          bool refused = false;
          bool kept = false;
          try {
            win::SetText(form->Text1, u"unsaved\nwork");
            win::SetCaption(form->Label4, u"File Saved");
            rlimit limit{};
            getrlimit(RLIMIT_AS, &limit);
            limit.rlim_cur = ostiv::test::AddressSpaceInUse() + c.room;
            if (setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
            OpenFile(big);
            win::ProcessPendingEvents(TestApp());
            refused = errors.size() == 1 && errors[0].number == 7;
            kept = Text() == u"unsaved\nwork" && Status() == u"File Saved";
          } catch (...) {
            // What would have ended the program.
            std::fprintf(stderr, "escaped an exception\n");
          }
          std::fprintf(stderr, "refused=%d kept=%d\n", refused, kept);
          // The child runs the test afresh in a folder of its own and leaves by _Exit, which
          // runs no destructor: the folder goes here.
          std::error_code ignored;
          fs::remove_all(folder, ignored);
          std::_Exit(refused && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "refused=1 kept=1");
  }
}

// New starts a new document, whose save appends CR LF; Clear only empties the text, so the
// document keeps the line break of the file it came from.
TEST_F(DocumentCommands, ClearKeepsTheOpenedLineBreaksAndNewGoesBackToCrLf) {
  const fs::path source = folder / "unix.txt";
  WriteBytes(source, "x\ny\n");
  OpenFile(source);

  Trigger(form->mnucl);
  win::SetText(form->Text1, u"p\nq");
  SaveFile(folder / "cleared.txt");
  EXPECT_EQ(ReadBytes(folder / "cleared.txt"), "p\nq\n");

  Trigger(form->mnufilenew);
  win::SetText(form->Text1, u"p\nq");
  SaveFile(folder / "new.txt");
  EXPECT_EQ(ReadBytes(folder / "new.txt"), "p\nq\r\n");
}

struct DialogCommand {
  const char* name;
  win::MenuItem* Form1::*item;
  bool opens;
};

const DialogCommand DialogCommands[] = {
    {"Open", &Form1::mnuopen, true},
    {"Save", &Form1::mnufs, false},
    {"SaveAs", &Form1::mnufas, false},
};

TEST_F(DocumentCommands, ACancelledDialogChangesNothing) {
  // A file chosen earlier must not be written or read again by a cancelled command.
  const fs::path earlier = folder / "earlier.txt";
  win::SetText(form->Text1, u"first");
  SaveFile(earlier);
  ASSERT_EQ(ReadBytes(earlier), "first\r\n");

  for (const DialogCommand& command : DialogCommands) {
    SCOPED_TRACE(command.name);
    win::SetText(form->Text1, u"draft\ntext");
    win::SetCaption(form->Label4, u"File opened");
    (command.opens ? openAnswers : saveAnswers).push_back(std::nullopt);
    Trigger((*form).*command.item);
    win::ProcessPendingEvents(TestApp());

    EXPECT_EQ(Text(), u"draft\ntext");
    EXPECT_EQ(Status(), u"File opened");
    EXPECT_EQ(ReadBytes(earlier), "first\r\n");
    EXPECT_TRUE(form->CommonDialog1.FileName.empty());
    EXPECT_TRUE(openAnswers.empty() && saveAnswers.empty()) << "the dialog was shown";
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentCommands, AFileChooserReplacedAfterCreationIsTheOneShown) {
  // Like every other service, the chooser in the record is the one in force at each command.
  std::vector<std::string> shown;
  form->services.fileChooser = {[&](win::Window*) -> std::optional<std::u16string> {
                                  shown.push_back("open");
                                  return std::nullopt;
                                },
                                [&](win::Window*) -> std::optional<std::u16string> {
                                  shown.push_back("save");
                                  return std::nullopt;
                                }};
  for (const DialogCommand& command : DialogCommands) Trigger((*form).*command.item);
  win::ProcessPendingEvents(TestApp());
  EXPECT_EQ(shown, (std::vector<std::string>{"open", "save", "save"}));
  EXPECT_TRUE(errors.empty());
}

// What a failure must leave behind: the kind and content of whatever the path names.
std::string Describe(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  switch (status.type()) {
    case fs::file_type::not_found:
      return "missing";
    case fs::file_type::directory:
      return "folder";
    case fs::file_type::fifo:
      return "pipe";
    case fs::file_type::regular:
      return "file:" + ReadBytes(path);
    default:
      return "other";
  }
}

struct FailureCase {
  const char* name;
  bool opens;  // Open, or else Save and Save As
  // Makes what the dialog will name; returns that path.
  std::function<fs::path(const fs::path& folder)> make;
  bool needsNonRoot = false;  // permissions do not stop root's overrides
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

fs::path MakeFifo(const fs::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path;
  return path;
}

const FailureCase FailureCases[] = {
    {"OpenMissingFile", true, [](const fs::path& f) { return f / "missing.txt"; }},
    {"OpenFolder", true,
     [](const fs::path& f) {
       fs::create_directory(f / "sub");
       return f / "sub";
     }},
    {"OpenNamedPipe", true, [](const fs::path& f) { return MakeFifo(f / "pipe"); }},
    {"OpenUnreadableFile", true,
     [](const fs::path& f) {
       WriteBytes(f / "secret.txt", "secret\r\n");
       fs::permissions(f / "secret.txt", fs::perms::none);
       return f / "secret.txt";
     },
     true},
    {"SaveInMissingFolder", false, [](const fs::path& f) { return f / "nowhere" / "a.txt"; }},
    {"SaveOverFolder", false,
     [](const fs::path& f) {
       fs::create_directory(f / "sub");
       return f / "sub";
     }},
    {"SaveOverNamedPipe", false, [](const fs::path& f) { return MakeFifo(f / "pipe"); }},
    {"SaveInReadOnlyFolder", false,
     [](const fs::path& f) {
       fs::create_directory(f / "locked");
       WriteBytes(f / "locked" / "a.txt", "kept\r\n");
       fs::permissions(f / "locked", fs::perms::owner_read | fs::perms::owner_exec);
       fs::permissions(f / "locked" / "a.txt", fs::perms::owner_read);
       return f / "locked" / "a.txt";
     },
     true},
};

struct DocumentFailures : DocumentCommands, testing::WithParamInterface<FailureCase> {
  ~DocumentFailures() override {
    // Let the temporary folder remove what the case locked.
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, ec);
    }
  }
};

TEST_P(DocumentFailures, ShowTheMessageAndChangeNothing) {
  const FailureCase& c = GetParam();
  std::optional<editor::test::WithoutFileOverrides> asOrdinaryUser;
  if (c.needsNonRoot && geteuid() == 0) asOrdinaryUser.emplace();

  const fs::path target = c.make(folder);
  const std::string before = Describe(target);
  const std::vector<win::MenuItem*> commands =
      c.opens ? std::vector{form->mnuopen} : std::vector{form->mnufs, form->mnufas};
  for (win::MenuItem* item : commands) {
    SCOPED_TRACE(win::test::ActionOf(item)->text().toStdString());
    errors.clear();
    win::SetText(form->Text1, u"unsaved\nwork");
    win::SetCaption(form->Label4, u"File opened");
    (c.opens ? openAnswers : saveAnswers).push_back(Name(target));
    Trigger(item);
    win::ProcessPendingEvents(TestApp());

    ASSERT_EQ(errors.size(), 1u) << "one message";
    EXPECT_NE(errors[0].number, 0);
    EXPECT_FALSE(errors[0].description.empty());
    EXPECT_EQ(errorOwners[0], form->window);
    EXPECT_EQ(Text(), u"unsaved\nwork");
    EXPECT_EQ(Status(), u"File opened");
    EXPECT_EQ(Describe(target), before);
    EXPECT_FALSE(closed) << "the program goes on";
    errorOwners.clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Files, DocumentFailures, testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed Open keeps the line breaks of the document the user still has.
TEST_F(DocumentCommands, AFailedOpenKeepsTheDocumentsLineBreaks) {
  WriteBytes(folder / "unix.txt", "x\ny\n");
  OpenFile(folder / "unix.txt");
  OpenFile(folder / "missing.txt");
  ASSERT_EQ(errors.size(), 1u);
  SaveFile(folder / "after.txt");
  EXPECT_EQ(ReadBytes(folder / "after.txt"), "x\ny\n");
}

// ---- printing ----

TEST_F(DocumentCommands, PrintSendsTheWholeTextThenTheFontSizeThenEndsTheDocument) {
  for (const std::u16string text : {u"line 1\nline 2\n\ttabbed", u""}) {
    printerCalls.clear();
    win::SetText(form->Text1, text);
    win::SetCaption(form->Label4, u"File Saved");
    Trigger(form->mnufp);

    ASSERT_EQ(printerCalls.size(), 3u);
    EXPECT_EQ(printerCalls[0].kind, PrinterCall::Print);
    EXPECT_EQ(printerCalls[0].text, text);
    EXPECT_TRUE(printerCalls[0].inStretches);
    EXPECT_EQ(printerCalls[1].kind, PrinterCall::SetFontSize);
    EXPECT_EQ(printerCalls[1].points, 28);
    EXPECT_EQ(printerCalls[2].kind, PrinterCall::EndDoc);
    EXPECT_EQ(Status(), u"File Saved");
    EXPECT_EQ(Text(), text);
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(DocumentCommands, APrinterErrorIsShownAndChangesNothing) {
  printerFailsAt = PrinterCall::EndDoc;
  win::SetText(form->Text1, u"to paper");
  win::SetCaption(form->Label4, u"File opened");
  Trigger(form->mnufp);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].number, 482);
  EXPECT_EQ(errorOwners[0], form->window);
  EXPECT_EQ(Text(), u"to paper");
  EXPECT_EQ(Status(), u"File opened");
  EXPECT_FALSE(closed);
}

// ---- the slow part off the window thread ----

// Reading and decoding, encoding and writing, and ending the print job each run as long work,
// off the window thread; the text box is read before and filled after, on the window thread.
struct SlowParts : DocumentCommands {
  struct Seen {
    std::u16string what;
    std::thread::id thread;
    std::u16string textAfterWork;  // read on the window thread as the work returns
    std::string fileAfterWork;
    std::size_t printerCallsAfterWork = 0;
  };
  std::vector<Seen> seen;
  fs::path file = folder / "slow-part.txt";

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    services.longWork = [this](win::Window* owner, std::u16string_view what,
                               const std::function<void(const win::ProgressReport&)>& work,
                               const std::function<void()>& cancel) {
      Seen one{std::u16string(what), {}, {}, {}, 0};
      win::RunLongWork(
          owner, what,
          [&](const win::ProgressReport& report) {
            one.thread = std::this_thread::get_id();
            work(report);
          },
          cancel);
      one.textAfterWork = Text();
      one.fileAfterWork = fs::exists(file) ? ReadBytes(file) : "";
      one.printerCallsAfterWork = printerCalls.size();
      seen.push_back(one);
    };
    Create();
    form->charset = Utf8Charset();
  }
};

TEST_F(SlowParts, OpenSaveAndPrintRunTheirSlowPartOffTheWindowThread) {
  const auto main = std::this_thread::get_id();

  WriteBytes(file, "from the file\r\n");
  win::SetText(form->Text1, u"before");
  OpenFile(file);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].what, u"Opening \u201Cslow-part.txt\u201D\u2026");
  EXPECT_NE(seen[0].thread, main);
  EXPECT_EQ(seen[0].textAfterWork, u"before") << "the box is filled after the work";
  EXPECT_EQ(Text(), u"from the file");

  win::SetText(form->Text1, u"saved");
  SaveFile(file);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].what, u"Saving \u201Cslow-part.txt\u201D\u2026");
  EXPECT_NE(seen[1].thread, main);
  EXPECT_EQ(seen[1].fileAfterWork, "saved\r\n") << "written by the work";

  Trigger(form->mnufp);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[2].what, u"Printing\u2026");
  EXPECT_NE(seen[2].thread, main);
  ASSERT_EQ(seen[2].printerCallsAfterWork, 3u) << "the job ended inside the work";
  EXPECT_EQ(printerCalls[2].kind, PrinterCall::EndDoc);
  EXPECT_TRUE(errors.empty());
}

// Save hands the work a snapshot of the text, read out in stretches of 64 Ki code units cut
// between characters: two-, three- and four-byte characters and a lone surrogate lie across
// every cut.
TEST_F(SlowParts, ALongSaveKeepsEveryCharacterAcrossTheStretches) {
  std::u16string text;
  std::string bytes;
  for (int i = 0; i < 30000; ++i) {
    text += u"a\u00e9\u20ac\U0001F600";
    bytes += "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
  }
  text += u'\xDC80';  // the stand-in for an undecodable byte 0x80, which saves as that byte
  bytes += "\x80";
  win::SetText(form->Text1, text);
  SaveFile(file);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(ReadBytes(file), bytes + "\r\n");
}

// The work writes what the box held when Save was chosen, also while the box is edited on the
// window thread as the work runs.
TEST_F(SlowParts, SaveWritesTheTextOfItsMomentWhileTheBoxIsEditedMeanwhile) {
  std::u16string text;
  std::string bytes;
  for (int i = 0; i < 20000; ++i) {
    text += u"line \u00e9\r\n";
    bytes += "line \xc3\xa9\r\n";
  }
  win::SetText(form->Text1, text);
  form->services.longWork = [this](win::Window*, std::u16string_view,
                                   const std::function<void(const win::ProgressReport&)>& work,
                               const std::function<void()>&) {
    std::thread worker([&work] { work([](std::uint64_t, std::uint64_t) {}); });
    for (std::size_t i = 0; i < 200; ++i) {
      win::SetSelection(form->Text1, {i * 7, 3});
      win::ReplaceSelection(form->Text1, u"typed");
    }
    worker.join();
  };
  SaveFile(file);
  EXPECT_TRUE(errors.empty());
  // Not EXPECT_EQ: a failure would print both files whole.
  EXPECT_TRUE(ReadBytes(file) == bytes + "\r\n")
      << "the file holds edits made after the save began";
  EXPECT_NE(Text(), text) << "the box was edited meanwhile";
}

// Print hands the printer the text as it was when Print was chosen, and the worker does the
// reading: the window thread only takes a snapshot, however long the document, and edits made
// on it while the job is being made up do not reach the paper.
TEST_F(SlowParts, PrintReadsTheTextOfItsMomentOffTheWindowThread) {
  const auto main = std::this_thread::get_id();
  std::u16string text;
  for (int i = 0; i < 20000; ++i) text += u"line \u00e9\r\n";
  win::SetText(form->Text1, text);
  form->services.longWork = [this](win::Window*, std::u16string_view,
                                   const std::function<void(const win::ProgressReport&)>& work,
                               const std::function<void()>&) {
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        work([](std::uint64_t, std::uint64_t) {});
      } catch (...) {
        failure = std::current_exception();
      }
    });
    for (std::size_t i = 0; i < 200; ++i) {
      win::SetSelection(form->Text1, {i * 7, 3});
      win::ReplaceSelection(form->Text1, u"typed");
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
  };
  Trigger(form->mnufp);

  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(printerCalls.size(), 3u);
  EXPECT_EQ(printerCalls[0].kind, PrinterCall::Print);
  EXPECT_NE(printerCalls[0].thread, main) << "the window thread read the text out to the printer";
  // Not EXPECT_EQ: a failure would print both texts whole.
  EXPECT_TRUE(printerCalls[0].text == text) << "the printed text holds edits made after Print";
  EXPECT_EQ(printerCalls[2].kind, PrinterCall::EndDoc);
  EXPECT_NE(Text(), text) << "the box was edited meanwhile";
}

}  // namespace
}  // namespace editor::test
