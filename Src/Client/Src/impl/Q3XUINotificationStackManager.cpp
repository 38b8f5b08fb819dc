/*
 * Shows activities and other notices as toasts piled up from the bottom-right corner of the work
 * area. PushNotification and PushData put entries into a locked queue, and ShowWaiting turns them
 * into popup windows listed in FItems while there is room. Toasts that expire, are closed or are
 * read leave through CloseNotification, which restacks the rest and lets waiting entries in.
 * Closing can therefore add toasts, and loops that close must expect FItems to change. FStarted,
 * FFlushing and the finalized state decide whether anything may be shown.
 */
#include "Client/Src/impl/Q3XUINotificationStackManagerImpl.h"

#include <algorithm>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XInterfacedForm.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XWindowedPopupFmxStageViewer.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

using rest_activities::IActivity;
using rest_activities::IActivityFeed;
using rest_activities::IMeetingActivityData;
using rest_activities::IMessageActivityData;
using rest_activities::IReadActivity;
using rest_activities::TActivityType;
using rest_activities::TMeetingActivityDisplayState;
using rest_activities::TMeetingActivityType;
using rest_activities::TMessageActivityType;

// -- entries and the queue ------------------------------------------------------------

TQ3XUINotification::TQ3XUINotification(const std::string& ANotificationScene,
                                       const IInterfacePtr& ASceneModel, int32_t ALifeTime)
    : FNotificationScene(ANotificationScene), FSceneModel(ASceneModel), FLifeTime(ALifeTime) {
  // The stage pushes the scene by this name, so an entry without one could not be shown.
  Q3X_ASSERT(!ANotificationScene.empty(), "l");
}

Ptr<IQ3XUINotification> TQ3XUINotificationFactory::CreateUINotification(const std::string& ANotificationScene,
                                                                        const IInterfacePtr& ASceneModel,
                                                                        int32_t ALifeTime) {
  return MakeAs<IQ3XUINotification, TQ3XUINotification>(ANotificationScene, ASceneModel, ALifeTime);
}

// FHead is the index of the first waiting entry; the slots before it are already taken. Taking an
// entry thus moves an index and does not shift the vector.
void TQ3XUIInterfaceQueue::Add(const IInterfacePtr& AnInterface) {
  std::lock_guard<std::mutex> guard(FLock);
  FList.push_back(AnInterface);
  // The new entry counts toward the limit: with FLimit 3 and three entries waiting, a fourth
  // pushes out the first. A limit of 0 or less means none.
  while (FLimit > 0 && static_cast<int64_t>(FList.size() - FHead) > FLimit) {
    FList[FHead++] = nullptr;
    LogHook()->LogWarning(this, "Notification queue full: the oldest waiting notification is dropped");
  }
  // The taken slots are given back once they are the larger part.
  if (FHead > 64 && FHead * 2 > FList.size()) {
    // With FHead at 101 and 200 slots, 202 > 200 holds, so 101 slots are erased and 99 entries
    // remain. The threshold of 64 spares short queues this shifting.
    FList.erase(FList.begin(), FList.begin() + static_cast<ptrdiff_t>(FHead));
    FHead = 0;
  }
}

IInterfacePtr TQ3XUIInterfaceQueue::Next() {
  std::lock_guard<std::mutex> guard(FLock);
  // Null stands for an empty queue; ShowNotification then shows nothing.
  if (FHead >= FList.size()) return nullptr;
  IInterfacePtr result = std::move(FList[FHead++]);
  // When the last entry is taken the list starts again at slot 0, so a queue that keeps running
  // empty does not grow.
  if (FHead == FList.size()) {
    FList.clear();
    FHead = 0;
  }
  return result;
}

int32_t TQ3XUIInterfaceQueue::Count() {
  std::lock_guard<std::mutex> guard(FLock);
  return static_cast<int32_t>(FList.size() - FHead);
}

void TQ3XUIInterfaceQueue::Clear() {
  std::vector<IInterfacePtr> dropped;  // released outside the lock
  // Locals are destroyed in reverse order, so the mutex is released before the entries are. An
  // entry whose destructor called this queue would otherwise lock a std::mutex that its own thread
  // holds.
  std::lock_guard<std::mutex> guard(FLock);
  dropped.swap(FList);
  FHead = 0;
}

// -- the stack ------------------------------------------------------------------------

namespace toast_stack_detail {

// A channel needs an entry here to be subscribed and a branch in BusMessageReceived to have an
// effect.
constexpr const char* kNsStackChannels[] = {cBusChannel_QMDSComMgr_Websocket_IsConnected,
                                            cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH,
                                            cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY,
                                            cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY,
                                            cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY,
                                            cBusChannel_Activity_Infos,
                                            cBusChannel_Activity_SetRead_True,
                                            cBusChannel_Activity_SetRead_False,
                                            cBusChannel_Activity_Delete};

// In milliseconds, so ten seconds: ShowNotification multiplies life times by TicksPerMillisecond.
constexpr int32_t kNsActivityLifeTime = 10000;
// The control code of an activity item that marks it read and closes it.
constexpr int32_t kNsMarkReadControl = 4;

// Null is equal to nothing, not even to another null, so toasts that are not activities do not
// match each other here.
bool NsSameActivity(const Ptr<IActivity>& A, const Ptr<IActivity>& B) {
  return A && B && A->GetActivityUID() == B->GetActivityUID();
}

}  // namespace toast_stack_detail
using namespace toast_stack_detail;

// Connects the stack to its sources and starts the display timer. FMeetingConnectionService and
// FBus must be set before the call. Finalize undoes the listener and the subscriptions.
void TQ3XUINotificationStackManager::FollowConnectorAndBus(const std::string& ASoundPath) {
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnectionService->GetMeetingConnector())
    connector->AddListener(Ptr<IQ3XMeetingConnectorListener>(this));
  for (const char* channel : kNsStackChannels) FBus->Subscribe(Ptr<IQ3XBusReceiver>(this), channel, true);
  FTimer = std::make_unique<TQ3XUITimer>();
  FTimer->SetInterval(Q3XNotificationTimerInterval);
  FTimer->SetOnTimer([this](TObject*) { DisplayTimer(); });
  FTimer->SetEnabled(true);
  FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  FSoundPath = ASoundPath;
  // A negative id means that no conversation is open; SkipMessageOfOpenConversation then lets
  // messages through.
  FConversationRefreshId = -1;
  // From here on a push shows its toast at once when there is room; before, it would only wait in
  // the queue.
  FStarted = true;
}

TQ3XUINotificationStackManager::~TQ3XUINotificationStackManager() {
  FStarted = false;
  // The timer's handler captures this, so the timer goes before the toasts are taken apart.
  FTimer.reset();
  // Closing needs the stack alive, not finalized.
  FFlushing = true;
  // CloseNotification is not used here, because it would also restack and call ShowWaiting. As
  // there, each entry leaves FItems before its stage is flushed, so a call back into the stack
  // does not find it.
  for (int32_t i = ItemsCount() - 1; i >= 0; --i) {
    TQ3XUINotificationItem item = std::move(FItems[static_cast<size_t>(i)]);
    FItems.erase(FItems.begin() + i);
    if (FStagePlaySound && FWavePlayer) FStagePlaySound->PlayStop(item.FStageController, FWavePlayer);
    if (item.FStageController) {
      item.FStageController->FlushAllScenes();
      FinalizeIntf(item.FStageController);
    }
  }
  if (FUIInterfaceQueue) FUIInterfaceQueue->Clear();
  if (FPendingOperations) FPendingOperations->Unlink();
}

// Cuts the stack off from the timer, the bus, the connector and pending operations. Toasts on
// screen are not closed here; the destructor does that. A second call does nothing.
void TQ3XUINotificationStackManager::Finalize() {
  if (IsFinalized()) return;
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // A finalized stack shows nothing more: its display tick stops with it
  // (disabled, not destroyed: Finalize may run inside that tick).
  if (FTimer) FTimer->SetEnabled(false);
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(this));
  if (Ptr<IQ3XMeetingConnector> connector = FMeetingConnectionService->GetMeetingConnector())
    connector->RemoveListener(Ptr<IQ3XMeetingConnectorListener>(this));
  if (FPendingOperations) FPendingOperations->Unlink();
}

void TQ3XUINotificationStackManager::SetDelayedUINotificationManager(
    const Ptr<IQ3XUINotificationManager>& AValue) {
  // Held weakly, because the delayed manager is itself built around this stack and two strong
  // references would keep both alive.
  FDelayedUINotificationManager = AValue ? WeakRef(AValue) : nullptr;
}

Ptr<IQ3XUINotificationManager> TQ3XUINotificationStackManager::GetDelayedUINotificationManager() {
  Ptr<IQ3XUINotificationManager> result;
  WeakRefGetAs(FDelayedUINotificationManager, result);
  return result;
}

// The reference points into FItems and is good only until a toast is added or removed.
const TQ3XUINotificationItem& TQ3XUINotificationStackManager::Item(int32_t AIndex) const {
  if (AIndex < 0 || AIndex >= ItemsCount()) throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FItems[static_cast<size_t>(AIndex)];
}

// -- push and show

void TQ3XUINotificationStackManager::PushNotification(const std::string& ANotificationScene,
                                                      const IInterfacePtr& ASceneModel, int ALifeTime) {
  if (IsFinalized()) return;
  Ptr<IQ3XUINotification> notification =
      FUINotificationFactory->CreateUINotification(ANotificationScene, ASceneModel, ALifeTime);
  FUIInterfaceQueue->Add(IInterfacePtr(
      MakeAs<IQ3XInterfaceQueueItem, TQ3XInterfaceQueueItem>(IInterfacePtr(notification), ALifeTime)));
  // While the stack is stopped the entry just waits; Start shows it later.
  if (FStarted) ShowWaiting();
}

void TQ3XUINotificationStackManager::PushData(const IInterfacePtr& AData, int ALifeTime) {
  if (IsFinalized()) return;
  Ptr<IActivity> activity = Query<IActivity>(AData);
  if (!activity) return;
  // An activity that is read or has its popup disabled gets no toast. It still counts as news
  // about its entity, so toasts of that entity for other activities are closed.
  if (activity->IsRead() || activity->GetPopupDisabled()) {
    CloseNotificationsOfSameEntity(activity);
    return;
  }
  FUIInterfaceQueue->Add(IInterfacePtr(
      MakeAs<IQ3XInterfaceQueueItem, TQ3XInterfaceQueueItem>(IInterfacePtr(activity), ALifeTime)));
  if (FStarted) ShowWaiting();
}

void TQ3XUINotificationStackManager::Start() {
  FStarted = true;
  ShowWaiting();
}

// Holds back new toasts only. Those on screen still expire by the timer, and pushed entries go on
// collecting in the queue.
void TQ3XUINotificationStackManager::Stop() { FStarted = false; }

// Adds up the real heights of the toasts shown and reckons the next one at
// Q3XNotificationToastHeight. If that were 100, an area 1040 high would take a tenth toast, as 900
// + 100 <= 1040, but not an eleventh.
bool TQ3XUINotificationStackManager::FitsOneMore() {
  const TRect area = FOsTools->GetTaskbarParameters();
  int64_t used = 0;
  for (const TQ3XUINotificationItem& item : FItems)
    if (Ptr<IQ3XStageView> view = item.FStageController->GetStageView())
      used += static_cast<int64_t>(view->GetHeight());
  // An empty work area (no screen known) still shows one toast at a time.
  return FItems.empty() || used + Q3XNotificationToastHeight <= area.Height();
}

// The conditions are tested before each entry, because ShowNotification can close toasts and so
// come back into this method.
void TQ3XUINotificationStackManager::ShowWaiting() {
  // Each pass takes one entry, so this ends; an entry consumed without a
  // toast lets the next one through.
  while (!IsFinalized() && FStarted && !FFlushing && FUIInterfaceQueue->Count() > 0 && FitsOneMore())
    ShowNotification();
}

// Takes one entry off the queue and builds its popup. False means that no toast appeared: the
// queue was empty, or the entry was of no use or belonged to the open conversation. In the latter
// cases the entry is used up all the same.
bool TQ3XUINotificationStackManager::ShowNotification() {
  if (IsFinalized() || FUIInterfaceQueue->Count() == 0) return false;
  Ptr<IQ3XInterfaceQueueItem> entry = Query<IQ3XInterfaceQueueItem>(FUIInterfaceQueue->Next());
  if (!entry) return false;
  IInterfacePtr data = entry->GetInterface();
  if (SkipMessageOfOpenConversation(data)) return false;

  // 1. The popup stage.
  Ptr<TQ3XWindowedPopupFmxStageViewer> viewer(
      TInterfacedForm::Create<TQ3XWindowedPopupFmxStageViewer>(1.f, 1.f));
  Ptr<IQ3XFmxStageView> fmxView(viewer);
  auto stage = MakeAs<IQ3XStageController, TQ3XStageController>(
      Ptr<IQ3XStageView>(viewer), Make<TQ3XSceneStack>(), FGenericSceneFactory,
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(fmxView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
      true);
  // The stage is built on the viewer, so the viewer can learn its stage only once both exist.
  viewer->SetStageController(stage);

  Ptr<IActivity> activity = Query<IActivity>(data);
  if (Ptr<IQ3XUINotification> notification = Query<IQ3XUINotification>(data)) {
    // 2. A scene by name; its property bag learns whether a meeting runs.
    IInterfacePtr model = notification->GetSceneModel();
    // The bag is either the model itself or the "Message" model within a list; with neither, the
    // scene opens without the IsInMeeting value.
    Ptr<IQ3XProperties> properties = Query<IQ3XProperties>(model);
    if (!properties)
      if (Ptr<IQ3XSceneModelList> list = Query<IQ3XSceneModelList>(model))
        properties = Query<IQ3XProperties>(list->GetSceneModel("Message"));
    if (properties) properties->SetParam(RawByteString("IsInMeeting"), TQ3XVariant(FInMeeting));
    // Step 4 places the popup by its height, so the height has to be set before.
    viewer->setHeight(Q3XNotificationToastHeight);
    try {
      stage->PopAllAndPush(notification->GetNotificationScene(), model, true);
    } catch (...) {
      // A model the scene cannot read: the popup goes, the failure stays.
      stage->FlushAllScenes();
      // The entry has not joined FItems yet, so neither CloseNotification nor the destructor would
      // take this stage down.
      FinalizeIntf(stage);
      throw;
    }
  } else if (activity) {
    // 3. An activity item.
    CloseNotificationsOfSameEntity(activity);
    if (auto* root = dynamic_cast<ui::StyledControl*>(viewer->GetFmxRoot())) {
      root->setStyleLookup("transparent_panelstyle");
      viewer->setHeight(Q3XNotificationToastHeight);
      // The stack is the click listener: clicks on the item arrive in ClickOnItem.
      FStyledControlFactory->AddControl(root, IInterfacePtr(activity), IQ3XFmxSceneItemClickListenerPtr(this),
                                        true);
    }
  }

  // 4. The bottom-right corner of the work area.
  const TRect area = FOsTools->GetTaskbarParameters();
  viewer->SetPosition(static_cast<float>(area.Right) - viewer->GetWidth(),
                      static_cast<float>(area.Bottom) - static_cast<float>(viewer->height()));
  viewer->Show();

  // 5. The entry, and the activity's sound.
  TQ3XUINotificationItem item;
  item.FStageController = stage;
  item.FData = data;
  item.FStartTime = ClockNow();
  item.FLifeTime = entry->GetLifeTime();
  // The cast comes before the multiplication, so the product is formed in 64 bits; a life time of
  // 10000 ends 10000 * TicksPerMillisecond after the start.
  item.FStopTime = item.FStartTime + static_cast<int64_t>(item.FLifeTime) * TicksPerMillisecond;
  FItems.push_back(item);
  if (activity) {
    const TSound sound = SelectNotificationSound(IInterfacePtr(activity));
    if (!sound.FileName.empty())
      FStagePlaySound->PlaySound(stage, FWavePlayer, FSoundPath + sound.FileName, FInMeeting, sound.Loop,
                                 sound.Interval);
  }

  // 6.
  // The close is told on a later turn of the main loop: the stack may be
  // gone by then.
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XUINotificationManager>(this));
  viewer->SetOnClose([self](TObject* ASender) {
    Ptr<IQ3XUINotificationManager> alive;
    if (WeakRefGetAs(self, alive))
      if (auto* stack = dynamic_cast<TQ3XUINotificationStackManager*>(alive.get()))
        stack->OnPopupClosed(ASender);
  });
  // The new toast is last in FItems and already in its corner, so it is skipped by the animation
  // while the older ones slide up.
  RestackNotifications(true, ItemsCount() - 1);
  return true;
}

// A started meeting rings in a loop until CloseNotification stops it, softly when a meeting is
// already connected. A message sounds once. An empty FileName, as in the default result, means no
// sound.
TQ3XUINotificationStackManager::TSound TQ3XUINotificationStackManager::SelectNotificationSound(
    const IInterfacePtr& AActivity) {
  Ptr<IActivity> activity = Query<IActivity>(AActivity);
  if (!activity) return {};
  if (activity->GetType() == TActivityType::MEETING) {
    Ptr<IMeetingActivityData> meeting = Query<IMeetingActivityData>(IInterfacePtr(activity->GetData()));
    if (meeting && meeting->GetDisplayState() == TMeetingActivityDisplayState::STARTED)
      return {FMeetingConnectionService->GetConnected() ? "soft-ring.wav" : "ring.wav", true, 3333};
    return {};
  }
  if (activity->GetType() == TActivityType::MESSAGE) return {"notification.wav", false, 0};
  return {};
}

bool TQ3XUINotificationStackManager::MainFormIsActive() {
  ui::Form* main = ui::App::mainForm();
  // Without a main form, as after the teardown has reset it, the answer is false.
  return main && main->active();
}

// Returns true when a new message belongs to the conversation that is open in an active main
// window with its menu open. This is more than a test: on true it has also asked for the message
// to be marked read, which replaces the toast.
bool TQ3XUINotificationStackManager::SkipMessageOfOpenConversation(const IInterfacePtr& AData) {
  Ptr<IActivity> activity = Query<IActivity>(AData);
  if (!activity || activity->GetType() != TActivityType::MESSAGE || FConversationRefreshId < 0) return false;
  Ptr<IMessageActivityData> message = Query<IMessageActivityData>(IInterfacePtr(activity->GetData()));
  if (!message || message->GetType() != TMessageActivityType::NEW ||
      message->GetConversationId() != FConversationRefreshId)
    return false;
  if (FOsTools->MainFormIsMinimized() || !MainFormIsActive() ||
      FMainMenuManager->GetMenuState() != TQ3XMainMenuState::mOpen)
    return false;
  LocalActivitySetRead(activity, true);
  return true;
}

// -- stacking and closing

void TQ3XUINotificationStackManager::RestackNotifications(bool AAnimate, int32_t ASkip) {
  if (IsFinalized()) return;
  const TRect area = FOsTools->GetTaskbarParameters();
  float y = static_cast<float>(area.Bottom);
  // Goes from the newest toast, at the bottom, upward. With the area's bottom at 1040 and toasts
  // 100 high, the newest gets y 940, the one before it 840. An ASkip of -1 matches no toast, so
  // with AAnimate set they all slide.
  for (int32_t i = ItemsCount() - 1; i >= 0; --i) {
    Ptr<IQ3XStageView> view = FItems[static_cast<size_t>(i)].FStageController->GetStageView();
    if (!view) continue;
    const float h = view->GetHeight();
    const float x = static_cast<float>(area.Right) - view->GetWidth();
    if (AAnimate && i != ASkip)
      view->AnimatePosition(x, y - h);
    else
      view->SetPosition(x, y - h);
    y -= h;
  }
}

// Takes one toast down: list entry, sound, positions, control, scenes, then stage. An index
// outside the list is ignored, which callers rely on when a search gives -1.
void TQ3XUINotificationStackManager::CloseNotification(int32_t AIndex, bool AAnimate) {
  if (AIndex < 0 || AIndex >= ItemsCount()) return;
  // The entry leaves the list first, so calls made below see only the toasts that remain, and the
  // restacking leaves no gap for this one.
  TQ3XUINotificationItem item = std::move(FItems[static_cast<size_t>(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  FStagePlaySound->PlayStop(item.FStageController, FWavePlayer);
  RestackNotifications(AAnimate, -1);
  Ptr<IQ3XStageView> view = item.FStageController->GetStageView();
  // Only activity toasts were given a control by AddControl, so only they have one to remove.
  if (Ptr<IQ3XFmxStageView> fmx = Query<IQ3XFmxStageView>(IInterfacePtr(view)))
    if (auto* root = dynamic_cast<ui::StyledControl*>(fmx->GetFmxRoot());
        root && Query<IActivity>(item.FData))
      FStyledControlFactory->RemoveControl(root);
  // Cleared before the stage is finalized, so that closing the popup from here is not reported to
  // OnPopupClosed.
  if (view) view->SetOnClose(nullptr);
  item.FStageController->FlushAllScenes();
  FinalizeIntf(item.FStageController);
  // Room for what waits.
  ShowWaiting();
}

void TQ3XUINotificationStackManager::CloseData(const IInterfacePtr& AData, bool AAnimate) {
  CloseNotification(IndexOfData(AData), AAnimate);
}

void TQ3XUINotificationStackManager::DisplayTimer() {
  if (IsFinalized()) return;
  const int64_t now = ClockNow();
  // Runs from the end, so erasing an entry does not shift those still to be visited. The whole
  // pass uses one clock reading.
  for (int32_t i = ItemsCount() - 1; i >= 0; --i) {
    // Closing a toast can set off further closes through ShowWaiting, so the list may have shrunk
    // by more than one. The other closing loops test the index for the same reason.
    if (i >= ItemsCount()) continue;
    if (now >= FItems[static_cast<size_t>(i)].FStopTime) CloseNotification(i, true);
  }
}

// Handles a popup that was closed from outside CloseNotification. If its entry has already left
// the list, nothing happens.
void TQ3XUINotificationStackManager::OnPopupClosed(TObject* ASender) {
  if (IsFinalized()) return;
  auto* viewer = dynamic_cast<TQ3XWindowedPopupFmxStageViewer*>(ASender);
  if (!viewer) return;
  for (int32_t i = 0; i < ItemsCount(); ++i) {
    Ptr<IQ3XStageView> view = FItems[static_cast<size_t>(i)].FStageController->GetStageView();
    if (view && dynamic_cast<TQ3XWindowedPopupFmxStageViewer*>(view.get()) == viewer) {
      CloseNotification(i, true);
      return;
    }
  }
}

// Lets a newer activity replace older ones of the same entity: a second message for one entity
// closes the toast of the first. A toast for the very same activity is spared. AActivity must not
// be null.
void TQ3XUINotificationStackManager::CloseNotificationsOfSameEntity(const Ptr<IActivity>& AActivity) {
  const std::string entity = AActivity->GetEntityUID();
  for (int32_t i = ItemsCount() - 1; i >= 0; --i) {
    if (i >= ItemsCount()) continue;
    Ptr<IActivity> shown = Query<IActivity>(FItems[static_cast<size_t>(i)].FData);
    if (shown && shown->GetEntityUID() == entity && !NsSameActivity(shown, AActivity))
      CloseNotification(i, false);
  }
}

int32_t TQ3XUINotificationStackManager::IndexOfData(const IInterfacePtr& AData) {
  if (!AData) return -1;
  Ptr<IActivity> activity = Query<IActivity>(AData);
  for (int32_t i = 0; i < ItemsCount(); ++i) {
    const IInterfacePtr& data = FItems[static_cast<size_t>(i)].FData;
    // Identity comes first and works for any data. Activities also match by UID, so one delivered
    // again as a new object still finds its toast.
    if (SameObject(data, AData)) return i;
    if (activity && NsSameActivity(Query<IActivity>(data), activity)) return i;
  }
  return -1;
}

void TQ3XUINotificationStackManager::FlushAllNotifications() {
  if (IsFinalized()) return;
  // Each close below calls ShowWaiting, which would refill the stack from the queue. The flag
  // prevents that and is lifted only after the queue has been emptied.
  FFlushing = true;
  for (int32_t i = ItemsCount() - 1; i >= 0; --i)
    if (i < ItemsCount()) CloseNotification(i, false);
  FUIInterfaceQueue->Clear();
  FFlushing = false;
}

// -- the activity controller and the fetch

Ptr<IQ3XActivityCommonController> TQ3XUINotificationStackManager::GetActivityCommonController() {
  // The controller is made on first need and not before there is a main scene controller; until
  // then the result is null and callers do nothing. Making it also starts a fetch of activities,
  // whose answer arrives in Update.
  if (!FActivityCommonController && GetMainSceneController()) {
    FActivityCommonController =
        FActivityCommonControllerFactory->CreateController(GetDelayedUINotificationManager());
    if (FActivityCommonController) {
      const TDateTime last = FNotificationStore->ReadLastDate();
      if (Ptr<IQ3XAsyncServiceOperation> fetch =
              FActivityCommonController->GetActivities(100, true, TDateTime(0), last))
        FPendingOperations->Start(fetch, Ptr<IQ3XObserver>(this));
    }
  }
  return FActivityCommonController;
}

void TQ3XUINotificationStackManager::Update(const IInterfacePtr& AObservable) {
  if (IsFinalized()) return;
  Ptr<IActivityFeed> feed = Query<IActivityFeed>(AObservable);
  // The fetch in GetActivityCommonController passes TDateTime(0); a feed with any other request
  // date is not treated as its answer.
  if (!feed || feed->GetRequestDate().Value != 0) return;
  const TDateTime last = FNotificationStore->ReadLastDate();
  // The stored date stays fixed during the loop, so the order of the items does not matter. With
  // 100.5 stored and items of 100.25 and 100.75, only the second is pushed, and 100.75 is stored
  // afterwards.
  double newest = last.Value;
  for (const Ptr<IActivity>& activity : feed->GetItems()) {
    if (!activity) continue;
    const double created = activity->GetCreationDatetime().Value;
    newest = std::max(newest, created);
    if (created > last.Value) PushData(IInterfacePtr(activity), kNsActivityLifeTime);
  }
  if (newest > last.Value) FNotificationStore->WriteLastDate(TDateTime(newest));
}

// Asks the controller to mark the activity read; its toast closes only when success is reported.
// AForce is true for a message of the open conversation and false for clicks and joined meetings.
void TQ3XUINotificationStackManager::LocalActivitySetRead(const Ptr<IActivity>& AActivity, bool AForce) {
  Ptr<IQ3XActivityCommonController> controller = GetActivityCommonController();
  if (!controller) return;
  Ptr<IQ3XWeakRef> self = WeakRef(Ptr<IQ3XUINotificationManager>(this));
  IInterfacePtr data(AActivity);
  // The answer may come after the stack is gone or finalized, so the callback holds a weak
  // reference and tests both. The activity itself is kept alive by data.
  auto done = [self, data](bool ASuccess) {
    Ptr<IQ3XUINotificationManager> alive;
    if (!ASuccess || !WeakRefGetAs(self, alive)) return;
    if (auto* stack = dynamic_cast<TQ3XUINotificationStackManager*>(alive.get());
        stack && !stack->IsFinalized())
      stack->CloseData(data, true);
  };
  const std::vector<IInterfacePtr> list{data};
  if (AForce)
    controller->ForceRead(list, true, done);
  else
    controller->SetRead(list, true, done);
}

void TQ3XUINotificationStackManager::ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) {
  Ptr<IActivity> activity = Query<IActivity>(AItemData);
  if (!activity) return;
  Ptr<IQ3XActivityCommonController> controller = GetActivityCommonController();
  if (!controller) return;
  // This one control is handled by the stack, which closes the toast on success; other clicks go
  // to the controller.
  if (AClickedControl == kNsMarkReadControl)
    LocalActivitySetRead(activity, false);
  else
    controller->ClickOnItem(AItemData, AClickedControl, nullptr);
}

// -- the bus

void TQ3XUINotificationStackManager::HandleReadActivity(const IInterfacePtr& APayLoad) {
  Ptr<IReadActivity> notice = Query<IReadActivity>(APayLoad);
  // A notice that something became unread has no effect here.
  if (!notice || !notice->IsRead()) return;
  for (const std::string& entity : notice->GetEntitiesUID())
    for (int32_t i = ItemsCount() - 1; i >= 0; --i) {
      if (i >= ItemsCount()) continue;
      Ptr<IActivity> shown = Query<IActivity>(FItems[static_cast<size_t>(i)].FData);
      if (!shown || shown->GetEntityUID() != entity) continue;
      // The notice names entities, not activities, so the read date is copied to each activity
      // shown for them.
      shown->SetReadDatetime(notice->GetReadDatetime());
      CloseNotification(i, false);
    }
}

void TQ3XUINotificationStackManager::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                        const std::string& ASourceChannel) {
  if (IsFinalized()) return;
  const std::string& c = ASourceChannel;
  if (c == cBusChannel_QMDSComMgr_Websocket_IsConnected) {
    Ptr<IQ3XBoolean> connected = Query<IQ3XBoolean>(APayLoad);
    if (connected && connected->GetValue()) {
      // Dropping the old controller forces a new one, and with it a new fetch: each reconnect asks
      // again for activities since the stored date.
      FActivityCommonController = nullptr;
      GetActivityCommonController();
    } else {
      // Reached on a disconnect and also when the payload is not an IQ3XBoolean. Waiting entries
      // are discarded together with the visible toasts.
      FlushAllNotifications();
      FActivityCommonController = nullptr;
    }
  } else if (c == cBusChannel_QMDSComMgr_SET_CONVERSATION_REFRESH) {
    if (Ptr<IQ3XInt64> id = Query<IQ3XInt64>(APayLoad)) FConversationRefreshId = id->GetValue();
  } else if (c == cBusChannel_QMDSComMgr_Websocket_ANALYSE_ACTIVITY) {
    Ptr<IActivity> activity = Query<IActivity>(APayLoad);
    Ptr<IQ3XActivityCommonController> controller = GetActivityCommonController();
    // The controller has the first say. If it does not take the activity, the second call is made
    // for its effect of marking the message read; its result is not needed.
    if (activity && controller && !controller->ReadActivityIfNeeded(IInterfacePtr(activity)))
      SkipMessageOfOpenConversation(IInterfacePtr(activity));
  } else if (c == cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) {
    Ptr<IActivity> activity = Query<IActivity>(APayLoad);
    if (!activity) return;
    Ptr<IMeetingActivityData> meeting = Query<IMeetingActivityData>(IInterfacePtr(activity->GetData()));
    if (activity->GetType() == TActivityType::MEETING && meeting &&
        meeting->GetType() == TMeetingActivityType::STOP_RINGING) {
      // The match goes by entity, so the stop message may have a UID different from that of the
      // ringing toast.
      const std::string entity = activity->GetEntityUID();
      for (int32_t i = ItemsCount() - 1; i >= 0; --i) {
        if (i >= ItemsCount()) continue;
        Ptr<IActivity> shown = Query<IActivity>(FItems[static_cast<size_t>(i)].FData);
        if (shown && shown->GetEntityUID() == entity) CloseNotification(i, true);
      }
    } else if (IndexOfData(IInterfacePtr(activity)) < 0) {
      // An activity already on screen is left as it is, without a restarted life time.
      PushData(IInterfacePtr(activity), kNsActivityLifeTime);
    }
  } else if (c == cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY) {
    HandleReadActivity(APayLoad);
  } else if (c == cBusChannel_Activity_SetRead_True || c == cBusChannel_Activity_Delete) {
    CloseData(APayLoad, true);
  } else if (c == cBusChannel_Activity_SetRead_False) {
    // An activity set back to unread gets a toast again, unless one is still showing.
    if (Query<IActivity>(APayLoad) && IndexOfData(APayLoad) < 0) PushData(APayLoad, kNsActivityLifeTime);
  }
}

// -- the meeting connector

void TQ3XUINotificationStackManager::OnMeetingConnected(const Ptr<IQ3XMeetingConnector>& Sender) {
  if (IsFinalized()) return;
  FInMeeting = true;
  std::string id = Sender ? Sender->CurrentMeetingId() : std::string();
  // The comparison uses the part before '@': an id of "room7@host" is cut to "room7", and one
  // without '@' stays whole.
  if (const size_t at = id.find('@'); at != std::string::npos) id.resize(at);
  for (int32_t i = 0; i < ItemsCount(); ++i) {
    Ptr<IActivity> shown = Query<IActivity>(FItems[static_cast<size_t>(i)].FData);
    if (!shown || shown->GetType() != TActivityType::MEETING) continue;
    Ptr<IMeetingActivityData> meeting = Query<IMeetingActivityData>(IInterfacePtr(shown->GetData()));
    if (meeting && meeting->GetUniqueId() == id) {
      // Only the first matching toast is handled. It closes, and its ringing stops, when the
      // controller reports success.
      LocalActivitySetRead(shown, false);
      break;
    }
  }
}

void TQ3XUINotificationStackManager::OnMeetingDisconnected(const Ptr<IQ3XMeetingConnector>&,
                                                           TQ3XDisconnectionKind) {
  // Affects later toasts only: the scene parameter and the sound were given the value current when
  // each toast was shown.
  FInMeeting = false;
}

}  // namespace q3x
