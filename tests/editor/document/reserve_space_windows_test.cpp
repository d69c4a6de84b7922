#include "reserve_space_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using editor::detail::ReserveSpace;
using editor::detail::ReserveWay;

// Both ways the save reserves room: the file call of Vista and later, and the native call it
// takes on Windows XP. Wine reserves nothing either way (the file call answers success, the
// native one "not implemented"), so a full disk cannot be shown here: what is shown is that
// each way is found and answers, and that asking changes nothing in the file.
class ReserveSpaceWindows : public testing::TestWithParam<ReserveWay> {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
    path_ = std::wstring(folder) + L"ostiv-reserve-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(static_cast<int>(GetParam())) + L".txt";
    file_ = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file_, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file_, kOld, sizeof kOld - 1, &written, nullptr));
  }
  void TearDown() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    DeleteFileW(path_.c_str());
  }

  // The file's content as it is now: a reservation must not change it.
  std::string Content() const {
    LARGE_INTEGER start{};
    SetFilePointerEx(file_, start, nullptr, FILE_BEGIN);
    std::string content(4096, '\0');
    DWORD read = 0;
    ReadFile(file_, content.data(), static_cast<DWORD>(content.size()), &read, nullptr);
    content.resize(read);
    return content;
  }

  static constexpr char kOld[] = "the old content";
  std::wstring path_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

TEST_P(ReserveSpaceWindows, IsFoundAndLeavesTheContentAsItWas) {
  EXPECT_EQ(ReserveSpace(file_, 1 << 20, GetParam()), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(Content(), kOld);
}

INSTANTIATE_TEST_SUITE_P(Ways, ReserveSpaceWindows,
                         testing::Values(ReserveWay::kFileInformation, ReserveWay::kNative),
                         [](const auto& info) {
                           return info.param == ReserveWay::kNative ? "Native" : "FileInformation";
                         });

}  // namespace
