// The binding of the camera library: "libQztVideoCapture.so" opened at run
// time from the program's folder while any camera wrapper lives (a
// process-wide count; the first wrapper opens it, the last one closes it,
// one mutex keeps the two apart), and the wrapper that forwards every
// operation unchanged to the camera object the library made.
#pragma once

#include <cstdint>

#include "Packages/MediaGraph/Q3XLibYuv.h"
#include "Packages/MediaGraph/QztVideoCapture.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// One I420 picture, on the library's thread (see QztVideoCapture.h).
using TQztVideoCaptureCallback = QztVideoCaptureCallback;

// The camera's operations in the order of its table.
struct IQztVideoCapture : virtual IInterface {
  Q3X_INTERFACE(IQztVideoCapture, IInterface, "{40D1D663-1552-58E1-12C1-B27B2BBB4812}")
  virtual int32_t StartCapture(const char* deviceUniqueIdUTF8, int32_t desiredWidth, int32_t desiredHeight,
                               int32_t desiredFramerate, TQztVideoCaptureCallback captureCallBack,
                               void* captureCallbackData) = 0;
  virtual void StopCapture() = 0;
  virtual int32_t GetDeviceName(int32_t deviceIndex, char* deviceNameUTF8, int32_t deviceNameLength,
                                char* deviceUniqueIdUTF8, int32_t deviceUniqueIdUTF8Length,
                                char* productUniqueIdUTF8, int32_t productUniqueIdUTF8Length) = 0;
  virtual int32_t NumberOfDevices() = 0;
  virtual int32_t GetBestMatchedCapability(const char* deviceUniqueIdUTF8, int32_t desiredWidth,
                                           int32_t desiredHeight, int32_t desiredFramerate, int32_t& width,
                                           int32_t& height, int32_t& maxFrameRate, uint8_t& interlaced) = 0;
  virtual int32_t DisplayCaptureSettingsDialogBox(const char* deviceUniqueIdUTF8, const char* dialogTitleUTF8,
                                                  void* parentWindow, int32_t positionX,
                                                  int32_t positionY) = 0;
  virtual void SetLogLevel(uint8_t level) = 0;
};

// Holds one use of the library and one camera object of it. A library that
// cannot be opened logs "Unable to load %s" (the full path), raises EOSError
// and gives the use back; a missing entry point is the assertion "Assertion
// failure", an object that does not answer the camera interface the
// interface-cast error, no object the assertion "d".
class TQztVideoCaptureWrapper : public TInterfacedObject, public IQztVideoCapture {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVideoCapture)
  TQztVideoCaptureWrapper();
  ~TQztVideoCaptureWrapper() override;

  int32_t StartCapture(const char* deviceUniqueIdUTF8, int32_t desiredWidth, int32_t desiredHeight,
                       int32_t desiredFramerate, TQztVideoCaptureCallback captureCallBack,
                       void* captureCallbackData) override;
  void StopCapture() override;
  int32_t GetDeviceName(int32_t deviceIndex, char* deviceNameUTF8, int32_t deviceNameLength,
                        char* deviceUniqueIdUTF8, int32_t deviceUniqueIdUTF8Length, char* productUniqueIdUTF8,
                        int32_t productUniqueIdUTF8Length) override;
  int32_t NumberOfDevices() override;
  int32_t GetBestMatchedCapability(const char* deviceUniqueIdUTF8, int32_t desiredWidth,
                                   int32_t desiredHeight, int32_t desiredFramerate, int32_t& width,
                                   int32_t& height, int32_t& maxFrameRate, uint8_t& interlaced) override;
  int32_t DisplayCaptureSettingsDialogBox(const char* deviceUniqueIdUTF8, const char* dialogTitleUTF8,
                                          void* parentWindow, int32_t positionX, int32_t positionY) override;
  void SetLogLevel(uint8_t level) override;

 private:
  // The library's object, one reference; released before the use is given
  // back.
  QztVideoCapture* FDelegate = nullptr;
};

Ptr<IQztVideoCapture> CreateQztVideoCapture();

int32_t VideoCaptureLibraryUseCount();
// Replaces the loader (nil: the system's); set it while no wrapper lives.
void SetVideoCaptureLibraryLoader(TQ3XDynamicLoader* ALoader);

}  // namespace q3x
