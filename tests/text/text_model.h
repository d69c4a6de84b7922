#pragma once
// The text engine checked against a plain std::u16string that is edited, grouped for undo and
// split into lines the obvious way. Shared by the seeded model test and the fuzz target: both
// feed it bytes, which pick the operations and their arguments.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "text/storage_form.h"
#include "text/text_buffer.h"

namespace text_model {

// Operation arguments, read from the front; zeros once the bytes run out.
class ByteSource {
 public:
  ByteSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  std::size_t Below(std::size_t limit) {  // 0 <= n < limit
    if (limit == 0) return 0;
    const std::size_t wide = static_cast<std::size_t>(Next()) << 8 | Next();
    return wide % limit;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The code units a document can hold that each need keeping exactly, and a surrogate pair that
// edits can cut in half.
inline std::u16string RandomText(ByteSource& source, std::size_t maxLength) {
  static const char16_t kUnits[] = {u'a',   u'b',   u' ',   u'\r',  u'\n',  u'\0',
                                    0x2028, 0x2029, 0xFEFF, 0xFFFE, 0xFFFF, 0x00E9,
                                    0x20AC, 0xDC80, 0xDCFF, 0xD800, 0xDBFF, 0xDFFF};
  const std::size_t length = source.Below(maxLength + 1);
  std::u16string text;
  while (text.size() < length) {
    const std::uint8_t pick = source.Next();
    if (pick % 8 == 0) {
      text += u"\U0001F600";
    } else if (pick % 8 == 1) {
      text += u"\r\n";
    } else {
      text.push_back(kUnits[pick % std::size(kUnits)]);
    }
  }
  return text;
}

inline std::vector<std::size_t> LineStarts(const std::u16string& text) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    if (text[i] == u'\r' || text[i] == u'\n') starts.push_back(i + 1);
  }
  return starts;
}

// The document, its undo and redo as whole texts, and the run of typing or deleting under way.
class Model {
 public:
  explicit Model(std::u16string text) : text_(std::move(text)) {}

  const std::u16string& Text() const { return text_; }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  void Replace(std::size_t start, std::size_t length, const std::u16string& inserted,
               text::EditKind kind) {
    start = std::min(start, text_.size());
    length = std::min(length, text_.size() - start);
    if (length == 0 && inserted.empty()) return;
    bool continues = false;
    if (inStep_) {
      continues = stepHasEdit_;
      stepHasEdit_ = true;
    } else if (kind == text::EditKind::Typing) {
      continues = run_ == Run::Typing && length == 0 && start == runAt_;
    } else if (kind == text::EditKind::Deletion) {
      continues = run_ == Run::Deletion && inserted.empty() &&
                  (start + length == runAt_ || start == runAt_);
    }
    if (!continues) undo_.push_back(text_);
    redo_.clear();
    text_.replace(start, length, inserted);
    run_ = Run::None;
    if (!inStep_ && kind == text::EditKind::Typing) {
      run_ = Run::Typing;
      runAt_ = start + inserted.size();
    } else if (!inStep_ && kind == text::EditKind::Deletion) {
      run_ = Run::Deletion;
      runAt_ = start;
    }
  }

  void EndTypingRun() { run_ = Run::None; }
  void BeginStep() {
    inStep_ = true;
    stepHasEdit_ = false;
    run_ = Run::None;
  }
  void EndStep() { inStep_ = false; }

  bool Undo() {
    inStep_ = false;
    run_ = Run::None;
    if (undo_.empty()) return false;
    redo_.push_back(text_);
    text_ = undo_.back();
    undo_.pop_back();
    return true;
  }

  bool Redo() {
    inStep_ = false;
    run_ = Run::None;
    if (redo_.empty()) return false;
    undo_.push_back(text_);
    text_ = redo_.back();
    redo_.pop_back();
    return true;
  }

 private:
  enum class Run { None, Typing, Deletion };
  std::u16string text_;
  std::vector<std::u16string> undo_;
  std::vector<std::u16string> redo_;
  Run run_ = Run::None;
  std::size_t runAt_ = 0;
  bool inStep_ = false;
  bool stepHasEdit_ = false;
};

inline std::string Describe(const std::u16string& text) {
  std::ostringstream out;
  out << std::hex;
  for (const char16_t unit : text) out << static_cast<unsigned>(unit) << ' ';
  return out.str();
}

// Drives the engine and the model with the same operations and says where they first differ.
class ModelRun {
 public:
  // The first bytes choose the loaded text, how many threads index it and whether edits go into
  // tiny blocks (so that they keep crossing from one to the next). After each step every offset
  // of a text up to offsetsChecked units long is mapped, else that many sampled ones.
  ModelRun(ByteSource& source, std::size_t maxInitialLength, std::size_t offsetsChecked)
      : offsetsChecked_(offsetsChecked),
        model_(RandomText(source, maxInitialLength)),
        engine_(Load(model_.Text(), source.Next())) {}

  // One operation picked by the source; an empty string if engine and model still agree.
  std::string Step(ByteSource& source) {
    const std::size_t length = model_.Text().size();
    const std::uint8_t op = source.Next() % 12;
    std::ostringstream done;
    switch (op) {
      case 0:
      case 1: {  // a key at the caret, or over the selection
        const std::u16string key = RandomText(source, 2);
        const std::size_t selected = op == 1 ? source.Below(4) : 0;
        Edit(caret_, selected, key.empty() ? u"x" : key, text::EditKind::Typing, done);
        break;
      }
      case 2:  // Backspace
        if (caret_ > 0) Edit(caret_ - 1, 1, u"", text::EditKind::Deletion, done);
        break;
      case 3:  // Delete
        Edit(caret_, 1, u"", text::EditKind::Deletion, done);
        break;
      case 4:
      case 5: {  // Paste or a command over any range
        const std::size_t start = source.Below(length + 1);
        const std::size_t count = source.Below(length - start + 1);
        Edit(start, count, RandomText(source, 24),
             op == 4 ? text::EditKind::Paste : text::EditKind::Command, done);
        break;
      }
      case 6:  // a click somewhere
        caret_ = source.Below(length + 1);
        engine_.EndTypingRun();
        model_.EndTypingRun();
        done << "click " << caret_;
        break;
      case 7: {
        const bool engineDid = engine_.Undo().has_value();
        if (engineDid != model_.Undo()) return "undo disagrees on whether there was a step";
        caret_ = std::min(caret_, model_.Text().size());
        done << "undo";
        break;
      }
      case 8: {
        const bool engineDid = engine_.Redo().has_value();
        if (engineDid != model_.Redo()) return "redo disagrees on whether there was a step";
        caret_ = std::min(caret_, model_.Text().size());
        done << "redo";
        break;
      }
      case 11:  // a snapshot, which every later step reads again; the oldest one goes
        if (snapshots_.size() == kSnapshotsKept) snapshots_.erase(snapshots_.begin());
        snapshots_.emplace_back(engine_.Snapshot(), model_.Text());
        done << "snapshot";
        break;
      default: {  // a command made of two edits
        engine_.BeginStep();
        model_.BeginStep();
        for (int i = 0; i < 2; ++i) {
          const std::size_t now = model_.Text().size();
          const std::size_t start = source.Below(now + 1);
          Edit(start, source.Below(now - start + 1), RandomText(source, 6), text::EditKind::Command,
               done);
        }
        engine_.EndStep();
        model_.EndStep();
        break;
      }
    }
    log_.push_back(done.str());
    return Compare(source);
  }

  const std::vector<std::string>& Log() const { return log_; }

 private:
  static text::TextBuffer Load(const std::u16string& text, std::uint8_t how) {
    text::LoadOptions options;
    options.threads = 1 + how % 4;
    options.editBlockBytes = (how / 4) % 2 == 1 ? 16 : 0;
    std::string bytes = text::ToStorageForm(text);
    std::optional<text::TextBuffer> loaded =
        text::TextBuffer::FromStorage(std::move(bytes), options);
    return loaded ? std::move(*loaded) : text::TextBuffer(u"storage form refused");
  }

  void Edit(std::size_t start, std::size_t count, const std::u16string& inserted,
            text::EditKind kind, std::ostringstream& done) {
    done << "replace " << start << '+' << count << " kind " << static_cast<int>(kind) << " with "
         << Describe(inserted) << "; ";
    const text::Range placed = engine_.Replace({start, count}, inserted, kind);
    model_.Replace(start, count, inserted, kind);
    caret_ = placed.End();
  }

  std::string Compare(ByteSource& source) const {
    const std::u16string& expected = model_.Text();
    std::ostringstream problem;
    if (engine_.Length() != expected.size() || engine_.Text() != expected) {
      problem << "text is " << Describe(engine_.Text()) << "\nexpected " << Describe(expected);
      return problem.str();
    }
    if (engine_.CanUndo() != model_.CanUndo() || engine_.CanRedo() != model_.CanRedo()) {
      return "undo or redo availability differs";
    }
    const std::vector<std::size_t> starts = LineStarts(expected);
    if (engine_.LineCount() != starts.size()) {
      problem << engine_.LineCount() << " lines, expected " << starts.size() << " in "
              << Describe(expected);
      return problem.str();
    }
    for (std::size_t line = 0; line < starts.size(); ++line) {
      if (engine_.LineStart(line) != starts[line]) {
        problem << "line " << line << " starts at " << engine_.LineStart(line) << ", expected "
                << starts[line];
        return problem.str();
      }
    }
    const bool every = expected.size() < offsetsChecked_;
    const std::size_t samples = every ? expected.size() + 1 : offsetsChecked_;
    for (std::size_t i = 0; i < samples; ++i) {
      const std::size_t offset = every ? i : source.Below(expected.size() + 1);
      const std::size_t line = static_cast<std::size_t>(
          std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin() - 1);
      const text::LineColumn want{line, offset - starts[line]};
      if (engine_.Position(offset) != want) {
        problem << "offset " << offset << " is at " << engine_.Position(offset).line << ':'
                << engine_.Position(offset).column << ", expected " << want.line << ':'
                << want.column;
        return problem.str();
      }
      // Between the CR and LF of a pair the column lies past the line's text.
      const bool insidePair = offset > 0 && offset < expected.size() && expected[offset] == u'\n' &&
                              expected[offset - 1] == u'\r';
      if (!insidePair && engine_.Offset(want) != offset) {
        problem << "line " << want.line << " column " << want.column << " maps to "
                << engine_.Offset(want) << ", expected " << offset;
        return problem.str();
      }
      if (offset < expected.size() && engine_.At(offset) != expected[offset]) {
        problem << "unit at " << offset << " differs";
        return problem.str();
      }
    }
    const std::size_t start = source.Below(expected.size() + 1);
    const std::size_t count = source.Below(expected.size() - start + 1);
    if (engine_.Text({start, count}) != expected.substr(start, count)) {
      problem << "range " << start << '+' << count << " reads "
              << Describe(engine_.Text({start, count}));
      return problem.str();
    }
    for (std::size_t i = 0; i < snapshots_.size(); ++i) {
      const auto& [snapshot, taken] = snapshots_[i];
      if (snapshot.Length() != taken.size() || snapshot.Text() != taken) {
        problem << "snapshot " << i << " reads " << Describe(snapshot.Text()) << "\nexpected "
                << Describe(taken);
        return problem.str();
      }
      const std::size_t from = source.Below(taken.size() + 1);
      const std::size_t units = source.Below(taken.size() - from + 2);  // may reach past the end
      const std::u16string part = ReadOut(snapshot, {from, units});
      if (part != taken.substr(from, units)) {
        problem << "snapshot " << i << " range " << from << '+' << units << " reads "
                << Describe(part);
        return problem.str();
      }
    }
    return {};
  }

  static std::u16string ReadOut(const text::TextSnapshot& snapshot, text::Range range) {
    std::u16string text;
    snapshot.Read(range, [&text](std::u16string_view chunk) {
      text.append(chunk);
      return true;
    });
    return text;
  }

  static constexpr std::size_t kSnapshotsKept = 3;

  std::size_t offsetsChecked_;
  Model model_;
  text::TextBuffer engine_;
  std::size_t caret_ = 0;
  std::vector<std::pair<text::TextSnapshot, std::u16string>> snapshots_;
  std::vector<std::string> log_;
};

}  // namespace text_model
