/*
 * Keeps no copy of the text: reads, changes and Enter events take it from the native control at
 * that moment.
 */
#include "elements/edit.h"

#include "elements/take.h"

void Edit::SetText(Value& value, uint16_t) { ui::SetText(Handle(), TakeText(value, Link{}, std::string())); }

void Edit::GetText(Value& answer, uint16_t) { answer = MakeString(ui::Text(Handle())); }

void Edit::KeyDown(int vk) {
  if (vk == ui::VkReturn && OnEnter.Linked())
    FireString(OnEnter, ui::Text(Handle()));
  else
    FireInteger(OnKeyDown, vk);
}

void Edit::TextChanged() { FireString(OnChange, ui::Text(Handle())); }
