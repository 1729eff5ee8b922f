#pragma once
// Hosts one child scheme in a container on a test window, as its parent scheme would.
#include "elements/multi.h"
#include "tests/support/window_fixture.h"

class HostScheme : public TScheme {};

template <class Child>
Child* BuildChild(THIMultiElement& container) {
  container.SetFactory(ChildFactory<Child>);
  return static_cast<Child*>(container.Scheme());
}
