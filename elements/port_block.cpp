/*
 * Passes traffic from inside a child scheme out to its container: events to the container's
 * outputs, reads to its data inputs.
 */
#include "elements/port_block.h"

#include "elements/container.h"

// The leading :: names the class, since the member Container hides it in this scope.
PortBlock::PortBlock(::Container* container, ChildScheme* owner, size_t inputs, size_t dataOutputs)
    : Container(container), Owner(owner), Inputs(inputs), DataOutputs(dataOutputs) {}

void PortBlock::RaiseOutput(Value& value, uint16_t index) {
  // An index beyond the container's outputs drops the event.
  if (index < Container->Outputs.size()) Fire(Container->Outputs[index], value);
}

void PortBlock::ReadDataInput(Value& answer, uint16_t index) {
  if (index < Container->DataInputs.size() && Container->DataInputs[index].Linked())
    Query(Container->DataInputs[index], answer);
  else
    answer = MakeNoLink();
}
