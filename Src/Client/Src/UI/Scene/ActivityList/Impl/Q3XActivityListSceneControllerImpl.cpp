/*
 * Keeps the loaded activities in step with the view, which is told of changes by row index. Feed
 * pages asked for by RequestPage arrive in Update, push events and local actions in
 * BusMessageReceived; both alter FActivities first and then report to the view, so the indexes
 * refer to the same rows on both sides. User actions go out through the shared activity
 * controller, and the rows follow when the matching bus message arrives. Rows and paging flag have
 * no lock: Update and BusMessageReceived assert the main thread. Once finalized, the controller
 * ignores late answers and messages.
 */
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListSceneControllerImpl.h"

#include <algorithm>
#include <cmath>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

using rest_activities::IActivity;
using rest_activities::IActivityFeed;
using rest_activities::IReadActivity;

namespace {

constexpr int32_t kActivityPageSize = 20;

Ptr<IQ3XInterfaceList> ActivitiesToList(const std::vector<Ptr<IActivity>>& AActivities) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const Ptr<IActivity>& a : AActivities) list->Add(IInterfacePtr(a));
  return list;
}

}  // namespace

// -- rows

void TQ3XActivityRows::Clear() {
  // Both containers refer to the same activities and have to change together, here as in the
  // methods below.
  FItems.clear();
  FByEntity.clear();
}

// The date value counts days, and a day has 86400000 milliseconds: 0.5 gives 43200000. Rounding
// keeps tiny floating-point differences from making equal dates look different. AActivity must not
// be null.
int64_t TQ3XActivityRows::Key(const TActivityPtr& AActivity) {
  return std::llround(AActivity->GetCreationDatetime().Value * 86400000.0);
}

// The test is "newer than" because the rows run downwards. With keys 50, 40, 40, 30, a key of 40
// gives 1, 60 gives 0 and 20 gives 4, which is Count(). The result is meaningful just for rows in
// that order.
int32_t TQ3XActivityRows::LowerBound(int64_t AKey) const {
  const auto it = std::partition_point(FItems.begin(), FItems.end(),
                                       [AKey](const TActivityPtr& a) { return Key(a) > AKey; });
  return static_cast<int32_t>(it - FItems.begin());
}

void TQ3XActivityRows::IndexAdd(const TActivityPtr& AActivity) {
  FByEntity[AActivity->GetEntityUID()].push_back(AActivity);
}

// Looks under the entity UID the activity has now, so that UID must not change while the activity
// is listed, or its entry would stay behind. One entry is removed per call, and an emptied entity
// disappears from the map.
void TQ3XActivityRows::IndexRemove(const TActivityPtr& AActivity) {
  const auto it = FByEntity.find(AActivity->GetEntityUID());
  if (it == FByEntity.end()) return;
  std::vector<TActivityPtr>& v = it->second;
  const auto at = std::find(v.begin(), v.end(), AActivity);
  if (at != v.end()) v.erase(at);
  if (v.empty()) FByEntity.erase(it);
}

// Does no sorting: the caller has to append activities in feed order, from newer to older, or the
// binary searches lose their footing.
void TQ3XActivityRows::Append(const TActivityPtr& AActivity) {
  FItems.push_back(AActivity);
  IndexAdd(AActivity);
}

int32_t TQ3XActivityRows::InsertSorted(const TActivityPtr& AActivity) {
  const int32_t at = LowerBound(Key(AActivity));
  FItems.insert(FItems.begin() + at, AActivity);
  IndexAdd(AActivity);
  return at;
}

void TQ3XActivityRows::RemoveAt(int32_t AIndex) {
  // A copy, not a reference: the erase below destroys the slot, and the activity is still needed
  // to update the index. AIndex must be a valid row.
  const TActivityPtr a = FItems[static_cast<size_t>(AIndex)];
  FItems.erase(FItems.begin() + AIndex);
  IndexRemove(a);
}

int32_t TQ3XActivityRows::IndexOfObject(const TActivityPtr& AActivity) const {
  // The rows of its date first; a feed that came unsorted is scanned.
  const int64_t key = Key(AActivity);
  for (int32_t i = LowerBound(key); i < Count() && Key(At(i)) == key; ++i)
    if (At(i) == AActivity) return i;
  // Also reached for an object that is not listed, which therefore costs a full scan before -1 is
  // returned.
  const auto it = std::find(FItems.begin(), FItems.end(), AActivity);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

// Searches within the activity's own entity, so a row with the same UID under another entity is
// not found. The entity's entries are unordered, hence the search for the smallest index.
int32_t TQ3XActivityRows::IndexOfUID(const TActivityPtr& AActivity) const {
  const auto it = FByEntity.find(AActivity->GetEntityUID());
  if (it == FByEntity.end()) return -1;
  const std::string uid = AActivity->GetActivityUID();
  int32_t first = -1;
  for (const TActivityPtr& a : it->second) {
    if (a->GetActivityUID() != uid) continue;
    const int32_t i = IndexOfObject(a);
    if (i >= 0 && (first < 0 || i < first)) first = i;
  }
  return first;
}

// Returns a copy, so callers may remove or replace rows while they still hold the result.
std::vector<TQ3XActivityRows::TActivityPtr> TQ3XActivityRows::OfEntity(const std::string& AEntityUID) const {
  const auto it = FByEntity.find(AEntityUID);
  return it == FByEntity.end() ? std::vector<TActivityPtr>{} : it->second;
}

int32_t TQ3XActivityRows::ReplaceAt(int32_t AIndex, const TActivityPtr& AActivity) {
  const TActivityPtr old = At(AIndex);
  // The row above must be strictly newer and the row below not newer, which is the place
  // InsertSorted would choose. With keys 50, 40, 30, replacing row 1 by key 45 keeps index 1,
  // while key 60 removes the row and inserts it at 0.
  const int64_t key = Key(AActivity);
  // In place when the row's neighbours still frame its date: the common
  // case of a read state that changed.
  const bool fits =
      (AIndex == 0 || Key(At(AIndex - 1)) > key) && (AIndex + 1 == Count() || Key(At(AIndex + 1)) <= key);
  if (fits) {
    IndexRemove(old);
    FItems[static_cast<size_t>(AIndex)] = AActivity;
    IndexAdd(AActivity);
    return AIndex;
  }
  RemoveAt(AIndex);
  return InsertSorted(AActivity);
}

// -- controller

TQ3XActivityListSceneController::TQ3XActivityListSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XActivityListSceneView>& AActivityListView,
    const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations, const Ptr<IQ3XConnectInfos>& AConnectInfos,
    const Ptr<IQ3XActivityCommonController>& AActivityCommonController, const Ptr<IQ3XBus>& ABus) {
  Q3X_ASSERT(AStageController != nullptr, "FStageController");
  // The stage is held weakly, whereas the view and the services below are held strongly.
  FStageController = WeakRef(AStageController);
  Q3X_ASSERT(AActivityListView != nullptr, "FActivityListView");
  FActivityListView = AActivityListView;
  Q3X_ASSERT(APendingOperations != nullptr, "FPendingOperations");
  FPendingOperations = APendingOperations;
  Q3X_ASSERT(AConnectInfos != nullptr, "FConnectInfos");
  FConnectInfos = AConnectInfos;
  Q3X_ASSERT(AActivityCommonController != nullptr, "FActivityCommonController");
  FActivityCommonController = AActivityCommonController;
  Q3X_ASSERT(ABus != nullptr, "FBus");
  FBus = ABus;
  const Ptr<IQ3XBusReceiver> self(static_cast<IQ3XBusReceiver*>(this));
  // Subscribing comes last, when the fields that BusMessageReceived relies on are set.
  for (const char* channel :
       {cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY, cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY,
        cBusChannel_Activity_Infos, cBusChannel_Activity_SetRead_True, cBusChannel_Activity_SetRead_False,
        cBusChannel_Activity_Delete})
    FBus->Subscribe(self, channel, true);
}

void TQ3XActivityListSceneController::Initialize() { FActivityCommonController->SetUp(FConnectInfos); }

// A zero ABefore asks for the newest page.
void TQ3XActivityListSceneController::RequestPage(TDateTime ABefore) {
  const Ptr<IQ3XAsyncServiceOperation> op =
      FActivityCommonController->GetActivities(kActivityPageSize, false, ABefore, TDateTime{});
  if (!op) return;
  // Set before Start, so that an answer delivered during that call would clear the flag and not be
  // overwritten by it. When there is no operation the flag stays down, and a later call can try
  // again.
  FPageRequestPending = true;
  FPendingOperations->Start(op, Ptr<IQ3XObserver>(static_cast<IQ3XObserver*>(this)));
}

void TQ3XActivityListSceneController::Activate() {
  if (IsFinalized()) return;
  // The zero date comes back as the feed's request date, by which Update knows that the page
  // replaces the rows.
  RequestPage(TDateTime{});
}

void TQ3XActivityListSceneController::FetchActivities() {
  // A second bottom event or bus message while a page is on its way would
  // load the same page again.
  if (IsFinalized() || FPageRequestPending) return;
  // Relies on the last row being the oldest one; an empty list asks for the newest page instead.
  const TDateTime before =
      FActivities.Count() == 0 ? TDateTime{} : FActivities.At(FActivities.Count() - 1)->GetCreationDatetime();
  RequestPage(before);
}

void TQ3XActivityListSceneController::Tell(const Ptr<IActivity>& AActivity, TQ3XItemListOperation AOperation,
                                           int32_t AIndex) {
  FActivityListView->UpdateList(ActivitiesToList({AActivity}), AOperation, AIndex);
}

// Rows that share AActivity's own UID are kept, so the caller can still find and replace them.
void TQ3XActivityListSceneController::RemoveActivitiesOfSameEntity(const Ptr<IActivity>& AActivity) {
  const std::string uid = AActivity->GetActivityUID();
  std::vector<std::pair<int32_t, Ptr<IActivity>>> dropped;
  for (const Ptr<IActivity>& a : FActivities.OfEntity(AActivity->GetEntityUID()))
    if (a->GetActivityUID() != uid) dropped.emplace_back(FActivities.IndexOfObject(a), a);
  // Each delete names the row's index in the list as it was before.
  std::sort(dropped.begin(), dropped.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
  // The index is looked up afresh, because the removals before it have shifted the rows below
  // them.
  for (const auto& [index, a] : dropped) FActivities.RemoveAt(FActivities.IndexOfObject(a));
  for (const auto& [index, a] : dropped) Tell(a, TQ3XItemListOperation::Delete, index);
}

void TQ3XActivityListSceneController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XActivityListSceneController.Update");
  // Cleared ahead of the returns below, so that an answer which is not a feed does not block
  // paging for good.
  FPageRequestPending = false;
  if (IsFinalized()) return;
  Ptr<IActivityFeed> feed;
  if (!Supports<IActivityFeed>(AObservable, feed)) return;
  TQ3XItemListOperation operation = TQ3XItemListOperation::Add;
  // A request date of zero marks the newest page, which starts the list over; any other date marks
  // an older page to be added at the end.
  if (feed->GetRequestDate().Value == 0) {
    FActivities.Clear();
    operation = TQ3XItemListOperation::New;
  }
  const rest_activities::TActivities items = feed->GetItems();
  for (const Ptr<IActivity>& a : items) {
    if (!a) continue;
    RemoveActivitiesOfSameEntity(a);
    FActivities.Append(a);
  }
  // A later item of the page may have dropped an earlier one of the same entity, so the view gets
  // just the items that are still listed.
  std::vector<Ptr<IActivity>> shown;
  for (const Ptr<IActivity>& a : items)
    if (a && FActivities.Holds(a)) shown.push_back(a);
  // Sent even when nothing is shown: the view needs the call to stop its wait indicator and to
  // decide on the "no notification" label.
  FActivityListView->UpdateList(ActivitiesToList(shown), operation, -1);
}

void TQ3XActivityListSceneController::InsertActivity(const Ptr<IActivity>& AActivity) {
  // The row is inserted while the arguments are evaluated, so the list has already changed when
  // Tell notifies the view.
  Tell(AActivity, TQ3XItemListOperation::Insert, FActivities.InsertSorted(AActivity));
}

void TQ3XActivityListSceneController::ReplaceActivity(int32_t AIndex, const Ptr<IActivity>& AActivity) {
  Tell(AActivity, TQ3XItemListOperation::Update, FActivities.ReplaceAt(AIndex, AActivity));
}

void TQ3XActivityListSceneController::BusMessageReceived(const IInterfacePtr& APayLoad,
                                                         const std::string& ASourceChannel) {
  Q3X_ASSERT(IsMainThread(), "TQ3XActivityListSceneController.BusMessageReceived");
  if (IsFinalized() || !FActivityListView) return;
  // Must leave before the payload is queried below, since this channel's payload is not used here
  // and would otherwise have to pass the IActivity assertion.
  if (ASourceChannel == cBusChannel_Activity_Infos) return;
  // This payload names entities rather than activities, so it is handled apart from the other
  // channels. Entities without a loaded row are skipped.
  if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_READ_ACTIVITY) {
    const Ptr<IReadActivity> read = Query<IReadActivity>(APayLoad);
    Q3X_ASSERT(read != nullptr, "IReadActivity");
    for (const std::string& entity : read->GetEntitiesUID()) {
      const std::vector<Ptr<IActivity>> listed = FActivities.OfEntity(entity);
      if (listed.empty()) continue;
      // The first row of the entity.
      Ptr<IActivity> first;
      int32_t index = -1;
      for (const Ptr<IActivity>& a : listed) {
        const int32_t i = FActivities.IndexOfObject(a);
        if (index < 0 || i < index) index = i, first = a;
      }
      // Changes the listed object itself; replacing it by itself afterwards is what makes the view
      // refresh the row.
      first->SetReadDatetime(read->GetReadDatetime());
      ReplaceActivity(index, first);
    }
    return;
  }
  const Ptr<IActivity> activity = Query<IActivity>(APayLoad);
  Q3X_ASSERT(activity != nullptr, "IActivity");
  if (ASourceChannel == cBusChannel_QMDSComMgr_Websocket_UPDATE_ACTIVITY) {
    // Has to precede the index lookup, because dropping rows above the activity would make an
    // index found earlier point at the wrong row.
    RemoveActivitiesOfSameEntity(activity);
    const int32_t index = FActivities.IndexOfUID(activity);
    if (index < 0)
      InsertActivity(activity);
    else
      ReplaceActivity(index, activity);
  } else if (ASourceChannel == cBusChannel_Activity_SetRead_True ||
             ASourceChannel == cBusChannel_Activity_SetRead_False) {
    // An activity without a row is inserted when it is newer than the last loaded row. If that row
    // has key 30, an activity of 35 is inserted, while one of 30 or 25 is left out, as it does not
    // belong above the end of the loaded part. With an empty list a page is fetched instead.
    const int32_t index = FActivities.IndexOfUID(activity);
    if (index >= 0)
      ReplaceActivity(index, activity);
    else if (FActivities.Count() == 0)
      FetchActivities();
    else if (std::llround(activity->GetCreationDatetime().Value * 86400000.0) >
             std::llround(FActivities.At(FActivities.Count() - 1)->GetCreationDatetime().Value * 86400000.0))
      InsertActivity(activity);
  } else if (ASourceChannel == cBusChannel_Activity_Delete) {
    // The payload may be a different object from the listed one, so the row is matched by UID. An
    // activity without a row leaves the view untouched.
    const int32_t index = FActivities.IndexOfUID(activity);
    if (index < 0) return;
    FActivities.RemoveAt(index);
    Tell(activity, TQ3XItemListOperation::Delete, index);
  }
}

void TQ3XActivityListSceneController::ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) {
  Ptr<IQ3XStageController> stage;
  // Resolved anew for each click; the local pointer keeps the stage alive during the call.
  WeakRefGetAs(FStageController, stage);
  FActivityCommonController->ClickOnItem(AItemData, AClickedControl, IInterfacePtr(stage));
}

void TQ3XActivityListSceneController::SetRead(const Ptr<IActivity>& AActivity, bool ARead) {
  // The row changes when the shared actions' message comes back.
  FActivityCommonController->SetRead({IInterfacePtr(AActivity)}, ARead, nullptr);
}

void TQ3XActivityListSceneController::SetRead() {
  // The rows are marked just after the request for the whole list has succeeded; a failure leaves
  // them unchanged.
  FActivityCommonController->SetRead(WhenSucceeded([](TQ3XActivityListSceneController& AThis) {
    // The messages come back queued, after this walk.
    const std::vector<Ptr<IActivity>> rows = AThis.FActivities.Items();
    for (const Ptr<IActivity>& a : rows) {
      // Rows that are already read need no message. For the others the object is changed before it
      // is sent, so receivers see the new state, and this controller's own handler then refreshes
      // the row.
      if (a->IsRead()) continue;
      a->SetRead(true);
      AThis.FBus->Send(cBusChannel_Activity_SetRead_True, IInterfacePtr(a));
    }
  }));
}

void TQ3XActivityListSceneController::Delete(const Ptr<IActivity>& AActivity) {
  // Leaves the row in place; it is the handling of cBusChannel_Activity_Delete that removes it.
  FActivityCommonController->Delete(IInterfacePtr(AActivity), nullptr);
}

void TQ3XActivityListSceneController::Delete() {
  FActivityCommonController->Delete(WhenSucceeded([](TQ3XActivityListSceneController& AThis) {
    // Walks a copy, because handling these messages removes rows from FActivities. One message
    // goes out per loaded row, so the view loses its rows one by one.
    const std::vector<Ptr<IActivity>> rows = AThis.FActivities.Items();
    for (const Ptr<IActivity>& a : rows) AThis.FBus->Send(cBusChannel_Activity_Delete, IInterfacePtr(a));
  }));
}

std::function<void(bool)> TQ3XActivityListSceneController::WhenSucceeded(
    std::function<void(TQ3XActivityListSceneController&)> AThen) {
  // The completion holds a weak reference, so a pending request does not keep the controller
  // alive. Once resolved, alive keeps it in existence until AThen has returned. The cast is needed
  // because the reference yields an interface, while AThen works on the class's private members.
  return [weak = WeakRef(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this))),
          then = std::move(AThen)](bool ASuccess) {
    Ptr<IQ3XActivityListSceneController> alive;
    if (!ASuccess || !WeakRefGetAs(weak, alive)) return;
    auto* self = dynamic_cast<TQ3XActivityListSceneController*>(alive.get());
    if (!self || self->IsFinalized()) return;
    then(*self);
  };
}

// A repeated call returns at once. Unsubscribing comes first, so that the bus is detached before
// the view and the services are taken down. The view and the shared activity controller are
// finalized here although they were passed in, so their other users must not count on them
// afterwards.
void TQ3XActivityListSceneController::Finalize() {
  if (IsFinalized()) return;
  FBus->UnSubscribe(Ptr<IQ3XBusReceiver>(static_cast<IQ3XBusReceiver*>(this)));
  FinalizeIntf(FActivityListView);
  FinalizeIntf(FActivityCommonController);
  FPendingOperations->Unlink();
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FActivities.Clear();
}

}  // namespace q3x
