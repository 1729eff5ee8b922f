#pragma once
// The object callback every rich-edit log carries, so the control supports embedded objects.
#include <windows.h>

#include <richole.h>

namespace win {

// A new callback with one reference, which the caller gives up with Release.
IRichEditOleCallback* NewRichEditCallback();

}  // namespace win
