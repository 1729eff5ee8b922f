#include "platform/log_core.h"

#include <algorithm>

#include "platform/log_limits.h"
#include "platform/log_text.h"
#include "platform/process_memory.h"

namespace {

constexpr size_t BlockLength = log_limits::BlockLength;
// Asking the system for the memory costs up to a millisecond where it walks the address space.
constexpr std::chrono::milliseconds MemoryLookApart{20};

}  // namespace

LogCore::LogCore(LogView& view, size_t sliceLength, Drop drop)
    : view_(view), sliceLength_(std::max<size_t>(sliceLength, 1)), drop_(drop), cutDue_(BlockLength) {}

size_t LogCore::CutsUpTo(uint64_t at) const {
  return size_t(std::upper_bound(cuts_.begin(), cuts_.end(), at) - cuts_.begin());
}

size_t LogCore::Place(uint64_t at) const { return size_t(at - front_) + CutsUpTo(at); }

uint64_t LogCore::PositionOf(size_t place) const {
  // Cut i stands at control position cuts_[i] - front_ + i: count those in front of `place`.
  size_t lo = 0, hi = cuts_.size();
  while (lo < hi) {
    const size_t middle = (lo + hi) / 2;
    if (size_t(cuts_[middle] - front_) + middle < place)
      lo = middle + 1;
    else
      hi = middle;
  }
  return std::min(front_ + (place - std::min(place, lo)), End());
}

uint64_t LogCore::LineEndFrom(uint64_t from, uint64_t to) const {
  const char* start = text_.data() + textStart_ + size_t(from - front_);
  const char* found = std::find(start, start + size_t(to - from), '\n');
  return from + uint64_t(found - start);
}

uint64_t LogCore::LineStartBefore(uint64_t at, uint64_t floor) const {
  for (uint64_t p = at; p > floor; --p)
    if (At(p - 1) == '\n') return p;
  return floor;
}

size_t LogCore::ControlLength() const { return size_t(End() - front_) + cuts_.size(); }

size_t LogCore::ShownLength() const { return size_t(End() - front_); }

bool LogCore::IsCut(size_t at) const {
  // A cut's break stands right in front of the character the cut is at.
  const uint64_t position = PositionOf(at);
  return position < End() && Place(position) == at + 1 && std::binary_search(cuts_.begin(), cuts_.end(), position);
}

std::string LogCore::TextBetween(size_t from, size_t to) const {
  const uint64_t first = PositionOf(from), last = PositionOf(to);
  if (first >= last) return {};
  return text_.substr(textStart_ + size_t(first - front_), size_t(last - first));
}

std::string LogCore::AllText() const {
  std::string all;
  all.reserve(LogicalLength());
  all.append(text_, textStart_ + size_t(dropTo_ - front_), std::string::npos);
  for (const Piece& piece : pending_) all += piece.Text;
  return all;
}

void LogCore::Append(const std::string& bytes, uint32_t color, unsigned style) {
  const std::string shown = log_text::Shown(bytes, endsInCr_);
  if (shown.empty()) return;
  if (LogicalLength() == 0) {
    // What the process holds now is not the log's.
    othersBytes_ = process_memory::PrivateBytes();
    trimmedFrom_ = 0;
    memoryAtTrim_ = 0;
  }
  size_t from = 0;
  if (!pending_.empty() && pending_.back().Color == color && pending_.back().Style == style) {
    Piece& last = pending_.back();
    from = std::min(shown.size(), sliceLength_ - std::min(sliceLength_, last.Text.size()));
    last.Text.append(shown, 0, from);
  }
  for (; from < shown.size(); from += sliceLength_)
    pending_.push_back({shown.substr(from, sliceLength_), color, style});
  pendingLength_ += shown.size();
  // What the cap would drop once shown goes now, waiting or not, so a flood holds no more than the cap.
  if (LogicalLength() > log_limits::Cap) DropOldest(LogicalLength() - log_limits::Kept);
}

void LogCore::DropOldest(size_t count) {
  const size_t shown = size_t(End() - dropTo_);
  if (count <= shown) {
    dropTo_ += count;
    return;
  }
  dropTo_ = End();
  count -= shown;
  pendingLength_ -= count;
  while (count > 0) {
    Piece& first = pending_.front();
    if (first.Text.size() > count) {
      first.Text.erase(0, count);
      break;
    }
    count -= first.Text.size();
    pending_.pop_front();
  }
}

void LogCore::Clear() {
  pending_.clear();
  pendingLength_ = 0;
  endsInCr_ = false;
  // A control emptied at once costs next to nothing, whatever it held.
  view_.BeginChange();
  view_.RemoveAll();
  view_.EndChange();
  front_ = dropTo_ = 0;
  Emptied();
}

// The control holds nothing now.
void LogCore::Emptied() {
  text_.clear();
  textStart_ = 0;
  runs_.clear();
  cuts_.clear();
  recutting_ = false;
  cutWidth_ = -1;
  lastParagraph_ = 0;
  cutDue_ = BlockLength;
}

bool LogCore::WidthChanged() {
  if (cuts_.empty()) return false;
  const int width = view_.WrapWidth();
  if (width == cutWidth_) return false;
  cutWidth_ = width;
  recutting_ = true;
  recutNext_ = 0;
  return true;
}

bool LogCore::HasWork() {
  WidthChanged();
  return dropTo_ > front_ || recutting_ || !pending_.empty();
}

bool LogCore::Step() {
  WidthChanged();
  const bool dropDue = dropTo_ > front_, showDue = recutting_ || !pending_.empty();
  if (!dropDue && !showDue) return false;
  // Old text goes while new text comes, a step of each in turn.
  if (dropDue && (!showDue || !droppedLast_)) {
    DropStep();
    droppedLast_ = true;
    return true;
  }
  droppedLast_ = false;
  if (recutting_)
    RecutStep();
  else
    ShowSlice();
  return true;
}

void LogCore::Work(Clock::time_point until) {
  if (working_ || !HasWork()) return;
  working_ = true;
  view_.BeginChange();
  while (Step()) {
    LookAtMemory();
    if (Clock::now() >= until) break;
  }
  view_.EndChange();
  working_ = false;
}

void LogCore::ShowStep() {
  if (working_ || pending_.empty()) return;
  working_ = true;
  view_.BeginChange();
  ShowSlice();
  view_.EndChange();
  working_ = false;
}

void LogCore::WorkAll() { Work(Clock::time_point::max()); }

void LogCore::LookAtMemory() {
  const Clock::time_point now = Clock::now();
  if (now - memoryLooked_ < MemoryLookApart || dropTo_ > front_) return;  // not while a trim is going out
  memoryLooked_ = now;
  // What holds the memory is the text in the control; what waits takes a byte a character.
  const size_t shown = ShownLength();
  const uint64_t privateBytes = process_memory::PrivateBytes();
  if (shown < trimmedFrom_) {
    // What a trim freed may stay with the process: once it has, a trim again would halve the log
    // for memory it no longer holds. Until the log has grown back, the memory must have gone down.
    const uint64_t share = memoryAtTrim_ > othersBytes_ ? memoryAtTrim_ - othersBytes_ : 0;
    if (privateBytes + share / 4 > memoryAtTrim_) return;
  }
  const size_t keep = log_limits::KeepWithinBudget(shown, privateBytes, othersBytes_);
  if (keep >= shown) return;
  dropTo_ = End() - keep;
  trimmedFrom_ = shown;
  memoryAtTrim_ = privateBytes;
}

// Removing from the front costs the control time for what it removes, so it goes a slice at a time.
void LogCore::DropStep() {
  if (drop_ == Drop::ShowAgain) {
    ShowAgain();
    return;
  }
  const uint64_t to = std::min(dropTo_, front_ + sliceLength_);
  // A cut in front of the first character kept goes with what is dropped: no line starts with one.
  const size_t count = Place(to);
  const size_t cutsGone = CutsUpTo(to);
  view_.RemoveFront(count);
  cuts_.erase(cuts_.begin(), cuts_.begin() + std::ptrdiff_t(cutsGone));
  recutNext_ -= std::min(recutNext_, cutsGone);
  while (runs_.size() > 1 && runs_[1].Start <= to) runs_.pop_front();
  textStart_ += size_t(to - front_);
  front_ = to;
  if (textStart_ > text_.size() / 2) {
    text_.erase(0, textStart_);
    textStart_ = 0;
  }
  lastParagraph_ = std::min(lastParagraph_, size_t(End() - front_));
}

// The control emptied, and what stays of its text waiting again in front of what waited already.
void LogCore::ShowAgain() {
  std::deque<Piece> again;
  for (size_t i = 0; i < runs_.size(); ++i) {
    const uint64_t start = std::max(runs_[i].Start, dropTo_);
    const uint64_t end = i + 1 < runs_.size() ? runs_[i + 1].Start : End();
    for (uint64_t from = start; from < end; from += sliceLength_) {
      const size_t count = size_t(std::min<uint64_t>(end - from, sliceLength_));
      again.push_back({text_.substr(textStart_ + size_t(from - front_), count), runs_[i].Color, runs_[i].Style});
    }
  }
  pendingLength_ += size_t(End() - dropTo_);
  pending_.insert(pending_.begin(), std::make_move_iterator(again.begin()), std::make_move_iterator(again.end()));
  view_.RemoveAll();
  front_ = dropTo_;
  Emptied();
}

// One cut made at the old width: the paragraph it ended is joined to the next and cut again where a
// display line begins at the width now. The paragraph in front of it starts where a line starts or at
// a cut made anew, so its display lines are those of the whole line.
void LogCore::RecutStep() {
  if (recutNext_ >= cuts_.size()) {
    recutting_ = false;
    CountLastParagraph();
    return;
  }
  const uint64_t cut = cuts_[recutNext_];
  const uint64_t floor = recutNext_ > 0 ? std::max(cuts_[recutNext_ - 1], front_) : front_;
  const uint64_t start = LineStartBefore(cut, floor);
  view_.RemoveBreak(Place(cut) - 1);
  cuts_.erase(cuts_.begin() + std::ptrdiff_t(recutNext_));
  const uint64_t next = recutNext_ < cuts_.size() ? cuts_[recutNext_] : End();
  const uint64_t end = LineEndFrom(cut, next);
  if (end - start < BlockLength) return;
  const size_t from = Place(start), to = end == next && next < End() ? Place(end) - 1 : Place(end);
  size_t at = 0;
  if (!view_.LastLinesStart(from, to, at) || at <= from || at >= to) return;
  const uint64_t position = PositionOf(at);
  view_.InsertBreak(at);
  cuts_.insert(cuts_.begin() + std::ptrdiff_t(recutNext_), position);
  ++recutNext_;
}

// The control's last paragraph, after its cuts were made again.
void LogCore::CountLastParagraph() {
  const uint64_t floor = cuts_.empty() ? front_ : std::max(cuts_.back(), front_);
  const std::string_view tail(text_.data() + textStart_ + size_t(floor - front_), size_t(End() - floor));
  const size_t lineEnd = tail.rfind('\n');
  lastParagraph_ = lineEnd == std::string_view::npos ? tail.size() : tail.size() - lineEnd - 1;
  cutDue_ = std::max(BlockLength, lastParagraph_);
}

void LogCore::ShowSlice() {
  size_t room = sliceLength_;
  while (room > 0 && !pending_.empty()) {
    Piece& first = pending_.front();
    const size_t take = std::min(room, first.Text.size());
    Show(std::string_view(first.Text).substr(0, take), first.Color, first.Style);
    pendingLength_ -= take;
    room -= take;
    if (take == first.Text.size())
      pending_.pop_front();
    else
      first.Text.erase(0, take);
  }
}

// Hands text to the control in inserts, after each of which the last paragraph is cut once it has
// grown by a block.
void LogCore::Show(std::string_view text, uint32_t color, unsigned style) {
  if (cuts_.empty()) cutWidth_ = view_.WrapWidth();
  if (runs_.empty() || runs_.back().Color != color || runs_.back().Style != style)
    runs_.push_back({End(), color, style});
  for (size_t from = 0; from < text.size();) {
    size_t to = from, line = lastParagraph_, due = cutDue_;
    while (to < text.size() && line < due) {
      if (text[to++] == '\n') {
        line = 0;
        due = BlockLength;
      } else {
        ++line;
      }
    }
    if (to > from) {
      text_.append(text.substr(from, to - from));
      view_.InsertAtEnd(text.substr(from, to - from), color, style);
    }
    lastParagraph_ = line;
    cutDue_ = due;
    if (line >= due) {
      CutLastParagraph();
      cutDue_ = lastParagraph_ + BlockLength;  // a line too wide to cut waits for more
    }
    from = to;
  }
}

// The last two display lines of the last paragraph become a paragraph of their own: what ends a
// display line depends on the word after it, which may still grow; the lines before are final.
bool LogCore::CutLastParagraph() {
  const size_t end = ControlLength(), start = end - lastParagraph_;
  size_t at = 0;
  if (!view_.LastLinesStart(start, end, at) || at <= start || at >= end) return false;
  const uint64_t position = PositionOf(at);
  view_.InsertBreak(at);
  cuts_.push_back(position);
  lastParagraph_ = end - at;
  return true;
}
