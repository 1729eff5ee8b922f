#pragma once
// Exceptions never cross a window procedure: a fault that nothing handled ends the program.
#include <exception>

#include "platform/ui.h"

namespace win {

template <class Body>
auto Guarded(Body&& body) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (const std::exception& fault) {
    ui::FatalFault(fault.what());
  } catch (...) {
    ui::FatalFault("Unhandled exception");
  }
}

}  // namespace win
