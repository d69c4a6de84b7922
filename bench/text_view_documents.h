#pragma once
// The documents the text view's benchmarks run over: 100 MiB of ordinary lines, and ten lines
// of 1 MiB each.

#include <random>
#include <string>

namespace ostiv::bench {

inline constexpr std::size_t kDocumentBytes = 100 * 1024 * 1024;

enum class Sentences { No, Yes };

// Lines of 20 to 120 characters of prose-like ASCII ending in LF, as the engine's benchmark
// makes them; with Sentences::Yes a full stop now and then, so that sentences end inside.
inline std::string MakeLines(Sentences sentences = Sentences::No) {
  std::mt19937 random(2004);
  std::uniform_int_distribution<int> lineLength(20, 120);
  std::uniform_int_distribution<int> letter(0, 25);
  std::string text;
  text.reserve(kDocumentBytes + 256);
  while (text.size() < kDocumentBytes) {
    const int length = lineLength(random);
    for (int i = 0; i < length; ++i) {
      if (sentences == Sentences::Yes && i % 31 == 30) {
        text += ". ";
      } else {
        text.push_back(i % 7 == 6 ? ' ' : static_cast<char>('a' + letter(random)));
      }
    }
    text.push_back('\n');
  }
  text.resize(kDocumentBytes);
  return text;
}

enum class Script { Latin, Arabic };

// Ten lines of 1 MiB (bytes of UTF-8): words of six letters and a space.
inline std::string MakeLongLines(Script script = Script::Latin) {
  // Arabic letters, two bytes each in UTF-8, that join on both sides.
  static const char* const kArabic[] = {"\xD8\xA8", "\xD8\xAA", "\xD8\xB3",
                                        "\xD9\x84", "\xD9\x85", "\xD9\x86"};
  std::string text;
  for (int line = 0; line < 10; ++line) {
    const std::size_t end = text.size() + 1024 * 1024;
    for (int i = 0; text.size() < end; ++i) {
      if (i % 7 == 6) {
        text.push_back(' ');
      } else if (script == Script::Latin) {
        text.push_back(static_cast<char>('a' + i % 26));
      } else {
        text += kArabic[i % 6];
      }
    }
    text.push_back('\n');
  }
  return text;
}

}  // namespace ostiv::bench
