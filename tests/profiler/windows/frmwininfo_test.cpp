// frmwininfo on the offscreen platform, over version records installed through the version
// seam: its layout, the thirteen rows before and after the button, and its ways back.
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "designed_control_qt.h"
#include "frmwininfo_table.h"
#include "profiler_fixture.h"
#include "version/os_version_info.h"
#include "version/version_source.h"
#include "window/common_controls.h"

namespace profiler::test {
namespace {

using win::TwipsRect;
using Rows = std::array<std::string, InfoRowCount>;

// The thirteen captions the row labels must show once the button has been pressed.
const Rows& Captions = FrmwininfoCaptions;

// The fields are unsigned, so the cases give negative values as bit patterns such as 0xFFFFFFFF.
struct VersionRecord {
  std::uint32_t platform = 0;
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::string csd;             // stored with its NUL
  bool csdWithoutNul = false;  // all 128 bytes are text instead
};

// Writes only the five fields it names; the size field and any bytes after the copied NUL keep
// what the caller's record had. A `csd` of more than 127 characters would not fit the 128-byte
// field.
void Fill(const VersionRecord& version, Module2::OSVERSIONINFOA* record) {
  record->dwPlatformId = version.platform;
  record->dwMajorVersion = version.major;
  record->dwMinorVersion = version.minor;
  record->dwBuildNumber = version.build;
  if (version.csdWithoutNul) {
    // All 128 bytes become 'X', leaving the field without any terminator.
    std::memset(record->szCSDVersion, 'X', sizeof record->szCSDVersion);
  } else {
    std::memcpy(record->szCSDVersion, version.csd.c_str(), version.csd.size() + 1);
  }
}

// A version service that answers every query with one record and counts the queries.
struct InstalledVersion {
  int queries = 0;
  // Declared after `queries`, which is therefore already zero when the source is installed; the
  // source stays installed exactly as long as this object lives.
  Module2::ScopedVersionSource installed;

  // `returns` goes back unchanged as the service's result, so values other than 1 can script a
  // failed query.
  InstalledVersion(VersionRecord version, int returns)
      : installed([this, version, returns](Module2::OSVERSIONINFOA* record) {
          ++queries;
          Fill(version, record);
          return returns;
        }) {}
};

// The row labels' captions, converted to UTF-8 so that they compare with the tables of
// std::string.
Rows CaptionsOf(const Frmwininfo& info) {
  Rows rows;
  for (int i = 0; i < InfoRowCount; ++i) rows[i] = Utf8(win::Caption(info.Label1[i]));
  return rows;
}

Rows Texts(const Frmwininfo& info) {
  Rows rows;
  for (int i = 0; i < InfoRowCount; ++i) rows[i] = Utf8(win::Text(info.Text1[i]));
  return rows;
}

// Thirteen empty strings: the state of every row before the first press.
const Rows EmptyRows{};

// ---- the thirteen rows for each kind of version record ----

struct VersionCase {
  const char* name;
  VersionRecord record;
  int returns;
  Rows rows;
};

// Combines the fixture's windows with a VersionCase parameter.
class FrmwininfoRows : public ProfilerTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(FrmwininfoRows, ButtonFillsEveryRowFromFreshQueries) {
  const VersionCase& c = GetParam();
  InstalledVersion version(c.record, c.returns);
  Frmwininfo* info = OpenFrmwininfo();
  ASSERT_NE(info, nullptr);
  // The version is installed before the window opens, so any query made while opening would be
  // counted here.
  EXPECT_EQ(version.queries, 0) << "nothing is asked before the press";

  Click(info->Command1);
  EXPECT_EQ(CaptionsOf(*info), Captions);
  EXPECT_EQ(Texts(*info), c.rows);
  // The thirteen rows come from eight operations: GetVersionDetails fills six rows, the six Is
  // operations fill six and GetWinVer fills the last.
  EXPECT_EQ(version.queries, 8) << "one query for each of the eight operations";

  // A second press must ask all eight operations again and write the same thirteen texts over the
  // first ones.
  Click(info->Command1);
  EXPECT_EQ(CaptionsOf(*info), Captions) << "replaced, not appended";
  EXPECT_EQ(Texts(*info), c.rows);
  EXPECT_EQ(version.queries, 16) << "nothing is kept from the first press";
}

// Short names for the two boolean texts, so each table row stays readable.
const char* const F = "False";
const char* const T = "True";

// Rows run: name, number, build, service pack, platform, joined summary, IsWin95, IsWin98,
// IsWinME, IsWinNT4, IsWin2000, IsWinXP and GetWinVer. The build row shows the low 16 bits:
// 0x040A08AE gives 0x08AE = 2222, and 0xC45A0BB8 gives 0x0BB8 = 3000 whatever the top bits hold. A
// failed query leaves the zeroed record, so its platform row reads "0" and its summary keeps only
// the separators.
INSTANTIATE_TEST_SUITE_P(
    Versions, FrmwininfoRows,
    testing::Values(
        VersionCase{"Windows95",
                    {1, 4, 0, 0x040003B6, " C"},
                    1,
                    {"Windows 95", "4.0", "950", " C", "1", "Windows 95 4.0 build 950 ( C)", T, F,
                     F, F, F, F, "95"}},
        // The 95/98 family puts the version in the build number's high word.
        VersionCase{"Windows98HighBuildBits",
                    {1, 4, 10, 0x040A08AE, " A"},
                    1,
                    {"Windows 98", "4.10", "2222", " A", "1", "Windows 98 4.10 build 2222 ( A)", F,
                     T, F, F, F, F, "98"}},
        VersionCase{"WindowsME",
                    {1, 4, 90, 0xC45A0BB8, " "},
                    1,
                    {"Windows ME", "4.90", "3000", " ", "1", "Windows ME 4.90 build 3000 ( )", F, T,
                     T, F, F, F, "ME"}},
        VersionCase{"NT351",
                    {2, 3, 51, 1057, "Service Pack 5"},
                    1,
                    {"Windows NT", "3.51", "1057", "Service Pack 5", "2",
                     "Windows NT 3.51 build 1057 (Service Pack 5)", F, F, F, F, F, F, "NT3.51"}},
        VersionCase{"NT40",
                    {2, 4, 0, 1381, "Service Pack 6"},
                    1,
                    {"Windows NT", "4.0", "1381", "Service Pack 6", "2",
                     "Windows NT 4.0 build 1381 (Service Pack 6)", F, F, F, T, F, F, "NT 4"}},
        VersionCase{"Windows2000",
                    {2, 5, 0, 2195, "Service Pack 4"},
                    1,
                    {"Windows 2000", "5.0", "2195", "Service Pack 4", "2",
                     "Windows 2000 5.0 build 2195 (Service Pack 4)", F, F, F, F, T, F, "Win2000"}},
        VersionCase{"WindowsXPSP1",
                    {2, 5, 1, 2600, "Service Pack 1"},
                    1,
                    {"Windows XP", "5.1", "2600", "Service Pack 1", "2",
                     "Windows XP 5.1 build 2600 (Service Pack 1)", F, F, F, F, F, T, "WinXP"}},
        VersionCase{"NT52",
                    {2, 5, 2, 3790, "Service Pack 2"},
                    1,
                    {"Windows NT", "5.2", "3790", "Service Pack 2", "2",
                     "Windows NT 5.2 build 3790 (Service Pack 2)", F, F, F, F, F, F, ""}},
        VersionCase{"NT61",
                    {2, 6, 1, 7601, "Service Pack 1"},
                    1,
                    {"Windows NT", "6.1", "7601", "Service Pack 1", "2",
                     "Windows NT 6.1 build 7601 (Service Pack 1)", F, F, F, F, F, F, ""}},
        VersionCase{
            "Win32s",
            {0, 3, 10, 0, ""},
            1,
            {"Win32s", "3.10", "0", "", "0", "Win32s 3.10 build 0 ()", F, F, F, F, F, F, "32s"}},
        // An unknown platform names no Windows, yet its numbers are shown; with 4.x it is no
        // Windows 98 either.
        VersionCase{"Platform3",
                    {3, 4, 20, 0, ""},
                    1,
                    {"", "4.20", "0", "", "3", " 4.20 build 0 ()", F, F, F, F, F, F, ""}},
        // The NT family at 4.1 is NT 4, not Windows 98.
        VersionCase{"NTFamily41",
                    {2, 4, 1, 1381, ""},
                    1,
                    {"Windows NT", "4.1", "1381", "", "2", "Windows NT 4.1 build 1381 ()", F, F, F,
                     T, F, F, "NT 4"}},
        VersionCase{"WindowsFamily50",
                    {1, 5, 0, 0, ""},
                    1,
                    {"Windows 95", "5.0", "0", "", "1", "Windows 95 5.0 build 0 ()", F, T, F, F, F,
                     F, "95"}},
        VersionCase{"EmptyServicePack",
                    {2, 5, 1, 2600, ""},
                    1,
                    {"Windows XP", "5.1", "2600", "", "2", "Windows XP 5.1 build 2600 ()", F, F, F,
                     F, F, T, "WinXP"}},
        // No NUL in the field: the service pack keeps the fresh record's empty text.
        VersionCase{"ServicePackWithoutNul",
                    {2, 5, 1, 2600, "", true},
                    1,
                    {"Windows XP", "5.1", "2600", "", "2", "Windows XP 5.1 build 2600 ()", F, F, F,
                     F, F, T, "WinXP"}},
        // Numbers beyond 2^31 read as signed.
        VersionCase{"SignedNumbers",
                    {0xFFFFFFFF, 0xFFFFFFFF, 0x80000000, 0xFFFFFFFF, ""},
                    1,
                    {"", "-1.-2147483648", "65535", "", "-1", " -1.-2147483648 build 65535 ()", F,
                     F, F, F, F, F, ""}},
        // Only exactly 1 is success: the record's contents are never shown.
        VersionCase{"QueryReturns0",
                    {2, 5, 1, 2600, "Service Pack 1"},
                    0,
                    {"", "", "", "", "0", "  build  ()", F, F, F, F, F, F, ""}},
        VersionCase{"QueryReturns2",
                    {2, 5, 1, 2600, "Service Pack 1"},
                    2,
                    {"", "", "", "", "0", "  build  ()", F, F, F, F, F, F, ""}}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// ---- one query per operation, in the rows' order ----

TEST_F(ProfilerTest, EachRowComesFromItsOwnQueryInRowOrder) {
  // Query k answers as the version for which operation k says yes, so a row fed by any
  // other query, a query shared between rows or one left out shows up in the texts.
  const VersionRecord answers[] = {
      {2, 5, 1, 2600, "Service Pack 1"},  // GetVersionDetails: rows 0 to 5
      {1, 4, 0, 950, ""},                 // IsWin95
      {1, 4, 10, 2222, ""},               // IsWin98
      {1, 4, 90, 3000, ""},               // IsWinME (and IsWin98)
      {2, 4, 0, 1381, ""},                // IsWinNT4
      {2, 5, 0, 2195, ""},                // IsWin2000
      {2, 5, 1, 2600, ""},                // IsWinXP
      {0, 1, 30, 0, ""},                  // GetWinVer
  };
  // Fill reads index `queries % 8` before the count is raised, so query 0 gets answers[0] and the
  // ninth query starts the list again.
  int queries = 0;
  Module2::ScopedVersionSource installed([&](Module2::OSVERSIONINFOA* record) {
    Fill(answers[queries % 8], record);
    ++queries;
    return 1;
  });
  Frmwininfo* info = OpenFrmwininfo();
  // All six booleans are True only if each Is operation received its own record in order; "32s"
  // shows GetWinVer got the platform 0 record that comes last.
  const Rows expected{"Windows XP",
                      "5.1",
                      "2600",
                      "Service Pack 1",
                      "2",
                      "Windows XP 5.1 build 2600 (Service Pack 1)",
                      T,
                      T,
                      T,
                      T,
                      T,
                      T,
                      "32s"};
  // The second press checks that the order starts again from GetVersionDetails, not from where the
  // first press stopped.
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    Click(info->Command1);
    EXPECT_EQ(queries, 8 * press);
    EXPECT_EQ(Texts(*info), expected);
  }
}

// ---- layout and lifetime ----

TEST_F(ProfilerTest, FrmwininfoIsAsDesignedWithEmptyRowsAtTheirPlaces) {
  const int commonControlsBefore = win::test::InitCommonControlsCallCount();
  Frmwininfo* info = OpenFrmwininfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(win::test::InitCommonControlsCallCount(), commonControlsBefore + 2)
      << "Form2's creation and this window's";
  EXPECT_TRUE(win::IsWindowVisible(info->window));
  EXPECT_EQ(Utf8(win::Caption(info->window)), "Windows Information");
  EXPECT_EQ(win::ClientSize(info->window), FrmwininfoClientSize);
  QWidget* top = win::test::WidgetOf(info->window);
  EXPECT_EQ(top->palette().color(QPalette::Window), ostiv::test::LightGrey);
  EXPECT_NE(top->minimumSize(), top->maximumSize()) << "the default frame can be resized";
  // The window has an icon of its own set.
  EXPECT_FALSE(top->windowIcon().isNull()) << "its own icon";

  // Rows lie 300 twips apart; positions are kept to the nearest pixel (15 twips).
  const std::vector<DesignedControl> controls = FrmwininfoControls(*info);
  ostiv::test::ExpectPlacedAsDesigned(controls);
  ostiv::test::ExpectCaptionsAndBackgrounds(controls);
  // The graphical style: the face is drawn flat in the back colour, at both ends of the caption.
  const QImage face = win::test::WidgetOf(info->Command1)->grab().toImage();
  // Points three pixels in from opposite corners must show the back colour, which a raised or
  // shaded face would not.
  for (const QPoint inside : {QPoint(3, 3), QPoint(face.width() - 4, face.height() - 4)}) {
    EXPECT_EQ(face.pixelColor(inside), ostiv::test::LightGrey) << inside.x() << "," << inside.y();
  }

  for (int i = 0; i < InfoRowCount; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    const TwipsRect label = win::Geometry(info->Label1[i]);
    const TwipsRect box = win::Geometry(info->Text1[i]);
    // The label's top lies more than one pixel (15 twips) and less than three pixels (45 twips)
    // below its box's top.
    EXPECT_LT(label.top - box.top, 45) << "each label sits just below its box's top";
    EXPECT_GT(label.top - box.top, 15);
    EXPECT_TRUE(win::IsVisible(info->Label1[i]));
    EXPECT_TRUE(win::IsVisible(info->Text1[i]));
    EXPECT_TRUE(win::IsLocked(info->Text1[i]));
    // Before any press each box is named by its row index, since its label's caption is still
    // empty.
    EXPECT_EQ(win::test::WidgetOf(info->Text1[i])->accessibleName(),
              QString("Row %1 value").arg(i));
  }
  EXPECT_EQ(CaptionsOf(*info), EmptyRows);
  EXPECT_EQ(Texts(*info), EmptyRows);
  // Each row must have a control of its own; only neighbouring rows are compared.
  for (int i = 1; i < InfoRowCount; ++i) {
    EXPECT_NE(info->Label1[i], info->Label1[i - 1]);
    EXPECT_NE(info->Text1[i], info->Text1[i - 1]);
  }
}

TEST_F(ProfilerTest, FilledRowLabelsFitTheirCaptionsAndNameTheirBoxes) {
  InstalledVersion version({2, 5, 1, 2600, "Service Pack 1"}, 1);
  Frmwininfo* info = OpenFrmwininfo();
  Click(info->Command1);
  for (int i = 0; i < InfoRowCount; ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    auto* label = win::test::WidgetOf(info->Label1[i]);
    // After the press each label takes its caption's size hint, yet its left edge stays within one
    // pixel of 200 twips.
    EXPECT_EQ(label->size(), label->sizeHint()) << "auto-sized to the caption";
    EXPECT_TRUE(static_cast<QLabel*>(label)->alignment() & Qt::AlignLeft);
    EXPECT_TRUE(std::abs(win::Geometry(info->Label1[i]).left - 200) < 15) << "still at its row";
    // Once filled, each box takes its row's caption as its accessible name.
    EXPECT_EQ(win::test::WidgetOf(info->Text1[i])->accessibleName(),
              QString::fromStdString(Captions[i]));
  }
}

TEST_F(ProfilerTest, ReopenedFrmwininfoStartsEmpty) {
  InstalledVersion version({2, 5, 1, 2600, "Service Pack 1"}, 1);
  Frmwininfo* info = OpenFrmwininfo();
  Click(info->Command1);
  ASSERT_NE(Texts(*info), EmptyRows);
  // Closing through the widget acts as the close box.
  win::test::WidgetOf(info->window)->close();  // the close box
  EXPECT_EQ(windows.frmwininfo.Get(), nullptr);
  ASSERT_NE(windows.form2.Get(), nullptr) << "only frmwininfo closes";
  // Lets the closed window's deletion run before a new one is opened.
  DeliverPendingEvents();

  info = OpenFrmwininfo();
  EXPECT_EQ(CaptionsOf(*info), EmptyRows);
  EXPECT_EQ(Texts(*info), EmptyRows);
  // Eight queries remain from the press before closing; the new window starts with empty rows and
  // asks nothing.
  EXPECT_EQ(version.queries, 8) << "opening asks nothing";
}

TEST_F(ProfilerTest, Label9TwiceLeavesOneFrmwininfo) {
  Form2* form = windows.ShowForm2();
  const int commonControlsBefore = win::test::InitCommonControlsCallCount();
  Click(form->Label9);
  Frmwininfo* first = windows.frmwininfo.Get();
  ASSERT_NE(first, nullptr);
  // Installed after the first open, so only the press is counted and its rows can be checked after
  // the second click.
  InstalledVersion version({2, 5, 1, 2600, "Service Pack 1"}, 1);
  Click(first->Command1);

  Click(form->Label9);
  EXPECT_EQ(windows.frmwininfo.Get(), first);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 2);
  // One more InitCommonControls call in total: the second click made no new window.
  EXPECT_EQ(win::test::InitCommonControlsCallCount(), commonControlsBefore + 1) << "created once";
  // The last row still holds the press's answer, so the window's load did not run again and clear
  // the rows.
  EXPECT_EQ(Texts(*first)[12], "WinXP") << "its load did not run again";
  EXPECT_TRUE(win::IsWindowVisible(form->window)) << "Form2 stays open";
}

TEST_F(ProfilerTest, ReturnLinkClosesFrmwininfoAndShowsForm2) {
  Frmwininfo* info = OpenFrmwininfo();
  Form2* form = windows.form2.Get();
  Click(info->lblreturn);
  EXPECT_EQ(windows.frmwininfo.Get(), nullptr);
  // The same Form2 remains, and the adapter count is still 1, so no new load ran.
  EXPECT_EQ(windows.form2.Get(), form) << "the open Form2 is only brought to the front";
  EXPECT_EQ(statusRequests, 1);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 1);
}

TEST_F(ProfilerTest, ReturnLinkAfterForm2ClosedCreatesItAgain) {
  Frmwininfo* info = OpenFrmwininfo();
  // Quit on Form2 while the info window stays open.
  Click(windows.form2.Get()->Label4);
  EXPECT_EQ(windows.form2.Get(), nullptr);
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 1) << "frmwininfo stays open";
  DeliverPendingEvents();

  // With no Form2 left, the return link must create and load a new one.
  Click(info->lblreturn);
  EXPECT_EQ(windows.frmwininfo.Get(), nullptr);
  Form2* again = windows.form2.Get();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(win::IsWindowVisible(again->window));
  EXPECT_EQ(statusRequests, 2) << "the new Form2's load asked the adapter again";
  // The new Form2 shows the fixture's scripted adapter address again.
  EXPECT_EQ(Utf8(win::Text(again->Text1)), "00 0C 29 0A FF 01");
  EXPECT_EQ(win::OpenWindowCount(TestApp()), 1);
}

// ---- centring ----

TEST_F(ProfilerTest, FrmwininfoLoadCentresIt) {
  // Created with an empty callback and moved to the corner, so only the load can put it back in
  // the centre.
  auto info = CreateFrmwininfo(TestApp(), [] {});
  win::MoveWindow(info->window, 0, 0);
  LoadFrmwininfo(TestApp(), *info);
  // 800 pixels at 15 twips each give 12000 twips.
  ASSERT_EQ(win::ScreenSize(TestApp()), (win::TwipsSize{12000, 12000}))
      << "the offscreen platform's 800 x 800 pixel screen";
  const TwipsRect outer = win::OuterRect(info->window);
  ASSERT_EQ(outer.width, FrmwininfoClientSize.width) << "no frame on the offscreen platform";
  ASSERT_EQ(outer.height, FrmwininfoClientSize.height);
  // (12000 - 6315) / 2 = 2842 and (12000 - 6495) / 2 = 2752 twips, in whole pixels.
  EXPECT_EQ(outer.left, 2835);
  EXPECT_EQ(outer.top, 2745);
  win::CloseWindow(info->window);
}

}  // namespace
}  // namespace profiler::test
