// Symbolic links that another user planted must not send a save or an open to a file of the
// user's: a rule stricter than the kernel's for links in folders not the user's own, and a link
// swapped in while the save is under way.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <variant>

#include "child_process.h"
#include "document/document_file.h"
#include "file_fixtures.h"
#include "running_in_ci.h"

namespace editor {
namespace {

using testing::ChildResult;
using testing::ChildUser;
using testing::ReadFile;
using testing::Report;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteFile;

bool SkipWithoutRoot() {
  if (geteuid() == 0) return false;
  if (ostiv::test::RunningInCi()) ADD_FAILURE() << "CI runs as root";
  return true;
}

std::string Utf8(const std::u16string& text) { return EncodeText(text, Utf8Charset()); }

std::string Content(int fd) {
  char buffer[256];
  const ssize_t size = pread(fd, buffer, sizeof buffer, 0);
  return size < 0 ? "(unreadable)" : std::string(buffer, static_cast<std::size_t>(size));
}

enum class Owner { User, OtherUser, Root };

// The user is the second test user; the other user is the one who may plant links.
unsigned IdOf(Owner owner) {
  switch (owner) {
    case Owner::User:
      return testing::SecondUserId();
    case Owner::OtherUser:
      return testing::TestUserId();
    case Owner::Root:
      break;
  }
  return 0;
}

struct LinkCase {
  const char* name;
  mode_t folderMode;
  Owner folderOwner;
  Owner linkOwner;
  bool linkToFolder;  // the link names the folder of the private file, not the file itself
  bool followed;
};

void PrintTo(const LinkCase& row, std::ostream* out) { *out << row.name; }

class ThroughLink : public ::testing::TestWithParam<LinkCase> {
 protected:
  // A private file of the user's and, in a folder of the row's owner, the row's link to it (or
  // to its folder). Returns the path through the link.
  std::string PlantLink() {
    const LinkCase& row = GetParam();
    const std::string home = folder / "private";
    EXPECT_EQ(mkdir(home.c_str(), 0700), 0);
    EXPECT_EQ(chown(home.c_str(), IdOf(Owner::User), IdOf(Owner::User)), 0);
    WriteFile(folder / "private/doc.txt", "private\n", 0600);
    EXPECT_EQ(chown((folder / "private/doc.txt").c_str(), IdOf(Owner::User), IdOf(Owner::User)), 0);
    const std::string shared = folder / "shared";
    EXPECT_EQ(mkdir(shared.c_str(), 0755), 0);
    EXPECT_EQ(chown(shared.c_str(), IdOf(row.folderOwner), IdOf(row.folderOwner)), 0);
    EXPECT_EQ(chmod(shared.c_str(), row.folderMode), 0);
    link = shared + (row.linkToFolder ? "/folder" : "/doc.txt");
    EXPECT_EQ(symlink((folder / (row.linkToFolder ? "private" : "private/doc.txt")).c_str(),
                      link.c_str()),
              0);
    EXPECT_EQ(lchown(link.c_str(), IdOf(row.linkOwner), IdOf(row.linkOwner)), 0);
    return row.linkToFolder ? link + "/doc.txt" : link;
  }

  // A refusal is "Permission denied" naming the link, and says truly whose folder holds it.
  void ExpectRefused(const Report& report) {
    EXPECT_EQ(report.at("error"), std::to_string(kErrorPermissionDenied));
    const std::string& description = report.at("description");
    EXPECT_NE(description.find(std::strerror(EACCES)), std::string::npos) << description;
    EXPECT_NE(description.find(link), std::string::npos) << description;
    const bool ownFolder = GetParam().folderOwner == Owner::User;
    EXPECT_EQ(description.find("a folder not yours") != std::string::npos, !ownFolder)
        << description;
  }

  TempFolder folder;
  std::string link;
};

Report ErrorReport(const std::optional<win::PlatformError>& error) {
  if (!error) return {{"error", "none"}};
  return {{"error", std::to_string(error->number)}, {"description", Utf8(error->description)}};
}

// The user (not root, whom the rule does not bind alone) saves to a name where a link leads to
// a private file of theirs. Where the rule refuses the link, the save fails and nothing changes.
TEST_P(ThroughLink, SaveFollowsOnlyLinksNobodyElseCouldPlant) {
  if (SkipWithoutRoot()) GTEST_SKIP() << "links of another user need root";
  const std::string path = PlantLink();
  const auto before = Snapshot(folder.path);

  const ChildResult saved = testing::RunInChild(
      [&] { return ErrorReport(WriteDocumentFile(path, "saved\n")); }, ChildUser::Second);
  ASSERT_EQ(saved.failure, "");
  if (GetParam().followed) {
    ASSERT_EQ(saved.report.at("error"), "none") << saved.report.at("description");
    EXPECT_EQ(ReadFile(folder / "private/doc.txt"), "saved\n");
    EXPECT_EQ(Snapshot(folder.path).size(), before.size());
  } else {
    ExpectRefused(saved.report);
    EXPECT_EQ(Snapshot(folder.path), before);
  }
}

// Open applies the same rule: a planted link must not show the user's private file as the
// document of the folder's owner (to be edited and saved back there, say).
TEST_P(ThroughLink, OpenFollowsOnlyLinksNobodyElseCouldPlant) {
  if (SkipWithoutRoot()) GTEST_SKIP() << "links of another user need root";
  const std::string path = PlantLink();

  const ChildResult opened = testing::RunInChild(
      [&] {
        auto read = ReadDocumentFile(path);
        if (auto* error = std::get_if<win::PlatformError>(&read)) return ErrorReport(*error);
        const bool isPrivateFile = std::get<std::string>(read) == "private\n";
        return Report{{"error", "none"}, {"read the private file", isPrivateFile ? "yes" : "no"}};
      },
      ChildUser::Second);
  ASSERT_EQ(opened.failure, "");
  if (GetParam().followed) {
    ASSERT_EQ(opened.report.at("error"), "none") << opened.report.at("description");
    EXPECT_EQ(opened.report.at("read the private file"), "yes");
  } else {
    ExpectRefused(opened.report);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ThroughLink,
    ::testing::Values(LinkCase{"OtherUsersLinkInStickyWorldWritableFolder", 01777, Owner::Root,
                               Owner::OtherUser, false, false},
                      LinkCase{"OtherUsersLinkToAFolderInStickyWorldWritableFolder", 01777,
                               Owner::Root, Owner::OtherUser, true, false},
                      LinkCase{"OwnLinkInStickyWorldWritableFolder", 01777, Owner::Root,
                               Owner::User, false, true},
                      // The kernel follows these: the folder's owner may plant links in it.
                      LinkCase{"FolderOwnersLinkInTheirStickyWorldWritableFolder", 01777,
                               Owner::OtherUser, Owner::OtherUser, false, false},
                      LinkCase{"FolderOwnersLinkInTheirOwnFolder", 0755, Owner::OtherUser,
                               Owner::OtherUser, false, false},
                      LinkCase{"OtherUsersLinkInWorldWritableFolderWithoutStickyBit", 0777,
                               Owner::Root, Owner::OtherUser, false, false},
                      LinkCase{"RootsLinkInAnotherUsersFolder", 0755, Owner::OtherUser, Owner::Root,
                               false, true},
                      // The kernel's rule: not even in a shared folder of the user's own.
                      LinkCase{"OtherUsersLinkInTheUsersOwnStickyWorldWritableFolder", 01777,
                               Owner::User, Owner::OtherUser, false, false},
                      LinkCase{"OtherUsersLinkInTheUsersOwnFolderWithoutStickyBit", 0777,
                               Owner::User, Owner::OtherUser, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder's owner swaps a writable file of theirs for a link to the saving user's private
// file, and back, as fast as the kernel lets them (one atomic exchange each time), while the
// saving user saves over the file again and again. A save may follow the link when it is there
// as it looks (the kernel would), and then replaces the private file by rename; it must never
// write into the private file itself. On a tmpfs, where flushing is free, saves come fast
// enough to meet the swaps.
TEST(SaveThroughLink, LinkSwappedInDuringTheSaveIsNotFollowed) {
  if (SkipWithoutRoot()) GTEST_SKIP() << "two users need root";
  TempFolder folder(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  const unsigned victim = testing::SecondUserId();
  const unsigned attacker = testing::TestUserId();
  const std::string home = folder / "victim";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(chown(home.c_str(), victim, victim), 0);
  const std::string secret = home + "/private.txt";
  WriteFile(secret, "private\n", 0644);
  ASSERT_EQ(chown(secret.c_str(), victim, victim), 0);
  const std::string shared = folder / "shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  ASSERT_EQ(chown(shared.c_str(), attacker, attacker), 0);
  ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
  const std::string file = shared + "/doc.txt";
  WriteFile(file, "the folder owner's file\n", 0666);
  ASSERT_EQ(chown(file.c_str(), attacker, attacker), 0);
  const std::string cache = folder / "cache";
  ASSERT_EQ(mkdir(cache.c_str(), 0755), 0);
  ASSERT_EQ(chown(cache.c_str(), victim, victim), 0);

  const auto stopAt = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  // Shared with the children, so that the swapping stops as soon as the saving has.
  void* shared_memory = mmap(nullptr, sizeof(std::atomic<bool>), PROT_READ | PROT_WRITE,
                             MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared_memory, MAP_FAILED);
  auto* saverDone = new (shared_memory) std::atomic<bool>(false);
  const std::string link = shared + "/.link";
  ASSERT_EQ(symlink(secret.c_str(), link.c_str()), 0);
  ASSERT_EQ(lchown(link.c_str(), attacker, attacker), 0);
  const testing::StartedChild swapper = testing::StartChild(
      [&] {
        long swaps = 0;
        const std::string fresh = shared + "/.fresh";
        // 'L' the link, 'F' the owner's file, else something a save put there.
        auto kind = [&](const std::string& path) {
          struct stat status {};
          if (lstat(path.c_str(), &status) != 0) return '-';
          if (S_ISLNK(status.st_mode)) return 'L';
          return status.st_uid == geteuid() ? 'F' : '-';
        };
        while (std::chrono::steady_clock::now() < stopAt && !saverDone->load()) {
          // A save can put a file of its own under either name; keep one link and one file.
          const char atFile = kind(file);
          const char atLink = kind(link);
          if (atFile != 'L' && atLink != 'L') {
            symlink(secret.c_str(), fresh.c_str());
            rename(fresh.c_str(), (atLink == 'F' ? file : link).c_str());
          } else if (atFile != 'F' && atLink != 'F') {
            const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd >= 0) {
              fchmod(fd, 0666);
              close(fd);
            }
            rename(fresh.c_str(), (atLink == 'L' ? file : link).c_str());
          }
          if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, link.c_str(), RENAME_EXCHANGE) == 0) {
            ++swaps;
          }
        }
        return Report{{"swaps", std::to_string(swaps)}};
      },
      ChildUser::Unprivileged, std::chrono::seconds(30));
  const ChildResult saver = testing::RunInChild(
      [&] {
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        long saves = 0;
        long writtenInPlace = 0;
        while (std::chrono::steady_clock::now() < stopAt && writtenInPlace == 0) {
          // The private file as it is before this save: a save that follows the link replaces
          // it by rename and leaves this one alone.
          const int before = open(secret.c_str(), O_RDONLY | O_CLOEXEC);
          if (before < 0) return Report{{"child-error", "cannot open the private file"}};
          const std::string expected = Content(before);
          static_cast<void>(WriteDocumentFile(file, "save " + std::to_string(++saves) + "\n"));
          if (Content(before) != expected) ++writtenInPlace;
          close(before);
        }
        return Report{{"saves", std::to_string(saves)},
                      {"written-in-place", std::to_string(writtenInPlace)}};
      },
      ChildUser::Second, std::chrono::seconds(30));
  saverDone->store(true);
  const ChildResult swapped = testing::FinishChild(swapper);
  munmap(shared_memory, sizeof(std::atomic<bool>));
  ASSERT_EQ(saver.failure, "");
  ASSERT_EQ(swapped.failure, "");
  EXPECT_EQ(saver.report.at("written-in-place"), "0")
      << "after " << saver.report.at("saves") << " saves and " << swapped.report.at("swaps")
      << " swaps";
}

}  // namespace
}  // namespace editor
