/*
 * Builds containers around a small child scheme and checks what crosses the border between them.
 * An event sent to a container port goes to the child's input link of that number, and a raised
 * output comes back out through the container's own links. Data reads take the same path and
 * return an answer. The child logs what its recorder saw and whether firing was on while it was
 * built, and the destruction log shows the order in which its elements went.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/container.h"
#include "tests/support/recorder.h"

namespace {

// Shared by the whole file: every test that builds a TestChild adds to it, so a test must clear it
// before reading it.
std::vector<std::string> destroyed;

struct Tracked {
  explicit Tracked(std::string n) : name(std::move(n)) {}
  ~Tracked() { destroyed.push_back(name); }
  std::string name;
};

// A child scheme: input 0 goes to a recorder, input 1 raises output 0, data output 0 reads data
// input 0, data output 1 is left unlinked; an event fired while it is built must reach nobody.
class TestChild : public ChildScheme {
 public:
  TestChild(Container* container, Scheme*) {
    // "first" and "last" are made around the other elements, so their places in the destruction
    // log show the direction of the teardown.
    Make<Tracked>("first");
    Ports = Make<PortBlock>(container, this, 3, 2);
    inner = Make<Recorder>();
    Make<Tracked>("last");
    Ports->Inputs[0] = inner->Input();
    Ports->Inputs[1] = LinkTo<&PortBlock::RaiseOutput>(Ports, 0);
    Ports->DataOutputs[0] = LinkTo<&PortBlock::ReadDataInput>(Ports, 0);
    firingDuringBuild = FiringEnabled();
    FireString(Ports->Inputs[0], "during build");
  }
  Recorder* inner = nullptr;
  // Starts as true so that a constructor that never recorded the state would fail the test.
  bool firingDuringBuild = true;
};

ChildScheme* MakeTestChild(Container* container, ControlElement*, Scheme* parent) {
  return new TestChild(container, parent);
}

TEST(Container, PortsCrossInBothDirections) {
  FiringOn on;
  Recorder outside;
  ValueSource parentValue;
  parentValue.Answer = MakeInteger(42);
  Container container(nullptr, nullptr, 1, 1);
  container.Outputs[0] = outside.Input();
  container.DataInputs[0] = parentValue.Point();
  container.SetFactory(MakeTestChild);
  // With Mode left alone the child exists as soon as the factory is set, so nothing has to be
  // fired to get it.
  auto* child = static_cast<TestChild*>(container.Built());

  EXPECT_FALSE(child->firingDuringBuild);
  EXPECT_TRUE(FiringEnabled()) << "firing is restored after the build";
  EXPECT_TRUE(child->inner->Events.empty()) << "an event during the build reaches nobody";

  Value value = MakeString("in");
  container.PortEvent(value, 0);
  ASSERT_EQ(child->inner->Texts(), std::vector<std::string>{"in"});

  Value up = MakeString("up");
  container.PortEvent(up, 1);
  EXPECT_EQ(outside.Texts(), std::vector<std::string>{"up"});

  Value answer;
  container.PortData(answer, 0);
  EXPECT_EQ(AsInteger(answer), 42);
  // The answer still holds 42 from the read before, so the no-link reply must have overwritten it.
  container.PortData(answer, 1);
  EXPECT_EQ(answer.KindOf(), KindNoLink) << "an unlinked inner point answers the no-link reply";

  Value nothing = MakeString("x");
  container.PortEvent(nothing, 2);  // inner link unlinked: nothing happens
  container.PortEvent(nothing, 9);  // no such port: nothing happens
  // Still only "in": "up" came in at port 1 and went straight to the output, past the inner
  // recorder.
  EXPECT_EQ(child->inner->Events.size(), 1u);
}

// Here the link inside the child exists and the container's own data input is the unlinked one, so
// the no-link reply has to come back through the port block.
TEST(Container, UnlinkedDataInputAnswersNoLinkReply) {
  FiringOn on;
  Container container(nullptr, nullptr, 0, 1);
  container.SetFactory(MakeTestChild);
  Value answer;
  container.PortData(answer, 0);
  EXPECT_EQ(answer.KindOf(), KindNoLink);
}

TEST(Container, BuildsOnFirstUseWhenModeIsNotZero) {
  FiringOn on;
  Container container(nullptr, nullptr, 1, 1);
  container.Mode = 1;
  container.SetFactory(MakeTestChild);
  EXPECT_EQ(container.Built(), nullptr);
  Value value = MakeString("first use");
  container.PortEvent(value, 0);
  ASSERT_NE(container.Built(), nullptr);
  EXPECT_EQ(static_cast<TestChild*>(container.Built())->inner->Texts(), std::vector<std::string>{"first use"});
}

TEST(Scheme, DestroysElementsInReverseOrderOfCreation) {
  destroyed.clear();
  {
    // The inner scope destroys the container, and the child with it, before the log is read.
    Container container(nullptr, nullptr, 1, 1);
    container.SetFactory(MakeTestChild);
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"last", "first"}));
}

}  // namespace
