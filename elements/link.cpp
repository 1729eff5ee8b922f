#include "elements/link.h"

#include <vector>

namespace {
bool firingOn = false;
std::vector<std::function<void()>>& StartHandlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}
}  // namespace

void Fire(const TLink& link, TData& value) {
  if (!firingOn) return;
  const TLink* current = &link;
  while (current && current->Handler) {
    current->Handler(current->Target, value, current->Index);
    if (!(value.Kind & ForwardMark)) break;
    value.Kind &= ~ForwardMark;
    current = value.Forward;
    value.Forward = nullptr;
  }
}

void FireNull(const TLink& link) {
  TData d;
  Fire(link, d);
}

void FireInteger(const TLink& link, int32_t n) {
  TData d = MakeInteger(n);
  Fire(link, d);
}

void FireString(const TLink& link, const std::string& s) {
  TData d = MakeString(s);
  Fire(link, d);
}

void FireReal(const TLink& link, double x) {
  TData d = MakeReal(x);
  Fire(link, d);
}

void FireStream(const TLink& link, TStream* stream) {
  TData d = MakeStream(stream);
  Fire(link, d);
}

void FireValue(const TLink& link, const TData& value) {
  TData d = value;
  Fire(link, d);
}

void ForwardTo(TData& incoming, const TData& outgoing, const TLink& link) {
  if (&incoming != &outgoing) incoming = outgoing;
  incoming.Forward = &link;
  incoming.Kind |= ForwardMark;
}

void Query(const TLink& link, TData& answer) {
  if (!firingOn) return;
  answer = TData{};
  if (link.Handler) link.Handler(link.Target, answer, link.Index);
}

bool FiringEnabled() { return firingOn; }

void SetFiringEnabled(bool on) { firingOn = on; }

void RegisterStartHandler(std::function<void()> handler) { StartHandlers().push_back(std::move(handler)); }

void RunStartStep() {
  firingOn = true;
  // A handler may register another; index-based so the vector may grow meanwhile.
  auto& handlers = StartHandlers();
  for (size_t i = 0; i < handlers.size(); ++i) {
    auto handler = handlers[i];
    handler();
  }
  handlers.clear();
}
