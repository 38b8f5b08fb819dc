/*
 * Forwards EGL queries to libepoxy, whose version number is ten times major plus minor: 15 is EGL
 * 1.5.
 */
#include "QztPWCast/Q3XEpoxy.h"

#include <epoxy/egl.h>

namespace qztpwcast {

const char* EpoxyQueryString(void* ADisplay, int32_t AName) {
  return eglQueryString(static_cast<EGLDisplay>(ADisplay), AName);
}

int32_t EpoxyGetError() { return eglGetError(); }

bool EpoxyHasPlatformDisplay() { return epoxy_has_egl() && epoxy_egl_version(EGL_NO_DISPLAY) >= 15; }

}  // namespace qztpwcast
