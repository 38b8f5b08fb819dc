// The binding of the pixel library libyuv: opened at run time as
// "libyuv.so" from the program's folder only (never linked), held open while
// any wrapper lives (a use count; the first wrapper loads it, the last one
// closes it), and reached through the typed wrapper whose operations pass
// their arguments unchanged to the library functions of the same name and
// return their result (0 is success).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct ILibYuvWrapper : virtual IInterface {
  Q3X_INTERFACE(ILibYuvWrapper, IInterface, "{B7E1C5A2-3D94-4F6B-8E21-7A9C0D4F5B13}")
  virtual int32_t I420Scale(const uint8_t* src_y, int32_t src_stride_y, const uint8_t* src_u,
                            int32_t src_stride_u, const uint8_t* src_v, int32_t src_stride_v,
                            int32_t src_width, int32_t src_height, uint8_t* dst_y, int32_t dst_stride_y,
                            uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v, int32_t dst_stride_v,
                            int32_t dst_width, int32_t dst_height, int32_t filtering) = 0;
  virtual int32_t ARGBScale(const uint8_t* src_argb, int32_t src_stride_argb, int32_t src_width,
                            int32_t src_height, uint8_t* dst_argb, int32_t dst_stride_argb, int32_t dst_width,
                            int32_t dst_height, int32_t filtering) = 0;
  virtual int32_t ConvertFromI420(const uint8_t* y, int32_t y_stride, const uint8_t* u, int32_t u_stride,
                                  const uint8_t* v, int32_t v_stride, uint8_t* dst_sample,
                                  int32_t dst_sample_stride, int32_t width, int32_t height,
                                  uint32_t format) = 0;
  virtual int32_t ConvertToI420(const uint8_t* sample, int32_t sample_size, uint8_t* dst_y,
                                int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v,
                                int32_t dst_stride_v, int32_t crop_x, int32_t crop_y, int32_t src_width,
                                int32_t src_height, int32_t crop_width, int32_t crop_height, int32_t rotation,
                                uint32_t fourcc) = 0;
  virtual int32_t ConvertToARGB(const uint8_t* sample, int32_t sample_size, uint8_t* dst_argb,
                                int32_t dst_stride_argb, int32_t crop_x, int32_t crop_y, int32_t src_width,
                                int32_t src_height, int32_t crop_width, int32_t crop_height, int32_t rotation,
                                uint32_t fourcc) = 0;
  virtual int32_t ARGBGrayTo(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                             int32_t dst_stride_argb, int32_t width, int32_t height) = 0;
  virtual int32_t ARGBRect(uint8_t* dst_argb, int32_t dst_stride_argb, int32_t x, int32_t y, int32_t width,
                           int32_t height, uint32_t value) = 0;
  virtual int32_t I420Rect(uint8_t* dst_y, int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u,
                           uint8_t* dst_v, int32_t dst_stride_v, int32_t x, int32_t y, int32_t width,
                           int32_t height, int32_t value_y, int32_t value_u, int32_t value_v) = 0;
  virtual int32_t ARGBBlur(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                           int32_t dst_stride_argb, int32_t* dst_cumsum, int32_t dst_stride32_cumsum,
                           int32_t width, int32_t height, int32_t radius) = 0;
  virtual int32_t ARGBCopy(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                           int32_t dst_stride_argb, int32_t width, int32_t height) = 0;
  // A block of ASize bytes from the general allocator (free it with free);
  // nil for a size of 0 or less.
  virtual uint8_t* Alloc16AlignedMem(int32_t ASize) = 0;
  virtual int32_t ARGBToRGB24(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_rgb24,
                              int32_t dst_stride_rgb24, int32_t width, int32_t height) = 0;
  virtual int32_t I420Blend(const uint8_t* src_y0, int32_t src_stride_y0, const uint8_t* src_u0,
                            int32_t src_stride_u0, const uint8_t* src_v0, int32_t src_stride_v0,
                            const uint8_t* src_y1, int32_t src_stride_y1, const uint8_t* src_u1,
                            int32_t src_stride_u1, const uint8_t* src_v1, int32_t src_stride_v1,
                            const uint8_t* alpha, int32_t alpha_stride, uint8_t* dst_y, int32_t dst_stride_y,
                            uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v, int32_t dst_stride_v,
                            int32_t width, int32_t height) = 0;
};

// Holds one use of the library for its lifetime. A construction that cannot
// load the library (EOSError after the ERROR line "LIBYUV: dlerror: ...") or
// one of its functions (assertion) gives its use back, so the next
// construction tries the whole load again.
class TLibYuvWrapper : public TInterfacedObject, public ILibYuvWrapper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, ILibYuvWrapper)
  TLibYuvWrapper();
  ~TLibYuvWrapper() override;

  int32_t I420Scale(const uint8_t* src_y, int32_t src_stride_y, const uint8_t* src_u, int32_t src_stride_u,
                    const uint8_t* src_v, int32_t src_stride_v, int32_t src_width, int32_t src_height,
                    uint8_t* dst_y, int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u,
                    uint8_t* dst_v, int32_t dst_stride_v, int32_t dst_width, int32_t dst_height,
                    int32_t filtering) override;
  int32_t ARGBScale(const uint8_t* src_argb, int32_t src_stride_argb, int32_t src_width, int32_t src_height,
                    uint8_t* dst_argb, int32_t dst_stride_argb, int32_t dst_width, int32_t dst_height,
                    int32_t filtering) override;
  int32_t ConvertFromI420(const uint8_t* y, int32_t y_stride, const uint8_t* u, int32_t u_stride,
                          const uint8_t* v, int32_t v_stride, uint8_t* dst_sample, int32_t dst_sample_stride,
                          int32_t width, int32_t height, uint32_t format) override;
  int32_t ConvertToI420(const uint8_t* sample, int32_t sample_size, uint8_t* dst_y, int32_t dst_stride_y,
                        uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v, int32_t dst_stride_v,
                        int32_t crop_x, int32_t crop_y, int32_t src_width, int32_t src_height,
                        int32_t crop_width, int32_t crop_height, int32_t rotation, uint32_t fourcc) override;
  int32_t ConvertToARGB(const uint8_t* sample, int32_t sample_size, uint8_t* dst_argb,
                        int32_t dst_stride_argb, int32_t crop_x, int32_t crop_y, int32_t src_width,
                        int32_t src_height, int32_t crop_width, int32_t crop_height, int32_t rotation,
                        uint32_t fourcc) override;
  int32_t ARGBGrayTo(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                     int32_t dst_stride_argb, int32_t width, int32_t height) override;
  int32_t ARGBRect(uint8_t* dst_argb, int32_t dst_stride_argb, int32_t x, int32_t y, int32_t width,
                   int32_t height, uint32_t value) override;
  int32_t I420Rect(uint8_t* dst_y, int32_t dst_stride_y, uint8_t* dst_u, int32_t dst_stride_u, uint8_t* dst_v,
                   int32_t dst_stride_v, int32_t x, int32_t y, int32_t width, int32_t height, int32_t value_y,
                   int32_t value_u, int32_t value_v) override;
  int32_t ARGBBlur(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                   int32_t dst_stride_argb, int32_t* dst_cumsum, int32_t dst_stride32_cumsum, int32_t width,
                   int32_t height, int32_t radius) override;
  int32_t ARGBCopy(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_argb,
                   int32_t dst_stride_argb, int32_t width, int32_t height) override;
  uint8_t* Alloc16AlignedMem(int32_t ASize) override;
  int32_t ARGBToRGB24(const uint8_t* src_argb, int32_t src_stride_argb, uint8_t* dst_rgb24,
                      int32_t dst_stride_rgb24, int32_t width, int32_t height) override;
  int32_t I420Blend(const uint8_t* src_y0, int32_t src_stride_y0, const uint8_t* src_u0,
                    int32_t src_stride_u0, const uint8_t* src_v0, int32_t src_stride_v0,
                    const uint8_t* src_y1, int32_t src_stride_y1, const uint8_t* src_u1,
                    int32_t src_stride_u1, const uint8_t* src_v1, int32_t src_stride_v1, const uint8_t* alpha,
                    int32_t alpha_stride, uint8_t* dst_y, int32_t dst_stride_y, uint8_t* dst_u,
                    int32_t dst_stride_u, uint8_t* dst_v, int32_t dst_stride_v, int32_t width,
                    int32_t height) override;
};

// Takes one use; the use that makes the count 1 loads the library. Loads
// and unloads run under one lock, so a construction on another thread waits
// for a load under way. A failed load gives the use back and raises.
void AcquireYuvLibrary();
// Gives one use back; the last one closes the library.
void ReleaseYuvLibrary();
// The uses held now.
int YuvLibraryUseCount();
// Opens "<program folder>/libyuv.so" (lazy binding) and resolves the twelve
// functions, unless already loaded. Called by AcquireYuvLibrary.
void LoadYuvLibrary();
void UnloadYuvLibrary();

// The system's dynamic loader as the binding uses it; tests put one of their
// own in its place to count loads or to look elsewhere.
class TQ3XDynamicLoader {
 public:
  virtual ~TQ3XDynamicLoader() = default;
  virtual void* Open(const std::string& APath);
  virtual void* Symbol(void* AHandle, const char* AName);
  virtual void Close(void* AHandle);
  // The loader's text of the last failure.
  virtual std::string LastError();
};

// Replaces the loader (nil: the system's); the caller keeps it alive while
// it is set and sets it while no wrapper lives.
void SetYuvLibraryLoader(TQ3XDynamicLoader* ALoader);

}  // namespace q3x
