// Any version record the service can hand back (any numbers, any 128 service-pack bytes, any
// return value) must give the Windows information window its 13 row texts, and a failed query
// must leave the caller's details as they were.
//
// Input: byte 0 chooses the ANSI code page (bit 0: the locale named by OSTIV_FUZZ_LOCALE, when
// set, else C.UTF-8); bytes 1-4 are the service's return value (little-endian); bytes 5-152 are
// the record as the service leaves it. Missing bytes are zero.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_expect.h"
#include "fuzz_locale.h"
#include "version/module2.h"
#include "version/os_version_info.h"
#include "version/version_source.h"
#include "version/version_summary.h"

namespace {

using Module2::OSVERSIONINFOA;
using Module2::VersionDetails;

constexpr std::size_t kRecordOffset = 5;
constexpr std::size_t kInputSize = kRecordOffset + sizeof(OSVERSIONINFOA);

std::u16string Widen(const std::string& ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

std::u16string Decimal(long long value) { return Widen(std::to_string(value)); }

std::u16string BooleanText(bool value) { return value ? u"True" : u"False"; }

// The rows as the window computes them, in its order: one query per operation.
std::array<std::u16string, 13> RowTexts(VersionDetails& details) {
  Module2::GetVersionDetails(details);
  return {details.VersionName,
          details.VersionNumber,
          details.BuildNumber,
          details.ServicePack,
          Decimal(details.PlatformId),
          Module2::JoinVersionSummary(details),
          BooleanText(Module2::IsWin95()),
          BooleanText(Module2::IsWin98()),
          BooleanText(Module2::IsWinME()),
          BooleanText(Module2::IsWinNT4()),
          BooleanText(Module2::IsWin2000()),
          BooleanText(Module2::IsWinXP()),
          Module2::GetWinVer()};
}

std::u16string ExpectedVersionName(std::int32_t platform, std::int32_t major, std::int32_t minor,
                                   const std::u16string& before) {
  switch (platform) {
    case 0:
      return u"Win32s";
    case 1:
      return minor == 0 ? u"Windows 95" : minor == 90 ? u"Windows ME" : u"Windows 98";
    case 2:
      if (major == 5 && minor == 0) return u"Windows 2000";
      if (major == 5 && minor == 1) return u"Windows XP";
      return u"Windows NT";
    default:
      return before;
  }
}

std::u16string ExpectedWinVer(std::int32_t platform, std::int32_t major, std::int32_t minor) {
  if (platform == 0) return u"32s";
  if (platform == 1) return minor == 0 ? u"95" : minor == 90 ? u"ME" : u"98";
  if (platform != 2) return u"";
  if (major == 3) {
    if (minor == 0) return u"NT3";
    if (minor == 1) return u"NT3.1";
    if (minor == 5) return u"NT3.5";
    if (minor == 51) return u"NT3.51";
    return u"";
  }
  if (major == 4) return u"NT 4";
  if (major == 5 && minor == 0) return u"Win2000";
  if (major == 5 && minor == 1) return u"WinXP";
  return u"";
}

bool IsWellFormedUtf16(const std::u16string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

void CheckServicePack(const OSVERSIONINFOA& record, const std::u16string& servicePack,
                      const std::u16string& before) {
  const char* const field = record.szCSDVersion;
  const void* const nul = std::memchr(field, '\0', sizeof record.szCSDVersion);
  if (nul == nullptr) {
    FUZZ_EXPECT(servicePack == before);
    return;
  }
  const auto length = static_cast<std::size_t>(static_cast<const char*>(nul) - field);
  FUZZ_EXPECT(servicePack.find(u'\0') == std::u16string::npos);
  FUZZ_EXPECT(servicePack.size() <= length);
  FUZZ_EXPECT(IsWellFormedUtf16(servicePack));
  bool ascii = true;
  for (std::size_t i = 0; i < length; ++i)
    ascii = ascii && static_cast<unsigned char>(field[i]) < 0x80;
  // Every code page these programs meet keeps ASCII as it is.
  if (ascii) FUZZ_EXPECT(servicePack == Widen(std::string(field, length)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kInputSize> input{};
  std::copy(data, data + std::min(size, input.size()), input.begin());

  ostiv::fuzz::UseCodePage((input[0] & 1) != 0);
  std::uint32_t returnBits = 0;
  for (int i = 0; i < 4; ++i) returnBits |= std::uint32_t{input[1 + i]} << (8 * i);
  const auto returnValue = static_cast<int>(returnBits);
  OSVERSIONINFOA written;
  std::memcpy(&written, input.data() + kRecordOffset, sizeof written);

  int calls = 0;
  const Module2::ScopedVersionSource source([&](OSVERSIONINFOA* record) {
    FUZZ_EXPECT(record != nullptr);
    FUZZ_EXPECT(record->dwOSVersionInfoSize == sizeof(OSVERSIONINFOA));
    ++calls;
    *record = written;
    return returnValue;
  });

  const VersionDetails before{12345, u"name before", u"number before", u"pack before",
                              u"build before"};
  VersionDetails details = before;
  const std::array<std::u16string, 13> rows = RowTexts(details);
  FUZZ_EXPECT(calls == 8);

  if (returnValue != 1) {
    FUZZ_EXPECT(details == before);
    for (std::size_t row = 6; row <= 11; ++row) FUZZ_EXPECT(rows[row] == u"False");
    FUZZ_EXPECT(rows[12].empty());
    return 0;
  }

  const auto platform = static_cast<std::int32_t>(written.dwPlatformId);
  const auto major = static_cast<std::int32_t>(written.dwMajorVersion);
  const auto minor = static_cast<std::int32_t>(written.dwMinorVersion);
  char number[32];
  std::snprintf(number, sizeof number, "%d.%d", major, minor);
  char build[16];
  std::snprintf(build, sizeof build, "%u", written.dwBuildNumber & 0xFFFFu);

  FUZZ_EXPECT(details.PlatformId == platform);
  FUZZ_EXPECT(rows[0] == ExpectedVersionName(platform, major, minor, before.VersionName));
  FUZZ_EXPECT(rows[1] == Widen(number));
  FUZZ_EXPECT(rows[2] == Widen(build));
  CheckServicePack(written, rows[3], before.ServicePack);
  FUZZ_EXPECT(rows[4] == Widen(std::to_string(platform)));
  FUZZ_EXPECT(rows[5] == rows[0] + u" " + rows[1] + u" build " + rows[2] + u" (" + rows[3] + u")");

  const bool family95 = platform == 1;
  const bool familyNt = platform == 2;
  FUZZ_EXPECT(rows[6] == BooleanText(family95 && major == 4 && minor == 0));
  // A 4.x record (x > 0) from outside the 95 family is where the two readings of IsWin98 part
  // (does the family test cover both alternatives?); the module's unit tests pin its choice, so
  // only what both readings agree on is checked here.
  if (family95 && (major > 4 || (major == 4 && minor > 0))) FUZZ_EXPECT(rows[7] == u"True");
  if (!(major > 4 && family95) && !(major == 4 && minor > 0)) FUZZ_EXPECT(rows[7] == u"False");
  FUZZ_EXPECT(rows[8] == BooleanText(family95 && major == 4 && minor == 90));
  FUZZ_EXPECT(rows[9] == BooleanText(familyNt && major == 4));
  FUZZ_EXPECT(rows[10] == BooleanText(familyNt && major == 5 && minor == 0));
  FUZZ_EXPECT(rows[11] == BooleanText(familyNt && major == 5 && minor == 1));
  FUZZ_EXPECT(rows[12] == ExpectedWinVer(platform, major, minor));
  return 0;
}
