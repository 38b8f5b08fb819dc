// Hands a ready set of shared activity actions to the parts of the program
// that are not scenes (the notification stack): every call builds new
// services, operation lists and helpers from the application context.
#pragma once

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"

namespace q3x {

class TQ3XActivityCommonControllerFactory : public TInterfacedObject,
                                            public IQ3XActivityCommonControllerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XActivityCommonControllerFactory)
  // Asserts both ("FApplicationContext", "FMainFormManager").
  TQ3XActivityCommonControllerFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                      const Ptr<IQ3XMainFormManager>& AMainFormManager);
  // A new controller, set up for the signed-in user; the caller finalizes
  // it. Stops at "LQMDSComMgr", "LMainStageController", "LConnectInfos",
  // "LMeetingConnectionService" or "LMainSceneController" when that object
  // is missing.
  Ptr<IQ3XActivityCommonController> CreateController(
      const Ptr<IQ3XUINotificationManager>& AUINotificationManager) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XMainFormManager> FMainFormManager;
};

}  // namespace q3x
