/*
 * A read fires first, so a receiver can call doData and supply the very answer returned.
 */
#include "elements/hiEventFromData.h"

void THIEventFromData::doData(TData& value, uint16_t) {
  stored_ = value;
  stored_.Next = nullptr;
}

void THIEventFromData::GetData(TData& answer, uint16_t) {
  FireNull(EventData);
  answer = stored_;
}
