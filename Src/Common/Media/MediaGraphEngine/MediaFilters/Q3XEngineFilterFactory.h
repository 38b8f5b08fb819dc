// What the factories of the filters that build and wire graphs of their own
// (the sharing sender and receiver, the conference sender, relay and
// receiver, the layered bitrate adjuster) share: the stream server factory
// of their outputs, the engine (held weakly: the engine owns the
// factories) and, for most, the application context.
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

class TQ3XEngineFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Assertions "ssf", "asmge", "actx"; the engine is held weakly.
  TQ3XEngineFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                          Ptr<IQ3XWeakRef> AMediaGraphEngine, Ptr<IQ3XApplicationContext> AAppCtx)
      : FStreamServerFactory(std::move(AStreamServerFactory)),
        FMediaGraphEngine(std::move(AMediaGraphEngine)),
        FAppCtx(std::move(AAppCtx)) {
    Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
    Q3X_ASSERT(FMediaGraphEngine != nullptr, "asmge");
    Q3X_ASSERT(FAppCtx != nullptr, "actx");
  }

 protected:
  // For the factories that need no context (it stays nil): assertions
  // "ssf", "asmge". Protected, so that a factory that inherits the
  // constructor above cannot be made without its context.
  TQ3XEngineFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory,
                          Ptr<IQ3XWeakRef> AMediaGraphEngine)
      : FStreamServerFactory(std::move(AStreamServerFactory)),
        FMediaGraphEngine(std::move(AMediaGraphEngine)) {
    Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
    Q3X_ASSERT(FMediaGraphEngine != nullptr, "asmge");
  }

  // Nil once the engine is gone.
  Ptr<IQ3XMediaGraphEngine> Engine() {
    Ptr<IQ3XMediaGraphEngine> engine;
    if (!FMediaGraphEngine->GetAs(engine)) return nullptr;
    return engine;
  }

  // AFilter with a stream server of the factory as output 0, as the graph
  // holds it.
  template <class F>
  IQ3XMediaFilterPtr WithOutput(const Ptr<F>& AFilter) {
    AFilter->SetOutput(0, As<IQ3XStreamClient>(FStreamServerFactory->CreateStreamServer(
                              0, Ptr<IQ3XMediaStreamsSource>(AFilter))));
    return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(AFilter));
  }

  // Input 0 of AFilter a stream client bound to it.
  template <class F>
  static void BindInput(const Ptr<F>& AFilter) {
    AFilter->InitInput(
        Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(AFilter))));
  }

  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
  Ptr<IQ3XWeakRef> FMediaGraphEngine;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

}  // namespace q3x
