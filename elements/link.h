#pragma once
// Links between elements: firing events, reading data points, and the start gate.
#include <cstdint>
#include <functional>
#include <string>

#include "elements/value.h"

// One event output or data point: an input operation of the target, the target, and an index.
struct Link {
  using HandlerFunction = void (*)(void* target, Value& value, uint16_t index);
  HandlerFunction Handler = nullptr;
  void* Target = nullptr;
  uint16_t Index = 0;

  bool Linked() const { return Handler != nullptr; }
};

// Makes a link to a member operation of the common form: LinkTo<&Sequence::Run>(hub, 1).
template <auto Operation, class T>
Link LinkTo(T* target, uint16_t index = 0) {
  Link link;
  link.Handler = [](void* t, Value& value, uint16_t i) { (static_cast<T*>(t)->*Operation)(value, i); };
  link.Target = target;
  link.Index = index;
  return link;
}

void Fire(const Link& link, Value& value);
void FireNull(const Link& link);
void FireInteger(const Link& link, int32_t n);
void FireString(const Link& link, const std::string& s);
void FireReal(const Link& link, double x);
void FireStream(const Link& link, Stream* stream);
void FireValue(const Link& link, const Value& value);  // fires a copy
// Ends an input operation by handing `outgoing` on along `link` from the firing loop, not deeper.
void ForwardTo(Value& incoming, const Value& outgoing, const Link& link);

void Query(const Link& link, Value& answer);

// Start gate: firing and data reads are off while schemes are built.
bool FiringEnabled();
void SetFiringEnabled(bool on);
void RegisterStartHandler(std::function<void()> handler);
// Switches firing on and runs the start handlers registered so far, in registration order.
void RunStartStep();
