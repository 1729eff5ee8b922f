#include <gtest/gtest.h>

#include "elements/button.h"
#include "elements/check_box.h"
#include "elements/edit.h"
#include "elements/group_box.h"
#include "elements/key_filter.h"
#include "elements/memo.h"
#include "elements/message_dialog.h"
#include "elements/panel.h"
#include "elements/radio_button.h"
#include "elements/rich_edit.h"
#include "elements/size_limits.h"
#include "elements/value_array.h"
#include "tests/support/recorder.h"
#include "tests/support/window_fixture.h"

namespace {

// Init() comes last, after the bounds. Tests set the designed properties, such as Caption, Checked
// or Align, before calling this, so that Init() finds them in place.
template <class T>
T* Place(T* control, int left, int top, int width, int height) {
  control->Left = left, control->Top = top, control->Width = width, control->Height = height;
  control->Init();
  return control;
}

using ControlElements = WindowTest;

TEST_F(ControlElements, EditReportsKeysWithTheirCodesAndSetsTextWithoutChange) {
  Edit edit(form.get());
  edit.Caption = "127.0.0.1";
  Place(&edit, 10, 10, 188, 20);
  Recorder keys, changes;
  edit.OnKeyDown = keys.Input();
  edit.OnChange = changes.Input();
  Start();

  ui_test::PressKey(edit.Handle(), 'A');
  ui_test::PressKey(edit.Handle(), ui::VkReturn);
  // The key code travels as an integer: 65 for 'A', 13 for Enter.
  EXPECT_EQ(keys.Texts(), (std::vector<std::string>{"65", "13"}));
  EXPECT_EQ(keys.Events[0].First.KindOf(), KindInteger);

  FireString(LinkTo<&Edit::SetText>(&edit), "10.0.0.1");
  // Covers the key presses above as well as the fired text: neither may report a change.
  EXPECT_TRUE(changes.Events.empty());
  Value text;
  edit.GetText(text, 0);
  EXPECT_EQ(AsText(text), "10.0.0.1");
  // An integer is accepted too and shown as its decimal text.
  FireInteger(LinkTo<&Edit::SetText>(&edit), 42);
  EXPECT_EQ(ui_test::VisibleText(edit.Handle()), "42");

  ui_test::TypeText(edit.Handle(), "x");
  EXPECT_FALSE(changes.Events.empty());
}

TEST_F(ControlElements, EnableAndShowInputsFollowTruth) {
  Button button(form.get());
  button.Caption = "b";
  Place(&button, 10, 10, 70, 35);
  Recorder clicks;
  button.OnClick = clicks.Input();
  Start();

  // Each true value follows a zero, so it must really switch the button on again. Truth is not the
  // numeric reading of the text: the string "0" counts as true, and so does null.
  struct Case {
    Value value;
    bool enabled;
  } cases[] = {{MakeInteger(0), false}, {MakeString("0"), true}, {MakeInteger(0), false},
               {MakeNull(), true},      {MakeInteger(0), false}, {MakeInteger(7), true}};
  for (auto& c : cases) {
    Fire(LinkTo<&ControlElement::SetEnabled>(&button), c.value);
    EXPECT_EQ(ui::Enabled(button.Handle()), c.enabled);
  }
  ui_test::Click(button.Handle());
  FireInteger(LinkTo<&ControlElement::SetEnabled>(&button), 0);
  ui_test::Click(button.Handle());
  // The last case left the button enabled, so the first click counts; the second hits a disabled
  // button and must leave no event.
  ASSERT_EQ(clicks.Events.size(), 1u);
  EXPECT_TRUE(clicks.Events[0].First.IsNull());

  FireInteger(LinkTo<&ControlElement::SetVisible>(&button), 0);
  EXPECT_FALSE(ui_test::ShownOnScreen(button.Handle()));
  // Visibility follows the same truth rule as enabling, so the string "0" shows the button again.
  FireString(LinkTo<&ControlElement::SetVisible>(&button), "0");
  EXPECT_TRUE(ui_test::ShownOnScreen(button.Handle()));
}

TEST_F(ControlElements, RadioButtonsOfOneParentFormOneGroup) {
  GroupBox frame(form.get());
  Place(&frame, 1, 1, 72, 49);
  RadioButton client(&frame), server(&frame);
  // Selected is set on one button only; its sibling shares the parent and therefore the group.
  client.Selected = true;
  Place(&client, 10, 15, 55, 15);
  Place(&server, 10, 30, 55, 15);
  Recorder clientClicks, serverClicks;
  client.OnClick = clientClicks.Input();
  server.OnClick = serverClicks.Input();
  Start();

  EXPECT_TRUE(ui::Checked(client.Handle()));
  ui_test::Click(server.Handle());
  EXPECT_TRUE(ui::Checked(server.Handle()));
  EXPECT_FALSE(ui::Checked(client.Handle()));
  ui_test::Click(server.Handle());  // already selected: raised all the same
  EXPECT_EQ(serverClicks.Events.size(), 2u);

  FireInteger(LinkTo<&ControlElement::SetEnabled>(&frame), 0);
  ui_test::Click(client.Handle());
  // Still empty although the client button lost its selection earlier, so being deselected raises
  // no click either.
  EXPECT_TRUE(clientClicks.Events.empty()) << "a disabled group box disables its radio buttons";
  EXPECT_TRUE(ui::Checked(server.Handle()));
  FireInteger(LinkTo<&ControlElement::SetEnabled>(&frame), 1);
  ui_test::Click(client.Handle());
  EXPECT_EQ(clientClicks.Events.size(), 1u);
  EXPECT_TRUE(ui::Checked(client.Handle()));
}

TEST_F(ControlElements, CheckBoxAnswersOneOrZero) {
  CheckBox box(form.get());
  box.Caption = "r";
  box.Checked = true;
  Place(&box, 80, 7, 30, 20);
  Start();
  Value answer;
  // The answer is an integer, 1 or 0, and the same Value is reused below, so each call has to
  // overwrite it.
  box.GetChecked(answer, 0);
  EXPECT_EQ(answer.KindOf(), KindInteger);
  EXPECT_EQ(answer.IntValue, 1);
  ui_test::Click(box.Handle());
  box.GetChecked(answer, 0);
  EXPECT_EQ(answer.IntValue, 0);
}

// Notes each key value as text in order of arrival; 'Q' gives "key 81".
struct KeyLog {
  std::vector<std::string> order;
  void Key(Value& value, uint16_t) { order.push_back("key " + AsText(value)); }
};

TEST_F(ControlElements, GroupBoxReportsKeysOfItsControlsAndKeyMaskReadsModifiers) {
  GroupBox frame(form.get());
  Place(&frame, 10, 10, 300, 200);
  Memo memo(&frame);
  Place(&memo, 2, 15, 296, 150);
  KeyLog log;
  // The link sits on the frame while the keys are pressed in the memo, so the frame has to hear
  // keys of a control it holds.
  frame.OnKeyDown = LinkTo<&KeyLog::Key>(&log);
  KeyFilter mask;
  mask.Key = ui::VkReturn;
  mask.Shift = KeyFilter::KeyState::Down;
  mask.Ctrl = KeyFilter::KeyState::Down;
  Recorder matched;
  mask.OnMatch = matched.Input();
  Start();

  ui_test::PressKey(memo.Handle(), 'Q');
  EXPECT_EQ(log.order, std::vector<std::string>{"key 81"});

  // The mask sees the modifiers held during the key press.
  frame.OnKeyDown = LinkTo<&KeyFilter::Filter>(&mask);
  // Each of these four presses misses one or two conditions: both modifiers, Shift, Ctrl, and
  // finally the key itself.
  ui_test::PressKey(memo.Handle(), ui::VkReturn);
  ui_test::PressKey(memo.Handle(), ui::VkReturn, ui::ModCtrl);
  ui_test::PressKey(memo.Handle(), ui::VkReturn, ui::ModShift);
  ui_test::PressKey(memo.Handle(), 'A', ui::ModCtrl | ui::ModShift);
  EXPECT_TRUE(matched.Events.empty());
  ui_test::PressKey(memo.Handle(), ui::VkReturn, ui::ModCtrl | ui::ModShift);
  // The mask sets no condition for Alt, so holding it as well still matches, which makes two
  // matches in all.
  ui_test::PressKey(memo.Handle(), ui::VkReturn, ui::ModCtrl | ui::ModShift | ui::ModAlt);
  EXPECT_EQ(matched.Texts(), (std::vector<std::string>{"13", "13"}));
}

// Reads items from index 0 until GetItem refuses one, then compares the number with ItemCount(),
// so the two ways to find the end check each other. GetLines must answer an array, as the pointer
// is used at once.
std::vector<std::string> Lines(Memo& memo) {
  Value answer;
  memo.GetLines(answer, 0);
  std::vector<std::string> lines;
  ValueArray* array = AsArray(answer);
  for (int32_t i = 0;; ++i) {
    Value item;
    if (!array->GetItem(MakeInteger(i), item)) break;
    lines.push_back(AsText(item));
  }
  EXPECT_EQ(array->ItemCount(), int32_t(lines.size()));
  return lines;
}

TEST_F(ControlElements, MemoAddPutsEachValueOnALineOfItsOwn) {
  Memo memo(form.get());
  // ReadOnly bars the user's typing, not the Add input.
  memo.ReadOnly = true;
  Place(&memo, 10, 10, 300, 200);
  Start();
  auto add = [&](Value v) { Fire(LinkTo<&Memo::Add>(&memo), v); };

  EXPECT_EQ(Lines(memo), std::vector<std::string>{""}) << "an empty memo has one empty line";
  add(MakeString("127.0.0.1"));
  add(MakeString("10.0.0.2"));
  // The break goes between two values and not after the last one.
  EXPECT_EQ(ui::Text(memo.Handle()), "127.0.0.1\r\n10.0.0.2");
  // The text now ends in a line break that stands for a line already used. Adding a break only
  // when the text lacks one would put the next value on that empty line.
  add(MakeString(""));
  add(MakeString("10.0.0.3"));
  // The empty value leaves an empty line; the next value is written on the one after it.
  EXPECT_EQ(Lines(memo), (std::vector<std::string>{"127.0.0.1", "10.0.0.2", "", "10.0.0.3"}));
  add(MakeInteger(5));
  EXPECT_EQ(Lines(memo).back(), "5");
  FireNull(LinkTo<&Memo::Clear>(&memo));
  add(MakeString("a"));
  // After Clear the next value goes on the first line, with no break before it.
  EXPECT_EQ(ui::Text(memo.Handle()), "a");
}

TEST_F(ControlElements, MemoLinesAnswerTheSameHoweverOftenAndInWhateverOrderTheyAreRead) {
  Memo memo(form.get());
  Place(&memo, 10, 10, 300, 200);
  Start();
  ui::SetText(memo.Handle(), "one\r\ntwo and a line long enough to leave no room\r\nthree");
  Value answer;
  memo.GetLines(answer, 0);
  ValueArray* array = AsArray(answer);
  ASSERT_NE(array, nullptr);
  auto item = [&](int32_t i) {
    Value read;
    array->GetItem(MakeInteger(i), read);
    return AsText(read);
  };
  const std::string two = "two and a line long enough to leave no room";
  // In order, then again, backwards and skipping: the lines of a walk handed over are read anew.
  for (int32_t i : {0, 1, 1, 2, 0, 2, 1, 1, 0}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(item(i), (std::vector<std::string>{"one", two, "three"})[size_t(i)]);
  }
  EXPECT_EQ(array->ItemCount(), 3);
  EXPECT_EQ(item(1), two);
  EXPECT_EQ(Lines(memo), (std::vector<std::string>{"one", two, "three"}));
}

TEST_F(ControlElements, RichEditTakesColourAndStyleFromTheChain) {
  RichEdit log(form.get());
  log.Font.Charset = 204;
  Place(&log, 10, 10, 400, 200);
  Start();

  FireString(LinkTo<&RichEdit::Add>(&log), "black ");
  Value value = MakeString("red");
  // The chain carries colour and then style behind the text. The colour comes as a string, and
  // only its leading number, 127, is expected to count.
  Value* anchor = AppendChain(value, MakeString("127.0.0.1"));
  // The sum 5 must give bold and underline without italic, as the run shows below.
  AppendChain(value, MakeInteger(1 | 4));
  Value fired = value;
  Fire(LinkTo<&RichEdit::Add>(&log), fired);
  // The chain is released right after firing and the runs are read later, so the control must have
  // taken over text, colour and style by then.
  FreeChainTail(*anchor);
  FireNull(LinkTo<&RichEdit::Add>(&log));  // no text: nothing added

  auto runs = ui_test::RichRuns(log.Handle());
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Text, "black ");
  EXPECT_EQ(runs[0].Color, 0u);
  EXPECT_FALSE(runs[0].Bold);
  EXPECT_EQ(runs[1].Text, "red");
  EXPECT_EQ(runs[1].Color, 127u);
  EXPECT_TRUE(runs[1].Bold);
  EXPECT_FALSE(runs[1].Italic);
  EXPECT_TRUE(runs[1].Underline);

  // Two hundred lines cannot fit in a control 200 pixels high, so the view has to scroll to show
  // the end.
  for (int i = 0; i < 200; ++i) FireString(LinkTo<&RichEdit::Add>(&log), "line " + std::to_string(i) + "\r\n");
  ui::ProcessPendingEvents();
  EXPECT_TRUE(ui_test::ShowsTheEnd(log.Handle())) << "the caret and the view follow the newest text";
  // Read again after the new lines, as the count to compare with after the double click.
  runs = ui_test::RichRuns(log.Handle());

  ui_test::DoubleClick(log.Handle());  // unlinked here: the log keeps its text
  EXPECT_EQ(runs.size(), ui_test::RichRuns(log.Handle()).size());
  FireNull(LinkTo<&RichEdit::Clear>(&log));
  EXPECT_TRUE(ui_test::RichRuns(log.Handle()).empty());
}

TEST_F(ControlElements, MessageShowsItsTextInABoxOwnedByTheWindow) {
  MessageDialog message;
  message.Caption = "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF";  // Информация
  Recorder result;
  message.OnResult = result.Input();
  Start();
  std::string caption, text;
  // Set up before Show is fired, since the callback has to answer the box while it is open;
  // caption and text are read once the fire returns.
  ui_test::AnswerNextMessageBox([&](const std::string& c, const std::string& t) {
    caption = c;
    text = t;
  });
  FireInteger(LinkTo<&MessageDialog::Show>(&message), 3);
  // The caption was given as Windows-1251 bytes and is read back as UTF-8.
  EXPECT_EQ(caption, u8"Информация");
  EXPECT_EQ(text, "3");
  EXPECT_EQ(result.Events.size(), 1u);
}

TEST_F(ControlElements, SizeLimiterKeepsTheMinimumTrackingSize) {
  SizeLimits limiter(form.get());
  limiter.MinWidth = 600, limiter.MinHeight = 400;
  limiter.Attach();
  Start();
  // Asks for less than the minimum in both directions and must be held at it; the larger size
  // further down must pass unchanged.
  ui_test::Resize(form->Handle(), 300, 200);
  ui::Rect r = ui::Bounds(form->Handle());
  EXPECT_GE(r.Width, 600);
  EXPECT_GE(r.Height, 400);
  ui_test::Resize(form->Handle(), 800, 500);
  r = ui::Bounds(form->Handle());
  EXPECT_EQ(r.Width, 800);
  EXPECT_EQ(r.Height, 500);
}

TEST_F(ControlElements, AlignedChildrenFollowTheirParent) {
  Panel panel(form.get());
  Place(&panel, 0, 0, 594, 180);
  GroupBox list(&panel), transmit(&panel);
  // Alignment overrides the designed places: the list is placed at 428 but has to end up at the
  // left edge.
  list.Align = Alignment::Left;
  list.Visible = false;
  Place(&list, 428, 1, 165, 178);
  transmit.Align = Alignment::Client;
  Place(&transmit, 166, 1, 427, 178);
  Start();

  ui::Rect t = ui::Bounds(transmit.Handle());
  EXPECT_EQ(t.Left, 1);
  // 594 less one pixel of border on either side.
  EXPECT_EQ(t.Width, 592) << "the hidden list leaves the whole panel";
  list.SetShown(true);
  t = ui::Bounds(transmit.Handle());
  ui::Rect l = ui::Bounds(list.Handle());
  EXPECT_EQ(l.Left, 1);
  EXPECT_EQ(l.Width, 165);
  EXPECT_EQ(l.Height, 178);
  // The list takes columns 1 to 165, so the client part starts at 1 + 165 = 166 and keeps 592 -
  // 165 = 427.
  EXPECT_EQ(t.Left, 166);
  EXPECT_EQ(t.Width, 427);
  panel.SetBounds({0, 0, 700, 180});
  // 700 - 2 - 165 = 533: the client part takes all the growth, the left one keeps its width.
  EXPECT_EQ(ui::Bounds(transmit.Handle()).Width, 533);
  EXPECT_EQ(ui::Bounds(list.Handle()).Width, 165);
}

}  // namespace
