#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "net/ping.h"
#include "platform/ping_test_support.h"
#include "tests/support/recorder.h"

namespace {

// The blanks make it no host name, so no resolver asks the network about it; too long for a
// NetBIOS name, so no broadcast is tried for it either.
const char* const UnresolvableName = "name with blanks is no host";

// The re-run passed, and by running its tests rather than skipping them.
void ExpectRanAndPassed(const ping_test::Rerun& run) {
  EXPECT_TRUE(run.Passed) << run.Report;
  EXPECT_NE(run.Report.find("[       OK ]"), std::string::npos) << run.Report;
  EXPECT_EQ(run.Report.find("[  SKIPPED ]"), std::string::npos) << run.Report;
}

class PingTest : public testing::Test {
 protected:
  void SetUp() override {
    ping.DataSize = 128;
    ping.Timeout = 1000;
    ping.Failed = failed.Input();
    ping.Replied = replied.Input();
  }
  void PingHost(const std::string& host) {
    Value value = MakeString(host);
    ping.Check(value, 0);
  }
  void Forget() {
    failed.Events.clear();
    replied.Events.clear();
  }
  void ExpectReplied(const std::string& address) {
    ASSERT_EQ(replied.Texts(), std::vector<std::string>{address});
    EXPECT_EQ(replied.Events[0].First.KindOf(), KindString);
    EXPECT_TRUE(failed.Events.empty());
  }
  void ExpectFailed(int code) {
    ASSERT_EQ(failed.Events.size(), 1u);
    EXPECT_EQ(failed.Events[0].First.KindOf(), KindInteger);
    EXPECT_EQ(failed.Events[0].First.IntValue, code);
    EXPECT_TRUE(replied.Events.empty());
  }

  FiringOn firing;
  Ping ping;
  Recorder failed, replied;
};

TEST_F(PingTest, RepliesWithTheAddressThatAnswered) {
  const struct {
    const char* host;
    const char* replier;
  } cases[] = {
      {"localhost", "127.0.0.1"},
      {"127.0.0.1", "127.0.0.1"},
      {"127.3.2.1", "127.3.2.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    Forget();
    PingHost(c.host);
    ExpectReplied(c.replier);
  }
}

TEST_F(PingTest, TakesTheHostFromItsDataInputElseItsSettingElseTheEvent) {
  ValueSource hostInput;
  hostInput.Answer = MakeString("127.0.0.2");
  const struct {
    bool inputLinked;
    const char* setting;
    const char* replier;
  } cases[] = {
      {true, "127.0.0.3", "127.0.0.2"},
      {false, "127.0.0.3", "127.0.0.3"},
      {false, "", "127.0.0.4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replier);
    Forget();
    ping.HostPoint = c.inputLinked ? hostInput.Point() : Link{};
    ping.Host = c.setting;
    PingHost("127.0.0.4");
    ExpectReplied(c.replier);
  }
}

TEST_F(PingTest, HostWithoutAddressFailsWith2) {
  PingHost(UnresolvableName);
  ExpectFailed(2);
}

TEST_F(PingTest, SendsOneRequestOfDataSizeBytes) {
  ping_test::EchoRequestWatch watch("127.0.0.9");
  if (!watch.Opened()) GTEST_SKIP() << "no raw ICMP socket here to watch the requests with";
  for (int size : {0, 1, 128, 1472, 60000}) {
    SCOPED_TRACE(size);
    Forget();
    ping.DataSize = size;
    PingHost("127.0.0.9");
    ExpectReplied("127.0.0.9");
    EXPECT_EQ(watch.TakeRequestSizes(), std::vector<int>{size});
  }
}

TEST_F(PingTest, DataSizeOutOfRangeFailsWith3WithoutSending) {
  ping_test::EchoRequestWatch watch("127.0.0.9");
  for (int size : {-1, 65536, 1 << 30}) {
    SCOPED_TRACE(size);
    Forget();
    ping.DataSize = size;
    PingHost("127.0.0.9");
    ExpectFailed(3);
  }
  // The one request of a size in range that follows is all the watch sees: so it does see requests,
  // and the ones refused above sent none.
  Forget();
  ping.DataSize = 128;
  PingHost("127.0.0.9");
  ExpectReplied("127.0.0.9");
  if (!watch.Opened()) GTEST_SKIP() << "no raw ICMP socket here to see that nothing was sent";
  EXPECT_EQ(watch.TakeRequestSizes(), std::vector<int>{128});
}

TEST_F(PingTest, ManyPingsLeaveNothingOpen) {
  // The first ones may load what stays loaded for the life of the process.
  PingHost("localhost");
  PingHost(UnresolvableName);
  const int before = ping_test::OpenHandleCount();
  ASSERT_GE(before, 0);
  Forget();
  for (int i = 0; i < 40; ++i) {
    PingHost("localhost");
    PingHost(UnresolvableName);
  }
  EXPECT_EQ(ping_test::OpenHandleCount(), before);
  EXPECT_EQ(replied.Texts(), std::vector<std::string>(40, "127.0.0.1"));
  EXPECT_EQ(failed.Texts(), std::vector<std::string>(40, "2"));
}

// A host that does not answer is the loopback of a network of the test's own that drops every echo
// request; outside one the test runs itself again inside one.
TEST(PingUnanswered, FailsWith3OnlyAfterTheTimeout) {
  if (!ping_test::LoopbackIgnoresEcho()) {
    const ping_test::Rerun run = ping_test::RerunInOwnNetwork({true, false}, "PingUnanswered.*");
    if (!run.Made) GTEST_SKIP() << run.Report;
    ExpectRanAndPassed(run);
    return;
  }
  FiringOn firing;
  Ping ping;
  Recorder failed, replied;
  ping.Failed = failed.Input();
  ping.Replied = replied.Input();
  ping.DataSize = 128;
  ping.Timeout = 300;
  ping_test::EchoRequestWatch watch("127.0.0.1");
  int afterFirst = -1;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Value value = MakeString("127.0.0.1");
    ping.Check(value, 0);
    // Not a speed check: failing far sooner would mean the reply was never waited for. The system
    // measures the wait with its own clock, so only half of it is asked for.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ping.Timeout / 2));
    // The first may load what stays loaded for the life of the process.
    if (i == 0) afterFirst = ping_test::OpenHandleCount();
  }
  EXPECT_EQ(failed.Texts(), std::vector<std::string>(3, "3"));
  EXPECT_TRUE(replied.Events.empty());
  if (watch.Opened()) {
    EXPECT_EQ(watch.TakeRequestSizes(), std::vector<int>(3, 128));
  }
  EXPECT_EQ(ping_test::OpenHandleCount(), afterFirst);
}

#ifndef _WIN32  // under Wine, Wine and not the program chooses the kind of ICMP socket
// Where the system allows ICMP datagram sockets the element uses one instead of a raw socket.
TEST(PingUnprivileged, GivesTheSameOutcomes) {
  for (bool ignoresEcho : {false, true}) {
    SCOPED_TRACE(ignoresEcho ? "loopback ignores echo" : "loopback answers echo");
    const ping_test::Rerun run =
        ping_test::RerunInOwnNetwork({ignoresEcho, true}, ignoresEcho ? "PingUnanswered.*" : "PingTest.*");
    if (!run.Made) GTEST_SKIP() << run.Report;
    ExpectRanAndPassed(run);
  }
}
#endif

#ifdef _WIN32
// Systems without the update that brought the flag restricting a load to the system folder refuse
// the flag; the ICMP library is then still taken from the system folder, by its full path.
TEST(IcmpLibrary, IsLoadedFromTheSystemFolderOnlyAlsoWhereTheRestrictionIsRefused) {
  constexpr unsigned long InvalidParameter = 87, NotFound = 126, AccessDenied = 5;
  const std::string systemCopy = ping_test::SystemFolder() + "\\icmp.dll";
  const struct {
    const char* name;
    unsigned long refusal;
    std::string loaded;
  } cases[] = {
      {"icmp.dll", 0, systemCopy},    {"icmp.dll", InvalidParameter, systemCopy},
      {"icmp.dll", NotFound, ""},  // refused for another reason: nothing else is tried
      {"icmp.dll", AccessDenied, ""}, {"tcpterm-no-such-library.dll", InvalidParameter, ""},
  };
  auto lower = [](std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " refused with " + std::to_string(c.refusal));
    EXPECT_EQ(lower(ping_test::LoadedSystemLibrary(c.name, c.refusal)), lower(c.loaded));
  }
}
#endif

}  // namespace
