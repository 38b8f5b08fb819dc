#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Media/VoiceEngine/QztVoiceEngineFactory.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

Ptr<IQztVoiceEngine> TQztVoiceEngineFactory::GetOrCreateVoiceEngine() {
  Q3X_ASSERT(!IsMainThread(), "f");
  // Two pool threads may get here at once: one reference is kept.
  std::lock_guard g(FLock);
  if (!FVoiceEngine) FVoiceEngine = GetVoiceEngine();
  return FVoiceEngine;
}

}  // namespace q3x
