/*
 * Lays out one line of text with the platform's Uniscribe shaper for a text view. The
 * UniscribeLine constructor splits the line into runs of one script and bidi level, then shapes
 * each run with the view's font or the first fallback face that has its glyphs. It then fixes
 * caret stops and word classes, orders the runs visually and widens tabs. Afterwards the object
 * answers caret positions, hit tests, cursor and word steps, selection spans and drawing.
 * ShapingFonts outlives single lines and remembers, per script, which font worked. A pre-edit text
 * is laid out inside the line, and Raw and Unraw keep it out of document positions.
 */
#include "line_layout.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "text_view/placeholders.h"

namespace win::win32 {

namespace {

// Written into the shaped copy over every unit of a placeholder. Its glyphs are blanked
// afterwards, and neither Covers nor ShapeWith rejects a font for lacking it.
constexpr wchar_t kObject = 0xFFFC;

// Faces tried, in order, for a run the view's font has no glyphs for: those of the Windows
// versions the programs run on, then the common ones of a Linux desktop that Wine finds.
constexpr std::array<const wchar_t*, 12> kFallbackFaces = {
    L"Tahoma",          L"Microsoft Sans Serif", L"Arial Unicode MS", L"Segoe UI",
    L"Segoe UI Symbol", L"Segoe UI Emoji",       L"Mangal",           L"Nirmala UI",
    L"DejaVu Sans",     L"Noto Sans",            L"Noto Color Emoji", L"FreeSerif"};


// Calls a shaper function without a device context first, as its cache usually answers; with
// the font selected only when the cache asks for it.
template <typename Call>
HRESULT WithCache(HDC dc, HFONT font, Call call) {
  // The first try passes no context, so the shaper must answer from the cache. E_PENDING means the
  // cache lacks the font's data; only then is the font selected into dc and the call repeated,
  // after which the context's previous font goes back.
  HRESULT result = call(nullptr);
  if (result != E_PENDING) return result;
  const HGDIOBJ old = ::SelectObject(dc, font);
  result = call(dc);
  ::SelectObject(dc, old);
  return result;
}

bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsEmojiModifier(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
// A pictograph right after a zero width joiner is kept in the joiner's cluster, so a joined
// sequence stays one stop.
bool IsPictograph(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF);
}

// Windows' ScriptBreak stops inside fewer clusters than the rules of grapheme clusters say, and
// Wine's stops at every code point but a low surrogate: marks, joiners, emoji modifiers and
// sequences, and flags (pairs of regional indicators) are kept with what they belong to here.
void KeepClustersWhole(std::u16string_view text, std::vector<SCRIPT_LOGATTR>& attributes) {
  // Types are fetched in chunks of 512 to keep the buffer fixed. regional and previous carry over
  // between chunks, so a pair split across a chunk edge still joins.
  constexpr std::size_t kChunk = 512;
  std::array<WORD, kChunk> types{};
  std::size_t regional = 0;  // regional indicators in a row so far
  char32_t previous = 0;
  for (std::size_t chunk = 0; chunk < text.size(); chunk += kChunk) {
    const std::size_t count = std::min(kChunk, text.size() - chunk);
    if (!::GetStringTypeW(CT_CTYPE3, reinterpret_cast<const wchar_t*>(text.data() + chunk),
                          static_cast<int>(count), types.data())) {
      // On failure every type in the chunk counts as zero, so only the code-point tests below can
      // join a character.
      types.fill(0);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = chunk + i;
      char32_t c = text[at];
      // A low surrogate after a high one is never a stop, whatever the shaper said.
      if (c >= 0xDC00 && c <= 0xDFFF && at > 0 && text[at - 1] >= 0xD800 &&
          text[at - 1] <= 0xDBFF) {
        attributes[at].fCharStop = 0;  // the second half of a pair, never a stop
        attributes[at].fWordStop = 0;
        continue;
      }
      if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
          text[at + 1] <= 0xDFFF) {
        // The pair is combined into one code point for the tests below. For example, D83C DDE6
        // gives 0x10000 + (0x3C << 10) + 0x1E6 = 0x1F1E6, a regional indicator.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[at + 1] - 0xDC00);
      }
      bool joins = (types[i] & (C3_NONSPACING | C3_VOWELMARK)) != 0 || c == 0x200C ||
                   c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || IsEmojiModifier(c) ||
                   (c >= 0xE0020 && c <= 0xE007F);
      if (previous == 0x200D && IsPictograph(c)) joins = true;
      // A consonant after a virama makes a conjunct with the one before it (Devanagari to
      // Malayalam, whose blocks share the layout).
      if (previous >= 0x0900 && previous < 0x0D80 && (previous & 0x7F) == 0x4D &&
          (c & ~0x7Fu) == (previous & ~0x7Fu) && (c & 0x7F) >= 0x15 && (c & 0x7F) <= 0x39) {
        // The test reads previous as unit 0x4D of its 128-unit block and c as a unit from 0x15 to
        // 0x39 of the same block. For example, 0x094D followed by 0x0915 joins.
        joins = true;
      }
      if (IsRegionalIndicator(c)) {
        // Indicators pair up from the start of each run of them: the second, fourth and so on join
        // the one before, so four in a row make two flags.
        joins = regional % 2 == 1;
        ++regional;
      } else {
        regional = 0;
      }
      // The first character of the text has nothing before it and is never joined.
      if (joins && at > 0) {
        attributes[at].fCharStop = 0;
        attributes[at].fWordStop = 0;
      }
      previous = c;
    }
  }
}

// Characters a font need not have: the shaper draws them as nothing or as part of another.
bool NeedsNoGlyph(wchar_t c) {
  // Covers skips these characters, so a font is not passed over for lacking glyphs the shaper does
  // not draw.
  return c < 0x20 || c == kObject || c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) ||
         (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// Whether the font has a glyph for every character of a run. A font of bitmaps (the dialogs'
// MS Sans Serif) reaches the shaper as characters, not glyphs, so the shaper cannot tell what
// it lacks; the system's glyph lookup can. Such a font has nothing beyond the first plane.
bool Covers(HDC dc, HFONT font, const wchar_t* chars, int length) {
  const HGDIOBJ old = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const bool outlines = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0;
  std::vector<WORD> glyphs(static_cast<std::size_t>(length));
  const DWORD found =
      ::GetGlyphIndicesW(dc, chars, length, glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  ::SelectObject(dc, old);
  // When the lookup itself fails, the font is taken as covering the run and shaping decides.
  if (found == GDI_ERROR) return true;
  for (int i = 0; i < length; ++i) {
    const wchar_t c = chars[i];
    // A surrogate rejects a bitmap font at once; for an outline font it is left to ShapeWith's
    // check against the default glyph.
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (!outlines) return false;
      continue;  // looked up by the shaper, not here
    }
    // With GGI_MARK_NONEXISTING_GLYPHS, a character the font lacks comes back as glyph 0xFFFF.
    if (!NeedsNoGlyph(c) && glyphs[static_cast<std::size_t>(i)] == 0xFFFF) return false;
  }
  return true;
}

}  // namespace

// ---- fonts --------------------------------------------------------------------------------

ShapingFonts::~ShapingFonts() { Clear(); }

// Frees every shaping cache but deletes only the fonts the list created; the primary belongs to
// the caller. Fallback ranks and script preferences hold indices into fonts_, so they are cleared
// with it.
void ShapingFonts::Clear() {
  for (Entry& entry : fonts_) {
    ::ScriptFreeCache(&entry.cache);
    if (entry.owned) ::DeleteObject(entry.font);
  }
  fonts_.clear();
  fallbacks_.clear();
  preferred_.clear();
}

std::optional<std::size_t> ShapingFonts::Preferred(WORD script) const {
  const auto found = preferred_.find(script);
  if (found == preferred_.end()) return std::nullopt;
  return found->second;
}

// Fallbacks copy the old primary's size and preferences were learned with it, so everything starts
// over. The primary is always index 0.
void ShapingFonts::SetPrimary(HFONT font) {
  Clear();
  fonts_.push_back({font, false});
}

// Fallback faces are created lazily, one rank per entry of kFallbackFaces. fallbacks_ caches each
// rank as an index into fonts_, or SIZE_MAX for a face the system lacks. The function returns
// false only past the last face. For example, if only the second face exists, rank 0 gives index 0
// (skip it) and rank 1 gives 1.
bool ShapingFonts::Fallback(std::size_t rank, std::size_t& index) {
  while (fallbacks_.size() <= rank) {
    const std::size_t tried = fallbacks_.size();
    if (tried >= kFallbackFaces.size()) return false;
    // The fallback copies the primary's LOGFONT, so height, weight and style match; only the face
    // and the charset change.
    LOGFONTW logical{};
    ::GetObjectW(fonts_[0].font, sizeof logical, &logical);
    logical.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(logical.lfFaceName, kFallbackFaces[tried], LF_FACESIZE);
    HFONT font = ::CreateFontIndirectW(&logical);
    // The system maps a face it lacks to another one silently: that one is no fallback.
    bool present = false;
    if (font) {
      HDC dc = ::CreateCompatibleDC(nullptr);
      const HGDIOBJ old = ::SelectObject(dc, font);
      wchar_t face[LF_FACESIZE] = {};
      ::GetTextFaceW(dc, LF_FACESIZE, face);
      ::SelectObject(dc, old);
      ::DeleteDC(dc);
      // The face actually selected is compared, ignoring case, with the one asked for.
      present = ::lstrcmpiW(face, kFallbackFaces[tried]) == 0;
    }
    if (!present) {
      if (font) ::DeleteObject(font);
      fallbacks_.push_back(SIZE_MAX);
      continue;
    }
    fonts_.push_back({font, true});
    fallbacks_.push_back(fonts_.size() - 1);
  }
  // Index 0 is the primary, which Shape has already tried, and the caller passes over it.
  if (fallbacks_[rank] == SIZE_MAX) {
    index = 0;
    return true;  // a face not present: the caller moves on to the next rank
  }
  index = fallbacks_[rank];
  return true;
}

const SCRIPT_FONTPROPERTIES& ShapingFonts::Properties(HDC dc, std::size_t index) {
  Entry& entry = fonts_[index];
  // Properties are fetched once per font; on failure hasProperties stays false, so the next call
  // asks again.
  if (!entry.hasProperties) {
    entry.properties.cBytes = sizeof entry.properties;
    entry.hasProperties = SUCCEEDED(WithCache(dc, entry.font, [&](HDC with) {
      return ::ScriptGetFontProperties(with, &entry.cache, &entry.properties);
    }));
  }
  return entry.properties;
}

WORD ShapingFonts::DefaultGlyph(HDC dc, std::size_t index) {
  // wgDefault is the glyph the font shows for a character it lacks; ShapeWith rejects a font whose
  // run contains it.
  return Properties(dc, index).wgDefault;
}

// The glyph that draws nothing, laid over every placeholder's objects.
WORD ShapingFonts::BlankGlyph(HDC dc, std::size_t index) { return Properties(dc, index).wgBlank; }

// ---- direction ----------------------------------------------------------------------------

text_view::Direction FirstStrongDirection(std::u16string_view text) {
  // Scans in chunks of 256 and returns the direction of the first strongly directional character.
  // Text with none, or a failed type lookup, counts as left to right. For example, "123 abc" is
  // decided at 'a', since digits are not strong.
  constexpr std::size_t kChunk = 256;
  std::array<WORD, kChunk> types{};
  for (std::size_t at = 0; at < text.size(); at += kChunk) {
    const int count = static_cast<int>(std::min(kChunk, text.size() - at));
    if (!::GetStringTypeW(CT_CTYPE2, reinterpret_cast<const wchar_t*>(text.data() + at), count,
                          types.data())) {
      break;
    }
    for (int i = 0; i < count; ++i) {
      if (types[i] == C2_LEFTTORIGHT) return text_view::Direction::LeftToRight;
      if (types[i] == C2_RIGHTTOLEFT) return text_view::Direction::RightToLeft;
    }
  }
  return text_view::Direction::LeftToRight;
}

bool InsideCluster(std::u16string_view text, std::size_t at) {
  // Uses only the code-point rules of KeepClustersWhole, not the shaper, so it needs no font. The
  // text's ends, and offsets past it, are never inside a cluster.
  if (at == 0 || at >= text.size()) return false;
  std::vector<SCRIPT_LOGATTR> attributes(text.size(), SCRIPT_LOGATTR{});
  for (SCRIPT_LOGATTR& attribute : attributes) attribute.fCharStop = 1;
  KeepClustersWhole(text, attributes);
  return attributes[at].fCharStop == 0;
}

// ---- layout -------------------------------------------------------------------------------

UniscribeLine::UniscribeLine(ShapingFonts& fonts, HDC dc, std::u16string_view line,
                             const LayoutOptions& options, const text_view::PreEditPlace* preEdit)
    : fonts_(fonts), direction_(options.direction) {
  std::u16string text(line);
  if (preEdit && !preEdit->text.empty()) {
    // The pre-edit is inserted into the laid-out text, with an insertion point past the end
    // clamped to it. From here on, offsets are raw and count the pre-edit.
    preEditAt_ = std::min(preEdit->at, text.size());
    preEditLength_ = preEdit->text.size();
    text.insert(preEditAt_, preEdit->text);
  }
  length_ = text.size();
  logical_.assign(length_, SCRIPT_LOGATTR{});
  // An empty line keeps no runs; every query below checks length_ or visual_ before indexing them.
  if (length_ == 0) return;

  // What the shaper sees: placeholders as objects, tabs as spaces widened below.
  std::u16string shaped(text);
  std::vector<std::size_t> tabs;
  for (std::size_t at = 0; at < length_;) {
    const text_view::CodePoint point = text_view::CodePointAt(text, at);
    // Every unit of a placeholder, both halves of a surrogate pair included, becomes an object.
    // Its width comes from the options, or is 0 when none is given.
    if (text_view::ShownAsPlaceholder(point.value)) {
      Placeholder placeholder;
      placeholder.offset = at;
      placeholder.length = point.length;
      placeholder.character = point.value;
      placeholder.width =
          options.placeholderWidth ? options.placeholderWidth(placeholder.character) : 0;
      placeholders_.push_back(placeholder);
      for (std::size_t i = at; i < at + point.length; ++i) shaped[i] = kObject;
    } else if (text[at] == u'\t') {
      // Tabs are shaped as spaces so that the font has a glyph for them; their width is set once
      // the visual order is known.
      shaped[at] = u' ';
      tabs.push_back(at);
    }
    at += point.length;
  }

  // Runs of one script and one bidi level.
  SCRIPT_CONTROL control{};
  SCRIPT_STATE state{};
  state.uBidiLevel = direction_ == text_view::Direction::RightToLeft ? 1 : 0;
  // ScriptItemize writes one item more than it reports, whose iCharPos marks the end, so length_ +
  // 2 leaves room even for one item per character.
  std::vector<SCRIPT_ITEM> scriptItems(length_ + 2);
  int itemCount = 0;
  const auto* chars = reinterpret_cast<const wchar_t*>(shaped.data());
  if (FAILED(::ScriptItemize(chars, static_cast<int>(length_), static_cast<int>(scriptItems.size()),
                             &control, &state, scriptItems.data(), &itemCount))) {
    // When itemizing fails, the whole line becomes one run at the paragraph's level, with the end
    // marker in the second slot.
    itemCount = 1;
    scriptItems[0] = SCRIPT_ITEM{};
    scriptItems[0].a.s.uBidiLevel = state.uBidiLevel;
    scriptItems[0].a.fRTL = state.uBidiLevel & 1;
    scriptItems[1].iCharPos = static_cast<int>(length_);
  }
  items_.resize(static_cast<std::size_t>(itemCount));
  for (int i = 0; i < itemCount; ++i) {
    Item& item = items_[static_cast<std::size_t>(i)];
    item.start = static_cast<std::size_t>(scriptItems[i].iCharPos);
    // Each run's length is the next run's start less its own; the end marker bounds the last one.
    item.length = static_cast<std::size_t>(scriptItems[i + 1].iCharPos) - item.start;
    item.analysis = scriptItems[i].a;
  }

  for (Item& item : items_) {
    // ScriptBreak sets the stops per run. The steps after it mostly take stops away, except at the
    // starts of placeholders and of the pre-edit.
    Shape(dc, shaped, item);
    ::ScriptBreak(chars + item.start, static_cast<int>(item.length), &item.analysis,
                  logical_.data() + item.start);
    // Characters the shaper made into one cluster (a conjunct, a ligature) are one stop.
    for (std::size_t i = 1; i < item.length; ++i) {
      // clusters maps each character to the first glyph of its cluster, so equal neighbours were
      // shaped together.
      if (item.clusters[i] == item.clusters[i - 1]) logical_[item.start + i].fCharStop = 0;
    }
    // A placeholder reaches the shaper as objects that draw nothing, the first as wide as the
    // box the view draws over it.
    const WORD blank = fonts_.BlankGlyph(dc, item.font);
    // Placeholders are matched to runs by their first unit, and the glyphs of all their units are
    // overwritten.
    for (const Placeholder& placeholder : placeholders_) {
      if (placeholder.offset < item.start || placeholder.offset >= item.start + item.length)
        continue;
      for (std::size_t i = placeholder.offset; i < placeholder.offset + placeholder.length; ++i) {
        const std::size_t glyph = item.clusters[i - item.start];
        item.glyphs[glyph] = blank;
        // Only the first object carries the width, so a two-unit placeholder is as wide as a
        // one-unit one.
        item.advances[glyph] = i == placeholder.offset ? placeholder.width : 0;
        item.offsets[glyph] = GOFFSET{};
      }
    }
  }
  // Applied to the real text, not the shaped copy, so the code-point rules see the actual
  // characters.
  KeepClustersWhole(text, logical_);
  for (const Placeholder& placeholder : placeholders_) {
    // Each placeholder is exactly one stop and one word stop, whatever the rules above decided.
    logical_[placeholder.offset].fCharStop = 1;
    logical_[placeholder.offset].fWordStop = 1;
    for (std::size_t i = 1; i < placeholder.length; ++i)
      logical_[placeholder.offset + i].fCharStop = 0;
  }
  // Words: runs of letters and digits, of spaces, and of anything else, as the edit control
  // and the other view part them; a cluster takes its first character's kind.
  classes_.assign(length_, 0);
  constexpr std::size_t kChunk = 512;
  std::array<WORD, kChunk> types{};
  // Each character gets one of three classes from its CT_CTYPE1 type. A failed lookup makes every
  // character in that chunk kOther.
  for (std::size_t chunk = 0; chunk < length_; chunk += kChunk) {
    const std::size_t count = std::min(kChunk, length_ - chunk);
    if (!::GetStringTypeW(CT_CTYPE1, reinterpret_cast<const wchar_t*>(text.data() + chunk),
                          static_cast<int>(count), types.data())) {
      types.fill(0);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const WORD type = types[i];
      classes_[chunk + i] = (type & C1_SPACE) ? kSpace
                            : (type & (C1_ALPHA | C1_DIGIT)) ? kLetter
                                                             : kOther;
    }
  }
  // A placeholder is never part of a word, even when its character is a letter.
  for (const Placeholder& placeholder : placeholders_) classes_[placeholder.offset] = kOther;
  for (std::size_t i = 1; i < length_; ++i) {
    // Working left to right, a character inside a cluster takes its cluster's first class, so a
    // mark after a letter counts as a letter.
    if (!IsStop(i)) classes_[i] = classes_[i - 1];
  }

  // The pre-edit is one stop: the document's positions around it are its edges.
  if (preEditLength_ > 0) {
    // The whole pre-edit becomes one stop, so cursor steps never land inside it.
    logical_[preEditAt_].fCharStop = 1;
    for (std::size_t i = preEditAt_ + 1; i < preEditAt_ + preEditLength_; ++i)
      logical_[i].fCharStop = 0;
  }

  // Visual order of the runs.
  std::vector<BYTE> levels(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i)
    levels[i] = static_cast<BYTE>(items_[i].analysis.s.uBidiLevel);
  std::vector<int> order(items_.size());
  // ScriptLayout turns the runs' levels into visual order; if it fails, logical order is used.
  if (FAILED(::ScriptLayout(static_cast<int>(items_.size()), levels.data(), order.data(), nullptr))) {
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  }

  // Tabs reach the next stop from where they stand, seen from the line's left edge.
  int x = 0;
  // Runs are placed from the left in visual order; each run's x is the sum of all the advances
  // before it.
  for (const int index : order) {
    Item& item = items_[static_cast<std::size_t>(index)];
    item.x = x;
    std::vector<bool> tabGlyph(item.glyphs.size(), false);
    for (const std::size_t tab : tabs) {
      if (tab >= item.start && tab < item.start + item.length)
        tabGlyph[item.clusters[tab - item.start]] = true;
    }
    for (std::size_t g = 0; g < item.glyphs.size(); ++g) {
      if (tabGlyph[g]) {
        // A tabStop below 1 counts as 1, which keeps the division defined.
        const int stop = std::max(1, options.tabStop);
        // A tab always advances to the next multiple of the stop. With tabStop 32 at x 40, the
        // advance is (40 / 32 + 1) * 32 - 40 = 24, ending at 64; at x 64 the advance is a full 32.
        item.advances[g] = (x / stop + 1) * stop - x;
      }
      x += item.advances[g];
    }
    item.width = x - item.x;
    visual_.push_back(static_cast<std::size_t>(index));
  }
  width_ = x;

  for (Placeholder& placeholder : placeholders_) {
    const Item& item = items_[ItemOf(placeholder.offset)];
    const int leading = ItemX(item, placeholder.offset - item.start, false);
    const int trailing = ItemX(item, placeholder.offset - item.start, true);
    // The box's left edge is the smaller of the two edges, which in a right-to-left run is the
    // trailing one.
    placeholder.x = std::min(leading, trailing);
  }
}

void UniscribeLine::Shape(HDC dc, const std::u16string& shaped, Item& item) {
  // The order of tries is the view's font, then the font this script last succeeded with, then
  // each fallback face by rank. The first font that covers the run and has its glyphs wins, and it
  // is remembered for the script.
  if (ShapeWith(dc, shaped, item, 0)) return;
  const WORD script = item.analysis.eScript;
  const std::optional<std::size_t> preferred = fonts_.Preferred(script);
  if (preferred && *preferred != SIZE_MAX && ShapeWith(dc, shaped, item, *preferred)) return;
  // A preference of SIZE_MAX records that no fallback had this script, so later runs of it skip
  // the search.
  if (!preferred || *preferred != SIZE_MAX) {
    for (std::size_t rank = 0;; ++rank) {
      std::size_t font = 0;
      if (!fonts_.Fallback(rank, font)) break;
      if (font != 0 && font != preferred && ShapeWith(dc, shaped, item, font)) {
        fonts_.Prefer(script, font);
        return;
      }
    }
    if (!preferred) fonts_.Prefer(script, SIZE_MAX);
  }
  // No font has every glyph: the view's own, showing what it lacks as it does.
  item.analysis.eScript = SCRIPT_UNDEFINED;
  if (!ShapeWith(dc, shaped, item, 0)) {
    // Nothing shaped at all: one empty glyph per character keeps the offsets sound.
    item.font = 0;
    // Zero glyphs and zero advances give the run no width and nothing to draw, while clusters
    // still map each character to its own glyph.
    item.glyphs.assign(item.length, 0);
    item.clusters.resize(item.length);
    for (std::size_t i = 0; i < item.length; ++i) item.clusters[i] = static_cast<WORD>(i);
    item.attributes.assign(item.length, SCRIPT_VISATTR{});
    for (SCRIPT_VISATTR& attribute : item.attributes) attribute.fClusterStart = 1;
    item.advances.assign(item.length, 0);
    item.offsets.assign(item.length, GOFFSET{});
  }
}

// Shapes and places the run with one font. It returns false when the font lacks a glyph or a call
// fails; the item's vectors are then overwritten by the next try.
bool UniscribeLine::ShapeWith(HDC dc, const std::u16string& shaped, Item& item, std::size_t font) {
  const auto* chars = reinterpret_cast<const wchar_t*>(shaped.data()) + item.start;
  const int length = static_cast<int>(item.length);
  SCRIPT_CACHE* cache = fonts_.Cache(font);
  const HFONT handle = fonts_.Font(font);
  if (item.analysis.eScript != SCRIPT_UNDEFINED && !Covers(dc, handle, chars, length)) return false;
  // The buffer starts at 1.5 times the length plus 16 and doubles on E_OUTOFMEMORY while within 8
  // times plus 64. For 10 characters, the tries are 31, 62 and 124, and the limit is 144.
  int room = length * 3 / 2 + 16;
  int count = 0;
  HRESULT result = E_OUTOFMEMORY;
  while (result == E_OUTOFMEMORY && room <= length * 8 + 64) {
    item.glyphs.resize(static_cast<std::size_t>(room));
    item.attributes.resize(static_cast<std::size_t>(room));
    item.clusters.resize(item.length);
    result = WithCache(dc, handle, [&](HDC with) {
      return ::ScriptShape(with, cache, chars, length, room, &item.analysis, item.glyphs.data(),
                           item.clusters.data(), item.attributes.data(), &count);
    });
    if (result == E_OUTOFMEMORY) room *= 2;
  }
  // A run shaped into no glyphs also counts as a failure.
  if (FAILED(result) || count <= 0) return false;
  item.glyphs.resize(static_cast<std::size_t>(count));
  item.attributes.resize(static_cast<std::size_t>(count));

  // A glyph the font lacks, other than for a placeholder's object, sends the run on to the
  // next font.
  if (item.analysis.eScript != SCRIPT_UNDEFINED) {
    const WORD missing = fonts_.DefaultGlyph(dc, font);
    std::vector<bool> ours(item.glyphs.size(), false);
    for (int i = 0; i < length; ++i) {
      // The glyphs of object characters may be the default glyph; marking them keeps them from
      // rejecting the font.
      if (chars[i] == kObject) ours[item.clusters[static_cast<std::size_t>(i)]] = true;
    }
    for (std::size_t g = 0; g < item.glyphs.size(); ++g) {
      if (item.glyphs[g] == missing && !ours[g]) return false;
    }
  }

  item.advances.resize(item.glyphs.size());
  item.offsets.resize(item.glyphs.size());
  ABC abc{};
  result = WithCache(dc, handle, [&](HDC with) {
    return ::ScriptPlace(with, cache, item.glyphs.data(), count, item.attributes.data(),
                         &item.analysis, item.advances.data(), item.offsets.data(), &abc);
  });
  if (FAILED(result)) return false;
  // item.font is set only here on success, so it names the font the glyphs were made with.
  item.font = font;
  return true;
}

std::size_t UniscribeLine::ItemOf(std::size_t raw) const {
  const auto after = std::upper_bound(items_.begin(), items_.end(), raw,
                                      [](std::size_t o, const Item& item) { return o < item.start; });
  // A binary search for the last run starting at or before raw, since the runs are in logical
  // order. For example, with starts 0, 5 and 9, raw 6 finds the run at 9 and steps back to index
  // 1.
  return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - items_.begin() - 1));
}

int UniscribeLine::ItemX(const Item& item, std::size_t offset, bool trailing) const {
  int x = 0;
  if (FAILED(::ScriptCPtoX(static_cast<int>(offset), trailing, static_cast<int>(item.length),
                           static_cast<int>(item.glyphs.size()), item.clusters.data(),
                           item.attributes.data(), item.advances.data(), &item.analysis, &x))) {
    // If the conversion fails, the run's left edge is returned.
    return item.x;
  }
  return item.x + x;
}

std::size_t UniscribeLine::Raw(std::size_t position) const {
  // Raw offsets count the pre-edit; document positions do not. With a pre-edit of 3 units at 4,
  // position 5 is raw 8, while position 4 stays 4, before the pre-edit.
  return preEditLength_ > 0 && position > preEditAt_ ? position + preEditLength_ : position;
}

std::size_t UniscribeLine::Unraw(std::size_t raw) const {
  if (preEditLength_ == 0 || raw <= preEditAt_) return raw;
  // Raw offsets inside the pre-edit map to its start. With 3 units at 4, raw 5, 6 and 7 give 4,
  // and raw 8 gives 5.
  return raw < preEditAt_ + preEditLength_ ? preEditAt_ : raw - preEditLength_;
}

int UniscribeLine::RawX(std::size_t raw, Edge edge) const {
  if (length_ == 0) return 0;
  raw = std::min(raw, length_);
  // A leading edge at the end, or a trailing edge at the start, has no character to measure, so it
  // switches to the edge that has one.
  if (edge == Edge::Leading && raw == length_) edge = Edge::Trailing;
  if (edge == Edge::Trailing && raw == 0) edge = Edge::Leading;
  const std::size_t at = edge == Edge::Leading ? raw : raw - 1;
  const Item& item = items_[ItemOf(at)];
  return ItemX(item, at - item.start, edge == Edge::Trailing);
}

int UniscribeLine::CaretX(std::size_t raw) const {
  if (length_ == 0) return 0;
  if (raw == 0) return RawX(0, Edge::Leading);
  if (raw >= length_) return RawX(length_, Edge::Trailing);
  // Where two runs meet, the caret keeps to the one nearer the line's own direction, as a
  // typist continuing that run expects.
  const Item& before = items_[ItemOf(raw - 1)];
  const Item& after = items_[ItemOf(raw)];
  // When the run after is embedded deeper, the caret takes the trailing edge of the character
  // before. So Latin (level 0) followed by Hebrew (level 1) keeps the caret at the end of the
  // Latin.
  const bool trailing = before.analysis.s.uBidiLevel < after.analysis.s.uBidiLevel;
  return RawX(raw, trailing ? Edge::Trailing : Edge::Leading);
}

text_view::CaretPlace UniscribeLine::XOf(std::size_t position) const {
  const std::size_t raw = Raw(position);
  text_view::CaretPlace place;
  place.x = CaretX(raw);
  place.direction = direction_;
  if (length_ > 0) {
    // The reported direction is that of the run holding the character at the position, or of the
    // last character at the line's end.
    const Item& item = items_[ItemOf(raw < length_ ? raw : length_ - 1)];
    if (item.analysis.s.uBidiLevel & 1) place.direction = text_view::Direction::RightToLeft;
    else place.direction = text_view::Direction::LeftToRight;
  }
  return place;
}

text_view::CaretPlace UniscribeLine::PreEditX(std::size_t cursor) const {
  // The cursor is clamped to the pre-edit's length, so the caret never leaves the pre-edit.
  const std::size_t raw = preEditAt_ + std::min(cursor, preEditLength_);
  text_view::CaretPlace place;
  place.x = CaretX(raw);
  place.direction = direction_;
  return place;
}

std::size_t UniscribeLine::OffsetAt(int x) const {
  if (length_ == 0 || visual_.empty()) return 0;
  const auto edge = [this](std::size_t index, bool left) {
    const Item& item = items_[index];
    const bool rtl = item.analysis.s.uBidiLevel & 1;
    // A run's left edge is its start when it is left to right and its end when it is right to
    // left; left != rtl picks between the two.
    return left != rtl ? item.start : item.start + item.length;
  };
  // An x before the line, or past its width, gives the visually first or last edge.
  if (x <= 0) return edge(visual_.front(), true);
  if (x >= width_) return edge(visual_.back(), false);
  std::size_t index = visual_.back();
  for (const std::size_t candidate : visual_) {
    // The first run in visual order whose right edge lies beyond x holds it.
    if (x < items_[candidate].x + items_[candidate].width) {
      index = candidate;
      break;
    }
  }
  const Item& item = items_[index];
  int cp = 0;
  int trailing = 0;
  if (FAILED(::ScriptXtoCP(x - item.x, static_cast<int>(item.length),
                           static_cast<int>(item.glyphs.size()), item.clusters.data(),
                           item.attributes.data(), item.advances.data(), &item.analysis, &cp,
                           &trailing))) {
    return item.start;
  }
  // cp + trailing is the nearer edge of the character hit, clamped to the run.
  const std::size_t offset =
      item.start + static_cast<std::size_t>(std::clamp(cp + trailing, 0, static_cast<int>(item.length)));
  if (IsStop(offset)) return offset;
  // Inside a cluster the shaper did not make one: the nearer of its edges.
  std::size_t before = offset;
  while (before > 0 && !IsStop(before)) --before;
  std::size_t after = offset;
  while (after < length_ && !IsStop(after)) ++after;
  // Between the cluster edges before and after, an x left of their middle picks before in a
  // left-to-right run and after in a right-to-left one.
  const int middle = (CaretX(before) + CaretX(after)) / 2;
  const bool rtl = item.analysis.s.uBidiLevel & 1;
  return (x < middle) != rtl ? before : after;
}

std::size_t UniscribeLine::PositionAt(double x) const {
  // A fractional x is floored to a pixel, and the offset found is mapped back, so a hit inside the
  // pre-edit gives its position.
  return Unraw(OffsetAt(static_cast<int>(std::floor(x))));
}

bool UniscribeLine::IsStop(std::size_t raw) const {
  // The line's two ends are always stops; offsets beyond the end never are.
  if (raw == 0 || raw >= length_) return raw <= length_;
  return logical_[raw].fCharStop != 0;
}

bool UniscribeLine::IsWordStart(std::size_t raw) const {
  // Spaces never start a word.
  if (raw >= length_ || !IsStop(raw) || classes_[raw] == kSpace) return false;
  // The shaper's own word stops count too: scripts written without spaces have them inside
  // runs of letters.
  return raw == 0 || classes_[raw - 1] != classes_[raw] || logical_[raw].fWordStop != 0;
}

bool UniscribeLine::IsBoundary(std::size_t raw) const {
  if (raw == 0 || raw >= length_) return true;
  // A boundary is a word start or any change of class, so the end of a word before spaces counts
  // too.
  return IsStop(raw) && (IsWordStart(raw) || classes_[raw - 1] != classes_[raw]);
}

// Moves one raw offset at a time until stop accepts it or a line end is reached, skipping the
// inside of the pre-edit, and returns a document position. A forward step from the pre-edit's own
// position starts past the pre-edit instead of entering it.
std::size_t UniscribeLine::Step(std::size_t position, int by,
                                bool (UniscribeLine::*stop)(std::size_t) const) const {
  const std::size_t end = Unraw(length_);
  if (by > 0 && position >= end) return end;
  if (by < 0 && position == 0) return 0;
  std::size_t raw = Raw(position);
  if (preEditLength_ > 0 && position == preEditAt_ && by > 0) raw += preEditLength_;
  for (;;) {
    if (by > 0) {
      if (raw >= length_) return end;
      ++raw;
    } else {
      if (raw == 0) return 0;
      --raw;
    }
    if (preEditLength_ > 0 && raw > preEditAt_ && raw < preEditAt_ + preEditLength_) continue;
    if ((this->*stop)(raw) || raw == 0 || raw == length_) return Unraw(raw);
  }
}

std::size_t UniscribeLine::NextCursor(std::size_t position) const {
  return Step(position, 1, &UniscribeLine::IsStop);
}

std::size_t UniscribeLine::PreviousCursor(std::size_t position) const {
  return Step(position, -1, &UniscribeLine::IsStop);
}

std::size_t UniscribeLine::NextWordStart(std::size_t position) const {
  return Step(position, 1, &UniscribeLine::IsWordStart);
}

std::size_t UniscribeLine::PreviousWordStart(std::size_t position) const {
  return Step(position, -1, &UniscribeLine::IsWordStart);
}

text_view::LineLayout::Span UniscribeLine::WordAround(std::size_t position) const {
  const std::size_t end = Unraw(length_);
  position = std::min(position, end);
  Span span;
  // At a boundary, the word starts at the position itself; elsewhere it starts at the previous
  // boundary, and it ends at the next one. So in "ab cd", position 2 gives the span 2 to 3, the
  // space.
  span.start = IsBoundary(Raw(position)) ? position : Step(position, -1, &UniscribeLine::IsBoundary);
  span.end = Step(position, 1, &UniscribeLine::IsBoundary);
  return span;
}

std::vector<text_view::VisualRun> UniscribeLine::Runs() const {
  std::vector<text_view::VisualRun> runs;
  for (const std::size_t index : visual_) {
    const Item& item = items_[index];
    // Run bounds are reported as document positions, so a run holding the pre-edit reports only
    // its document part.
    const std::size_t start = Unraw(item.start);
    const std::size_t end = Unraw(item.start + item.length);
    runs.push_back({start, end - start, static_cast<double>(item.x), static_cast<double>(item.width),
                    (item.analysis.s.uBidiLevel & 1) ? text_view::Direction::RightToLeft
                                                     : text_view::Direction::LeftToRight});
  }
  return runs;
}

// The spans are pixel ranges, in visual order, for raw offsets from "from" up to "to". Runs whose
// spans touch are merged, so a selection across runs paints as one span there.
std::vector<std::pair<int, int>> UniscribeLine::RawSpans(std::size_t from, std::size_t to) const {
  std::vector<std::pair<int, int>> spans;
  to = std::min(to, length_);
  if (from >= to) return spans;
  for (const std::size_t index : visual_) {
    const Item& item = items_[index];
    const std::size_t a = std::max(from, item.start);
    const std::size_t b = std::min(to, item.start + item.length);
    if (a >= b) continue;
    const int one = ItemX(item, a - item.start, false);
    // The far edge is the trailing edge of the last character, which lies left of the first in a
    // right-to-left run; min and max put them in order.
    const int other = ItemX(item, b - 1 - item.start, true);
    const std::pair<int, int> span{std::min(one, other), std::max(one, other)};
    if (!spans.empty() && spans.back().second == span.first) {
      spans.back().second = span.second;
    } else {
      spans.push_back(span);
    }
  }
  return spans;
}

void UniscribeLine::Draw(HDC dc, int x, int y) const {
  if (visual_.empty()) return;
  TEXTMETRICW metrics{};
  // The view's font is selected first only to read its ascent. Every run then draws on that one
  // baseline with its own font, and the context's font and alignment are restored at the end.
  const HGDIOBJ old = ::SelectObject(dc, fonts_.Font(0));
  ::GetTextMetricsW(dc, &metrics);
  const UINT align = ::SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  const int baseline = y + metrics.tmAscent;
  for (const std::size_t index : visual_) {
    const Item& item = items_[index];
    ::SelectObject(dc, fonts_.Font(item.font));
    ::ScriptTextOut(dc, fonts_.Cache(item.font), x + item.x, baseline, 0, nullptr, &item.analysis,
                    nullptr, 0, item.glyphs.data(), static_cast<int>(item.glyphs.size()),
                    item.advances.data(), nullptr, item.offsets.data());
  }
  ::SetTextAlign(dc, align);
  ::SelectObject(dc, old);
}

}  // namespace win::win32
