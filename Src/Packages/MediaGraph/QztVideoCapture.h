/* The binary interface of the camera library libQztVideoCapture.so, shared
 * by the library and its binding. A camera object's first member points to
 * a table of plain C functions, each taking the object first: three
 * object-model slots (query, add a reference, release), then the seven
 * operations. Integers are signed 32-bit; Booleans are one byte; texts are
 * zero-terminated UTF-8 in buffers owned by the caller. */
#ifndef QZT_VIDEO_CAPTURE_H
#define QZT_VIDEO_CAPTURE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The file name of the library, beside the program. */
#define QZT_VIDEO_CAPTURE_LIBRARY "libQztVideoCapture.so"
/* The entry point's name. */
#define QZT_VIDEO_CAPTURE_CREATE "QztVideoCapture_create"
/* The size of the name and id buffers the device list passes. */
#define QZT_VIDEO_CAPTURE_NAME_SIZE 256

typedef struct QztVideoCaptureGuid {
  uint32_t D1;
  uint16_t D2;
  uint16_t D3;
  uint8_t D4[8];
} QztVideoCaptureGuid;

/* {40D1D663-1552-58E1-12C1-B27B2BBB4812} */
#define QZT_VIDEO_CAPTURE_IID_INIT                                                    \
  {                                                                                   \
    0x40D1D663u, 0x1552u, 0x58E1u, { 0x12, 0xC1, 0xB2, 0x7B, 0x2B, 0xBB, 0x48, 0x12 } \
  }
/* The object model's root interface. */
#define QZT_VIDEO_CAPTURE_IUNKNOWN_INIT          \
  {                                              \
    0u, 0u, 0u, { 0xC0, 0, 0, 0, 0, 0, 0, 0x46 } \
  }

/* One I420 picture, on the library's own thread, between a successful
 * StartCapture and the return of StopCapture: the three planes with their
 * byte lengths, the capture time in monotonic milliseconds and the data
 * given to StartCapture. The planes are valid only during the call. */
typedef void (*QztVideoCaptureCallback)(int32_t width, int32_t height, const uint8_t* YBuffer,
                                        const uint8_t* UBuffer, const uint8_t* VBuffer, int32_t YLen,
                                        int32_t ULen, int32_t VLen, int64_t timeStamp, void* data);

typedef struct QztVideoCapture QztVideoCapture;

typedef struct QztVideoCaptureVtbl {
  /* 0 to 2 */
  int32_t (*QueryInterface)(QztVideoCapture* self, const QztVideoCaptureGuid* iid, void** obj);
  int32_t (*AddRef)(QztVideoCapture* self);
  int32_t (*Release)(QztVideoCapture* self);
  /* 3 to 9 */
  /* 0: running. A size and rate of 0, 0, 0 lets the library choose. */
  int32_t (*StartCapture)(QztVideoCapture* self, const char* deviceUniqueIdUTF8, int32_t desiredWidth,
                          int32_t desiredHeight, int32_t desiredFramerate,
                          QztVideoCaptureCallback captureCallBack, void* captureCallbackData);
  /* No callback runs once it returns. */
  void (*StopCapture)(QztVideoCapture* self);
  int32_t (*GetDeviceName)(QztVideoCapture* self, int32_t deviceIndex, char* deviceNameUTF8,
                           int32_t deviceNameLength, char* deviceUniqueIdUTF8,
                           int32_t deviceUniqueIdUTF8Length, char* productUniqueIdUTF8,
                           int32_t productUniqueIdUTF8Length);
  /* Negative: the list cannot be made. */
  int32_t (*NumberOfDevices)(QztVideoCapture* self);
  /* Negative: failure; else the outputs hold the closest capability. */
  int32_t (*GetBestMatchedCapability)(QztVideoCapture* self, const char* deviceUniqueIdUTF8,
                                      int32_t desiredWidth, int32_t desiredHeight, int32_t desiredFramerate,
                                      int32_t* width, int32_t* height, int32_t* maxFrameRate,
                                      uint8_t* interlaced);
  /* 0: the dialog was shown. */
  int32_t (*DisplayCaptureSettingsDialogBox)(QztVideoCapture* self, const char* deviceUniqueIdUTF8,
                                             const char* dialogTitleUTF8, void* parentWindow,
                                             int32_t positionX, int32_t positionY);
  void (*SetLogLevel)(QztVideoCapture* self, uint8_t level);
} QztVideoCaptureVtbl;

struct QztVideoCapture {
  const QztVideoCaptureVtbl* Vtbl;
};

/* Fills *out with a new camera object holding one reference for the caller
 * (nil when none could be made). */
typedef void (*QztVideoCaptureCreateFunc)(QztVideoCapture** out);

#ifdef __cplusplus
}
#endif

#endif
