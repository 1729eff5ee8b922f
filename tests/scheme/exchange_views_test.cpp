/*
 * Tests the parts of the exchange area without a network. The list of connections and the
 * reception log are each built alone in a Container and fed through its port events. The exchange
 * panel is then tested as a whole: ValueSource objects answer its questions about role and client
 * count, the test sends the link and list events a controller would send, and a Recorder catches
 * what it transmits. The answers have to be set before the event that makes the panel ask for
 * them.
 */
#include <gtest/gtest.h>

#include "scheme/exchange/connections_group.h"
#include "scheme/exchange/exchange_panel.h"
#include "scheme/exchange/reception_group.h"
#include "scheme/exchange/transmission_group.h"
#include "tests/support/recorder.h"
#include "tests/support/scheme_host.h"

namespace {

using ConnectionsList = WindowTest;

TEST_F(ConnectionsList, AddsClearsShowsAndHides) {
  HostScheme host;
  Container box(form.get(), &host, 1, 0);
  auto* group = BuildChild<ConnectionsGroup>(box);
  Start();
  auto port = [&](uint16_t i, Value v) { box.PortEvent(v, i); };
  ui::Control* memo = group->ConnectionsMemo->Handle();

  EXPECT_FALSE(ui_test::ShownOnScreen(group->ConnectionsFrame->Handle()));
  // Port 2 shows or hides by the value's kind as well as its content: the string "0" shows the
  // list, while the integer 0 below hides it. Port 0 adds a line and port 1 clears them.
  port(2, MakeString("0"));
  EXPECT_TRUE(ui_test::ShownOnScreen(group->ConnectionsFrame->Handle()));
  port(0, MakeString("127.0.0.1"));
  // The same address twice gives two lines, since two clients may share one address.
  port(0, MakeString("127.0.0.1"));
  EXPECT_EQ(ui::Text(memo), "127.0.0.1\r\n127.0.0.1");
  port(2, MakeInteger(0));
  EXPECT_FALSE(ui_test::ShownOnScreen(group->ConnectionsFrame->Handle()));
  port(2, MakeNull());
  EXPECT_EQ(ui::Text(memo), "127.0.0.1\r\n127.0.0.1") << "hiding keeps the lines";
  port(1, MakeNull());
  EXPECT_EQ(ui::Text(memo), "");

  ui_test::TypeText(memo, "typed");
  EXPECT_EQ(ui::Text(memo), "") << "the list is read-only";
}

using Reception = WindowTest;

TEST_F(Reception, AppendsValuesInTheirColourAndClearsOnDoubleClick) {
  HostScheme host;
  Container box(form.get(), &host, 0, 0);
  auto* group = BuildChild<ReceptionGroup>(box);
  group->ReceptionFrame->SetBounds({0, 0, 594, 140});
  Start();
  ui::Control* log = group->Log->Handle();

  Value abc = MakeString("abc");
  box.PortEvent(abc, 0);
  Value def = MakeString("def\r\n");
  box.PortEvent(def, 0);
  Value hello = MakeString("hello");
  Value* anchor = AppendChain(hello, MakeString("127.0.0.1"));
  Value fired = hello;
  box.PortEvent(fired, 0);
  // The tail is freed only after PortEvent has returned, because the group takes the sender's
  // address from it during the event.
  FreeChainTail(*anchor);

  auto runs = ui_test::RichRuns(log);
  // "abc" and "def" with its line break carry no sender, share colour 0 and so form one run;
  // "hello" makes the second.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Color, 0u);
  EXPECT_EQ(runs[1].Text, "hello");
  EXPECT_EQ(runs[1].Color, 127u) << "red from the first octet of the sender";
  EXPECT_EQ(ui_test::VisibleText(log), "abcdef\nhello");

  ui_test::TypeText(log, "x");
  EXPECT_EQ(ui_test::VisibleText(log), "abcdef\nhello");
  ui_test::DoubleClick(log);
  EXPECT_EQ(ui_test::VisibleText(log), "");
  Value after = MakeString("again");
  box.PortEvent(after, 0);
  EXPECT_EQ(ui_test::VisibleText(log), "again");
}

TEST_F(Reception, AZeroByteHidesNothingThatFollows) {
  HostScheme host;
  Container box(form.get(), &host, 0, 0);
  auto* group = BuildChild<ReceptionGroup>(box);
  Start();
  // The explicit length 5 is needed, as a plain literal would end at the zero byte and the test
  // would send just "ab".
  Value value = MakeString(std::string("ab\0cd", 5));
  box.PortEvent(value, 0);
  EXPECT_EQ(ui_test::VisibleText(group->Log->Handle()), u8"ab\u25A1cd");
}

// The exchange panel with its two data inputs answered by the test, as the controller would.
class ExchangePanelTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    role.Answer = MakeInteger(1);
    count.Answer = MakeInteger(0);
    box = std::make_unique<Container>(form.get(), &host, 1, 2);
    box->Outputs[0] = transmitted.Input();
    box->DataInputs[0] = role.Point();
    box->DataInputs[1] = count.Point();
    panel = BuildChild<ExchangePanel>(*box);
    panel->PanelFrame->SetBounds({0, 0, 594, 180});
    transmit = static_cast<TransmissionGroup*>(panel->TransmitBox->Built());
    list = static_cast<ConnectionsGroup*>(panel->ConnectionsBox->Built());
    Start();
  }
  void TearDown() override {
    box.reset();
    WindowTest::TearDown();
  }
  void LinkState(int state) {
    Value value = MakeInteger(state);
    box->PortEvent(value, 2);
  }
  // The controller's re-sending: ListReset with the cause, then one ListItem per client.
  void Resend(Value cause, const std::vector<std::string>& clients) {
    // The count changes before the reset goes out, as it does in the controller, so a panel that
    // asks for it during ListReset gets the new number.
    count.Answer = MakeInteger(int32_t(clients.size()));
    box->PortEvent(cause, 1);
    for (auto& c : clients) {
      Value item = MakeString(c);
      box->PortEvent(item, 0);
    }
  }
  bool SendEnabled() { return ui::Enabled(transmit->SendButton->Handle()); }
  bool ListShown() { return ui_test::ShownOnScreen(list->ConnectionsFrame->Handle()); }
  std::string ListText() { return ui::Text(list->ConnectionsMemo->Handle()); }

  HostScheme host;
  ValueSource role, count;
  Recorder transmitted;
  std::unique_ptr<Container> box;
  ExchangePanel* panel = nullptr;
  TransmissionGroup* transmit = nullptr;
  ConnectionsGroup* list = nullptr;
};

TEST_F(ExchangePanelTest, ClientRoleSendFollowsTheConnectionAndTheListStaysHidden) {
  EXPECT_FALSE(SendEnabled());
  EXPECT_FALSE(ListShown());
  LinkState(1);
  EXPECT_TRUE(SendEnabled());
  EXPECT_FALSE(ListShown());
  LinkState(0);
  EXPECT_FALSE(SendEnabled());
  EXPECT_FALSE(ListShown());
}

TEST_F(ExchangePanelTest, ServerRoleFollowsTheClientList) {
  role.Answer = MakeInteger(2);
  LinkState(1);
  EXPECT_TRUE(ListShown()) << "listening shows the empty list";
  EXPECT_FALSE(SendEnabled()) << "and leaves Send alone";
  EXPECT_EQ(ListText(), "");

  Resend(MakeString("127.0.0.1"), {"127.0.0.1"});
  EXPECT_TRUE(SendEnabled());
  Resend(MakeString("127.0.0.2"), {"127.0.0.1", "127.0.0.2"});
  EXPECT_EQ(ListText(), "127.0.0.1\r\n127.0.0.2");
  Resend(MakeString("127.0.0.1"), {"127.0.0.2"});  // the first disconnected
  EXPECT_EQ(ListText(), "127.0.0.2");
  EXPECT_TRUE(SendEnabled());
  Resend(MakeString("127.0.0.2"), {});
  EXPECT_EQ(ListText(), "");
  EXPECT_FALSE(SendEnabled());

  // One client is present when the link goes down. The empty re-sending that follows must clear
  // the text without bringing the hidden list back.
  Resend(MakeString("127.0.0.3"), {"127.0.0.3"});
  LinkState(0);  // the server closes: list hidden, then a last empty re-sending
  Resend(MakeNull(), {});
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(ListText(), "");
  EXPECT_FALSE(SendEnabled());
}

TEST_F(ExchangePanelTest, LayoutGivesTheListAStripOnTheLeft) {
  ui::Rect whole = ui::Bounds(transmit->TransmitFrame->Handle());
  EXPECT_EQ(whole.Left, 1);
  EXPECT_EQ(whole.Width, 592);
  role.Answer = MakeInteger(2);
  LinkState(1);
  // The list starts at 1 and is 165 wide, so the transmission frame moves from 1 to 1 + 165 = 166.
  EXPECT_EQ(ui::Bounds(list->ConnectionsFrame->Handle()).Width, 165);
  EXPECT_EQ(ui::Bounds(transmit->TransmitFrame->Handle()).Left, 166);
}

TEST_F(ExchangePanelTest, EveryValueOfTheGroupLeavesOnTransmitInOrder) {
  LinkState(1);
  // Both boxes start checked, so these clicks turn them off. Each line still sends two values, its
  // text and its ending, and with neither CR nor LF the ending is null: "a", null, "b", null.
  ui_test::Click(transmit->LfBox->Handle());
  ui_test::Click(transmit->CrBox->Handle());
  ui::SetText(transmit->TextMemo->Handle(), "a\r\nb");
  ui_test::Click(transmit->SendButton->Handle());
  ASSERT_EQ(transmitted.Events.size(), 4u);
  EXPECT_EQ(AsText(transmitted.Events[0].First), "a");
  EXPECT_TRUE(transmitted.Events[1].First.IsNull());
  EXPECT_EQ(AsText(transmitted.Events[2].First), "b");
  EXPECT_TRUE(transmitted.Events[3].First.IsNull());
}

}  // namespace
