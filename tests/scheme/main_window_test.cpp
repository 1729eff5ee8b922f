#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_window_scheme.h"
#include "platform/test_peer.h"
#include "platform/ui_test.h"
#include "scheme/connection/controller_panel.h"
#include "scheme/connection/role_group.h"
#include "scheme/connection/settings_group.h"
#include "scheme/exchange/connections_group.h"
#include "scheme/exchange/exchange_panel.h"
#include "scheme/exchange/reception_group.h"
#include "scheme/exchange/transmission_group.h"
#include "tests/support/hex.h"

namespace {

// The whole program's window, started as the entry starts it, driven as a user drives it.
class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    SetFiringEnabled(false);
    scheme = std::make_unique<MainWindowScheme>();
    RunStartStep();
    ui::ProcessPendingEvents();
    controller = static_cast<ControllerPanel*>(scheme->ControllerBox->Built());
    settings = static_cast<SettingsGroup*>(controller->SettingsBox->Built());
    roles = static_cast<RoleGroup*>(controller->RoleBox->Built());
    exchange = static_cast<ExchangePanel*>(scheme->ExchangeBox->Built());
    transmit = static_cast<TransmissionGroup*>(exchange->TransmitBox->Built());
    list = static_cast<ConnectionsGroup*>(exchange->ConnectionsBox->Built());
    reception = static_cast<ReceptionGroup*>(scheme->ReceptionBox->Built());
  }
  void TearDown() override {
    scheme.reset();
    SetFiringEnabled(false);
  }
  void SetPort(uint16_t port) {
    ui::SetText(settings->PortEdit->Handle(), "");
    ui_test::TypeText(settings->PortEdit->Handle(), std::to_string(port));
  }
  void SetMemo(const std::string& cp1251) { ui::SetText(transmit->TextMemo->Handle(), cp1251); }
  void Send() { ui_test::Click(transmit->SendButton->Handle()); }
  bool SendEnabled() { return ui::Enabled(transmit->SendButton->Handle()); }
  bool ListShown() { return ui_test::ShownOnScreen(list->ConnectionsFrame->Handle()); }
  std::string ListText() { return ui::Text(list->ConnectionsMemo->Handle()); }
  std::string LogText() { return ui_test::VisibleText(reception->Log->Handle()); }
  // Connects the client role to a fresh peer and answers the peer's side.
  test_peer::Socket ConnectClient() {
    server = test_peer::Listen(0);
    SetPort(test_peer::LocalPort(server));
    ui_test::Click(settings->ConnectButton->Handle());
    return test_peer::Accept(server);
  }
  // Starts the server role on a free port and answers the port.
  uint16_t StartServer() {
    // Free on every local address: an ephemeral port free on 127.0.0.1 may be a peer's on 127.0.0.2.
    uint16_t port = test_peer::FreePort();
    ui_test::Click(roles->ServerRadio->Handle());
    SetPort(port);
    ui_test::Click(settings->ConnectButton->Handle());
    return port;
  }
  bool WaitListLines(size_t n, int timeoutMs = 5000) {
    return ui_test::WaitFor(
        [&] {
          std::string text = ListText();
          size_t lines = text.empty() ? 0 : 1;
          for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
          return lines == n;
        },
        timeoutMs);
  }

  std::unique_ptr<MainWindowScheme> scheme;
  ControllerPanel* controller = nullptr;
  SettingsGroup* settings = nullptr;
  RoleGroup* roles = nullptr;
  ExchangePanel* exchange = nullptr;
  TransmissionGroup* transmit = nullptr;
  ConnectionsGroup* list = nullptr;
  ReceptionGroup* reception = nullptr;
  test_peer::Socket server = test_peer::None;
};

TEST_F(MainWindowTest, LaysOutItsThreeAreasFromTopToBottom) {
  int width = 0, height = 0;
  ui::ClientSize(scheme->Window->Handle(), width, height);
  ui::Rect top = ui::Bounds(controller->PanelFrame->Handle());
  ui::Rect middle = ui::Bounds(exchange->PanelFrame->Handle());
  ui::Rect bottom = ui::Bounds(reception->ReceptionFrame->Handle());
  // What is left after a one-pixel margin above and below and the fixed strip of 51. With 402
  // pixels free, the middle gets 160.8, rounded to 161, and the bottom 241.2, rounded to 241.
  double free = height - 2 - 51;
  EXPECT_EQ(top.Left, 1);
  EXPECT_EQ(top.Top, 1);
  EXPECT_EQ(top.Width, width - 2);
  EXPECT_EQ(top.Height, 51);
  EXPECT_EQ(middle.Top, 52);
  EXPECT_EQ(middle.Height, int(std::nearbyint(free / 100 * 40)));
  EXPECT_EQ(bottom.Top, middle.Top + middle.Height);
  EXPECT_EQ(bottom.Height, int(std::nearbyint(free / 100 * 60)));
  EXPECT_EQ(bottom.Width, width - 2);

  ui_test::Resize(scheme->Window->Handle(), 900, 700);  // extra height goes 40 : 60 below the strip
  ui::ClientSize(scheme->Window->Handle(), width, height);
  free = height - 2 - 51;
  EXPECT_EQ(ui::Bounds(controller->PanelFrame->Handle()).Height, 51);
  EXPECT_EQ(ui::Bounds(exchange->PanelFrame->Handle()).Height, int(std::nearbyint(free / 100 * 40)));
  EXPECT_EQ(ui::Bounds(settings->SettingsFrame->Handle()).Width, width - 2 - 79);
}

TEST_F(MainWindowTest, ClientSendsTheWorkedExampleByteForByte) {
  test_peer::Socket peer = ConnectClient();
  ASSERT_NE(peer, test_peer::None);
  EXPECT_TRUE(SendEnabled());
  EXPECT_FALSE(ListShown());

  SetMemo("");
  ui_test::TypeText(transmit->TextMemo->Handle(), "ab");
  ui_test::PressKey(transmit->TextMemo->Handle(), ui::VkReturn);
  ui_test::TypeText(transmit->TextMemo->Handle(), "cd");
  Send();
  EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, 8)), "61 62 0D 0A 63 64 0D 0A");

  // Sending leaves the memo as it was, so the second Send repeats the first 8 bytes. The new Enter
  // adds an empty third line, which sends nothing but its ending: 8 + 2 = 10.
  ui_test::PressKey(transmit->TextMemo->Handle(), ui::VkReturn);
  Send();
  EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, 10)), "61 62 0D 0A 63 64 0D 0A 0D 0A");
  test_peer::Close(peer);
  test_peer::Close(server);
}

TEST_F(MainWindowTest, EveryEndingsCombinationOnTheWire) {
  test_peer::Socket peer = ConnectClient();
  struct Case {
    bool cr, lf;
    const char* bytes;
  } cases[] = {{true, true, "61 0D 0A 62 0D 0A"},
               {true, false, "61 0D 62 0D"},
               {false, true, "61 0A 62 0A"},
               {false, false, "61 62"}};
  SetMemo("a\r\nb");
  for (const auto& c : cases) {
    // A click toggles, and the boxes keep their state from the case before, so a box is clicked
    // only where it differs.
    if (ui::Checked(transmit->CrBox->Handle()) != c.cr) ui_test::Click(transmit->CrBox->Handle());
    if (ui::Checked(transmit->LfBox->Handle()) != c.lf) ui_test::Click(transmit->LfBox->Handle());
    Send();
    // Each byte takes two digits and a space, except that the last has no space: "61 0D 0A 62 0D
    // 0A" is 17 characters, and (17 + 1) / 3 = 6 bytes to wait for.
    std::string expected = c.bytes;
    EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, (expected.size() + 1) / 3)), expected) << c.cr << c.lf;
  }
  SetMemo("");  // an empty memo: with both boxes checked exactly CR LF
  // The last case left both boxes unchecked, so one click each checks them again.
  ui_test::Click(transmit->CrBox->Handle());
  ui_test::Click(transmit->LfBox->Handle());
  Send();
  EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, 2)), "0D 0A");
  test_peer::Close(peer);
  test_peer::Close(server);
}

TEST_F(MainWindowTest, AWrappedLineGoesOutAsSeveralLines) {
  test_peer::Socket peer = ConnectClient();
  std::string longLine;
  // Ten words of 3 characters and fifty of 4 make 230 characters without a line break. The check
  // below makes sure that the memo really wraps them.
  for (int i = 0; i < 60; ++i) longLine += "w" + std::to_string(i) + " ";
  SetMemo(longLine);
  size_t displayLines = ui::DisplayLines(transmit->TextMemo->Handle()).size();
  ASSERT_GE(displayLines, 2u);
  Send();
  std::string wire = test_peer::ReceiveExactly(peer, longLine.size() + 2 * displayLines);
  std::string joined;
  size_t breaks = 0;
  // Cuts the received bytes at each CR LF and joins the pieces. The result must equal the original
  // text, so the spaces at the wrapping points are sent as well and not swallowed.
  for (size_t at = 0; at < wire.size();) {
    size_t end = wire.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    joined += wire.substr(at, end - at);
    at = end + 2;
    ++breaks;
  }
  EXPECT_EQ(breaks, displayLines);
  EXPECT_EQ(joined, longLine);
  test_peer::Close(peer);
  test_peer::Close(server);
}

TEST_F(MainWindowTest, RussianTextTravelsAsWindows1251) {
  test_peer::Socket peer = ConnectClient();
  SetMemo("");
  ui_test::TypeText(transmit->TextMemo->Handle(), u8"Привет");
  Send();
  EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, 8)), "CF F0 E8 E2 E5 F2 0D 0A");

  std::string upper;
  // The counter is an int because an unsigned char could never exceed 0xFF and the loop would not
  // end. The range holds 64 letters; Ё and ё lie outside it and are added below.
  for (int c = 0xC0; c <= 0xFF; ++c) upper += char(c);
  ASSERT_TRUE(test_peer::Send(peer, upper + "\xA8\xB8"));
  // 66 letters arrive as one byte each but take two bytes each in the UTF-8 that VisibleText
  // returns, so the full text is 132 bytes long.
  ASSERT_TRUE(ui_test::WaitFor([&] { return LogText().size() >= size_t(2) * 66; }));
  EXPECT_EQ(LogText(), u8"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё");
  EXPECT_EQ(ui_test::RichRuns(reception->Log->Handle()).at(0).Color, 0u) << "the client's text is black";
  test_peer::Close(peer);
  test_peer::Close(server);
}

TEST_F(MainWindowTest, ReceivedTextRunsTogetherAndAZeroByteHidesNothing) {
  test_peer::Socket peer = ConnectClient();
  ASSERT_TRUE(test_peer::Send(peer, "abc"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return LogText() == "abc"; }));
  // The length 8 covers d, e, f, CR, LF, x, the zero byte and y; without it the string would end
  // at the zero.
  ASSERT_TRUE(test_peer::Send(peer, std::string("def\r\nx\0y", 8)));
  ASSERT_TRUE(ui_test::WaitFor([&] { return LogText().size() > 3 + 3; }));
  EXPECT_EQ(LogText(), u8"abcdef\nx\u25A1y");
  ui_test::DoubleClick(reception->Log->Handle());
  EXPECT_EQ(LogText(), "");
  ASSERT_TRUE(test_peer::Send(peer, "next"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return LogText() == "next"; }));
  test_peer::Close(peer);
  test_peer::Close(server);
}

TEST_F(MainWindowTest, ServerSendsToEveryClientAndListsThemInOrder) {
  uint16_t port = StartServer();
  EXPECT_TRUE(ListShown());
  EXPECT_FALSE(SendEnabled());
  test_peer::Socket a = test_peer::Connect(port, "127.0.0.2");
  // Waiting after each connect makes the accept order certain, and the comparison of the whole
  // list depends on that order.
  ASSERT_TRUE(WaitListLines(1));
  EXPECT_TRUE(SendEnabled());
  test_peer::Socket b = test_peer::Connect(port, "127.0.0.3");
  ASSERT_TRUE(WaitListLines(2));
  test_peer::Socket c = test_peer::Connect(port, "127.0.0.4");
  ASSERT_TRUE(WaitListLines(3));
  EXPECT_EQ(ListText(), "127.0.0.2\r\n127.0.0.3\r\n127.0.0.4");

  SetMemo("ab\r\ncd");
  Send();
  for (auto peer : {a, b, c}) EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, 8)), "61 62 0D 0A 63 64 0D 0A");

  ASSERT_TRUE(test_peer::Send(b, "hello"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return LogText() == "hello"; }));
  auto runs = ui_test::RichRuns(reception->Log->Handle());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].Color, 127u) << "red 127 from 127.0.0.3";
  EXPECT_FALSE(runs[0].Bold);

  test_peer::Close(a);
  ASSERT_TRUE(WaitListLines(2));
  EXPECT_EQ(ListText(), "127.0.0.3\r\n127.0.0.4");
  EXPECT_TRUE(SendEnabled());
  test_peer::Close(b);
  test_peer::Close(c);
  ASSERT_TRUE(WaitListLines(0));
  EXPECT_FALSE(SendEnabled());
  // An empty list stays visible as long as the server listens; only sending needs a client.
  EXPECT_TRUE(ListShown());

  test_peer::Socket d = test_peer::Connect(port, "127.0.0.5");
  ASSERT_TRUE(WaitListLines(1));
  ui_test::Click(settings->DisconnectButton->Handle());  // closing with a client connected
  // No wait is needed here: Disconnect closes the client, empties the list and disables Send
  // before the click returns.
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(ListText(), "");
  EXPECT_FALSE(SendEnabled());
  EXPECT_TRUE(test_peer::WaitClosed(d));
}

TEST_F(MainWindowTest, ServerTakesEveryClientThatConnectsWhileItIsAway) {
  uint16_t port = StartServer();
  ASSERT_TRUE(ListShown());
  // Far more clients than a queue of ten held connect while the program is away from its loop, as it
  // is while it paints or changes a long list: the system completes every handshake meanwhile.
  constexpr int Clients = 60;
  std::vector<test_peer::Socket> clients;
  clients.reserve(Clients);
  for (int i = 0; i < Clients; ++i) clients.push_back(test_peer::StartConnect(port, "127.0.0.2"));
  const auto waitedUntil = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto allConnected = [&] { return std::all_of(clients.begin(), clients.end(), test_peer::ConnectDone); };
  while (!allConnected() && std::chrono::steady_clock::now() < waitedUntil)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(allConnected()) << "clients turned away while the program was busy";
  // Back in its loop, the program takes and lists every one of them.
  // The list is made anew at every client that comes or goes: many of them take a while.
  EXPECT_TRUE(WaitListLines(Clients, 120000));
  for (auto client : clients) test_peer::Close(client);
  EXPECT_TRUE(WaitListLines(0, 120000));
}

TEST_F(MainWindowTest, ALargeSendReachesEveryClientOnceAndInOrder) {
  uint16_t port = StartServer();
  test_peer::Socket a = test_peer::Connect(port, "127.0.0.2");
  ASSERT_TRUE(WaitListLines(1));
  test_peer::Socket b = test_peer::Connect(port, "127.0.0.3");
  ASSERT_TRUE(WaitListLines(2));
  // Short lines, as many as make a Send of about 1 MiB, none of them wrapped.
  std::string memo, once;
  for (int i = 0; i < 60000; ++i) {
    const std::string line = "line " + std::to_string(i) + (i % 3 ? " of the memo" : "");
    memo += (i ? "\r\n" : "") + line;
    once += line + "\r\n";
  }
  SetMemo(memo);
  Send();
  Send();  // the second comes after the first
  ui_test::Click(transmit->LfBox->Handle());
  EXPECT_FALSE(ui::Checked(transmit->LfBox->Handle())) << "a click after the Sends is answered";
  ui_test::Click(transmit->LfBox->Handle());
  for (auto peer : {a, b}) EXPECT_TRUE(test_peer::ReceiveExactly(peer, 2 * once.size(), 60000) == once + once);
  ui_test::WaitFor([] { return false; }, 200);  // anything more would have come by now
  for (auto peer : {a, b}) EXPECT_EQ(test_peer::Receive(peer), "") << "every byte once";
  test_peer::Close(a);
  test_peer::Close(b);
}

TEST_F(MainWindowTest, AClickIsAnsweredWhileAStormOfClientsGoesOn) {
  uint16_t port = StartServer();
  ASSERT_TRUE(ListShown());
  // Clients come and go from a thread of the test's own until the click has been answered, or for a
  // minute at most: a loop whose notifications kept input waiting would answer it only once they stop.
  std::atomic<bool> stop{false}, stormOver{false};
  std::atomic<int> came{0};
  std::thread storm([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!stop && std::chrono::steady_clock::now() < until) {
      const test_peer::Socket client = test_peer::StartConnect(port, "127.0.0.2");
      const auto given = std::chrono::steady_clock::now() + std::chrono::seconds(1);
      while (!test_peer::ConnectDone(client) && std::chrono::steady_clock::now() < given)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      ++came;
      test_peer::Close(client);
    }
    stormOver = true;
  });
  // The storm is under way before the click: the system completes the handshakes meanwhile.
  while (came < 200 && !stormOver) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ui_test::Click(transmit->CrBox->Handle());
  const bool answeredDuringTheStorm = !stormOver;
  stop = true;
  storm.join();
  EXPECT_TRUE(answeredDuringTheStorm);
  EXPECT_FALSE(ui::Checked(transmit->CrBox->Handle())) << "the click was handled";
  EXPECT_TRUE(WaitListLines(0, 120000)) << "every client that came has left the list";
}

TEST_F(MainWindowTest, ClientDisconnectDisablesSend) {
  test_peer::Socket peer = ConnectClient();
  EXPECT_TRUE(SendEnabled());
  ui_test::Click(settings->DisconnectButton->Handle());
  EXPECT_FALSE(SendEnabled());
  EXPECT_FALSE(ListShown());
  test_peer::Close(peer);
  test_peer::Close(server);
}

// The keyboard alone after Connect: the focus left the disabled button for the next control that takes
// it, and goes on from there with Tab.
TEST_F(MainWindowTest, FocusOfAControlTheLinkDisablesGoesOnToTheNextControl) {
  test_peer::Socket peer = ConnectClient();
  ASSERT_NE(peer, test_peer::None);
  ASSERT_FALSE(ui::Enabled(settings->ConnectButton->Handle()));
  // The link disables the address edit, the port edit and Connect, which had the focus from the
  // click. The host check button stays enabled and takes it over.
  EXPECT_EQ(ui_test::Focused(), settings->PingButton->Handle()) << "the focus did not go on from Connect";

  ui_test::PressKey(ui_test::Focused(), ui::VkTab);  // over the disabled role group
  EXPECT_EQ(ui_test::Focused(), transmit->SendButton->Handle());
  ui_test::PressKey(ui_test::Focused(), ui::VkTab);
  ASSERT_EQ(ui_test::Focused(), transmit->TextMemo->Handle());
  SetMemo("");
  ui_test::TypeText(ui_test::Focused(), "typed");
  ui_test::PressKey(ui_test::Focused(), ui::VkTab, ui::ModShift);
  ASSERT_EQ(ui_test::Focused(), transmit->SendButton->Handle());
  Send();
  // Five typed letters and the default CR LF make 7 bytes.
  EXPECT_EQ(test_peer::ReceiveExactly(peer, 7), "typed\r\n");

  // The peer leaves while Send has the focus: Send is disabled and the memo takes the focus.
  test_peer::Close(peer);
  ASSERT_TRUE(ui_test::WaitFor([&] { return !SendEnabled(); }));
  EXPECT_EQ(ui_test::Focused(), transmit->TextMemo->Handle());
  test_peer::Close(server);

  // Enter in the port edit connects: both edits and Connect are disabled in turn, the focus passes them.
  peer = ConnectClient();
  ASSERT_NE(peer, test_peer::None);
  ui_test::Click(settings->DisconnectButton->Handle());
  EXPECT_EQ(ui_test::Focused(), settings->ConnectButton->Handle()) << "the focus did not go on from Disconnect";
  test_peer::Close(peer);
  ui_test::PressKey(settings->PortEdit->Handle(), ui::VkReturn);
  peer = test_peer::Accept(server);
  ASSERT_NE(peer, test_peer::None);
  EXPECT_EQ(ui_test::Focused(), settings->PingButton->Handle());
  test_peer::Close(peer);
  test_peer::Close(server);
}

#ifndef _WIN32
// The Windows build's log opens no menu of its own; the Linux build's is the toolkit's, in the window's
// language.
TEST_F(MainWindowTest, TheLogsContextMenuSpeaksRussian) {
  ui::Control* log = reception->Log->Handle();
  test_peer::Socket peer = ConnectClient();
  ASSERT_NE(peer, test_peer::None);
  test_peer::Send(peer, "abc");
  ASSERT_TRUE(ui_test::WaitFor([&] { return LogText() == "abc"; }));
  // The entries are Copy and Select All. The log can't be edited by the user, so nothing that
  // would change its text is offered.
  EXPECT_EQ(ui_test::ContextMenu(log), (std::vector<std::string>{u8"Копировать", u8"Выделить всё"}));
  test_peer::Close(peer);
  test_peer::Close(server);
}
#endif

}  // namespace
