// Saves killed half way (kill -9) and saves whose writing fails: the old content is never lost
// and nothing is left behind that nobody would remove.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "document/document_file.h"
#include "document/recovery_copies.h"
#include "file_fixtures.h"

namespace editor {
namespace {

using testing::ChildResult;
using testing::ChildUser;
using testing::ReadFile;
using testing::Report;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteFile;

std::string Filled(std::string_view piece, std::size_t size) {
  std::string text;
  text.reserve(size + piece.size());
  while (text.size() < size) text += piece;
  return text;
}

// Starts a save in a child and kills it with SIGKILL as soon as interrupted() says the save is
// under way. Fails the test if the save ended first.
// The one copy in the recovery folder, beside which lies only its note naming the file.
std::string OnlyCopyIn(const std::string& recovery) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(recovery)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.size(), 2u);
  if (names.size() != 2 || names[1] != names[0] + ".file") {
    ADD_FAILURE() << "not one copy and its note in " << recovery;
    return recovery + "/(none)";
  }
  return recovery + "/" + names[0];
}

void KillSaveHalfWay(const std::function<Report()>& save, ChildUser user,
                     const std::function<bool(int pid)>& interrupted) {
  const testing::StartedChild child = testing::StartChild(save, user, std::chrono::seconds(60));
  ASSERT_GT(child.pid, 0);
  bool killed = false;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < giveUp) {
    if (interrupted(child.pid)) {
      killed = kill(child.pid, SIGKILL) == 0;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  const ChildResult result = testing::FinishChild(child);
  ASSERT_TRUE(killed) << "the save was not seen under way";
  ASSERT_EQ(result.failure, "the child died of signal " + std::to_string(SIGKILL))
      << "the save ended before it was killed";
}

// True once the child has a file in folder open other than the one it saves over, and has
// written into it: the new content on its way.
bool WritingNewFileIn(int pid, const std::string& folder, const std::string& target) {
  namespace fs = std::filesystem;
  const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fds, error)) {
    std::error_code linkError;
    const std::string opened = fs::read_symlink(entry.path(), linkError).string();
    if (linkError || opened.rfind(folder + "/", 0) != 0 || opened == target) continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                       entry.path().filename().string());
    std::string key;
    long long position = 0;
    if (info >> key >> position && key == "pos:" && position > 0) return true;
  }
  return false;
}

TEST(SaveInterrupted, KilledSaveLeavesTheOldFileAndNothingElse) {
  TempFolder folder;
  const std::string file = folder / "doc.txt";
  WriteFile(file, "the old content\r\n", 0640);
  const auto before = Snapshot(folder.path);
  const std::string bytes = Filled("new text\r\n", 128u << 20);

  KillSaveHalfWay(
      [&] {
        return Report{{"saved", WriteDocumentFile(file, bytes) ? "no" : "yes"}};
      },
      ChildUser::Same, [&](int pid) { return WritingNewFileIn(pid, folder.path, file); });
  EXPECT_EQ(Snapshot(folder.path), before);
}

// The file is another user's in a folder the saving user may not create files in, so it is
// rewritten where it is; killed half way, it holds part new and part old text.
TEST(SaveInterrupted, KilledRewriteInPlaceLeavesARecoveryCopyOfTheOldContent) {
  TempFolder folder;
  const std::string locked = folder / "locked";
  ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
  const std::string file = locked + "/doc.txt";
  const std::string old = Filled("old text\r\n", 32u << 20);
  WriteFile(file, old, 0666);
  ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
  const std::string cache = folder / "cache";
  ASSERT_EQ(mkdir(cache.c_str(), 0755), 0);
  ASSERT_EQ(chown(cache.c_str(), testing::TestUserId(), testing::TestGroupId()), 0);
  const std::string bytes = Filled("new text\r\n", 96u << 20);

  KillSaveHalfWay(
      [&] {
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        return Report{{"saved", WriteDocumentFile(file, bytes) ? "no" : "yes"}};
      },
      ChildUser::Unprivileged,
      [&](int) {
        char start[3] = {};
        std::ifstream content(file, std::ios::binary);
        return content.read(start, 3) && std::string(start, 3) == "new";
      });

  const std::string recovery = testing::RecoveryFolder(cache);
  const std::string copy = OnlyCopyIn(recovery);
  EXPECT_EQ(testing::ModeOf(recovery), 0700u);
  EXPECT_EQ(testing::ModeOf(copy), 0600u);
  EXPECT_EQ(copy.rfind(recovery + "/doc.txt.", 0), 0u) << copy;
  EXPECT_TRUE(ReadFile(copy) == old);

  // The next start of the program is told of the copy and its file, once; the copy stays.
  const ChildResult starts = testing::RunInChild(
      [&] {
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        const std::vector<RecoveryCopy> first = TakeRecoveryCopiesToMention();
        const std::vector<RecoveryCopy> second = TakeRecoveryCopiesToMention();
        Report report{{"first", std::to_string(first.size())},
                      {"second", std::to_string(second.size())}};
        if (!first.empty()) {
          report["copy"] = first[0].copy;
          report["file"] = first[0].file;
        }
        return report;
      },
      ChildUser::Unprivileged);
  ASSERT_EQ(starts.failure, "");
  ASSERT_EQ(starts.report.at("first"), "1");
  EXPECT_EQ(starts.report.at("copy"), copy);
  EXPECT_EQ(starts.report.at("file"), file);
  EXPECT_EQ(starts.report.at("second"), "0");
  EXPECT_TRUE(ReadFile(copy) == old);
}

// The file has a second name, so it is rewritten in place; a file size limit makes the writing
// fail after it has begun. The message says where the old content is.
TEST(SaveInterrupted, FailedRewriteInPlaceNamesTheRecoveryCopy) {
  TempFolder folder;
  const std::string file = folder / "doc.txt";
  WriteFile(file, "the old content\r\n", 0644);
  ASSERT_EQ(link(file.c_str(), (folder / "other name.txt").c_str()), 0);
  const std::string cache = folder / "cache";

  const ChildResult child = testing::RunInChild(
      [&] {
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 << 10, 64 << 10};
        setrlimit(RLIMIT_FSIZE, &limit);
        const auto error = WriteDocumentFile(file, Filled("new text\r\n", 1 << 20));
        if (!error) return Report{{"result", "ok"}};
        return Report{{"result", "error"},
                      {"number", std::to_string(error->number)},
                      {"description", EncodeText(error->description, Utf8Charset())}};
      },
      ChildUser::Same);
  ASSERT_EQ(child.failure, "");
  ASSERT_EQ(child.report.at("result"), "error");
  EXPECT_EQ(child.report.at("number"), std::to_string(kErrorDiskFull));
  const std::string& description = child.report.at("description");
  const std::string copy = OnlyCopyIn(testing::RecoveryFolder(cache));
  EXPECT_NE(description.find(file), std::string::npos) << description;
  EXPECT_NE(description.find("kept in " + copy), std::string::npos) << description;
  EXPECT_EQ(ReadFile(copy), "the old content\r\n");
}

}  // namespace
}  // namespace editor
