// Cadencers: a listener called at a fixed period until it is asked to stop,
// and the multicast form that fans one period out to a changing set of
// listeners. Ticks run on the scheduler's private pool, never in the main
// thread. Intervals are milliseconds.
#pragma once

#include <cstdint>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XCadencerEvent : virtual IInterface {
  Q3X_INTERFACE(IQ3XCadencerEvent, IInterface, "{1C5E6A96-E2B1-4AD0-9321-38180F347447}")
  // One tick.
  virtual void CadencerEvent() = 0;
};

struct IQ3XCadencer : virtual IInterface {
  Q3X_INTERFACE(IQ3XCadencer, IInterface, "{D0A1B4D8-231B-4358-AC09-43842C2E17D7}")
  virtual void Start(const Ptr<IQ3XCadencerEvent>& ACadencerEvent, int32_t AInterval) = 0;
  virtual void AskToTerminate() = 0;
  virtual bool IsActive() = 0;
};

struct IQ3XCadencerGetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XCadencerGetter, IInterface, "{7D1D224B-D94E-4BE3-8350-DD0A9EE80878}")
  virtual Ptr<IQ3XCadencer> GetCadencer() = 0;
};

struct IQ3XMulticastCadencer : virtual IInterface {
  Q3X_INTERFACE(IQ3XMulticastCadencer, IInterface, "{76D772EB-887D-465D-ACCA-1DA1B03E1C92}")
  virtual void AddListener(const Ptr<IQ3XCadencerEvent>& ACadencerEvent) = 0;
  virtual void RemoveListener(const Ptr<IQ3XCadencerEvent>& ACadencerEvent) = 0;
};

struct IQ3XMulticastCadencerController : virtual IInterface {
  Q3X_INTERFACE(IQ3XMulticastCadencerController, IInterface, "{694ED62E-7EEB-4D55-8782-B2962E957E2E}")
  virtual void Start(int32_t AInterval) = 0;
  virtual void AskToTerminate() = 0;
  virtual bool IsActive() = 0;
};

struct IQ3XCadencerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XCadencerFactory, IInterface, "{ACFA05D4-9CED-4543-ADCF-721D9E33A89F}")
  virtual Ptr<IQ3XCadencer> CreateCadencer() = 0;
};

}  // namespace q3x
