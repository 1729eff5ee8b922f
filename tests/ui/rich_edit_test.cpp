#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log_limits.h"
#include "platform/ui.h"
#include "platform/ui_test.h"
#include "tests/support/bare_window_fixture.h"

namespace {

// Colours hold red in the lowest byte, then green, then blue, so 127 is a dark red and 0xFF0000 is
// blue, not red.
constexpr uint32_t Black = 0, DarkRed = 127, Green = 0x00FF00, Blue = 0xFF0000;
// Separate bits, combined with |: all three together make 7.
constexpr unsigned Bold = 1, Italic = 2, Underline = 4;
// The cast makes products such as 9 * MiB come out as size_t, the type of the string sizes they
// are compared with.
constexpr size_t MiB = size_t(1024) * 1024;

struct LogEvents : ui::Events {
  int doubleClicks = 0;
  void DoubleClick() override { ++doubleClicks; }
};

// The text as lines, whichever way the control writes its line ends.
std::vector<std::string> Lines(const std::string& text) {
  // Begins with one line, so empty text gives one empty line and text ending in a break gives an
  // empty last line.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF counts as one break, so the LF is skipped. "a\r\r\nb" therefore gives "a", "", "b":
      // the first CR stands alone and the second takes the LF.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// The text with '\n' line ends.
std::string WithNewlines(const std::string& text) {
  std::string joined;
  for (const std::string& line : Lines(text)) joined += line + "\n";
  // Lines returns at least one line, so there is a '\n' to remove: the one added after the last
  // line, which the text did not have.
  joined.pop_back();
  return joined;
}

class RichEdit : public BareWindowTest {
 protected:
  void SetUp() override {
    MakeWindow({40, 40, 600, 400});
    log = ui::Create(ui::Kind::RichEdit, window, &events);
    ui::SetFont(log, ui::Font{"MS Sans Serif", 8, 0, 0, 204});
    ui::SetBounds(log, {10, 10, 400, 200});
    ui::SetVisible(log, true);
    Show();
  }
  std::vector<std::string> Shown() { return Lines(ui_test::VisibleText(log)); }
  // What the clipboard holds, as a memo pasted into shows it ('\n' line ends).
  std::string Pasted() {
    if (!memo) {
      memo = ui::Create(ui::Kind::Memo, window, nullptr);
      ui::SetBounds(memo, {420, 10, 150, 200});
      ui::SetVisible(memo, true);
    }
    ui::SetText(memo, "");
    ui_test::PressKey(memo, 'V', ui::ModCtrl);
    return WithNewlines(ui::Text(memo));
  }
  // Numbered lines of about 100 characters, '\n' ended.
  static std::string NumberedLines(int from, int count) {
    std::string text;
    for (int i = from; i < from + count; ++i)
      text += std::to_string(i) + " " + std::string(96, char('a' + i % 26)) + "\n";
    return text;
  }
  bool AllShown() {
    return ui_test::WaitFor(
        [this] { return ui_test::ShownLength(log) == WithNewlines(ui_test::VisibleText(log)).size(); }, 60000);
  }

  LogEvents events;
  ui::Control* log = nullptr;
  ui::Control* memo = nullptr;
};

TEST_F(RichEdit, AppendedTextKeepsItsColourAndStyle) {
  ui::RichAppend(log, "plain ", Black, 0);
  ui::RichAppend(log, "from 127.0.0.1 ", DarkRed, 0);
  ui::RichAppend(log, "same ", DarkRed, 0);
  ui::RichAppend(log, "bold", Green, Bold);
  ui::RichAppend(log, "italic", Blue, Italic);
  ui::RichAppend(log, "underlined", Blue, Underline);
  ui::RichAppend(log, "all", DarkRed, Bold | Italic | Underline);
  ui::RichAppend(log, "off", DarkRed, 0);
  // Empty text must leave no run behind, even though its format differs from the one before.
  ui::RichAppend(log, "", Green, Bold);

  const std::vector<ui_test::Run> runs = ui_test::RichRuns(log);
  struct Expected {
    std::string text;
    uint32_t color;
    bool bold, italic, underline;
  } expected[] = {
      {"plain ", Black, false, false, false},   {"from 127.0.0.1 same ", DarkRed, false, false, false},
      {"bold", Green, true, false, false},      {"italic", Blue, false, true, false},
      {"underlined", Blue, false, false, true}, {"all", DarkRed, true, true, true},
      {"off", DarkRed, false, false, false},
  };
  // Must stop the test on a mismatch, since the loop indexes the expected array by the number of
  // runs.
  ASSERT_EQ(runs.size(), std::size(expected));
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(runs[i].Text, expected[i].text);
    EXPECT_EQ(runs[i].Color, expected[i].color);
    EXPECT_EQ(runs[i].Bold, expected[i].bold);
    EXPECT_EQ(runs[i].Italic, expected[i].italic);
    EXPECT_EQ(runs[i].Underline, expected[i].underline);
  }
  EXPECT_EQ(runs[1].Color & 0xFF, 127u) << "red in the lowest byte";
  EXPECT_EQ(runs[1].Color >> 8, 0u) << "green and blue 0";
}

TEST_F(RichEdit, ValuesRunTogetherUntilTheyBringLineEnds) {
  ui::RichAppend(log, "abc", Black, 0);
  ui::RichAppend(log, "def", Black, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"abcdef"});
  ui::RichAppend(log, "\r\n", Black, 0);
  ui::RichAppend(log, "ghi", Black, 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"abcdef", "ghi"}));
}

// The log has to remember a CR at the end of one append. In "a\r", "\n", "\n" the first LF
// completes that CR and the second is a break of its own, giving "a", "", "". LF followed by CR is
// no pair and makes two breaks.
TEST_F(RichEdit, CrLfAndCrLfEachEndOneLine) {
  struct Case {
    std::vector<std::string> appends;
    std::vector<std::string> lines;
  } cases[] = {
      {{"a\rb"}, {"a", "b"}},         {{"a\nb"}, {"a", "b"}},
      {{"a\r\nb"}, {"a", "b"}},       {{"a\r", "\nb"}, {"a", "b"}},
      {{"a\r", "b"}, {"a", "b"}},     {{"a\n", "\rb"}, {"a", "", "b"}},
      {{"a\r\r\nb"}, {"a", "", "b"}}, {{"a\n\nb"}, {"a", "", "b"}},
      {{"a\r\n"}, {"a", ""}},         {{"a\r", "\n", "\n"}, {"a", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.appends));
    // Every case starts from an empty log, so neither text nor a trailing CR carries over from the
    // case before.
    ui::RichClear(log);
    for (const std::string& text : c.appends) ui::RichAppend(log, text, Black, 0);
    EXPECT_EQ(Shown(), c.lines);
  }
}

TEST_F(RichEdit, ClearStartsAfresh) {
  ui::RichAppend(log, "old\r", Black, 0);
  ui::RichClear(log);
  EXPECT_EQ(ui_test::VisibleText(log), "");
  // The LF would complete the old CR if clearing kept that state; as it does not, the LF ends an
  // empty first line.
  ui::RichAppend(log, "\nnew", Black, 0);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"", "new"})) << "the cleared CR pairs with nothing";
}

TEST_F(RichEdit, EveryByteIsShown) {
  // The length is given because a string built from the literal alone would stop at the zero byte.
  ui::RichAppend(log, std::string("ab\0cd", 5), Black, 0);
  EXPECT_EQ(ui_test::VisibleText(log), u8"ab\u25A1cd") << "a zero byte hides nothing after it";
  ui::RichClear(log);
  // Seven bytes: the three control bytes appear as U+25A1 squares, while the tab and 0x7F come
  // through unchanged.
  ui::RichAppend(log, std::string("\x01\x1F\x1B|\t|\x7F", 7), Black, 0);
  EXPECT_EQ(ui_test::VisibleText(log), u8"\u25A1\u25A1\u25A1|\t|\x7F");
  ui::RichClear(log);
  // Goes in as one byte per letter and is read back as UTF-8, so the log has to convert the bytes
  // to the right Cyrillic letters.
  ui::RichAppend(log, "\xCF\xF0\xE8\xB8\xEC" /* Приём */, Black, 0);
  EXPECT_EQ(ui_test::VisibleText(log), u8"Приём");
}

TEST_F(RichEdit, ShowsFarMoreThanTheSystemDefaultLimit) {
  // Lines of their own, and one line that never ends, each well past 32,767 characters.
  std::string lines, endless;
  for (int i = 0; i < 40; ++i) {
    const std::string line = "line " + std::to_string(i) + " " + std::string(1000, char('a' + i % 26));
    ui::RichAppend(log, line + "\r\n", Black, 0);
    // Collected with '\n' although CR LF was appended, to match what WithNewlines returns.
    lines += line + "\n";
  }
  for (int i = 0; i < 40; ++i) {
    std::string piece = std::to_string(i);
    // A hundred words of ten characters each make about 1000 per piece, so forty pieces reach some
    // 40,000 on a single line.
    for (int word = 0; word < 100; ++word) piece += std::string(9, char('A' + (i + word) % 26)) + " ";
    ui::RichAppend(log, piece, DarkRed, 0);
    endless += piece;
  }
  EXPECT_EQ(WithNewlines(ui_test::VisibleText(log)), lines + endless);
  const std::vector<std::string> shown = Shown();
  EXPECT_EQ(shown.back(), endless) << "the tail is there, as one line";
}

// The log fills the window, as the main window's layout keeps it.
struct FillWindow : ui::Hook {
  ui::Control* log = nullptr;
  void Resized(ui::Control* window) override {
    int width = 0, height = 0;
    ui::ClientSize(window, width, height);
    ui::SetBounds(log, {10, 10, width - 20, height - 20});
  }
};

TEST_F(RichEdit, ALongLineStaysOneLineWhateverTheWidth) {
  // Words without a line break, received in pieces that cut words and numbers apart.
  std::string line;
  for (int i = 0; line.size() < 20000; ++i) line += "word" + std::to_string(i * 7919 % 1000) + (i % 5 ? " " : ", ");
  for (size_t at = 0; at < line.size(); at += 97) ui::RichAppend(log, line.substr(at, 97), Black, 0);
  ui::Control* memo = ui::Create(ui::Kind::Memo, window, nullptr);
  ui::SetFont(memo, ui::Font{"MS Sans Serif", 8, 0, 0, 204});
  ui::SetWordWrap(memo, true);
  ui::SetVisible(memo, true);

  FillWindow fill;
  fill.log = log;
  ui::AddHook(window, &fill);
  ui::Control* reference = ui::Create(ui::Kind::RichEdit, window, nullptr);
  ui::SetFont(reference, ui::Font{"MS Sans Serif", 8, 0, 0, 204});
  ui::SetVisible(reference, true);
  for (int width : {900, 450, 700, 300}) {
    SCOPED_TRACE(width);
    const int before = ui::Bounds(log).Width;
    ui_test::Resize(window, width, 400);
    const ui::Rect bounds = ui::Bounds(log);
    ASSERT_NE(bounds.Width, before);
    // The same text at the new width, given whole to a log that never had another width.
    ui::SetBounds(reference, {10, 10, bounds.Width, bounds.Height});
    ui::RichClear(reference);
    ui::RichAppend(reference, line, Black, 0);
    ASSERT_EQ(ui_test::VisibleText(reference), line);
    // A turn of the loop shows the reference's text, the next one its scroll bar.
    ui::ProcessPendingEvents();
    ui::ProcessPendingEvents();
    EXPECT_EQ(ui_test::VisibleText(log), line) << "no line end of its own";
    // The log keeps the long line in pieces cut where its display lines begin at this width.
    const std::vector<std::string> shown = ui::DisplayLines(log);
    EXPECT_GT(shown.size(), 3u);
    EXPECT_EQ(shown, ui::DisplayLines(reference));
    std::string joined;
    for (const std::string& part : shown) joined += part;
    EXPECT_EQ(joined, line);
  }
  ui::RemoveHook(window, &fill);

  // Copied and pasted elsewhere, the line comes whole: all of it, and a selection of its last display
  // lines across the cuts.
  ui_test::PressKey(log, 'A', ui::ModCtrl);
  ui_test::PressKey(log, 'C', ui::ModCtrl);
  ui_test::PressKey(memo, 'V', ui::ModCtrl);
  EXPECT_EQ(ui::Text(memo), line);
  ui_test::PressKey(log, ui::VkEnd, ui::ModCtrl);
  for (int i = 0; i < 40; ++i) ui_test::PressKey(log, ui::VkUp, ui::ModShift);
  ui_test::PressKey(log, 'C', ui::ModCtrl);
  ui::SetText(memo, "");
  ui_test::PressKey(memo, 'V', ui::ModCtrl);
  const std::string part = ui::Text(memo);
  EXPECT_GT(part.size(), 1000u) << "about 40 display lines";
  EXPECT_LT(part.size(), line.size());
  EXPECT_EQ(line.substr(line.size() - part.size()), part) << "the end of the line, whole";
}

// The user's selection and the line at the top of the view stay while text arrives; a view that shows
// the end follows it.
TEST_F(RichEdit, ArrivingTextLeavesTheUserWhereHeIs) {
  const std::string first = NumberedLines(0, 300);
  ui::RichAppend(log, first, Black, 0);
  ASSERT_TRUE(AllShown());
  ui_test::PressKey(log, ui::VkHome, ui::ModCtrl);
  const std::string top = ui_test::TopLine(log);
  EXPECT_EQ(top.substr(0, 2), "0 ");
  ui::RichAppend(log, NumberedLines(300, 300), DarkRed, 0);
  ASSERT_TRUE(AllShown());
  EXPECT_EQ(ui_test::TopLine(log), top) << "a reader at the top stays there";
  EXPECT_FALSE(ui_test::ShowsTheEnd(log));

  ui_test::PressKey(log, 'A', ui::ModCtrl);
  const std::string selected = WithNewlines(ui_test::VisibleText(log));
  ui::RichAppend(log, "arrived after the selection\n", Blue, 0);
  ASSERT_TRUE(AllShown());
  ui_test::PressKey(log, 'C', ui::ModCtrl);
  EXPECT_EQ(Pasted(), selected) << "the selection is what the user selected, not what came after it";

  // Text still waiting when the user selects and copies: the copy is what was shown and selected.
  ui::RichAppend(log, NumberedLines(600, 8000), Black, 0);
  ui_test::PressKey(log, 'A', ui::ModCtrl);
  ui::RichAppend(log, NumberedLines(8600, 10), Blue, 0);
  ui_test::PressKey(log, 'C', ui::ModCtrl);
  const std::string all = WithNewlines(ui_test::VisibleText(log)), copied = Pasted();
  EXPECT_GT(copied.size(), selected.size());
  EXPECT_EQ(copied, all.substr(0, copied.size()));
  EXPECT_EQ(copied.find("8600 "), std::string::npos);

  // Back at the end, the view follows what arrives.
  ASSERT_TRUE(AllShown());
  ui_test::PressKey(log, ui::VkEnd, ui::ModCtrl);
  ui::RichAppend(log, NumberedLines(8610, 100), Black, 0);
  ASSERT_TRUE(AllShown());
  EXPECT_TRUE(ui_test::ShowsTheEnd(log));
}

// A key, a copy and a resize with much text waiting do not wait for all of it: the log shows it a slice
// at a time at the turns of the loop, and what the user does meanwhile acts on what is shown.
TEST_F(RichEdit, InputWithTextWaitingDoesNotWaitForAllOfIt) {
  const std::string text = NumberedLines(0, 80000);  // about 8 MiB, what the log holds at most
  ASSERT_LT(text.size(), log_limits::Cap);
  ui::RichAppend(log, text, Black, 0);
  ui_test::Resize(window, 700, 450);
  EXPECT_LT(ui_test::ShownLength(log), text.size());
  ui_test::PressKey(log, ui::VkPageUp);
  ui_test::PressKey(log, 'A', ui::ModCtrl);
  ui_test::PressKey(log, 'C', ui::ModCtrl);
  const std::string copied = Pasted();
  EXPECT_FALSE(copied.empty());
  EXPECT_LT(copied.size(), text.size());
  EXPECT_EQ(copied, text.substr(0, copied.size()));
  EXPECT_EQ(WithNewlines(ui_test::VisibleText(log)), text) << "nothing waiting is lost";
  ui::RichClear(log);
  EXPECT_EQ(ui_test::VisibleText(log), "");
  EXPECT_EQ(ui_test::ShownLength(log), 0u);
}

// Memory that is not the log's never empties it: with more than the budget held elsewhere, a log past
// the floor keeps at least the floor, and the newest text.
TEST_F(RichEdit, MemoryHeldElsewhereNeverEmptiesTheLog) {
  std::vector<std::vector<char>> elsewhere;
  for (uint64_t held = 0; held < log_limits::MemoryBudget + 64 * MiB; held += 16 * MiB)
    elsewhere.emplace_back(16 * MiB, char(1));       // written, so it is the process's own
  const std::string text = NumberedLines(0, 21000);  // past the floor of characters
  ui::RichAppend(log, text, Black, 0);
  ASSERT_TRUE(AllShown());
  const std::string kept = WithNewlines(ui_test::VisibleText(log));
  EXPECT_GE(kept.size(), log_limits::Floor);
  EXPECT_LT(kept.size(), text.size());
  EXPECT_EQ(text.substr(text.size() - kept.size()), kept);
}

TEST_F(RichEdit, PastTheCapTheNewestTextStays) {
  // Values of 1 MiB in 128-character lines, numbered, 9 MiB in all.
  std::string appended;
  int line = 0;
  for (size_t total = 0; total < 9 * MiB;) {
    std::string value;
    while (value.size() < MiB) {
      std::string text = std::to_string(line++);
      // The number, the filler and the '\n' make 128 characters, so 8192 lines fill a value to
      // exactly 1 MiB. The numbers make each line different, so text kept from the wrong place
      // cannot match.
      text += std::string(127 - text.size(), char('a' + line % 26)) + "\n";
      value += text;
    }
    ui::RichAppend(log, value, Black, 0);
    appended += value;
    total += value.size();
  }
  const std::string shown = WithNewlines(ui_test::VisibleText(log));
  EXPECT_LT(shown.size(), appended.size()) << "the oldest text is gone";
  EXPECT_LE(shown.size(), 8 * MiB);
  // Stops the test if too little is left, because the next line subtracts 4 MiB from an unsigned
  // size.
  ASSERT_GE(shown.size(), 4 * MiB);
  EXPECT_EQ(shown.substr(shown.size() - 4 * MiB), appended.substr(appended.size() - 4 * MiB));
  // Takes as many characters from the end of the appended text as are shown; equality means
  // nothing is missing inside, only older text in front.
  EXPECT_EQ(appended.substr(appended.size() - shown.size()), shown) << "what stays is the newest, whole";
}

TEST_F(RichEdit, AReadSeesEverythingAppendedWhileTheDisplayCatchesUp) {
  // More than the log puts on screen in one turn, read after a few turns of the loop; less than the
  // floor of the memory budget, which the memory earlier tests left with the process may bring on.
  std::string appended;
  for (int i = 0; i < 1500; ++i) {
    std::string line = std::to_string(i) + " " + std::string(600, char('a' + i % 26)) + "\n";
    ui::RichAppend(log, line, Black, 0);
    appended += line;
    if (i % 500 == 499) ui::ProcessPendingEvents();
  }
  ui::ProcessPendingEvents();
  appended.pop_back();
  EXPECT_EQ(WithNewlines(ui_test::VisibleText(log)), appended + "\n");
  EXPECT_TRUE(ui_test::ShowsTheEnd(log));
}

TEST_F(RichEdit, ALineThatNeverEndsIsOneRunOfItsFormat) {
  std::string line;
  for (int i = 0; i < 200; ++i) {
    std::string piece = std::to_string(i) + std::string(499, char('a' + i % 26));
    ui::RichAppend(log, piece, DarkRed, Bold);
    line += piece;
    // Running the loop at pieces 0, 50, 100 and 150 puts text on screen between appends; that must
    // not split the run.
    if (i % 50 == 0) ui::ProcessPendingEvents();
  }
  ui::RichAppend(log, "tail", Blue, 0);
  const std::vector<ui_test::Run> runs = ui_test::RichRuns(log);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, line);
  EXPECT_EQ(runs[0].Color, DarkRed);
  EXPECT_TRUE(runs[0].Bold);
  EXPECT_EQ(runs[1].Text, "tail");
  EXPECT_EQ(Shown().size(), 1u) << "one line, wrapped only on screen";
}

TEST_F(RichEdit, DoubleClickIsReported) {
  ui::RichAppend(log, "some text", Black, 0);
  ui_test::DoubleClick(log);
  // The count is never reset, so each expectation includes the double clicks before it.
  EXPECT_EQ(events.doubleClicks, 1);
  ui::RichClear(log);
  ui_test::DoubleClick(log);
  EXPECT_EQ(events.doubleClicks, 2) << "an empty log reports it too";
  ui::SetEnabled(log, false);
  ui_test::DoubleClick(log);
  EXPECT_EQ(events.doubleClicks, 2) << "a disabled log gets no input";
}

TEST_F(RichEdit, TypingAndPastingChangeNothing) {
  ui::RichAppend(log, "received", Black, 0);
  ui_test::TypeText(log, "typed\n");
  ui_test::PasteText(log, "pasted");
  // The cast makes the character an int like the key constants, as a braced list in a range-for
  // needs a single type. Here V is pressed alone; the paste shortcut follows.
  for (int vk : {ui::VkBack, ui::VkDelete, ui::VkReturn, int('V')}) ui_test::PressKey(log, vk);
  ui_test::PressKey(log, 'V', ui::ModCtrl);
  EXPECT_EQ(ui_test::VisibleText(log), "received");
}

TEST_F(RichEdit, TabMovesTheFocusOn) {
  ui::EnableKeyboardNavigation(window);
  ui::Control* edit = ui::Create(ui::Kind::Edit, window, nullptr);
  ui::Control* button = ui::Create(ui::Kind::Button, window, nullptr);
  ui::SetBounds(edit, {420, 10, 150, 22});
  ui::SetBounds(button, {420, 40, 150, 30});
  // The order is edit, log, button, so from the log Tab leads to the button and Shift+Tab to the
  // edit. Each key goes to the control that has the focus by then.
  ui::SetTabOrder(edit, 0);
  ui::SetTabOrder(log, 1);
  ui::SetTabOrder(button, 2);
  for (ui::Control* c : {edit, button}) ui::SetVisible(c, true);
  ui::RichAppend(log, "text", Black, 0);

  ui_test::PressKey(log, ui::VkTab);
  EXPECT_EQ(ui_test::Focused(), button);
  ui_test::PressKey(button, ui::VkTab, ui::ModShift);
  EXPECT_EQ(ui_test::Focused(), log);
  ui_test::PressKey(log, ui::VkTab, ui::ModShift);
  EXPECT_EQ(ui_test::Focused(), edit);
  EXPECT_EQ(ui_test::VisibleText(log), "text") << "no tab went into the log";
}

// Past the memory budget a log keeps the newer half of its text, and never less than the floor unless
// even the floor would not fit beside the memory that is not the log's; memory that is not the log's
// never empties it.
TEST(LogLimits, WhatTheBudgetKeeps) {
  using log_limits::Floor;
  constexpr uint64_t budget = log_limits::MemoryBudget, MiB = uint64_t(1) << 20;
  struct Case {
    size_t length;
    uint64_t privateBytes, othersBytes;
    size_t kept;
  } cases[] = {
      {0, 0, 0, 0},
      {1000, budget, 0, 1000},                // at the budget nothing goes
      {4 * Floor, budget + 1, 0, 2 * Floor},  // past it, the newer half
      {3 * Floor / 2, budget + 1, 0, Floor},  // never below the floor while the floor fits
      // The log's characters are so large that not even the floor fits: the newer half.
      {Floor / 2, budget + 1, 0, Floor / 4},
      {Floor, 600 * MiB, 10 * MiB, Floor / 2},
      // Memory held elsewhere fills the budget by itself: the log keeps the floor.
      {4 * Floor, 700 * MiB, 600 * MiB, 2 * Floor},
      {Floor / 8, 700 * MiB, 600 * MiB, Floor / 8},
      {2 * Floor, 700 * MiB, 600 * MiB, Floor},
      // A 12 MiB memo held beside a log of the cap: the half of it, as without the memo.
      {8 * Floor, budget + 1, 200 * MiB, 4 * Floor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters, " << c.privateBytes << " bytes, " << c.othersBytes
                                    << " not the log's");
    EXPECT_EQ(log_limits::KeepWithinBudget(c.length, c.privateBytes, c.othersBytes), c.kept);
  }
}

}  // namespace
