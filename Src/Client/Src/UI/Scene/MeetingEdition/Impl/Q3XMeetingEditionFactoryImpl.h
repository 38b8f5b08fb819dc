// The factories of the meeting edition wizard ("meetingEditionScene") and
// of its general page ("meetingEditionGeneralScene").
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"

namespace q3x {

// What the factories of the wizard's scenes are built with.
class TQ3XMeetingEditionSceneFactoryBase : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  // Asserts each argument ("mfac", "mlmf").
  TQ3XMeetingEditionSceneFactoryBase(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                     const Ptr<IQ3XAsyncServiceFactory>& AAsyncMeetingsServiceFactory);

 protected:
  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XAsyncServiceFactory> FAsyncMeetingsServiceFactory;
};

class TQ3XMeetingEditionFactoryImpl : public TQ3XMeetingEditionSceneFactoryBase {
 public:
  using TQ3XMeetingEditionSceneFactoryBase::TQ3XMeetingEditionSceneFactoryBase;
  // The user's feature switches of "FeaturesManager" decide the pages
  // ("sc", "ufm").
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

class TQ3XMeetingEditionGeneralFactoryImpl : public TQ3XMeetingEditionSceneFactoryBase {
 public:
  using TQ3XMeetingEditionSceneFactoryBase::TQ3XMeetingEditionSceneFactoryBase;
  // A scene-model list with "ConnectInfos", "MeetingEditingInfos" ("mei")
  // and optionally "UpdateNotifiable", or the connect infos themselves
  // ("sci") when the meeting is to be created.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
};

}  // namespace q3x
