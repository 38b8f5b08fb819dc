// Fetches the process-wide voice engine once, off the main thread, and keeps
// it for its own life (also after ReleaseVoiceEngine).
#pragma once

#include <mutex>

#include "Packages/MediaGraph/Q3XVoiceEngine.h"

namespace q3x {

struct IQztVoiceEngineFactory : virtual IInterface {
  Q3X_INTERFACE(IQztVoiceEngineFactory, IInterface, "{7E1C5A38-9D2F-4B60-A4E7-8F3B1D6C2A95}")
  // Assertion "f" on the main thread.
  virtual Ptr<IQztVoiceEngine> GetOrCreateVoiceEngine() = 0;
};

class TQztVoiceEngineFactory : public TInterfacedObject, public IQztVoiceEngineFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVoiceEngineFactory)
  Ptr<IQztVoiceEngine> GetOrCreateVoiceEngine() override;

 private:
  std::mutex FLock;
  Ptr<IQztVoiceEngine> FVoiceEngine;
};

}  // namespace q3x
