#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "elements/take.h"
#include "elements/value_array.h"
#include "net/socket.h"
#include "net/tcp_server.h"
#include "tests/net/tcp_test_support.h"
#include "tests/support/recorder.h"

namespace {

// A server element wired to an event log, and the peers that connect to it.
class TcpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    SetFiringEnabled(true);
    Wire(*server, log);
  }
  void TearDown() override {
    // The hook is dropped first because it usually refers to locals of a test body that has
    // already ended.
    log.During = nullptr;
    // The server goes while the log still exists: log is declared after server, so the fixture's
    // own destruction would end the log first and leave the server's links pointing at it.
    server.reset();
    for (auto p : peers) test_peer::Close(p);
    SetFiringEnabled(false);
  }
  static void Wire(TcpServer& s, TcpEventLog& events) {
    s.ClientConnected = events.Input("ClientConnected");
    s.ClientDisconnected = events.Input("ClientDisconnected");
    s.Opened = events.Input("Opened");
    s.Closed = events.Input("Closed");
    s.Received = events.Input("Received");
    s.Progress = events.Input("Progress");
  }
  // Port is written on each call, so a test may change `port` or replace the server beforehand.
  void Open(DataType type) {
    server->DataType = type;
    server->Port = port;
    Value none;
    server->Open(none, 0);
  }
  void Close() {
    Value none;
    server->Close(none, 0);
  }
  // The type stays set after the call, and the server also decodes received bytes by it.
  void Send(DataType type, Value value) {
    server->DataType = type;
    server->Send(value, 0);
  }
  // Connects a peer from `from` and waits until the server has announced it.
  test_peer::Socket Join(const std::string& from) {
    // Counted before connecting, so that the wait ends only on a new event, even when earlier
    // clients are in the log or the event fires while the connection is being made.
    size_t before = log.Of("ClientConnected").size();
    test_peer::Socket peer = test_peer::Connect(port, from);
    EXPECT_NE(peer, test_peer::None);
    // A failed peer is not put into `peers`, so nothing later tries to close it.
    if (peer == test_peer::None) return peer;
    peers.push_back(peer);
    EXPECT_TRUE(ui_test::WaitFor([&] { return log.Of("ClientConnected").size() > before; }));
    return peer;
  }
  void Leave(test_peer::Socket peer, bool reset = false) {
    // Taken off the list before closing, or TearDown would close the same socket again, whose
    // number may by then belong to another one.
    peers.erase(std::remove(peers.begin(), peers.end(), peer), peers.end());
    reset ? test_peer::Reset(peer) : test_peer::Close(peer);
  }
  int32_t Count() {
    Value answer;
    Query(LinkTo<&TcpServer::Count>(server.get()), answer);
    return AsInteger(answer);
  }
  ValueArray* ClientsArray() {
    Value answer;
    Query(LinkTo<&TcpServer::Clients>(server.get()), answer);
    return AsArray(answer);
  }
  Lines ClientTexts() {
    Lines texts;
    EnumerateArray(LinkTo<&TcpServer::Clients>(server.get()), [&](Value& item) { texts.push_back(AsText(item)); });
    return texts;
  }

  uint16_t port = FreePort();
  std::unique_ptr<TcpServer> server = std::make_unique<TcpServer>();
  TcpEventLog log;
  std::vector<test_peer::Socket> peers;
};

TEST_F(TcpServerTest, CountAndClientsFollowTheClientsOfTheMoment) {
  EXPECT_EQ(Count(), 0);
  Open(DataType::String);
  test_peer::Socket first = Join("127.0.0.1");
  Join("127.0.0.2");
  EXPECT_EQ(log.Lines(), (Lines{"Opened:", "ClientConnected:127.0.0.1", "ClientConnected:127.0.0.2"}));
  EXPECT_EQ(Count(), 2);

  ValueArray* clients = ClientsArray();
  ASSERT_NE(clients, nullptr);
  EXPECT_EQ(ClientsArray(), clients);  // made once
  EXPECT_EQ(clients->ItemCount(), 2);
  struct Item {
    Value index;
    bool found;
    std::string text;
  };
  // A text index is converted to a number, so "1" finds the second client. "abc" must miss rather
  // than count as 0, which would find 127.0.0.1.
  const Item items[] = {
      {MakeInteger(0), true, "127.0.0.1"}, {MakeString("1"), true, "127.0.0.2"}, {MakeInteger(2), false, ""},
      {MakeInteger(-1), false, ""},        {MakeString("abc"), false, ""},
  };
  for (const Item& item : items) {
    // Starting from a text shows that a miss sets the value to null: one left untouched would fail
    // the IsNull check.
    Value value = MakeString("stale");
    EXPECT_EQ(clients->GetItem(item.index, value), item.found) << AsText(item.index);
    EXPECT_EQ(value.IsNull(), !item.found);
    EXPECT_EQ(AsText(value), item.text);
  }
  // Writing to the array has no effect: the list read afterwards is still the two addresses.
  clients->SetItem(MakeInteger(0), MakeString("x"));
  clients->AddItem(MakeString("x"));
  EXPECT_EQ(ClientTexts(), (Lines{"127.0.0.1", "127.0.0.2"}));

  // Starts at a number that is no possible count, so a hook that never ran cannot pass for an
  // answer.
  int32_t countDuring = -1;
  Lines clientsDuring;
  log.During = [&](const TcpEvent& e, Value&) {
    if (e.Output != "ClientDisconnected") return;
    countDuring = Count();
    clientsDuring = ClientTexts();
  };
  Leave(first);
  ASSERT_TRUE(ui_test::WaitFor([&] { return !log.Of("ClientDisconnected").empty(); }));
  EXPECT_EQ(log.Lines().back(), "ClientDisconnected:127.0.0.1");
  EXPECT_EQ(countDuring, 1);
  EXPECT_EQ(clientsDuring, Lines{"127.0.0.2"});
}

TEST_F(TcpServerTest, HundredClientsAtOnceCloseLastAcceptedFirst) {
  Open(DataType::String);
  std::vector<int32_t> countsDuring;
  log.During = [&](const TcpEvent& e, Value&) {
    if (e.Output == "ClientConnected" || e.Output == "ClientDisconnected") countsDuring.push_back(Count());
  };
  std::set<std::string> addresses;
  for (int i = 1; i <= 100; ++i) {
    std::string from = "127.0.0." + std::to_string(i);
    addresses.insert(from);
    // Unlike Join, this does not wait for the server's event, so connections may pile up. The
    // order of acceptance is therefore read from the log, and the addresses are compared as a set.
    test_peer::Socket peer = test_peer::Connect(port, from);
    ASSERT_NE(peer, test_peer::None) << from;
    peers.push_back(peer);
  }
  ASSERT_TRUE(ui_test::WaitFor([&] { return Count() == 100; }, 60000));
  Lines accepted;
  for (const TcpEvent* e : log.Of("ClientConnected")) accepted.push_back(e->Text);
  EXPECT_EQ(std::set<std::string>(accepted.begin(), accepted.end()), addresses);
  EXPECT_EQ(ClientTexts(), accepted);  // in order of acceptance
  // A client is listed before its event fires, so the count is 1 during the first ClientConnected
  // and 100 during the last.
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(countsDuring[size_t(i)], i + 1);

  log.Events.clear();
  countsDuring.clear();
  Close();
  Lines expected;
  // Close lets the clients go from the newest to the oldest, and Closed comes after the last of
  // them.
  for (auto it = accepted.rbegin(); it != accepted.rend(); ++it) expected.push_back("ClientDisconnected:" + *it);
  expected.push_back("Closed:");
  EXPECT_EQ(log.Lines(), expected);
  // Each client is off the list before its own event, so the count runs from 99 down to 0.
  for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(countsDuring[size_t(i)], 99 - i);
  EXPECT_EQ(Count(), 0);
  for (auto p : peers) EXPECT_TRUE(test_peer::WaitClosed(p));
}

TEST_F(TcpServerTest, SendGivesEveryClientTheSameExactBytes) {
  // The stream cases hold pointers to the streams inside this object, so it has to outlive the
  // loop.
  SendFramings framings;
  Open(DataType::String);
  test_peer::Socket a = Join("127.0.0.1");
  test_peer::Socket b = Join("127.0.0.2");
  for (const SendFraming& c : framings.Cases) {
    Send(c.Type, c.Sent);
    // Exactly the expected number of bytes is read, so a surplus byte of one case would shift the
    // next one or turn up in the final Receive.
    for (auto peer : {a, b}) EXPECT_EQ(AsHex(test_peer::ReceiveExactly(peer, c.Wire.size())), AsHex(c.Wire));
  }
  // The stream began at position 3, its end, yet its three bytes went out: it was rewound for
  // sending, and it stands at 0 afterwards.
  EXPECT_EQ(framings.Abc.Position, 0u);
  // An empty string puts nothing on the wire, so the next bytes to arrive are "end".
  Send(DataType::String, MakeString(""));
  Send(DataType::String, MakeString("end"));
  for (auto peer : {a, b}) EXPECT_EQ(test_peer::ReceiveExactly(peer, 3), "end");
  Settle();
  for (auto peer : {a, b}) EXPECT_EQ(test_peer::Receive(peer), "");
}

TEST_F(TcpServerTest, SendsReturnBeforeTheirBytesLeaveWhichThenReachEveryClientOnceInOrder) {
  Open(DataType::String);
  test_peer::Socket a = Join("127.0.0.1");
  test_peer::Socket b = Join("127.0.0.2");
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "line " + std::to_string(i);
    Send(DataType::String, MakeString(line));
    Send(DataType::String, MakeString("\r\n"));
    expected += line + "\r\n";
  }
  // Nothing has left yet: the loop has not turned since.
  for (auto peer : {a, b}) EXPECT_EQ(test_peer::Receive(peer), "");
  for (auto peer : {a, b}) EXPECT_TRUE(test_peer::ReceiveExactly(peer, expected.size()) == expected);
  Settle();
  for (auto peer : {a, b}) EXPECT_EQ(test_peer::Receive(peer), "") << "every byte once";
}

TEST_F(TcpServerTest, SendTakesItsValueEvenWhileStoppedButSendsOnlyToClients) {
  Value second = MakeString("b");
  Value event = MakeString("a");
  event.Next = &second;
  server->DataType = DataType::String;
  // The server is not open, yet the value is consumed: the event moves on to its next value, "b".
  server->Send(event, 0);
  EXPECT_EQ(AsText(event), "b");  // the first value of the chain was taken

  ValueSource data;
  data.Answer = MakeString("from the point");
  server->DataPoint = data.Point();
  // With a data point linked, the event's own value is not sent. The point is read once even
  // though the server is stopped.
  Send(DataType::String, MakeString("ignored"));
  EXPECT_EQ(data.Reads, 1);

  Open(DataType::String);
  Send(DataType::String, MakeString("to nobody"));  // listening, no client yet
  test_peer::Socket peer = Join("127.0.0.1");
  Send(DataType::String, MakeString("ignored"));
  // 14 is the length of "from the point". One copy arrives, from the Send after the Join; what was
  // sent to nobody is not kept for a later client.
  EXPECT_EQ(test_peer::ReceiveExactly(peer, 14), "from the point");
  Settle();
  EXPECT_EQ(test_peer::Receive(peer), "");
}

TEST_F(TcpServerTest, ReceivedChainsEachValueWithItsSendersAddress) {
  struct Case {
    DataType type;
    std::string bytes;
    Lines lines;
  };
  // Numbers travel with the low byte first: 2A000000 is 42, and 0000000000000440 is the double
  // 0x4004000000000000, that is 2.5. A stream has a 4-byte length before its content, here 3.
  const Case cases[] = {
      {DataType::String, "hi", {"Received:hi"}},
      {DataType::Integer, Hex("2A000000"), {"Received:42"}},
      {DataType::Real, Hex("0000000000000440"), {"Received:2.5"}},
      {DataType::Stream, Hex("03000000 616263"), {"Progress:3", "Received:abc"}},
  };
  Open(DataType::String);
  test_peer::Socket peer = Join("127.0.0.5");
  for (const Case& c : cases) {
    SCOPED_TRACE(AsHex(c.bytes));
    log.Events.clear();
    // Changed while the connection stays open: the new type applies to the bytes that arrive next.
    server->DataType = c.type;
    ASSERT_TRUE(test_peer::Send(peer, c.bytes));
    // Waits for as many events as the case lists, because a stream fires Progress before Received.
    ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() >= c.lines.size(); }));
    EXPECT_EQ(log.Lines(), c.lines);
    for (const TcpEvent& e : log.Events)
      EXPECT_EQ(e.Chain, e.Output == "Received" ? Lines{"127.0.0.5"} : Lines{}) << e.Line();
  }

  // A receiver that reads two parameters from the event gets the value, then the address.
  std::string first, second;
  log.During = [&](const TcpEvent& e, Value& value) {
    if (e.Output != "Received") return;
    // With an empty link TakeText takes the first value off the event, so the second call finds
    // the address chained behind it.
    first = TakeText(value, Link{}, "");
    second = TakeText(value, Link{}, "");
  };
  server->DataType = DataType::String;
  ASSERT_TRUE(test_peer::Send(peer, "hi"));
  // `second` is written last, so once it is filled `first` is too.
  ASSERT_TRUE(ui_test::WaitFor([&] { return !second.empty(); }));
  EXPECT_EQ(first, "hi");
  EXPECT_EQ(second, "127.0.0.5");
}

TEST_F(TcpServerTest, OpenBindsOnceAndOnlyOnAFreePort) {
  Close();  // stopped: nothing
  test_peer::Socket holder = test_peer::Listen(port);
  ASSERT_NE(holder, test_peer::None);
  // The port is held by another socket, so opening fails, and it does so without an event: the log
  // stays empty, also after the Close above.
  Open(DataType::String);
  Settle(50);
  EXPECT_TRUE(log.Events.empty());
  EXPECT_EQ(Count(), 0);
  test_peer::Close(holder);

  Open(DataType::String);
  // The second call finds the server open and changes nothing, so there is one Opened.
  Open(DataType::String);
  EXPECT_EQ(log.Lines(), Lines{"Opened:"});
  Join("127.0.0.1");
  EXPECT_EQ(Count(), 1);
}

TEST_F(TcpServerTest, PortUsesOnlyItsLow16Bits) {
  ValueSource portText;
  // The number comes as text and is 65536 too large: for port 50000 it would be 115536, whose low
  // 16 bits are 50000 again. The Join below proves that the server listens there.
  portText.Answer = MakeString(std::to_string(port + 65536));
  server->PortPoint = portText.Point();
  Value none;
  // Called directly because the Open helper would also set Port; this way the number can come only
  // from PortPoint.
  server->Open(none, 0);
  EXPECT_EQ(log.Lines(), Lines{"Opened:"});
  Join("127.0.0.1");

  // 65536 is port 0: any free port.
  TcpEventLog events;
  // Declared after its log, so it is destroyed first and its links do not outlive what they point
  // at.
  TcpServer anyPort;
  Wire(anyPort, events);
  anyPort.Port = 65536;
  anyPort.Open(none, 0);
  EXPECT_EQ(events.Lines(), Lines{"Opened:"});
}

TEST_F(TcpServerTest, ReopensWithANewEmptyClientList) {
  Open(DataType::String);
  test_peer::Socket old = Join("127.0.0.1");
  Close();
  EXPECT_TRUE(test_peer::WaitClosed(old));
  EXPECT_EQ(Count(), 0);
  log.Events.clear();
  // Opens the same port again right after a Close that cut a live connection.
  Open(DataType::String);
  Join("127.0.0.2");
  EXPECT_EQ(log.Lines(), (Lines{"Opened:", "ClientConnected:127.0.0.2"}));
  EXPECT_EQ(ClientTexts(), Lines{"127.0.0.2"});
}

TEST_F(TcpServerTest, EachClientHasItsOwnReassemblyDroppedWithItsConnection) {
  Open(DataType::Stream);
  test_peer::Socket a = Join("127.0.0.1");
  test_peer::Socket b = Join("127.0.0.2");
  log.Events.clear();
  // Announces 3 bytes but brings one, so there is only a Progress:1. The complete value from the
  // other client then arrives in between, without disturbing the bytes kept for this one.
  ASSERT_TRUE(test_peer::Send(a, Hex("03000000") + "a"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 1; }));
  ASSERT_TRUE(test_peer::Send(b, Hex("02000000") + "xy"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 3; }));
  ASSERT_TRUE(test_peer::Send(a, "bc"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 5; }));
  EXPECT_EQ(log.Lines(), (Lines{"Progress:1", "Progress:2", "Received:xy", "Progress:3", "Received:abc"}));
  // Entries 2 and 4 are the two Received events, xy from the second client and abc from the first.
  EXPECT_EQ(log.Events[2].Chain, Lines{"127.0.0.2"});
  EXPECT_EQ(log.Events[4].Chain, Lines{"127.0.0.1"});

  // A value cut short by its client's leaving is not continued by the next client.
  log.Events.clear();
  ASSERT_TRUE(test_peer::Send(a, Hex("05000000") + "ab"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 1; }));
  // Leaves with 2 of the 5 announced bytes delivered.
  Leave(a, true);
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 2; }));
  // Comes from the same address as the client that left. Had the partial value survived, the first
  // three bytes of the new prefix would have completed it, and "z" would not arrive on its own.
  test_peer::Socket c = Join("127.0.0.1");
  ASSERT_TRUE(test_peer::Send(c, Hex("01000000") + "z"));
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 5; }));
  EXPECT_EQ(log.Lines(), (Lines{"Progress:2", "ClientDisconnected:127.0.0.1", "ClientConnected:127.0.0.1", "Progress:1",
                                "Received:z"}));
}

TEST_F(TcpServerTest, ClientSendingALengthOf2To31OrMoreIsDisconnectedAlone) {
  Open(DataType::Stream);
  test_peer::Socket bad = Join("127.0.0.1");
  test_peer::Socket good = Join("127.0.0.2");
  log.Events.clear();
  // 00000080 with the low byte first is 0x80000000, or 2147483648, one more than a signed 32-bit
  // length can hold. The server drops this client and delivers nothing of the "abc" behind it.
  ASSERT_TRUE(test_peer::Send(bad, Hex("00000080") + "abc"));
  EXPECT_TRUE(test_peer::WaitClosed(bad));
  ASSERT_TRUE(ui_test::WaitFor([&] { return !log.Events.empty(); }));
  EXPECT_EQ(log.Lines(), Lines{"ClientDisconnected:127.0.0.1"});
  EXPECT_EQ(Count(), 1);
  ASSERT_TRUE(test_peer::Send(good, Hex("01000000") + "k"));
  // The three events are the other client's departure, then Progress:1 and Received:k for the one
  // that stayed.
  ASSERT_TRUE(ui_test::WaitFor([&] { return log.Events.size() == 3; }));
  EXPECT_EQ(log.Lines().back(), "Received:k");
}

TEST_F(TcpServerTest, DestroyedWithClientsFiresNothing) {
  Open(DataType::String);
  Join("127.0.0.1");
  Join("127.0.0.2");
  log.Events.clear();
  // Unlike Close, destruction reports neither the departing clients nor Closed, though the peers
  // still see their connections end.
  server.reset();
  Settle();
  EXPECT_TRUE(log.Events.empty());
  for (auto p : peers) EXPECT_TRUE(test_peer::WaitClosed(p));
}

TEST_F(TcpServerTest, MayBeDestroyedInsideItsOwnEvents) {
  // Each case names the event in which the server is destroyed and the action that brings the
  // event about. The server's own code is still on the call stack then, so it must not use its
  // members or fire anything more after the handler returns.
  struct Case {
    std::string trigger;
    std::function<void()> provoke;
  };
  const Case cases[] = {
      {"Opened:", [] {}},
      {"ClientConnected:127.0.0.3", [this] { peers.push_back(test_peer::Connect(port, "127.0.0.3")); }},
      {"Received:x", [this] { test_peer::Send(peers[0], "x"); }},
      {"ClientDisconnected:127.0.0.2", [this] { Close(); }},  // the first client that Close lets go
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    // The sockets of the previous round belong to a server that is gone; each round takes a new
    // port and a new server.
    for (auto p : peers) test_peer::Close(p);
    peers.clear();
    log.Events.clear();
    port = FreePort();
    server = std::make_unique<TcpServer>();
    // Linking to the same log again adds new names behind the old ones, so the links made here get
    // fresh indices.
    Wire(*server, log);
    bool opening = c.trigger == "Opened:";
    log.During = [&](const TcpEvent& e, Value&) {
      if (e.Line() == c.trigger) server.reset();
    };
    Open(DataType::String);
    // In the Opened case the server is already gone once Open returns, so nobody could join.
    if (!opening) {
      Join("127.0.0.1");
      Join("127.0.0.2");
    }
    c.provoke();
    ASSERT_TRUE(ui_test::WaitFor([&] { return server == nullptr; }));
    Settle();
    EXPECT_EQ(log.Lines().back(), c.trigger);
    for (auto p : peers) EXPECT_TRUE(test_peer::WaitClosed(p));
    if (opening) {
      EXPECT_EQ(test_peer::Connect(port, "127.0.0.1", 1000), test_peer::None);  // never listened
    }
  }
  log.During = nullptr;
}

TEST_F(TcpServerTest, StalledClientHoldsBackNeitherTheSenderNorTheOthers) {
  Open(DataType::String);
  test_peer::Socket stalled = test_peer::Connect(port, "127.0.0.1");
  ASSERT_NE(stalled, test_peer::None);
  peers.push_back(stalled);  // with default buffers it takes in far less than 16 MiB unread
  test_peer::Socket reader = Join("127.0.0.2");
  ASSERT_TRUE(ui_test::WaitFor([&] { return Count() == 2; }));

  // 16 << 20 is 16777216 bytes, far more than the socket buffers take, so a large part must wait
  // for the stalled peer.
  const std::string bulk = Pattern(16 << 20);
  Send(DataType::String, MakeString(bulk));
  Send(DataType::String, MakeString("tail"));
  // The reader gets everything while the other peer has not read a single byte, so one client's
  // backlog does not delay another's.
  std::string atReader = test_peer::ReceiveExactly(reader, bulk.size() + 4, 120000);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both strings of 16 MiB on a failure.
  EXPECT_TRUE(atReader == bulk + "tail") << "got " << atReader.size() << " bytes";
  std::string atStalled = test_peer::Receive(stalled);
  // Proves that the peer really was stalled: only part of the data had reached it when it began to
  // read.
  EXPECT_LT(atStalled.size(), bulk.size());
  // The rest still arrives in order, with "tail" behind the bulk.
  atStalled += test_peer::ReceiveExactly(stalled, bulk.size() + 4 - atStalled.size(), 120000);
  EXPECT_TRUE(atStalled == bulk + "tail") << "got " << atStalled.size() << " bytes";
}

TEST_F(TcpServerTest, RandomBytesFromAClientInEveryModeEndWellDefined) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  Open(DataType::String);
  for (DataType type : {DataType::Integer, DataType::String, DataType::Real, DataType::Stream}) {
    SCOPED_TRACE(int(type));
    server->DataType = type;
    log.Events.clear();
    test_peer::Socket peer = Join("127.0.0.9");
    const std::string sent = SendRandomPieces(peer, random);
    Leave(peer);
    ASSERT_TRUE(ui_test::WaitFor([&] { return !log.Of("ClientDisconnected").empty(); }));
    // In stream mode a random length may make the server drop the client before the peer leaves;
    // there must still be exactly one event.
    EXPECT_EQ(log.Of("ClientDisconnected").size(), 1u);
    EXPECT_EQ(Count(), 0);
    if (type == DataType::String) {
      // A string has no framing, so how many Received events there are depends on how TCP cuts the
      // bytes. Only their joined text can be compared, and it must be complete before the
      // disconnection is reported.
      EXPECT_TRUE(log.TextOf("Received") == sent);
    }
  }
}

#ifndef _WIN32
// A Windows process has no descriptor limit to lower (under Wine the lack would be the Wine server's,
// shared by every program of the prefix).

// With no descriptor left, a pending connection is taken and closed at once instead of being told of
// at every turn of the loop; once a descriptor is free again the next client is accepted and listed.
// It runs in a child process, where the lowered descriptor limit harms nothing else; the child prints
// its figures and a verdict.
class TcpServerOutOfDescriptors : public TcpServerTest {
 protected:
  // Exits 0 when everything held; the reasons otherwise.
  [[noreturn]] void RunOutOfDescriptors() {
    std::string failures;
    // The parent process sees only the exit code and stderr, so failed checks are gathered as text
    // and the run goes on to the end.
    auto check = [&](bool held, const char* what) {
      if (!held) failures += std::string(" [") + what + "]";
    };
    Open(DataType::String);
    check(log.Lines() == Lines{"Opened:"}, "listening");
    test_peer::Socket first = Join("127.0.0.2");  // a client served before the lack
    check(Count() == 1, "first client");

    check(test_peer::LimitDescriptors(4), "limit lowered");
    int taken = test_peer::ExhaustDescriptors();
    test_peer::FreeDescriptors(1);  // for the next peer's own socket: then none is left at all
    // Connecting can succeed although the server has no descriptor to accept with, because the
    // kernel completes the handshake for a listening socket by itself.
    test_peer::Socket refused = test_peer::Connect(port, "127.0.0.3", 5000);
    check(refused != test_peer::None, "refused peer connects");
    bool closed = refused != test_peer::None && test_peer::WaitClosed(refused, 3000);
    check(closed, "refused peer sees its connection closed");
    check(Count() == 1 && log.Of("ClientConnected").size() == 1, "nothing accepted meanwhile");

    // A second while the lack lasts: the loop keeps turning and is not told of anything.
    uint64_t notifications = Socket::NotificationCount();
    int64_t cpu = test_peer::ProcessCpuMicros();
    int turns = 0;
    auto last = std::chrono::steady_clock::now();
    // A zero of the clock's own duration type.
    auto longest = last - last;
    ui_test::WaitFor(
        [&] {
          auto now = std::chrono::steady_clock::now();
          longest = std::max(longest, now - last);
          last = now;
          ++turns;
          // Never satisfied, so the loop turns for the full second while the condition counts the
          // turns and measures the gaps between them.
          return false;
        },
        1000);
    uint64_t told = Socket::NotificationCount() - notifications;
    cpu = test_peer::ProcessCpuMicros() - cpu;
    // A connection left waiting would keep the listening socket ready, and the count would grow
    // with the turns of the loop; a bound of 2 tells that apart from silence.
    check(told <= 2, "no notifications while out of descriptors");
    check(turns > 1, "the loop turns");

    // One for the accepted socket, one for the next peer, and some for whatever else wants one (the
    // sanitizer build checks memory through a pipe).
    test_peer::FreeDescriptors(8);
    test_peer::Socket later = test_peer::Connect(port, "127.0.0.4", 5000);
    check(later != test_peer::None, "later peer connects");
    bool listed = ui_test::WaitFor([&] { return Count() == 2; }, 5000);
    check(listed && ClientTexts() == (Lines{"127.0.0.2", "127.0.0.4"}), "later client accepted and listed");
    check(log.Of("ClientConnected").size() == 2 && log.Of("ClientConnected").back()->Text == "127.0.0.4",
          "ClientConnected for the later client");
    check(later != test_peer::None && test_peer::Send(later, "after") &&
              ui_test::WaitFor([&] { return !log.Of("Received").empty(); }, 5000) &&
              log.Of("Received").back()->Text == "after",
          "the later client is served");
    (void)first;

    std::fprintf(stderr,
                 "placeholders %d; over 1 s out of descriptors: %llu notifications, %lld us of CPU, %d loop "
                 "turns, longest gap %lld ms\n",
                 taken, static_cast<unsigned long long>(told), static_cast<long long>(cpu), turns,
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(longest).count()));
    // The parent's EXPECT_EXIT looks for "all held" in this output, besides exit code 0.
    std::fprintf(stderr, failures.empty() ? "all held\n" : "failed:%s\n", failures.c_str());
    std::fflush(stderr);
    // Ends the child without running destructors or exit handlers, hence the explicit flush before
    // it.
    std::_Exit(failures.empty() ? 0 : 1);
  }
};

TEST_F(TcpServerOutOfDescriptors, PendingConnectionIsClosedAndTheLoopDoesNotSpin) {
#if GTEST_HAS_DEATH_TEST
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a child started afresh, not forked from the loop
  EXPECT_EXIT(RunOutOfDescriptors(), testing::ExitedWithCode(0), "all held");
#endif
}
#endif

}  // namespace
