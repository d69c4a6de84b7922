#pragma once
// What a printed PDF holds, as the poppler tools read it back.

#include <filesystem>
#include <string>
#include <vector>

namespace ostiv::test {

struct PrintedWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // points from the page's top left corner
};

struct PrintedPage {
  double width = 0, height = 0;  // points
  std::vector<PrintedWord> words;
};

struct PrintedDocument {
  std::vector<PrintedPage> pages;
  std::vector<std::string> lines;  // the text line by line, in reading order, across all pages
};

// Reads the document with pdftotext; throws std::runtime_error when that fails.
PrintedDocument ReadPrintedDocument(const std::filesystem::path& pdf);

}  // namespace ostiv::test
