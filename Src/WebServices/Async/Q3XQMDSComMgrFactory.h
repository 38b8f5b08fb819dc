// Creating the server communication manager. The application context makes
// one and publishes it as "QMDSComMgr".
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XCadencer.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"

namespace q3x {

// random(n): a whole number from 0 to n - 1.
using TQ3XComMgrRandom = std::function<int32_t(int32_t ABound)>;
// A restartable multicast cadencer (it keeps its listeners when stopped)
// that also answers IQ3XMulticastCadencer; AName says which of the six it
// is: "version", "user events", "workspaces", "conversation", "workspace
// members" or "online status".
using TQ3XComMgrCadencerMaker = std::function<Ptr<IQ3XMulticastCadencerController>(std::string_view AName)>;

struct TQ3XQMDSComMgrSettings {
  // Nil: a generator seeded from the system.
  TQ3XComMgrRandom Random;
  // Nil: TQ3XMulticastRestartCadencer over the scheduler.
  TQ3XComMgrCadencerMaker CreateCadencer;
};

// A generator of the random parts that gives the same sequence for the
// same seed.
TQ3XComMgrRandom SeededComMgrRandom(uint32_t ASeed);

// The manager over the context's "proxySettingsCache" (assertion "psc") and
// "ProxySettingsRetrieverFactory"; all four arguments are required
// (assertions "ctx" for the context, "po" for the operation list). The
// owner finalizes it before releasing it.
Ptr<IQ3XQMDSComMgr> CreateQMDSComMgr(const Ptr<IQ3XApplicationContext>& AAppContext,
                                     const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                     const Ptr<IQ3XBus>& ABus, const Ptr<IQ3XOSTools>& AOsTools,
                                     const TQ3XQMDSComMgrSettings& ASettings = {});

}  // namespace q3x
