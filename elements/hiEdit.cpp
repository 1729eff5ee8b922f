/*
 * Moves text between the native edit and the links, reading it from the control at each use.
 */
#include "elements/hiEdit.h"

#include "elements/take.h"

void THIEdit::doText(TData& value, uint16_t) { ui::SetText(Handle(), TakeText(value, TLink{}, std::string())); }

void THIEdit::GetText(TData& answer, uint16_t) { answer = MakeString(ui::Text(Handle())); }

void THIEdit::KeyDown(int vk) {
  // With EventEnter linked, Enter carries the whole text instead of its key code.
  if (vk == ui::VkReturn && EventEnter.Linked())
    FireString(EventEnter, ui::Text(Handle()));
  else
    FireInteger(EventKeyDown, vk);
}

void THIEdit::TextChanged() { FireString(EventChange, ui::Text(Handle())); }
