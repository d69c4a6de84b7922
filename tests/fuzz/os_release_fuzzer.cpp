// What the Linux stand-in for the version service reads from the system: the kernel release
// (major, minor and build) and the os-release file (the pretty name that becomes the
// service-pack text, stored in the record's 128-byte field). Any text must parse without a
// crash, and well-formed text must give exactly what it says.
//
// Input: byte 0 holds flags (bit 0: the code page is the locale named by OSTIV_FUZZ_LOCALE,
// when set; bit 1: the well-formed pretty name is single-quoted; bit 2: a second PRETTY_NAME line
// follows it), bytes 1-12 three kernel numbers (little-endian), byte 13 which of them overflows
// 32 bits (3 and above: none), and the rest is a text used as a whole os-release file, as the
// tail of a kernel release and as a pretty name.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_expect.h"
#include "fuzz_locale.h"
#include "version/get_version_ex.h"
#include "version/os_version_info.h"

namespace {

using Module2::OSVERSIONINFOA;

constexpr std::size_t kTextOffset = 14;
constexpr std::size_t kFieldSize = sizeof(OSVERSIONINFOA{}.szCSDVersion);

// Length of the valid UTF-8 character at the front of `text`, 0 when it starts with none.
std::size_t ValidUtf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC0 && lead < 0xE0) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead < 0xF8) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  constexpr std::uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  while (!text.empty()) {
    const std::size_t length = ValidUtf8Length(text);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

void CheckStoredName(const std::string& name, bool utf8) {
  OSVERSIONINFOA record;
  std::memset(&record, 0xA5, sizeof record);
  Module2::StoreCsdVersion(record, name);
  const std::string_view field(record.szCSDVersion, kFieldSize);
  FUZZ_EXPECT(field.back() == '\0');
  const bool hasNul = name.find('\0') != std::string::npos;
  const std::size_t stored = field.find('\0');
  // A NUL inside the name is stored like any other character; the text ends at the first one.
  if (!hasNul) FUZZ_EXPECT(field.find_first_not_of('\0', stored) == std::string_view::npos);
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (name.size() < kFieldSize && !hasNul && (utf8 || ascii)) {
    FUZZ_EXPECT(field.substr(0, stored) == name);
  }
  if (!utf8) return;
  // UTF-8 is stored as it is, cut before the first character that would not fit whole.
  const std::size_t limit = std::min(name.size(), kFieldSize - 1);
  std::size_t copied = 0;
  while (copied < limit && field[copied] == name[copied]) ++copied;
  FUZZ_EXPECT(field.find_first_not_of('\0', copied) == std::string_view::npos);
  FUZZ_EXPECT(copied + 3 >= limit);
  if (copied < name.size() && IsValidUtf8(name)) {
    FUZZ_EXPECT(copied + ValidUtf8Length(std::string_view(name).substr(copied)) > kFieldSize - 1);
  }
}

std::string PlainValue(std::string_view text) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ._()/+-,:";
  std::string value;
  for (char c : text) value += kPlain[static_cast<unsigned char>(c) % kPlain.size()];
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::array<std::uint8_t, kTextOffset> header{};
  std::copy(data, data + std::min(size, header.size()), header.begin());
  const std::string_view text =
      size > kTextOffset
          ? std::string_view(reinterpret_cast<const char*>(data + kTextOffset), size - kTextOffset)
          : std::string_view{};
  const bool useOtherLocale = ostiv::fuzz::UseCodePage((header[0] & 1) != 0);

  // Any file: the name cannot be longer than the file, a file that never assigns it gives the
  // default, and whatever it is, it is stored safely.
  const std::string anyName = Module2::PrettyNameFromOsRelease(text);
  if (text.find("PRETTY_NAME=") == std::string_view::npos) {
    FUZZ_EXPECT(anyName == "Linux");
  } else {
    FUZZ_EXPECT(anyName.size() <= text.size());
  }
  CheckStoredName(anyName, !useOtherLocale);

  // A well-formed file names its pretty name exactly; the last assignment wins.
  const std::string value = PlainValue(text);
  const bool singleQuoted = (header[0] & 2) != 0;
  const bool assignedTwice = (header[0] & 4) != 0;
  std::string file = "NAME=\"Some OS\"\n";
  file += singleQuoted ? "PRETTY_NAME='" + value + "'\n" : "PRETTY_NAME=\"" + value + "\"\r\n";
  if (assignedTwice) file += "  PRETTY_NAME=Second\\ name # comment\n";
  file += "ID=some\n";
  FUZZ_EXPECT(Module2::PrettyNameFromOsRelease(file) == (assignedTwice ? "Second name" : value));

  // Any kernel release; then one that starts with three numbers.
  Module2::ParseKernelRelease(text);
  std::uint32_t numbers[3];
  std::memcpy(numbers, header.data() + 1, sizeof numbers);
  const unsigned overflowing = header[13];
  std::string release;
  Module2::KernelVersion expected;
  std::uint32_t* const parts[3] = {&expected.Major, &expected.Minor, &expected.Build};
  for (unsigned i = 0; i < 3; ++i) {
    if (i > 0) release += '.';
    if (i == overflowing) {
      release += std::to_string(std::uint64_t{numbers[i]} + (std::uint64_t{1} << 32));
    } else {
      release += std::to_string(numbers[i]);
      if (i < overflowing || overflowing > 2) *parts[i] = numbers[i];
    }
  }
  release += "-";
  release += text;
  FUZZ_EXPECT(Module2::ParseKernelRelease(release) == expected);
  return 0;
}
