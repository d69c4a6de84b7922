/*
 * Reads a PDF back by running pdftotext twice. The -bbox run prints an XHTML listing whose page
 * and word elements are matched line by line into pages of positioned words. The plain run gives
 * the text, kept as its non-blank lines. Every tool failure reaches the caller as
 * std::runtime_error thrown by Run.
 */
#include "printed_document.h"

#include <cstring>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace ostiv::test {
namespace {

std::string Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Waits at most 60 s; a timeout, a crash or a nonzero exit all throw with the command line and
  // its standard error.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    throw std::runtime_error((program + " " + arguments.join(u' ') + " failed: ").toStdString() +
                             process.readAllStandardError().toStdString());
  }
  return process.readAllStandardOutput().toStdString();
}

// "&amp;" comes last, so "&amp;lt;" turns into "&lt;" and not "<". Each search resumes one past
// the replacement, so a freshly made "&" is not decoded again.
std::string Unescape(std::string text) {
  const std::pair<const char*, const char*> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (std::size_t at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, std::strlen(entity), character);
    }
  }
  return text;
}

}  // namespace

PrintedDocument ReadPrintedDocument(const std::filesystem::path& pdf) {
  const QString file = QString::fromStdString(pdf.string());
  PrintedDocument document;

  const std::string boxes = Run("pdftotext", {"-bbox", "-enc", "UTF-8", file, "-"});
  // Matches a page element only when width comes before height on one line; both values are in
  // points.
  static const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  static const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::istringstream boxLines(boxes);
  for (std::string line; std::getline(boxLines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, page)) {
      document.pages.push_back({std::stod(match[1]), std::stod(match[2]), {}});
    } else if (std::regex_search(line, match, word)) {
      if (document.pages.empty())
        throw std::runtime_error("pdftotext -bbox: a word outside any page");
      // Groups 1 to 4 are xMin, yMin, xMax and yMax, in the order of PrintedWord's fields; group 5
      // is the word's escaped text.
      document.pages.back().words.push_back({Unescape(match[5]), std::stod(match[1]),
                                             std::stod(match[2]), std::stod(match[3]),
                                             std::stod(match[4])});
    }
  }

  // -nopgbrk leaves out the form feeds between pages, so lines run on from page to page; blank
  // lines are dropped below.
  std::istringstream text(Run("pdftotext", {"-enc", "UTF-8", "-nopgbrk", file, "-"}));
  for (std::string line; std::getline(text, line);) {
    if (line.find_first_not_of(" \t") != std::string::npos) document.lines.push_back(line);
  }
  return document;
}

}  // namespace ostiv::test
