/*
 * Tests reading, opening and saving document files through ReadDocumentFile, OpenDocument,
 * WriteDocumentFile and SaveDocument. The tests check byte-exact round trips, file modes and
 * owners, saving through symbolic links, and in-place rewrites in folders the user cannot write
 * to. Failure cases run in a child through RunInChild, often as an unprivileged user, and check
 * the error's number and description. They also compare a Snapshot of the folder taken before and
 * after, to prove that nothing was touched or left behind. Cases that need little memory or a full
 * disk set an address-space limit or mount a private tmpfs inside the child, so the test process
 * itself stays unaffected.
 */
#include "document/document_file.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "address_space.h"
#include "child_process.h"
#include "file_fixtures.h"
#include "running_in_ci.h"

namespace editor {
namespace {

using namespace std::string_literals;
using testing::ChildResult;
using testing::ChildUser;
using testing::ModeOf;
using testing::ReadFile;
using testing::Report;
using testing::RunInChild;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteFile;

// Reserves the full size first, so the loop appends without regrowing. For example, Repeat("ab",
// 3) is "ababab".
std::string Repeat(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// Error descriptions are UTF-16. This turns them into bytes that fit a Report's string values.
std::string Utf8(const std::u16string& text) { return EncodeText(text, Utf8Charset()); }

// Builds the report shape every child in this file returns: "result" set to "ok", or "error" with
// the error's number and description.
Report ReportError(const std::optional<win::PlatformError>& error) {
  if (!error) return {{"result", "ok"}};
  return {{"result", "error"},
          {"number", std::to_string(error->number)},
          {"description", Utf8(error->description)}};
}

// Keeps only the error side of ReadDocumentFile's variant. A successful read gives nullopt.
std::optional<win::PlatformError> ReadError(const std::string& path) {
  auto result = ReadDocumentFile(path);
  if (auto* error = std::get_if<win::PlatformError>(&result)) return *error;
  return std::nullopt;
}

// Only root can give a file to another user. For anyone else the file already belongs to the test
// user, so nothing is done. A failed ASSERT here leaves only this helper.
void ChownToTestUser(const std::string& path) {
  if (geteuid() == 0) {
    ASSERT_EQ(lchown(path.c_str(), testing::TestUserId(), testing::TestGroupId()), 0);
  }
}

// ---- reading and writing that works ----

TEST(DocumentFile, ReadsEveryByteOfARegularFile) {
  TempFolder folder;
  std::string bytes;
  // Three MiB of (i*7)%256. Since 7 and 256 share no factor, every byte value, NUL included,
  // appears in each run of 256. EXPECT_TRUE on == keeps a failure from printing megabytes.
  for (int i = 0; i < (3 << 20); ++i) bytes += static_cast<char>((i * 7) % 256);
  WriteFile(folder / "data", bytes);
  auto result = ReadDocumentFile(folder / "data");
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_TRUE(std::get<std::string>(result) == bytes);
}

TEST(DocumentFile, ReadsFilesThatReportNoSize) {
  // /proc files claim a size of zero and still have content.
  auto result = ReadDocumentFile("/proc/self/status");
  ASSERT_TRUE(std::holds_alternative<std::string>(result));
  EXPECT_NE(std::get<std::string>(result).find("Pid:"), std::string::npos);
}

TEST(DocumentFile, OpenThenSaveOfARealFileGivesTheSameBytes) {
  TempFolder folder;
  // Holds an invalid UTF-8 byte, a NUL and a trailing empty line, so decoding must keep them and
  // the save must write them back.
  const std::string bytes = "#!/bin/sh\necho \xC3\xA9\xFF\0\n\n"s;
  WriteFile(folder / "script.sh", bytes, 0755);
  auto opened = OpenDocument(folder / "script.sh", Utf8Charset());
  ASSERT_TRUE(std::holds_alternative<Document>(opened));
  const Document& document = std::get<Document>(opened);
  // AppendedBreak rebuilds the file's last line break from the break style and final-break flag
  // the open detected.
  ASSERT_EQ(SaveDocument(folder / "script.sh", ReaderOf(document.text),
                         AppendedBreak(document.lineBreak, document.finalBreak), Utf8Charset()),
            std::nullopt);
  EXPECT_EQ(ReadFile(folder / "script.sh"), bytes);
  EXPECT_EQ(ModeOf(folder / "script.sh"), 0755u);
}

// The bytes reach the file piece by piece as the source writes them; a source that runs out of
// memory half way fails the save with error 7 and leaves the old file as it was.
TEST(DocumentFile, SaveWritesTheSourcePieceByPieceAndASourceThatFailsChangesNothing) {
  TempFolder folder;
  // Each piece is 16 × 4096 = 65,536 bytes, so 300 pieces give 19,660,800 bytes, written through
  // many calls of write.
  const std::string piece = Repeat("0123456789abcdef", 4096);
  const int pieces = 300;
  const ByteSource source = [&](const ByteWriter& write) {
    for (int i = 0; i < pieces; ++i) {
      if (!write(piece)) return false;
    }
    return true;
  };
  ASSERT_EQ(WriteDocumentFile(folder / "big.txt", source), std::nullopt);
  EXPECT_TRUE(ReadFile(folder / "big.txt") == Repeat(piece, pieces));

  WriteFile(folder / "kept.txt", "the old content\r\n", 0644);
  // Writes one piece and then throws bad_alloc, which the save is expected to report as
  // kErrorOutOfMemory.
  const ByteSource failing = [&](const ByteWriter& write) -> bool {
    if (!write(piece)) return false;
    throw std::bad_alloc();
  };
  const auto error = WriteDocumentFile(folder / "kept.txt", failing);
  ASSERT_NE(error, std::nullopt);
  EXPECT_EQ(error->number, kErrorOutOfMemory);
  EXPECT_EQ(ReadFile(folder / "kept.txt"), "the old content\r\n");
  // Only big.txt and kept.txt remain, so the failed save left no temporary file.
  EXPECT_EQ(Snapshot(folder.path).size(), 2u);
}

TEST(DocumentFile, SaveReplacesTheFileKeepsItsPermissionsAndLeavesNothingElse) {
  for (const mode_t mode : {0640, 0755, 0600, 0664}) {
    TempFolder folder;
    WriteFile(folder / "a.txt", "old content that is longer than the new\r\n", mode);
    // The new content is shorter than the old, so the read below also proves the old tail was cut
    // off.
    ASSERT_EQ(WriteDocumentFile(folder / "a.txt", "new\r\n"), std::nullopt);
    EXPECT_EQ(ReadFile(folder / "a.txt"), "new\r\n");
    EXPECT_EQ(ModeOf(folder / "a.txt"), mode);
    EXPECT_EQ(Snapshot(folder.path).size(), 1u);
  }
}

TEST(DocumentFile, NewFileTakesItsPermissionsFromTheUmask) {
  TempFolder folder;
  // With umask 027, the expected 0640 is 0666 with the group's write bit and all of others' bits
  // cleared. The old umask is restored before any assertion can return early.
  const mode_t saved = umask(027);
  const auto error = WriteDocumentFile(folder / "new.txt", "\r\n");
  umask(saved);
  ASSERT_EQ(error, std::nullopt);
  EXPECT_EQ(ReadFile(folder / "new.txt"), "\r\n");
  EXPECT_EQ(ModeOf(folder / "new.txt"), 0640u);
}

TEST(DocumentFile, SaveThroughSymbolicLinksWritesTheFileTheyName) {
  TempFolder folder;
  ASSERT_EQ(mkdir((folder / "real").c_str(), 0755), 0);
  WriteFile(folder / "real/file.txt", "old\n", 0640);
  // A relative target resolves against the link's folder. The chain link names the relative link
  // by its absolute path.
  ASSERT_EQ(symlink("real/file.txt", (folder / "relative").c_str()), 0);
  ASSERT_EQ(symlink((folder / "relative").c_str(), (folder / "chain").c_str()), 0);
  ASSERT_EQ(symlink("real/missing.txt", (folder / "dangling").c_str()), 0);

  ASSERT_EQ(WriteDocumentFile(folder / "chain", "through the chain\n"), std::nullopt);
  EXPECT_EQ(ReadFile(folder / "real/file.txt"), "through the chain\n");
  ASSERT_EQ(WriteDocumentFile(folder / "relative", "through one link\n"), std::nullopt);
  EXPECT_EQ(ReadFile(folder / "real/file.txt"), "through one link\n");
  EXPECT_EQ(ModeOf(folder / "real/file.txt"), 0640u);

  // Saving through a link whose target is missing creates that target and leaves the link in
  // place.
  ASSERT_EQ(WriteDocumentFile(folder / "dangling", "created\n"), std::nullopt);
  EXPECT_EQ(ReadFile(folder / "real/missing.txt"), "created\n");

  const auto entries = Snapshot(folder.path);
  EXPECT_EQ(entries.size(), 6u);  // real, its two files, and the three links
  EXPECT_NE(entries.at("relative").find("link real/file.txt"), std::string::npos);
  // The links still read as links afterwards, so the save replaced none of them with a regular
  // file.
  EXPECT_NE(entries.at("chain").find("link " + (folder / "relative")), std::string::npos);
  EXPECT_NE(entries.at("dangling").find("link real/missing.txt"), std::string::npos);
}

TEST(DocumentFile, SaveKeepsTheOwnerOfAnotherUsersFile) {
  // Without root, the test is skipped locally but fails in CI, where the test is expected to run
  // as root.
  if (geteuid() != 0) {
    if (ostiv::test::RunningInCi()) FAIL() << "CI runs as root";
    GTEST_SKIP() << "giving a file another owner needs root";
  }
  TempFolder folder;
  WriteFile(folder / "theirs.txt", "old\n", 0640);
  ChownToTestUser(folder / "theirs.txt");
  ASSERT_EQ(WriteDocumentFile(folder / "theirs.txt", "new\n"), std::nullopt);
  struct stat status {};
  ASSERT_EQ(stat((folder / "theirs.txt").c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, testing::TestUserId());
  EXPECT_EQ(status.st_gid, testing::TestGroupId());
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFile(folder / "theirs.txt"), "new\n");
}

// Declared here because it is defined further down, with the other helpers for the failure table.
std::string MakeUserFolder(const std::string& path, mode_t mode);

// A writable file in a folder that does not let the user create files is rewritten in place.
TEST(DocumentFile, WritableFileInReadOnlyFolderIsRewrittenInPlace) {
  TempFolder folder;
  ASSERT_EQ(mkdir((folder / "locked").c_str(), 0755), 0);
  const std::string file = folder / "locked/notes.txt";
  WriteFile(file, "a much longer old content\r\n", 0644);
  ChownToTestUser(file);
  // The folder is locked only after the file is created and given to the test user. The
  // unprivileged child can then write the file but cannot create anything beside it.
  ASSERT_EQ(chmod((folder / "locked").c_str(), 0555), 0);
  // The child needs a cache folder it owns, set through XDG_CACHE_HOME below.
  const std::string cache = MakeUserFolder(folder / "cache", 0755);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  const ChildResult child = RunInChild(
      [&] {
        // Set in the child only, so the parent's environment stays as it was.
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        return ReportError(WriteDocumentFile(file, "short\r\n"));
      },
      ChildUser::Unprivileged);
  ASSERT_EQ(child.failure, "");
  EXPECT_EQ(child.report.at("result"), "ok") << child.report.at("description");
  EXPECT_EQ(ReadFile(file), "short\r\n");
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  // An unchanged inode shows the file was rewritten in place, not replaced by a new file.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Snapshot(folder / "locked").size(), 1u);
  // The recovery copy is gone once the new content is on disk; its folder stays private.
  const std::string privateFolder = std::to_string(S_IFDIR | 0700) + " " +
                                    std::to_string(testing::TestUserId()) + ":" +
                                    std::to_string(testing::TestGroupId());
  EXPECT_EQ(Snapshot(cache),
            (std::map<std::string, std::string>{{"Ostivpenmorrow", privateFolder}}));
}

// ---- failures ----

enum class Operation { Read, Write };

// One row of the failure table: which call to make, as whom, how to build the situation, and the
// expected error number and description text.
struct Failure {
  const char* name;
  Operation operation;
  ChildUser user;
  // Builds the situation in the folder and returns the path to read or write.
  std::function<std::string(const TempFolder&)> setUp;
  int number;
  std::string reason;  // a part of the description besides the path
};

void PrintTo(const Failure& failure, std::ostream* out) { *out << failure.name; }

// The platform's text for an errno value, which the description is expected to contain.
std::string Reason(int error) { return std::strerror(error); }

class DocumentFileFailure : public ::testing::TestWithParam<Failure> {};

// Each failure is one error with the right number and a description naming the file, comes
// back quickly, and changes nothing under the folder: no file touched, none left behind.
TEST_P(DocumentFileFailure, ReportsTheErrorAndChangesNothing) {
  const Failure& failure = GetParam();
  TempFolder folder;
  const std::string path = failure.setUp(folder);
  // Taken after setUp and before the call, so only changes made by the read or write count.
  const auto before = Snapshot(folder.path);

  const ChildResult child = RunInChild(
      [&] {
        // A write sends 100000 copies of "new text\r\n", about 1 MB, so a partial write would
        // leave visible traces.
        return ReportError(failure.operation == Operation::Read
                               ? ReadError(path)
                               : WriteDocumentFile(path, Repeat("new text\r\n", 100000)));
      },
      failure.user, std::chrono::seconds(10));
  ASSERT_EQ(child.failure, "");
  ASSERT_EQ(child.report.at("result"), "error");
  EXPECT_EQ(child.report.at("number"), std::to_string(failure.number));
  const std::string& description = child.report.at("description");
  EXPECT_NE(description.find(path), std::string::npos) << description;
  EXPECT_NE(description.find(failure.reason), std::string::npos) << description;
  // The whole folder must match the snapshot, entry for entry.
  EXPECT_EQ(Snapshot(folder.path), before);
}

std::string MakeFile(const std::string& path, mode_t mode) {
  WriteFile(path, "the old content\r\n", mode);
  return path;
}

std::string MakeFifo(const std::string& path) {
  // Errors throw. Since setUp runs in the test itself, an exception fails the test.
  if (mkfifo(path.c_str(), 0666) != 0) throw std::runtime_error("mkfifo failed");
  return path;
}

std::string MakeLink(const std::string& target, const std::string& path) {
  if (symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
  return path;
}

// mkdir's mode is narrowed by the umask and chmod's is not, so the folder ends with exactly the
// requested mode.
std::string MakeFolder(const std::string& path, mode_t mode) {
  if (mkdir(path.c_str(), 0755) != 0) throw std::runtime_error("mkdir failed");
  chmod(path.c_str(), mode);
  return path;
}

// A folder the test user owns, so that only the permission bits stop them.
std::string MakeUserFolder(const std::string& path, mode_t mode) {
  MakeFolder(path, 0755);
  // As root, the folder goes to the test user, so only its permission bits stop the child.
  if (geteuid() == 0) lchown(path.c_str(), testing::TestUserId(), testing::TestGroupId());
  chmod(path.c_str(), mode);
  return path;
}

// Each entry is named for its case. Several share errno ENOENT but expect different numbers: a
// missing file versus a missing folder on the path.
INSTANTIATE_TEST_SUITE_P(
    Table, DocumentFileFailure,
    ::testing::Values(
        Failure{"ReadMissingFile", Operation::Read, ChildUser::Same,
                [](const TempFolder& f) { return f / "missing.txt"; }, kErrorFileNotFound,
                Reason(ENOENT)},
        Failure{"ReadVanishedFile", Operation::Read, ChildUser::Same,
                [](const TempFolder& f) {
                  // The file is created and then removed, so the path existed once but no longer
                  // does.
                  MakeFile(f / "gone.txt", 0644);
                  unlink((f / "gone.txt").c_str());
                  return f / "gone.txt";
                },
                kErrorFileNotFound, Reason(ENOENT)},
        Failure{"ReadInMissingFolder", Operation::Read, ChildUser::Same,
                [](const TempFolder& f) { return f / "nowhere/a.txt"; }, kErrorPathNotFound,
                Reason(ENOENT)},
        Failure{"ReadFolder", Operation::Read, ChildUser::Same,
                [](const TempFolder& f) { return MakeFolder(f / "folder", 0755); },
                kErrorPathFileAccess, "a folder"},
        Failure{"ReadNamedPipe", Operation::Read, ChildUser::Same,
                [](const TempFolder& f) { return MakeFifo(f / "pipe"); }, kErrorPathFileAccess,
                "a named pipe"},
        Failure{"ReadDevice", Operation::Read, ChildUser::Same,
                [](const TempFolder& f) { return MakeLink("/dev/zero", f / "zero"); },
                kErrorPathFileAccess, "a character device"},
        Failure{"ReadWithoutPermission", Operation::Read, ChildUser::Unprivileged,
                [](const TempFolder& f) { return MakeFile(f / "secret.txt", 0200); },
                kErrorPermissionDenied, Reason(EACCES)},
        Failure{"WriteFolder", Operation::Write, ChildUser::Same,
                [](const TempFolder& f) { return MakeFolder(f / "folder", 0755); },
                kErrorPathFileAccess, "a folder"},
        Failure{"WriteNamedPipe", Operation::Write, ChildUser::Same,
                [](const TempFolder& f) { return MakeFifo(f / "pipe"); }, kErrorPathFileAccess,
                "a named pipe"},
        Failure{"WriteThroughLinkToDevFull", Operation::Write, ChildUser::Same,
                [](const TempFolder& f) { return MakeLink("/dev/full", f / "full"); },
                kErrorPathFileAccess, "a character device: /dev/full, named by the link"},
        Failure{"WriteNewFileInReadOnlyFolder", Operation::Write, ChildUser::Unprivileged,
                [](const TempFolder& f) { return MakeUserFolder(f / "locked", 0555) + "/new.txt"; },
                kErrorPermissionDenied, Reason(EACCES)},
        Failure{"WriteReadOnlyFile", Operation::Write, ChildUser::Unprivileged,
                [](const TempFolder& f) {
                  // The test user owns both the folder and the read-only file. The 0444 bits alone
                  // refuse the write, even though a new file could be made beside it.
                  MakeUserFolder(f / "open", 0755);
                  MakeFile(f / "open/read-only.txt", 0444);
                  lchown((f / "open/read-only.txt").c_str(), testing::TestUserId(),
                         testing::TestGroupId());
                  return f / "open/read-only.txt";
                },
                kErrorPermissionDenied, Reason(EACCES)},
        Failure{"WriteReadOnlyFileInReadOnlyFolder", Operation::Write, ChildUser::Unprivileged,
                [](const TempFolder& f) {
                  MakeUserFolder(f / "locked", 0755);
                  MakeFile(f / "locked/read-only.txt", 0444);
                  // The folder is locked only after the file exists, so neither an in-place
                  // rewrite nor a new file beside it is possible.
                  chmod((f / "locked").c_str(), 0555);
                  return f / "locked/read-only.txt";
                },
                kErrorPermissionDenied, Reason(EACCES)},
        Failure{"WriteInVanishedFolder", Operation::Write, ChildUser::Same,
                [](const TempFolder& f) {
                  // The folder is removed at once, so the parent on the path is missing: the
                  // expected error is path-not-found with ENOENT.
                  MakeFolder(f / "gone", 0755);
                  rmdir((f / "gone").c_str());
                  return f / "gone/a.txt";
                },
                kErrorPathNotFound, Reason(ENOENT)},
        Failure{"WriteBelowAFile", Operation::Write, ChildUser::Same,
                [](const TempFolder& f) { return MakeFile(f / "file", 0644) + "/a.txt"; },
                kErrorPathNotFound, Reason(ENOTDIR)},
        Failure{"WriteThroughLinkLoop", Operation::Write, ChildUser::Same,
                [](const TempFolder& f) {
                  // a points at b and b at a, so resolving either gives ELOOP.
                  MakeLink(f / "b", f / "a");
                  return MakeLink(f / "a", f / "b");
                },
                kErrorPathFileAccess, Reason(ELOOP)}),
    [](const auto& info) { return std::string(info.param.name); });

// There is no size limit: a file opens when the memory allows. One that the memory left to the
// program cannot hold (an address-space limit, in a child) is out of memory, and nothing is lost.
TEST(DocumentFileLarge, AFileLargerThanTheMemoryLeftIsOutOfMemory) {
  if (ostiv::test::kUnderSanitizer)
    GTEST_SKIP() << "a sanitizer reserves more address space than any limit";
  TempFolder folder;
  // Sparse: no disk space taken.
  const std::string huge = MakeFile(folder / "huge.txt", 0644);
  // 16 << 30 makes a sparse 16 GiB file.
  ASSERT_EQ(truncate(huge.c_str(), off_t{16} << 30), 0);
  const auto before = Snapshot(folder.path);
  const ChildResult child = RunInChild(
      [&] {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        // Allows only 512 MiB beyond the address space already in use, far less than the 16 GiB
        // file needs.
        limit.rlim_cur = ostiv::test::AddressSpaceInUse() + (std::size_t{512} << 20);
        // If the limit cannot be set, the child reports "no limit", which fails the check for an
        // error below.
        if (setrlimit(RLIMIT_AS, &limit) != 0) return Report{{"result", "no limit"}};
        auto opened = OpenDocument(huge, Utf8Charset());
        if (auto* error = std::get_if<win::PlatformError>(&opened)) return ReportError(*error);
        return Report{{"result", "opened"}};
      },
      ChildUser::Same, std::chrono::seconds(20));
  ASSERT_EQ(child.failure, "");
  ASSERT_EQ(child.report.at("result"), "error");
  EXPECT_EQ(child.report.at("number"), std::to_string(kErrorOutOfMemory));
  EXPECT_NE(child.report.at("description").find(huge), std::string::npos);
  EXPECT_NE(child.report.at("description").find("Out of memory"), std::string::npos);
  EXPECT_EQ(Snapshot(folder.path), before);
}

// A file beyond a gibibyte, which the editor once refused for its size alone, opens (in a child,
// so that its memory goes back at once).
TEST(DocumentFileLarge, AFileOverAGibibyteOpens) {
  if (ostiv::test::kUnderSanitizer)
    GTEST_SKIP() << "a gibibyte of text is too much for a sanitizer's shadow";
  TempFolder folder;
  const std::string large = MakeFile(folder / "large.txt", 0644);
  // (1 << 30) + 3 = 1,073,741,827 bytes, just past a gibibyte, so a cutoff at exactly that size
  // would show.
  const off_t size = (off_t{1} << 30) + 3;
  ASSERT_EQ(truncate(large.c_str(), size), 0);  // sparse: NUL characters, no disk space taken
  const ChildResult child = RunInChild(
      [&] {
        auto opened = OpenDocument(large, Utf8Charset());
        if (auto* error = std::get_if<win::PlatformError>(&opened)) return ReportError(*error);
        return Report{{"result", "opened"},
                      {"length", std::to_string(std::get<Document>(opened).text.Length())}};
      },
      ChildUser::Same, std::chrono::seconds(60));
  ASSERT_EQ(child.failure, "");
  ASSERT_EQ(child.report.at("result"), "opened") << child.report.at("description");
  // Each NUL byte decodes to one UTF-16 unit, so the length equals the byte count.
  EXPECT_EQ(child.report.at("length"), std::to_string(size));
}

// A real full disk: a 64 KiB tmpfs mounted in a private mount namespace. The save fails with
// "Disk full" and the old file is left exactly as it was, with no temporary file beside it.
TEST(DocumentFileFullDisk, FailedSaveLeavesTheOldFileUntouched) {
  TempFolder folder;
  const std::string disk = MakeFolder(folder / "disk", 0755);
  const std::string file = disk + "/notes.txt";
  // One MiB, far more than the 64 KiB disk can hold.
  const std::string big(1 << 20, 'x');

  const ChildResult child = RunInChild(
      [&]() -> Report {
        // The mount exists only in the child's namespace. If it cannot be made, the child reports
        // why and the parent skips, or fails in CI.
        if (auto problem = testing::MountPrivateTmpfs(disk, "size=64k,mode=0755")) {
          return {{"unavailable", *problem}};
        }
        // Written after the mount, so the old file lives on the small tmpfs.
        WriteFile(file, "old\r\ncontent\r\n", 0640);
        Report report = ReportError(WriteDocumentFile(file, big));
        // A brand-new file on the full disk must fail with the same error number.
        const auto newFile = WriteDocumentFile(disk + "/new.txt", big);
        report["new-number"] = newFile ? std::to_string(newFile->number) : "ok";
        report["content"] = ReadFile(file) == "old\r\ncontent\r\n" ? "unchanged" : "changed";
        report["mode"] = std::to_string(ModeOf(file));
        std::string entries;
        for (const auto& [name, entry] : Snapshot(disk)) entries += name + " ";
        report["entries"] = entries;
        return report;
      },
      ChildUser::Same, std::chrono::seconds(20));
  ASSERT_EQ(child.failure, "");
  if (auto unavailable = child.report.find("unavailable"); unavailable != child.report.end()) {
    if (ostiv::test::RunningInCi()) FAIL() << unavailable->second;
    GTEST_SKIP() << "no private tmpfs here: " << unavailable->second;
  }
  ASSERT_EQ(child.report.at("result"), "error");
  EXPECT_EQ(child.report.at("number"), std::to_string(kErrorDiskFull));
  EXPECT_NE(child.report.at("description").find(file), std::string::npos);
  EXPECT_NE(child.report.at("description").find(Reason(ENOSPC)), std::string::npos);
  EXPECT_EQ(child.report.at("new-number"), std::to_string(kErrorDiskFull));
  EXPECT_EQ(child.report.at("content"), "unchanged");
  EXPECT_EQ(child.report.at("mode"), std::to_string(0640));
  // Only notes.txt is left: neither failed save left a temporary file, and new.txt was not
  // created.
  EXPECT_EQ(child.report.at("entries"), "notes.txt ");
}

}  // namespace
}  // namespace editor
