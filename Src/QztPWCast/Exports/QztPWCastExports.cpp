// The eleven exported functions of libqztpwcast and the module state behind
// them: the one current caster and its cast thread, the event sink that
// forwards the caster's events to the host's callbacks, the module log level
// and the last-error buffers.
//
// Every export but GetLastPWCastError empties the last error first and runs
// its work inside one guard: an error raised beneath it is stored as the last
// error and the function answers its failure value. No exception leaves the
// library.
//
// Threads: the host calls the exports from one thread at a time. The sink's
// forwarding runs on the cast thread, on the PipeWire loop thread and on the
// host's thread; each slot is read and called under its own lock, which the
// Set...CallBack exports take too, so once such a call has returned no
// callback with the old user data runs any more.
#include <pipewire/pipewire.h>
#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>

#include "QztPWCast/Q3XDBusProxies.h"
#include "QztPWCast/Q3XPipeWireScreenCaster.h"
#include "QztPWCast/QztPWCast.h"

#define QZTPWCAST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace qztpwcast;

constexpr size_t kCastThreadStackSize = 4194304;

// One callback slot of the sink: the callback, the host's user data and the
// lock under which both are changed and the callback is called. Recursive,
// so that a callback may change its own slot.
template <typename TCallback>
struct TSinkSlot {
  std::recursive_mutex Lock;
  TCallback Callback = nullptr;
  void* Data = nullptr;

  void Set(TCallback ACallback, void* AData) {
    std::lock_guard lock(Lock);
    Callback = ACallback;
    Data = AData;
  }
  template <typename... TArgs>
  void Call(TArgs... AArgs) {
    std::lock_guard lock(Lock);
    if (Callback) Callback(Data, AArgs...);
  }
};

class TCastEventSink {
 public:
  TSinkSlot<TLogCallback> Log;
  TSinkSlot<TStateChangeCallback> StateChange;
  TSinkSlot<TImageNotifyCallback> ImageNotify;
  TSinkSlot<TLoopCallback> Loop;
};

// What one caster's events point to: the sink, and whether that caster's
// events still reach it. A caster that a new start replaces is silenced
// before it is stopped, so its last transitions do not reach the host as
// if they were the new cast's.
struct TCasterLink {
  explicit TCasterLink(TCastEventSink& ASink) : Sink(ASink) {}

  TCastEventSink& Sink;
  std::atomic<bool> Silenced{false};

  static void ForwardLog(void* AContext, const void*, TLogKind AKind, std::string_view AMessage) {
    auto* link = static_cast<TCasterLink*>(AContext);
    if (link->Silenced.load()) return;
    // The host gets a zero-terminated text, never null.
    const std::string text(AMessage);
    link->Sink.Log.Call(int32_t(AKind), text.c_str());
  }
  static void ForwardStateChange(void* AContext, const void*, TScreenCastState AOldState,
                                 TScreenCastState ANewState) {
    auto* link = static_cast<TCasterLink*>(AContext);
    if (!link->Silenced.load()) link->Sink.StateChange.Call(int32_t(AOldState), int32_t(ANewState));
  }
  static void ForwardImage(void* AContext, const void*, const uint8_t* AData, int32_t AIdx, int32_t AWidth,
                           int32_t AHeight) {
    auto* link = static_cast<TCasterLink*>(AContext);
    if (!link->Silenced.load()) link->Sink.ImageNotify.Call(AData, AIdx, AWidth, AHeight);
  }
  static void ForwardLoop(void* AContext, const void*) {
    auto* link = static_cast<TCasterLink*>(AContext);
    if (!link->Silenced.load()) link->Sink.Loop.Call();
  }
};

// The thread that runs a caster's conversation and loop until a terminal
// state. Joined by the stop before the caster is destroyed.
class TScreenCastThread {
 public:
  explicit TScreenCastThread(TQ3XPipeWireScreenCaster& ACaster) : FCaster(ACaster) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kCastThreadStackSize);
    const int error = pthread_create(&FThread, &attributes, Run, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
      throw EPWCastError("EThread", "Cannot create the screen cast thread: " + std::to_string(error));
  }
  ~TScreenCastThread() { pthread_join(FThread, nullptr); }
  TScreenCastThread(const TScreenCastThread&) = delete;
  TScreenCastThread& operator=(const TScreenCastThread&) = delete;

 private:
  static void* Run(void* AThis) {
    auto* self = static_cast<TScreenCastThread*>(AThis);
    try {
      self->FCaster.StartScreenCast(true, true);
    } catch (...) {
      // Not reported to the host: the caster's state keeps its last value.
    }
    return nullptr;
  }

  TQ3XPipeWireScreenCaster& FCaster;
  pthread_t FThread{};
};

struct TModule {
  TCastEventSink Sink;
  std::atomic<uint8_t> LogLevel{lkDebug};
  bool PipeWireInitialised = false;
  // Destroyed after the caster and its thread, whose events point to it.
  std::unique_ptr<TCasterLink> Link;
  std::unique_ptr<TQ3XPipeWireScreenCaster> Caster;
  std::unique_ptr<TScreenCastThread> CastThread;
  char ErrorClass[256] = {};
  char ErrorMessage[1024] = {};
};

TModule& Module() {
  // Lives until the library is unloaded.
  static TModule module;
  return module;
}

void ClearLastError() {
  Module().ErrorClass[0] = 0;
  Module().ErrorMessage[0] = 0;
}

// Copies AText and a terminating zero into ABuffer, cut to fit.
template <size_t N>
void CopyCut(char (&ABuffer)[N], std::string_view AText) {
  const size_t length = AText.size() < N - 1 ? AText.size() : N - 1;
  std::memcpy(ABuffer, AText.data(), length);
  ABuffer[length] = 0;
}

void StoreLastError(std::string_view AKind, std::string_view AMessage) {
  CopyCut(Module().ErrorClass, AKind);
  CopyCut(Module().ErrorMessage, AMessage);
}

// Runs AWork with the last error emptied; what it raises becomes the last
// error and the result AFailure.
template <typename TResult, typename TWork>
TResult Guarded(TResult AFailure, TWork&& AWork) noexcept {
  ClearLastError();
  try {
    return AWork();
  } catch (const EPWCastError& e) {
    StoreLastError(e.Kind(), e.what());
  } catch (const std::bad_alloc& e) {
    StoreLastError("EOutOfMemory", e.what());
  } catch (const std::exception& e) {
    StoreLastError("Exception", e.what());
  } catch (...) {
    StoreLastError("Exception", "Unknown error");
  }
  return AFailure;
}

// Stops the current caster at once, waits for its thread to leave the loop,
// then destroys it (which ends a portal session still open).
void StopCurrentCaster() {
  TModule& m = Module();
  if (!m.Caster) return;
  try {
    m.Caster->StopScreenCast(true);
  } catch (...) {
    // The caster goes all the same; the first error is the one reported.
    m.CastThread.reset();
    m.Caster.reset();
    throw;
  }
  m.CastThread.reset();
  m.Caster.reset();
}

}  // namespace

QZTPWCAST_EXPORT bool StartScreenCast(bool Threaded, bool AAllowDesktopSharing,
                                      bool AAllowApplicationSharing) {
  return Guarded(false, [&] {
    TModule& m = Module();
    if (!m.PipeWireInitialised) {
      pw_init(nullptr, nullptr);
      m.PipeWireInitialised = true;
    }
    // One cast at a time: a caster still current is stopped and released
    // first, so that it leaves neither its thread nor its portal session.
    if (m.Link) m.Link->Silenced = true;
    StopCurrentCaster();
    m.Link = std::make_unique<TCasterLink>(m.Sink);
    m.Caster = std::make_unique<TQ3XPipeWireScreenCaster>();
    TQ3XPipeWireScreenCaster& caster = *m.Caster;
    caster.OfferMonitors = AAllowDesktopSharing;
    caster.OfferWindows = AAllowApplicationSharing;
    TCasterLink* link = m.Link.get();
    caster.SetOnLog({TCasterLink::ForwardLog, link});
    caster.OnImageAvailable = {TCasterLink::ForwardImage, link};
    caster.OnLoop = {TCasterLink::ForwardLoop, link};
    caster.OnStateChange = {TCasterLink::ForwardStateChange, link};
    caster.SetLogLevel(TLogKind(m.LogLevel.load()));
    if (Threaded) {
      m.CastThread = std::make_unique<TScreenCastThread>(caster);
      return true;
    }
    caster.StartScreenCast(true, false);
    return true;
  });
}

QZTPWCAST_EXPORT bool StopScreenCast() {
  return Guarded(false, [] {
    StopCurrentCaster();
    return true;
  });
}

QZTPWCAST_EXPORT int32_t GetScreenCastState() {
  return Guarded(int32_t(-1), [] {
    const TModule& m = Module();
    return m.Caster ? int32_t(m.Caster->State()) : int32_t(scsNone);
  });
}

QZTPWCAST_EXPORT int32_t GetNextFrame(uint8_t* aData, uint32_t aDataSize, int32_t* aIdx, int32_t* aWidth,
                                      int32_t* aHeight) {
  return Guarded(int32_t(-1), [&] {
    TModule& m = Module();
    if (!m.Caster || m.Caster->State() != scsPipewireLooping) return int32_t(gfrNotStreaming);
    // One copy, from the frame the consumer's queue holds for the reader
    // straight into the host's buffer.
    int32_t idx = 0, width = 0, height = 0;
    bool copied = false;
    if (!m.Caster->CopyNextFrame(aData, aDataSize, idx, width, height, copied)) return int32_t(gfrNoImage);
    *aIdx = idx;
    *aWidth = width;
    *aHeight = height;
    if (!copied) return int32_t(gfrInsufficientMemory);
    return int32_t(gfrOK);
  });
}

QZTPWCAST_EXPORT int32_t GetNextFrameSize(int32_t* aIdx, int32_t* aWidth, int32_t* aHeight) {
  return Guarded(int32_t(gfrError), [&] {
    TModule& m = Module();
    if (!m.Caster || m.Caster->State() != scsPipewireLooping) return int32_t(gfrNotStreaming);
    int32_t idx = 0, width = 0, height = 0;
    if (!m.Caster->GetNextFrameSize(idx, width, height)) return int32_t(gfrNoImage);
    *aIdx = idx;
    *aWidth = width;
    *aHeight = height;
    return int32_t(gfrOK);
  });
}

QZTPWCAST_EXPORT bool SetLogCallBack(TLogCallback aCallback, void* aData) {
  return Guarded(false, [&] {
    Module().Sink.Log.Set(aCallback, aData);
    return true;
  });
}

QZTPWCAST_EXPORT bool SetLoopCallBack(TLoopCallback aCallback, void* aData) {
  return Guarded(false, [&] {
    Module().Sink.Loop.Set(aCallback, aData);
    return true;
  });
}

QZTPWCAST_EXPORT bool SetImageNotifyCallBack(TImageNotifyCallback aCallback, void* aData) {
  return Guarded(false, [&] {
    Module().Sink.ImageNotify.Set(aCallback, aData);
    return true;
  });
}

QZTPWCAST_EXPORT bool SetStateChangeCallBack(TStateChangeCallback aCallback, void* aData) {
  return Guarded(false, [&] {
    Module().Sink.StateChange.Set(aCallback, aData);
    return true;
  });
}

QZTPWCAST_EXPORT bool SetLogLevel(int32_t aLevel) {
  return Guarded(false, [&] {
    if (aLevel < int32_t(lkNone) || aLevel > int32_t(lkDebug))
      throw EPWCastException("Incorrect value for loglevel: " + std::to_string(aLevel));
    TModule& m = Module();
    m.LogLevel = uint8_t(aLevel);
    if (m.Caster) m.Caster->SetLogLevel(TLogKind(aLevel));
    return true;
  });
}

QZTPWCAST_EXPORT bool GetLastPWCastError(const char** aErrorClass, const char** aErrorMessage) {
  TModule& m = Module();
  if (m.ErrorClass[0] == 0) return false;
  *aErrorClass = m.ErrorClass;
  *aErrorMessage = m.ErrorMessage;
  return true;
}
