#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "Packages/MediaGraph/Q3XVoiceEngine.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// The process-wide state of the binding, kept until the process ends.
struct TVoiceEngineLibrary {
  std::mutex Lock;
  std::atomic<int32_t> UseCount{0};
  void* Handle = nullptr;
  QztVoiceEngineCreateFunc Create = nullptr;
};

TVoiceEngineLibrary& Library() {
  static TVoiceEngineLibrary* library = new TVoiceEngineLibrary;
  return *library;
}

TQ3XDynamicLoader GVoiceSystemLoader;
std::atomic<TQ3XDynamicLoader*> GVoiceLoader{&GVoiceSystemLoader};

// Under Library().Lock.
void UnloadLocked() {
  TVoiceEngineLibrary& l = Library();
  if (l.Handle) GVoiceLoader.load()->Close(l.Handle);
  l.Handle = nullptr;
  l.Create = nullptr;
}

// Under Library().Lock.
void LoadLocked() {
  TVoiceEngineLibrary& l = Library();
  if (l.Handle) return;
  TQ3XDynamicLoader* loader = GVoiceLoader.load();
  const std::string path = GetProgramDir() + "/" + QZT_VOICE_ENGINE_LIBRARY;
  errno = 0;
  void* handle = loader->Open(path);
  if (!handle) {
    const int code = errno;
    const std::string error = loader->LastError();
    // The loader does not always leave an error number: its text stands in.
    throw EOSError(
        Format("System Error.  Code: %d.\n%s", code, code ? std::string(std::strerror(code)) : error));
  }
  l.Handle = handle;
  l.Create = reinterpret_cast<QztVoiceEngineCreateFunc>(loader->Symbol(handle, QZT_VOICE_ENGINE_CREATE));
  Q3X_ASSERT(l.Create != nullptr);
}

// Under Library().Lock: false when there were more releases than uses.
bool ReleaseLocked() {
  TVoiceEngineLibrary& l = Library();
  const int32_t before = l.UseCount.fetch_sub(1);
  if (before == 1) UnloadLocked();
  if (before - 1 >= 0) return true;
  // Left negative, the next use would never open the library again.
  l.UseCount.store(0);
  return false;
}

}  // namespace

void AddRefVoiceEngineLibrary() {
  TVoiceEngineLibrary& l = Library();
  std::lock_guard g(l.Lock);
  if (l.UseCount.fetch_add(1) != 0) return;
  try {
    LoadLocked();
  } catch (...) {
    // The half-made wrapper gives its use back, which closes the library.
    ReleaseLocked();
    throw;
  }
}

void ReleaseVoiceEngineLibrary() {
  bool paired;
  {
    std::lock_guard g(Library().Lock);
    paired = ReleaseLocked();
  }
  Q3X_ASSERT(paired, "unpaired addref/release dll");
}

int32_t VoiceEngineLibraryUseCount() { return Library().UseCount.load(); }

void SetVoiceEngineLibraryLoader(TQ3XDynamicLoader* ALoader) {
  GVoiceLoader.store(ALoader ? ALoader : &GVoiceSystemLoader);
}

TQztVoiceEngineWrapper::TQztVoiceEngineWrapper(bool AEC, bool GainControl, bool Denoise) {
  AddRefVoiceEngineLibrary();
  FCounted = true;
  try {
    QztVoiceEngineCreateFunc create;
    {
      std::lock_guard g(Library().Lock);
      create = Library().Create;
    }
    QztVoiceEngine* object = nullptr;
    if (create) create(&object, AEC ? 1 : 0, GainControl ? 1 : 0, Denoise ? 1 : 0);
    if (object) {
      static const QztVoiceEngineGuid iid = QZT_VOICE_ENGINE_IID_INIT;
      void* queried = nullptr;
      const int32_t r = object->Vtbl->QueryInterface(object, &iid, &queried);
      object->Vtbl->Release(object);
      if (r != 0 || !queried) throw EIntfCastError("Interface not supported");
      FDelegate = static_cast<QztVoiceEngine*>(queried);
    }
    Q3X_ASSERT(FDelegate != nullptr, "d");
  } catch (...) {
    // The constructor's failure runs no destructor: give the use back here.
    FCounted = false;
    std::lock_guard g(Library().Lock);
    ReleaseLocked();
    throw;
  }
}

TQztVoiceEngineWrapper::~TQztVoiceEngineWrapper() {
  if (FDelegate) FDelegate->Vtbl->Release(FDelegate);
  FDelegate = nullptr;
  if (!FCounted) return;
  bool paired;
  {
    std::lock_guard g(Library().Lock);
    paired = ReleaseLocked();
  }
  Q3X_ASSERT_NOTHROW(paired, "unpaired addref/release dll");
}

int32_t TQztVoiceEngineWrapper::GetPlayDevicesCount(int32_t& nb_devices) {
  return FDelegate->Vtbl->GetPlayDevicesCount(FDelegate, &nb_devices);
}
int32_t TQztVoiceEngineWrapper::GetRecordDevicesCount(int32_t& nb_devices) {
  return FDelegate->Vtbl->GetRecordDevicesCount(FDelegate, &nb_devices);
}
int32_t TQztVoiceEngineWrapper::GetPlayDeviceName(int32_t AIndex, char* ANameUTF8, char* AGuidUTF8) {
  return FDelegate->Vtbl->GetPlayDeviceName(FDelegate, AIndex, ANameUTF8, AGuidUTF8);
}
int32_t TQztVoiceEngineWrapper::GetRecordDeviceName(int32_t AIndex, char* ANameUTF8, char* AGuidUTF8) {
  return FDelegate->Vtbl->GetRecordDeviceName(FDelegate, AIndex, ANameUTF8, AGuidUTF8);
}
int32_t TQztVoiceEngineWrapper::SetRecordDevice(const char* AGuidUTF8) {
  return FDelegate->Vtbl->SetRecordDevice(FDelegate, AGuidUTF8);
}
int32_t TQztVoiceEngineWrapper::SetPlayDevice(const char* AGuidUTF8) {
  return FDelegate->Vtbl->SetPlayDevice(FDelegate, AGuidUTF8);
}
int32_t TQztVoiceEngineWrapper::SendAudio(SendCallback sendCallbck, void* sender) {
  return FDelegate->Vtbl->SendAudio(FDelegate, sendCallbck, sender);
}
int32_t TQztVoiceEngineWrapper::StopAudio() { return FDelegate->Vtbl->StopAudio(FDelegate); }
int32_t TQztVoiceEngineWrapper::AddInputChannel() { return FDelegate->Vtbl->AddInputChannel(FDelegate); }
int32_t TQztVoiceEngineWrapper::RemoveInputChannel(int32_t channel) {
  return FDelegate->Vtbl->RemoveInputChannel(FDelegate, channel);
}
int32_t TQztVoiceEngineWrapper::ReceiveAudio(int32_t channel, uint8_t rtpPacket, const void* data,
                                             int32_t len) {
  return FDelegate->Vtbl->ReceiveAudio(FDelegate, channel, rtpPacket, data, len);
}
int32_t TQztVoiceEngineWrapper::StopSending() { return FDelegate->Vtbl->StopSending(FDelegate); }
int32_t TQztVoiceEngineWrapper::GetPlayoutTimestampMs(int32_t inputChannel, int64_t lastReceivedTsMs,
                                                      int64_t& timestampMs) {
  return FDelegate->Vtbl->GetPlayoutTimestampMs(FDelegate, inputChannel, lastReceivedTsMs, &timestampMs);
}
void TQztVoiceEngineWrapper::SetLogLevel(uint8_t level) { FDelegate->Vtbl->SetLogLevel(FDelegate, level); }

Ptr<IQztVoiceEngine> CreateVoiceEngine(bool AEC, bool GainControl, bool Denoise) {
  return Ptr<IQztVoiceEngine>(Make<TQztVoiceEngineWrapper>(AEC, GainControl, Denoise));
}

}  // namespace q3x
