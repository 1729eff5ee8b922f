#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <random>

#include "net/tcp_client.h"
#include "platform/ui.h"
#include "tests/net/tcp_test_support.h"
#include "tests/support/full_listener.h"
#include "tests/support/recorder.h"

namespace {

// A client element wired to an event log, and a peer listening for it on loopback.
class TcpClientTest : public testing::Test {
 protected:
  // A fatal failure in here makes googletest skip the test body, so the tests use the listener
  // without checking it again.
  void SetUp() override {
    SetFiringEnabled(true);
    ASSERT_NE(listener, test_peer::None);
    Wire(*client, log);
  }
  void TearDown() override {
    // The element goes first: `log` is declared after `client`, so implicit member destruction
    // would end the log while the element is still wired to it.
    client.reset();
    for (auto p : peers) test_peer::Close(p);
    test_peer::Close(listener);
    SetFiringEnabled(false);
  }
  // Static and given both objects, so that a test can also wire a local element to a local log.
  // Such tests declare the log first, which makes it outlive the element.
  static void Wire(TcpClient& c, TcpEventLog& events) {
    c.Connected = events.Input("Connected");
    c.Disconnected = events.Input("Disconnected");
    c.Received = events.Input("Received");
    c.Progress = events.Input("Progress");
  }
  // Opens `c` towards the listener, the host coming as the event's value; answers the peer's end.
  test_peer::Socket Open(TcpClient& c, DataType type) {
    c.DataType = type;
    c.Port = port;
    Value host = MakeString("127.0.0.1");
    // Connected fires inside this call and its handler may destroy `c`, as
    // MayBeDestroyedInsideItsOwnEvents does, so nothing after it may touch `c`.
    c.Open(host, 0);
    test_peer::Socket peer = test_peer::Accept(listener);
    if (peer != test_peer::None) peers.push_back(peer);
    return peer;
  }
  test_peer::Socket Open(DataType type) { return Open(*client, type); }
  // Needed before a test closes a peer itself; TearDown would otherwise close the same handle a
  // second time. A peer that is not listed changes nothing.
  void Forget(test_peer::Socket peer) { peers.erase(std::remove(peers.begin(), peers.end(), peer), peers.end()); }
  // Surplus events end the wait as well, so callers still compare the exact lines or count
  // afterwards.
  bool WaitEvents(const TcpEventLog& events, size_t count) {
    return ui_test::WaitFor([&] { return events.Events.size() >= count; });
  }

  test_peer::Socket listener = test_peer::Listen();
  // Read from `listener`, so it has to stay declared after it.
  uint16_t port = test_peer::LocalPort(listener);
  std::unique_ptr<TcpClient> client = std::make_unique<TcpClient>();
  TcpEventLog log;
  std::vector<test_peer::Socket> peers;
};

TEST_F(TcpClientTest, SendsEachFramingAsItsExactBytes) {
  SendFramings framings;
  test_peer::Socket peer = Open(DataType::Integer);
  ASSERT_NE(peer, test_peer::None);
  for (const SendFraming& c : framings.Cases) {
    // The type is switched on the open connection, so each Send has to frame by the type set at
    // that moment, not by the one the connection was opened with.
    client->DataType = c.Type;
    Value value = c.Sent;
    client->Send(value, 0);
    EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, c.Wire.size())), AsHex(c.Wire));
  }
  EXPECT_EQ(framings.Abc.Position, 0u);  // sending rewinds the stream

  // Sent as nothing at all: an empty text, and a stream value that is not there.
  Value nothing = MakeString("");
  client->DataType = DataType::String;
  client->Send(nothing, 0);
  Value noStream = MakeString("not a stream");
  client->DataType = DataType::Stream;
  client->Send(noStream, 0);
  // TCP keeps order, so any byte sent for the two values above would arrive ahead of this text and
  // spoil the comparison; the last Receive shows that nothing trails it either.
  Value end = MakeString("end");
  client->DataType = DataType::String;
  client->Send(end, 0);
  EXPECT_EQ(test_peer::ReceiveExactly(peer, 3), "end");
  Settle();
  EXPECT_EQ(test_peer::Receive(peer), "");
}

TEST_F(TcpClientTest, SendTakesTheValueFromALinkedDataPointAndNothingWhileNotConnected) {
  ValueSource data;
  data.Answer = MakeString("from the point");
  client->DataPoint = data.Point();
  Value early = MakeString("kept");
  client->Send(early, 0);  // no socket yet
  EXPECT_EQ(AsText(early), "kept");

  test_peer::Socket peer = Open(DataType::String);
  Value event = MakeString("left alone");
  client->Send(event, 0);
  EXPECT_EQ(test_peer::ReceiveExactly(peer, 14), "from the point");
  EXPECT_EQ(AsText(event), "left alone");

  Value none;
  client->Close(none, 0);
  client->Send(event, 0);  // closed: nothing goes out
  bool closed = false;
  // An empty result alone could mean that nothing has arrived yet; only together with `closed`
  // does it prove that the connection ended without another byte.
  EXPECT_TRUE(ui_test::WaitFor([&] { return test_peer::Receive(peer, &closed).empty() && closed; }));
}

TEST_F(TcpClientTest, ReceivesEachFramingFromItsExactBytes) {
  std::string everyByte;
  for (int b = 0; b < 256; ++b) everyByte.push_back(char(b));
  struct Case {
    DataType type;
    std::vector<std::string> chunks;  // sent one after the other, each handled before the next
    // Cumulative over the case, with Connected already cleared. For the length 3 split as 0300,
    // 0000, abc the counts are 0, 1, 3: half a length fires nothing, the complete length fires
    // Progress:0, and the data fires Progress:3 and Received:abc.
    std::vector<size_t> after;        // events after each chunk
    Lines lines;
  };
  // Numbers arrive with the low byte first, so 2A000000 is 42 and FEFFFFFF is -2. Two integers or
  // reals in one chunk yield just the first, whereas two streams in one chunk both come out.
  const Case cases[] = {
      {DataType::Integer, {Hex("2A000000")}, {1}, {"Received:42"}},
      {DataType::Integer, {Hex("FEFFFFFF")}, {1}, {"Received:-2"}},
      {DataType::Integer, {Hex("2A000000 01000000")}, {1}, {"Received:42"}},
      {DataType::Integer, {Hex("2A00"), Hex("0000")}, {0, 1}, {"Received:42"}},
      {DataType::Real, {Hex("000000000000F03F")}, {1}, {"Received:1"}},
      {DataType::Real, {Hex("000000000000F03F 0000000000000040")}, {1}, {"Received:1"}},
      {DataType::String, {"abc"}, {1}, {"Received:abc"}},
      {DataType::String, {everyByte}, {1}, {"Received:" + everyByte}},
      {DataType::Stream, {Hex("03000000 616263")}, {2}, {"Progress:3", "Received:abc"}},
      {DataType::Stream, {Hex("00000000")}, {2}, {"Progress:0", "Received:"}},
      {DataType::Stream,
       {Hex("01000000 61 02000000 6263")},
       {4},
       {"Progress:1", "Received:a", "Progress:2", "Received:bc"}},
      {DataType::Stream, {Hex("0300"), Hex("0000"), "abc"}, {0, 1, 3}, {"Progress:0", "Progress:3", "Received:abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AsHex(c.chunks[0]));
    TcpEventLog events;
    TcpClient receiver;
    Wire(receiver, events);
    test_peer::Socket peer = Open(receiver, c.type);
    ASSERT_NE(peer, test_peer::None);
    ASSERT_TRUE(WaitEvents(events, 1));
    events.Events.clear();  // Connected
    for (size_t k = 0; k < c.chunks.size(); ++k) {
      ASSERT_TRUE(test_peer::Send(peer, c.chunks[k]));
      // When the chunk should add no event there is no count to wait for, so the loop is given
      // time in which a wrong event would show up.
      if (c.after[k] > events.Events.size()) {
        WaitEvents(events, c.after[k]);
      } else {
        Settle();
      }
      EXPECT_EQ(events.Events.size(), c.after[k]) << "after chunk " << k;
    }
    EXPECT_EQ(events.Lines(), c.lines);
  }
}

TEST_F(TcpClientTest, OpenWhileConnectedOpensNoSecondConnection) {
  ASSERT_NE(Open(DataType::String), test_peer::None);
  Value again = MakeString("127.0.0.1");
  client->Open(again, 0);
  EXPECT_EQ(test_peer::Accept(listener, 0), test_peer::None);
  Settle();
  EXPECT_EQ(log.Lines(), Lines{"Connected:"});
}

TEST_F(TcpClientTest, CloseFiresDisconnectedOnceAndOnlyWhenConnected) {
  Value none;
  client->Close(none, 0);  // before any Open
  test_peer::Socket peer = Open(DataType::String);
  client->Close(none, 0);
  client->Close(none, 0);
  // Compared without any waiting: Disconnected has to fire within Close itself.
  EXPECT_EQ(log.Lines(), (Lines{"Connected:", "Disconnected:"}));
  EXPECT_TRUE(test_peer::WaitClosed(peer));
}

TEST_F(TcpClientTest, PeerThatClosesOrResetsDisconnectsAndItsPartialValueIsDropped) {
  for (bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "close");
    log.Events.clear();
    test_peer::Socket peer = Open(DataType::Stream);
    // Announces five bytes but delivers two, which leaves the value three bytes short when the
    // peer goes.
    ASSERT_TRUE(test_peer::Send(peer, Hex("05000000") + "ab"));
    ASSERT_TRUE(WaitEvents(log, 2));
    Forget(peer);
    reset ? test_peer::Reset(peer) : test_peer::Close(peer);
    ASSERT_TRUE(WaitEvents(log, 3));
    EXPECT_EQ(log.Lines(), (Lines{"Connected:", "Progress:2", "Disconnected:"}));

    // The next connection starts with a new value, not with the rest of the old one.
    log.Events.clear();
    peer = Open(DataType::Stream);
    // Had the old value survived, its three missing bytes would be taken from this length prefix
    // and z would not come out as a value of its own.
    ASSERT_TRUE(test_peer::Send(peer, Hex("01000000") + "z"));
    ASSERT_TRUE(WaitEvents(log, 3));
    EXPECT_EQ(log.Lines(), (Lines{"Connected:", "Progress:1", "Received:z"}));
    Value none;
    // Without this the Open of the second pass would find the element still connected and make no
    // new connection.
    client->Close(none, 0);
  }
}

TEST_F(TcpClientTest, FailedConnectFiresNothing) {
  struct Case {
    uint16_t port;
    std::string host;
  };
  const Case cases[] = {
      {FreePort(), "127.0.0.1"},  // refused
      {port, "localhost"},        // a name is not resolved, though this one would reach the listener
      {port, "not an address"},
      {port, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    client->Port = c.port;
    Value host = MakeString(c.host);
    client->Open(host, 0);
    EXPECT_EQ(test_peer::Accept(listener, 0), test_peer::None);
    Settle(50);
    EXPECT_TRUE(log.Events.empty());
  }
  EXPECT_NE(Open(DataType::String), test_peer::None);  // the same element connects afterwards
  EXPECT_EQ(log.Lines(), Lines{"Connected:"});
}

TEST_F(TcpClientTest, ConnectThatIsNeverAnsweredGivesUpWhenWinSockWouldAndFiresNothing) {
  FullListener silent;
  ASSERT_TRUE(silent.Full());
  client->Port = silent.Port();
  Value host = MakeString("127.0.0.1");
  const auto start = std::chrono::steady_clock::now();
  client->Open(host, 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  Settle();
  EXPECT_TRUE(log.Events.empty());
  // Not a speed check: the system alone would send the SYN again for minutes; WinSock gives up after
  // the SYN and two retries.
  EXPECT_GE(waited, std::chrono::seconds(20));
  EXPECT_LT(waited, std::chrono::seconds(25));
  EXPECT_NE(Open(DataType::String), test_peer::None);  // idle again: the same element connects
  EXPECT_EQ(log.Lines(), Lines{"Connected:"});
}

// Meanwhile the window is painted with the wait cursor; input, socket notifications and their
// elements wait until the connect has ended, and then come in order.
TEST_F(TcpClientTest, WhileAConnectWaitsOnlyPaintingIsHandled) {
  struct KeyLog : ui::Events {
    std::vector<int> Keys;
    void KeyDown(int vk) override { Keys.push_back(vk); }
  } keys;
  ui::Control* window = ui::Create(ui::Kind::MainWindow, nullptr, nullptr);
  ui::SetBounds(window, {100, 100, 300, 120});
  ui::Control* edit = ui::Create(ui::Kind::Edit, window, &keys);
  ui::SetBounds(edit, {10, 10, 200, 24});
  ui::SetVisible(edit, true);
  ui::SetVisible(window, true);
  ui_test::Focus(edit);
  struct Case {
    const char* name;
    bool answered;  // a place in the queue is made; else the listener closes and the SYN is refused
  };
  for (const Case& c : {Case{"answered", true}, Case{"refused", false}}) {
    SCOPED_TRACE(c.name);
    FullListener silent;
    ASSERT_TRUE(silent.Full());
    TcpEventLog waiting;
    TcpClient opener;
    Wire(opener, waiting);
    opener.DataType = DataType::String;
    opener.Port = silent.Port();
    // Another connection whose peer has sent bytes that wait to be read.
    log.Events.clear();
    test_peer::Socket peer = Open(DataType::String);
    ASSERT_TRUE(WaitEvents(log, 1));
    ui::SetText(edit, "");
    keys.Keys.clear();
    Settle();
    ASSERT_TRUE(test_peer::Send(peer, "early"));

    bool opening = false, waitCursor = false;
    int paints = 0;
    ui_test::PaintWatch watch(edit, [&] {
      if (!opening || paints++ > 0) return;  // the first paint while the connect waits
      // Painted while the connect waits: what comes now waits as well.
      waitCursor = ui_test::ShowsWaitCursor();
      ui_test::TypeTextLater(edit, "ab1");
      c.answered ? silent.MakePlace() : silent.Close();
    });
    ui_test::Invalidate(edit);  // as if uncovered
    opening = true;
    Value host = MakeString("127.0.0.1");
    opener.Open(host, 0);
    opening = false;
    EXPECT_GE(paints, 1);
    EXPECT_TRUE(waitCursor);
    EXPECT_FALSE(ui_test::ShowsWaitCursor());
    EXPECT_EQ(waiting.Lines(), c.answered ? Lines{"Connected:"} : Lines{});
    EXPECT_EQ(ui_test::VisibleText(edit), "");
    EXPECT_TRUE(keys.Keys.empty());
    EXPECT_TRUE(log.Of("Received").empty());

    Settle();
    EXPECT_EQ(ui_test::VisibleText(edit), "ab1");
    EXPECT_EQ(keys.Keys, (std::vector<int>{'A', 'B', '1'}));
    EXPECT_EQ(log.TextOf("Received"), "early");
    Value none;
    client->Close(none, 0);
  }
  ui::Destroy(window);
  ui::ProcessPendingEvents();
}

TEST_F(TcpClientTest, PortAndHostComeFromTheirPointsTheSettingsOrTheEventsChain) {
  ValueSource portText;
  // With port 5000 the text would be 70536, and 70536 - 65536 gives 5000 again.
  portText.Answer = MakeString(std::to_string(port + 65536));  // only the low 16 bits count
  struct Case {
    const char* name;
    std::function<void(TcpClient&)> open;
  };
  const Case cases[] = {
      {"port then host from the chain",
       [&](TcpClient& c) {
         Value host = MakeString("127.0.0.1");
         Value event = MakeInteger(port);
         // The chain is a plain pointer to a local, so `host` has to live until Open returns.
         event.Next = &host;
         c.Open(event, 0);
       }},
      {"port from its point, host from the event",
       [&](TcpClient& c) {
         c.PortPoint = portText.Point();
         Value event = MakeString("127.0.0.1");
         c.Open(event, 0);
       }},
      {"both from the settings",
       [&](TcpClient& c) {
         c.Port = port;
         c.Host = "127.0.0.1";
         Value event = MakeString("ignored");
         c.Open(event, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TcpEventLog events;
    TcpClient opener;
    Wire(opener, events);
    c.open(opener);
    EXPECT_EQ(events.Lines(), Lines{"Connected:"});
    // The connection already stands once Connected has fired. This peer is not put on the
    // fixture's list, so it is closed here.
    test_peer::Socket peer = test_peer::Accept(listener, 0);
    EXPECT_NE(peer, test_peer::None);
    test_peer::Close(peer);
  }
}

TEST_F(TcpClientTest, KeepsEveryByteInOrderWhileThePeerStopsReading) {
  test_peer::Close(listener);
  listener = test_peer::Listen();
  port = test_peer::LocalPort(listener);
  // Has to precede Open, because the accepted socket inherits its buffer sizes from the listener.
  test_peer::SetBuffers(listener, 4096);
  test_peer::Socket peer = Open(DataType::String);
  ASSERT_NE(peer, test_peer::None);

  const std::string bulk = Pattern(16 << 20);
  Value value = MakeString(bulk);
  client->Send(value, 0);  // returns although the peer takes next to nothing
  Value tail = MakeString("tail");
  client->Send(tail, 0);
  std::string arrived = test_peer::Receive(peer);
  // Fewer bytes than were sent shows that Send returned before the peer had taken everything, so
  // the element must be holding the rest, with the tail queued behind it.
  EXPECT_LT(arrived.size(), bulk.size());
  test_peer::SetBuffers(peer, 1 << 20);  // reading on at a pace that keeps the test short
  arrived += test_peer::ReceiveExactly(peer, bulk.size() + 4 - arrived.size(), 120000);
  // EXPECT_EQ would print both 16 MiB strings on failure; this reports only the size.
  EXPECT_TRUE(arrived == bulk + "tail") << "got " << arrived.size() << " bytes";
}

TEST_F(TcpClientTest, DestroyedWithAnOpenConnectionFiresNothing) {
  test_peer::Socket peer = Open(DataType::String);
  ASSERT_EQ(log.Lines(), Lines{"Connected:"});
  // Unlike Close, destruction ends the connection without firing Disconnected.
  client.reset();
  Settle();
  EXPECT_EQ(log.Lines(), Lines{"Connected:"});
  EXPECT_TRUE(test_peer::WaitClosed(peer));
}

TEST_F(TcpClientTest, MayBeDestroyedInsideItsOwnEvents) {
  struct Case {
    std::string trigger;
    std::function<void(test_peer::Socket peer)> provoke;
    Lines lines;
  };
  const Case cases[] = {
      {"Connected:", [](test_peer::Socket) {}, {"Connected:"}},
      {"Received:a",
       [](test_peer::Socket p) { test_peer::Send(p, Hex("01000000 61 01000000 62")); },
       {"Connected:", "Progress:1", "Received:a"}},
      {"Disconnected:", [](test_peer::Socket p) { test_peer::Close(p); }, {"Connected:", "Disconnected:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    log.Events.clear();
    client = std::make_unique<TcpClient>();
    Wire(*client, log);
    log.During = [&](const TcpEvent& e, Value&) {
      if (e.Line() == c.trigger) client.reset();
    };
    test_peer::Socket peer = Open(DataType::Stream);
    // The peer is closed further down or, in the Disconnected case, by `provoke`, so TearDown must
    // not see it.
    Forget(peer);
    c.provoke(peer);
    EXPECT_TRUE(ui_test::WaitFor([&] { return client == nullptr; }));
    Settle();
    EXPECT_EQ(log.Lines(), c.lines);
    if (c.trigger != "Disconnected:") {
      EXPECT_TRUE(test_peer::WaitClosed(peer));
      test_peer::Close(peer);
    }
  }
  // The handler refers to the loop's `c`, which is gone by now.
  log.During = nullptr;
}

TEST_F(TcpClientTest, StreamLengthOf2To31OrMoreClosesTheConnection) {
  // Low byte first, these are 2147483648 and 4294967295, neither of which fits a signed 32-bit
  // length. No Progress may fire before the connection closes.
  for (const char* prefix : {"00000080", "FFFFFFFF"}) {
    SCOPED_TRACE(prefix);
    log.Events.clear();
    test_peer::Socket peer = Open(DataType::Stream);
    ASSERT_TRUE(test_peer::Send(peer, Hex(prefix) + "abc"));
    EXPECT_TRUE(test_peer::WaitClosed(peer));
    EXPECT_TRUE(WaitEvents(log, 2));
    EXPECT_EQ(log.Lines(), (Lines{"Connected:", "Disconnected:"}));
  }
}

TEST_F(TcpClientTest, RandomBytesInEveryModeEndWellDefined) {
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (DataType type : {DataType::Integer, DataType::String, DataType::Real, DataType::Stream}) {
    SCOPED_TRACE(int(type));
    log.Events.clear();
    test_peer::Socket peer = Open(type);
    const std::string sent = SendRandomPieces(peer, random);
    Forget(peer);
    test_peer::Close(peer);
    // How many events random bytes cause is not known beforehand, so the wait is for Disconnected
    // instead of a count. It must come exactly once, whether the peer's close or an oversized
    // stream length ended the connection.
    ASSERT_TRUE(ui_test::WaitFor([&] { return !log.Of("Disconnected").empty(); }));
    EXPECT_EQ(log.Of("Disconnected").size(), 1u);
    if (type == DataType::String) {
      // Text has no framing and may be split over several Received events, so only the joined text
      // can be compared with what was sent.
      EXPECT_TRUE(log.TextOf("Received") == sent);
    }
  }
}

}  // namespace
