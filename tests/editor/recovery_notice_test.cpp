// At the program's start, Form1 tells once which copies of old content interrupted saves left
// in the cache folder, and leaves them there.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "environment_guard.h"
#include "form1_fixture.h"
#include "recovery_notice.h"

namespace editor::test {
namespace {

namespace fs = std::filesystem;

struct RecoveryNotice : Form1Test {
  QTemporaryDir cache;
  ostiv::test::EnvironmentGuard environment;
  std::vector<std::u16string> messages;

  void SetUp() override {
    Form1Test::SetUp();
    environment.Set("XDG_CACHE_HOME", cache.path().toStdString());
    form->services.showMessage = [this](win::Window* owner, const std::u16string& text) {
      EXPECT_EQ(owner, form->window);
      messages.push_back(text);
    };
  }

  // What a rewrite in place that was killed leaves: the copy, and the note naming its file.
  std::string LeaveCopy(const std::string& name, const std::string& file) {
    const fs::path folder = fs::path(cache.path().toStdString()) / "Ostivpenmorrow";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    std::ofstream(folder / name) << "old content";
    std::ofstream(folder / (name + ".file")) << file;
    return (folder / name).string();
  }
};

TEST_F(RecoveryNotice, NamesEveryCopyLeftAndItsFileOnceAndKeepsThem) {
  const std::string first = LeaveCopy("doc.txt.AbCd1234", "/home/someone/doc.txt");
  const std::string second = LeaveCopy("notes.EfGh5678", "/srv/shared/notes");

  MentionRecoveryCopies(*form);
  ASSERT_EQ(messages.size(), 1u);
  const std::string text(messages[0].begin(), messages[0].end());
  for (const std::string& named :
       {first, second, std::string("/home/someone/doc.txt"), std::string("/srv/shared/notes")}) {
    EXPECT_NE(text.find(named), std::string::npos) << named << " not in:\n" << text;
  }

  MentionRecoveryCopies(*form);
  EXPECT_EQ(messages.size(), 1u) << "told a second time";
  EXPECT_TRUE(fs::exists(first));
  EXPECT_TRUE(fs::exists(second));

  // A copy left later is told at the next start, alone.
  const std::string third = LeaveCopy("later.txt.IjKl9012", "/tmp/later.txt");
  MentionRecoveryCopies(*form);
  ASSERT_EQ(messages.size(), 2u);
  const std::string next(messages[1].begin(), messages[1].end());
  EXPECT_NE(next.find(third), std::string::npos) << next;
  EXPECT_EQ(next.find(first), std::string::npos) << next;
}

TEST_F(RecoveryNotice, NothingLeftTellsNothing) {
  MentionRecoveryCopies(*form);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace editor::test
