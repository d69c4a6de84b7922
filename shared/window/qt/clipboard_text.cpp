/*
 * Clipboard data that holds a text snapshot and renders it only when asked for: as a QString for
 * string requests, otherwise as UTF-8 bytes. The snapshot is read in chunks. The UTF-8 path counts
 * bytes in one pass and fills a single array in a second pass, joining surrogate pairs split
 * across chunks. A failed allocation while rendering gives an empty QVariant. Text() copies the
 * units directly, so a failure there reaches its caller.
 */
#include "clipboard_text.h"

#include <QByteArray>
#include <algorithm>
#include <new>
#include <utility>

#include "text/text_buffer.h"

namespace win::qt {
namespace {

const QString kPlainText = QStringLiteral("text/plain");

// High surrogates are 0xD800–0xDBFF and low ones are 0xDC00–0xDFFF.
bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Writes UTF-8 for code units that arrive in chunks; a pair cut between two chunks is joined,
// and a lone surrogate becomes U+FFFD. With no output it only counts the bytes.
class Utf8Writer {
 public:
  explicit Utf8Writer(char* out) : out_(out) {}

  void Append(std::u16string_view units) {
    for (const char16_t unit : units) {
      // A pending high followed by anything but a low is lone and becomes U+FFFD; the current unit
      // is then handled as usual.
      if (pendingHigh_ != 0) {
        const char16_t high = std::exchange(pendingHigh_, 0);
        if (IsLow(unit)) {
          // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          Put(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00));
          continue;
        }
        Put(0xFFFD);
      }
      if (IsHigh(unit)) {
        pendingHigh_ = unit;
      } else {
        Put(IsLow(unit) ? char32_t{0xFFFD} : char32_t{unit});
      }
    }
  }
  // A high surrogate ending the text would otherwise be dropped. Both passes call this, so the
  // counted length matches the bytes written.
  void Finish() {
    if (pendingHigh_ != 0) Put(0xFFFD);
    pendingHigh_ = 0;
  }
  qsizetype Written() const { return written_; }

 private:
  void Put(char32_t c) {
    char bytes[4];
    int count = 0;
    // For example, U+00E9 takes the two-byte branch: 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (c < 0x80) {
      bytes[count++] = static_cast<char>(c);
    } else if (c < 0x800) {
      bytes[count++] = static_cast<char>(0xC0 | (c >> 6));
      bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes[count++] = static_cast<char>(0xE0 | (c >> 12));
      bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes[count++] = static_cast<char>(0xF0 | (c >> 18));
      bytes[count++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    if (out_ != nullptr) {
      for (int i = 0; i < count; ++i) out_[written_ + i] = bytes[i];
    }
    written_ += count;
  }

  char* out_;
  qsizetype written_ = 0;
  char16_t pendingHigh_ = 0;
};

qsizetype Utf8Length(const TextPart& part) {
  Utf8Writer counter(nullptr);
  part.snapshot.Read(part.range, [&counter](std::u16string_view chunk) {
    counter.Append(chunk);
    return true;
  });
  counter.Finish();
  return counter.Written();
}

// Counted first, so that the one array is made at its final size: growing it as it fills
// would need up to twice the memory at the moment it moves.
QByteArray Utf8Of(const TextPart& part) {
  QByteArray bytes(Utf8Length(part), Qt::Uninitialized);
  Utf8Writer writer(bytes.data());
  part.snapshot.Read(part.range, [&writer](std::u16string_view chunk) {
    writer.Append(chunk);
    return true;
  });
  writer.Finish();
  return bytes;
}

QString StringOf(const TextPart& part) {
  // Sized to the range clamped to the snapshot's length. It is truncated afterwards to the units
  // Read actually delivered.
  QString text(static_cast<qsizetype>(std::min(part.range.length, part.snapshot.Length())),
               Qt::Uninitialized);
  qsizetype at = 0;
  part.snapshot.Read(part.range, [&text, &at](std::u16string_view chunk) {
    std::copy(chunk.begin(), chunk.end(), reinterpret_cast<char16_t*>(text.data()) + at);
    at += static_cast<qsizetype>(chunk.size());
    return true;
  });
  text.truncate(at);
  return text;
}

}  // namespace

QVariant RenderText(const TextPart& part, QMetaType type) {
  try {
    // Every type other than QString gets the UTF-8 bytes.
    if (type.id() == QMetaType::QString) return StringOf(part);
    return Utf8Of(part);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

ClipboardText::ClipboardText(Source source) : source_(std::move(source)) {}

std::u16string ClipboardText::Text() const {
  const TextPart part = source_();
  std::u16string text;
  text.reserve(std::min(part.range.length, part.snapshot.Length()));
  part.snapshot.Read(part.range, [&text](std::u16string_view chunk) {
    text.append(chunk);
    return true;
  });
  return text;
}

QStringList ClipboardText::formats() const { return {kPlainText}; }

bool ClipboardText::hasFormat(const QString& mimeType) const { return mimeType == kPlainText; }

QVariant ClipboardText::retrieveData(const QString& mimeType, QMetaType type) const {
  // Only text/plain is offered, matching formats() and hasFormat().
  if (mimeType != kPlainText) return {};
  try {
    // The source itself may allocate, so it runs inside the try as well.
    return RenderText(source_(), type);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

TextPart PartOfText(std::u16string_view text) {
  // In the engine's compact form, about a byte a character, while it waits to be asked for.
  const text::TextBuffer buffer(text);
  // The range covers the whole text, starting at unit 0.
  return TextPart{buffer.Snapshot(), {0, text.size()}};
}

}  // namespace win::qt
