/*
 * A UI Automation text range over a text view. It holds a shared subject (the view's access
 * functions and a liveness flag), the element it belongs to, and start and end offsets in UTF-16
 * code units. Every method first calls Valid, which fails with element-not-available once the view
 * is gone and otherwise clamps both offsets to the text as it is now. Unit requests pass through
 * KindOf to the text engine's unit kinds. Ranges a client hands back are recognized through a
 * private interface identifier. The free functions build new ranges, arrays of ranges, and BSTRs
 * of text.
 */
#include "text_range_uia.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "com_object.h"
#include "text_units.h"

namespace win::win32 {

namespace {

// Asked of a range handed back by a client, to find our own object behind it.
// {6f1c0b52-3d7e-4a43-9b1e-2c58f0a7d913}
constexpr GUID kIidOurRange = {
    0x6f1c0b52, 0x3d7e, 0x4a43, {0x9b, 0x1e, 0x2c, 0x58, 0xf0, 0xa7, 0xd9, 0x13}};

// FindText reads the range this many code units at a time.
constexpr std::size_t kSearchPiece = std::size_t{1} << 16;

// Paragraph is mapped to Line. A value outside the enumeration gives nullopt, which every caller
// answers with E_INVALIDARG.
std::optional<TextUnitKind> KindOf(uia::TextUnit unit) {
  switch (unit) {
    case uia::TextUnit::Character:
      return TextUnitKind::Character;
    case uia::TextUnit::Word:
      return TextUnitKind::Word;
    case uia::TextUnit::Line:
    case uia::TextUnit::Paragraph:
      return TextUnitKind::Line;
    // One font and one page: the formatting and the page are the whole text.
    case uia::TextUnit::Format:
    case uia::TextUnit::Page:
    case uia::TextUnit::Document:
      return TextUnitKind::Document;
  }
  return std::nullopt;
}

// Used on both the needle and each piece in a case-ignoring search, so both sides are compared in
// the same form.
void Lower(std::u16string& text) {
  if (!text.empty())
    ::CharLowerBuffW(reinterpret_cast<wchar_t*>(text.data()), static_cast<DWORD>(text.size()));
}

class TextRange final : public ComObject<uia::ITextRangeProvider> {
 public:
  // The range takes its own reference on the element and releases it in the destructor, so
  // GetEnclosingElement can hand the element out for as long as the range lives.
  TextRange(std::shared_ptr<UiaSubject> subject, IRawElementProviderSimple* element,
            std::size_t start, std::size_t end)
      : subject_(std::move(subject)), element_(element), start_(start), end_(end) {
    element_->AddRef();
  }
  // Answering kIidOurRange is what lets Ours find the concrete object behind a provider a client
  // passes back. Each caller of Ours releases the reference that this query returns.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::kIidTextRangeProvider) ||
        IsEqualIID(iid, kIidOurRange)) {
      return Hand(static_cast<uia::ITextRangeProvider*>(this), out);
    }
    return Refuse(out);
  }

  HRESULT STDMETHODCALLTYPE Clone(uia::ITextRangeProvider** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!Valid()) return uia::kElementNotAvailable;
    *result = NewTextRange(subject_, element_, start_, end_);
    return S_OK;
  }

  // Ranges are equal only when both offsets match and they share the same subject object. A
  // provider that is not one of ours is rejected with E_INVALIDARG.
  HRESULT STDMETHODCALLTYPE Compare(uia::ITextRangeProvider* range, BOOL* result) override {
    if (!result) return E_POINTER;
    *result = FALSE;
    if (!Valid()) return uia::kElementNotAvailable;
    TextRange* other = Ours(range);
    if (!other) return E_INVALIDARG;
    other->Valid();
    *result = other->start_ == start_ && other->end_ == end_ && other->subject_ == subject_;
    other->Release();
    return S_OK;
  }

  // For example, this range's Start at 3 compared with the target's End at 7 gives -1.
  HRESULT STDMETHODCALLTYPE CompareEndpoints(uia::Endpoint endpoint,
                                             uia::ITextRangeProvider* target,
                                             uia::Endpoint targetEndpoint, int* result) override {
    if (!result) return E_POINTER;
    *result = 0;
    if (!Valid()) return uia::kElementNotAvailable;
    TextRange* other = Ours(target);
    if (!other) return E_INVALIDARG;
    other->Valid();
    const std::size_t mine = At(endpoint);
    const std::size_t theirs = other->At(targetEndpoint);
    other->Release();
    *result = mine < theirs ? -1 : mine > theirs ? 1 : 0;
    return S_OK;
  }

  // Only start_ decides the unit: the range becomes the whole unit that contains its start,
  // whatever its end was before.
  HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(uia::TextUnit unit) override {
    if (!Valid()) return uia::kElementNotAvailable;
    const auto kind = KindOf(unit);
    if (!kind) return E_INVALIDARG;
    const text::Range enclosing = EnclosingUnit(Buffer(), *kind, start_);
    start_ = enclosing.start;
    end_ = enclosing.End();
    return S_OK;
  }

  // The only value that can match is a VT_BOOL, which is the read-only attribute. A match gives a
  // copy of this whole range; any other value gives S_OK with a null result. Direction does not
  // matter because there is only one run.
  HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                          uia::ITextRangeProvider** result) override {
    (void)backward;
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!Valid()) return uia::kElementNotAvailable;
    // The whole text is one run of every attribute: the range matches all through, or nowhere.
    VARIANT own;
    ::VariantInit(&own);
    if (FAILED(GetAttributeValue(attribute, &own))) return E_INVALIDARG;
    const bool same = own.vt == value.vt && own.vt == VT_BOOL && own.boolVal == value.boolVal;
    ::VariantClear(&own);
    if (same) *result = NewTextRange(subject_, element_, start_, end_);
    return S_OK;
  }

  // Searches the range piece by piece, without copying the whole text. An empty needle is
  // rejected.
  HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                     uia::ITextRangeProvider** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!Valid()) return uia::kElementNotAvailable;
    const UINT length = ::SysStringLen(text);
    if (length == 0) return E_INVALIDARG;
    // The needle and the pieces are copies, which may not fit.
    return AnswerWithoutThrowing([&]() -> HRESULT {
      std::u16string needle(reinterpret_cast<const char16_t*>(text), length);
      if (ignoreCase) Lower(needle);
      // A range shorter than the needle cannot contain it, so the answer is success with a null
      // result, meaning not found.
      if (end_ - start_ < needle.size()) return S_OK;
      // Pieces that overlap by one unit less than the needle, so that no match is cut in two.
      const std::size_t step = kSearchPiece;
      // For example, with a 5-unit needle each piece reads 4 units past its step. A match starting
      // on a step's last unit therefore still lies whole within that piece.
      const std::size_t overlap = needle.size() - 1;
      const text::TextBuffer& buffer = Buffer();
      std::optional<std::size_t> found;
      const auto search = [&](std::size_t from) {
        const std::size_t to = std::min(end_, from + step + overlap);
        std::u16string piece = buffer.Text({from, to - from});
        if (ignoreCase) Lower(piece);
        const std::size_t at = backward ? piece.rfind(needle) : piece.find(needle);
        if (at != std::u16string::npos) found = from + at;
      };
      if (!backward) {
        // Pieces start at start_ and advance by one step each. The loop ends at the first hit, or
        // once fewer units than the needle remain after from.
        for (std::size_t from = start_; !found && from + needle.size() <= end_; from += step)
          search(from);
      } else {
        const std::size_t span = end_ - start_;
        // Pieces are walked from the end toward the start, and rfind takes the last hit in each
        // piece. The first piece with a hit therefore holds the match that starts nearest end_.
        for (std::size_t back = 0; !found && back < span; back += step) {
          const std::size_t pieceEnd = end_ - back;
          // The last piece is shorter so that from never goes before start_. For example, with a
          // span of 100000 units and a step of 65536, the second piece starts exactly at start_.
          const std::size_t from = pieceEnd - std::min(span - back, step);
          search(from);
          if (found && *found + needle.size() > end_) found.reset();
        }
      }
      if (found) *result = NewTextRange(subject_, element_, *found, *found + needle.size());
      return S_OK;
    });
  }

  // The read-only flag comes from the view's access functions. The font name is read from the
  // control's WM_GETFONT. Every other attribute, and a font that cannot be read, gets whatever
  // reservedNotSupportedValue yields, or VT_EMPTY when the subject has no such function.
  HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* result) override {
    if (!result) return E_POINTER;
    ::VariantInit(result);
    if (!Valid()) return uia::kElementNotAvailable;
    if (attribute == uia::kIsReadOnlyAttribute) {
      result->vt = VT_BOOL;
      result->boolVal = subject_->access.readOnly() ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    }
    if (attribute == uia::kFontNameAttribute) {
      LOGFONTW font{};
      const auto handle =
          reinterpret_cast<HFONT>(::SendMessageW(subject_->access.hwnd, WM_GETFONT, 0, 0));
      // A null handle means the control draws with the system font. In that case the code falls
      // through to the unsupported answer.
      if (handle && ::GetObjectW(handle, sizeof font, &font)) {
        result->vt = VT_BSTR;
        result->bstrVal = ::SysAllocString(font.lfFaceName);
        return S_OK;
      }
    }
    if (subject_->uia.reservedNotSupportedValue) {
      IUnknown* notSupported = nullptr;
      if (SUCCEEDED(subject_->uia.reservedNotSupportedValue(&notSupported))) {
        result->vt = VT_UNKNOWN;
        result->punkVal = notSupported;
      }
    }
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** result) override;

  HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!Valid()) return uia::kElementNotAvailable;
    // The caller receives its own reference, so the range keeps the one it took in its
    // constructor.
    element_->AddRef();
    *result = element_;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!Valid()) return uia::kElementNotAvailable;
    // A maxLength of -1 means the whole range; any other negative value is rejected. For example,
    // the range [10,50) with maxLength 15 reads [10,25).
    if (maxLength < -1) return E_INVALIDARG;
    std::size_t end = end_;
    if (maxLength >= 0) end = std::min(end, start_ + static_cast<std::size_t>(maxLength));
    *result = TextOf(Buffer(), start_, end);
    return *result ? S_OK : E_OUTOFMEMORY;
  }

  // Steps by whole units from start_: forward through NextUnitStart for positive counts, backward
  // through PreviousUnitStart for negative ones. Stepping stops early at either end of the text,
  // and the count actually moved is reported. A caret stays a caret at its new place; any other
  // range becomes the unit that encloses its new start.
  HRESULT STDMETHODCALLTYPE Move(uia::TextUnit unit, int count, int* result) override {
    if (!result) return E_POINTER;
    *result = 0;
    if (!Valid()) return uia::kElementNotAvailable;
    const auto kind = KindOf(unit);
    if (!kind) return E_INVALIDARG;
    const text::TextBuffer& buffer = Buffer();
    const bool degenerate = start_ == end_;
    std::size_t at = start_;
    int moved = 0;
    for (; moved < count; ++moved) {
      const auto next = NextUnitStart(buffer, *kind, at);
      // A range of a unit needs a unit to cover: it stops before the end of the text, unless a
      // degenerate range (a caret) is moving.
      if (!next || (!degenerate && !UnitStartsAt(buffer, *kind, *next))) break;
      at = *next;
    }
    for (; moved > count; --moved) {
      const auto previous = PreviousUnitStart(buffer, *kind, at);
      if (!previous) break;
      at = *previous;
    }
    *result = moved;
    if (degenerate) {
      start_ = end_ = at;
      return S_OK;
    }
    const text::Range unitRange = EnclosingUnit(buffer, *kind, at);
    start_ = unitRange.start;
    end_ = unitRange.End();
    return S_OK;
  }

  // Unlike Move, the endpoint may reach the very end of the text, and the range is not widened to
  // a unit afterward. SetEndpoint keeps start no greater than end.
  HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(uia::Endpoint endpoint, uia::TextUnit unit,
                                               int count, int* result) override {
    if (!result) return E_POINTER;
    *result = 0;
    if (!Valid()) return uia::kElementNotAvailable;
    const auto kind = KindOf(unit);
    if (!kind) return E_INVALIDARG;
    const text::TextBuffer& buffer = Buffer();
    std::size_t at = At(endpoint);
    int moved = 0;
    for (; moved < count; ++moved) {
      const auto next = NextUnitStart(buffer, *kind, at);
      if (!next) break;
      at = *next;
    }
    for (; moved > count; --moved) {
      const auto previous = PreviousUnitStart(buffer, *kind, at);
      if (!previous) break;
      at = *previous;
    }
    *result = moved;
    SetEndpoint(endpoint, at);
    return S_OK;
  }

  // Copies the target's chosen endpoint, so a range can be stretched or shrunk to line up with
  // another range over the same text.
  HRESULT STDMETHODCALLTYPE MoveEndpointByRange(uia::Endpoint endpoint,
                                                uia::ITextRangeProvider* target,
                                                uia::Endpoint targetEndpoint) override {
    if (!Valid()) return uia::kElementNotAvailable;
    TextRange* other = Ours(target);
    if (!other) return E_INVALIDARG;
    other->Valid();
    const std::size_t at = other->At(targetEndpoint);
    other->Release();
    SetEndpoint(endpoint, at);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Select() override {
    if (!Valid()) return uia::kElementNotAvailable;
    subject_->access.select(start_, end_);
    return S_OK;
  }
  // The view has one selection.
  HRESULT STDMETHODCALLTYPE AddToSelection() override {
    return Valid() ? uia::kInvalidOperation : uia::kElementNotAvailable;
  }
  HRESULT STDMETHODCALLTYPE RemoveFromSelection() override {
    return Valid() ? uia::kInvalidOperation : uia::kElementNotAvailable;
  }

  HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override {
    if (!Valid()) return uia::kElementNotAvailable;
    const TextViewAccess& access = subject_->access;
    const std::size_t first = Buffer().Position(start_).line;
    if (alignToTop) {
      access.scrollToLine(first);
      return S_OK;
    }
    const std::size_t last = Buffer().Position(end_).line;
    const std::size_t visible = VisibleLineCount();
    access.scrollToLine(last + 1 > visible ? last + 1 - visible : 0);
    return S_OK;
  }

  // The text has no embedded objects, so the answer is an empty array. It is null only when
  // allocation fails.
  HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    if (!Valid()) return uia::kElementNotAvailable;
    *result = RangeArray({});
    return *result ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Releases the reference on the element taken in the constructor.
  ~TextRange() override { element_->Release(); }

  // Holds the offsets within the text as it is now; false once the view is gone.
  bool Valid() {
    if (!subject_->alive) return false;
    const std::size_t length = Buffer().Length();
    end_ = std::min(end_, length);
    start_ = std::min(start_, end_);
    return true;
  }
  const text::TextBuffer& Buffer() const { return subject_->access.buffer(); }
  std::size_t At(uia::Endpoint endpoint) const {
    return endpoint == uia::Endpoint::Start ? start_ : end_;
  }
  // An endpoint moved past the other one takes it along.
  void SetEndpoint(uia::Endpoint endpoint, std::size_t at) {
    if (endpoint == uia::Endpoint::Start) {
      start_ = at;
      end_ = std::max(end_, at);
    } else {
      end_ = at;
      start_ = std::min(start_, at);
    }
  }
  // Any offset before the text's end has content to cover. Only the text's end itself needs the
  // special case for the last line.
  static bool UnitStartsAt(const text::TextBuffer& buffer, TextUnitKind kind, std::size_t at) {
    if (at < buffer.Length()) return true;
    // The empty last line after a final line break is a line of its own.
    return kind == TextUnitKind::Line && buffer.LineCount() > 1 &&
           buffer.LineStart(buffer.LineCount() - 1) == at;
  }
  // The client height divided by the line height, never less than 1. For example, 200 pixels with
  // 16-pixel lines gives 12.
  std::size_t VisibleLineCount() const {
    RECT client{};
    ::GetClientRect(subject_->access.hwnd, &client);
    const int height = std::max(1, subject_->access.lineHeight());
    return static_cast<std::size_t>(std::max<LONG>(1, (client.bottom - client.top) / height));
  }
  // Returns with the reference the query added. Each caller releases it once it has read the
  // offsets.
  static TextRange* Ours(uia::ITextRangeProvider* range) {
    if (!range) return nullptr;
    void* found = nullptr;
    if (FAILED(range->QueryInterface(kIidOurRange, &found))) return nullptr;
    return static_cast<TextRange*>(static_cast<uia::ITextRangeProvider*>(found));
  }

  std::shared_ptr<UiaSubject> subject_;
  IRawElementProviderSimple* element_;
  std::size_t start_;
  std::size_t end_;
};

// Gives one rectangle per line that the range touches within the visible lines. Each rectangle is
// clipped to the client area, converted to screen coordinates, and flattened as left, top, width
// and height.
HRESULT TextRange::GetBoundingRectangles(SAFEARRAY** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  if (!Valid()) return uia::kElementNotAvailable;
  const TextViewAccess& access = subject_->access;
  const text::TextBuffer& buffer = Buffer();
  RECT client{};
  ::GetClientRect(access.hwnd, &client);
  const int height = access.lineHeight();
  const std::size_t firstVisible = access.firstVisibleLine();
  // A line partly shown counts as shown.
  const std::size_t lastVisible =
      firstVisible + static_cast<std::size_t>((client.bottom + height - 1) / std::max(1, height));
  const std::size_t firstLine = std::max(buffer.Position(start_).line, firstVisible);
  const std::size_t lastLine = std::min(buffer.Position(end_).line, lastVisible);
  std::vector<double> boxes;
  for (std::size_t line = firstLine; line <= lastLine && line < buffer.LineCount(); ++line) {
    const std::size_t from = std::max(start_, buffer.LineStart(line));
    const std::size_t to = std::min(end_, buffer.LineEnd(line));
    // An empty stretch stands for a caret only where the range is one.
    if (to < from || (to == from && start_ != end_)) continue;
    POINT left = access.pointOf(from);
    // A caret gives a zero-width box at its point.
    POINT right = to == from ? left : access.pointOf(to);
    left.x = std::max(left.x, client.left);
    right.x = std::min(right.x, client.right);
    // Skips lines that were clipped away horizontally or lie wholly above or below the client
    // area.
    if (right.x < left.x || left.y >= client.bottom || left.y + height <= client.top) continue;
    ::ClientToScreen(access.hwnd, &left);
    ::ClientToScreen(access.hwnd, &right);
    boxes.insert(boxes.end(), {static_cast<double>(left.x), static_cast<double>(left.y),
                               static_cast<double>(right.x - left.x), static_cast<double>(height)});
  }
  // One VT_R8 vector holding four doubles per rectangle. It is empty when no part of the range is
  // shown.
  SAFEARRAY* array = ::SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(boxes.size()));
  if (!array) return E_OUTOFMEMORY;
  for (LONG i = 0; i < static_cast<LONG>(boxes.size()); ++i)
    ::SafeArrayPutElement(array, &i, &boxes[i]);
  *result = array;
  return S_OK;
}

}  // namespace

// Clone, FindText and FindAttribute hand this pointer to their callers as their result.
uia::ITextRangeProvider* NewTextRange(std::shared_ptr<UiaSubject> subject,
                                      IRawElementProviderSimple* element, std::size_t start,
                                      std::size_t end) {
  return new TextRange(std::move(subject), element, start, end);
}

// The function takes over each reference passed to it: every range is released after it is stored.
// When the array cannot be made, the ranges are still released and null is returned.
SAFEARRAY* RangeArray(std::initializer_list<uia::ITextRangeProvider*> ranges) {
  SAFEARRAY* array = ::SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(ranges.size()));
  LONG index = 0;
  for (uia::ITextRangeProvider* range : ranges) {
    // The array takes its own reference.
    if (array) ::SafeArrayPutElement(array, &index, static_cast<IUnknown*>(range));
    range->Release();
    ++index;
  }
  return array;
}

BSTR TextOf(const text::TextBuffer& buffer, std::size_t start, std::size_t end) {
  end = std::min(end, buffer.Length());
  start = std::min(start, end);
  // A BSTR records its length in bytes in 32 bits, so the text is capped at half of UINT_MAX code
  // units.
  if (end - start > UINT_MAX / 2) end = start + UINT_MAX / 2;
  // With a null source, the string is allocated at that length and left to be filled by Read.
  // Offsets out of order, such as start 10 and end 5, give an empty string.
  BSTR text = ::SysAllocStringLen(nullptr, static_cast<UINT>(end - start));
  if (!text) return nullptr;
  std::size_t written = 0;
  // Chunks arrive in order, and written keeps the position of the next chunk within the string.
  buffer.Read({start, end - start}, [&](std::u16string_view chunk) {
    std::copy(chunk.begin(), chunk.end(), reinterpret_cast<char16_t*>(text) + written);
    written += chunk.size();
    return true;
  });
  return text;
}

}  // namespace win::win32
