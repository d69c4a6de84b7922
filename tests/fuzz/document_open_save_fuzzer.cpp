// Any file, opened and saved again without an edit, must give back its own bytes exactly, mixed
// line breaks included, apart from the one documented change: a file that does not end with a
// line break gets its most frequent one appended. Decoding and encoding never crash or read out of
// bounds, in any character set.
//
// Input: byte 0 picks the character set (bits 0-2) and whether the file goes through the
// file system (bit 3: written, opened with OpenDocument, saved over itself with SaveDocument,
// read back); the rest is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>

#include "document/document_file.h"
#include "document/document_format.h"
#include "document_fuzz_support.h"
#include "fuzz_expect.h"

namespace {

std::filesystem::path fileFolder;

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_EXPECT(out.good());
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  FUZZ_EXPECT(in.good());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string OpenThenSaveInMemory(std::string_view file, const editor::Charset& charset) {
  return editor::EncodeDocument(editor::DecodeDocument(std::string(file), charset), charset);
}

std::string OpenThenSaveOnDisk(std::string_view file, const editor::Charset& charset) {
  const std::filesystem::path path = fileFolder / "document.txt";
  WriteFile(path, file);
  auto opened = editor::OpenDocument(path.string(), charset);
  FUZZ_EXPECT(std::holds_alternative<editor::Document>(opened));
  const editor::Document& document = std::get<editor::Document>(opened);
  FUZZ_EXPECT(!editor::SaveDocument(path.string(), editor::ReaderOf(document.text),
                                    editor::AppendedBreak(document.lineBreak, document.finalBreak),
                                    charset));
  return ReadFile(path);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // One private folder per process, so that parallel runs do not share the file.
  const char* base = std::getenv("TMPDIR");
  fileFolder = std::filesystem::path(base != nullptr && *base != '\0' ? base : "/tmp") /
               ("ostiv-fuzz-document-" + std::to_string(getpid()));
  std::filesystem::create_directories(fileFolder);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(fileFolder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzCharset& picked = fuzz::kCharsets[data[0] & 7];
  const bool onDisk = (data[0] & 8) != 0;
  const std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  const editor::Charset charset = fuzz::CharsetNamed(picked);

  const std::string saved =
      onDisk ? OpenThenSaveOnDisk(file, charset) : OpenThenSaveInMemory(file, charset);
  if (picked.fileComesBack) {
    FUZZ_EXPECT(saved == fuzz::ExactFile(file));
  } else {
    // Whatever the character set made of the file, a save always ends the file with a break.
    FUZZ_EXPECT(!saved.empty());
  }
  return 0;
}
