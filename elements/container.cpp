/*
 * Builds the child scheme at most once, either when the factory arrives or on the first event or
 * read through a port. Without a factory, events are dropped and reads answer no link.
 */
#include "elements/container.h"

Container::Container(ControlElement* parentControl, Scheme* parentScheme, size_t outputs, size_t dataInputs)
    : ParentControl(parentControl), Outputs(outputs), DataInputs(dataInputs), ParentScheme(parentScheme) {}

Container::~Container() = default;

void Container::SetFactory(SchemeFactory factory) {
  Factory = factory;
  if (Mode == 0) Build();
}

void Container::Build() {
  if (child_ || !Factory) return;
  // Firing stays off while the factory runs. A container built inside another's factory finds it
  // already off and leaves the start step to the outer build.
  bool wasOn = FiringEnabled();
  SetFiringEnabled(false);
  child_.reset(Factory(this, ParentControl, ParentScheme));
  Child = child_->Ports;
  if (wasOn) RunStartStep();
}

void Container::PortEvent(Value& value, uint16_t index) {
  Build();
  if (Child && index < Child->Inputs.size()) Fire(Child->Inputs[index], value);
}

void Container::PortData(Value& answer, uint16_t index) {
  Build();
  if (Child && index < Child->DataOutputs.size() && Child->DataOutputs[index].Linked())
    Query(Child->DataOutputs[index], answer);
  else
    answer = MakeNoLink();
}
