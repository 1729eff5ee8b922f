#include <gtest/gtest.h>

#include "elements/hiArrayEnum.h"
#include "elements/hiDoData.h"
#include "elements/hiEventFromData.h"
#include "elements/hiFormatStr.h"
#include "elements/hiHub.h"
#include "elements/hiIf_else.h"
#include "elements/hiIndexToChanel.h"
#include "elements/hiKeyMask.h"
#include "elements/hiMath.h"
#include "elements/hiMemory.h"
#include "elements/take.h"
#include "elements/value_array.h"
#include "platform/ui.h"
#include "tests/support/recorder.h"

namespace {

// A receiver that takes its parameter by consuming the event, as real elements do.
struct Consumer {
  std::vector<std::string> taken;
  void doEvent(TData& value, uint16_t) { taken.push_back(TakeText(value, TLink{}, "")); }
};

TEST(Hub, RaisesOutputsInOrderEachWithItsOwnCopy) {
  FiringOn on;
  THIHub hub(3);
  Consumer consumer;
  Recorder r0, r2;
  hub.Outputs[0] = r0.Link();
  hub.Outputs[1] = LinkTo<&Consumer::doEvent>(&consumer);
  hub.Outputs[2] = r2.Link();
  TData value = MakeString("v");
  TData* anchor = AppendChain(value, MakeString("tail"));
  TData fired = value;
  Fire(LinkTo<&THIHub::doEvent>(&hub, 1), fired);
  EXPECT_EQ(r0.Events.at(0).Chain, (std::vector<std::string>{"v", "tail"}));
  EXPECT_EQ(consumer.taken, std::vector<std::string>{"v"});
  EXPECT_EQ(r2.Events.at(0).Chain, (std::vector<std::string>{"v", "tail"})) << "consuming a copy leaves the next";
  FreeChainTail(*anchor);
}

// Output 0 fires the same hub again while it is still running.
struct ReEnter {
  THIHub* hub;
  std::vector<std::string>* log;
  int left;
  void doEvent(TData& value, uint16_t) {
    log->push_back("enter " + AsText(value));
    if (left-- > 0) {
      TData again = MakeInteger(AsInteger(value) + 1);
      Fire(LinkTo<&THIHub::doEvent>(hub), again);
    }
  }
};

TEST(Hub, ToleratesBeingReEnteredFromItsOwnOutputs) {
  FiringOn on;
  THIHub hub(2);
  std::vector<std::string> log;
  ReEnter reenter{&hub, &log, 2};
  Recorder last;
  hub.Outputs[0] = LinkTo<&ReEnter::doEvent>(&reenter);
  hub.Outputs[1] = last.Link();
  FireInteger(LinkTo<&THIHub::doEvent>(&hub), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"enter 0", "enter 1", "enter 2"}));
  // The inner runs complete first: output 1 sees 2, then 1, then 0.
  EXPECT_EQ(last.Texts(), (std::vector<std::string>{"2", "1", "0"}));
}

TEST(DoData, DropsTheIncomingValueForItsOwnOrItsDataPoint) {
  FiringOn on;
  THIDoData element;
  Recorder r;
  element.Data = MakeInteger(1);
  element.EventData = r.Link();
  FireString(LinkTo<&THIDoData::doData>(&element), "dropped");
  ValueSource source;
  source.Value = MakeString("read");
  element.DataPoint = source.Link();
  FireString(LinkTo<&THIDoData::doData>(&element), "dropped");
  source.Value = MakeNoLink();
  FireString(LinkTo<&THIDoData::doData>(&element), "dropped");
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"1", "read", "1"}));
}

TEST(IfElse, AllSixComparisonsOnIntegers) {
  struct Case {
    uint8_t type;
    int a, b;
    bool expected;
  } cases[] = {
      {THIIf_else::Equal, 1, 1, true},          {THIIf_else::Equal, 2, 1, false},
      {THIIf_else::Less, 1, 2, true},           {THIIf_else::Less, 2, 2, false},
      {THIIf_else::Greater, 3, 0, true},        {THIIf_else::Greater, 0, 0, false},
      {THIIf_else::LessOrEqual, 2, 2, true},    {THIIf_else::LessOrEqual, 3, 2, false},
      {THIIf_else::GreaterOrEqual, 2, 2, true}, {THIIf_else::GreaterOrEqual, 1, 2, false},
      {THIIf_else::NotEqual, 1, 2, true},       {THIIf_else::NotEqual, 2, 2, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareValues(MakeInteger(c.a), MakeInteger(c.b), c.type), c.expected)
        << int(c.type) << " " << c.a << " " << c.b;
}

TEST(IfElse, ComparisonFollowsTheKindOfTheFirstOperand) {
  EXPECT_TRUE(CompareValues(MakeInteger(10), MakeString("9"), THIIf_else::Greater));   // numeric
  EXPECT_TRUE(CompareValues(MakeString("10"), MakeInteger(9), THIIf_else::Less));      // text order
  EXPECT_TRUE(CompareValues(MakeInteger(8080), MakeString("8080x"), THIIf_else::Equal));
  EXPECT_TRUE(CompareValues(MakeReal(2.5), MakeInteger(2), THIIf_else::Greater));      // no rounding
}

TEST(IfElse, RaisesTheIncomingValueUnchanged) {
  FiringOn on;
  THIIf_else check;  // first operand from the event, second from the setting
  check.Op2 = MakeInteger(13);
  Recorder yes, no;
  check.OnTrue = yes.Link();
  check.OnFalse = no.Link();
  FireInteger(LinkTo<&THIIf_else::doCompare>(&check), 13);
  FireInteger(LinkTo<&THIIf_else::doCompare>(&check), 65);
  EXPECT_EQ(yes.Texts(), std::vector<std::string>{"13"});
  EXPECT_EQ(no.Texts(), std::vector<std::string>{"65"});

  ValueSource role;  // first operand from a data point: the event passes through untouched
  role.Value = MakeInteger(1);
  check.Op1Point = role.Link();
  check.Op2 = MakeInteger(1);
  FireString(LinkTo<&THIIf_else::doCompare>(&check), "127.0.0.1");
  EXPECT_EQ(yes.Texts().back(), "127.0.0.1");
}

TEST(Math, ExclusiveOrAsConfiguredInvertsTheLinkState) {
  FiringOn on;
  THIMath inverter;
  inverter.OpType = THIMath::Xor;
  inverter.Op2 = 1.0;
  Recorder r;
  inverter.EventResult = r.Link();
  FireInteger(LinkTo<&THIMath::doOperation>(&inverter), 1);
  FireInteger(LinkTo<&THIMath::doOperation>(&inverter), 0);
  ASSERT_EQ(r.Events.size(), 2u);
  EXPECT_EQ(r.Events[0].Value.KindOf(), dtInteger);
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"0", "1"}));
}

TEST(Math, OperationsAndFailures) {
  double result = 0;
  EXPECT_TRUE(Calculate(THIMath::Add, 2, 3, result));
  EXPECT_EQ(result, 5);
  EXPECT_TRUE(Calculate(THIMath::Xor, 2.6, 1, result));  // nearest integers: 3 ^ 1
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(Calculate(THIMath::Divide, 1, 0, result));
  EXPECT_FALSE(Calculate(THIMath::Modulo, 1, 0.2, result));
  EXPECT_FALSE(Calculate(99, 1, 1, result));
}

TEST(ArrayEnum, RaisesEveryItemThenTheEndAndNothingWithoutAnArray) {
  FiringOn on;
  TValueArray array;
  array.GetItem = [](const TData& index, TData& value) {
    int32_t i = AsIndex(index);
    if (i < 0 || i > 1) return value = MakeNull(), false;
    value = MakeString(i == 0 ? "a" : "b");
    return true;
  };
  array.ItemCount = [] { return 2; };
  ValueSource source;
  source.Value = MakeArray(&array);
  THIArrayEnum enumerator;
  Recorder items, end;
  enumerator.ArrayPoint = source.Link();
  enumerator.EventItem = items.Link();
  enumerator.EndEnum = end.Link();
  FireNull(LinkTo<&THIArrayEnum::doEnum>(&enumerator));
  EXPECT_EQ(items.Texts(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(end.Events.size(), 1u);
  source.Value = MakeNull();
  FireNull(LinkTo<&THIArrayEnum::doEnum>(&enumerator));
  EXPECT_EQ(items.Events.size(), 2u);
  EXPECT_EQ(end.Events.size(), 1u);
}

TEST(Memory, StoresTheFirstValueAndResetsToTheDefault) {
  FiringOn on;
  THIMemory memory(MakeInteger(1));
  Recorder changes;
  memory.EventData = changes.Link();
  TData answer;
  memory.Value(answer, 0);
  EXPECT_EQ(AsInteger(answer), 1);
  TData value = MakeInteger(2);
  TData* anchor = AppendChain(value, MakeString("tail"));
  TData fired = value;
  Fire(LinkTo<&THIMemory::doValue>(&memory), fired);
  FreeChainTail(*anchor);  // the stored value must not refer to the freed record
  memory.Value(answer, 0);
  EXPECT_EQ(AsInteger(answer), 2);
  EXPECT_EQ(answer.Next, nullptr);
  FireNull(LinkTo<&THIMemory::doClear>(&memory));
  memory.Value(answer, 0);
  EXPECT_EQ(AsInteger(answer), 1);
  EXPECT_EQ(changes.Texts(), (std::vector<std::string>{"2", "1"}));
}

TEST(FormatStr, ReplacesPlaceholdersByParametersAsText) {
  FiringOn on;
  THIFormatStr format(2);
  format.Mask = "Error: %1";
  Recorder r;
  format.EventFString = r.Link();
  FireInteger(LinkTo<&THIFormatStr::doString>(&format), 2);
  ValueSource cr;  // a linked first parameter; null reads as the empty text
  format.Mask = "%1\n";
  format.ParameterPoints[0] = cr.Link();
  FireNull(LinkTo<&THIFormatStr::doString>(&format));
  cr.Value = MakeString("\r");
  FireNull(LinkTo<&THIFormatStr::doString>(&format));
  EXPECT_EQ(r.Texts(), (std::vector<std::string>{"Error: 2", "\n", "\r\n"}));
  EXPECT_EQ(FormatMask("%2%1%3%", {"a%2", "b"}), "ba%2%3%");
}

// Answers a read only after its output has run, so what the output stores is what the read gets.
struct StoreOnEvent {
  THIEventFromData* target;
  void doEvent(TData&, uint16_t) { FireString(LinkTo<&THIEventFromData::doData>(target), "stored by the event"); }
};

TEST(EventFromData, ReadFiresFirstThenAnswersTheNewValue) {
  FiringOn on;
  THIEventFromData source;
  StoreOnEvent store{&source};
  source.EventData = LinkTo<&StoreOnEvent::doEvent>(&store);
  TData answer;
  Query(LinkTo<&THIEventFromData::GetData>(&source), answer);
  EXPECT_EQ(AsText(answer), "stored by the event");
}

TEST(IndexToChanel, RoutesByIndexWithItsOwnValueOrTheIncoming) {
  FiringOn on;
  THIIndexToChanel route(2);
  ValueSource index;
  Recorder out0, out1;
  route.IndexPoint = index.Link();
  route.Outputs[0] = out0.Link();
  route.Outputs[1] = out1.Link();
  index.Value = MakeInteger(1);
  route.Data = MakeString("\r");
  FireString(LinkTo<&THIIndexToChanel::doEvent>(&route), "in");
  route.Data = MakeNull();
  index.Value = MakeInteger(0);
  FireString(LinkTo<&THIIndexToChanel::doEvent>(&route), "in");
  index.Value = MakeInteger(2);
  FireString(LinkTo<&THIIndexToChanel::doEvent>(&route), "lost");
  index.Value = MakeInteger(-1);
  FireString(LinkTo<&THIIndexToChanel::doEvent>(&route), "lost");
  EXPECT_EQ(out1.Texts(), std::vector<std::string>{"\r"});
  EXPECT_EQ(out0.Texts(), std::vector<std::string>{"in"});
}

TEST(KeyMask, ModifierStates) {
  using K = THIKeyMask;
  EXPECT_TRUE(ModifiersMatch(ui::ModShift | ui::ModCtrl, K::Down, K::Down, K::NotExamined));
  EXPECT_TRUE(ModifiersMatch(ui::ModShift | ui::ModCtrl | ui::ModAlt, K::Down, K::Down, K::NotExamined));
  EXPECT_FALSE(ModifiersMatch(ui::ModCtrl, K::Down, K::Down, K::NotExamined));
  EXPECT_FALSE(ModifiersMatch(ui::ModShift, K::Down, K::Down, K::NotExamined));
  EXPECT_FALSE(ModifiersMatch(0, K::Down, K::Down, K::NotExamined));
  EXPECT_TRUE(ModifiersMatch(0, K::Up, K::NotExamined, K::Up));
  EXPECT_FALSE(ModifiersMatch(ui::ModAlt, K::Up, K::NotExamined, K::Up));
}

}  // namespace
