/*
 * Joins a parent scheme to a child scheme through two mirrored objects. Events and reads entering
 * the container go to the child's lists; those leaving the child go to the container's. The child
 * is built once, and its container links to its port block through Child.
 */
#include "elements/multi.h"

THIMultiElement::THIMultiElement(THIControl* parentControl, TScheme* parentScheme, size_t outputs,
                                 size_t dataInputs)
    : ParentControl(parentControl), Outputs(outputs), DataInputs(dataInputs), ParentScheme(parentScheme) {}

THIMultiElement::~THIMultiElement() = default;

void THIMultiElement::SetFactory(TChildFactory factory) {
  Factory = factory;
  // Mode is read here, so a deferred build needs it set before the factory is given.
  if (Mode == 0) Build();
}

void THIMultiElement::Build() {
  // Once built, further calls return here, which lets each port operation call Build first.
  if (scheme_ || !Factory) return;
  bool wasOn = FiringEnabled();
  // Firing is off while the factory runs, so nothing is raised through links that are still
  // incomplete.
  SetFiringEnabled(false);
  scheme_.reset(Factory(this, ParentControl, ParentScheme));
  Child = scheme_->Ports;
  // If firing was off before, the child's start handlers stay queued for a later start step.
  if (wasOn) RunStartStep();
}

void THIMultiElement::PortEvent(TData& value, uint16_t index) {
  Build();
  if (Child && index < Child->Inputs.size()) Fire(Child->Inputs[index], value);
}

void THIMultiElement::PortData(TData& answer, uint16_t index) {
  Build();
  // An index out of range or an unlinked port answers as no link, which a reader can tell from a
  // real value.
  if (Child && index < Child->DataOutputs.size() && Child->DataOutputs[index].Linked())
    Query(Child->DataOutputs[index], answer);
  else
    answer = MakeNoLink();
}

THIEditMulti::THIEditMulti(THIMultiElement* container, TClassMultiBase* owner, size_t inputs, size_t dataOutputs)
    : Container(container), Owner(owner), Inputs(inputs), DataOutputs(dataOutputs) {}

void THIEditMulti::RaiseOutput(TData& value, uint16_t index) {
  if (index < Container->Outputs.size()) Fire(Container->Outputs[index], value);
}

void THIEditMulti::ReadDataInput(TData& answer, uint16_t index) {
  if (index < Container->DataInputs.size() && Container->DataInputs[index].Linked())
    Query(Container->DataInputs[index], answer);
  else
    answer = MakeNoLink();
}
