// The meeting notifier over the periodic list of meetings to attend.
// Meeting ids are kept folded to ASCII lower case in hash sets, so that a
// refresh of N listed meetings costs O(N) whatever has been handled before.
#pragma once

#include <string>
#include <unordered_set>

#include "Client/Src/Notification/Q3XMeetingNotifier.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Common/Q3XApplicationContext.h"
#include "UI/Q3XStageController.h"
#include "UI/Q3XUINotificationManager.h"

namespace q3x {

// The toast's lifetime of the end notice, in milliseconds.
inline constexpr int kMeetingEndNoticeLifeTimeMs = 12500;
// An end notice is due at this remaining time or less.
inline constexpr int64_t kMeetingEndNoticeThresholdMs = 300000;

class TQ3XMeetingNotifier : public TInterfacedObject, public IQ3XMeetingNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingNotifier, IQ3XNotifier, IQ3XObserver)
  // Asserts the notification manager ("na"), the connection service
  // ("lumc"), the main sub-stage ("fssmc") and the context ("ac").
  TQ3XMeetingNotifier(const Ptr<IQ3XUINotificationManager>& ANotificationManager,
                      const Ptr<IQ3XMeetingConnectionService>& AMeetingConnectionService,
                      const Ptr<IQ3XStageController>& ASubStageMainController,
                      const Ptr<IQ3XApplicationContext>& AAppCtx, bool AAutoAnswerMode);

  // A list of meeting listings: the started ones not handled yet are
  // handled (joined in auto-answer mode unless a meeting is connected; a
  // call only when someone else made it), and the connected strict meeting
  // gets its end notice once. Anything else is ignored.
  void Update(const IInterfacePtr& AObservable) override;
  void FlushAllNotifications() override;
  void CancelNotification(const std::string& AUniqueMeetingId) override;

  bool StartNotified(const std::string& AUniqueMeetingId) const;
  bool StopNotified(const std::string& AUniqueMeetingId) const;

 private:
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XStageController> FSubStageMainController;
  Ptr<IQ3XMeetingConnectionService> FMeetingConnectionService;
  std::unordered_set<std::string> FStartNotifiedMeetings;
  std::unordered_set<std::string> FStopNotifiedMeetings;
  Ptr<IQ3XApplicationContext> FAppCtx;
  bool FAutoAnswer;
};

}  // namespace q3x
