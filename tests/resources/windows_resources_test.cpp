// The resources each Windows program carries, read back through the platform as the shell and
// the window layer read them: the version record against the generated version header, every
// icon at the sizes the shell asks for, and the manifest's effect on the running process. Each
// test program links exactly one program's resource library, as the program itself does.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_program.h"  // generated: OSTIV_TEST_VERSION_HEADER, OSTIV_TEST_ICONS
#include "win32_runtime/system_function.h"

#include OSTIV_TEST_VERSION_HEADER

namespace {

namespace version = OSTIV_TEST_VERSION_NAMESPACE;

// The resource types by number: their <windows.h> names are the narrow forms in this build.
const wchar_t* const kGroupIcon = MAKEINTRESOURCEW(14);
const wchar_t* const kManifest = MAKEINTRESOURCEW(24);

std::wstring Widen(const char* text) {
  std::wstring wide;
  for (; *text; ++text) wide.push_back(static_cast<unsigned char>(*text));
  return wide;
}

std::vector<BYTE> OwnVersionRecord() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_GT(length, 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  std::vector<BYTE> record(size);
  if (size == 0 || !GetFileVersionInfoW(path, 0, size, record.data())) record.clear();
  return record;
}

std::wstring StringValue(std::vector<BYTE>& record, const wchar_t* table, const wchar_t* key) {
  const std::wstring query = std::wstring(L"\\StringFileInfo\\") + table + L"\\" + key;
  wchar_t* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(record.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == nullptr)
    return L"(missing)";
  return std::wstring(value, length > 0 ? length - 1 : 0);
}

TEST(VersionRecord, NumbersMatchTheVersionHeader) {
  std::vector<BYTE> record = OwnVersionRecord();
  ASSERT_FALSE(record.empty()) << "the program carries no version record";
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), version::versionMajor);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), version::versionMinor);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), version::versionPatch);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), version::versionBuild);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, sizeof(Translation));
  EXPECT_EQ(translation->language, version::languageId);
  EXPECT_EQ(translation->codePage, version::codePage);
}

TEST(VersionRecord, TextsMatchTheVersionHeader) {
  std::vector<BYTE> record = OwnVersionRecord();
  ASSERT_FALSE(record.empty());
  // The table the translation names: "040904E4" for US English in code page 1252.
  wchar_t table[9];
  wsprintfW(table, L"%04X%04X", version::languageId, version::codePage);
  const struct {
    const wchar_t* key;
    const char* expected;
  } rows[] = {
      {L"CompanyName", version::companyName}, {L"FileDescription", version::description},
      {L"FileVersion", version::fileVersion}, {L"InternalName", version::internalName},
      {L"ProductName", version::productName}, {L"ProductVersion", version::productVersion},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(StringValue(record, table, row.key), Widen(row.expected)) << "key " << row.key;
  }
  EXPECT_EQ(StringValue(record, table, L"OriginalFilename"),
            Widen(version::internalName) + L".exe");
}

class Icon : public ::testing::TestWithParam<const char*> {};

// The share of a rendered icon's pixels that are drawn (alpha over half): a broken drawing
// renders as an empty square.
double OpaqueShare(HICON icon, int size) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = size;
  format.bmiHeader.biHeight = -size;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> pixels(static_cast<size_t>(size) * size);
  HDC screen = GetDC(nullptr);
  const int lines =
      GetDIBits(screen, info.hbmColor, 0, size, pixels.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  if (lines != size) return 0;
  int opaque = 0;
  for (DWORD pixel : pixels) opaque += (pixel >> 24) > 128;
  return static_cast<double>(opaque) / static_cast<double>(pixels.size());
}

TEST_P(Icon, LoadsAtEverySizeTheShellAsks) {
  const std::wstring name = Widen(GetParam());
  for (int size : {16, 24, 32, 48, 64, 256}) {
    SCOPED_TRACE(size);
    HICON icon = static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), name.c_str(), IMAGE_ICON, size, size, 0));
    ASSERT_NE(icon, nullptr) << "no icon resource " << GetParam();
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, size);
    EXPECT_EQ(bitmap.bmHeight, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_GT(OpaqueShare(icon, size), 0.25);
    DestroyIcon(icon);
  }
}

INSTANTIATE_TEST_SUITE_P(Embedded, Icon, ::testing::Values(OSTIV_TEST_ICONS), [](const auto& info) {
  std::string id = info.param;
  for (char& c : id)
    if (c == '-') c = '_';
  return id;
});

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR names) {
  if (!IS_INTRESOURCE(name)) reinterpret_cast<std::vector<std::wstring>*>(names)->push_back(name);
  return TRUE;
}

TEST(Icon, ProgramsOwnIconComesFirst) {
  // The shell shows a file with the first icon group of its resources.
  std::vector<std::wstring> names;
  EnumResourceNamesW(nullptr, kGroupIcon, CollectName, reinterpret_cast<LONG_PTR>(&names));
  ASSERT_FALSE(names.empty());
  std::wstring expected = Widen(version::internalName);
  CharUpperW(expected.data());
  EXPECT_EQ(names.front(), expected);
}

TEST(Manifest, AppliesToTheProcess) {
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1), kManifest), nullptr);
  // System-DPI aware: the window layer scales twips itself. Asked by name, as the programs'
  // build declares nothing newer than Windows XP, which has no DPI awareness to ask about.
  using IsProcessDpiAwareFn = BOOL WINAPI();
  auto* isDpiAware =
      win32_runtime::SystemFunction<IsProcessDpiAwareFn>(L"user32.dll", "IsProcessDPIAware");
  ASSERT_NE(isDpiAware, nullptr);
  EXPECT_TRUE(isDpiAware());
  // Version 6 of the common controls, which the balloon tip needs: the system loads it from its
  // side-by-side store, in the folder of that assembly and version, only for a process whose
  // manifest asks for it. (Wine's copy there answers DllGetVersion with 5 all the same.)
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  ASSERT_NE(controls, nullptr);
  wchar_t path[MAX_PATH] = L"";
  ASSERT_GT(GetModuleFileNameW(controls, path, MAX_PATH), 0u);
  std::wstring folder(path);
  CharLowerW(folder.data());
  EXPECT_NE(folder.find(L"\\winsxs\\"), std::wstring::npos) << testing::PrintToString(folder);
  EXPECT_NE(folder.find(L"microsoft.windows.common-controls_6595b64144ccf1df_6."),
            std::wstring::npos)
      << testing::PrintToString(folder);
}

}  // namespace
