#pragma once
// The received-data log in the system's rich-edit control: the log core's view, and what the log's
// code, its messages and its screen reading share.
#include <windows.h>

#include <richedit.h>

#include <string>
#include <vector>

#include "platform/log_core.h"
#include "platform/ui.h"

namespace win {

class RichLog final : private LogView {
 public:
  explicit RichLog(ui::Control* control);

  LogCore& Core() { return core_; }
  const LogCore& Core() const { return core_; }

 private:
  void BeginChange() override;
  void EndChange() override;
  void InsertAtEnd(std::string_view shown, uint32_t color, unsigned style) override;
  void RemoveFront(size_t count) override;
  void RemoveAll() override;
  void InsertBreak(size_t at) override;
  void RemoveBreak(size_t at) override;
  bool LastLinesStart(size_t start, size_t end, size_t& at) override;
  int WrapWidth() override;

  bool ShowsEnd(HWND window) const;
  // The places kept for the user move with the characters around them.
  void Inserted(size_t at, LONG count);
  void Removed(size_t from, LONG count);

  ui::Control* control_;
  LogCore core_;
  // While a change is under way: the user's selection and the first character in view, as they were.
  CHARRANGE selection_{};
  LONG top_ = 0;
  bool caretAtEnd_ = false;
  bool showedEnd_ = true;
};

void SelectRange(HWND rich, LONG from, LONG to);

}  // namespace win
