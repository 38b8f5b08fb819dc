// The controller of the meeting general page: fetches the user's default
// record when a meeting is created, has the record validated by the server
// before the next page is pushed, and opens the recurrence editor.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionGeneral.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XPageSet.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

class TQ3XMeetingEditionGeneralController : public TQ3XFinalizableWeakInterfacedObject,
                                            public IQ3XMeetingEditionGeneralController,
                                            public IQ3XPageSetListener,
                                            public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XMeetingEditionGeneralController, IQ3XPageSetListener, IQ3XObserver)
  // Asserts "sc", "mc1v", "meeting service", "ci", "apo"; AMeeting is nil
  // when the meeting is to be created.
  TQ3XMeetingEditionGeneralController(const Ptr<IQ3XStageController>& AStageController,
                                      const Ptr<IQ3XMeetingEditionGeneralView>& AMeetingEditionGeneralView,
                                      const Ptr<IQ3XAsyncMeetingService>& AMeetingService,
                                      const IQ3XMeetingEditingInfosPtr& AMeeting,
                                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                      const Ptr<IQ3XNotifiable>& AUpdateNotifiable);
  ~TQ3XMeetingEditionGeneralController() override;

  void Initialize() override;
  void Activate() override;
  void Deactivate() override;
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FMeetingEditionGeneralView; }
  std::string GetSceneName() override;
  void Validate(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override;
  void EditRecurrence(const IQ3XMeetingEditingInfosPtr& AMeetingInfos) override;
  void Back() override;

  void PagesetItemsChanged(const Ptr<IQ3XPageSet>&) override {}
  void PagesetNeedSelected(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetSelectedChanged(const Ptr<IQ3XPageSet>&, int32_t, int32_t) override {}
  void PagesetEnabledChanged(const Ptr<IQ3XPageSet>&, int32_t, bool, bool) override {}
  void PagesetPushScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override;
  void PagesetPopScene(const Ptr<IQ3XPageSet>& ASender, const std::string& ASceneName) override;

  // The default record's answer, and without a page set the validation's.
  void Update(const IInterfacePtr& AObservable) override;
  void Finalize() override;

  IQ3XMeetingEditingInfosPtr MeetingInfos() const { return FMeetingInfos; }

 private:
  Ptr<IQ3XStageController> Stage() const;
  Ptr<IQ3XPageSet> Pageset() const;
  IInterfacePtr NextPageModel(const IInterfacePtr& AAvailableSeats);
  void StartValidation(const IQ3XMeetingEditingInfosPtr& AMeetingInfos, bool AForPageset);
  void Update_pushscene(const IInterfacePtr& AObservable);
  bool ShowError(const IInterfacePtr& AObservable);
  Ptr<IQ3XObserver> Self() { return Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)); }

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XMeetingEditionGeneralView> FMeetingEditionGeneralView;
  Ptr<IQ3XAsyncMeetingService> FMeetingService;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  IQ3XMeetingEditingInfosPtr FMeetingInfos;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XWeakRef> FUpdateNotifiable;
  std::string FSceneToPush;
};

// "Meeting of" and the user's full name (else first and last names).
std::string MeetingDefaultSubject(const Ptr<IQ3XConnectInfos>& AConnectInfos);

}  // namespace q3x
