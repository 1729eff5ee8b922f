/*
 * Checks the connection strip from outside: its controls are clicked and typed into, sockets on
 * loopback addresses play the other side, and its four outputs are recorded in PanelLog. The
 * Container takes the parent's place; port event 0 carries data to transmit, while data ports 0
 * and 1 answer the role and the number of clients. What a click causes is compared right after the
 * click, whereas what a peer causes arrives later and needs a wait first. Several tests compare
 * whole entry lists, so the order and number of events matter.
 */
#include <gtest/gtest.h>

#include "platform/test_peer.h"
#include "scheme/connection/controller_panel.h"
#include "scheme/connection/role_group.h"
#include "scheme/connection/settings_group.h"
#include "tests/support/recorder.h"
#include "tests/support/scheme_host.h"

namespace {

// Records the panel's four outputs in one order, with ConnectionCount read at each of them.
struct PanelLog {
  Container* box = nullptr;
  std::vector<std::string> entries;
  std::vector<std::string> received;
  void Output(Value& value, uint16_t index) {
    static const char* names[] = {"Incoming", "ListReset", "ListItem", "LinkState"};
    if (index == 0) {
      std::string chain;
      for (const Value* d = &value; d; d = d->Next) chain += (chain.empty() ? "" : "|") + AsText(*d);
      received.push_back(chain);
      return;
    }
    Value count;
    box->PortData(count, 1);
    entries.push_back(std::string(names[index]) + " " + (value.IsNull() ? "null" : AsText(value)) +
                      " count=" + AsText(count));
  }
};

class ControllerPanelTest : public WindowTest {
 protected:
  // log.box is set and the outputs are linked before the panel is built and started, so an event
  // sent during start-up would be recorded too. The first test relies on this when it expects an
  // empty log.
  void SetUp() override {
    WindowTest::SetUp();
    box = std::make_unique<Container>(form.get(), &host, 4, 0);
    log.box = box.get();
    for (uint16_t i = 0; i < 4; ++i) box->Outputs[i] = LinkTo<&PanelLog::Output>(&log, i);
    panel = BuildChild<ControllerPanel>(*box);
    panel->PanelFrame->SetBounds({0, 0, 830, 51});
    settings = static_cast<SettingsGroup*>(panel->SettingsBox->Built());
    roles = static_cast<RoleGroup*>(panel->RoleBox->Built());
    Start();
  }
  // The box was built on the form's plain pointer, so it goes before the base fixture tears down.
  void TearDown() override {
    box.reset();
    WindowTest::TearDown();
  }
  // Port 0 answers the role, 1 for client and 2 for server. Port 1 answers the number of accepted
  // clients, which stays 0 in the client role.
  int32_t Read(uint16_t port) {
    Value answer;
    box->PortData(answer, port);
    return AsInteger(answer);
  }
  // Clears the edit directly but enters the new text as keystrokes, so the edit's own key handling
  // takes part: "5000x" must still connect to port 5000, and "abc" must end up as port 0.
  void SetPort(const std::string& text) {
    ui::SetText(settings->PortEdit->Handle(), "");
    ui_test::TypeText(settings->PortEdit->Handle(), text);
  }
  void Transmit(const std::string& text) {
    Value value = MakeString(text);
    box->PortEvent(value, 0);
  }
  void ExpectDown() {
    EXPECT_TRUE(ui::Enabled(settings->ConnectButton->Handle()));
    EXPECT_TRUE(ui::Enabled(settings->AddressEdit->Handle()));
    EXPECT_TRUE(ui::Enabled(settings->PortEdit->Handle()));
    EXPECT_FALSE(ui::Enabled(settings->DisconnectButton->Handle()));
    EXPECT_TRUE(ui::Enabled(roles->RoleFrame->Handle()));
  }
  void ExpectUp() {
    EXPECT_FALSE(ui::Enabled(settings->ConnectButton->Handle()));
    EXPECT_FALSE(ui::Enabled(settings->AddressEdit->Handle()));
    EXPECT_FALSE(ui::Enabled(settings->PortEdit->Handle()));
    EXPECT_TRUE(ui::Enabled(settings->DisconnectButton->Handle()));
    EXPECT_FALSE(ui::Enabled(roles->RoleFrame->Handle()));
    EXPECT_TRUE(ui::Enabled(settings->PingButton->Handle()));
  }
  // n is a lower bound counted since entries was last cleared. A test passes the total it expects
  // and then compares the contents; false means the wait ran out.
  bool WaitEntries(size_t n) {
    return ui_test::WaitFor([&] { return log.entries.size() >= n; });
  }

  // host and log are declared before box, so they are destroyed after it and the links into log
  // stay valid that long.
  HostScheme host;
  PanelLog log;
  std::unique_ptr<Container> box;
  ControllerPanel* panel = nullptr;
  SettingsGroup* settings = nullptr;
  RoleGroup* roles = nullptr;
};

TEST_F(ControllerPanelTest, StartsDownInTheClientRole) {
  ExpectDown();
  EXPECT_EQ(ui_test::VisibleText(settings->AddressEdit->Handle()), "127.0.0.1");
  EXPECT_EQ(ui_test::VisibleText(settings->PortEdit->Handle()), "80");
  EXPECT_TRUE(ui::Checked(roles->ClientRadio->Handle()));
  EXPECT_FALSE(ui::Checked(roles->ServerRadio->Handle()));
  EXPECT_EQ(Read(0), 1);
  EXPECT_EQ(Read(1), 0);
  EXPECT_TRUE(log.entries.empty());
  // The strip: the role group keeps 72 pixels, the settings group takes the rest from x = 78.
  ui::Rect role = ui::Bounds(roles->RoleFrame->Handle()), set = ui::Bounds(settings->SettingsFrame->Handle());
  EXPECT_EQ(role.Left, 1);
  EXPECT_EQ(role.Width, 72);
  EXPECT_EQ(role.Height, 49);
  EXPECT_EQ(set.Left, 78);
  EXPECT_EQ(set.Width, 830 - 79);
}

TEST_F(ControllerPanelTest, RoleFollowsTheRadioButtons) {
  ui_test::Click(roles->ServerRadio->Handle());
  EXPECT_EQ(Read(0), 2);
  EXPECT_FALSE(ui::Checked(roles->ClientRadio->Handle()));
  ui_test::Click(roles->ServerRadio->Handle());
  EXPECT_EQ(Read(0), 2);
  ui_test::Click(roles->ClientRadio->Handle());
  EXPECT_EQ(Read(0), 1);
}

TEST_F(ControllerPanelTest, ClientConnectsSendsReceivesAndDisconnects) {
  test_peer::Socket server = test_peer::Listen(0);
  SetPort(std::to_string(test_peer::LocalPort(server)) + "x");  // digits, then a letter
  ui_test::Click(settings->ConnectButton->Handle());
  // Compared without a wait, because the connect completes inside the click. The system finishes
  // the handshake for a listening socket, so Accept may follow later.
  EXPECT_EQ(log.entries, std::vector<std::string>{"LinkState 1 count=0"});
  ExpectUp();
  test_peer::Socket peer = test_peer::Accept(server);
  ASSERT_NE(peer, test_peer::None);

  Transmit("abc");
  EXPECT_EQ(test_peer::ReceiveExactly(peer, 3), "abc");
  ASSERT_TRUE(test_peer::Send(peer, "hi"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return !log.received.empty(); }));
  EXPECT_EQ(log.received[0], "hi");

  ui_test::Click(settings->DisconnectButton->Handle());
  EXPECT_EQ(log.entries, (std::vector<std::string>{"LinkState 1 count=0", "LinkState 0 count=0"}));
  ExpectDown();
  EXPECT_TRUE(test_peer::WaitClosed(peer));
  Transmit("dropped");  // no link: nothing is sent, nothing raised
  EXPECT_EQ(log.entries.size(), 2u);
  test_peer::Close(server);
}

TEST_F(ControllerPanelTest, EnterInThePortEditConnectsToTheAddressOtherKeysDoNothing) {
  test_peer::Socket server = test_peer::Listen(0);
  SetPort(std::to_string(test_peer::LocalPort(server)));
  ui_test::PressKey(settings->PortEdit->Handle(), 'A');
  // Enter counts with Shift held too, and in the address edit as well as in the port edit.
  ui_test::PressKey(settings->AddressEdit->Handle(), ui::VkReturn, ui::ModShift);
  ASSERT_EQ(log.entries, std::vector<std::string>{"LinkState 1 count=0"});
  ui_test::Click(settings->DisconnectButton->Handle());
  log.entries.clear();
  // The listener is still open. The first connection was never accepted and just sits in its
  // queue, so a second connect to the same port succeeds.
  ui_test::PressKey(settings->PortEdit->Handle(), ui::VkReturn);
  EXPECT_EQ(log.entries, std::vector<std::string>{"LinkState 1 count=0"});
  test_peer::Close(server);
}

TEST_F(ControllerPanelTest, AFailedConnectChangesNothing) {
  // Nobody listens on this port, so the connect is refused.
  SetPort(std::to_string(test_peer::FreePort()));
  ui_test::Click(settings->ConnectButton->Handle());
  SetPort("abc");  // port 0
  ui_test::Click(settings->ConnectButton->Handle());
  EXPECT_TRUE(log.entries.empty());
  ExpectDown();
}

TEST_F(ControllerPanelTest, PeerClosingTheConnectionRestoresTheControls) {
  test_peer::Socket server = test_peer::Listen(0);
  SetPort(std::to_string(test_peer::LocalPort(server)));
  ui_test::Click(settings->ConnectButton->Handle());
  test_peer::Socket peer = test_peer::Accept(server);
  test_peer::Close(peer);
  ASSERT_TRUE(WaitEntries(2));
  EXPECT_EQ(log.entries[1], "LinkState 0 count=0");
  ExpectDown();
  test_peer::Close(server);
}

TEST_F(ControllerPanelTest, ServerListsClientsOnEveryChangeAndClosesLastAcceptedFirst) {
  uint16_t port = test_peer::FreePort();
  ui_test::Click(roles->ServerRadio->Handle());
  SetPort(std::to_string(port));
  ui_test::Click(settings->ConnectButton->Handle());
  ASSERT_EQ(log.entries, std::vector<std::string>{"LinkState 1 count=0"});
  ExpectUp();

  test_peer::Socket a = test_peer::Connect(port, "127.0.0.2");
  // Each accept re-sends the whole list: one ListReset, then one ListItem per client. With the
  // LinkState entry that makes 1 + 2 = 3 after the first client and 3 + 3 = 6 after the second.
  // Waiting in between fixes the accept order.
  ASSERT_TRUE(WaitEntries(3));
  test_peer::Socket b = test_peer::Connect(port, "127.0.0.3");
  ASSERT_TRUE(WaitEntries(6));
  EXPECT_EQ(Read(1), 2);

  Transmit("to all");
  EXPECT_EQ(test_peer::ReceiveExactly(a, 6), "to all");
  EXPECT_EQ(test_peer::ReceiveExactly(b, 6), "to all");
  ASSERT_TRUE(test_peer::Send(b, "from b"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return !log.received.empty(); }));
  EXPECT_EQ(log.received[0], "from b|127.0.0.3");

  ui_test::Click(settings->DisconnectButton->Handle());
  EXPECT_EQ(log.entries, (std::vector<std::string>{
                             "LinkState 1 count=0",
                             "ListReset 127.0.0.2 count=1",
                             "ListItem 127.0.0.2 count=1",
                             "ListReset 127.0.0.3 count=2",
                             "ListItem 127.0.0.2 count=2",
                             "ListItem 127.0.0.3 count=2",
                             "ListReset 127.0.0.3 count=1",
                             "ListItem 127.0.0.2 count=1",
                             "ListReset 127.0.0.2 count=0",
                             "LinkState 0 count=0",
                             "ListReset null count=0",
                         }));
  ExpectDown();
  EXPECT_TRUE(test_peer::WaitClosed(a));
  EXPECT_TRUE(test_peer::WaitClosed(b));
}

TEST_F(ControllerPanelTest, ServerDropsADepartedClientFromTheList) {
  uint16_t port = test_peer::FreePort();
  ui_test::Click(roles->ServerRadio->Handle());
  SetPort(std::to_string(port));
  ui_test::Click(settings->ConnectButton->Handle());
  test_peer::Socket a = test_peer::Connect(port, "127.0.0.2");
  ASSERT_TRUE(WaitEntries(3));
  test_peer::Socket b = test_peer::Connect(port, "127.0.0.3");
  test_peer::Socket c = test_peer::Connect(port, "127.0.0.4");
  // One entry for the link, then 2, 3 and 4 for the three accepts: 10.
  ASSERT_TRUE(WaitEntries(10));
  EXPECT_EQ(Read(1), 3);
  Transmit("3");
  for (auto s : {a, b, c}) EXPECT_EQ(test_peer::ReceiveExactly(s, 1), "3");

  log.entries.clear();
  test_peer::Close(a);
  ASSERT_TRUE(WaitEntries(3));
  EXPECT_EQ(log.entries, (std::vector<std::string>{"ListReset 127.0.0.2 count=2", "ListItem 127.0.0.3 count=2",
                                                   "ListItem 127.0.0.4 count=2"}));
  log.entries.clear();
  test_peer::Close(b);
  test_peer::Reset(c);
  // The first departure leaves one client, so it gives a reset and an item; the second leaves
  // nobody and gives a reset alone. Together that is 3.
  ASSERT_TRUE(WaitEntries(3));
  EXPECT_EQ(log.entries.back(), "ListReset 127.0.0.4 count=0") << "the last one leaves no ListItem";
  EXPECT_EQ(Read(1), 0);
  ExpectUp();  // still listening
  ui_test::Click(settings->DisconnectButton->Handle());
  ExpectDown();
}

TEST_F(ControllerPanelTest, ServerOnPortZeroListensOnAPortTheSystemChooses) {
  ui_test::Click(roles->ServerRadio->Handle());
  // Letters give port 0. A client can't connect to it, but for a listener 0 is valid and lets the
  // system pick the port.
  SetPort("abc");
  ui_test::Click(settings->ConnectButton->Handle());
  EXPECT_EQ(log.entries, std::vector<std::string>{"LinkState 1 count=0"});
  // Role is locked while the link is up; after it goes down a change takes effect at once.
  ui_test::Click(roles->ClientRadio->Handle());
  EXPECT_EQ(Read(0), 2);
  ui_test::Click(settings->DisconnectButton->Handle());
  ui_test::Click(roles->ClientRadio->Handle());
  EXPECT_EQ(Read(0), 1);
}

TEST_F(ControllerPanelTest, ServerOnATakenPortStaysDown) {
  test_peer::Socket taken = test_peer::Listen(0);
  ui_test::Click(roles->ServerRadio->Handle());
  SetPort(std::to_string(test_peer::LocalPort(taken)));
  ui_test::Click(settings->ConnectButton->Handle());
  EXPECT_TRUE(log.entries.empty());
  ExpectDown();
  test_peer::Close(taken);
}

TEST_F(ControllerPanelTest, HostCheckPutsTheAnsweringAddressIntoTheEdit) {
  ui::SetText(settings->AddressEdit->Handle(), "localhost");
  ui_test::Click(settings->PingButton->Handle());
  EXPECT_EQ(ui_test::VisibleText(settings->AddressEdit->Handle()), "127.0.0.1");

  // While the link is up the check still works and changes the disabled edit.
  test_peer::Socket server = test_peer::Listen(0);
  SetPort(std::to_string(test_peer::LocalPort(server)));
  ui_test::Click(settings->ConnectButton->Handle());
  ExpectUp();
  ui::SetText(settings->AddressEdit->Handle(), "localhost");
  ui_test::Click(settings->PingButton->Handle());
  EXPECT_EQ(ui_test::VisibleText(settings->AddressEdit->Handle()), "127.0.0.1");
  test_peer::Close(server);
}

TEST_F(ControllerPanelTest, HostCheckFailureShowsTheInformationBox) {
  ui::SetText(settings->AddressEdit->Handle(), "no such host");  // a space: no lookup goes out
  std::string caption, text;
  // Installed before the click, because the box opens while the click is being handled. Both
  // strings are therefore filled by the time Click returns.
  ui_test::AnswerNextMessageBox([&](const std::string& c, const std::string& t) {
    caption = c;
    text = t;
  });
  ui_test::Click(settings->PingButton->Handle());
  EXPECT_EQ(caption, u8"Информация");
  // The mask's LF CR is one line break.
  EXPECT_EQ(text, u8"Узел не найден или проблемы со связью!\nОшибка: 2");
  EXPECT_EQ(ui_test::VisibleText(settings->AddressEdit->Handle()), "no such host");
}

}  // namespace
