#include <exception>
#include <mutex>

#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x {

namespace {

struct TSharedVoiceEngine {
  std::mutex Lock;
  Ptr<IQztVoiceEngine> Engine;
  Ptr<IQ3XApplicationContext> AppCtx;
};

TSharedVoiceEngine& Shared() {
  static TSharedVoiceEngine* shared = new TSharedVoiceEngine;
  return *shared;
}

void CreateSharedEngine(Ptr<IQ3XApplicationContext> ctx) {
  if (!ctx) {
    std::lock_guard g(Shared().Lock);
    ctx = Shared().AppCtx;
  }
  bool aec = true, gain = true, denoise = true;
  if (ctx)
    if (const Ptr<IQ3XIniConfig> ini = Query<IQ3XIniConfig>(ctx->GetContextObjectIntf(cCtxIniConfig)))
      if (const PQ3XIniConfigAudioVideo av = ini->AudioVideo()) {
        aec = av->AEC;
        gain = av->GainControl;
        denoise = av->Denoise;
      }
  std::lock_guard g(Shared().Lock);
  if (!Shared().Engine) Shared().Engine = CreateVoiceEngine(aec, gain, denoise);
}

}  // namespace

void SetVoiceEngineApplicationContext(const Ptr<IQ3XApplicationContext>& AAppCtx) {
  std::lock_guard g(Shared().Lock);
  Shared().AppCtx = AAppCtx;
}

void RunOffMainThread(const std::function<void()>& AProc) {
  if (!IsMainThread()) {
    AProc();
    return;
  }
  std::exception_ptr error;
  TQ3XJoinableThread worker([&] {
    try {
      AProc();
    } catch (...) {
      error = std::current_exception();
    }
  });
  worker.Join();
  if (error) std::rethrow_exception(error);
}

Ptr<IQztVoiceEngine> GetVoiceEngine(const Ptr<IQ3XApplicationContext>& AAppCtx) {
  {
    std::lock_guard g(Shared().Lock);
    if (Shared().Engine) return Shared().Engine;
  }
  RunOffMainThread([&AAppCtx] { CreateSharedEngine(AAppCtx); });
  std::lock_guard g(Shared().Lock);
  return Shared().Engine;
}

void ReleaseVoiceEngine() {
  Ptr<IQztVoiceEngine> old;
  {
    std::lock_guard g(Shared().Lock);
    old = std::move(Shared().Engine);
  }
}

}  // namespace q3x
