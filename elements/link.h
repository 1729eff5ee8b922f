#pragma once
// Links between elements: firing events, reading data points, and the start gate.
#include <cstdint>
#include <functional>
#include <string>

#include "elements/data.h"

// One event output or data point: an input operation of the target, the target, and an index.
struct TLink {
  using THandler = void (*)(void* target, TData& value, uint16_t index);
  THandler Handler = nullptr;
  void* Target = nullptr;
  uint16_t Index = 0;

  bool Linked() const { return Handler != nullptr; }
};

// Makes a link to a member operation of the common form: LinkTo<&THIHub::doEvent>(hub, 1).
template <auto Operation, class T>
TLink LinkTo(T* target, uint16_t index = 0) {
  TLink link;
  link.Handler = [](void* t, TData& value, uint16_t i) { (static_cast<T*>(t)->*Operation)(value, i); };
  link.Target = target;
  link.Index = index;
  return link;
}

void Fire(const TLink& link, TData& value);
void FireNull(const TLink& link);
void FireInteger(const TLink& link, int32_t n);
void FireString(const TLink& link, const std::string& s);
void FireReal(const TLink& link, double x);
void FireStream(const TLink& link, TStream* stream);
void FireValue(const TLink& link, const TData& value);  // fires a copy
// Ends an input operation by handing `outgoing` on along `link` from the firing loop, not deeper.
void ForwardTo(TData& incoming, const TData& outgoing, const TLink& link);

void Query(const TLink& link, TData& answer);

// Start gate: firing and data reads are off while schemes are built.
bool FiringEnabled();
void SetFiringEnabled(bool on);
void RegisterStartHandler(std::function<void()> handler);
// Switches firing on and runs the start handlers registered so far, in registration order.
void RunStartStep();
