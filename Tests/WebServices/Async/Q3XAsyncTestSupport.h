// What the tests of the async services share: a web-service factory whose
// clients record every creation and call, call objects over closures, a
// pool, and waits that pump the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "WebServices/Q3XWebServiceFactory.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x::async_test {

// A gate that threads wait at until it is opened (bounded, real time).
class TGate {
 public:
  void Open() {
    {
      std::lock_guard g(FLock);
      FOpen = true;
    }
    FChanged.notify_all();
  }
  // False when it stayed closed for AMs.
  bool Wait(int AMs = 20000) {
    std::unique_lock l(FLock);
    return FChanged.wait_for(l, std::chrono::milliseconds(AMs), [&] { return FOpen; });
  }

 private:
  std::mutex FLock;
  std::condition_variable FChanged;
  bool FOpen = false;
};

// What one creation of a client was given.
struct TCreation {
  std::string Login, Password, Captcha, Challenge, Address;
};

class TRecordingService final : public TInterfacedObject, public IQ3XWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebService)
  explicit TRecordingService(TCreation ACreation) : Creation(std::move(ACreation)) {}
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return nullptr; }
  const TCreation Creation;
};

// Creates recording clients, or nil, or raises, as told.
class TRecordingFactory final : public TInterfacedObject, public IQ3XWebServiceFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactory)
  enum class TMode { Create, Nil, Raise };
  Ptr<IQ3XWebService> CreateWebService(const std::string& ALogin, const TQ3XSecureString& APassword,
                                       const std::string& ACaptcha, const std::string& AChallenge,
                                       const std::string& AQMDSAddress) override {
    TCreation c{ALogin, std::string(APassword), ACaptcha, AChallenge, AQMDSAddress};
    {
      std::lock_guard g(Lock);
      Creations.push_back(c);
    }
    if (Mode == TMode::Raise) throw EInvalidOperation("no client today");
    if (Mode == TMode::Nil) return nullptr;
    return MakeAs<IQ3XWebService, TRecordingService>(std::move(c));
  }
  std::vector<TCreation> Get() {
    std::lock_guard g(Lock);
    return Creations;
  }
  std::atomic<TMode> Mode{TMode::Create};
  std::mutex Lock;
  std::vector<TCreation> Creations;
};

using TCallBody = std::function<IInterfacePtr(const Ptr<IQ3XWebService>&)>;

// A call object of an async method, the way the facades write them.
class TQ3XCallWS_SendMessage final : public TInterfacedObject, public IQ3XAsyncWSCall {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWSCall)
  Q3X_CLASS_NAME(TQ3XCallWS_SendMessage)
  explicit TQ3XCallWS_SendMessage(TCallBody ABody) : FBody(std::move(ABody)) {}
  IInterfacePtr CallWS(const Ptr<IQ3XWebService>& AService) override { return FBody(AService); }

 private:
  TCallBody FBody;
};

inline Ptr<IQ3XAsyncWSCall> Call(TCallBody ABody) {
  return MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_SendMessage>(std::move(ABody));
}

inline IInterfacePtr Text(const std::string& AText) { return Ptr<IQ3XCloneable>(Make<TQ3XString>(AText)); }
inline std::string TextOf(const IInterfacePtr& AObject) {
  const Ptr<IQ3XString> s = Query<IQ3XString>(AObject);
  return s ? s->GetValue() : std::string("(not a text)");
}

// An observer recording what it is told, on which thread.
class TRecordingObserver final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr& AObservable) override {
    Answers.push_back(AObservable);
    OnMain.push_back(IsMainThread());
    if (OnUpdate) OnUpdate(AObservable);
  }
  std::vector<IInterfacePtr> Answers;
  std::vector<bool> OnMain;
  std::function<void(const IInterfacePtr&)> OnUpdate;
};

// Pumps the main thread until ADone (generous real-time bound).
inline bool PumpUntil(const std::function<bool()>& ADone) { return WaitPumping(ADone, 20000); }

}  // namespace q3x::async_test
