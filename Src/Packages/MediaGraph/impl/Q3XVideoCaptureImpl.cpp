#include "Packages/MediaGraph/Q3XCountedLibrary.h"
#include "Packages/MediaGraph/Q3XVideoCapture.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// The process-wide use of the library, kept until the process ends.
TQ3XCountedLibrary& CameraLibrary() {
  static TQ3XCountedLibrary* library =
      new TQ3XCountedLibrary(QZT_VIDEO_CAPTURE_LIBRARY, {QZT_VIDEO_CAPTURE_CREATE}, true);
  return *library;
}

}  // namespace

int32_t VideoCaptureLibraryUseCount() { return CameraLibrary().UseCount(); }

void SetVideoCaptureLibraryLoader(TQ3XDynamicLoader* ALoader) { CameraLibrary().SetLoader(ALoader); }

TQztVideoCaptureWrapper::TQztVideoCaptureWrapper() {
  CameraLibrary().Acquire();
  try {
    const auto create = reinterpret_cast<QztVideoCaptureCreateFunc>(CameraLibrary().EntryPoint(0));
    QztVideoCapture* object = nullptr;
    if (create) create(&object);
    if (object) {
      static const QztVideoCaptureGuid iid = QZT_VIDEO_CAPTURE_IID_INIT;
      void* queried = nullptr;
      const int32_t r = object->Vtbl->QueryInterface(object, &iid, &queried);
      object->Vtbl->Release(object);
      if (r != 0 || !queried) throw EIntfCastError("Interface not supported");
      FDelegate = static_cast<QztVideoCapture*>(queried);
    }
    Q3X_ASSERT(FDelegate != nullptr, "d");
  } catch (...) {
    // A failed constructor runs no destructor: the use goes back here.
    CameraLibrary().Release();
    throw;
  }
}

TQztVideoCaptureWrapper::~TQztVideoCaptureWrapper() {
  if (FDelegate) FDelegate->Vtbl->Release(FDelegate);
  FDelegate = nullptr;
  Q3X_ASSERT_NOTHROW(CameraLibrary().Release(), "unpaired addref/release dll");
}

int32_t TQztVideoCaptureWrapper::StartCapture(const char* deviceUniqueIdUTF8, int32_t desiredWidth,
                                              int32_t desiredHeight, int32_t desiredFramerate,
                                              TQztVideoCaptureCallback captureCallBack,
                                              void* captureCallbackData) {
  return FDelegate->Vtbl->StartCapture(FDelegate, deviceUniqueIdUTF8, desiredWidth, desiredHeight,
                                       desiredFramerate, captureCallBack, captureCallbackData);
}

void TQztVideoCaptureWrapper::StopCapture() { FDelegate->Vtbl->StopCapture(FDelegate); }

int32_t TQztVideoCaptureWrapper::GetDeviceName(int32_t deviceIndex, char* deviceNameUTF8,
                                               int32_t deviceNameLength, char* deviceUniqueIdUTF8,
                                               int32_t deviceUniqueIdUTF8Length, char* productUniqueIdUTF8,
                                               int32_t productUniqueIdUTF8Length) {
  return FDelegate->Vtbl->GetDeviceName(FDelegate, deviceIndex, deviceNameUTF8, deviceNameLength,
                                        deviceUniqueIdUTF8, deviceUniqueIdUTF8Length, productUniqueIdUTF8,
                                        productUniqueIdUTF8Length);
}

int32_t TQztVideoCaptureWrapper::NumberOfDevices() { return FDelegate->Vtbl->NumberOfDevices(FDelegate); }

int32_t TQztVideoCaptureWrapper::GetBestMatchedCapability(const char* deviceUniqueIdUTF8,
                                                          int32_t desiredWidth, int32_t desiredHeight,
                                                          int32_t desiredFramerate, int32_t& width,
                                                          int32_t& height, int32_t& maxFrameRate,
                                                          uint8_t& interlaced) {
  return FDelegate->Vtbl->GetBestMatchedCapability(FDelegate, deviceUniqueIdUTF8, desiredWidth, desiredHeight,
                                                   desiredFramerate, &width, &height, &maxFrameRate,
                                                   &interlaced);
}

int32_t TQztVideoCaptureWrapper::DisplayCaptureSettingsDialogBox(const char* deviceUniqueIdUTF8,
                                                                 const char* dialogTitleUTF8,
                                                                 void* parentWindow, int32_t positionX,
                                                                 int32_t positionY) {
  return FDelegate->Vtbl->DisplayCaptureSettingsDialogBox(FDelegate, deviceUniqueIdUTF8, dialogTitleUTF8,
                                                          parentWindow, positionX, positionY);
}

void TQztVideoCaptureWrapper::SetLogLevel(uint8_t level) { FDelegate->Vtbl->SetLogLevel(FDelegate, level); }

Ptr<IQztVideoCapture> CreateQztVideoCapture() {
  return Ptr<IQztVideoCapture>(Make<TQztVideoCaptureWrapper>());
}

}  // namespace q3x
