/*
 * Appends text to a log, taking text, colour and style in that order from a point or the event's
 * chain.
 */
#include "elements/rich_edit.h"

#include "elements/take.h"

void RichEdit::Add(Value& value, uint16_t) {
  std::string text = TakeText(value, TextPoint, std::string());
  int32_t color = TakeInteger(value, ColorPoint, 0);
  int32_t style = TakeInteger(value, StylePoint, 0);
  // Checked after all three takes, so an empty text still uses up its colour and style.
  if (text.empty()) return;
  ui::RichAppend(Handle(), text, static_cast<uint32_t>(color), static_cast<unsigned>(style) & 7u);
}

void RichEdit::Clear(Value&, uint16_t) { ui::RichClear(Handle()); }
