// The default printer end to end: Qt's print support and libcups against a private CUPS server
// whose default queue prints into a PDF file, read back with the poppler tools.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "offscreen_app.h"
#include "printed_document.h"
#include "private_cups_server.h"
#include "window/printer.h"

namespace ostiv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

struct TestDocument {
  std::u16string text;
  std::vector<std::string> shortLines;              // fit on one printed line
  std::vector<std::vector<std::string>> longLines;  // the words of lines several pages wide
  std::string unbrokenWord;                         // one word wider than the page
};

std::u16string Widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// 250 lines, enough for three pages and more in a small default font, with all three kinds
// of line break and, every 50 lines, a line of 60 words.
TestDocument ManyShortAndLongLines() {
  TestDocument document;
  for (int i = 1; i <= 250; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", i);
    std::string line;
    if (i % 50 == 0) {
      std::vector<std::string> words;
      for (int k = 1; k <= 60; ++k)
        words.push_back("long" + std::string(number) + "w" + std::to_string(k));
      for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
      document.longLines.push_back(words);
    } else if (i == 101) {
      line = "run";
      for (int k = 0; k < 50; ++k) line += "0123456789";
      document.unbrokenWord = line;
    } else {
      line = "Line " + std::string(number) + " of the test document";
      document.shortLines.push_back(line);
    }
    document.text += Widen(line);
    if (i < 250) document.text += i % 7 == 0 ? u"\n" : i % 11 == 0 ? u"\r" : u"\r\n";
  }
  return document;
}

struct PrintedToken {
  std::string text;
  std::size_t line;
};

std::vector<PrintedToken> Tokens(const PrintedDocument& printed) {
  std::vector<PrintedToken> tokens;
  for (std::size_t line = 0; line < printed.lines.size(); ++line) {
    std::size_t at = 0;
    const std::string& text = printed.lines[line];
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = std::min(text.find(' ', at), text.size());
      tokens.push_back({text.substr(at, end - at), line});
      at = end;
    }
  }
  return tokens;
}

const PrintedWord* FindWord(const PrintedDocument& printed, const std::string& text) {
  for (const PrintedPage& page : printed.pages) {
    for (const PrintedWord& word : page.words) {
      if (word.text == text) return &word;
    }
  }
  return nullptr;
}

double Height(const PrintedWord* word) { return word ? word->yMax - word->yMin : 0; }

// A 28 pt line is taller than 28 pt on paper; the default font is far smaller.
constexpr double kMaxDefaultFontHeight = 28 * 0.6;

TEST(DefaultPrinter, PrintsEveryLineWrappedAtTheMarginAndBrokenIntoPages) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  const TestDocument document = ManyShortAndLongLines();

  // The editor's Print: the text, then 28 pt, then the end of the document.
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(document.text);
  printer.setFontSize(28);
  printer.endDoc();

  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED)) << server.ErrorLog();
  const PrintedDocument printed = ReadPrintedDocument(server.printedFile());

  EXPECT_GE(printed.pages.size(), 3u);
  for (std::size_t p = 0; p < printed.pages.size(); ++p) {
    const PrintedPage& page = printed.pages[p];
    EXPECT_FALSE(page.words.empty()) << "page " << p + 1 << " is blank";
    for (const PrintedWord& word : page.words) {
      EXPECT_TRUE(word.xMin >= 0 && word.xMax <= page.width && word.yMin >= 0 &&
                  word.yMax <= page.height)
          << "'" << word.text << "' on page " << p + 1 << " lies off the paper";
      EXPECT_LT(word.yMax - word.yMin, kMaxDefaultFontHeight)
          << "'" << word.text << "' is not in the default font";
    }
  }

  // Each short line is a printed line of its own, in the document's order.
  std::size_t next = 0;
  for (const std::string& line : document.shortLines) {
    const auto found = std::find(printed.lines.begin() + static_cast<std::ptrdiff_t>(next),
                                 printed.lines.end(), line);
    ASSERT_NE(found, printed.lines.end()) << "missing or out of order: " << line;
    next = static_cast<std::size_t>(found - printed.lines.begin()) + 1;
  }

  // Each long line keeps all its words, in order, over three printed lines or more.
  const std::vector<PrintedToken> tokens = Tokens(printed);
  for (const std::vector<std::string>& words : document.longLines) {
    auto at = tokens.begin();
    std::size_t firstLine = 0;
    for (const std::string& word : words) {
      at = std::find_if(at, tokens.end(),
                        [&](const PrintedToken& token) { return token.text == word; });
      ASSERT_NE(at, tokens.end()) << "missing or out of order: " << word;
      if (&word == &words.front()) firstLine = at->line;
    }
    EXPECT_GE(at->line - firstLine, 2u) << words.front() << " was not wrapped over several lines";
  }

  // A word wider than the page is broken inside, and no character of it is lost.
  std::string joined;
  for (const std::string& line : printed.lines) {
    joined += line;
    EXPECT_EQ(line.find(document.unbrokenWord), std::string::npos)
        << "the wide word was not broken";
  }
  std::erase(joined, ' ');
  EXPECT_THAT(joined, HasSubstr(document.unbrokenWord));
}

// A document handed over in stretches, as the editor reads its text box out, prints as the whole
// text would: a CR LF cut between two stretches is still one line break.
TEST(DefaultPrinter, AnItemInStretchesPrintsAsItsWholeText) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  const std::u16string text = u"one line\r\nsecond line\rthird line\nlast";
  const std::u16string_view all(text);
  const std::size_t lf = text.find(u'\n');
  const std::vector<std::u16string_view> stretches{all.substr(0, lf), all.substr(lf, 9),
                                                   all.substr(lf + 9)};

  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  win::PrintText(printer, [&](const text::ChunkVisitor& visitor) {
    for (const std::u16string_view stretch : stretches) {
      if (!visitor(stretch)) return false;
    }
    return true;
  });
  printer.endDoc();

  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED)) << server.ErrorLog();
  const PrintedDocument printed = ReadPrintedDocument(server.printedFile());
  EXPECT_THAT(printed.lines, ElementsAre("one line", "second line", "third line", "last"));
}

// The printer keeps the reader, not a copy of the text: the text is read out while the pages are
// drawn, within endDoc, and the printer lets go of the reader once the job is done.
TEST(DefaultPrinter, AnItemInStretchesIsReadOutWithinEndDocAndNotKept) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  const std::u16string text = u"one line\r\nanother";
  int readsBeforeEndDoc = 0;
  int readsInEndDoc = 0;
  bool inEndDoc = false;
  const auto heldByReader = std::make_shared<int>(0);

  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  win::PrintText(printer, [&, heldByReader](const text::ChunkVisitor& visitor) {
    ++(inEndDoc ? readsInEndDoc : readsBeforeEndDoc);
    return visitor(text);
  });
  EXPECT_EQ(readsBeforeEndDoc, 0) << "the text was read out (copied) when the item was added";
  inEndDoc = true;
  printer.endDoc();
  inEndDoc = false;
  EXPECT_EQ(readsInEndDoc, 1);
  EXPECT_EQ(heldByReader.use_count(), 1) << "the printer still holds the reader after the job";

  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED)) << server.ErrorLog();
  EXPECT_THAT(ReadPrintedDocument(server.printedFile()).lines, ElementsAre("one line", "another"));
}

// A reader that fails while the pages are drawn fails endDoc with its own exception, and the
// next document starts empty. (The toolkit's CUPS engine cannot abort a job once pages were
// drawn, so what was drawn before the failure may still print; this does not check that.)
TEST(DefaultPrinter, AReaderFailingWithinEndDocFailsItAndTheNextDocumentStartsEmpty) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  win::PrintText(printer, [](const text::ChunkVisitor& visitor) -> bool {
    if (!visitor(u"drawn before the failure\n")) return false;
    throw std::bad_alloc();
  });
  EXPECT_THROW(printer.endDoc(), std::bad_alloc);
  server.WaitForJobs();

  printer.print(u"next");
  printer.endDoc();
  const std::vector<ipp_jstate_t> jobs = server.WaitForJobs();
  ASSERT_FALSE(jobs.empty());
  ASSERT_EQ(jobs.back(), IPP_JSTATE_COMPLETED) << server.ErrorLog();
  EXPECT_THAT(ReadPrintedDocument(server.printedFile()).lines, ElementsAre("next"));
}

// The editor makes up and ends its job on a worker thread while its window keeps painting: the
// pages come out as they do from the window thread, fonts, wrapping and page breaks alike.
TEST(DefaultPrinter, AJobMadeOnAnotherThreadPrintsTheSamePages) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  const std::u16string text = ManyShortAndLongLines().text;
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  const auto printDocument = [&] {
    win::PrintText(printer, [&](const text::ChunkVisitor& visitor) { return visitor(text); });
    printer.setFontSize(28);
    printer.print(u"larger");
    printer.endDoc();
  };

  printDocument();
  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED)) << server.ErrorLog();
  const PrintedDocument onWindowThread = ReadPrintedDocument(server.printedFile());

  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      printDocument();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  worker.join();
  ASSERT_FALSE(failure) << "the job failed on the worker thread";
  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED, IPP_JSTATE_COMPLETED))
      << server.ErrorLog();
  const PrintedDocument onWorker = ReadPrintedDocument(server.printedFile());

  EXPECT_GE(onWindowThread.pages.size(), 3u);
  EXPECT_EQ(onWorker.lines, onWindowThread.lines);
  ASSERT_EQ(onWorker.pages.size(), onWindowThread.pages.size());
  for (std::size_t p = 0; p < onWorker.pages.size(); ++p) {
    const std::vector<PrintedWord>& got = onWorker.pages[p].words;
    const std::vector<PrintedWord>& want = onWindowThread.pages[p].words;
    ASSERT_EQ(got.size(), want.size()) << "page " << p + 1;
    for (std::size_t w = 0; w < got.size(); ++w) {
      EXPECT_EQ(got[w].text, want[w].text) << "page " << p + 1;
      EXPECT_TRUE(got[w].xMin == want[w].xMin && got[w].yMin == want[w].yMin &&
                  got[w].xMax == want[w].xMax && got[w].yMax == want[w].yMax)
          << "'" << got[w].text << "' on page " << p + 1 << " moved";
    }
  }
}

TEST(DefaultPrinter, EmptyTextPrintsOneEmptyPage) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);

  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(u"");
  printer.setFontSize(28);
  printer.endDoc();

  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED)) << server.ErrorLog();
  const PrintedDocument printed = ReadPrintedDocument(server.printedFile());
  EXPECT_EQ(printed.pages.size(), 1u);
  EXPECT_THAT(printed.lines, IsEmpty());
}

TEST(DefaultPrinter, FontSizeAppliesToLaterItemsUntilTheDocumentEnds) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");

  printer.print(u"before");
  printer.setFontSize(28);
  printer.print(u"after");
  printer.endDoc();
  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED)) << server.ErrorLog();
  const PrintedDocument first = ReadPrintedDocument(server.printedFile());
  EXPECT_LT(Height(FindWord(first, "before")), kMaxDefaultFontHeight);
  EXPECT_GT(Height(FindWord(first, "after")), 28.0);

  printer.print(u"next");
  printer.endDoc();
  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED, IPP_JSTATE_COMPLETED))
      << server.ErrorLog();
  const PrintedDocument second = ReadPrintedDocument(server.printedFile());
  EXPECT_THAT(second.lines, ElementsAre("next"));
  EXPECT_GT(Height(FindWord(second, "next")), 0.0);
  EXPECT_LT(Height(FindWord(second, "next")), kMaxDefaultFontHeight);
}

TEST(DefaultPrinter, EndingAnEmptyDocumentSendsNoJob) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.setFontSize(28);
  printer.endDoc();
  EXPECT_THAT(server.WaitForJobs(), IsEmpty());
}

win::PlatformError EndDocError(win::Printer& printer) {
  try {
    printer.endDoc();
  } catch (const win::PlatformError& error) {
    return error;
  }
  ADD_FAILURE() << "endDoc did not fail";
  return {};
}

std::string Narrow(const std::u16string& text) { return {text.begin(), text.end()}; }

TEST(DefaultPrinter, RefusedJobIsAPrinterErrorNamingTheQueue) {
  PrivateCupsServer server(QueueSetup::DefaultQueueRefusing);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(u"refused");

  const win::PlatformError error = EndDocError(printer);
  EXPECT_EQ(error.number, win::kPrinterErrorNumber);
  EXPECT_THAT(Narrow(error.description), StartsWith("Printer error"));
  EXPECT_THAT(Narrow(error.description), HasSubstr("\"OstivTest\""));
  EXPECT_THAT(Narrow(error.description), HasSubstr("not accepting jobs"));
  EXPECT_THAT(server.WaitForJobs(), IsEmpty());
}

enum class ServerState {
  NoQueue,
  QueueWithoutDefault,
  NoServer,
  SilentServer,
  ForbiddingServer,
  FailingServer
};

std::string Forbidden(std::string_view /*request*/) {
  return "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

struct IppAttribute {
  char tag;
  std::string_view name;
  std::string_view value;
};

// An HTTP 200 carrying an IPP answer with this status to the request it answers (whose request
// id it repeats): the operation attributes every answer has and `operation`, then, if any,
// `printer` as a printer attributes group.
std::string IppAnswer(std::string_view request, ipp_status_t status,
                      std::initializer_list<IppAttribute> operation,
                      std::initializer_list<IppAttribute> printer = {}) {
  std::string ipp{'\x02', '\x00', static_cast<char>(status >> 8), static_cast<char>(status & 0xFF)};
  ipp += request.size() >= 8 ? std::string(request.substr(4, 4)) : std::string(4, '\0');
  const auto add = [&ipp](const IppAttribute& attribute) {
    ipp += attribute.tag;
    ipp += static_cast<char>(attribute.name.size() >> 8);
    ipp += static_cast<char>(attribute.name.size() & 0xFF);
    ipp += attribute.name;
    ipp += static_cast<char>(attribute.value.size() >> 8);
    ipp += static_cast<char>(attribute.value.size() & 0xFF);
    ipp += attribute.value;
  };
  ipp += '\x01';  // operation attributes
  add({'\x47', "attributes-charset", "utf-8"});
  add({'\x48', "attributes-natural-language", "en"});
  for (const IppAttribute& attribute : operation) add(attribute);
  if (printer.size() > 0) {
    ipp += '\x04';  // printer attributes
    for (const IppAttribute& attribute : printer) add(attribute);
  }
  ipp += '\x03';  // end of attributes
  return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
         std::to_string(ipp.size()) + "\r\nConnection: close\r\n\r\n" + ipp;
}

// The status server-error-internal-error, with the server's reason.
std::string InternalError(std::string_view request) {
  return IppAnswer(request, IPP_STATUS_ERROR_INTERNAL,
                   {{'\x41', "status-message", "Scheduler is restarting"}});
}

// The answer to CUPS-Get-Default that names the queue OstivTest.
std::string NamesItsDefault(std::string_view request) {
  return IppAnswer(request, IPP_STATUS_OK, {}, {{'\x42', "printer-name", kTestQueueName}});
}

// A server that names its default, then answers every further request badly: the message must
// blame the server, not the toolkit's print support, and garbage is not silence.
TEST(DefaultPrinter, AServerThatFailsAfterNamingItsDefaultIsBlamedForIt) {
  struct Case {
    const char* name;
    std::string later;  // what every request after the first gets; empty: the line is closed
    const char* reason;
  };
  const Case cases[] = {
      {"500",
       "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
       "(HTTP 500 Internal Server Error)"},
      {"closed", "", "(it closed the connection without an answer)"},
      {"garbage", "\x17\x03\x01 not HTTP at all\r\n\r\n", "(its answer was not a print server's)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int requests = 0;
    ScriptedPrintServer server([&](std::string_view request) {
      return requests++ == 0 ? NamesItsDefault(request) : c.later;
    });
    win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
    printer.print(u"lost");
    const std::string description = Narrow(EndDocError(printer).description);
    EXPECT_THAT(description, ::testing::Not(HasSubstr("toolkit")));
    EXPECT_THAT(description, HasSubstr(server.socket().string() + "\" named \"OstivTest\""));
    EXPECT_THAT(description, HasSubstr(c.reason));
  }
  // Garbage as the very first answer is an answer, however bad.
  ScriptedPrintServer garbage(
      [](std::string_view) { return std::string("\x17\x03\x01 not HTTP at all\r\n\r\n"); });
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(u"lost");
  const std::string description = Narrow(EndDocError(printer).description);
  EXPECT_THAT(description, ::testing::Not(HasSubstr("did not answer")));
  EXPECT_THAT(description, HasSubstr("its answer was not a print server's"));
}

using Delivery = ScriptedPrintServer::Delivery;

// Hostile servers that would hold the job for minutes: each wait for the server is bounded, and
// the message says the server did not answer.
TEST(DefaultPrinter, AServerThatDribblesOrHangsIsGivenUpOnWithinSeconds) {
  struct Case {
    const char* name;
    ScriptedPrintServer::ScriptedReply reply;
  };
  const std::string headers =
      "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: 4000\r\n\r\n";
  const Case cases[] = {
      // HTTP 200, then a byte every 3 s: each byte starts libcups's own wait afresh.
      {"Trickling",
       [&](std::string_view, int) {
         return Delivery{headers + std::string(4000, '\x01'), std::chrono::seconds(3),
                         headers.size()};
       }},
      {"HangingAfterNamingItsDefault",
       [](std::string_view request, int index) {
         return index == 0 ? Delivery{NamesItsDefault(request)} : Delivery{{}, {}, 0, true};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrintServer server(c.reply);
    win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
    printer.print(u"lost");
    const auto start = std::chrono::steady_clock::now();
    const win::PlatformError error = EndDocError(printer);
    // A bound against holding the job for minutes, far above the waits themselves.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(error.number, win::kNoDefaultPrinterErrorNumber);
    EXPECT_THAT(Narrow(error.description), HasSubstr(server.socket().string()));
    EXPECT_THAT(Narrow(error.description),
                ::testing::AnyOf(HasSubstr("did not answer"), HasSubstr("stopped answering")));
  }
}

// Cancel, from another thread, stops a job that waits for a server which never answers: endDoc
// throws PrintCancelled, and the next document is not cancelled with it.
TEST(DefaultPrinter, CancelStopsAJobThatWaitsForTheServer) {
  std::atomic<bool> asked{false};
  ScriptedPrintServer server([&](std::string_view, int) {
    asked = true;
    return Delivery{{}, {}, 0, true};
  });
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(u"cancelled");
  bool cancelled = false;
  std::thread job([&] {
    try {
      printer.endDoc();
    } catch (const win::PrintCancelled&) {
      cancelled = true;
    } catch (...) {
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!asked && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(asked) << "the job never asked the server";
  printer.cancel();
  job.join();
  EXPECT_TRUE(cancelled) << "endDoc did not end as cancelled";
  EXPECT_NO_THROW(printer.endDoc()) << "the cancel carried over to the next document";
}

// A cancel that comes after its job was handed over (Cancel pressed as the work ends) belongs to
// no job: the next document prints.
TEST(DefaultPrinter, ACancelAfterTheJobEndedDoesNotStopTheNextOne) {
  PrivateCupsServer server(QueueSetup::DefaultQueue);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(u"first");
  printer.endDoc();
  printer.cancel();
  printer.print(u"next");
  EXPECT_NO_THROW(printer.endDoc()) << "the late cancel stopped the next document";
  ASSERT_THAT(server.WaitForJobs(), ElementsAre(IPP_JSTATE_COMPLETED, IPP_JSTATE_COMPLETED))
      << server.ErrorLog();
  EXPECT_THAT(ReadPrintedDocument(server.printedFile()).lines, ElementsAre("next"));
}

struct NoDefaultCase {
  const char* name;
  ServerState state;
  const char* expectedDescription;
};

void PrintTo(const NoDefaultCase& noDefault, std::ostream* out) { *out << noDefault.name; }

class NoDefaultPrinter : public ::testing::TestWithParam<NoDefaultCase> {};

TEST_P(NoDefaultPrinter, EndDocReportsItAndTheNextDocumentStartsEmpty) {
  std::optional<PrivateCupsServer> server;
  std::optional<CupsServerVariable> nowhere;
  std::optional<SilentPrintServer> silent;
  std::optional<ScriptedPrintServer> scripted;
  switch (GetParam().state) {
    case ServerState::NoQueue:
      server.emplace(QueueSetup::NoQueue);
      break;
    case ServerState::QueueWithoutDefault:
      server.emplace(QueueSetup::QueueWithoutDefault);
      break;
    case ServerState::NoServer:
      nowhere.emplace("/nonexistent/ostiv/cups.sock");
      break;
    case ServerState::SilentServer:
      silent.emplace();
      break;
    case ServerState::ForbiddingServer:
      scripted.emplace(Forbidden);
      break;
    case ServerState::FailingServer:
      scripted.emplace(InternalError);
      break;
  }
  const std::string socket = silent     ? silent->socket().string()
                             : scripted ? scripted->socket().string()
                                        : "";
  const std::string expected =
      std::regex_replace(GetParam().expectedDescription, std::regex("SOCKET"), socket);
  win::Printer printer = win::DefaultPrinter(TestApp(), u"Ostiv printing test");
  printer.print(u"lost");

  const win::PlatformError error = EndDocError(printer);
  EXPECT_EQ(error.number, win::kNoDefaultPrinterErrorNumber);
  EXPECT_EQ(Narrow(error.description), expected);

  // The failed document's items are gone: ending again sends nothing and reports nothing.
  EXPECT_NO_THROW(printer.endDoc());
  if (server) {
    EXPECT_THAT(server->WaitForJobs(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Servers, NoDefaultPrinter,
    ::testing::Values(
        NoDefaultCase{"NoQueue", ServerState::NoQueue, "There is no default printer."},
        NoDefaultCase{"QueueWithoutDefault", ServerState::QueueWithoutDefault,
                      "There is no default printer."},
        NoDefaultCase{
            "NoServer", ServerState::NoServer,
            "There is no default printer: the print server \"/nonexistent/ostiv/cups.sock\" "
            "cannot be reached."},
        // Gives up after its own short wait, not libcups's minute per request.
        NoDefaultCase{"SilentServer", ServerState::SilentServer,
                      "There is no default printer: the print server \"SOCKET\" did not answer."},
        NoDefaultCase{
            "ForbiddingServer", ServerState::ForbiddingServer,
            "The default printer cannot be found: the print server \"SOCKET\" refused the "
            "request (HTTP 403 Forbidden)."},
        NoDefaultCase{"FailingServer", ServerState::FailingServer,
                      "The default printer cannot be found: the print server \"SOCKET\" failed to "
                      "look it up (server-error-internal-error, \"Scheduler is restarting\")."}),
    [](const ::testing::TestParamInfo<NoDefaultCase>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace ostiv::test
