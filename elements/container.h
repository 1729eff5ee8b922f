#pragma once
// A child scheme seen from its parent: the element that builds it and carries events and reads
// across its ports.
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/child_scheme.h"
#include "elements/link.h"
#include "elements/port_block.h"

class ControlElement;
class Container;

using SchemeFactory = ChildScheme* (*)(Container* container, ControlElement* parentControl, Scheme* parentScheme);

class Container {
 public:
  Container(ControlElement* parentControl, Scheme* parentScheme, size_t outputs, size_t dataInputs);
  ~Container();

  PortBlock* Child = nullptr;
  SchemeFactory Factory = nullptr;
  ControlElement* ParentControl = nullptr;
  uint8_t Mode = 0;  // 0: build the child as soon as the factory is given; otherwise on first use
  std::vector<Link> Outputs;
  std::vector<Link> DataInputs;
  Scheme* ParentScheme = nullptr;

  void SetFactory(SchemeFactory factory);
  void PortEvent(Value& value, uint16_t index);        // container input: into the child
  void PortData(Value& answer, uint16_t index);        // container data output: read from the child
  ChildScheme* Built() const { return child_.get(); }  // null until built

 private:
  void Build();
  std::unique_ptr<ChildScheme> child_;
};

// The factory of a child scheme class whose constructor takes (container, parent scheme, parent control).
template <class Child>
ChildScheme* ChildFactory(Container* container, ControlElement* parentControl, Scheme* parentScheme) {
  return new Child(container, parentScheme, parentControl);
}
