#pragma once
// Child schemes: the container seen from the parent, the port block seen from inside.
#include <cstdint>
#include <memory>
#include <vector>

#include "elements/link.h"
#include "elements/scheme.h"

class THIControl;
class THIEditMulti;
class THIMultiElement;

// Base of every generated child scheme: its panel or group box and its port block.
class TClassMultiBase : public TScheme {
 public:
  THIControl* Frame = nullptr;
  THIEditMulti* Ports = nullptr;
};

using TChildFactory = TClassMultiBase* (*)(THIMultiElement* container, THIControl* parentControl,
                                           TScheme* parentScheme);

class THIMultiElement {
 public:
  THIMultiElement(THIControl* parentControl, TScheme* parentScheme, size_t outputs, size_t dataInputs);
  ~THIMultiElement();

  THIEditMulti* Child = nullptr;
  TChildFactory Factory = nullptr;
  THIControl* ParentControl = nullptr;
  uint8_t Mode = 0;  // 0: build the child as soon as the factory is given; otherwise on first use
  std::vector<TLink> Outputs;
  std::vector<TLink> DataInputs;
  TScheme* ParentScheme = nullptr;

  void SetFactory(TChildFactory factory);
  void PortEvent(TData& value, uint16_t index);  // container input: into the child
  void PortData(TData& answer, uint16_t index);  // container data output: read from the child
  TClassMultiBase* Scheme() const { return scheme_.get(); }

 private:
  void Build();
  std::unique_ptr<TClassMultiBase> scheme_;
};

class THIEditMulti {
 public:
  THIEditMulti(THIMultiElement* container, TClassMultiBase* owner, size_t inputs, size_t dataOutputs);

  THIMultiElement* Container;
  TClassMultiBase* Owner;
  std::vector<TLink> Inputs;
  std::vector<TLink> DataOutputs;

  void RaiseOutput(TData& value, uint16_t index);     // fires the container's output
  void ReadDataInput(TData& answer, uint16_t index);  // reads the container's data input
};

// The factory of a child scheme class whose constructor takes (container, parent scheme, parent control).
template <class Scheme>
TClassMultiBase* ChildFactory(THIMultiElement* container, THIControl* parentControl, TScheme* parentScheme) {
  return new Scheme(container, parentScheme, parentControl);
}
