#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "net/socket.h"
#include "tests/net/tcp_test_support.h"

namespace {

// Records the callbacks of the sockets it is attached to as lines; `During` runs after each.
struct SocketEvents {
  std::vector<std::string> Lines;
  std::string Received;
  Socket* Listener = nullptr;  // whose clients are reported on OnClientClose
  std::function<void(const std::string& line)> During;

  void Attach(Socket& s) {
    s.OnRead = {this, &SocketEvents::Read};
    s.OnOpen = {this, &SocketEvents::Opened};
    s.OnClose = {this, &SocketEvents::Closed};
    s.OnAccept = {this, &SocketEvents::Accepted};
    s.OnClientClose = {this, &SocketEvents::ClientClosed};
  }
  bool Has(const std::string& line) const { return std::find(Lines.begin(), Lines.end(), line) != Lines.end(); }

 private:
  void Note(const std::string& line) {
    Lines.push_back(line);
    if (During) During(line);
  }
  static SocketEvents* Of(void* context) { return static_cast<SocketEvents*>(context); }
  static void Read(void* c, Socket*, const uint8_t* bytes, int32_t count) {
    Of(c)->Received.append(reinterpret_cast<const char*>(bytes), size_t(count));
    Of(c)->Note("read");
  }
  static void Opened(void* c, Socket*) { Of(c)->Note("open"); }
  static void Closed(void* c, Socket*) { Of(c)->Note("close"); }
  static void Accepted(void* c, Socket* client) { Of(c)->Note("accept " + client->Address()); }
  static void ClientClosed(void* c, Socket* client) {
    Socket* listener = Of(c)->Listener;
    bool listed = false;
    for (int32_t i = 0; i < listener->ClientCount(); ++i) listed |= listener->ClientAt(i) == client;
    Of(c)->Note("client-close " + client->Address() + " count " + std::to_string(listener->ClientCount()) +
                (listed ? " listed" : ""));
  }
};

// A peer listening on loopback and a plain socket of the layer connected to it.
struct Connection {
  test_peer::Socket Listener = test_peer::Listen();
  SocketEvents Events;  // outlives the socket, whose destruction still calls it
  std::unique_ptr<::Socket> Socket = ::Socket::Create();
  test_peer::Socket Peer = test_peer::None;

  Connection() {
    Events.Attach(*Socket);
    Socket->Connect(test_peer::LocalPort(Listener), "127.0.0.1");
    Peer = test_peer::Accept(Listener);
    Settle(100);  // the notifications that follow a connect are handled
  }
  ~Connection() {
    if (Peer != test_peer::None) test_peer::Close(Peer);
    test_peer::Close(Listener);
  }
};

// A listening socket of the layer on a free port.
struct Server {
  uint16_t Port = FreePort();
  SocketEvents Events;  // outlives the socket, whose destruction still calls it
  std::unique_ptr<::Socket> Socket = ::Socket::Create();
  std::vector<test_peer::Socket> Peers;

  Server() {
    Events.Attach(*Socket);
    Events.Listener = Socket.get();
    Socket->Bind(Port);
    Socket->Listen(10);
  }
  ~Server() {
    for (auto p : Peers) test_peer::Close(p);
  }
  // Connects a peer from `from` and waits until the listener has accepted it.
  void Join(const std::string& from) {
    int32_t before = Socket->ClientCount();
    Peers.push_back(test_peer::Connect(Port, from));
    ASSERT_NE(Peers.back(), test_peer::None);
    ASSERT_TRUE(ui_test::WaitFor([&] { return Socket->ClientCount() > before; }));
  }
};

TEST(SocketLayer, CloseOnAnIdleSocketCallsNothing) {
  SocketEvents events;
  auto socket = Socket::Create();
  events.Attach(*socket);
  socket->Close();
  EXPECT_TRUE(events.Lines.empty());
  EXPECT_FALSE(socket->Active());
  EXPECT_EQ(socket->Handle(), sockets::NoHandle);
}

TEST(SocketLayer, NotificationsWithNothingBehindThemAreIgnored) {
  Connection c;
  ASSERT_TRUE(c.Socket->Active());
  ASSERT_EQ(c.Events.Lines, std::vector<std::string>{"open"});
  // A read notification that finds no byte, and notifications for handles no socket has.
  Socket::Notify(c.Socket->Handle(), sockets::FdRead);
  Socket::Notify(sockets::NoHandle, sockets::FdClose);
  Socket::Notify(c.Peer, sockets::FdClose);
  EXPECT_EQ(c.Events.Lines, std::vector<std::string>{"open"});
  EXPECT_TRUE(c.Socket->Active());

  ASSERT_TRUE(test_peer::Send(c.Peer, "abc"));
  EXPECT_TRUE(ui_test::WaitFor([&] { return c.Events.Received == "abc"; }));
}

TEST(SocketLayer, FailedAcceptMakesNoSocketAndCallsNoOnAccept) {
  Server s;
  ASSERT_TRUE(s.Socket->Active());
  Socket::Notify(s.Socket->Handle(), sockets::FdAccept);  // nothing is pending
  EXPECT_EQ(s.Socket->ClientCount(), 0);
  EXPECT_EQ(s.Events.Lines, std::vector<std::string>{"open"});
  s.Join("127.0.0.1");
  EXPECT_EQ(s.Events.Lines, (std::vector<std::string>{"open", "accept 127.0.0.1"}));
  EXPECT_EQ(s.Socket->ClientCount(), 1);
}

TEST(SocketLayer, ConnectionsWaitingTogetherAreAcceptedInOrderEvenWhenTheirPeersLeaveMeanwhile) {
  Server s;
  // Four connections wait when the listener is first told of them; while the first one's OnAccept
  // runs, two of the peers behind it go, one closing and one resetting its connection.
  const char* from[] = {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4"};
  for (const char* f : from) {
    s.Peers.push_back(test_peer::StartConnect(s.Port, f));
    ASSERT_NE(s.Peers.back(), test_peer::None);
  }
  ASSERT_TRUE(test_peer::WaitNotificationPending(s.Socket->Handle()));
  s.Events.During = [&](const std::string& line) {
    if (line != "accept 127.0.0.1") return;
    test_peer::Close(s.Peers[1]);
    test_peer::Reset(s.Peers[2]);
  };
  ASSERT_TRUE(ui_test::WaitFor([&] { return s.Events.Has("accept 127.0.0.4"); }));
  std::vector<std::string> accepts;
  for (const auto& line : s.Events.Lines)
    if (line.rfind("accept ", 0) == 0) accepts.push_back(line);
  // A connection reset while it waits may never be handed on: Windows drops it from the queue, Linux
  // hands it on to be closed. The ones behind it come all the same, in order, and as themselves.
  const std::vector<std::string> all = {"accept 127.0.0.1", "accept 127.0.0.2", "accept 127.0.0.3", "accept 127.0.0.4"};
  const std::vector<std::string> withoutTheReset = {"accept 127.0.0.1", "accept 127.0.0.2", "accept 127.0.0.4"};
  EXPECT_TRUE(accepts == all || accepts == withoutTheReset) << testing::PrintToString(accepts);
  // Those whose peers left are closed as any other client whose peer leaves.
  EXPECT_TRUE(ui_test::WaitFor([&] { return s.Socket->ClientCount() == 2; })) << testing::PrintToString(s.Events.Lines);
  Settle();
  ASSERT_EQ(s.Socket->ClientCount(), 2);
  EXPECT_EQ(s.Socket->ClientAt(0)->Address(), "127.0.0.1");
  EXPECT_EQ(s.Socket->ClientAt(1)->Address(), "127.0.0.4");
  s.Peers.erase(s.Peers.begin() + 1, s.Peers.begin() + 3);
  ASSERT_TRUE(test_peer::Send(s.Peers[1], "four"));
  EXPECT_TRUE(ui_test::WaitFor([&] { return s.Events.Received == "four"; }));
}

TEST(SocketLayer, ListenerClosedWithConnectionsNotYetHandedOnClosesThemUnlisted) {
  Server s;
  for (const char* f : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) {
    s.Peers.push_back(test_peer::StartConnect(s.Port, f));
    ASSERT_NE(s.Peers.back(), test_peer::None);
  }
  ASSERT_TRUE(test_peer::WaitNotificationPending(s.Socket->Handle()));
  s.Events.During = [&](const std::string& line) {
    if (line == "accept 127.0.0.1") s.Socket->Close();
  };
  ASSERT_TRUE(ui_test::WaitFor([&] { return s.Events.Has("close"); }));
  Settle();
  EXPECT_EQ(s.Events.Lines, (std::vector<std::string>{"open", "accept 127.0.0.1", "close"}));
  EXPECT_EQ(s.Socket->ClientCount(), 1);  // the listener alone was closed: its client stays
  EXPECT_TRUE(test_peer::WaitClosed(s.Peers[1]));
  EXPECT_TRUE(test_peer::WaitClosed(s.Peers[2]));
}

TEST(SocketLayer, ClientCloseFindsTheClientOffTheListWithItsAddressReadable) {
  Server s;
  s.Join("127.0.0.1");
  s.Join("127.0.0.1");
  ASSERT_EQ(s.Socket->ClientCount(), 2);
  Socket* first = s.Socket->ClientAt(0);
  Socket* second = s.Socket->ClientAt(1);
  EXPECT_EQ(first->Address(), "127.0.0.1");
  EXPECT_EQ(second->Address(), first->Address());
  EXPECT_EQ(first->Parent(), s.Socket.get());

  Lifetime::Guard firstAlive(first->Life());
  test_peer::Close(s.Peers[0]);
  s.Peers.erase(s.Peers.begin());
  ASSERT_TRUE(ui_test::WaitFor([&] { return s.Events.Has("client-close 127.0.0.1 count 1"); }));
  EXPECT_FALSE(firstAlive.Alive());  // destroyed right after the callback
  EXPECT_EQ(s.Socket->ClientCount(), 1);
  EXPECT_EQ(s.Socket->ClientAt(0), second);
  EXPECT_EQ(s.Socket->ClientAt(1), nullptr);
  EXPECT_EQ(s.Socket->ClientAt(-1), nullptr);
}

TEST(SocketLayer, DestroyingAListenerClosesItsClientsLastAcceptedFirst) {
  Server s;
  for (const char* from : {"127.0.0.1", "127.0.0.2", "127.0.0.3"}) s.Join(from);
  s.Events.Lines.clear();
  s.Socket.reset();
  EXPECT_EQ(s.Events.Lines,
            (std::vector<std::string>{"close", "client-close 127.0.0.3 count 2", "client-close 127.0.0.2 count 1",
                                      "client-close 127.0.0.1 count 0"}));
  for (auto p : s.Peers) EXPECT_TRUE(test_peer::WaitClosed(p));
}

TEST(SocketLayer, BindingAgainStartsWithAnEmptyClientList) {
  Server s;
  s.Join("127.0.0.1");
  s.Socket->Close();  // the listener only: its client stays connected
  EXPECT_EQ(s.Socket->ClientCount(), 1);
  s.Events.Lines.clear();
  s.Socket->Bind(FreePort());
  EXPECT_EQ(s.Events.Lines, (std::vector<std::string>{"client-close 127.0.0.1 count 0", "open"}));
  EXPECT_EQ(s.Socket->ClientCount(), 0);
  EXPECT_TRUE(test_peer::WaitClosed(s.Peers[0]));
}

TEST(SocketLayer, NotifierLivesFromTheFirstSocketToTheLastAndStartsAgain) {
  ASSERT_FALSE(test_peer::NotifierRunning()) << "a socket of an earlier test is still alive";
  auto a = Socket::Create();
  EXPECT_TRUE(test_peer::NotifierRunning());
  auto b = Socket::Create();
  a.reset();
  EXPECT_TRUE(test_peer::NotifierRunning());
  b.reset();
  EXPECT_FALSE(test_peer::NotifierRunning());

  {
    Connection again;  // a fresh start works as the first one did
    ASSERT_TRUE(again.Socket->Active());
    ASSERT_TRUE(test_peer::Send(again.Peer, "again"));
    EXPECT_TRUE(ui_test::WaitFor([&] { return again.Events.Received == "again"; }));
  }
  EXPECT_FALSE(test_peer::NotifierRunning());
}

TEST(SocketLayer, NotificationQueuedForAClosedHandleNeverReachesItsSuccessor) {
  Connection c;
  test_peer::Socket second = test_peer::Listen();
  uint16_t secondPort = test_peer::LocalPort(second);
  test_peer::Close(c.Peer);  // the close notification for the first connection becomes pending
  c.Peer = test_peer::None;
  sockets::Handle first = c.Socket->Handle();
  ASSERT_TRUE(test_peer::WaitNotificationPending(first));

  // Within one loop turn: close, and open again under the same handle value. The system hands out
  // the lowest free value on both builds; should something else take it meanwhile, more sockets are
  // opened, each holding the value it got, until one gets the old value back.
  c.Socket->Close();
  c.Socket->Connect(secondPort, "127.0.0.1");
  ASSERT_TRUE(c.Socket->Active());
  struct Holder {
    SocketEvents Events;
    std::unique_ptr<::Socket> Socket = ::Socket::Create();
  };
  std::vector<std::unique_ptr<Holder>> holders;
  Socket* successor = c.Socket->Handle() == first ? c.Socket.get() : nullptr;
  SocketEvents* successorEvents = &c.Events;
  while (!successor && holders.size() < 64) {
    holders.push_back(std::make_unique<Holder>());
    Holder& h = *holders.back();
    h.Events.Attach(*h.Socket);
    h.Socket->Connect(secondPort, "127.0.0.1");
    ASSERT_TRUE(h.Socket->Active());
    if (h.Socket->Handle() == first) {
      successor = h.Socket.get();
      successorEvents = &h.Events;
    }
  }
  ASSERT_NE(successor, nullptr) << "no new socket got the closed handle's value back";

  // Only now does the loop turn: the notification queued for the closed handle comes through.
  std::vector<test_peer::Socket> peers;
  for (size_t i = 0; i <= holders.size(); ++i) {
    peers.push_back(test_peer::Accept(second));
    ASSERT_NE(peers.back(), test_peer::None);
    ASSERT_TRUE(test_peer::Send(peers.back(), "fresh"));
  }
  ASSERT_TRUE(ui_test::WaitFor([&] { return successorEvents->Received == "fresh"; }));
  Settle();
  EXPECT_TRUE(successor->Active());
  EXPECT_TRUE(c.Socket->Active());
  EXPECT_EQ(std::count(c.Events.Lines.begin(), c.Events.Lines.end(), "close"), 1);  // its own Close
  for (auto& h : holders) {
    EXPECT_TRUE(h->Socket->Active());
    EXPECT_FALSE(h->Events.Has("close"));
  }
  holders.clear();
  for (auto p : peers) test_peer::Close(p);
  test_peer::Close(second);
}

#ifndef _WIN32  // socket handles are never 0 on Windows
TEST(SocketLayer, HandleZeroServesLikeAnyOther) {
  test_peer::Socket listener = test_peer::Listen();
  struct Restore {
    ~Restore() { test_peer::RestoreHandleZero(); }
  } restore;
  test_peer::FreeHandleZero();
  SocketEvents events;
  auto socket = Socket::Create();
  events.Attach(*socket);
  socket->Connect(test_peer::LocalPort(listener), "127.0.0.1");
  ASSERT_TRUE(socket->Active());
  EXPECT_EQ(socket->Handle(), sockets::Handle(0));
  test_peer::Socket peer = test_peer::Accept(listener);
  ASSERT_TRUE(test_peer::Send(peer, "in"));
  EXPECT_TRUE(ui_test::WaitFor([&] { return events.Received == "in"; }));
  socket->Write("out", 3);
  EXPECT_EQ(test_peer::ReceiveExactly(peer, 3), "out");
  test_peer::Close(peer);
  EXPECT_TRUE(ui_test::WaitFor([&] { return events.Has("close"); }));
  EXPECT_FALSE(socket->Active());
  socket.reset();
  test_peer::Close(listener);
}
#endif

TEST(SocketLayer, WritingToAResetPeerEndsOnlyTheConnection) {
  Connection c;
  test_peer::Reset(c.Peer);
  c.Peer = test_peer::None;
  ASSERT_TRUE(test_peer::WaitNotificationPending(c.Socket->Handle()));
  for (int i = 0; i < 3; ++i) c.Socket->Write("lost", 4);  // a signal here would end the test program
  EXPECT_TRUE(ui_test::WaitFor([&] { return c.Events.Has("close"); }));
  EXPECT_EQ(std::count(c.Events.Lines.begin(), c.Events.Lines.end(), "close"), 1);
}

TEST(SocketLayer, BlockedWriteWaitsForTheSocketAndLaterWritesQueueBehind) {
  test_peer::Socket listener = test_peer::Listen();
  test_peer::SetBuffers(listener, 4096);  // inherited by the accepted socket
  auto socket = Socket::Create();
  socket->Connect(test_peer::LocalPort(listener), "127.0.0.1");
  test_peer::Socket peer = test_peer::Accept(listener);
  ASSERT_NE(peer, test_peer::None);

  const std::string bulk = Pattern(16 << 20);
  socket->Write(bulk.data(), int32_t(bulk.size()));
  EXPECT_EQ(socket->Queued(), bulk.size()) << "nothing leaves before the loop turns";
  EXPECT_TRUE(ui_test::WaitFor([&] { return socket->WriteBlocked(); }));
  socket->Write("tail", 4);
  test_peer::SetBuffers(peer, 1 << 20);  // reading on at a pace that keeps the test short
  std::string arrived = test_peer::ReceiveExactly(peer, bulk.size() + 4, 120000);
  EXPECT_TRUE(arrived == bulk + "tail") << "got " << arrived.size() << " bytes";
  EXPECT_TRUE(ui_test::WaitFor([&] { return !socket->WriteBlocked(); }));
  test_peer::Close(peer);
  test_peer::Close(listener);
}

// Reads until the other side closes: everything that came, and whether it closed in time.
std::string ReceiveUntilClosed(test_peer::Socket peer, bool& closed) {
  std::string arrived;
  closed = ui_test::WaitFor(
      [&] {
        bool ended = false;
        arrived += test_peer::Receive(peer, &ended);
        return ended;
      },
      60000);
  return arrived;
}

// Close hands the system what it takes at once, as writes sent at once would have been, and drops the
// rest: whether the queue had begun to leave or not.
TEST(SocketLayer, CloseSendsWhatTheSystemTakesAndDropsTheRest) {
  test_peer::Socket listener = test_peer::Listen();
  test_peer::SetBuffers(listener, 4096);  // inherited by the accepted sockets
  const std::string bulk = Pattern(16 << 20);
  for (bool blockedFirst : {false, true}) {
    SCOPED_TRACE(blockedFirst ? "closed while the peer does not read" : "closed before the loop turned");
    auto socket = Socket::Create();
    socket->Connect(test_peer::LocalPort(listener), "127.0.0.1");
    test_peer::Socket peer = test_peer::Accept(listener);
    ASSERT_NE(peer, test_peer::None);
    socket->Write(bulk.data(), int32_t(bulk.size()));
    if (blockedFirst) {
      ASSERT_TRUE(ui_test::WaitFor([&] { return socket->WriteBlocked(); }));
    }
    socket->Close();
    EXPECT_EQ(socket->Queued(), 0u);
    bool closed = false;
    const std::string arrived = ReceiveUntilClosed(peer, closed);
    EXPECT_TRUE(closed);
    EXPECT_GT(arrived.size(), 0u);
    EXPECT_LT(arrived.size(), bulk.size());
    EXPECT_TRUE(bulk.compare(0, arrived.size(), arrived) == 0) << "what came is the start of what was written";
    test_peer::Close(peer);
  }
  test_peer::Close(listener);
}

// An owner may destroy a socket, or with it every socket it accepted, from inside one of its
// callbacks; nothing may touch a destroyed socket afterwards (the sanitizer build sees to that).
TEST(SocketDestroyedInItsCallback, PlainSocketInOnRead) {
  Connection c;
  c.Events.During = [&](const std::string& line) {
    if (line == "read") c.Socket.reset();
  };
  ASSERT_TRUE(test_peer::Send(c.Peer, "one"));
  EXPECT_TRUE(test_peer::WaitClosed(c.Peer));
  EXPECT_EQ(c.Socket, nullptr);
}

TEST(SocketDestroyedInItsCallback, PlainSocketInOnCloseOfThePeersClose) {
  Connection c;
  c.Events.During = [&](const std::string& line) {
    if (line == "close") c.Socket.reset();
  };
  test_peer::Close(c.Peer);
  c.Peer = test_peer::None;
  EXPECT_TRUE(ui_test::WaitFor([&] { return c.Socket == nullptr; }));
}

TEST(SocketDestroyedInItsCallback, PlainSocketInOnOpen) {
  test_peer::Socket listener = test_peer::Listen();
  SocketEvents events;
  auto socket = Socket::Create();
  events.Attach(*socket);
  events.During = [&](const std::string& line) {
    if (line == "open") socket.reset();
  };
  socket->Connect(test_peer::LocalPort(listener), "127.0.0.1");
  EXPECT_EQ(socket, nullptr);
  test_peer::Socket peer = test_peer::Accept(listener);
  EXPECT_TRUE(test_peer::WaitClosed(peer));
  test_peer::Close(peer);
  test_peer::Close(listener);
}

TEST(SocketDestroyedInItsCallback, ListenerInsideItsCallbacks) {
  struct Case {
    const char* trigger;  // the line in whose callback the listener goes
    std::function<void(Server&)> provoke;
  };
  const Case cases[] = {
      {"accept 127.0.0.3", [](Server& s) { s.Peers.push_back(test_peer::Connect(s.Port, "127.0.0.3")); }},
      {"read", [](Server& s) { test_peer::Send(s.Peers[0], "bye"); }},
      {"client-close 127.0.0.1 count 1",
       [](Server& s) {
         test_peer::Close(s.Peers[0]);
         s.Peers[0] = test_peer::None;
       }},
      {"client-close 127.0.0.2 count 1", [](Server& s) { s.Socket->CloseClients(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    Server s;
    s.Join("127.0.0.1");
    s.Join("127.0.0.2");
    s.Events.During = [&](const std::string& line) {
      if (line == c.trigger) s.Socket.reset();
    };
    c.provoke(s);
    ASSERT_TRUE(ui_test::WaitFor([&] { return s.Socket == nullptr; }));
    for (auto& p : s.Peers) {
      if (p == test_peer::None) continue;
      EXPECT_TRUE(test_peer::WaitClosed(p));
    }
    s.Peers.erase(std::remove(s.Peers.begin(), s.Peers.end(), test_peer::None), s.Peers.end());
  }
}

}  // namespace
