// The controller of the activity list: loads the feed 20 activities at a
// time, newest first, keeps one row per entity and follows the server's
// push events and the program's own activity actions on the bus.
//
// The rows are kept newest first with an index from entity UID to its
// activities, so that a bus message finds its row and its place by a binary
// search on the creation date instead of a scan and a sort of the list.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityListSceneController.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityListSceneView.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

// Activities newest first, with the entity index. Positions are those of
// the rows of the view.
class TQ3XActivityRows {
 public:
  using TActivityPtr = Ptr<rest_activities::IActivity>;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  const TActivityPtr& At(int32_t AIndex) const { return FItems[static_cast<size_t>(AIndex)]; }
  const std::vector<TActivityPtr>& Items() const { return FItems; }
  void Clear();
  void Append(const TActivityPtr& AActivity);
  // Places AActivity by its creation date (before the rows of the same
  // date); its index.
  int32_t InsertSorted(const TActivityPtr& AActivity);
  void RemoveAt(int32_t AIndex);
  // The index of the first row whose activity has AActivity's UID; -1.
  int32_t IndexOfUID(const TActivityPtr& AActivity) const;
  // The index of this very object; -1.
  int32_t IndexOfObject(const TActivityPtr& AActivity) const;
  // The listed activities of an entity, in no particular order.
  std::vector<TActivityPtr> OfEntity(const std::string& AEntityUID) const;
  // Puts AActivity in the place of row AIndex and sorts it into place; its
  // new index.
  int32_t ReplaceAt(int32_t AIndex, const TActivityPtr& AActivity);
  // Whether AActivity is in the list (this object).
  bool Holds(const TActivityPtr& AActivity) const { return IndexOfObject(AActivity) >= 0; }

 private:
  // The date in milliseconds, the precision activities are compared with.
  static int64_t Key(const TActivityPtr& AActivity);
  // The first row not newer than AKey.
  int32_t LowerBound(int64_t AKey) const;
  void IndexAdd(const TActivityPtr& AActivity);
  void IndexRemove(const TActivityPtr& AActivity);

  std::vector<TActivityPtr> FItems;
  std::unordered_map<std::string, std::vector<TActivityPtr>> FByEntity;
};

class TQ3XActivityListSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                        public IQ3XBusReceiver,
                                        public IQ3XObserver,
                                        public IQ3XActivityListSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XBusReceiver, IQ3XObserver, IQ3XSceneController,
                 IQ3XActivityListSceneController)
  Q3X_CLASS_NAME(TQ3XActivityListSceneController)
  // Asserts each argument with its field's name and subscribes to the
  // activity channels with delivery on the main thread.
  TQ3XActivityListSceneController(const Ptr<IQ3XStageController>& AStageController,
                                  const Ptr<IQ3XActivityListSceneView>& AActivityListView,
                                  const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
                                  const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                  const Ptr<IQ3XActivityCommonController>& AActivityCommonController,
                                  const Ptr<IQ3XBus>& ABus);

  void Initialize() override;
  // Reloads the 20 newest activities; their answer replaces every row.
  void Activate() override;
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return Ptr<IQ3XSceneView>(FActivityListView); }
  std::string GetSceneName() override { return kActivityListSceneName; }
  void Finalize() override;

  // A page of the feed (main thread).
  void Update(const IInterfacePtr& AObservable) override;
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& ASourceChannel) override;

  // The 20 activities older than the oldest row; nothing while a page is
  // still awaited.
  void FetchActivities() override;
  void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) override;
  void SetRead(const Ptr<rest_activities::IActivity>& AActivity, bool ARead) override;
  void SetRead() override;
  void Delete(const Ptr<rest_activities::IActivity>& AActivity) override;
  void Delete() override;

  const TQ3XActivityRows& Rows() const { return FActivities; }

 private:
  // The completion of a request over all the rows: AThen on this controller
  // after a success, while it lives and is not finalized.
  std::function<void(bool)> WhenSucceeded(std::function<void(TQ3XActivityListSceneController&)> AThen);
  void RequestPage(TDateTime ABefore);
  // Drops the other activities of AActivity's entity, each with a delete.
  void RemoveActivitiesOfSameEntity(const Ptr<rest_activities::IActivity>& AActivity);
  void InsertActivity(const Ptr<rest_activities::IActivity>& AActivity);
  void ReplaceActivity(int32_t AIndex, const Ptr<rest_activities::IActivity>& AActivity);
  void Tell(const Ptr<rest_activities::IActivity>& AActivity, TQ3XItemListOperation AOperation,
            int32_t AIndex);

  Ptr<IQ3XWeakRef> FStageController;
  Ptr<IQ3XActivityListSceneView> FActivityListView;
  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XActivityCommonController> FActivityCommonController;
  Ptr<IQ3XBus> FBus;
  TQ3XActivityRows FActivities;
  // A page was asked for and its answer has not come.
  bool FPageRequestPending = false;
};

}  // namespace q3x
