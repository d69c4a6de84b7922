// A save that replaces a file hands on everything the old file had besides its content: its
// ACL and extended attributes, and its other names (hard links).

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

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
using testing::RunInChild;
using testing::TempFolder;
using testing::WriteFile;

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// An ACL as the kernel stores it in its extended attribute, entries in the kernel's order.
struct AclEntry {
  std::uint16_t tag;
  std::uint16_t permissions;
  std::uint32_t id;
};
constexpr std::uint16_t kOwner = 0x01, kNamedUser = 0x02, kOwningGroup = 0x04, kMask = 0x10,
                        kOthers = 0x20;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

std::string AclAttribute(std::initializer_list<AclEntry> entries) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(2, 4);  // the format's version
  for (const AclEntry& entry : entries) {
    put(entry.tag, 2);
    put(entry.permissions, 2);
    put(entry.id, 4);
  }
  return bytes;
}

// The attribute's value, or "(none)".
std::string Attribute(const std::string& path, const char* name) {
  std::string value(4096, '\0');
  const ssize_t size = lgetxattr(path.c_str(), name, value.data(), value.size());
  if (size < 0) return "(none)";
  value.resize(static_cast<std::size_t>(size));
  return value;
}

void SetAttribute(const std::string& path, const char* name, const std::string& value) {
  ASSERT_EQ(lsetxattr(path.c_str(), name, value.data(), value.size(), 0), 0)
      << name << " on " << path << ": " << std::strerror(errno);
}

bool MayWrite(const std::string& path, ChildUser user) {
  const ChildResult child = RunInChild(
      [&]() -> Report {
        return {{"writable", access(path.c_str(), W_OK) == 0 ? "yes" : "no"}};
      },
      user);
  EXPECT_EQ(child.failure, "");
  return child.report.count("writable") != 0 && child.report.at("writable") == "yes";
}

// The ACL gives one user the right to write; the group may only read, though the mode's group
// bits (which show the ACL's mask) say rw. A copy of the mode alone would let the group write.
TEST(SaveKeepsFile, AclAndUserAttributesOfTheReplacedFile) {
  if (geteuid() != 0) {
    if (ostiv::test::RunningInCi()) FAIL() << "CI runs as root";
    GTEST_SKIP() << "a file of a second user's group needs root";
  }
  TempFolder folder;
  const std::string file = folder / "shared.txt";
  WriteFile(file, "old\r\n", 0660);
  ASSERT_EQ(chown(file.c_str(), 0, testing::SecondUserId()), 0);
  const std::string acl = AclAttribute({{kOwner, 6, kNoId},
                                        {kNamedUser, 6, testing::TestUserId()},
                                        {kOwningGroup, 4, kNoId},
                                        {kMask, 6, kNoId},
                                        {kOthers, 0, kNoId}});
  SetAttribute(file, kAccessAcl, acl);
  SetAttribute(file, "user.origin", "from the old file");
  ASSERT_TRUE(MayWrite(file, ChildUser::Unprivileged));
  ASSERT_FALSE(MayWrite(file, ChildUser::Second));
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  ASSERT_EQ(WriteDocumentFile(file, "new\r\n"), std::nullopt);
  EXPECT_EQ(ReadFile(file), "new\r\n");
  EXPECT_EQ(Attribute(file, kAccessAcl), acl);
  EXPECT_EQ(Attribute(file, "user.origin"), "from the old file");
  EXPECT_TRUE(MayWrite(file, ChildUser::Unprivileged));
  EXPECT_FALSE(MayWrite(file, ChildUser::Second));
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// The new file would inherit the folder's default ACL, which the old file did not have.
TEST(SaveKeepsFile, NoAclWhereTheOldFileHadNone) {
  TempFolder folder;
  const std::string file = folder / "plain.txt";
  WriteFile(file, "old\r\n", 0600);
  SetAttribute(folder.path, kDefaultAcl,
               AclAttribute({{kOwner, 7, kNoId},
                             {kNamedUser, 7, testing::TestUserId()},
                             {kOwningGroup, 5, kNoId},
                             {kMask, 7, kNoId},
                             {kOthers, 5, kNoId}}));
  ASSERT_EQ(WriteDocumentFile(file, "new\r\n"), std::nullopt);
  EXPECT_EQ(ReadFile(file), "new\r\n");
  EXPECT_EQ(Attribute(file, kAccessAcl), "(none)");
  EXPECT_EQ(testing::ModeOf(file), 0600u);
}

TEST(SaveKeepsFile, EveryNameOfAFileWithHardLinksSeesTheNewContent) {
  TempFolder folder;
  testing::ScopedEnvironment cache("XDG_CACHE_HOME", folder / "cache");
  ASSERT_EQ(mkdir((folder / "a").c_str(), 0755), 0);
  WriteFile(folder / "a/one.txt", "old content\r\n", 0640);
  ASSERT_EQ(link((folder / "a/one.txt").c_str(), (folder / "two.txt").c_str()), 0);
  struct stat before {};
  ASSERT_EQ(stat((folder / "two.txt").c_str(), &before), 0);

  ASSERT_EQ(WriteDocumentFile(folder / "a/one.txt", "new\r\n"), std::nullopt);
  EXPECT_EQ(ReadFile(folder / "two.txt"), "new\r\n");
  struct stat after {};
  ASSERT_EQ(stat((folder / "a/one.txt").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(testing::Snapshot(testing::RecoveryFolder(folder / "cache")).size(), 0u);
}

}  // namespace
}  // namespace editor
