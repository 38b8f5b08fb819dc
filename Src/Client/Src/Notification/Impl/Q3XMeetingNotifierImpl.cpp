/*
 * Handles each refresh of the meeting list: joins started meetings that qualify and pushes a
 * notice shortly before a connected strict meeting ends. Two sets of case-folded ids carry the
 * state between refreshes, one for handled starts and one for end notices given. Update first
 * prunes the start set against the new list, then walks the started meetings; CancelNotification
 * adds to the same start set, which keeps a later Update from joining that meeting.
 */
#include "Client/Src/Notification/Impl/Q3XMeetingNotifierImpl.h"

#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

TQ3XMeetingNotifier::TQ3XMeetingNotifier(const Ptr<IQ3XUINotificationManager>& ANotificationManager,
                                         const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                                         const Ptr<IQ3XStageController>& ASubStageMainController,
                                         const Ptr<IQ3XApplicationContext>& AAppCtx, bool AAutoAnswerMode)
    : FAutoAnswer(AAutoAnswerMode) {
  Q3X_ASSERT(ANotificationManager != nullptr, "na");
  FNotificationManager = ANotificationManager;
  Q3X_ASSERT(AMeetingConnectionService != nullptr, "lumc");
  FMeetingConnectionService = AMeetingConnectionService;
  Q3X_ASSERT(ASubStageMainController != nullptr, "fssmc");
  FSubStageMainController = ASubStageMainController;
  Q3X_ASSERT(AAppCtx != nullptr, "ac");
  FAppCtx = AAppCtx;
}

bool TQ3XMeetingNotifier::StartNotified(const std::string& AUniqueMeetingId) const {
  return FStartNotifiedMeetings.contains(AsciiLowerCopy(AUniqueMeetingId));
}

bool TQ3XMeetingNotifier::StopNotified(const std::string& AUniqueMeetingId) const {
  return FStopNotifiedMeetings.contains(AsciiLowerCopy(AUniqueMeetingId));
}

// Main thread only, as the sets have no lock. An observable that is not a list returns early and
// leaves both sets as they were, whereas an empty list clears the start set.
void TQ3XMeetingNotifier::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XMeetingNotifier.Update");
  Ptr<IInterfaceList> list = Query<IInterfaceList>(AObservable);
  if (!list) return;
  const int32_t count = list->GetCount();
  std::vector<Ptr<IQ3XMeetingListingInfos>> meetings;
  meetings.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    if (Ptr<IQ3XMeetingListingInfos> m = Query<IQ3XMeetingListingInfos>(list->Get(i))) meetings.push_back(m);

  // A meeting that left the list is handled again when it comes back.
  std::unordered_set<std::string> listed;
  listed.reserve(meetings.size());
  for (const auto& m : meetings) listed.insert(AsciiLowerCopy(m->GetUniqueMeetingId()));
  // Only the start set is pruned. The stop set keeps its ids, so a meeting that leaves the list
  // and returns gets no second end notice.
  std::erase_if(FStartNotifiedMeetings, [&listed](const std::string& AId) { return !listed.contains(AId); });

  for (const auto& m : meetings) {
    // A meeting not yet started stays unmarked, so the refresh that first shows it started still
    // handles it.
    if (!m->GetStarted()) continue;
    const std::string id = m->GetUniqueMeetingId();
    const std::string key = AsciiLowerCopy(id);
    const bool connected = FMeetingConnectionService->GetConnected();
    if (!FStartNotifiedMeetings.contains(key)) {
      bool answer = FAutoAnswer && !connected;
      if (m->GetCall()) {
        Ptr<IQ3XConnectInfos> me = Query<IQ3XConnectInfos>(FAppCtx->GetContextObjectIntf(cCtxConnectInfos));
        Q3X_ASSERT(me != nullptr, "Assertion failure");
        // The user's own calls are never answered by themselves.
        answer = answer && m->GetCreatorEmail() != me->GetEmail();
      }
      if (answer) FMeetingConnectionService->AsyncConnect(id, "");
      // Marked even when not joined: a meeting that started during another connection is not
      // joined after that one ends, while it stays listed.
      FStartNotifiedMeetings.insert(key);
    }
    if (m->GetStrictDuration() && connected && FMeetingConnectionService->GetUniqueMeetingId() == id &&
        !FStopNotifiedMeetings.contains(key)) {
      const int64_t remaining = m->GetRemainingTime();
      if (remaining <= kMeetingEndNoticeThresholdMs) {
        // Whole minutes, rounded toward zero: 300000 ms gives 5, 299999 ms gives 4.
        const int64_t minutes = remaining / 60000;
        auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
        bag->SetParam(RawByteString("Message"),
                      TQ3XVariant(Format(GetRSText("RS_MeetingWillStopSoonMessage"), minutes)));
        FNotificationManager->PushNotification("informationNotificationScene", IInterfacePtr(bag),
                                               kMeetingEndNoticeLifeTimeMs);
        FStopNotifiedMeetings.insert(key);
      }
    }
  }
}

void TQ3XMeetingNotifier::FlushAllNotifications() { FNotificationManager->FlushAllNotifications(); }

void TQ3XMeetingNotifier::CancelNotification(const std::string& AUniqueMeetingId) {
  Q3X_ASSERT(!AUniqueMeetingId.empty(), "Assertion failure");
  // The mark lasts only while the meeting is listed; the next Update drops an id missing from its
  // list.
  FStartNotifiedMeetings.insert(AsciiLowerCopy(AUniqueMeetingId));
}

}  // namespace q3x
