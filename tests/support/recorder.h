#pragma once
// A receiver for tests: records every event it gets, with the chain behind it as texts.
#include <string>
#include <vector>

#include "elements/link.h"

struct Recorded {
  Value First;                     // the first value, cut from its chain
  std::vector<std::string> Chain;  // AsText of every value of the chain, the first included
  uint16_t Index = 0;
};

class Recorder {
 public:
  std::vector<Recorded> Events;

  void Take(Value& value, uint16_t index) {
    Recorded r;
    r.First = value;
    r.First.Next = nullptr;
    r.First.Kind = value.KindOf();
    for (const Value* d = &value; d; d = d->Next) r.Chain.push_back(AsText(*d));
    r.Index = index;
    Events.push_back(r);
  }
  Link Input(uint16_t index = 0) { return LinkTo<&Recorder::Take>(this, index); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& e : Events) texts.push_back(AsText(e.First));
    return texts;
  }
};

// A data point for tests: answers whatever value it holds.
class ValueSource {
 public:
  Value Answer;
  int Reads = 0;
  void Read(Value& answer, uint16_t) {
    ++Reads;
    answer = Answer;
  }
  Link Point() { return LinkTo<&ValueSource::Read>(this); }
};

// Turns firing on for one test and off again afterwards, as the start step would.
struct FiringOn {
  FiringOn() { SetFiringEnabled(true); }
  ~FiringOn() { SetFiringEnabled(false); }
};
