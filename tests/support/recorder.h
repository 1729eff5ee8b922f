#pragma once
// A receiver for tests: records every event it gets, with the chain behind it as texts.
#include <string>
#include <vector>

#include "elements/link.h"

struct Recorded {
  TData Value;                     // the first value, cut from its chain
  std::vector<std::string> Chain;  // AsText of every value of the chain, the first included
  uint16_t Index = 0;
};

class Recorder {
 public:
  std::vector<Recorded> Events;

  void doEvent(TData& value, uint16_t index) {
    Recorded r;
    r.Value = value;
    r.Value.Next = nullptr;
    r.Value.Kind = value.KindOf();
    for (const TData* d = &value; d; d = d->Next) r.Chain.push_back(AsText(*d));
    r.Index = index;
    Events.push_back(r);
  }
  TLink Link(uint16_t index = 0) { return LinkTo<&Recorder::doEvent>(this, index); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& e : Events) texts.push_back(AsText(e.Value));
    return texts;
  }
};

// A data point for tests: answers whatever value it holds.
class ValueSource {
 public:
  TData Value;
  int Reads = 0;
  void Read(TData& answer, uint16_t) {
    ++Reads;
    answer = Value;
  }
  TLink Link() { return LinkTo<&ValueSource::Read>(this); }
};

// Turns firing on for one test and off again afterwards, as the start step would.
struct FiringOn {
  FiringOn() { SetFiringEnabled(true); }
  ~FiringOn() { SetFiringEnabled(false); }
};
