/*
 * Copies screen-cast frames held in GPU memory into plain bytes through EGL and OpenGL. InitEgl
 * does the one-time work: it loads the entry points, obtains a display, first on Wayland and
 * otherwise through GBM on a render node, and creates a context. Modifier queries and imports
 * return empty results until it has succeeded. Each import describes the planes in an attribute
 * list, makes the context current on the calling thread, reads one texture back and lets the
 * context go. Importers can share a display, so a process-wide holder count decides which of them
 * terminates it.
 */
#include "QztPWCast/Q3XEGLDMABuffer.h"

#include <drm_fourcc.h>
#include <fcntl.h>
#include <gbm.h>
#include <unistd.h>
#include <xf86drm.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "QztPWCast/Q3XEGLLoader.h"
#include "QztPWCast/Q3XEpoxy.h"

namespace qztpwcast {

namespace {

// Formats into a fixed buffer, so text beyond 511 characters is cut off. The format attribute has
// the compiler check the arguments against the format string.
std::string EglFormat(const char* AFormat, ...) __attribute__((format(printf, 1, 2)));
std::string EglFormat(const char* AFormat, ...) {
  va_list args;
  va_start(args, AFormat);
  char buffer[512];
  std::vsnprintf(buffer, sizeof buffer, AFormat, args);
  va_end(args);
  return buffer;
}

// EGL keeps one display per platform and native display in a process, so
// two importers on the same native display share one EGLDisplay: it is
// terminated when the last importer that initialized it lets it go.
std::mutex GDisplayLock;
// Number of importers holding each display, guarded by GDisplayLock. An entry is erased when its
// count drops to 0.
std::map<void*, int> GDisplayHolders;

// Called once eglInitialize has succeeded. A display not yet in the map starts at 0 and becomes 1
// here.
void HoldDisplay(void* ADisplay) {
  std::lock_guard<std::mutex> lock(GDisplayLock);
  ++GDisplayHolders[ADisplay];
}

// True when the caller held the display last and so terminates it.
bool LetGoDisplay(void* ADisplay) {
  std::lock_guard<std::mutex> lock(GDisplayLock);
  auto it = GDisplayHolders.find(ADisplay);
  if (it == GDisplayHolders.end()) return false;
  // With two holders, the first call lowers 2 to 1 and answers false; the second reaches 0, erases
  // the entry and answers true.
  if (--it->second > 0) return false;
  GDisplayHolders.erase(it);
  return true;
}

// The row is the plane, the column the attribute: fd, offset, pitch, modifier low half, modifier
// high half. BuildAttributes picks columns by number, so their order matters.
constexpr int32_t kPlaneAttributes[4][5] = {
    {EGL_DMA_BUF_PLANE0_FD_EXT, EGL_DMA_BUF_PLANE0_OFFSET_EXT, EGL_DMA_BUF_PLANE0_PITCH_EXT,
     EGL_DMA_BUF_PLANE0_MODIFIER_LO_EXT, EGL_DMA_BUF_PLANE0_MODIFIER_HI_EXT},
    {EGL_DMA_BUF_PLANE1_FD_EXT, EGL_DMA_BUF_PLANE1_OFFSET_EXT, EGL_DMA_BUF_PLANE1_PITCH_EXT,
     EGL_DMA_BUF_PLANE1_MODIFIER_LO_EXT, EGL_DMA_BUF_PLANE1_MODIFIER_HI_EXT},
    {EGL_DMA_BUF_PLANE2_FD_EXT, EGL_DMA_BUF_PLANE2_OFFSET_EXT, EGL_DMA_BUF_PLANE2_PITCH_EXT,
     EGL_DMA_BUF_PLANE2_MODIFIER_LO_EXT, EGL_DMA_BUF_PLANE2_MODIFIER_HI_EXT},
    {EGL_DMA_BUF_PLANE3_FD_EXT, EGL_DMA_BUF_PLANE3_OFFSET_EXT, EGL_DMA_BUF_PLANE3_PITCH_EXT,
     EGL_DMA_BUF_PLANE3_MODIFIER_LO_EXT, EGL_DMA_BUF_PLANE3_MODIFIER_HI_EXT},
};

// Indexed by the error code minus EGL_NOT_INITIALIZED, so the names must stay in ascending order
// of their codes. The assertion below checks their count, not their order.
constexpr const char* kEGLErrorNames[] = {
    "EGL_NOT_INITIALIZED", "EGL_BAD_ACCESS",        "EGL_BAD_ALLOC",           "EGL_BAD_ATTRIBUTE",
    "EGL_BAD_CONFIG",      "EGL_BAD_CONTEXT",       "EGL_BAD_CURRENT_SURFACE", "EGL_BAD_DISPLAY",
    "EGL_BAD_MATCH",       "EGL_BAD_NATIVE_PIXMAP", "EGL_BAD_NATIVE_WINDOW",   "EGL_BAD_PARAMETER",
    "EGL_BAD_SURFACE",     "EGL_CONTEXT_LOST"};
static_assert(std::size(kEGLErrorNames) == EGL_CONTEXT_LOST - EGL_NOT_INITIALIZED + 1);

}  // namespace

// DRM names channels from the highest bits of a little-endian word down, while the stream's names
// follow the bytes in memory, so the letters come out reversed: bytes R, G, B, x are XBGR8888.
uint32_t SpaFormatToDrmFormat(uint32_t AFormat) {
  switch (AFormat) {
    case kSpaVideoFormatRGBx:
      return DRM_FORMAT_XBGR8888;
    case kSpaVideoFormatBGRx:
      return DRM_FORMAT_XRGB8888;
    case kSpaVideoFormatRGBA:
      return DRM_FORMAT_ABGR8888;
    case kSpaVideoFormatBGRA:
      return DRM_FORMAT_ARGB8888;
    default:
      return 0;
  }
}

uint32_t SpaFormatToGLFormat(uint32_t AFormat) {
  return AFormat == kSpaVideoFormatRGBx || AFormat == kSpaVideoFormatRGBA ? GL_RGBA : GL_BGRA;
}

TAttribs BuildAttributes(const TRectSize& ASize, uint32_t AFormat, const TPlaneDataArray& APlanes,
                         uint64_t AModifier) {
  TAttribs attribs{};
  size_t n = 0;
  // Each call fills two entries; the cap of four planes below keeps n inside the array.
  auto add = [&](int32_t AName, int32_t AValue) {
    attribs[n++] = AName;
    attribs[n++] = AValue;
  };
  add(EGL_WIDTH, int32_t(ASize.Width));
  add(EGL_HEIGHT, int32_t(ASize.Height));
  add(EGL_LINUX_DRM_FOURCC_EXT, int32_t(SpaFormatToDrmFormat(AFormat)));
  const size_t planes = std::min<size_t>(APlanes.size(), 4);
  for (size_t i = 0; i < planes; ++i) {
    add(kPlaneAttributes[i][0], APlanes[i].Fd);
    add(kPlaneAttributes[i][1], int32_t(APlanes[i].Offset));
    add(kPlaneAttributes[i][2], int32_t(APlanes[i].Stride));
    // The 64-bit modifier travels as two 32-bit attributes: 0x0100000000000002 gives low
    // 0x00000002 and high 0x01000000. Without an explicit modifier both are left out, and the
    // driver decides the layout.
    if (AModifier != kDrmFormatModInvalid) {
      add(kPlaneAttributes[i][3], int32_t(uint32_t(AModifier & 0xFFFFFFFFu)));
      add(kPlaneAttributes[i][4], int32_t(uint32_t(AModifier >> 32)));
    }
  }
  // Size and format take 6 entries and a plane 6, or 10 with a modifier. One plane with a modifier
  // puts EGL_NONE at index 16; four put it at 46, the last entry.
  attribs[n] = EGL_NONE;
  return attribs;
}

// 0x3003 gives index 2, "EGL_BAD_ALLOC"; EGL_SUCCESS (0x3000) lies below the table and gives "EGL
// error code: 12288".
std::string EGLErrorName(int32_t ACode) {
  if (ACode >= EGL_NOT_INITIALIZED && ACode <= EGL_CONTEXT_LOST)
    return kEGLErrorNames[ACode - EGL_NOT_INITIALIZED];
  return "EGL error code: " + std::to_string(ACode);
}

TEGLDMABuffer::~TEGLDMABuffer() { Release(); }

// Frees in reverse order of creation, since the display may rest on the GBM device and that device
// on the descriptor. Every field returns to its initial value, so a partly finished InitEgl is
// covered and a second call finds nothing to free.
void TEGLDMABuffer::Release() {
  const TEGLProcs& egl = EGLProcs();
  if (FEGL.Display) {
    if (FEGL.Context) {
      // A context is destroyed only once it is current nowhere: let go of
      // it on this thread first (the import lets go of it after each frame).
      egl.eglMakeCurrent(FEGL.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      egl.eglDestroyContext(FEGL.Display, FEGL.Context);
    }
    // A display whose eglInitialize failed was never counted, so FDisplayHeld keeps it out of the
    // holder count.
    if (FDisplayHeld && LetGoDisplay(FEGL.Display)) egl.eglTerminate(FEGL.Display);
  }
  FEGL.Context = nullptr;
  FEGL.Display = nullptr;
  FDisplayHeld = false;
  if (FGbmDevice) gbm_device_destroy(FGbmDevice);
  FGbmDevice = nullptr;
  if (FRenderNodeFd >= 0) close(FRenderNodeFd);
  FRenderNodeFd = -1;
  FInitialized = false;
}

bool TEGLDMABuffer::QueryExtensions(void* ADisplay, int32_t AName) {
  const char* text = EpoxyQueryString(ADisplay, AName);
  if (!text) {
    Log(lkError, "No client extensions defined! ");
    text = "";
  }
  // Splits at spaces; runs of spaces yield no empty names. The list is replaced, not extended, so
  // after InitEgl it holds the display's extensions and no longer the client's.
  FLastExtensions.clear();
  for (const char* p = text; *p;) {
    while (*p == ' ') ++p;
    const char* end = p;
    while (*end && *end != ' ') ++end;
    if (end > p) FLastExtensions.emplace_back(p, end);
    p = end;
  }
  FEGL.Extensions = FLastExtensions;
  return true;
}

// Compares whole names, so "EGL_EXT_image_dma_buf_import_modifiers" does not count as
// "EGL_EXT_image_dma_buf_import".
bool TEGLDMABuffer::HasExtension(const char* AName) const {
  return std::find(FEGL.Extensions.begin(), FEGL.Extensions.end(), AName) != FEGL.Extensions.end();
}

// A repeated call after success returns at once. When a later step fails, what was already
// obtained stays in the fields until Release.
bool TEGLDMABuffer::InitEgl() {
  if (FInitialized) return true;
  if (!LoadEGL()) {
    UnloadEGL();
    return false;
  }
  if (!LoadGL()) {
    UnloadGL();
    UnloadEGL();
    return false;
  }
  const TEGLProcs& egl = EGLProcs();
  // Client extensions can be read before any display exists, and they tell whether the platform
  // calls below may be used.
  QueryExtensions(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension("EGL_EXT_platform_base") || !HasExtension("EGL_MESA_platform_gbm") ||
      !HasExtension("EGL_KHR_platform_gbm")) {
    Log(lkError, "One of required EGL extensions is missing");
    return false;
  }
  if (!EpoxyHasPlatformDisplay()) Log(lkError, "No platform display");

  FEGL.Display = egl.eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, EGL_DEFAULT_DISPLAY, nullptr);
  if (!FEGL.Display) {
    Log(lkError,
        EglFormat("Failed to obtain default EGL display: %s. Defaulting to using first available render "
                  "node",
                  EGLErrorName(egl.eglGetError()).c_str()));
    const std::string path = GetRenderNode();
    if (path.empty()) {
      Log(lkError, "No render node found for DRM");
      return false;
    }
    FRenderNodeFd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (FRenderNodeFd < 0) {
      const int error = errno;
      Log(lkError, EglFormat("Could not open render node %s : %s", path.c_str(), std::strerror(error)));
      FRenderNodeFd = -1;
      return false;
    }
    // The device works through this descriptor, so it must stay open as long as the device lives.
    FGbmDevice = gbm_create_device(FRenderNodeFd);
    if (!FGbmDevice) {
      Log(lkError, EglFormat("Could not create gbm device : %s", path.c_str()));
      close(FRenderNodeFd);
      FRenderNodeFd = -1;
      return false;
    }
    FEGL.Display = egl.eglGetPlatformDisplayEXT(EGL_PLATFORM_GBM_KHR, FGbmDevice, nullptr);
  }
  if (!FEGL.Display) {
    Log(lkError,
        EglFormat("Error during obtaining EGL display: %s", EGLErrorName(egl.eglGetError()).c_str()));
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!egl.eglInitialize(FEGL.Display, &major, &minor)) {
    Log(lkError, EglFormat("Error during eglInitialize: %s", EGLErrorName(egl.eglGetError()).c_str()));
    return false;
  }
  HoldDisplay(FEGL.Display);
  FDisplayHeld = true;
  // The bound API decides which kind of context eglCreateContext makes; EGL's default is OpenGL
  // ES, which has no glGetTexImage.
  if (!egl.eglBindAPI(EGL_OPENGL_API)) {
    Log(lkError, EglFormat("Error during EglBindAPI: %s", EGLErrorName(EpoxyGetError()).c_str()));
    return false;
  }
  // No config is needed because the context is made current without a surface; it serves only to
  // read textures.
  FEGL.Context = egl.eglCreateContext(FEGL.Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
  if (!FEGL.Context) {
    Log(lkError, EglFormat("Could not create EGL context: %s", EGLErrorName(egl.eglGetError()).c_str()));
    return false;
  }
  QueryExtensions(FEGL.Display, EGL_EXTENSIONS);
  HasDmaBufImport = HasExtension("EGL_EXT_image_dma_buf_import");
  Log(lkInfo, "Egl initialization succeeded");
  FInitialized = true;
  return true;
}

std::string TEGLDMABuffer::GetRenderNode() {
  // The first call, without an array, only counts the devices; the second fills an array of that
  // size.
  const int count = drmGetDevices2(0, nullptr, 0);
  if (count < 1) {
    Log(lkError, EglFormat("drmGetDevices2() has not found any devices (errno=%d)", count));
    return {};
  }
  std::vector<drmDevicePtr> devices(size_t(count), nullptr);
  const int found = drmGetDevices2(0, devices.data(), count);
  if (found < 0) {
    Log(lkError, EglFormat("drmGetDevices2() returned an error: %d", found));
    return {};
  }
  // The device count can change between the two calls, so the loop stays within what both allow.
  const int filled = std::min(found, count);
  std::string path;
  for (int i = 0; i < filled && path.empty(); ++i)
    if (devices[i] && (devices[i]->available_nodes & (1 << DRM_NODE_RENDER)) &&
        devices[i]->nodes[DRM_NODE_RENDER])
      path = devices[i]->nodes[DRM_NODE_RENDER];
  // The path was copied into a string above, since this frees the node names along with the
  // devices.
  drmFreeDevices(devices.data(), filled);
  return path;
}

// Empty means nothing can be offered. Once the queries are available, each failure still leaves
// kDrmFormatModInvalid, so a buffer without an explicit modifier remains possible.
std::vector<uint64_t> TEGLDMABuffer::QueryDmaBufModifiers(uint32_t AFormat) {
  if (!FInitialized) return {};
  const TEGLProcs& egl = EGLProcs();
  if (!egl.eglQueryDmaBufFormatsEXT || !egl.eglQueryDmaBufModifiersEXT) {
    if (HasDmaBufImport) return {kDrmFormatModInvalid};
    return {};
  }
  const uint32_t drmFormat = SpaFormatToDrmFormat(AFormat);
  Log(lkInfo, EglFormat("Requested format: %d", int32_t(drmFormat)));

  EGLint count = 0;
  if (!egl.eglQueryDmaBufFormatsEXT(FEGL.Display, 0, nullptr, &count) || count <= 0) {
    Log(lkError, "Cannot query the number of formats.");
    return {kDrmFormatModInvalid};
  }
  Log(lkInfo, EglFormat("Detected %d formats", count));
  std::vector<EGLint> formats(size_t(count), 0);
  if (!egl.eglQueryDmaBufFormatsEXT(FEGL.Display, count, formats.data(), &count)) {
    Log(lkError, "Cannot query a list of formats.");
    return {kDrmFormatModInvalid};
  }
  // The second call may report another count; the list can shrink to it but not grow past the
  // entries fetched.
  formats.resize(std::clamp<size_t>(size_t(std::max(count, 0)), 0, formats.size()));
  if (std::find(formats.begin(), formats.end(), EGLint(drmFormat)) == formats.end()) {
    Log(lkError, EglFormat("Format %d not supported for modifiers.", int32_t(drmFormat)));
    return {kDrmFormatModInvalid};
  }
  EGLint modifierCount = 0;
  if (!egl.eglQueryDmaBufModifiersEXT(FEGL.Display, EGLint(drmFormat), 0, nullptr, nullptr, &modifierCount) ||
      modifierCount <= 0) {
    Log(lkError, "Cannot query the number of modifiers.");
    return {kDrmFormatModInvalid};
  }
  std::vector<uint64_t> modifiers(size_t(modifierCount), 0);
  if (!egl.eglQueryDmaBufModifiersEXT(FEGL.Display, EGLint(drmFormat), modifierCount,
                                      reinterpret_cast<EGLuint64KHR*>(modifiers.data()), nullptr,
                                      &modifierCount)) {
    Log(lkError, "Cannot query a list of modifiers.");
    modifiers.clear();
  } else {
    modifiers.resize(std::clamp<size_t>(size_t(std::max(modifierCount, 0)), 0, modifiers.size()));
  }
  // Appended after a failed list query too. A driver reporting three modifiers gives four entries,
  // this one last.
  modifiers.push_back(kDrmFormatModInvalid);
  return modifiers;
}

void TEGLDMABuffer::ImageFromDmaBuf(TImagePixelData& AResult, const TRectSize& ASize, uint32_t AFormat,
                                    const TPlaneDataArray& APlanes, uint64_t AModifier) {
  AResult.clear();
  if (!FInitialized || APlanes.empty()) return;
  // The size comes from the stream: the read-back buffer must hold the
  // whole picture, whatever pitch the compositor gave.
  if (ASize.Width == 0 || ASize.Height == 0 || !ASize.IsBounded()) {
    Log(lkError,
        EglFormat("Failed to record frame: frame size %ux%u out of bounds", ASize.Width, ASize.Height));
    return;
  }
  const TEGLProcs& egl = EGLProcs();
  const TGLProcs& gl = GLProcs();
  const TAttribs attribs = BuildAttributes(ASize, AFormat, APlanes, AModifier);
  egl.eglMakeCurrent(FEGL.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, FEGL.Context);
  // For a DMA-BUF the context must be EGL_NO_CONTEXT and the client buffer null; the attributes
  // alone describe the source. EGL does not take over the plane descriptors, so they stay with the
  // caller.
  EGLImageKHR image =
      egl.eglCreateImageKHR(FEGL.Display, EGL_NO_CONTEXT, EGL_LINUX_DMA_BUF_EXT, nullptr, attribs.data());
  if (image == EGL_NO_IMAGE_KHR) {
    Log(lkError, "Failed to record frame: Error creating EGLImage - " + EGLErrorName(egl.eglGetError()));
    egl.eglMakeCurrent(FEGL.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return;
  }
  GLuint texture = 0;
  gl.glGenTextures(1, &texture);
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  egl.glEGLImageTargetTexture2DOES(GL_TEXTURE_2D, image);

  // glGetTexImage writes rows of width * 4 bytes whatever the stride. For 1366x768 with stride
  // 5504 the buffer has 4227072 bytes and the picture fills the first 4196352. A stride below
  // width * 4 is raised to it, so the picture still fits.
  const size_t pitch = std::max<size_t>(APlanes[0].Stride, size_t(ASize.Width) * 4);
  AResult.assign(pitch * ASize.Height, 0);
  gl.glGetTexImage(GL_TEXTURE_2D, 0, SpaFormatToGLFormat(AFormat), GL_UNSIGNED_BYTE, AResult.data());
  // An error recorded by an earlier GL call of this import, such as attaching the image, also
  // shows up here and empties the result.
  if (gl.glGetError() != GL_NO_ERROR) {
    Log(lkError, "Failed to get image from DMA buffer.");
    AResult.clear();
  }
  gl.glDeleteTextures(1, &texture);
  egl.eglDestroyImageKHR(FEGL.Display, image);
  // The loop thread that imports may end without letting go of the
  // context, which then could not be destroyed with the importer.
  egl.eglMakeCurrent(FEGL.Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

}  // namespace qztpwcast
