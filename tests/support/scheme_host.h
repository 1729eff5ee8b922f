#pragma once
// Hosts one child scheme in a container on a test window, as its parent scheme would.
#include "elements/container.h"
#include "tests/support/window_fixture.h"

class HostScheme : public Scheme {};

template <class Child>
Child* BuildChild(Container& container) {
  container.SetFactory(ChildFactory<Child>);
  return static_cast<Child*>(container.Built());
}
