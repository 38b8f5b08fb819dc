/*
 * Loads libEGL and libGL at run time and fills one process-wide table of entry points for each. A
 * load succeeds only when the library opens and every name in its table resolves; later loads then
 * return at once. Loading and unloading share one lock, while EGLProcs and GLProcs hand out the
 * tables without it, so callers load first and use the entries only while the library stays
 * loaded.
 */
#include "QztPWCast/Q3XEGLLoader.h"

#include <dlfcn.h>

#include <mutex>

namespace qztpwcast {

namespace {

using TGetProcAddress = void* (*)(const char*);

// A Handle without Ready marks a library that opened but lacked an entry point; the next load
// closes it and starts over.
struct TLoadedLibrary {
  void* Handle = nullptr;
  bool Ready = false;  // the library and every entry point were found
};

std::mutex GLoaderLock;
TLoadedLibrary GEGLLibrary;
TLoadedLibrary GGLLibrary;
TEGLProcs GEGL;
TGLProcs GGL;

// The entry-point slots of each table, in the order of its names.
void** EGLSlot(size_t AIndex) {
  void** slots[] = {reinterpret_cast<void**>(&GEGL.eglBindAPI),
                    reinterpret_cast<void**>(&GEGL.eglCreateContext),
                    reinterpret_cast<void**>(&GEGL.eglDestroyContext),
                    reinterpret_cast<void**>(&GEGL.eglTerminate),
                    reinterpret_cast<void**>(&GEGL.eglCreateImageKHR),
                    reinterpret_cast<void**>(&GEGL.eglDestroyImageKHR),
                    reinterpret_cast<void**>(&GEGL.eglGetError),
                    reinterpret_cast<void**>(&GEGL.eglGetPlatformDisplay),
                    reinterpret_cast<void**>(&GEGL.eglGetPlatformDisplayEXT),
                    reinterpret_cast<void**>(&GEGL.eglInitialize),
                    reinterpret_cast<void**>(&GEGL.eglMakeCurrent),
                    reinterpret_cast<void**>(&GEGL.eglQueryDmaBufFormatsEXT),
                    reinterpret_cast<void**>(&GEGL.eglQueryDmaBufModifiersEXT),
                    reinterpret_cast<void**>(&GEGL.eglQueryString),
                    reinterpret_cast<void**>(&GEGL.glEGLImageTargetTexture2DOES)};
  // Slots and names are paired by index. This checks that their numbers agree, not their order, so
  // a new entry must go to the same position in both.
  static_assert(std::size(slots) == std::size(kEGLProcNames));
  return slots[AIndex];
}

void** GLSlot(size_t AIndex) {
  void** slots[] = {
      reinterpret_cast<void**>(&GGL.glBindTexture), reinterpret_cast<void**>(&GGL.glDeleteTextures),
      reinterpret_cast<void**>(&GGL.glGenTextures), reinterpret_cast<void**>(&GGL.glGetError),
      reinterpret_cast<void**>(&GGL.glGetString),   reinterpret_cast<void**>(&GGL.glGetStringi),
      reinterpret_cast<void**>(&GGL.glGetTexImage), reinterpret_cast<void**>(&GGL.glTexParameteri)};
  static_assert(std::size(slots) == std::size(kGLProcNames));
  return slots[AIndex];
}

// Opens ALibrary and looks up AGetProcName in it; null (nothing left open)
// when either fails.
TGetProcAddress OpenWithGetProc(const char* ALibrary, const char* AGetProcName, void*& AHandle) {
  // RTLD_LOCAL keeps the library's symbols from resolving names in libraries loaded later.
  AHandle = dlopen(ALibrary, RTLD_NOW | RTLD_LOCAL);
  if (!AHandle) return nullptr;
  auto getProc = reinterpret_cast<TGetProcAddress>(dlsym(AHandle, AGetProcName));
  if (!getProc) {
    dlclose(AHandle);
    AHandle = nullptr;
  }
  return getProc;
}

// Resolves every name of a table; false when any is missing.
template <size_t N>
bool ResolveAll(TGetProcAddress AGetProc, const char* const (&ANames)[N], void** (*ASlot)(size_t)) {
  // Goes on after a missing name, so the other slots are still filled. A non-null pointer does not
  // prove that the driver supports the function; extension strings tell that.
  bool all = true;
  for (size_t i = 0; i < N; ++i) {
    *ASlot(i) = AGetProc(ANames[i]);
    if (!*ASlot(i)) all = false;
  }
  return all;
}

}  // namespace

bool LoadEGL() {
  std::lock_guard<std::mutex> lock(GLoaderLock);
  if (GEGLLibrary.Ready) return true;
  // Left over from an incomplete load; closed here because OpenWithGetProc overwrites the handle.
  if (GEGLLibrary.Handle) dlclose(GEGLLibrary.Handle);
  GEGL = {};
  TGetProcAddress getProc = OpenWithGetProc("libEGL.so.1", "eglGetProcAddress", GEGLLibrary.Handle);
  if (!getProc) return false;
  GEGLLibrary.Ready = ResolveAll(getProc, kEGLProcNames, EGLSlot);
  return GEGLLibrary.Ready;
}

bool LoadGL() {
  std::lock_guard<std::mutex> lock(GLoaderLock);
  if (GGLLibrary.Ready) return true;
  if (GGLLibrary.Handle) dlclose(GGLLibrary.Handle);
  GGL = {};
  TGetProcAddress getProc = OpenWithGetProc("libGL.so.1", "glXGetProcAddressARB", GGLLibrary.Handle);
  // Also tried when libGL.so.1 opened but lacked the lookup function; that handle is closed by
  // then.
  if (!getProc) getProc = OpenWithGetProc("libGL.so", "glXGetProcAddressARB", GGLLibrary.Handle);
  if (!getProc) return false;
  GGLLibrary.Ready = ResolveAll(getProc, kGLProcNames, GLSlot);
  return GGLLibrary.Ready;
}

// Loads are not counted: one call closes the library and nulls the table for every user.
void UnloadEGL() {
  std::lock_guard<std::mutex> lock(GLoaderLock);
  if (GEGLLibrary.Handle) dlclose(GEGLLibrary.Handle);
  GEGLLibrary = {};
  GEGL = {};
}

void UnloadGL() {
  std::lock_guard<std::mutex> lock(GLoaderLock);
  if (GGLLibrary.Handle) dlclose(GGLLibrary.Handle);
  GGLLibrary = {};
  GGL = {};
}

// The reference stays valid for the whole process, but its entries are null before a load and
// after an unload.
const TEGLProcs& EGLProcs() { return GEGL; }
const TGLProcs& GLProcs() { return GGL; }

}  // namespace qztpwcast
