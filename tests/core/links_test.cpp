#include <gtest/gtest.h>

#include "elements/stream.h"
#include "elements/take.h"
#include "elements/value_array.h"
#include "tests/support/recorder.h"

namespace {

TEST(StartGate, EventBeforeStartReachesNobodyAndReadsLeaveTheAnswer) {
  SetFiringEnabled(false);
  Recorder r;
  TLink link = r.Link();
  FireString(link, "early");
  EXPECT_TRUE(r.Events.empty());

  ValueSource source;
  source.Value = MakeInteger(5);
  TData answer = MakeString("kept");
  Query(source.Link(), answer);
  EXPECT_EQ(source.Reads, 0);
  EXPECT_EQ(AsText(answer), "kept");

  int started = 0;
  RegisterStartHandler([&] {
    ++started;
    FireString(link, "at start");
  });
  RunStartStep();
  EXPECT_EQ(started, 1);
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_EQ(AsText(r.Events[0].Value), "at start");
  SetFiringEnabled(false);
}

TEST(Query, UnlinkedAnswersNull) {
  FiringOn on;
  TData answer = MakeInteger(3);
  Query(TLink{}, answer);
  EXPECT_TRUE(answer.IsNull());
}

// A receiver that hands the value on through the firing loop instead of a nested call.
struct Forwarder {
  TLink Out;
  void doEvent(TData& value, uint16_t) { ForwardTo(value, MakeString("forwarded:" + AsText(value)), Out); }
};

TEST(Fire, ForwardMarkContinuesAlongTheForwardLink) {
  FiringOn on;
  Recorder r;
  Forwarder first, second;
  first.Out = LinkTo<&Forwarder::doEvent>(&second);
  second.Out = r.Link(7);
  TData value = MakeString("x");
  Fire(LinkTo<&Forwarder::doEvent>(&first), value);
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_EQ(AsText(r.Events[0].Value), "forwarded:forwarded:x");
  EXPECT_EQ(r.Events[0].Index, 7);
  EXPECT_EQ(value.Kind & ForwardMark, 0);
}

struct TakeCase {
  const char* name;
  bool linked;
  TData pointAnswer;
  std::string setting;
  TData event;
  std::string expected;
  bool consumed;
};

TEST(TakeText, ReadsPointThenSettingThenEvent) {
  FiringOn on;
  const TakeCase cases[] = {
      {"linked point wins", true, MakeString("p"), "s", MakeString("e"), "p", false},
      {"no-link reply falls back to the setting", true, MakeNoLink(), "s", MakeString("e"), "s", false},
      {"no-link reply, no setting: the event", true, MakeNoLink(), "", MakeString("e"), "e", true},
      {"setting before the event", false, MakeNull(), "s", MakeString("e"), "s", false},
      {"null event takes the empty setting", false, MakeNull(), "", MakeNull(), "", false},
      {"integer event as text", false, MakeNull(), "", MakeInteger(-5), "-5", true},
  };
  for (const auto& c : cases) {
    ValueSource source;
    source.Value = c.pointAnswer;
    TData event = c.event;
    std::string got = TakeText(event, c.linked ? source.Link() : TLink{}, c.setting);
    EXPECT_EQ(got, c.expected) << c.name;
    EXPECT_EQ(event.IsNull() && !c.event.IsNull(), c.consumed) << c.name;
  }
}

TEST(TakeParameters, TextThenIntegerFromAChain) {
  FiringOn on;
  TData event = MakeString("hi");
  TData* anchor = AppendChain(event, MakeString("127.0.0.1"));
  TData copy = event;
  EXPECT_EQ(TakeText(copy, TLink{}, ""), "hi");
  EXPECT_EQ(TakeInteger(copy, TLink{}, 0), 127);
  EXPECT_TRUE(copy.IsNull());
  FreeChainTail(*anchor);
  EXPECT_EQ(event.Next, nullptr);
}

TEST(TakeParameters, LinkedPointLeavesTheEventForTheNextParameter) {
  FiringOn on;
  ValueSource port;
  port.Value = MakeString("8080x");
  TData event = MakeString("10.0.0.1");
  EXPECT_EQ(TakeInteger(event, port.Link(), 0), 8080);
  EXPECT_EQ(TakeText(event, TLink{}, ""), "10.0.0.1");
}

TEST(TakeParameters, StreamIsNotConverted) {
  FiringOn on;
  TStream stream;
  TData event = MakeString("not a stream");
  EXPECT_EQ(TakeStream(event, TLink{}, nullptr), nullptr);
  EXPECT_EQ(AsText(event), "not a stream");
  TData streamEvent = MakeStream(&stream);
  EXPECT_EQ(TakeStream(streamEvent, TLink{}, nullptr), &stream);
  EXPECT_TRUE(streamEvent.IsNull());
}

TEST(TakeParameters, ValueTakesTheChainFirstCutsIt) {
  FiringOn on;
  TData event = MakeString("a");
  TData* anchor = AppendChain(event, MakeString("b"));
  TData copy = event;
  TData first = TakeFirst(copy, TLink{}, TData{});
  EXPECT_EQ(AsText(first), "a");
  EXPECT_EQ(first.Next, nullptr);
  EXPECT_EQ(AsText(copy), "b");
  TData copy2 = event;
  TData whole = TakeValue(copy2, TLink{}, TData{});
  ASSERT_NE(whole.Next, nullptr);
  EXPECT_EQ(AsText(*whole.Next), "b");
  EXPECT_TRUE(copy2.IsNull());
  FreeChainTail(*anchor);
}

TEST(Chains, AppendCopiesUpToTheFirstNullAndIntoANullHead) {
  TData tail = MakeString("x");
  TData tail2 = MakeInteger(2);
  TData stop;
  TData after = MakeString("never");
  tail.Next = &tail2;
  tail2.Next = &stop;
  stop.Next = &after;

  TData head;  // null: takes the first value itself
  TData* anchor = AppendChain(head, tail);
  EXPECT_EQ(anchor, &head);
  EXPECT_EQ(AsText(head), "x");
  ASSERT_NE(head.Next, nullptr);
  EXPECT_EQ(AsInteger(*head.Next), 2);
  EXPECT_EQ(head.Next->Next, nullptr);
  FreeChainTail(head);

  TData list = MakeString("a");
  TData* first = AppendChain(list, MakeString("b"));
  TData* second = AppendChain(list, MakeString("c"));
  EXPECT_EQ(first, &list);
  EXPECT_EQ(second, list.Next);
  EXPECT_EQ(AsText(*list.Next->Next), "c");
  FreeChainTail(list);  // frees both appended records: the sanitizer build checks it
}

TEST(Arrays, EnumerateWalksUntilGetItemFailsAndDefaultsDoNothing) {
  FiringOn on;
  TValueArray array;
  std::vector<std::string> items = {"a", "b", "c"};
  array.GetItem = [&](const TData& index, TData& value) {
    int32_t i = AsIndex(index);
    if (i < 0 || size_t(i) >= items.size()) return value = MakeNull(), false;
    value = MakeString(items[size_t(i)]);
    return true;
  };
  array.ItemCount = [&] { return int32_t(items.size()); };
  array.SetItem(MakeInteger(0), MakeString("z"));
  array.AddItem(MakeString("d"));

  ValueSource source;
  source.Value = MakeArray(&array);
  std::vector<std::string> seen;
  EXPECT_TRUE(EnumerateArray(source.Link(), [&](TData& item) { seen.push_back(AsText(item)); }));
  EXPECT_EQ(seen, items);

  source.Value = MakeString("no array");
  EXPECT_FALSE(EnumerateArray(source.Link(), [&](TData&) { ADD_FAILURE(); }));
}

}  // namespace
