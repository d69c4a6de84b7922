// Document files through the platform's file services, in a temporary folder of the test's own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <variant>

#include "document/document_file.h"

namespace {

namespace fs = std::filesystem;
using editor::ReadDocumentFile;
using editor::WriteDocumentFile;

class DocumentFileWindows : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder, named after the process id and the test, so parallel test
    // processes and tests do not share files. For example, process 1234 running
    // ReadOnlyFileIsRefusedAndKept uses "ostiv-doc-1234-ReadOnlyFileIsRefusedAndKept" under the
    // temp folder.
    folder_ =
        fs::temp_directory_path() / ("ostiv-doc-" + std::to_string(GetCurrentProcessId()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers from an earlier run under the same name are cleared first, so EntriesInFolder
    // counts only what this test creates.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // Attributes are reset before removal so that remove_all can delete a file a test made
    // read-only. The error_code overloads keep teardown from throwing, even when the folder is
    // already gone.
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    fs::remove_all(folder_, ignored);
  }

  // Paths as the editor holds them: UTF-8.
  std::string Path(const std::u8string& name) const {
    // The editor keeps UTF-8 in plain char strings, so the char8_t units are copied one for one
    // into a std::string without transcoding.
    const std::u8string text = (folder_ / name).u8string();
    return std::string(text.begin(), text.end());
  }
  static std::string Content(const std::string& path) {
    // Reverses Path's conversion to open the file through a proper path. Binary mode keeps CR LF
    // untranslated. A missing file leaves the stream failed, which yields an empty string.
    std::ifstream file(fs::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
  std::size_t EntriesInFolder() const {
    // Counts only direct entries. Tests expect 1 to show that no temporary file is left beside the
    // target.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  fs::path folder_;
};

// Returns 260 bytes: the values 0 through 255, then CR LF, LF and a lone CR. The file layer must
// keep all of them untouched.
std::string EveryByte() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\n\n\r";
}

TEST_F(DocumentFileWindows, WritesAndReadsBackEveryByteUnderAnyName) {
  // The second name has Japanese, an accented letter and a character outside the BMP, so the UTF-8
  // path must survive conversion to a wide name, including a surrogate pair.
  for (const std::u8string& name :
       {std::u8string(u8"plain.txt"), std::u8string(u8"日本語 ä 😀.txt")}) {
    const std::string path = Path(name);
    ASSERT_EQ(WriteDocumentFile(path, EveryByte()), std::nullopt);
    const auto read = ReadDocumentFile(path);
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), EveryByte());
  }
}

TEST_F(DocumentFileWindows, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  const std::string path = Path(u8"existing.txt");
  { std::ofstream(fs::path(folder_ / "existing.txt"), std::ios::binary) << "old content, longer"; }
  ASSERT_EQ(WriteDocumentFile(path, "new"), std::nullopt);
  EXPECT_EQ(Content(path), "new");
  // An empty document must also shrink the file to zero bytes.
  ASSERT_EQ(WriteDocumentFile(path, ""), std::nullopt);
  EXPECT_EQ(Content(path), "");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

// The bytes reach the file piece by piece as the source writes them; a source that runs out of
// memory half way fails the save with error 7 and leaves the old file and nothing else.
TEST_F(DocumentFileWindows, WritesTheSourcePieceByPieceAndASourceThatFailsChangesNothing) {
  const std::string path = Path(u8"pieces.txt");
  // There are 40 pieces of 65536 bytes plus their index, about 2.6 MB in all. The index makes
  // every piece distinct, so lost, repeated or reordered pieces change the result.
  const std::string piece(65536, 'x');
  const editor::ByteSource source = [&](const editor::ByteWriter& write) {
    for (int i = 0; i < 40; ++i) {
      if (!write(piece + std::to_string(i))) return false;
    }
    return true;
  };
  ASSERT_EQ(WriteDocumentFile(path, source), std::nullopt);
  std::string expected;
  for (int i = 0; i < 40; ++i) expected += piece + std::to_string(i);
  // EXPECT_TRUE on == keeps megabytes of text out of a failure message.
  EXPECT_TRUE(Content(path) == expected);

  // This source writes one piece and then throws. The save must report that as an error instead of
  // letting the exception escape.
  const editor::ByteSource failing = [&](const editor::ByteWriter& write) -> bool {
    if (!write(piece)) return false;
    throw std::bad_alloc();
  };
  const auto error = WriteDocumentFile(path, failing);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number, editor::kErrorOutOfMemory);
  // The file still holds the first save's content and no partial temporary file remains.
  EXPECT_TRUE(Content(path) == expected);
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(DocumentFileWindows, ReadOnlyFileIsRefusedAndKept) {
  const std::string path = Path(u8"read-only.txt");
  ASSERT_EQ(WriteDocumentFile(path, "kept"), std::nullopt);
  // TearDown clears this attribute again so the folder can be removed.
  ASSERT_TRUE(SetFileAttributesW((folder_ / "read-only.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  const auto error = WriteDocumentFile(path, "lost");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->number, editor::kErrorPermissionDenied);
  EXPECT_EQ(Content(path), "kept");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

// The same numbers and reasons as on Linux.
TEST_F(DocumentFileWindows, FailuresGiveTheirErrorNumberAndReason) {
  fs::create_directories(folder_ / "sub");
  struct Case {
    std::string path;
    bool write;
    int number;
    std::u16string reasonStart;
  };
  const Case cases[] = {
      {Path(u8"missing.txt"), false, editor::kErrorFileNotFound, u"No such file or directory: "},
      {Path(u8"no-folder/missing.txt"), false, editor::kErrorPathNotFound,
       u"No such file or directory: "},
      {Path(u8"no-folder/new.txt"), true, editor::kErrorPathNotFound,
       u"No such file or directory: "},
      {Path(u8"sub"), false, editor::kErrorPathFileAccess, u"Not a regular file but a folder: "},
      {Path(u8"sub"), true, editor::kErrorPathFileAccess, u"Not a regular file but a folder: "},
      {"", false, editor::kErrorBadFileName, u"Bad file name: "},
      {Path(u8"sub") + "\\", true, editor::kErrorBadFileName, u"Bad file name: "},
  };
  for (const Case& c : cases) {
    // For a read that unexpectedly succeeds, error stays empty and the ASSERT below fails, naming
    // the path.
    std::optional<win::PlatformError> error;
    if (c.write) {
      error = WriteDocumentFile(c.path, "text");
    } else if (auto read = ReadDocumentFile(c.path);
               auto* failure = std::get_if<win::PlatformError>(&read)) {
      error = *failure;
    }
    ASSERT_TRUE(error.has_value()) << c.path;
    EXPECT_EQ(error->number, c.number) << c.path;
    EXPECT_EQ(error->description.substr(0, c.reasonStart.size()), c.reasonStart) << c.path;
    // The description must end with the path as given, widened byte by byte into UTF-16.
    const std::u16string named(c.path.begin(), c.path.end());
    EXPECT_TRUE(error->description.ends_with(named)) << c.path;
  }
  // None of the failing calls created anything, so only "sub" remains.
  EXPECT_EQ(EntriesInFolder(), 1u);
}

}  // namespace
