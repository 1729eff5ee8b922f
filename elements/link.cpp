/*
 * Delivers values along links behind one flag that gates both firing and reading. The typed
 * helpers wrap their argument in a local value and pass it to Fire, which calls the target's
 * handler. A handler can name a further link through ForwardTo, and Fire then follows it in its
 * own loop, so a run of forwards doesn't deepen the stack.
 */
#include "elements/link.h"

#include <vector>

namespace {
bool firingOn = false;
std::vector<std::function<void()>>& StartHandlers() {
  static std::vector<std::function<void()>> handlers;
  return handlers;
}
}  // namespace

void Fire(const Link& link, Value& value) {
  if (!firingOn) return;
  const Link* current = &link;
  while (current && current->Handler) {
    current->Handler(current->Target, value, current->Index);
    if (!(value.Kind & ForwardMark)) break;
    // Mark and Forward are cleared before the next handler runs, so one that doesn't forward ends
    // the loop.
    value.Kind &= ~ForwardMark;
    current = value.Forward;
    value.Forward = nullptr;
  }
}

void FireNull(const Link& link) {
  Value fired;
  Fire(link, fired);
}

void FireInteger(const Link& link, int32_t n) {
  Value fired = MakeInteger(n);
  Fire(link, fired);
}

void FireString(const Link& link, const std::string& s) {
  if (!link.Handler) return;  // an output linked nowhere: no copy of the text for nobody
  Value fired = MakeString(s);
  Fire(link, fired);
}

void FireReal(const Link& link, double x) {
  Value fired = MakeReal(x);
  Fire(link, fired);
}

void FireStream(const Link& link, Stream* stream) {
  Value fired = MakeStream(stream);
  Fire(link, fired);
}

void FireValue(const Link& link, const Value& value) {
  if (!link.Handler) return;
  Value fired = value;
  Fire(link, fired);
}

void ForwardTo(Value& incoming, const Value& outgoing, const Link& link) {
  if (&incoming != &outgoing) incoming = outgoing;
  incoming.Forward = &link;
  incoming.Kind |= ForwardMark;
}

void Query(const Link& link, Value& answer) {
  // With the gate shut, the answer keeps what the caller left in it.
  if (!firingOn) return;
  SetNull(answer);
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
    // Copied, since a registration during the call may reallocate the vector and destroy the
    // running function.
    auto handler = handlers[i];
    handler();
  }
  handlers.clear();
}
