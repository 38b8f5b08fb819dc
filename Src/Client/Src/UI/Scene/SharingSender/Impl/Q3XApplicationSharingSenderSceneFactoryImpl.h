// Builds the sharer's scene, which starts the share: the view, for a
// desktop or application share the input chain (input control, performer,
// the share's input receiver) and the sender service with remote control
// (without it for the other shares), the sharing sender, the controller;
// then the share's description ("SharingData") and performer
// ("InputPerformer") go into the application context, which the sharing
// filter reads, and the capture starts. A source id that is not a decimal
// integer fails a desktop or application share before anything is made.
#pragma once

#include <string>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

class TQ3XApplicationSharingSenderSceneFactory : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  Q3X_CLASS_NAME(TQ3XApplicationSharingSenderSceneFactory)
  // Asserts the context ("ac"), the main form manager and the OS tools
  // ("afm"), the main menu manager ("ammm") and the context's bus ("bms").
  TQ3XApplicationSharingSenderSceneFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                           const Ptr<IQ3XMainFormManager>& AMainFormManager,
                                           const Ptr<IQ3XOSTools>& AOSTools, std::string ACaptureCard,
                                           std::string AAudioCaptureCard,
                                           const Ptr<IQ3XMainMenuManager>& AMainMenuManager,
                                           bool AForceFullScreen);
  // The scene model list holds "SharingInfosModel" ("si"),
  // "InMeetingContentManagerModel" ("imcm") and "BrivelStageController".
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;

 private:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  Ptr<IQ3XOSTools> FOSTools;
  std::string FCaptureCard;
  std::string FAudioCaptureCard;
  Ptr<IQ3XMainMenuManager> FMainMenuManager;
  Ptr<IQ3XBus> FBus;
  bool FForceFullScreen;
};

}  // namespace q3x
