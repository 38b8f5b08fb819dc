/*
 * Binds the libyuv shared library at run time and exposes its functions through wrapper objects.
 * Constructing a wrapper takes a use, and the first use opens the library and resolves the entry
 * points into one process-wide record; destroying the last wrapper closes it. Loading and
 * unloading run under that record's lock, but the pixel calls read the pointers without it,
 * relying on a live wrapper to keep the library loaded. Opening, lookup and closing go through a
 * replaceable loader.
 */
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

using TI420Scale = int (*)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, int, int, uint8_t*,
                           int, uint8_t*, int, uint8_t*, int, int, int, int);
using TARGBScale = int (*)(const uint8_t*, int, int, int, uint8_t*, int, int, int, int);
using TConvertFromI420 = int (*)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, uint8_t*, int,
                                 int, int, uint32_t);
using TConvertToI420 = int (*)(const uint8_t*, size_t, uint8_t*, int, uint8_t*, int, uint8_t*, int, int, int,
                               int, int, int, int, int, uint32_t);
using TConvertToARGB = int (*)(const uint8_t*, size_t, uint8_t*, int, int, int, int, int, int, int, int,
                               uint32_t);
using TARGBCopy = int (*)(const uint8_t*, int, uint8_t*, int, int, int);
using TARGBRect = int (*)(uint8_t*, int, int, int, int, int, uint32_t);
using TI420Rect = int (*)(uint8_t*, int, uint8_t*, int, uint8_t*, int, int, int, int, int, int, int, int);
using TARGBBlur = int (*)(const uint8_t*, int, uint8_t*, int, int32_t*, int, int, int, int);
using TI420Blend = int (*)(const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, const uint8_t*, int,
                           const uint8_t*, int, const uint8_t*, int, const uint8_t*, int, uint8_t*, int,
                           uint8_t*, int, uint8_t*, int, int, int);

// The process-wide state of the binding.
struct TYuvLibrary {
  std::mutex Lock;  // loads and unloads
  // Counts uses taken through AcquireYuvLibrary; a direct LoadYuvLibrary call does not add to it.
  std::atomic<int32_t> UseCount{0};
  // Decides whether a load or unload has work to do, independently of UseCount.
  bool Loaded = false;
  void* Handle = nullptr;
  // This pointer and those below are valid only while Loaded is true; a later load resolves them
  // afresh, perhaps to other addresses.
  TI420Scale I420Scale = nullptr;
  TARGBScale ARGBScale = nullptr;
  TConvertFromI420 ConvertFromI420 = nullptr;
  TConvertToI420 ConvertToI420 = nullptr;
  TConvertToARGB ConvertToARGB = nullptr;
  TARGBCopy ARGBCopy = nullptr;
  // Shares the copy signature: source, destination and their strides, then width and height.
  // ARGBToRGB24 does too.
  TARGBCopy ARGBGrayTo = nullptr;
  TARGBRect ARGBRect = nullptr;
  TI420Rect I420Rect = nullptr;
  TARGBBlur ARGBBlur = nullptr;
  TARGBCopy ARGBToRGB24 = nullptr;
  TI420Blend I420Blend = nullptr;
};

TYuvLibrary& Yuv() {
  static TYuvLibrary* library = new TYuvLibrary;  // outlives every static wrapper
  return *library;
}

TQ3XDynamicLoader GSystemLoader;
// Atomic because SetYuvLibraryLoader replaces it without taking the library's lock.
std::atomic<TQ3XDynamicLoader*> GLoader{&GSystemLoader};

template <class F>
void Resolve(const char* AName, F& AInto) {
  // The cast is unchecked, so the function types above must match libyuv's C signatures exactly,
  // including size_t for the sample size. A mismatch would compile and then pass wrong arguments.
  AInto = reinterpret_cast<F>(GLoader.load()->Symbol(Yuv().Handle, AName));
  // The symbol name doubles as the assertion text, which tells the reader which entry point is
  // missing.
  Q3X_ASSERT(AInto != nullptr, AName);
}

// Under Yuv().Lock.
void LoadLocked() {
  TYuvLibrary& y = Yuv();
  if (y.Loaded) return;
  const std::string path = GetProgramDir() + "/" + "libyuv.so";
  LogHook()->LogInfo(nullptr, "LoadYuvLibrary: path: " + path);
  TQ3XDynamicLoader* loader = GLoader.load();
  // Reset so that a nonzero value afterwards stems from this attempt, not from an earlier call.
  errno = 0;
  void* handle = loader->Open(path);
  // Handles below 32 count as failures, as the loader's older callers did.
  if (reinterpret_cast<uintptr_t>(handle) < 32) {
    // Copied at once, because the logging and string work that follow may change errno.
    const int code = errno;
    const std::string error = loader->LastError();
    LogHook()->LogError(nullptr, "LIBYUV: dlerror: " + error);
    // The loader does not always leave an error number: its text stands in.
    throw EOSError(
        Format("System Error.  Code: %d.\n%s", code, code ? std::string(std::strerror(code)) : error));
  }
  // Handle must be stored before the first Resolve, which reads it from the shared record. Loaded
  // is set this early so that, if a lookup throws, the cleanup in AcquireYuvLibrary finds an open
  // library and closes it.
  y.Handle = handle;
  y.Loaded = true;
  Resolve("I420Scale", y.I420Scale);
  Resolve("ARGBScale", y.ARGBScale);
  Resolve("ConvertFromI420", y.ConvertFromI420);
  Resolve("ConvertToI420", y.ConvertToI420);
  Resolve("ConvertToARGB", y.ConvertToARGB);
  Resolve("ARGBCopy", y.ARGBCopy);
  Resolve("ARGBGrayTo", y.ARGBGrayTo);
  Resolve("ARGBRect", y.ARGBRect);
  Resolve("I420Rect", y.I420Rect);
  Resolve("ARGBBlur", y.ARGBBlur);
  Resolve("ARGBToRGB24", y.ARGBToRGB24);
  Resolve("I420Blend", y.I420Blend);
}

// Expects the caller to hold the lock. Without a loaded library it does nothing, so it can also
// follow an Open that failed.
void UnloadLocked() {
  TYuvLibrary& y = Yuv();
  if (!y.Loaded) return;
  GLoader.load()->Close(y.Handle);
  y.Handle = nullptr;
  y.Loaded = false;
}

}  // namespace

void* TQ3XDynamicLoader::Open(const std::string& APath) {
  // Lazy binding puts off resolving the library's own function references until first use.
  // RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded later; dlsym on the handle
  // still finds them.
  return dlopen(APath.c_str(), RTLD_LAZY | RTLD_LOCAL);
}

void* TQ3XDynamicLoader::Symbol(void* AHandle, const char* AName) { return dlsym(AHandle, AName); }

void TQ3XDynamicLoader::Close(void* AHandle) { dlclose(AHandle); }

std::string TQ3XDynamicLoader::LastError() {
  // dlerror clears its message when read, so a second call in a row gives an empty string. Read it
  // once, soon after the failure.
  const char* text = dlerror();
  return text ? text : "";
}

// Set the loader while the library is closed: the handle is closed through the loader current at
// that time, which should be the one that opened it. Null selects the system loader.
void SetYuvLibraryLoader(TQ3XDynamicLoader* ALoader) { GLoader.store(ALoader ? ALoader : &GSystemLoader); }

// Loads without taking a use. The library then stays until UnloadYuvLibrary, or until a wrapper
// created later drops the last counted use.
void LoadYuvLibrary() {
  std::lock_guard g(Yuv().Lock);
  LoadLocked();
}

// Ignores UseCount, so call it only when no wrapper is going to be used any more.
void UnloadYuvLibrary() {
  std::lock_guard g(Yuv().Lock);
  UnloadLocked();
}

// Takes one use. The lock is held during the whole load, so a second caller waits and returns only
// once the entry points are resolved.
void AcquireYuvLibrary() {
  TYuvLibrary& y = Yuv();
  std::lock_guard g(y.Lock);
  // Only the step from 0 to 1 loads.
  if (++y.UseCount != 1) return;
  try {
    LoadLocked();
  } catch (...) {
    // The failed use is given back as its destruction would.
    if (--y.UseCount == 0) UnloadLocked();
    throw;
  }
}

// Must pair with one successful AcquireYuvLibrary; the count is not held at 0, and a negative one
// would keep the next use from loading.
void ReleaseYuvLibrary() {
  TYuvLibrary& y = Yuv();
  std::lock_guard g(y.Lock);
  if (--y.UseCount == 0) UnloadLocked();
}

// Taking the lock makes the answer wait for a load or unload in progress, so it never shows a use
// that is about to be given back.
int YuvLibraryUseCount() {
  TYuvLibrary& y = Yuv();
  std::lock_guard g(y.Lock);
  return y.UseCount;
}

// Every live wrapper holds one use, which is what lets the methods below call through the shared
// pointers without a lock or a null check. An exception from a failed load passes to the creator.
TLibYuvWrapper::TLibYuvWrapper() { AcquireYuvLibrary(); }

TLibYuvWrapper::~TLibYuvWrapper() { ReleaseYuvLibrary(); }

// Strides count bytes per row, and chroma sizes are derived from the luma size by the library. As
// with the other calls here, 0 means success.
int32_t TLibYuvWrapper::I420Scale(const uint8_t* src_y, int32_t src_stride_y, const uint8_t* src_u,
                                  int32_t src_stride_u, const uint8_t* src_v, int32_t src_stride_v,
                                  int32_t src_width, int32_t src_height, uint8_t* dst_y, int32_t dst_stride_y,
                                  uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v, int32_t dst_stride_v,
                                  int32_t dst_width, int32_t dst_height, int32_t filtering) {
  return Yuv().I420Scale(src_y, src_stride_y, src_u, src_stride_u, src_v, src_stride_v, src_width, src_height,
                         dst_y, dst_stride_y, dst_u, dst_stride_u, dst_v, dst_stride_v, dst_width, dst_height,
                         filtering);
}

// Treats a pixel as four equal bytes, so channel order does not matter; the converter uses it for
// ABGR as well. A negative src_height flips the picture.
int32_t TLibYuvWrapper::ARGBScale(const uint8_t* src_argb, int32_t src_stride_argb, int32_t src_width,
                                  int32_t src_height, uint8_t* dst_argb, int32_t dst_stride_argb,
                                  int32_t dst_width, int32_t dst_height, int32_t filtering) {
  return Yuv().ARGBScale(src_argb, src_stride_argb, src_width, src_height, dst_argb, dst_stride_argb,
                         dst_width, dst_height, filtering);
}

// The format argument is the FourCC of the packed output, and a negative height flips the picture.
int32_t TLibYuvWrapper::ConvertFromI420(const uint8_t* y, int32_t y_stride, const uint8_t* u,
                                        int32_t u_stride, const uint8_t* v, int32_t v_stride,
                                        uint8_t* dst_sample, int32_t dst_sample_stride, int32_t width,
                                        int32_t height, uint32_t format) {
  return Yuv().ConvertFromI420(y, y_stride, u, u_stride, v, v_stride, dst_sample, dst_sample_stride, width,
                               height, format);
}

// The crop size sets how much is written to the destination, while the source size describes the
// input. A negative src_height flips; crop_height stays positive.
int32_t TLibYuvWrapper::ConvertToI420(const uint8_t* sample, int32_t sample_size, uint8_t* dst_y,
                                      int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u,
                                      uint8_t* dst_v, int32_t dst_stride_v, int32_t crop_x, int32_t crop_y,
                                      int32_t src_width, int32_t src_height, int32_t crop_width,
                                      int32_t crop_height, int32_t rotation, uint32_t fourcc) {
  // Going through uint32_t prevents sign extension: -1 becomes 4294967295 instead of the largest
  // 64-bit size.
  return Yuv().ConvertToI420(sample, size_t(uint32_t(sample_size)), dst_y, dst_stride_y, dst_u, dst_stride_u,
                             dst_v, dst_stride_v, crop_x, crop_y, src_width, src_height, crop_width,
                             crop_height, rotation, fourcc);
}

// Takes the same source, crop and sign rules as ConvertToI420 but writes a single packed plane of
// four bytes per pixel.
int32_t TLibYuvWrapper::ConvertToARGB(const uint8_t* sample, int32_t sample_size, uint8_t* dst_argb,
                                      int32_t dst_stride_argb, int32_t crop_x, int32_t crop_y,
                                      int32_t src_width, int32_t src_height, int32_t crop_width,
                                      int32_t crop_height, int32_t rotation, uint32_t fourcc) {
  return Yuv().ConvertToARGB(sample, size_t(uint32_t(sample_size)), dst_argb, dst_stride_argb, crop_x, crop_y,
                             src_width, src_height, crop_width, crop_height, rotation, fourcc);
}

int32_t TLibYuvWrapper::ARGBGrayTo(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                                   int32_t dst_stride_argb, int32_t width, int32_t height) {
  return Yuv().ARGBGrayTo(src_argb, src_stride_argb, dst_argb, dst_stride_argb, width, height);
}

// The value is a packed pixel with alpha in the top byte, written as it is and not blended.
int32_t TLibYuvWrapper::ARGBRect(uint8_t* dst_argb, int32_t dst_stride_argb, int32_t x, int32_t y,
                                 int32_t width, int32_t height, uint32_t value) {
  return Yuv().ARGBRect(dst_argb, dst_stride_argb, x, y, width, height, value);
}

// The position and size are in luma pixels; the library halves them for the U and V planes.
int32_t TLibYuvWrapper::I420Rect(uint8_t* dst_y, int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u,
                                 uint8_t* dst_v, int32_t dst_stride_v, int32_t x, int32_t y, int32_t width,
                                 int32_t height, int32_t value_y, int32_t value_u, int32_t value_v) {
  return Yuv().I420Rect(dst_y, dst_stride_y, dst_u, dst_stride_u, dst_v, dst_stride_v, x, y, width, height,
                        value_y, value_u, value_v);
}

// dst_cumsum is scratch space from the caller for running sums. Its stride counts 32-bit entries,
// not bytes, with four sums per pixel: a 640 pixel row takes 2560.
int32_t TLibYuvWrapper::ARGBBlur(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                                 int32_t dst_stride_argb, int32_t* dst_cumsum, int32_t dst_stride32_cumsum,
                                 int32_t width, int32_t height, int32_t radius) {
  return Yuv().ARGBBlur(src_argb, src_stride_argb, dst_argb, dst_stride_argb, dst_cumsum, dst_stride32_cumsum,
                        width, height, radius);
}

int32_t TLibYuvWrapper::ARGBCopy(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                                 int32_t dst_stride_argb, int32_t width, int32_t height) {
  return Yuv().ARGBCopy(src_argb, src_stride_argb, dst_argb, dst_stride_argb, width, height);
}

// Plain malloc block that the caller releases with std::free. A size of 0 or less gives null
// without allocating, while running out of memory throws.
uint8_t* TLibYuvWrapper::Alloc16AlignedMem(int32_t ASize) {
  if (ASize <= 0) return nullptr;
  void* block = std::malloc(size_t(ASize));
  if (!block) throw std::bad_alloc();
  // Relies on malloc's own alignment, which is 16 on common 64-bit platforms, and checks it here.
  Q3X_ASSERT(reinterpret_cast<uintptr_t>(block) % 16 == 0, "al");
  return static_cast<uint8_t*>(block);
}

// The strides differ in scale: an unpadded row of 640 pixels is 2560 bytes in the source and 1920
// in the destination.
int32_t TLibYuvWrapper::ARGBToRGB24(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_rgb24,
                                    int32_t dst_stride_rgb24, int32_t width, int32_t height) {
  return Yuv().ARGBToRGB24(src_argb, src_stride_argb, dst_rgb24, dst_stride_rgb24, width, height);
}

// Mixes two pictures by a full-size alpha plane: 255 takes the first source, 0 the second. The
// library reduces alpha itself for the half-size chroma planes.
int32_t TLibYuvWrapper::I420Blend(const uint8_t* src_y0, int32_t src_stride_y0, const uint8_t* src_u0,
                                  int32_t src_stride_u0, const uint8_t* src_v0, int32_t src_stride_v0,
                                  const uint8_t* src_y1, int32_t src_stride_y1, const uint8_t* src_u1,
                                  int32_t src_stride_u1, const uint8_t* src_v1, int32_t src_stride_v1,
                                  const uint8_t* alpha, int32_t alpha_stride, uint8_t* dst_y,
                                  int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v,
                                  int32_t dst_stride_v, int32_t width, int32_t height) {
  return Yuv().I420Blend(src_y0, src_stride_y0, src_u0, src_stride_u0, src_v0, src_stride_v0, src_y1,
                         src_stride_y1, src_u1, src_stride_u1, src_v1, src_stride_v1, alpha, alpha_stride,
                         dst_y, dst_stride_y, dst_u, dst_stride_u, dst_v, dst_stride_v, width, height);
}

}  // namespace q3x
