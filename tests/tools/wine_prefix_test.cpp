// The Wine prefix that tools/wine-prefix.sh sets up for the Windows tests: Wine's own faces for
// the fonts that dialogs, controls and window frames name, so that text extents, and with them
// every auto-sized label and combo box, come out as the window tests expect.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class WineFace : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(WineFace, IsItselfNotASubstitute) {
  LOGFONTW wanted{};
  wanted.lfHeight = -11;
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, GetParam(), LF_FACESIZE);
  HFONT font = CreateFontIndirectW(&wanted);
  ASSERT_NE(font, nullptr);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, font);
  wchar_t face[LF_FACESIZE] = L"";
  GetTextFaceW(screen, LF_FACESIZE, face);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  DeleteObject(font);
  EXPECT_EQ(std::wstring(face), std::wstring(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Linked, WineFace,
                         ::testing::Values(L"MS Sans Serif", L"Tahoma", L"Marlett"),
                         [](const auto& info) {
                           std::string id;
                           for (const wchar_t* c = info.param; *c; ++c)
                             if (*c != L' ') id.push_back(static_cast<char>(*c));
                           return id;
                         });

TEST(WineScreen, IsAtNinetySixDotsPerInch) {
  // The geometry tests convert twips at this resolution unless they set another themselves.
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  ReleaseDC(nullptr, screen);
}

}  // namespace
