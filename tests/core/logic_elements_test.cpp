/*
 * Wires single logic elements to recorders and data sources, fires events at them and checks what
 * comes out, in which order and with which values. Most elements here take an event at one method,
 * read their operands from a data point, a setting or the event itself, and raise the result on an
 * output link. The calculation, comparison, mask and modifier rules are also called directly as
 * plain functions. Tests that fire or read through links hold a FiringOn first, because nothing
 * passes while firing is off.
 */
#include <gtest/gtest.h>

#include "elements/arithmetic.h"
#include "elements/compare.h"
#include "elements/demux.h"
#include "elements/for_each.h"
#include "elements/format.h"
#include "elements/key_filter.h"
#include "elements/read_notifier.h"
#include "elements/sequence.h"
#include "elements/store.h"
#include "elements/substitute.h"
#include "elements/take.h"
#include "elements/value_array.h"
#include "platform/ui.h"
#include "tests/support/recorder.h"

namespace {

// A receiver that takes its parameter by consuming the event, as real elements do.
struct Consumer {
  // One entry for each call, holding the text that was taken, so a value lost on the way shows as
  // an empty entry.
  std::vector<std::string> taken;
  void Take(Value& value, uint16_t) { taken.push_back(TakeText(value, Link{}, "")); }
};

TEST(Sequence, RaisesOutputsInOrderEachWithItsOwnCopy) {
  FiringOn on;
  Sequence hub(3);
  Consumer consumer;
  Recorder r0, r2;
  hub.Outputs[0] = r0.Input();
  hub.Outputs[1] = LinkTo<&Consumer::Take>(&consumer);
  hub.Outputs[2] = r2.Input();
  Value value = MakeString("v");
  Value* anchor = AppendChain(value, MakeString("tail"));
  // A second head on the same tail is fired, so the anchor stays valid for freeing whatever the
  // receivers do to the fired one.
  Value fired = value;
  // The link carries index 1, yet all three outputs run: the index does not choose a starting
  // output.
  Fire(LinkTo<&Sequence::Run>(&hub, 1), fired);
  EXPECT_EQ(r0.Events.at(0).Chain, (std::vector<std::string>{"v", "tail"}));
  // The consumer sits between the two recorders on purpose. It empties the value it was handed,
  // and the recorder after it must still see the whole chain.
  EXPECT_EQ(consumer.taken, std::vector<std::string>{"v"});
  EXPECT_EQ(r2.Events.at(0).Chain, (std::vector<std::string>{"v", "tail"})) << "consuming a copy leaves the next";
  FreeChainTail(*anchor);
}

// Output 0 fires the same hub again while it is still running.
struct ReEnter {
  // Hub and log belong to the test and must outlive this receiver.
  Sequence* hub;
  std::vector<std::string>* log;
  // Limits the recursion. Starting at 2 it allows two nested runs, and the third entry finds 0 and
  // fires nothing.
  int left;
  void Take(Value& value, uint16_t) {
    log->push_back("enter " + AsText(value));
    if (left-- > 0) {
      // The nested run gets a value of its own, one higher, so that the log tells the runs apart
      // and the outer value stays as it was.
      Value again = MakeInteger(AsInteger(value) + 1);
      Fire(LinkTo<&Sequence::Run>(hub), again);
    }
  }
};

TEST(Sequence, ToleratesBeingReEnteredFromItsOwnOutputs) {
  FiringOn on;
  Sequence hub(2);
  std::vector<std::string> log;
  ReEnter reenter{&hub, &log, 2};
  Recorder last;
  hub.Outputs[0] = LinkTo<&ReEnter::Take>(&reenter);
  hub.Outputs[1] = last.Input();
  // Run 0 enters output 0, which starts run 1, which starts run 2 in the same way. Only then does
  // run 2 go on to output 1, followed by runs 1 and 0, so the hub must not keep its position in a
  // member that a nested run would overwrite.
  FireInteger(LinkTo<&Sequence::Run>(&hub), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0", "enter 1", "enter 2"}));
  // The inner runs complete first: output 1 sees 2, then 1, then 0.
  EXPECT_EQ(last.Texts(), (std::vector<std::string>{"2", "1", "0"}));
}

TEST(Substitute, DropsTheIncomingValueForItsOwnOrItsDataPoint) {
  FiringOn on;
  Substitute element;
  Recorder r;
  element.Data = MakeInteger(1);
  element.OnResult = r.Input();
  FireString(LinkTo<&Substitute::Run>(&element), "dropped");
  ValueSource source;
  source.Answer = MakeString("read");
  element.DataPoint = source.Point();
  FireString(LinkTo<&Substitute::Run>(&element), "dropped");
  // The no-link reply counts as having no data point, so the third result is the element's own
  // value 1 again.
  source.Answer = MakeNoLink();
  FireString(LinkTo<&Substitute::Run>(&element), "dropped");
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"1", "read", "1"}));
}

TEST(Compare, AllSixComparisonsOnIntegers) {
  // Each comparison has one pair that holds and one that does not. The ordering ones include equal
  // operands, where Less and LessOrEqual differ.
  struct Case {
    Compare::Comparison type;
    int a, b;
    bool expected;
  } cases[] = {
      {Compare::Comparison::Equal, 1, 1, true},          {Compare::Comparison::Equal, 2, 1, false},
      {Compare::Comparison::Less, 1, 2, true},           {Compare::Comparison::Less, 2, 2, false},
      {Compare::Comparison::Greater, 3, 0, true},        {Compare::Comparison::Greater, 0, 0, false},
      {Compare::Comparison::LessOrEqual, 2, 2, true},    {Compare::Comparison::LessOrEqual, 3, 2, false},
      {Compare::Comparison::GreaterOrEqual, 2, 2, true}, {Compare::Comparison::GreaterOrEqual, 1, 2, false},
      {Compare::Comparison::NotEqual, 1, 2, true},       {Compare::Comparison::NotEqual, 2, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareValues(MakeInteger(c.a), MakeInteger(c.b), c.type), c.expected)
        << int(c.type) << " " << c.a << " " << c.b;
}

// The first operand's kind decides and the second is converted to it, so swapping the operands can
// change more than the direction of the comparison.
TEST(Compare, ComparisonFollowsTheKindOfTheFirstOperand) {
  EXPECT_TRUE(CompareValues(MakeInteger(10), MakeString("9"), Compare::Comparison::Greater));  // numeric
  // As text "10" comes before "9", because only the first characters decide here. As numbers the
  // result would be the opposite.
  EXPECT_TRUE(CompareValues(MakeString("10"), MakeInteger(9), Compare::Comparison::Less));     // text order
  EXPECT_TRUE(CompareValues(MakeInteger(8080), MakeString("8080x"), Compare::Comparison::Equal));
  EXPECT_TRUE(CompareValues(MakeReal(2.5), MakeInteger(2), Compare::Comparison::Greater));  // no rounding
}

TEST(Compare, RaisesTheIncomingValueUnchanged) {
  FiringOn on;
  Compare check;  // first operand from the event, second from the setting
  check.Op2 = MakeInteger(13);
  Recorder yes, no;
  check.OnTrue = yes.Input();
  check.OnFalse = no.Input();
  FireInteger(LinkTo<&Compare::Test>(&check), 13);
  FireInteger(LinkTo<&Compare::Test>(&check), 65);
  // The operand was taken from the event, yet the event still arrives with its value, so the
  // element must raise something it did not use up.
  EXPECT_EQ(yes.Texts(), std::vector<std::string>{"13"});
  EXPECT_EQ(no.Texts(), std::vector<std::string>{"65"});

  ValueSource role;  // first operand from a data point: the event passes through untouched
  role.Answer = MakeInteger(1);
  // From here on the event is no longer an operand. The role 1 is compared with the setting 1, and
  // the address text is only passed along.
  check.Op1Point = role.Point();
  check.Op2 = MakeInteger(1);
  FireString(LinkTo<&Compare::Test>(&check), "127.0.0.1");
  EXPECT_EQ(yes.Texts().back(), "127.0.0.1");
}

TEST(Arithmetic, ExclusiveOrAsConfiguredInvertsTheLinkState) {
  FiringOn on;
  Arithmetic inverter;
  inverter.OpType = Arithmetic::Operation::Xor;
  // 1 xor 1 is 0 and 0 xor 1 is 1, so a second operand of 1 turns each state into the other.
  inverter.Op2 = 1.0;
  Recorder r;
  inverter.OnResult = r.Input();
  FireInteger(LinkTo<&Arithmetic::Compute>(&inverter), 1);
  FireInteger(LinkTo<&Arithmetic::Compute>(&inverter), 0);
  ASSERT_EQ(r.Events.size(), 2u);
  // The operand is a real, but the result of a bitwise operation has to be an integer value, not a
  // real that merely prints as one.
  EXPECT_EQ(r.Events[0].First.KindOf(), KindInteger);
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"0", "1"}));
}

TEST(Arithmetic, EveryOperationAndItsFailures) {
  struct Case {
    Arithmetic::Operation operation;
    double a, b;
    bool done;
    double result;
  };
  // Rounding comes before the bit operations and the remainder: 2.5 or 1 becomes 2 or 1, which is
  // 3, and 7.6 modulo 2.5 becomes 8 modulo 2, which is 0. A divisor of 0.2 rounds to 0, so that
  // case fails like a division by zero. The remainder keeps the sign of the first operand, so -7
  // modulo 3 is -1.
  const Case cases[] = {
      {Arithmetic::Operation::Add, 2, 3, true, 5},
      {Arithmetic::Operation::Add, -1.5, 0.25, true, -1.25},
      {Arithmetic::Operation::Subtract, 2, 3, true, -1},
      {Arithmetic::Operation::Subtract, 0.5, -0.25, true, 0.75},
      {Arithmetic::Operation::Multiply, -4, 2.5, true, -10},
      {Arithmetic::Operation::Divide, 7, 2, true, 3.5},
      {Arithmetic::Operation::Divide, -1, 4, true, -0.25},
      {Arithmetic::Operation::Divide, 1, 0, false, 0},
      // Bitwise operations and the remainder take the nearest integers, halves to even.
      {Arithmetic::Operation::And, 12, 10, true, 8},
      {Arithmetic::Operation::And, 2.6, 7, true, 3},
      {Arithmetic::Operation::Or, 12, 3, true, 15},
      {Arithmetic::Operation::Or, 2.5, 1, true, 3},
      {Arithmetic::Operation::Xor, 2.6, 1, true, 2},
      {Arithmetic::Operation::Xor, 5, 5, true, 0},
      {Arithmetic::Operation::Modulo, 17, 5, true, 2},
      {Arithmetic::Operation::Modulo, -7, 3, true, -1},
      {Arithmetic::Operation::Modulo, 7.6, 2.5, true, 0},
      {Arithmetic::Operation::Modulo, 1, 0.2, false, 0},
      {Arithmetic::Operation(99), 1, 1, false, 0},  // an operation it does not know
  };
  for (const Case& c : cases) {
    double result = 0;
    EXPECT_EQ(Calculate(c.operation, c.a, c.b, result), c.done) << int(c.operation) << ": " << c.a << ", " << c.b;
    if (c.done) {
      // Compared exactly, without a tolerance, because the expected results are all fractions a
      // double holds exactly. A failed calculation promises no result, so none is checked.
      EXPECT_EQ(result, c.result) << int(c.operation) << ": " << c.a << ", " << c.b;
    }
  }
}

TEST(ForEach, RaisesEveryItemThenTheEndAndNothingWithoutAnArray) {
  FiringOn on;
  ValueArray array;
  array.GetItem = [](const Value& index, Value& value) {
    int32_t i = AsIndex(index);
    // Items 0 and 1 exist. Any other index fails and leaves null, so the enumeration cannot run
    // past the end even if it went by this function alone.
    if (i < 0 || i > 1) return value = MakeNull(), false;
    value = MakeString(i == 0 ? "a" : "b");
    return true;
  };
  array.ItemCount = [] { return 2; };
  ValueSource source;
  source.Answer = MakeArray(&array);
  ForEach enumerator;
  Recorder items, end;
  enumerator.ArrayPoint = source.Point();
  enumerator.OnItem = items.Input();
  enumerator.OnDone = end.Input();
  FireNull(LinkTo<&ForEach::Run>(&enumerator));
  EXPECT_EQ(items.Texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(end.Events.size(), 1u);
  // Without an array not even the end is raised. The recorders are not cleared, so both counts
  // must stay at 2 and 1 from the first run.
  source.Answer = MakeNull();
  FireNull(LinkTo<&ForEach::Run>(&enumerator));
  EXPECT_EQ(items.Events.size(), 2u);
  EXPECT_EQ(end.Events.size(), 1u);
}

TEST(Store, StoresTheFirstValueAndResetsToTheDefault) {
  FiringOn on;
  Store memory(MakeInteger(1));
  Recorder changes;
  memory.OnChange = changes.Input();
  Value answer;
  memory.Get(answer, 0);
  EXPECT_EQ(AsInteger(answer), 1);
  Value value = MakeInteger(2);
  Value* anchor = AppendChain(value, MakeString("tail"));
  // Set receives a chain of two but may keep only the first value. The tail is freed right after,
  // while the store lives on.
  Value fired = value;
  Fire(LinkTo<&Store::Set>(&memory), fired);
  FreeChainTail(*anchor);  // the stored value must not refer to the freed record
  memory.Get(answer, 0);
  EXPECT_EQ(AsInteger(answer), 2);
  EXPECT_EQ(answer.Next, nullptr);
  // Reset goes back to the 1 given to the constructor and reports it like any other change, which
  // is why the recorder ends with "1".
  FireNull(LinkTo<&Store::Reset>(&memory));
  memory.Get(answer, 0);
  EXPECT_EQ(AsInteger(answer), 1);
  EXPECT_EQ(changes.Texts(), (std::vector<std::string>{"2", "1"}));
}

TEST(Format, ReplacesPlaceholdersByParametersAsText) {
  FiringOn on;
  Format format(2);
  format.Mask = "Error: %1";
  Recorder r;
  format.OnResult = r.Input();
  // No parameter point is linked, so the first parameter comes from the event, and 2 gives "Error:
  // 2".
  FireInteger(LinkTo<&Format::Apply>(&format), 2);
  ValueSource cr;  // a linked first parameter; null reads as the empty text
  format.Mask = "%1\n";
  // From here the parameter is read anew for each event, so changing the source's answer between
  // two events changes the second result.
  format.ParameterPoints[0] = cr.Point();
  FireNull(LinkTo<&Format::Apply>(&format));
  cr.Answer = MakeString("\r");
  FireNull(LinkTo<&Format::Apply>(&format));
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"Error: 2", "\n", "\r\n"}));
  // The mask is replaced in one pass. %2 gives "b" and %1 gives "a%2", whose own %2 is not
  // replaced again. %3 has no parameter and the last % has no number, so both stay as they are.
  EXPECT_EQ(FormatMask("%2%1%3%", {"a%2", "b"}), "ba%2%3%");
}

// Answers a read only after its output has run, so what the output stores is what the read gets.
struct StoreOnEvent {
  ReadNotifier* target;
  // Calls Set on the element whose Get is still running, so that element must tolerate being
  // changed in the middle of a read.
  void Take(Value&, uint16_t) { FireString(LinkTo<&ReadNotifier::Set>(target), "stored by the event"); }
};

TEST(ReadNotifier, ReadFiresFirstThenAnswersTheNewValue) {
  FiringOn on;
  ReadNotifier source;
  StoreOnEvent store{&source};
  source.OnRead = LinkTo<&StoreOnEvent::Take>(&store);
  Value answer;
  // Get raises OnRead, the receiver stores the text, and only then is the answer filled. Picking
  // up the value before raising would return the old one.
  Query(LinkTo<&ReadNotifier::Get>(&source), answer);
  EXPECT_EQ(AsText(answer), "stored by the event");
}

TEST(Demux, RoutesByIndexWithItsOwnValueOrTheIncoming) {
  FiringOn on;
  Demux route(2);
  ValueSource index;
  Recorder out0, out1;
  route.IndexPoint = index.Point();
  route.Outputs[0] = out0.Input();
  route.Outputs[1] = out1.Input();
  index.Answer = MakeInteger(1);
  route.Data = MakeString("\r");
  // Index 1 selects the second output, and the element's own value replaces "in", so that output
  // gets the carriage return.
  FireString(LinkTo<&Demux::Route>(&route), "in");
  // Null means that no own value is set, so the incoming one is routed instead.
  route.Data = MakeNull();
  index.Answer = MakeInteger(0);
  FireString(LinkTo<&Demux::Route>(&route), "in");
  // With two outputs the valid indexes are 0 and 1. Both 2 and -1 drop the event without a
  // fallback output, so "lost" appears in neither recorder.
  index.Answer = MakeInteger(2);
  FireString(LinkTo<&Demux::Route>(&route), "lost");
  index.Answer = MakeInteger(-1);
  FireString(LinkTo<&Demux::Route>(&route), "lost");
  EXPECT_EQ(out1.Texts(), std::vector<std::string>{"\r"});
  EXPECT_EQ(out0.Texts(), std::vector<std::string>{"in"});
}

// Down demands that the modifier is held, Up that it is not, and NotExamined accepts either. All
// three conditions must hold together.
TEST(KeyFilter, ModifierStates) {
  using K = KeyFilter::KeyState;
  EXPECT_TRUE(ModifiersMatch(ui::ModShift | ui::ModCtrl, K::Down, K::Down, K::NotExamined));
  // Alt is held as well, but its state is the last one, NotExamined, so it does not spoil the
  // match.
  EXPECT_TRUE(ModifiersMatch(ui::ModShift | ui::ModCtrl | ui::ModAlt, K::Down, K::Down, K::NotExamined));
  EXPECT_FALSE(ModifiersMatch(ui::ModCtrl, K::Down, K::Down, K::NotExamined));
  EXPECT_FALSE(ModifiersMatch(ui::ModShift, K::Down, K::Down, K::NotExamined));
  EXPECT_FALSE(ModifiersMatch(0, K::Down, K::Down, K::NotExamined));
  EXPECT_TRUE(ModifiersMatch(0, K::Up, K::NotExamined, K::Up));
  // The same demands as in the line before, but now Alt is held where Up forbids it.
  EXPECT_FALSE(ModifiersMatch(ui::ModAlt, K::Up, K::NotExamined, K::Up));
}

}  // namespace
