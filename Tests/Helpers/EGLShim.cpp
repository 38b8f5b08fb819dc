// A stand-in for libEGL.so.1 whose eglGetProcAddress finds every entry
// point but eglQueryDmaBufModifiersEXT (an EGL without the modifier query).
#include <cstring>

extern "C" __attribute__((visibility("default"))) void* eglGetProcAddress(const char* AName) {
  static int entryPoint;
  if (std::strcmp(AName, "eglQueryDmaBufModifiersEXT") == 0) return nullptr;
  return &entryPoint;
}
