// The camera library libQztVideoCapture.so: one camera object per
// QztVideoCapture_create, over the synthetic cameras when
// VEXLO_CAMERA_LIST names a camera list file, else over V4L2. Nothing
// thrown inside crosses into the caller.
#include "Packages/MediaGraph/QztVideoCapture.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "Packages/MediaGraph/QztVideoCapture/QztSyntheticCameras.h"
#include "Packages/MediaGraph/QztVideoCapture/QztV4L2Camera.h"

namespace {

using namespace qzt_camera;

// Base has to stay the first member: callers hold a pointer to it, and Self casts that pointer
// back to the whole object. Refs starts at 1 for the reference QztVideoCapture_create hands out.
struct TCamera {
  QztVideoCapture Base;
  std::atomic<int32_t> Refs{1};
  std::mutex Lock;  // one capture change at a time
  std::unique_ptr<TCameraBackend> Backend;
  std::atomic<uint8_t> LogLevel{2};
};

TCamera* Self(QztVideoCapture* AObject) { return reinterpret_cast<TCamera*>(AObject); }

// A null id matches nothing, so QueryInterface answers it with "no such interface".
bool SameGuid(const QztVideoCaptureGuid* a, const QztVideoCaptureGuid& b) {
  return a && a->D1 == b.D1 && a->D2 == b.D2 && a->D3 == b.D3 && std::memcmp(a->D4, b.D4, 8) == 0;
}

// Copies AText into a caller's buffer of ASize bytes, cut to fit, always
// terminated.
void CopyOut(const std::string& AText, char* ABuffer, int32_t ASize) {
  if (!ABuffer || ASize < 1) return;
  // One byte is kept for the terminator: "Camera" into 5 bytes becomes "Came". A null or empty
  // buffer is left alone, so a caller can skip a text it does not want.
  const size_t n = std::min(AText.size(), size_t(ASize - 1));
  std::memcpy(ABuffer, AText.data(), n);
  ABuffer[n] = '\0';
}

int32_t QueryInterface(QztVideoCapture* self, const QztVideoCaptureGuid* iid, void** obj) {
  static const QztVideoCaptureGuid camera = QZT_VIDEO_CAPTURE_IID_INIT;
  static const QztVideoCaptureGuid root = QZT_VIDEO_CAPTURE_IUNKNOWN_INIT;
  if (!obj) return -1;
  *obj = nullptr;
  if (!SameGuid(iid, camera) && !SameGuid(iid, root)) return int32_t(0x80004002u);  // no such interface
  // Both accepted ids give the same object, and the new pointer counts as a reference the caller
  // has to release.
  ++Self(self)->Refs;
  *obj = self;
  return 0;
}

int32_t AddRef(QztVideoCapture* self) { return ++Self(self)->Refs; }

int32_t Release(QztVideoCapture* self) {
  // The result of the atomic decrement is used, not a second read, so exactly one caller sees 0
  // and deletes. Deleting destroys the backend, whose destructor stops a running capture first.
  const int32_t left = --Self(self)->Refs;
  if (left == 0) delete Self(self);
  return left;
}

int32_t StartCapture(QztVideoCapture* self, const char* id, int32_t w, int32_t h, int32_t rate,
                     QztVideoCaptureCallback cb, void* data) {
  try {
    TCamera* c = Self(self);
    std::lock_guard g(c->Lock);
    // A std::string must not be built from a null pointer, hence the substitute. The lock is held
    // through the whole start, so a concurrent StopCapture waits for it to finish.
    return c->Backend->Start(id ? id : "", w, h, rate, cb, data);
  } catch (...) {
    return -1;
  }
}

void StopCapture(QztVideoCapture* self) {
  try {
    TCamera* c = Self(self);
    std::lock_guard g(c->Lock);
    c->Backend->Stop();
  } catch (...) {
  }
}

// The index refers to a fresh enumeration made by this call, so it can name another camera than
// before if devices came or went. Nothing is written to the buffers unless the index is valid.
int32_t GetDeviceName(QztVideoCapture* self, int32_t index, char* name, int32_t nameLength, char* id,
                      int32_t idLength, char* product, int32_t productLength) {
  try {
    std::vector<TCameraInfo> cameras;
    const int32_t n = Self(self)->Backend->Cameras(cameras);
    if (n < 0 || index < 0 || size_t(index) >= cameras.size()) return -1;
    CopyOut(cameras[size_t(index)].Name, name, nameLength);
    CopyOut(cameras[size_t(index)].Id, id, idLength);
    // No backend supplies a product text, so a given buffer receives just a terminator.
    CopyOut("", product, productLength);
    return 0;
  } catch (...) {
    return -1;
  }
}

int32_t NumberOfDevices(QztVideoCapture* self) {
  try {
    std::vector<TCameraInfo> cameras;
    // Passes on the backend's own number, which the synthetic list can set to a negative one;
    // GetDeviceName then fails for every index.
    return Self(self)->Backend->Cameras(cameras);
  } catch (...) {
    return -1;
  }
}

// Applies the same BestMatch as the V4L2 Start, so the answer is the mode a start with these
// values would request. Outputs may be null and are written only on success.
int32_t GetBestMatchedCapability(QztVideoCapture* self, const char* id, int32_t w, int32_t h, int32_t rate,
                                 int32_t* outW, int32_t* outH, int32_t* outRate, uint8_t* interlaced) {
  try {
    std::vector<TCapability> caps;
    if (!id || !Self(self)->Backend->Capabilities(id, caps)) return -1;
    const TCapability* best = BestMatch(caps, w, h, rate);
    if (!best) return -1;
    if (outW) *outW = best->Width;
    if (outH) *outH = best->Height;
    if (outRate) *outRate = best->FrameRate;
    if (interlaced) *interlaced = best->Interlaced ? 1 : 0;
    return 0;
  } catch (...) {
    return -1;
  }
}

// Linux has no settings dialog of the camera's own.
int32_t DisplayCaptureSettingsDialogBox(QztVideoCapture*, const char*, const char*, void*, int32_t, int32_t) {
  return -1;
}

void SetLogLevel(QztVideoCapture* self, uint8_t level) { Self(self)->LogLevel = level; }

// The entries are positional, so their order must match the members of QztVideoCaptureVtbl;
// callers reach the functions through this table alone.
const QztVideoCaptureVtbl cVtbl = {&QueryInterface,
                                   &AddRef,
                                   &Release,
                                   &StartCapture,
                                   &StopCapture,
                                   &GetDeviceName,
                                   &NumberOfDevices,
                                   &GetBestMatchedCapability,
                                   &DisplayCaptureSettingsDialogBox,
                                   &SetLogLevel};

}  // namespace

extern "C" __attribute__((visibility("default"))) void QztVideoCapture_create(QztVideoCapture** out) {
  if (!out) return;
  *out = nullptr;
  try {
    // The unique_ptr owns the object until a backend is in place, so an exception on the way frees
    // it and leaves the caller with null.
    auto camera = std::make_unique<TCamera>();
    camera->Base.Vtbl = &cVtbl;
    // Read at each creation: a later change of the variable affects new objects, while existing
    // ones keep their backend. An empty value counts as unset.
    const char* list = std::getenv(cCameraListVariable);
    if (list && *list)
      camera->Backend = std::make_unique<TSyntheticBackend>(list);
    else
      camera->Backend = std::make_unique<TV4L2Backend>(SystemV4L2Io());
    *out = &camera.release()->Base;
  } catch (...) {
    *out = nullptr;
  }
}
