#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_test.h"
#include "tests/support/bare_window_fixture.h"

namespace {

// The two vectors grow together, so one index in both describes one key press. The modifiers are
// read inside the handler because they are a global state that may have changed by the time a test
// looks.
struct MemoEvents : ui::Events {
  int changes = 0;
  std::vector<int> keys;
  std::vector<unsigned> modifiersAtKey;
  void TextChanged() override { ++changes; }
  void KeyDown(int vk) override {
    keys.push_back(vk);
    modifiersAtKey.push_back(ui::ModifierState());
  }
};

// A shown window holding one memo of 200 x 120 pixels.
class MemoTest : public BareWindowTest {
 protected:
  void SetUp() override {
    MakeWindow({40, 40, 600, 400});
    memo = MakeMemo(window, {10, 10, 200, 120}, &events);
    Show();
  }
  // Static and free of fixture state, so a test can add a second memo under another parent, with
  // its own event receiver or with none (nullptr).
  static ui::Control* MakeMemo(ui::Control* parent, const ui::Rect& r, ui::Events* events) {
    ui::Control* m = ui::Create(ui::Kind::Memo, parent, events);
    ui::SetFont(m, ui::Font{"MS Sans Serif", 8, 0, 0, 1});
    ui::SetWordWrap(m, true);
    ui::SetBounds(m, r);
    ui::SetVisible(m, true);
    return m;
  }
  // Puts nothing between the lines. The result equals the memo's text only if that text has no
  // breaks of its own, which makes it a test that wrapping neither drops nor adds a character, not
  // even a space at the wrap.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line;
    return all;
  }

  MemoEvents events;
  ui::Control* memo = nullptr;
};

TEST_F(MemoTest, EmptyMemoHasOneEmptyLine) {
  EXPECT_EQ(ui::DisplayLines(memo), std::vector<std::string>{""});
  EXPECT_TRUE(ui::LastLineEmpty(memo));
  // Text goes in and out again because an emptied memo must look like a new one: one empty line,
  // not zero lines.
  ui::SetText(memo, "abc");
  ui::SetText(memo, "");
  EXPECT_EQ(ui::DisplayLines(memo), std::vector<std::string>{""}) << "emptied again";
}

TEST_F(MemoTest, LinesBreakWhereTheTextDoesAndAtTheEnd) {
  // A break ends one line and starts the next, so n breaks give n + 1 lines: "ab\r\ncd\r\n\r\n"
  // has three and gives "ab", "cd", "", "". The flag is true just where the last expected line is
  // empty.
  struct Case {
    std::string text;
    std::vector<std::string> lines;
    bool lastEmpty;
  } cases[] = {
      {"ab", {"ab"}, false},
      {"ab\r\n", {"ab", ""}, true},
      {"ab\r\ncd", {"ab", "cd"}, false},
      {"ab\r\n\r\ncd", {"ab", "", "cd"}, false},
      {"\r\n", {"", ""}, true},
      {"ab\r\ncd\r\n\r\n", {"ab", "cd", "", ""}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ui::SetText(memo, c.text);
    EXPECT_EQ(ui::DisplayLines(memo), c.lines);
    EXPECT_EQ(ui::LastLineEmpty(memo), c.lastEmpty);
    EXPECT_EQ(ui::Text(memo), c.text);
  }
}

TEST_F(MemoTest, LongLinesWrapAtTheWidthAndResizingMovesTheBreaks) {
  const std::string words = "one two three four five six seven eight nine ten eleven twelve thirteen";
  std::string unbroken;
  // Sixty characters without a space, so this text can wrap only inside a word, unlike the other
  // one.
  for (int i = 0; i < 6; ++i) unbroken += "abcdefghij";
  for (const std::string& text : {words, unbroken}) {
    SCOPED_TRACE(text);
    // The round before leaves the memo 580 wide, so the starting width has to be restored.
    ui::SetBounds(memo, {10, 10, 200, 120});
    ui::SetText(memo, text);
    const std::vector<std::string> atMiddle = ui::DisplayLines(memo);
    EXPECT_GE(atMiddle.size(), 2u);
    EXPECT_EQ(Joined(atMiddle), text) << "wrapped lines hold the text without any break of their own";
    for (const std::string& line : atMiddle) EXPECT_FALSE(line.empty());
    EXPECT_FALSE(ui::LastLineEmpty(memo));

    // The text is not set again here or below; the breaks must move through the resize alone.
    ui::SetBounds(memo, {10, 10, 110, 120});
    const std::vector<std::string> atNarrow = ui::DisplayLines(memo);
    EXPECT_GT(atNarrow.size(), atMiddle.size());
    EXPECT_EQ(Joined(atNarrow), text);

    ui::SetBounds(memo, {10, 10, 580, 120});
    EXPECT_EQ(ui::DisplayLines(memo), std::vector<std::string>{text}) << "wide enough for one line";
    EXPECT_EQ(ui::Text(memo), text) << "wrapping changes the lines shown, not the text";
  }
}

TEST_F(MemoTest, WrappedLinesAmongManyShortOnesAreEachSplit) {
  // Short lines with a few long ones between them, at the start, in the middle and at the end.
  const std::string longLine = "one two three four five six seven eight nine ten eleven twelve thirteen";
  // Indexes into the 300 lines. 0 and 1, like 137 and 138, are neighbours, so one wrapped line
  // directly follows another; 299 has no break after it.
  std::vector<size_t> longAt = {0, 1, 137, 138, 250, 299};
  std::string text;
  std::vector<std::string> written;
  for (size_t i = 0; i < 300; ++i) {
    written.push_back(std::find(longAt.begin(), longAt.end(), i) != longAt.end() ? longLine
                                                                                 : "line " + std::to_string(i));
    // The last line gets no break, since that would add an empty display line and the count at the
    // end would not match.
    text += written.back() + (i + 1 < 300 ? "\r\n" : "");
  }
  ui::SetText(memo, text);
  const std::vector<std::string> shown = ui::DisplayLines(memo);
  ASSERT_GT(shown.size(), written.size());
  size_t at = 0;
  for (const std::string& line : written) {
    SCOPED_TRACE(line);
    std::string rejoined;
    size_t pieces = 0;
    // Takes display lines until they are as long as the written line. It runs at least once, and a
    // piece that reached into the next line would make the rejoined text too long and fail the
    // comparison. The position carries over to the next written line.
    do {
      ASSERT_LT(at, shown.size());
      rejoined += shown[at++];
      ++pieces;
    } while (rejoined.size() < line.size());
    EXPECT_EQ(rejoined, line);
    EXPECT_EQ(pieces > 1, line == longLine) << "only the long lines wrap, each of them";
  }
  EXPECT_EQ(at, shown.size()) << "no line more than the text has";
}

TEST_F(MemoTest, LoneBreaksGiveTheLinesTheControlShowsForThem) {
  // A lone LF or CR breaks the line in some edit controls and shows within it in others: either way
  // the lines of a long text, wrapped ones among them, are those the control shows.
  const std::string longLine = "one two three four five six seven eight nine ten eleven twelve thirteen";
  ui::Control* reference = MakeMemo(window, {220, 10, 200, 120}, nullptr);
  const std::string lones[] = {"\n", "\r"};
  for (const std::string& lone : lones) {
    SCOPED_TRACE(lone == "\n" ? "LF" : "CR");
    ui::SetText(memo, "ab" + lone + "cd");
    const std::vector<std::string> small = ui::DisplayLines(memo);
    const bool breaks = small.size() == 2;
    const std::vector<std::string> expected =
        breaks ? std::vector<std::string>{"ab", "cd"} : std::vector<std::string>{"ab" + lone + "cd"};
    EXPECT_EQ(small, expected);
    std::string text, withFullBreaks;
    for (size_t i = 0; i < 400; ++i) {
      const std::string line = i % 97 == 3 ? longLine : "line " + std::to_string(i);
      text += line + (i + 1 < 400 ? lone : "");
      withFullBreaks += line + (i + 1 < 400 ? "\r\n" : "");
    }
    ui::SetText(memo, text);
    ui::SetText(reference, breaks ? withFullBreaks : text);
    const std::vector<std::string> shown = ui::DisplayLines(memo);
    EXPECT_EQ(shown, ui::DisplayLines(reference));
    if (breaks) {
      EXPECT_GT(shown.size(), 400u) << "each line of its own, the long ones wrapped";
    } else {
      EXPECT_EQ(Joined(shown), text) << "the lone breaks stay within the lines";
    }
  }
}

TEST_F(MemoTest, LinesOfAHiddenMemoFollowItsWidth) {
  ui::Control* hidden = MakeMemo(window, {10, 150, 580, 120}, nullptr);
  ui::SetVisible(hidden, false);
  const std::string text = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
  ui::SetText(hidden, text);
  // At 580 the text fits on one line, so the three or more lines after narrowing come from a width
  // change made while hidden.
  EXPECT_EQ(ui::DisplayLines(hidden), std::vector<std::string>{text});
  ui::SetBounds(hidden, {10, 150, 110, 120});
  EXPECT_GE(ui::DisplayLines(hidden).size(), 3u);
  ui::SetVisible(hidden, true);
  ui::ProcessPendingEvents();
  EXPECT_GE(ui::DisplayLines(hidden).size(), 3u);
  EXPECT_EQ(Joined(ui::DisplayLines(hidden)), text);
}

TEST_F(MemoTest, AppendTextGoesOnAtTheEndWithoutAChangeEvent) {
  ui::SetText(memo, "ab");
  ui::AppendText(memo, "cd");
  EXPECT_EQ(ui::Text(memo), "abcd") << "the last line goes on";
  ui::AppendText(memo, "\r\n");
  EXPECT_TRUE(ui::LastLineEmpty(memo));
  ui::AppendText(memo, "ef\r\ngh");
  EXPECT_EQ(ui::DisplayLines(memo), (std::vector<std::string>{"abcd", "ef", "gh"}));
  ui::AppendText(memo, "");
  EXPECT_EQ(ui::Text(memo), "abcd\r\nef\r\ngh");

  // The list of a busy server: many short appends build the whole text.
  ui::SetText(memo, "");
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    const std::string line = "10.0.0." + std::to_string(i % 256);
    // The comma keeps both appends under the if: the memo and the expected text get the same
    // break, and none comes before the first line.
    if (i) ui::AppendText(memo, "\r\n"), expected += "\r\n";
    ui::AppendText(memo, line), expected += line;
  }
  EXPECT_EQ(ui::Text(memo), expected);
  EXPECT_FALSE(ui::LastLineEmpty(memo));
  EXPECT_EQ(ui::DisplayLines(memo).back(), "10.0.0." + std::to_string(1999 % 256));
  EXPECT_EQ(events.changes, 0) << "only the user's changes are reported";
}

TEST_F(MemoTest, TextSetAnewOverAShownTextReadsAsSetWhenReadAtOnceOrAfterTheLoop) {
  struct Case {
    const char* shown;
    std::string set;
    std::vector<std::string> appended;
    const char* expected;
  };
  const Case cases[] = {
      {"a\r\nb\r\nc", "a\r\nb", {}, "a\r\nb"},
      {"a\r\nb", "a\r\nb\r\nc", {}, "a\r\nb\r\nc"},
      {"abc", "xyz", {}, "xyz"},
      {"abc", "abc", {}, "abc"},
      {"abc", "", {}, ""},
      {"", "", {"x"}, "x"},
      {"list\r\none", "", {"list", "\r\n", "two"}, "list\r\ntwo"},
      {"list\r\none", "list", {"\r\n", "one", "\r\n", "two"}, "list\r\none\r\ntwo"},
      {"ab", std::string("ab\0cd", 5), {}, "ab"},
  };
  // The first round reads right after the calls, the second once pending events have run; both
  // must give the same answer.
  for (bool afterTheLoop : {false, true}) {
    for (const Case& c : cases) {
      // The old text is set and the events processed first, so that the new text replaces one
      // already displayed.
      ui::SetText(memo, c.shown);
      ui::ProcessPendingEvents();
      ASSERT_EQ(ui::Text(memo), c.shown);
      ui::SetText(memo, c.set);
      if (c.appended.empty()) {
        // None of the set texts ends in a break, so the last line is empty only when the whole
        // text is.
        EXPECT_EQ(ui::LastLineEmpty(memo), c.set.empty()) << c.expected;
      }
      for (const std::string& a : c.appended) ui::AppendText(memo, a);
      if (afterTheLoop) ui::ProcessPendingEvents();
      EXPECT_EQ(ui::Text(memo), c.expected) << "shown " << c.shown << (afterTheLoop ? ", after the loop" : "");
      // DisplayLines leaves out the breaks, so CR and LF are taken from the expected text before
      // comparing.
      std::string unbroken = c.expected;
      unbroken.erase(std::remove_if(unbroken.begin(), unbroken.end(), [](char ch) { return ch == '\r' || ch == '\n'; }),
                     unbroken.end());
      EXPECT_EQ(Joined(ui::DisplayLines(memo)), unbroken) << "what the memo shows";
    }
  }
  EXPECT_EQ(events.changes, 0) << "only the user's changes are reported";
}

TEST_F(MemoTest, ReadOnlyMemoIgnoresTypingAndPasting) {
  ui::SetText(memo, "list");
  ui::SetReadOnly(memo, true);
  ui_test::TypeText(memo, "typed\n");
  ui_test::PasteText(memo, "pasted");
  for (int vk : {ui::VkBack, ui::VkDelete, ui::VkReturn}) ui_test::PressKey(memo, vk);
  EXPECT_EQ(ui::Text(memo), "list");
  EXPECT_EQ(events.changes, 0);

  ui::SetReadOnly(memo, false);
  ui_test::PasteText(memo, "x");
  ui_test::TypeText(memo, "y");
  EXPECT_NE(ui::Text(memo), "list") << "editable again";
  // Searches for the two letters side by side instead of comparing the whole text, so the test
  // does not depend on where the caret stood in "list".
  EXPECT_NE(ui::Text(memo).find("xy"), std::string::npos);
  EXPECT_GE(events.changes, 2);
}

TEST_F(MemoTest, TypedLineBreaksAreLineBreaksOfTheText) {
  // A typed '\n' is stored as CR LF, and Enter with or without Shift adds the same pair, so the
  // two presses below leave two more lines.
  ui_test::TypeText(memo, "ab\ncd");
  EXPECT_EQ(ui::Text(memo), "ab\r\ncd");
  ui_test::PressKey(memo, ui::VkReturn);
  ui_test::PressKey(memo, ui::VkReturn, ui::ModShift);
  EXPECT_EQ(ui::Text(memo), "ab\r\ncd\r\n\r\n");
  EXPECT_EQ(ui::DisplayLines(memo), (std::vector<std::string>{"ab", "cd", "", ""}));
}

TEST_F(MemoTest, CtrlShiftEnterInsideAGroupBoxIsHandledAsByAMemoAlone) {
  MemoEvents groupEvents, innerEvents;
  ui::Control* group = ui::Create(ui::Kind::GroupBox, window, &groupEvents);
  ui::SetBounds(group, {250, 10, 300, 200});
  ui::SetVisible(group, true);
  ui::Control* inner = MakeMemo(group, {10, 20, 200, 120}, &innerEvents);
  // Both memos get the same input and are compared with each other, because the test leaves open
  // what this key combination does to the text.
  for (ui::Control* m : {memo, inner}) {
    ui_test::TypeText(m, "send me");
    ui_test::PressKey(m, ui::VkReturn, ui::ModCtrl | ui::ModShift);
    if (m == inner) {
      ASSERT_FALSE(groupEvents.keys.empty());
      EXPECT_EQ(groupEvents.keys.back(), ui::VkReturn);
      EXPECT_EQ(groupEvents.modifiersAtKey.back(), unsigned(ui::ModCtrl | ui::ModShift));
      ASSERT_FALSE(innerEvents.keys.empty());
      EXPECT_EQ(innerEvents.keys.back(), ui::VkReturn) << "the memo hears the key too";
    }
    // Typed after the combination, so a difference in caret or selection would show in the text as
    // well.
    ui_test::TypeText(m, "!");
  }
  EXPECT_EQ(ui::Text(inner), ui::Text(memo)) << "the group box takes nothing from the memo's own handling";
  EXPECT_EQ(ui::Text(inner).substr(0, 7), "send me");
}

}  // namespace
