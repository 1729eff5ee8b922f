#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/ui_test.h"
#include "tests/support/bare_window_fixture.h"

namespace {

// Writes what a control reports into a journal shared by all controls of a test, in order.
class Watcher final : public ui::Events {
 public:
  // The journal is held by reference and must outlive the watcher; the name is taken by value.
  Watcher(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
  // Filled in by Make() right after creation. Click() reads the state through it, so it must be
  // set before a click can arrive.
  ui::Control* control = nullptr;
  std::vector<int> keys;
  // Runs parallel to keys: the entry at an index holds the modifiers down during the key of the
  // same index.
  std::vector<unsigned> modifiersAtKey;
  std::vector<bool> checkedAtClick;
  int clicks = 0, changes = 0;

  void Click() override {
    ++clicks;
    // The state is taken inside the callback, because reading it after the click could not tell
    // whether it changed before or after the report.
    checkedAtClick.push_back(ui::Checked(control));
    journal_.push_back(name_ + " click");
  }
  void KeyDown(int vk) override {
    keys.push_back(vk);
    modifiersAtKey.push_back(ui::ModifierState());
    journal_.push_back(name_ + " key " + std::to_string(vk));
  }
  // Counted only and left out of the journal, so journal comparisons see just clicks and keys.
  void TextChanged() override { ++changes; }

 private:
  std::string name_;
  std::vector<std::string>& journal_;
};

class Controls : public BareWindowTest {
 protected:
  void SetUp() override {
    MakeWindow({50, 50, 600, 400});
    Show();
  }
  // A shown control whose events go to a watcher of the given name.
  Watcher& Make(ui::Kind kind, ui::Control* parent, const ui::Rect& r, const std::string& name,
                const std::string& caption = std::string()) {
    // Each watcher lives on the heap, so its address stays the same when the vector grows; the
    // window library and the tests both hold on to it.
    watchers.push_back(std::make_unique<Watcher>(name, journal));
    Watcher& w = *watchers.back();
    w.control = ui::Create(kind, parent, &w);
    // The caption is set with the watcher already connected, which is why tests can expect no
    // change report from it.
    ui::SetText(w.control, caption);
    ui::SetBounds(w.control, r);
    ui::SetVisible(w.control, true);
    return w;
  }

  std::vector<std::string> journal;
  // TearDown destroys the window before the fixture's members go, so the watchers are still there
  // for anything reported on the way.
  std::vector<std::unique_ptr<Watcher>> watchers;
};

TEST_F(Controls, EditReportsEveryKeyAndSwallowsEnter) {
  Watcher& edit = Make(ui::Kind::Edit, window, {10, 10, 200, 22}, "edit", "abc");
  // Enter stands in the middle and at the end, so the test also shows that keys after it still
  // arrive.
  const int keys[] = {ui::VkLeft, ui::VkHome, ui::VkF2, ui::VkEscape, ui::VkReturn, ui::VkEnd, ui::VkReturn};
  for (int vk : keys) ui_test::PressKey(edit.control, vk);
  EXPECT_EQ(edit.keys, std::vector<int>(std::begin(keys), std::end(keys)));
  EXPECT_EQ(ui::Text(edit.control), "abc") << "Enter adds no line break";
  EXPECT_EQ(edit.changes, 0);
}

TEST_F(Controls, SettingTextRaisesNoChangeButTypingDoes) {
  for (ui::Kind kind : {ui::Kind::Edit, ui::Kind::Memo}) {
    SCOPED_TRACE(kind == ui::Kind::Edit ? "edit" : "memo");
    Watcher& entry = Make(kind, window, {10, 10, 300, 100}, "entry");
    ui::SetText(entry.control, "first");
    EXPECT_EQ(entry.changes, 0);
    EXPECT_EQ(ui_test::VisibleText(entry.control), "first");

    // Ctrl+End puts the caret behind the text in either kind, so the typed letters follow "first".
    ui_test::PressKey(entry.control, ui::VkEnd, ui::ModCtrl);
    ui_test::TypeText(entry.control, "ly");
    EXPECT_EQ(ui::Text(entry.control), "firstly");
    // How many reports two typed letters make is left open; there must be at least one.
    EXPECT_GT(entry.changes, 0);
    // Clears the place for the next kind, which is made at the same bounds.
    ui::Destroy(entry.control);
  }
}

TEST_F(Controls, TextCrossesAsWindows1251Bytes) {
  // Letters such as ё (B8) and Ё (A8) and the sign № (B9) lie outside the block C0 to FF that
  // holds the rest of the Russian alphabet, so a conversion by a fixed offset would fail here.
  struct Case {
    const char* utf8;
    const char* cp1251;
  } cases[] = {
      {u8"Приём 1", "\xCF\xF0\xE8\xB8\xEC 1"},
      {u8"ЁЖЯ ёжя", "\xA8\xC6\xDF \xB8\xE6\xFF"},
      {u8"№ 5", "\xB9 5"},
  };
  Watcher& edit = Make(ui::Kind::Edit, window, {10, 10, 300, 22}, "edit");
  Watcher& label = Make(ui::Kind::Label, window, {10, 40, 100, 15}, "label");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    // Without this the typed text would join that of the case before.
    ui::SetText(edit.control, std::string());
    ui_test::TypeText(edit.control, c.utf8);
    EXPECT_EQ(ui::Text(edit.control), c.cp1251) << "typed text reads back as Windows-1251";
    ui::SetText(label.control, c.cp1251);
    EXPECT_EQ(ui_test::VisibleText(label.control), c.utf8) << "a caption shows as its characters";
  }
}

TEST_F(Controls, ButtonClicksOnlyWhileItAndItsParentTakeInput) {
  Watcher& group = Make(ui::Kind::GroupBox, window, {10, 10, 200, 100}, "group", "g");
  Watcher& button = Make(ui::Kind::Button, group.control, {20, 30, 80, 30}, "button", "b");
  // Each middle case takes away one condition, and the last restores them all to show that nothing
  // stays blocked.
  struct Case {
    const char* what;
    bool buttonEnabled, groupEnabled, groupVisible;
    bool clicked;
  } cases[] = {
      {"enabled", true, true, true, true},
      {"button disabled", false, true, true, false},
      {"group box disabled", true, false, true, false},
      {"group box hidden", true, true, false, false},
      {"enabled again", true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui::SetEnabled(button.control, c.buttonEnabled);
    ui::SetEnabled(group.control, c.groupEnabled);
    ui::SetVisible(group.control, c.groupVisible);
    // The counter runs on over all cases, so only the difference belongs to this one.
    int before = button.clicks;
    ui_test::Click(button.control);
    EXPECT_EQ(button.clicks - before, c.clicked ? 1 : 0);
  }
  // A click on the button, taken or refused, must not turn into one on the group box around it.
  EXPECT_EQ(group.clicks, 0);
}

TEST_F(Controls, ADisabledGroupBoxTakesNoInputButWhatItHoldsLooksAsBefore) {
  // Called in each test here that presses Tab.
  ui::EnableKeyboardNavigation(window);
  Watcher& first = Make(ui::Kind::Button, window, {10, 10, 80, 24}, "first", "first");
  Watcher& group = Make(ui::Kind::GroupBox, window, {10, 40, 300, 160}, "group", "\xD0\xEE\xEB\xFC" /* Роль */);
  Watcher& radio =
      Make(ui::Kind::RadioButton, group.control, {10, 20, 120, 20}, "radio", "\xCA\xEB\xE8\xE5\xED\xF2" /* Клиент */);
  Watcher& check = Make(ui::Kind::CheckBox, group.control, {10, 45, 120, 20}, "check", "check");
  Watcher& button = Make(ui::Kind::Button, group.control, {10, 70, 80, 26}, "button", "button");
  Watcher& edit = Make(ui::Kind::Edit, group.control, {10, 105, 120, 22}, "edit", "text");
  Watcher& last = Make(ui::Kind::Button, window, {10, 210, 80, 24}, "last", "last");
  ui::SetChecked(radio.control, true);
  // With the focus outside the group box, moving it cannot alter the two pictures compared, and
  // Tab later starts right before the group.
  ui_test::Focus(first.control);
  const std::vector<uint32_t> look = ui_test::Picture(group.control);  // with all it holds
  ASSERT_FALSE(look.empty());

  ui::SetEnabled(group.control, false);
  EXPECT_FALSE(ui::Enabled(group.control));
  // The group box blocks the input while the own enabled flag of what it holds stays true, so
  // asking a child alone does not tell whether it can be clicked.
  for (Watcher* w : {&radio, &check, &button, &edit}) EXPECT_TRUE(ui::Enabled(w->control)) << "its own state stays";
  EXPECT_TRUE(ui_test::Picture(group.control) == look) << "not drawn as it was";
  for (Watcher* w : {&radio, &check, &button}) ui_test::Click(w->control);
  EXPECT_EQ(radio.clicks + check.clicks + button.clicks, 0) << "a click went through";
  EXPECT_FALSE(ui::Checked(check.control));
  ui_test::PressKey(first.control, ui::VkTab);
  EXPECT_EQ(ui_test::Focused(), last.control) << "Tab passes over what the group holds";

  ui::SetEnabled(group.control, true);
  ui_test::Click(check.control);
  // Exactly one: the click made while the group was disabled was dropped, not kept for later.
  EXPECT_EQ(check.clicks, 1);
  EXPECT_TRUE(ui::Checked(check.control));
}

TEST_F(Controls, AControlMadeLaterLiesOverItsOlderSiblings) {
  Watcher& under = Make(ui::Kind::Button, window, {10, 10, 100, 40}, "under", "under");
  Watcher& over = Make(ui::Kind::CheckBox, window, {40, 20, 40, 20}, "over", "o");
  // Both centres fall on the same point: 10 + 100 / 2 = 60 across and 10 + 40 / 2 = 30 down,
  // inside the check box's 40 to 80 by 20 to 40.
  ui_test::Click(under.control);  // its centre lies under the check box
  EXPECT_EQ(under.clicks, 0);
  EXPECT_EQ(over.clicks, 1);
  EXPECT_TRUE(ui::Checked(over.control));
}

TEST_F(Controls, RadioButtonsOfOneParentFormOneGroup) {
  Watcher& left = Make(ui::Kind::Panel, window, {10, 10, 150, 100}, "left");
  Watcher& right = Make(ui::Kind::Panel, window, {200, 10, 150, 100}, "right");
  Watcher& one = Make(ui::Kind::RadioButton, left.control, {5, 5, 100, 20}, "one", "one");
  Watcher& two = Make(ui::Kind::RadioButton, left.control, {5, 30, 100, 20}, "two", "two");
  Watcher& other = Make(ui::Kind::RadioButton, right.control, {5, 5, 100, 20}, "other", "other");
  // Two buttons are selected at once, which works because they have different parents.
  ui::SetChecked(one.control, true);
  ui::SetChecked(other.control, true);

  ui_test::Click(two.control);
  EXPECT_TRUE(ui::Checked(two.control));
  EXPECT_FALSE(ui::Checked(one.control));
  EXPECT_TRUE(ui::Checked(other.control)) << "another parent is another group";
  ui_test::Click(two.control);
  EXPECT_EQ(two.clicks, 2) << "the selected button reports its click too";
  EXPECT_TRUE(ui::Checked(two.control));
  ui_test::Click(one.control);
  // A single entry also shows that SetChecked at the start reported no click.
  EXPECT_EQ(one.checkedAtClick, std::vector<bool>{true}) << "selected before the click is reported";
  EXPECT_FALSE(ui::Checked(two.control));
}

TEST_F(Controls, CheckBoxTogglesBeforeReportingTheClick) {
  Watcher& box = Make(ui::Kind::CheckBox, window, {10, 10, 120, 20}, "box", "box");
  EXPECT_FALSE(ui::Checked(box.control));
  ui_test::Click(box.control);
  ui_test::Click(box.control);
  ui_test::Click(box.control);
  // From unchecked, three clicks give on, off, on, each already in force when its click is
  // reported.
  EXPECT_EQ(box.checkedAtClick, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(ui::Checked(box.control));
  ui::SetChecked(box.control, false);
  EXPECT_FALSE(ui::Checked(box.control));
  EXPECT_EQ(box.clicks, 3) << "setting the state is no click";
}

TEST_F(Controls, AStateReadAgainAndAgainFollowsEveryChange) {
  // Each read twice: a second read answers as the box does, whatever came between.
  Watcher& box = Make(ui::Kind::CheckBox, window, {10, 10, 120, 20}, "box", "box");
  auto reads = [&] { return std::vector<bool>{ui::Checked(box.control), ui::Checked(box.control)}; };
  EXPECT_EQ(reads(), (std::vector<bool>{false, false}));
  ui_test::Click(box.control);
  EXPECT_EQ(reads(), (std::vector<bool>{true, true}));
  ui_test::PressKey(box.control, ui::VkSpace);
  EXPECT_EQ(reads(), (std::vector<bool>{false, false})) << "the space bar toggles it";
  ui::SetChecked(box.control, true);
  EXPECT_EQ(reads(), (std::vector<bool>{true, true}));
  ui_test::Click(box.control);
  EXPECT_EQ(box.checkedAtClick, (std::vector<bool>{true, false, false})) << "read while each click is reported";
  EXPECT_EQ(reads(), (std::vector<bool>{false, false}));

  // A box made after another was destroyed may get the same handle: it answers its own state.
  ui::SetChecked(box.control, true);
  EXPECT_TRUE(ui::Checked(box.control));
  ui::Destroy(box.control);
  for (int i = 0; i < 4; ++i) {
    Watcher& fresh = Make(ui::Kind::CheckBox, window, {10, 40 + 25 * i, 120, 20}, "fresh", "fresh");
    EXPECT_FALSE(ui::Checked(fresh.control));
  }
}

TEST_F(Controls, GroupBoxesHearKeysBeforeTheFocusedControl) {
  ui::EnableKeyboardNavigation(window);
  Watcher& outer = Make(ui::Kind::GroupBox, window, {10, 10, 400, 250}, "outer", "outer");
  Watcher& inner = Make(ui::Kind::GroupBox, outer.control, {10, 20, 300, 150}, "inner", "inner");
  Watcher& edit = Make(ui::Kind::Edit, inner.control, {10, 20, 200, 22}, "edit");
  Watcher& button = Make(ui::Kind::Button, window, {450, 10, 80, 30}, "button", "b");

  ui_test::PressKey(edit.control, ui::VkF2);
  // The nearest group box hears the key first, then the one around it, and the focused control
  // last; 113 is the code of F2.
  EXPECT_EQ(journal, (std::vector<std::string>{"inner key 113", "outer key 113", "edit key 113"}));

  journal.clear();
  ui_test::PressKey(button.control, ui::VkF2);
  EXPECT_EQ(journal, std::vector<std::string>{"button key 113"}) << "a control outside hears it alone";

  journal.clear();
  ui_test::PressKey(edit.control, ui::VkTab);
  EXPECT_EQ(journal, (std::vector<std::string>{"inner key 9", "outer key 9", "edit key 9"}));
  // Hearing the key does not use it up: Tab still moves the focus out of both group boxes to the
  // button.
  EXPECT_EQ(ui_test::Focused(), button.control) << "the key was then handled as usual";
}

TEST_F(Controls, ModifiersAreHeldWhileTheKeyIsHandled) {
  Watcher& edit = Make(ui::Kind::Edit, window, {10, 10, 200, 22}, "edit");
  // From no modifier to all three, in the order in which the F6 presses must report them.
  const unsigned held[] = {0u,
                           unsigned(ui::ModShift),
                           unsigned(ui::ModCtrl),
                           unsigned(ui::ModCtrl | ui::ModShift),
                           unsigned(ui::ModAlt),
                           unsigned(ui::ModCtrl | ui::ModShift | ui::ModAlt)};
  for (unsigned mods : held) ui_test::PressKey(edit.control, ui::VkF6, mods);
  // The modifier keys may be reported as keys of their own; the key pressed with them sees them held.
  std::vector<unsigned> atF6;
  // Keeps just the F6 entries, using the index shared by both vectors.
  for (size_t i = 0; i < edit.keys.size(); ++i)
    if (edit.keys[i] == ui::VkF6) atF6.push_back(edit.modifiersAtKey[i]);
  EXPECT_EQ(atF6, std::vector<unsigned>(std::begin(held), std::end(held)));
  EXPECT_EQ(ui::ModifierState(), 0u) << "released after the press";
}

TEST_F(Controls, TabAndShiftTabFollowTheTabOrder) {
  ui::EnableKeyboardNavigation(window);
  // Gives name and caption the same text and sets the tab order apart from the order of creation.
  auto make = [&](ui::Kind kind, ui::Control* parent, int top, const char* name, int order) {
    Watcher& w = Make(kind, parent, {10, top, 120, 24}, name, name);
    ui::SetTabOrder(w.control, order);
    return w.control;
  };
  // Made first but third in the tab order, so following the order of creation would fail the test.
  ui::Control* later = make(ui::Kind::Edit, window, 10, "later", 2);
  ui::Control* first = make(ui::Kind::Edit, window, 40, "first", 0);
  ui::Control* button = make(ui::Kind::Button, window, 70, "button", 1);
  ui::Control* disabled = make(ui::Kind::Edit, window, 100, "disabled", 3);
  ui::Control* hidden = make(ui::Kind::Edit, window, 130, "hidden", 4);
  ui::Control* group = make(ui::Kind::GroupBox, window, 160, "group", 5);
  // The helper makes everything 24 high, too low to hold the check box placed at 20 inside the
  // group.
  ui::SetBounds(group, {10, 160, 300, 120});
  // Its order 0 counts among the group's own children and does not compete with the 0 of first.
  ui::Control* inside = make(ui::Kind::CheckBox, group, 20, "inside", 0);
  ui::SetEnabled(disabled, false);
  ui::SetVisible(hidden, false);

  ui_test::Focus(first);
  std::vector<ui::Control*> forward;
  for (int i = 0; i < 4; ++i) {
    ui_test::PressKey(ui_test::Focused(), ui::VkTab);
    forward.push_back(ui_test::Focused());
  }
  // Orders 1 and 2 come first, then 3 and 4 are passed over as disabled and hidden. The group box
  // is no stop itself but leads to what it holds, and the fourth press wraps round.
  EXPECT_EQ(forward, (std::vector<ui::Control*>{button, later, inside, first}));

  std::vector<ui::Control*> backward;
  for (int i = 0; i < 4; ++i) {
    ui_test::PressKey(ui_test::Focused(), ui::VkTab, ui::ModShift);
    backward.push_back(ui_test::Focused());
  }
  // The focus is back on first, so the same ring is walked the other way and ends where it began.
  EXPECT_EQ(backward, (std::vector<ui::Control*>{inside, later, button, first}));
}

TEST_F(Controls, MessageBoxShowsItsCaptionAndText) {
  // Texts go in as Windows-1251 with mixed line breaks and are expected as UTF-8 with plain LF. In
  // the last row a lone CR and a lone LF each make one break, while LF LF and CR LF CR LF make
  // two.
  struct Case {
    ui::Control* owner;
    std::string text, caption;
    ui::BoxIcon icon;
    bool taskModal;
    const char* expectedText;
    const char* expectedCaption;
  } cases[] = {
      {window, "\xCF\xF0\xE8\xB8\xEC", "\xC8\xED\xF4\xEE", ui::BoxIcon::Information, false, u8"Приём", u8"Инфо"},
      {nullptr, "two\r\nlines", "Fault", ui::BoxIcon::Error, true, "two\nlines", "Fault"},
      // LF CR, as the host check's failure text has it, is one line break too.
      {window, "one!\n\rError: 2", "LF CR", ui::BoxIcon::Information, false, "one!\nError: 2", "LF CR"},
      {window, "a\rb\nc\n\nd\r\n\r\ne", "breaks", ui::BoxIcon::None, false, "a\nb\nc\n\nd\n\ne", "breaks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expectedCaption);
    std::string caption, text;
    int answered = 0;
    // Must be in place before the call below, because the checks after it run only once the box
    // has been answered.
    ui_test::AnswerNextMessageBox([&](const std::string& boxCaption, const std::string& boxText) {
      ++answered;
      caption = boxCaption;
      text = boxText;
    });
    ui::MessageBox(c.owner, c.text, c.caption, c.icon, c.taskModal);
    // Shows that one box appeared and was answered, so the texts compared are not just the empty
    // starting values.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(caption, c.expectedCaption);
    EXPECT_EQ(text, c.expectedText);
  }
}

TEST_F(Controls, LabelsFitTheirCaption) {
  // The size of 1 by 1 is far too small on purpose: the label keeps the position and takes its
  // size from the caption.
  Watcher& label = Make(ui::Kind::Label, window, {10, 20, 1, 1}, "label", "A");
  ui::Rect narrow = ui::Bounds(label.control);
  EXPECT_EQ(narrow.Left, 10);
  EXPECT_EQ(narrow.Top, 20);
  EXPECT_GT(narrow.Width, 1) << "never clipped to the bounds it was given";
  EXPECT_GT(narrow.Height, 1);

  ui::SetText(label.control, "A much longer caption");
  ui::Rect wide = ui::Bounds(label.control);
  // The caption grows from 1 to 21 characters, so a factor of 4 leaves room for differing letter
  // widths; the equal height shows that it stays on one line.
  EXPECT_GT(wide.Width, 4 * narrow.Width);
  EXPECT_EQ(wide.Height, narrow.Height);
  EXPECT_EQ(wide.Left, 10);

  ui::SetBounds(label.control, {30, 40, 5, 5});
  ui::Rect moved = ui::Bounds(label.control);
  EXPECT_EQ(moved.Left, 30);
  // New bounds move the label but do not shrink it to the width of 5.
  EXPECT_EQ(moved.Width, wide.Width);
}

}  // namespace
