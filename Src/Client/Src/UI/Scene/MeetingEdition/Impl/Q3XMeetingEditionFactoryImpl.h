// The factories of the meeting edition wizard ("meetingEditionScene") and
// of its general page ("meetingEditionGeneralScene").
#pragma once

#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XSceneFactory.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncServiceFactory.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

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

// What a page of the wizard reads from its scene model: a scene-model list
// with "ConnectInfos", "MeetingEditingInfos" ("mei") and optionally
// "UpdateNotifiable" (itself or a weak reference to it), or the connect
// infos themselves ("sci") when the meeting is to be created.
struct TQ3XMeetingPageModel {
  Ptr<IQ3XConnectInfos> ConnectInfos;
  IQ3XMeetingEditingInfosPtr Meeting;
  Ptr<IQ3XNotifiable> UpdateNotifiable;
};
TQ3XMeetingPageModel ReadMeetingPageModel(const IInterfacePtr& ASceneModel);

// The meeting service of a new page ("meeting service").
Ptr<IQ3XAsyncMeetingService> NewMeetingPageService(const Ptr<IQ3XAsyncServiceFactory>& AFactory);

// A page's controller TController (as TIntf) over AView, a new meeting
// service of AServices and a new operation list, handed to the view and
// initialized.
template <class TIntf, class TController, class TViewIntf, class TViewObject>
Ptr<IQ3XSceneController> StartMeetingPage(TViewObject* AView,
                                          const Ptr<IQ3XStageController>& AStageController,
                                          const TQ3XMeetingPageModel& AModel,
                                          const Ptr<IQ3XAsyncServiceFactory>& AServices) {
  Ptr<TViewIntf> view(static_cast<TViewIntf*>(AView));
  auto controller = MakeAs<TIntf, TController>(
      AStageController, view, NewMeetingPageService(AServices), AModel.Meeting, AModel.ConnectInfos,
      MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>(), AModel.UpdateNotifiable);
  AView->SetController(controller);
  controller->Initialize();
  return controller;
}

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
