/*
 * Checks the links that carry events and data reads between elements, and the functions by which a
 * receiver takes its parameters. Firing is a global switch: while it is off, events and reads do
 * nothing. A parameter comes from a linked data point, then from the setting, then from the event,
 * and only taking it from the event uses the event up. Values can be chained, and copies of a head
 * share the appended records, so these are freed once, through the anchor that AppendChain
 * returned.
 */
#include <gtest/gtest.h>

#include "elements/stream.h"
#include "elements/take.h"
#include "elements/value_array.h"
#include "tests/support/recorder.h"

namespace {

TEST(StartGate, EventBeforeStartReachesNobodyAndReadsLeaveTheAnswer) {
  // The switch outlives a test, so this one sets it at both ends instead of relying on what ran
  // before.
  SetFiringEnabled(false);
  Recorder r;
  Link link = r.Input();
  FireString(link, "early");
  EXPECT_TRUE(r.Events.empty());

  ValueSource source;
  source.Answer = MakeInteger(5);
  Value answer = MakeString("kept");
  // With firing off the read leaves the answer as it was, unlike a read through an unlinked point
  // with firing on, which sets it to null.
  Query(source.Point(), answer);
  EXPECT_EQ(source.Reads, 0);
  EXPECT_EQ(AsText(answer), "kept");

  int started = 0;
  RegisterStartHandler([&] {
    ++started;
    FireString(link, "at start");
  });
  // Firing must already be on when the handlers run, or "at start" would be lost just as "early"
  // was.
  RunStartStep();
  EXPECT_EQ(started, 1);
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_EQ(AsText(r.Events[0].First), "at start");
  SetFiringEnabled(false);
}

TEST(Query, UnlinkedAnswersNull) {
  FiringOn on;
  // Not null beforehand, so the null can only come from Query.
  Value answer = MakeInteger(3);
  Query(Link{}, answer);
  EXPECT_TRUE(answer.IsNull());
}

// A receiver that hands the value on through the firing loop instead of a nested call.
struct Forwarder {
  Link Out;
  void Take(Value& value, uint16_t) { ForwardTo(value, MakeString("forwarded:" + AsText(value)), Out); }
};

TEST(Fire, ForwardMarkContinuesAlongTheForwardLink) {
  FiringOn on;
  Recorder r;
  Forwarder first, second;
  first.Out = LinkTo<&Forwarder::Take>(&second);
  second.Out = r.Input(7);
  Value value = MakeString("x");
  // One call to Fire runs the whole path: the first forwarder makes "forwarded:x", the second puts
  // its prefix before that, and the recorder gets the result with index 7, the index of the last
  // link.
  Fire(LinkTo<&Forwarder::Take>(&first), value);
  ASSERT_EQ(r.Events.size(), 1u);
  EXPECT_EQ(AsText(r.Events[0].First), "forwarded:forwarded:x");
  EXPECT_EQ(r.Events[0].Index, 7);
  // The mark only steers the loop and must be gone when Fire returns, or a later use of the value
  // could be taken for another forward.
  EXPECT_EQ(value.Kind & ForwardMark, 0);
}

struct TakeCase {
  const char* name;
  bool linked;
  Value pointAnswer;
  std::string setting;
  Value event;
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
    source.Answer = c.pointAnswer;
    Value event = c.event;
    std::string got = TakeText(event, c.linked ? source.Point() : Link{}, c.setting);
    EXPECT_EQ(got, c.expected) << c.name;
    // Consumed means that the event turned null during the call. An event that was null from the
    // start does not count, hence false in that row.
    EXPECT_EQ(event.IsNull() && !c.event.IsNull(), c.consumed) << c.name;
  }
}

TEST(TakeParameters, TextThenIntegerFromAChain) {
  FiringOn on;
  Value event = MakeString("hi");
  Value* anchor = AppendChain(event, MakeString("127.0.0.1"));
  // The takes advance this copy along the chain, while the original head keeps its link to the
  // tail for the freeing below.
  Value copy = event;
  EXPECT_EQ(TakeText(copy, Link{}, ""), "hi");
  EXPECT_EQ(TakeInteger(copy, Link{}, 0), 127);
  EXPECT_TRUE(copy.IsNull());
  FreeChainTail(*anchor);
  EXPECT_EQ(event.Next, nullptr);
}

TEST(TakeParameters, LinkedPointLeavesTheEventForTheNextParameter) {
  FiringOn on;
  ValueSource port;
  port.Answer = MakeString("8080x");
  Value event = MakeString("10.0.0.1");
  // The port number comes from the point, so the event is not used up and the address is still
  // there for the next call.
  EXPECT_EQ(TakeInteger(event, port.Point(), 0), 8080);
  EXPECT_EQ(TakeText(event, Link{}, ""), "10.0.0.1");
}

TEST(TakeParameters, StreamIsNotConverted) {
  FiringOn on;
  Stream stream;
  Value event = MakeString("not a stream");
  // A value of another kind yields the null default and stays in the event, where a later
  // parameter can still take it.
  EXPECT_EQ(TakeStream(event, Link{}, nullptr), nullptr);
  EXPECT_EQ(AsText(event), "not a stream");
  Value streamEvent = MakeStream(&stream);
  EXPECT_EQ(TakeStream(streamEvent, Link{}, nullptr), &stream);
  EXPECT_TRUE(streamEvent.IsNull());
}

TEST(TakeParameters, ValueTakesTheChainFirstCutsIt) {
  FiringOn on;
  Value event = MakeString("a");
  Value* anchor = AppendChain(event, MakeString("b"));
  Value copy = event;
  // TakeFirst cuts the value off its chain and moves the copy on to "b", whereas TakeValue below
  // takes head and tail together and leaves null.
  Value first = TakeFirst(copy, Link{}, Value{});
  EXPECT_EQ(AsText(first), "a");
  EXPECT_EQ(first.Next, nullptr);
  EXPECT_EQ(AsText(copy), "b");
  Value copy2 = event;
  Value whole = TakeValue(copy2, Link{}, Value{});
  ASSERT_NE(whole.Next, nullptr);
  EXPECT_EQ(AsText(*whole.Next), "b");
  EXPECT_TRUE(copy2.IsNull());
  FreeChainTail(*anchor);
}

TEST(Chains, AppendCopiesUpToTheFirstNullAndIntoANullHead) {
  Value tail = MakeString("x");
  Value tail2 = MakeInteger(2);
  // The null record ends the copying, so "never" behind it must not appear in the result. The
  // source records are locals, and freeing the head's tail later must not touch them.
  Value stop;
  Value after = MakeString("never");
  tail.Next = &tail2;
  tail2.Next = &stop;
  stop.Next = &after;

  Value head;  // null: takes the first value itself
  Value* anchor = AppendChain(head, tail);
  EXPECT_EQ(anchor, &head);
  EXPECT_EQ(AsText(head), "x");
  ASSERT_NE(head.Next, nullptr);
  EXPECT_EQ(AsInteger(*head.Next), 2);
  EXPECT_EQ(head.Next->Next, nullptr);
  FreeChainTail(head);

  Value list = MakeString("a");
  Value* first = AppendChain(list, MakeString("b"));
  // The anchor is the record the new one was hung on, here "b", since the list already had a tail.
  // Freeing from the head therefore releases both.
  Value* second = AppendChain(list, MakeString("c"));
  EXPECT_EQ(first, &list);
  EXPECT_EQ(second, list.Next);
  EXPECT_EQ(AsText(*list.Next->Next), "c");
  FreeChainTail(list);  // frees both appended records: the sanitizer build checks it
}

TEST(Arrays, EnumerateWalksUntilGetItemFailsAndDefaultsDoNothing) {
  FiringOn on;
  ValueArray array;
  std::vector<std::string> items = {"a", "b", "c"};
  array.GetItem = [&](const Value& index, Value& value) {
    int32_t i = AsIndex(index);
    // A failed lookup sets the value to null and returns false, which ends the walk. The range
    // check also covers the -1 that AsIndex gives for something that is no index.
    if (i < 0 || size_t(i) >= items.size()) return value = MakeNull(), false;
    value = MakeString(items[size_t(i)]);
    return true;
  };
  array.ItemCount = [&] { return int32_t(items.size()); };
  // Neither a SetItem nor an AddItem handler was assigned, so both calls must pass without effect
  // and the walk below still sees a, b, c.
  array.SetItem(MakeInteger(0), MakeString("z"));
  array.AddItem(MakeString("d"));

  ValueSource source;
  source.Answer = MakeArray(&array);
  std::vector<std::string> seen;
  EXPECT_TRUE(EnumerateArray(source.Point(), [&](Value& item) { seen.push_back(AsText(item)); }));
  EXPECT_EQ(seen, items);

  source.Answer = MakeString("no array");
  // Without an array the result is false and the callback must not run even once.
  EXPECT_FALSE(EnumerateArray(source.Point(), [&](Value&) { ADD_FAILURE(); }));
}

}  // namespace
