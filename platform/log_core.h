#pragma once
// The received-data log's work, the same on both builds. Received text waits in pieces and goes to
// the toolkit's control a slice at a time at the turns of the loop, so the window keeps answering; a
// line that never ends is kept as paragraphs cut where a display line begins, and cut again when the
// width changes; the log is held within its cap and the memory budget, dropping what waits when the cap
// would drop it anyway once shown; and its text is kept as shown, so that a copy gives it without the
// cuts. Each half's control does only what the control alone can: LogView.
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

// What a toolkit's text control does for the log. Positions count the control's characters: the
// log's text with one character for each line end, and one paragraph break for each cut.
class LogView {
 public:
  // Around every change. The user's selection stays as it was, and so does the first line in view,
  // unless the view showed the end: then it follows the end (and so does a caret that stood there).
  virtual void BeginChange() = 0;
  virtual void EndChange() = 0;
  // Windows-1251 text as log_text::Shown gives it, at the end, in a colour reference and style bits.
  virtual void InsertAtEnd(std::string_view shown, uint32_t color, unsigned style) = 0;
  virtual void RemoveFront(size_t count) = 0;  // the first `count` characters
  virtual void RemoveAll() = 0;
  virtual void InsertBreak(size_t at) = 0;  // a paragraph break in front of the character at `at`
  virtual void RemoveBreak(size_t at) = 0;  // the paragraph break at `at`
  // Where the last but one display line of the paragraph [start, end) begins, when the paragraph
  // shows as three lines or more.
  virtual bool LastLinesStart(size_t start, size_t end, size_t& at) = 0;
  virtual int WrapWidth() = 0;  // the width its lines wrap at now

 protected:
  ~LogView() = default;
};

class LogCore {
 public:
  using Clock = std::chrono::steady_clock;
  // How old text leaves the control: removed from its front a slice at a time, or, where removing in
  // place costs the control time for every paragraph it keeps, by emptying it at once and showing
  // again what stays, a slice at a time like any new text.
  enum class Drop { InPlace, ShowAgain };

  // `sliceLength`: most characters one step hands to the control or takes from it.
  LogCore(LogView& view, size_t sliceLength, Drop drop);
  LogCore(const LogCore&) = delete;
  LogCore& operator=(const LogCore&) = delete;

  // Received bytes (Windows-1251): CR, LF and CR LF end a line, every other control byte shows as the
  // placeholder; shown in a colour reference and style bits.
  void Append(const std::string& bytes, uint32_t color, unsigned style);
  void Clear();

  // Whether there is work to do: text waiting, old text to drop, long lines to cut again at a new width.
  bool HasWork();
  // Work until `until`, a step at a time.
  void Work(Clock::time_point until);
  // One slice of the waiting text: what input takes before it is handled, so it never waits for more.
  void ShowStep();
  // All of it: for what reads the control as it shows the log.
  void WorkAll();

  size_t ControlLength() const;  // characters the control holds, cuts included
  size_t ShownLength() const;    // characters of the log's text the control holds
  // What the control's characters [from, to) show, without the cuts (Windows-1251, '\n' line ends).
  std::string TextBetween(size_t from, size_t to) const;
  // All the log's text, shown and waiting, as it will show once all has been shown.
  std::string AllText() const;
  bool IsCut(size_t at) const;  // the control's character at `at` is a cut, not a line end

 private:
  struct Piece {
    std::string Text;
    uint32_t Color = 0;
    unsigned Style = 0;
  };
  // Where a format starts in the text the control holds, for showing it again.
  struct Run {
    uint64_t Start = 0;
    uint32_t Color = 0;
    unsigned Style = 0;
  };

  // Positions in the log's text count from the first character ever appended since the log was
  // emptied, so they stay when the oldest text goes.
  uint64_t End() const { return front_ + (text_.size() - textStart_); }
  char At(uint64_t at) const { return text_[textStart_ + size_t(at - front_)]; }
  size_t CutsUpTo(uint64_t at) const;                           // cuts in front of the characters up to `at`
  size_t Place(uint64_t at) const;                              // the control's position of the character at `at`
  uint64_t PositionOf(size_t place) const;                      // the character at a control position, or after it
  uint64_t LineEndFrom(uint64_t from, uint64_t to) const;       // the first line end in [from, to), or `to`
  uint64_t LineStartBefore(uint64_t at, uint64_t floor) const;  // after the last line end in [floor, at)
  size_t LogicalLength() const { return size_t(End() - dropTo_) + pendingLength_; }

  bool Step();
  void DropStep();
  void ShowAgain();
  void Emptied();
  void RecutStep();
  void ShowSlice();
  void Show(std::string_view text, uint32_t color, unsigned style);
  bool CutLastParagraph();
  void CountLastParagraph();
  void DropOldest(size_t count);
  void LookAtMemory();
  bool WidthChanged();

  LogView& view_;
  size_t sliceLength_;
  Drop drop_;
  bool working_ = false;  // a step is under way: a call that comes back from the control waits
  bool endsInCr_ = false;
  // The text the control holds, without the cuts: text_[textStart_] is the character at front_.
  std::string text_;
  size_t textStart_ = 0;
  uint64_t front_ = 0;
  uint64_t dropTo_ = 0;   // the characters in front of this one leave the control, a slice at a time
  std::deque<Run> runs_;  // the formats of the text the control holds, in order
  // Where the cuts stand: each in front of the character at that position, in order.
  std::deque<uint64_t> cuts_;
  int cutWidth_ = -1;         // the width the cuts were made at
  bool droppedLast_ = false;  // the last step dropped old text: the next one shows new text
  bool recutting_ = false;
  size_t recutNext_ = 0;  // the next cut made at the old width
  // The characters of the control's last paragraph, and its length at which it is cut next.
  size_t lastParagraph_ = 0;
  size_t cutDue_;
  // Appended text not yet in the control.
  std::deque<Piece> pending_;
  size_t pendingLength_ = 0;
  // The memory budget: what the process held when the log got its first text; the length the log had
  // and the memory the process held when the budget last trimmed it; when the memory was last looked at.
  uint64_t othersBytes_ = 0;
  size_t trimmedFrom_ = 0;
  uint64_t memoryAtTrim_ = 0;
  Clock::time_point memoryLooked_{};
};
