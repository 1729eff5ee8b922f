/*
 * Keeps one value without its chain; receivers of OnRead may replace it before the read is
 * answered.
 */
#include "elements/read_notifier.h"

void ReadNotifier::Set(Value& value, uint16_t) {
  stored_ = value;
  stored_.Next = nullptr;
}

void ReadNotifier::Get(Value& answer, uint16_t) {
  FireNull(OnRead);
  answer = stored_;
}
