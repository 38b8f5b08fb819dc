// The few EGL calls that go through libepoxy. Kept apart from the loader's
// units: libepoxy's header turns every EGL name into a macro.
#pragma once

#include <cstdint>

namespace qztpwcast {

// eglQueryString; null when there is no such text.
const char* EpoxyQueryString(void* ADisplay, int32_t AName);
// eglGetError.
int32_t EpoxyGetError();
// Whether libepoxy offers eglGetPlatformDisplay (EGL 1.5).
bool EpoxyHasPlatformDisplay();

}  // namespace qztpwcast
