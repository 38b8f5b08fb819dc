// The notification manager the rest of the client sees (the delayed mode
// and its away summary), the sound owner of the toast stages, the
// process-wide visual notification service, the message and web-service
// warning notifiers and the bubble group colours.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Common/Q3XEnum.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAsyncCallReceiver.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XStringUtils.h"
#include "UI/Q3XDelayedUINotificationManager.h"

namespace q3x {

// Forwards every call to the toast stack (none in silent mode). While the
// user is away it notes that toasts went by; when the user is back, one
// summary toast says so.
class TQ3XDelayedUINotificationManager : public TQ3XWeakInterfacedObject,
                                         public IQ3XDelayedUINotificationManager {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XDelayedUINotificationManager)
  // AUINotificationManager may be nil; APropertiesFactory is required ("p").
  TQ3XDelayedUINotificationManager(Ptr<IQ3XUINotificationManager> AUINotificationManager,
                                   Ptr<IQ3XPropertiesFactory> APropertiesFactory);
  ~TQ3XDelayedUINotificationManager() override;
  void PushNotification(const std::string& ANotificationScene, const IInterfacePtr& ASceneModel,
                        int ALifeTime) override;
  void PushData(const IInterfacePtr& AData, int ALifeTime) override;
  void Start() override;
  void Stop() override;
  void FlushAllNotifications() override;
  void SetDelayed(bool AValue) override;
  // The wrapped stack manager; nil in silent mode.
  const Ptr<IQ3XUINotificationManager>& UINotificationManager() const { return FUINotificationManager; }
  bool DelayedMode() const { return FDelayedMode; }
  bool ActiveDelayedNotifications() const { return FActiveDelayedNotifications; }

 private:
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
  bool FDelayedMode = false;
  bool FActiveDelayedNotifications = false;
};

// Plays a toast's sound under the notification-sound setting, one stage at
// a time.
class TQ3XStagePlaySound : public TInterfacedObject, public IQ3XStagePlaySound {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStagePlaySound)
  // The muting setting now; none without a client configuration.
  using TMuteSetting = std::function<std::optional<TQ3XMuteNotifications>()>;
  // By default the setting of the client configuration.
  explicit TQ3XStagePlaySound(TMuteSetting AMuteSetting = {});
  void PlaySound(const Ptr<IQ3XStageController>& AStageController,
                 const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer, const std::string& AFullSoundPathName,
                 bool AInMeeting, bool ASoundLoop, int32_t ASoundLoopDuration) override;
  void PlayStop(const Ptr<IQ3XStageController>& AStageController,
                const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer) override;
  const Ptr<IQ3XStageController>& Owner() const { return FPlaySoundOwner; }

 private:
  TMuteSetting FMuteSetting;
  Ptr<IQ3XStageController> FPlaySoundOwner;
};

// Builds an "informationNotificationScene" toast from a message; main
// thread only.
class TQ3XVisualNotification : public TInterfacedObject,
                               public IQ3XVisualNotification,
                               public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification, IQ3XAsyncCallReceiver)
  explicit TQ3XVisualNotification(const Ptr<IQ3XUINotificationManager>& ANotificationManager);
  ~TQ3XVisualNotification() override;
  void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
            bool APlaySound, const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack,
            const Ptr<IQ3XThreadPoolTask>& AButtonCallBack) override;
  void ReceiveAsyncCall(const TVariantArray& Values) override;

 private:
  Ptr<IQ3XUINotificationManager> FNotificationManager;
};

// Hands every call to the main thread, in call order, and returns at once.
class TQ3XVisualNotificationInMainThread : public TInterfacedObject,
                                           public IQ3XVisualNotification,
                                           public IQ3XAsyncCallReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification, IQ3XAsyncCallReceiver)
  explicit TQ3XVisualNotificationInMainThread(Ptr<IQ3XVisualNotification> ADelegate);
  void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
            bool APlaySound, const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack,
            const Ptr<IQ3XThreadPoolTask>& AButtonCallBack) override;
  void ReceiveAsyncCall(const TVariantArray& Values) override;
  const Ptr<IQ3XVisualNotification>& Delegate() const { return FDelegate; }

 private:
  Ptr<IQ3XVisualNotification> FDelegate;
};

// One toast per new unread chat message of the list it is given.
class TQ3XConversationMessageNotifier : public TInterfacedObject, public IQ3XNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNotifier, IQ3XObserver)
  TQ3XConversationMessageNotifier(
      const Ptr<IQ3XUINotificationManager>& ANotificationManager,
      const Ptr<IQ3XPropertiesFactory>& APropertiesFactory, const Ptr<IQ3XStringUtils>& AStringUtils,
      const Ptr<IQ3XMessageListDisplayerCallFactory>& AMessageListDisplayerCallFactory);
  void Update(const IInterfacePtr& AObservable) override;
  void FlushAllNotifications() override;
  TDateTime LastMsgDate() const { return FLastMsgDate; }

 private:
  Ptr<IQ3XUINotificationManager> FNotificationManager;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
  Ptr<IQ3XStringUtils> FStringUtils;
  Ptr<IQ3XMessageListDisplayerCallFactory> FMessageListDisplayerCallFactory;
  TDateTime FLastMsgDate;
};

class TQ3XConversationMessageNotifierFactory : public TInterfacedObject, public IQ3XNotifierFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XNotifierFactory)
  TQ3XConversationMessageNotifierFactory(
      const Ptr<IQ3XUINotificationManager>& ADelayedNotificationManager,
      const Ptr<IQ3XMessageListDisplayerCallFactory>& AMessageListDisplayerCallFactory);
  Ptr<IQ3XNotifier> CreateNotifier() override;

 private:
  Ptr<IQ3XUINotificationManager> FDelayedUINotificationManager;
  Ptr<IQ3XMessageListDisplayerCallFactory> FMessageListDisplayerCallFactory;
};

class TQ3XWebServiceWarningNotifier : public TInterfacedObject, public IQ3XWebServiceWarningNotifier {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceWarningNotifier)
  explicit TQ3XWebServiceWarningNotifier(const Ptr<IQ3XUINotificationManager>& AUINotificationManager);
  bool HandleError(const Ptr<IQ3XWebServiceError>& AWSError) override;

 private:
  Ptr<IQ3XUINotificationManager> FUINotificationManager;
  Ptr<IQ3XProperties> FProperties;
};

// A distinct palette colour per communication group, kept while the group
// exists.
class TQ3XBubbleGroupColors : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  TQ3XBubbleGroupColors();
  void UpdateGroupsId(const IQ3XGroupIds& AGroupIds) override;
  std::string GetGroupColor(int32_t AGroupId) override;

 private:
  std::mutex FLock;
  std::vector<std::string> FColors;
  std::map<int32_t, std::string> FGroupIdColorMap;
};

}  // namespace q3x
