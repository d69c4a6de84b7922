// The editor's figures against a bare QPlainTextEdit::setPlainText program and raw read and
// write of the same bytes. One measurement per run of this program, so that every figure starts
// from a fresh process and its memory counts only its own work; bench/figures.sh runs them side
// by side and takes the medians.
//
// The editor is the real Form1 with its real Open, Save, Print and Copy commands; only the file
// dialog is replaced, by an answer given at once, so the time runs from the file chosen. Every
// timed step ends when the command's status is shown, nothing is left queued and the text box has
// been painted. Print goes to the real default printer, whose default queue is that of a private
// print server of the bench's own that prints into a file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/form1.h"
#include "private_cups_server.h"
#include "qt/test_access.h"
#include "qt/text_view/text_view.h"
#include "window/app.h"
#include "window/controls.h"
#include "window/long_work.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "editor_figures: %s\n", message.c_str());
  std::exit(2);
}

void Print(const char* name, double value) { std::printf("%s %.3f\n", name, value); }

// --- Files ---------------------------------------------------------------------------------

// Lines of 20 to 120 characters of prose-like ASCII ending in LF, cut at `bytes`: the text the
// other benchmarks make (same seed), at any size, but ending in a line break as files of
// ordinary lines do; Open hides that break and Save writes it again, so the saved file can be
// compared with the opened one byte for byte.
void MakeLines(std::size_t bytes, const char* path) {
  std::mt19937 random(2004);
  std::uniform_int_distribution<int> lineLength(20, 120);
  std::uniform_int_distribution<int> letter(0, 25);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string block;
  std::size_t written = 0;
  while (written < bytes) {
    block.clear();
    while (block.size() < (1 << 20)) {
      const int length = lineLength(random);
      for (int i = 0; i < length; ++i)
        block.push_back(i % 7 == 6 ? ' ' : static_cast<char>('a' + letter(random)));
      block.push_back('\n');
    }
    const std::size_t take = std::min(block.size(), bytes - written);
    if (written + take == bytes && take > 0) block[take - 1] = '\n';
    out.write(block.data(), static_cast<std::streamsize>(take));
    written += take;
  }
  if (!out.flush()) Fail(std::string("cannot write ") + path);
}

// `lines` lines of 1 MiB of letters and spaces, each ending in LF.
void MakeLongLines(int lines, const char* path) {
  std::string line;
  for (int i = 0; i < 1024 * 1024; ++i) line.push_back(i % 7 == 6 ? ' ' : 'a' + i % 26);
  line.push_back('\n');
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < lines; ++i) out.write(line.data(), static_cast<std::streamsize>(line.size()));
  if (!out.flush()) Fail(std::string("cannot write ") + path);
}

std::size_t FileSize(const char* path) {
  struct stat info {};
  if (stat(path, &info) != 0) Fail(std::string("no file ") + path);
  return static_cast<std::size_t>(info.st_size);
}

// --- Memory --------------------------------------------------------------------------------

double StatusMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::strtod(line.c_str() + length + 1, nullptr) / 1024.0;  // kB
  }
  Fail(std::string("no ") + field + " in /proc/self/status");
}

// From here on VmHWM counts only what comes next.
void ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  if (!clear.flush()) Fail("cannot reset the peak through /proc/self/clear_refs");
}

// --- Raw read and write ----------------------------------------------------------------------

std::string RawRead(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail(std::string("cannot open ") + path);
  std::string bytes(FileSize(path), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(fd, bytes.data() + done, bytes.size() - done);
    if (got <= 0) Fail("read failed");
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  return bytes;
}

void RawWrite(const std::string& bytes, const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) Fail(std::string("cannot create ") + path);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) Fail("write failed");
    done += static_cast<std::size_t>(put);
  }
  if (fsync(fd) != 0) Fail("fsync failed");
  close(fd);
}

// --- The programs under test -----------------------------------------------------------------

double Milliseconds(const std::function<void()>& step) {
  QElapsedTimer timer;
  timer.start();
  step();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// What the user sees after a step: everything queued delivered, the box painted.
void PaintNow(QWidget* box) {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  if (auto* area = qobject_cast<QAbstractScrollArea*>(box)) {
    area->viewport()->repaint();
  } else {
    box->repaint();
  }
}

// Runs the event loop until `done` holds (work in the background may still be reporting).
void RunUntil(const std::function<bool()>& done) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > 10 * 60 * 1000) Fail("gave up waiting after 10 minutes");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
}

void Activate(QWidget* top, QWidget* focus) {
  top->show();
  QApplication::setActiveWindow(top);
  if (!QTest::qWaitForWindowActive(top)) Fail("the window never became active");
  focus->setFocus();
  PaintNow(focus);
}

// A program whose text box is measured: the editor's Form1, or a bare QPlainTextEdit.
struct Subject {
  virtual ~Subject() = default;
  virtual void Open() = 0;  // timed: from the file chosen to painted and idle
  virtual void Copy() = 0;  // the program's Copy of the selection
  virtual QWidget* Box() = 0;
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Box(), key, modifiers);
    PaintNow(Box());
  }
};

struct Editor : Subject {
  std::u16string file;
  std::u16string saveTo;
  std::vector<std::u16string> errors;
  std::unique_ptr<editor::Form1> form;
  // When the last command's slow part was handed to its worker and when it came back, on the
  // window thread's clock.
  QElapsedTimer clock;
  double longWorkStartedMs = 0;
  double longWorkEndedMs = 0;

  Editor(win::App& app, const char* path) : file(QString::fromLocal8Bit(path).toStdU16String()) {
    clock.start();
    editor::Form1Services services = editor::SystemServices(app);
    services.fileChooser = {[this](win::Window*) { return std::optional(file); },
                            [this](win::Window*) { return std::optional(saveTo); }};
    services.longWork = [this](win::Window* owner, std::u16string_view what,
                               const std::function<void(const win::ProgressReport&)>& work,
                               const std::function<void()>& cancel) {
      longWorkStartedMs = Now();
      win::RunLongWork(owner, what, work, cancel);
      longWorkEndedMs = Now();
    };
    services.showError = [this](win::Window*, const win::PlatformError& error) {
      errors.push_back(win::StandardErrorText(error));
    };
    form = editor::CreateForm1(app, std::move(services));
    win::ShowWindow(form->window);
    win::SetFocus(form->Text1);
    Activate(win::test::WidgetOf(form->window), win::test::WidgetOf(form->Text1));
    const bool view = dynamic_cast<win::qt::text_view::TextView*>(Box()) != nullptr;
    std::printf("text_box %s\n", view ? "TextView" : Box()->metaObject()->className());
  }

  QWidget* Box() override {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : win::test::WidgetOf(form->Text1);
  }

  void RunCommand(win::MenuItem* item, std::u16string_view shows) {
    win::SetCaption(form->Label4, u"");
    win::test::ActionOf(item)->trigger();
    RunUntil([&] { return win::Caption(form->Label4) == shows || !errors.empty(); });
    PaintNow(Box());
    if (!errors.empty())
      Fail("the editor reported: " + QString::fromStdU16String(errors[0]).toStdString());
  }

  double Now() const { return static_cast<double>(clock.nsecsElapsed()) / 1e6; }

  void Open() override { RunCommand(form->mnuopen, u"File opened"); }
  // Print sets no status: the command has ended when the menu item's handler returns.
  void Print() {
    win::test::ActionOf(form->mnufp)->trigger();
    PaintNow(Box());
    if (!errors.empty())
      Fail("the editor reported: " + QString::fromStdU16String(errors[0]).toStdString());
  }
  void Save(const char* path) {
    saveTo = QString::fromLocal8Bit(path).toStdU16String();
    RunCommand(form->mnufs, u"File Saved");
  }
  void Copy() override {
    win::test::ActionOf(form->mnuec0)->trigger();
    PaintNow(Box());
  }
};

// The toolkit's text box alone, as small a program as opens a file into it; the same size as
// the editor's text box.
struct Bare : Subject {
  QString file;
  QWidget top;
  QPlainTextEdit* edit = new QPlainTextEdit(&top);

  explicit Bare(const char* path) : file(QString::fromLocal8Bit(path)) {
    top.resize(315, 343);
    edit->setGeometry(8, 8, 297, 289);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    Activate(&top, edit);
  }

  QWidget* Box() override { return edit; }

  void Open() override {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) Fail("cannot open " + file.toStdString());
    QString text = QString::fromUtf8(in.readAll());
    edit->setPlainText(text);
    text.clear();
    PaintNow(edit);
  }
  void Copy() override { Key(Qt::Key_C, Qt::ControlModifier); }
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// At most `times` runs, fewer (three at least) where each takes seconds: the toolkit's box takes
// that long for some steps, and the figure is plain after three.
double MedianOf(int times, const std::function<void()>& step) {
  std::vector<double> taken;
  double total = 0;
  for (int i = 0; i < times && (i < 3 || total < 5000); ++i) {
    taken.push_back(Milliseconds(step));
    total += taken.back();
  }
  return Median(taken);
}

void MeasureOpen(Subject& subject, const char* path) {
  const double empty = StatusMiB("VmRSS");
  ResetPeak();
  Print("open_ms", Milliseconds([&] { subject.Open(); }));
  Print("empty_mib", empty);
  Print("peak_mib", StatusMiB("VmHWM"));
  Print("after_mib", StatusMiB("VmRSS"));
  Print("file_mib", static_cast<double>(FileSize(path)) / (1024.0 * 1024.0));
}

// Print of the whole document: how long the window thread is busy before it hands the slow part
// to its worker (and after that ends), and the whole command until the job was handed to the
// print server. What the server makes of the job afterwards is not timed.
void MeasurePrint(Editor& editor) {
  editor.Open();
  const double started = editor.Now();
  editor.Print();
  const double ended = editor.Now();
  Print("print_window_thread_before_work_ms", editor.longWorkStartedMs - started);
  Print("print_window_thread_after_work_ms", ended - editor.longWorkEndedMs);
  Print("print_ms", ended - started);
}

// Keys in a large document of ordinary lines, medians of many presses.
void MeasureEditing(Subject& subject) {
  subject.Open();
  constexpr int kPresses = 21;
  subject.Key(Qt::Key_Home, Qt::ControlModifier);
  QScrollBar* vertical = qobject_cast<QAbstractScrollArea*>(subject.Box())->verticalScrollBar();
  Print("caret_down_ms", MedianOf(kPresses, [&] { subject.Key(Qt::Key_Down); }));
  Print("page_down_ms", MedianOf(kPresses, [&] { subject.Key(Qt::Key_PageDown); }));
  bool end = true;
  Print("jump_end_or_start_ms", MedianOf(kPresses, [&] {
          subject.Key(end ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
          end = !end;
        }));
  // Typing in the middle: the scroll bar puts the middle line in view, a click there puts the
  // caret on it.
  vertical->setValue((vertical->minimum() + vertical->maximum()) / 2);
  PaintNow(subject.Box());
  QWidget* surface = qobject_cast<QAbstractScrollArea*>(subject.Box())->viewport();
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, surface->height() / 2));
  Print("keystroke_ms", MedianOf(kPresses, [&] { subject.Key(Qt::Key_X); }));
  std::vector<double> selectAll;
  for (int i = 0; i < kPresses && (i < 3 || selectAll.back() < 1000); ++i) {
    subject.Key(Qt::Key_Home, Qt::ControlModifier);
    selectAll.push_back(Milliseconds([&] { subject.Key(Qt::Key_A, Qt::ControlModifier); }));
  }
  Print("select_all_ms", Median(selectAll));
  Print("copy_all_ms", MedianOf(3, [&] {
          subject.Copy();
          QApplication::clipboard()->clear();
        }));
}

// Lines of 1 MiB: typing at the end of one, and the view moved sideways a page at a time.
void MeasureLongLines(Subject& subject, const char* path) {
  MeasureOpen(subject, path);
  constexpr int kPresses = 21;
  subject.Key(Qt::Key_Home, Qt::ControlModifier);
  for (int i = 0; i < 4; ++i) subject.Key(Qt::Key_Down);
  subject.Key(Qt::Key_End);
  Print("type_at_long_line_end_ms", MedianOf(kPresses, [&] { subject.Key(Qt::Key_X); }));
  QScrollBar* horizontal = qobject_cast<QAbstractScrollArea*>(subject.Box())->horizontalScrollBar();
  bool left = true;
  Print("scroll_sideways_ms", MedianOf(kPresses, [&] {
          horizontal->setValue(horizontal->value() +
                               (left ? -horizontal->pageStep() : horizontal->pageStep()));
          PaintNow(subject.Box());
          left = !left;
        }));
}

int Usage() {
  std::fputs(
      "usage: editor_figures make-lines BYTES FILE | make-long-lines COUNT FILE\n"
      "       editor_figures raw-read FILE | raw-write FILE OUT\n"
      "       editor_figures open|edit|long editor|bare FILE\n"
      "       editor_figures save editor FILE OUT\n"
      "       editor_figures print editor FILE\n",
      stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // As the editor does first of all: its files are in the locale's character set.
  std::setlocale(LC_ALL, "");
  if (argc < 3) return Usage();
  const std::string what = argv[1];
  if (what == "make-lines" && argc == 4) {
    MakeLines(std::strtoull(argv[2], nullptr, 10), argv[3]);
    return 0;
  }
  if (what == "make-long-lines" && argc == 4) {
    MakeLongLines(std::atoi(argv[2]), argv[3]);
    return 0;
  }
  if (what == "raw-read" && argc == 3) {
    std::string bytes;
    Print("read_ms", Milliseconds([&] { bytes = RawRead(argv[2]); }));
    return 0;
  }
  if (what == "raw-write" && argc == 4) {
    const std::string bytes = RawRead(argv[2]);
    Print("write_ms", Milliseconds([&] { RawWrite(bytes, argv[3]); }));
    return 0;
  }
  if (argc < 4) return Usage();
  const std::string program = argv[2];
  const char* path = argv[3];
  if (program != "editor" && program != "bare") return Usage();

  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int appArgc = 1;
  static char name[] = "editor-figures";
  static char* appArgv[] = {name, nullptr};
  win::AppPtr app = win::StartApp(appArgc, appArgv, {"editor-figures", "Editor figures", "0"});
  std::unique_ptr<Subject> subject;
  if (program == "editor") {
    subject = std::make_unique<Editor>(*app, path);
  } else {
    subject = std::make_unique<Bare>(path);
  }

  if (what == "open") {
    MeasureOpen(*subject, path);
  } else if (what == "edit") {
    MeasureEditing(*subject);
  } else if (what == "long") {
    MeasureLongLines(*subject, path);
  } else if (what == "print" && program == "editor") {
    std::optional<ostiv::test::PrivateCupsServer> server;
    server.emplace(ostiv::test::QueueSetup::DefaultQueue);
    MeasurePrint(static_cast<Editor&>(*subject));
    // Leaving below skips destructors: the server's daemon is stopped here.
    server.reset();
  } else if (what == "save" && program == "editor" && argc == 5) {
    auto& editor = static_cast<Editor&>(*subject);
    editor.Open();
    Print("save_ms", Milliseconds([&] { editor.Save(argv[4]); }));
  } else {
    return Usage();
  }
  std::fflush(stdout);
  // Leaving at once: tearing down a large document measures nothing the user waits for.
  std::_Exit(0);
}
