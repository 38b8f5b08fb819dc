// The DMA-BUF importer: turns a screen-cast buffer held in GPU memory into
// ordinary bytes. It opens an EGL display (on the Wayland platform, or else
// on a GBM device over the first DRM render node), creates an OpenGL
// context, tells the stream which DRM format modifiers the driver imports
// for a video format, and for each buffer imports the planes as an EGL
// image, binds it to a texture and reads the texture back.
//
// EGL and GL come from the run-time loader (Q3XEGLLoader.h); the client
// extension strings from libepoxy; the render node from libdrm and the GBM
// device from libgbm. Messages go to OnLog, unfiltered, with the importer as
// sender.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "QztPWCast/Q3XPipewireTypes.h"

struct gbm_device;

namespace qztpwcast {

// The video formats a screen-cast stream offers (SPA's numbering).
inline constexpr uint32_t kSpaVideoFormatRGBx = 7;
inline constexpr uint32_t kSpaVideoFormatBGRx = 8;
inline constexpr uint32_t kSpaVideoFormatRGBA = 11;
inline constexpr uint32_t kSpaVideoFormatBGRA = 12;

// A buffer without an explicit modifier.
inline constexpr uint64_t kDrmFormatModInvalid = 0x00FFFFFFFFFFFFFFull;

struct TPlaneData {
  int32_t Fd = -1;
  uint32_t Stride = 0;
  uint32_t Offset = 0;
};
using TPlaneDataArray = std::vector<TPlaneData>;
// The read-back picture of a DMA-BUF.
using TImagePixelData = std::vector<uint8_t>;
// EGL attribute names and values in pairs, closed by EGL_NONE: the longest
// list (four planes with a modifier) fills it exactly.
inline constexpr size_t kAttribCount = 47;
using TAttribs = std::array<int32_t, kAttribCount>;

// The DRM format of a video format: XB24, XR24, AB24, AR24; 0 for others.
uint32_t SpaFormatToDrmFormat(uint32_t AFormat);
// The read-back format: GL_RGBA for RGBx and RGBA, GL_BGRA otherwise, so the
// bytes keep the stream's order.
uint32_t SpaFormatToGLFormat(uint32_t AFormat);
// The attribute list of an import: size and DRM format, then planes 0 to 3
// (further planes are ignored) with fd, offset, pitch and, unless the
// modifier is kDrmFormatModInvalid, its low and high 32 bits; then EGL_NONE.
// The entries after EGL_NONE are zero.
TAttribs BuildAttributes(const TRectSize& ASize, uint32_t AFormat, const TPlaneDataArray& APlanes,
                         uint64_t AModifier);
// "EGL_NOT_INITIALIZED" ... "EGL_CONTEXT_LOST" for 0x3001..0x300E; else
// "EGL error code: " and the code in decimal.
std::string EGLErrorName(int32_t ACode);

// The EGL state: extension list, display, context.
struct TEGLStruct {
  std::vector<std::string> Extensions;
  void* Display = nullptr;
  void* Context = nullptr;
};

class TEGLDMABuffer {
 public:
  TEGLDMABuffer() = default;
  // Releases the context, the display (terminated when no other importer
  // holds it), the GBM device and the render-node descriptor.
  ~TEGLDMABuffer();
  TEGLDMABuffer(const TEGLDMABuffer&) = delete;
  TEGLDMABuffer& operator=(const TEGLDMABuffer&) = delete;

  // True when display and context are ready.
  bool InitEgl();
  // The modifiers the driver imports for a video format, followed by
  // kDrmFormatModInvalid; see the failure texts in the source.
  std::vector<uint64_t> QueryDmaBufModifiers(uint32_t AFormat);
  // Imports the planes and reads the picture back into AResult (sized to
  // the row pitch times the height, the picture packed at width * 4 bytes a
  // row in its start); AResult is empty when nothing was imported.
  void ImageFromDmaBuf(TImagePixelData& AResult, const TRectSize& ASize, uint32_t AFormat,
                       const TPlaneDataArray& APlanes, uint64_t AModifier);
  // The path of the first DRM render node, or empty text.
  std::string GetRenderNode();
  // Reads the extension string ANAme of ADisplay (none: the client
  // extensions) into the extension list; true.
  bool QueryExtensions(void* ADisplay, int32_t AName);

  bool Initialized() const { return FInitialized; }
  const TEGLStruct& EGLState() const { return FEGL; }
  const std::vector<std::string>& LastExtensions() const { return FLastExtensions; }

  // The display offers "EGL_EXT_image_dma_buf_import".
  bool HasDmaBufImport = false;
  TLogNotifyEvent OnLog;

 private:
  void Log(TLogKind AKind, const std::string& AMessage) const { OnLog(this, AKind, AMessage); }
  bool HasExtension(const char* AName) const;
  void Release();

  int FRenderNodeFd = -1;
  gbm_device* FGbmDevice = nullptr;
  TEGLStruct FEGL;
  std::vector<std::string> FLastExtensions;
  bool FDisplayHeld = false;  // this importer initialized the display
  bool FInitialized = false;
};

}  // namespace qztpwcast
