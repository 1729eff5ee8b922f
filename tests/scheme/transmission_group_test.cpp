/*
 * Runs a TransmissionGroup inside a container on a shown window and drives it as a user would, by
 * typing, key presses and clicks. Values enter through the container's port 0, and what the group
 * sends leaves by Outputs[0] into a Recorder, whose events the tests compare with the expected
 * lines and endings. The fixture builds the group before the start step and drops the container
 * before the window. Tests that click the send button enable it through the port first, because it
 * starts disabled.
 */
#include <gtest/gtest.h>

#include "platform/color_reference.h"
#include "scheme/exchange/transmission_group.h"
#include "tests/support/recorder.h"
#include "tests/support/scheme_host.h"

namespace {

std::vector<int> Place(ui::Control* control) {
  const ui::Rect r = ui::Bounds(control);
  return {r.Left, r.Top, r.Width, r.Height};
}

// Dark pixels of a picture `width` wide within rows [top, bottom) and columns [left, right).
int InkIn(const std::vector<uint32_t>& pixels, int width, int top, int bottom, int left, int right) {
  // Pixels are stored row by row, so with width 423 the pixel at x 5, y 2 has index 2 * 423 + 5 =
  // 851.
  int ink = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
      using namespace color_reference;
      // All three channels must be below half, so light grey or a strongly coloured pixel does not
      // count as ink.
      if (Red(p) < 128 && Green(p) < 128 && Blue(p) < 128) ++ink;
    }
  return ink;
}

class TransmissionGroupTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The container needs the form made by the base SetUp. Linking the output and building the
    // group come before Start(), which turns firing on and shows the window.
    box = std::make_unique<Container>(form.get(), &host, 1, 0);
    box->Outputs[0] = sent.Input();
    group = BuildChild<TransmissionGroup>(*box);
    // Every test runs at this frame size; wrapping and the places checked in the last test are
    // measured with it.
    group->TransmitFrame->SetBounds({0, 0, 427, 178});
    Start();
  }
  void TearDown() override {
    // The container was given the form as a plain pointer, so it has to go before the base class
    // destroys the form.
    box.reset();
    WindowTest::TearDown();
  }
  // Stands for the parent scheme firing the group's enabling input; the tests see the result in
  // the send button.
  void Enable(Value value) { box->PortEvent(value, 0); }
  void SetMemo(const std::string& text) { ui::SetText(group->TextMemo->Handle(), text); }
  // What Transmit carried, a null value shown as "<null>".
  std::vector<std::string> Sent() const {
    // Null needs a text of its own here, since an empty line is sent as an empty string and the
    // two must stay apart in the comparisons.
    std::vector<std::string> out;
    for (const auto& e : sent.Events) out.push_back(e.First.IsNull() ? "<null>" : AsText(e.First));
    return out;
  }

  HostScheme host;
  Recorder sent;
  // Declared after sent, which its output links to, so that the recorder outlives it.
  std::unique_ptr<Container> box;
  TransmissionGroup* group = nullptr;
};

TEST_F(TransmissionGroupTest, StartsWithTheDesignedState) {
  EXPECT_FALSE(ui::Enabled(group->SendButton->Handle()));
  EXPECT_EQ(ui_test::VisibleText(group->TextMemo->Handle()), "123qweasd");
  EXPECT_TRUE(ui::Checked(group->CrBox->Handle()));
  EXPECT_TRUE(ui::Checked(group->LfBox->Handle()));
  EXPECT_EQ(ui_test::VisibleText(group->TransmitFrame->Handle()), u8"Передача");
  EXPECT_EQ(ui_test::VisibleText(group->SendButton->Handle()), u8"Отправить");
}

TEST_F(TransmissionGroupTest, TypedLinesGoOutEachFollowedByItsEnding) {
  Enable(MakeInteger(1));
  // Clears the designed text, which would otherwise be sent along with the typed lines.
  SetMemo("");
  ui_test::TypeText(group->TextMemo->Handle(), "ab");
  ui_test::PressKey(group->TextMemo->Handle(), ui::VkReturn);
  ui_test::TypeText(group->TextMemo->Handle(), "cd");
  ui_test::Click(group->SendButton->Handle());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ab", "\r\n", "cd", "\r\n"}));

  // Only the recorder is cleared. The memo keeps its text after sending, so the second click sends
  // both old lines again and then the new empty one: six events.
  sent.Events.clear();
  ui_test::PressKey(group->TextMemo->Handle(), ui::VkReturn);  // a trailing line break: one more, empty line
  ui_test::Click(group->SendButton->Handle());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"ab", "\r\n", "cd", "\r\n", "", "\r\n"}));
}

TEST_F(TransmissionGroupTest, EndingsFollowTheBoxes) {
  Enable(MakeInteger(1));
  SetMemo("x");
  struct Case {
    bool cr, lf;
    const char* ending;
  } cases[] = {{true, true, "\r\n"}, {true, false, "\r"}, {false, true, "\n"}, {false, false, "<null>"}};
  for (const auto& c : cases) {
    // A click toggles, so a box is clicked only when its state differs from the case. The first
    // case needs no click, the third needs both.
    if (ui::Checked(group->CrBox->Handle()) != c.cr) ui_test::Click(group->CrBox->Handle());
    if (ui::Checked(group->LfBox->Handle()) != c.lf) ui_test::Click(group->LfBox->Handle());
    sent.Events.clear();
    ui_test::Click(group->SendButton->Handle());
    // With both boxes off the ending event still comes, carrying null, so a line always makes two
    // events here.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"x", c.ending})) << c.cr << c.lf;
  }
}

TEST_F(TransmissionGroupTest, AnEmptyMemoIsOneEmptyLine) {
  Enable(MakeInteger(1));
  SetMemo("");
  ui_test::Click(group->SendButton->Handle());
  EXPECT_EQ(Sent(), (std::vector<std::string>{"", "\r\n"}));
}

TEST_F(TransmissionGroupTest, AWrappedLineIsSentAsItsDisplayLines) {
  Enable(MakeInteger(1));
  std::string longLine;
  // Ten words of 6 characters and thirty of 7, blanks included, give 270 characters without any
  // line break.
  for (int i = 0; i < 40; ++i) longLine += "word" + std::to_string(i) + " ";
  SetMemo(longLine);
  ui_test::Click(group->SendButton->Handle());
  std::vector<std::string> values = Sent();
  // Two display lines with their endings make four events; fewer would mean that nothing wrapped.
  ASSERT_GE(values.size(), 4u) << "the line wraps at the memo's width";
  std::string joined;
  for (size_t i = 0; i < values.size(); i += 2) {
    joined += values[i];
    EXPECT_EQ(values[i + 1], "\r\n");
  }
  // Equality shows that wrapping loses no character, not even the blank at which a line breaks.
  EXPECT_EQ(joined, longLine);
}

TEST_F(TransmissionGroupTest, CtrlShiftEnterSendsEvenWhileTheButtonIsDisabled) {
  SetMemo("q");
  ui::Control* memo = group->TextMemo->Handle();
  ui_test::PressKey(memo, ui::VkReturn);
  ui_test::PressKey(memo, ui::VkReturn, ui::ModCtrl);
  ui_test::PressKey(memo, ui::VkReturn, ui::ModShift);
  EXPECT_TRUE(sent.Events.empty());
  // The three presses before may have changed the memo, so its text is set anew.
  SetMemo("q");
  ui_test::PressKey(memo, ui::VkReturn, ui::ModCtrl | ui::ModShift);
  ASSERT_GE(sent.Events.size(), 2u);
  EXPECT_EQ(Sent()[0], "q");
  EXPECT_EQ(Sent()[1], "\r\n");
}

// The zero between the other values disables the button again, so each later true case has to
// switch it on. Only the integer 0 disables; the string "0" and null enable.
TEST_F(TransmissionGroupTest, EnableSendFollowsTruth) {
  struct Case {
    Value value;
    bool enabled;
  } cases[] = {{MakeInteger(1), true},
               {MakeInteger(0), false},
               {MakeString("0"), true},
               {MakeInteger(0), false},
               {MakeNull(), true}};
  for (auto& c : cases) {
    Enable(c.value);
    EXPECT_EQ(ui::Enabled(group->SendButton->Handle()), c.enabled);
  }
  EXPECT_TRUE(ui::Enabled(group->TextMemo->Handle()));
  EXPECT_TRUE(ui::Enabled(group->CrBox->Handle()));
}

// The "r" and "n" boxes reach over the memo's top: typed text, also once it scrolls, starts below
// them, and no control moved for it.
TEST_F(TransmissionGroupTest, NoTextSitsUnderTheLineEndingBoxes) {
  ui::Control* memo = group->TextMemo->Handle();
  const std::vector<int> memoPlace = Place(memo), crPlace = Place(group->CrBox->Handle()),
                         lfPlace = Place(group->LfBox->Handle());
  EXPECT_EQ(memoPlace, (std::vector<int>{2, 15, 423, 126}));
  EXPECT_EQ(crPlace, (std::vector<int>{80, 7, 30, 20}));
  EXPECT_EQ(lfPlace, (std::vector<int>{110, 7, 30, 20}));
  // 7 + 20 - 15 = 12: the boxes cover the memo's top 12 rows.
  const int band = crPlace[1] + crPlace[3] - memoPlace[1];  // memo rows under the boxes
  // In the memo's own columns the boxes reach from 80 - 2 = 78 to 110 + 30 - 2 = 138.
  const int boxesLeft = crPlace[0] - memoPlace[0], boxesRight = lfPlace[0] + lfPlace[2] - memoPlace[0];
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\n";
  struct Case {
    const char* what;
    bool paste;
    std::string text;
  } cases[] = {{"a first line typed", false, std::string(80, 'W')}, {"lines pasted until it scrolls", true, lines}};
  for (const Case& c : cases) {
    SetMemo("");
    c.paste ? ui_test::PasteText(memo, c.text) : ui_test::TypeText(memo, c.text);
    const std::vector<uint32_t> picture = ui_test::Picture(memo);
    // InkIn indexes without a bounds check, so the picture must have exactly 423 * 126 pixels
    // before it is searched.
    ASSERT_EQ(picture.size(), size_t(memoPlace[2]) * size_t(memoPlace[3])) << c.what;
    // Left of the boxes and right of them up to the scroll bar, inside the frame.
    const int width = memoPlace[2];
    EXPECT_EQ(InkIn(picture, width, 2, band, 2, boxesLeft) + InkIn(picture, width, 2, band, boxesRight, width - 24), 0)
        << c.what << ": text under the boxes";
    // Guards the check above against passing on a blank memo: the 16 rows right below the band
    // must show text.
    EXPECT_GT(InkIn(picture, width, band, band + 16, 2, boxesLeft), 0) << c.what << ": no text right below them";
  }
  EXPECT_EQ(Place(memo), memoPlace);
  EXPECT_EQ(Place(group->CrBox->Handle()), crPlace);
  EXPECT_EQ(Place(group->LfBox->Handle()), lfPlace);
}

}  // namespace
