/*
 * Turns events into notifications for the user and keeps the small state around them: the delayed
 * mode, the stage that owns the playing sound, the current main scene and the colours of groups.
 * Direct calls, conversation messages and two kinds of web service error end as a property bag,
 * alone or inside a scene model list, pushed to a UI notification manager under the information
 * scene. The visual notification and the message notifier assert the main thread, and a forwarding
 * wrapper brings Show calls there; the main scene slot and the group colours are guarded by a
 * mutex instead.
 */
#include <algorithm>
#include <utility>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/impl/Q3XNotificationServicesImpl.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XAsyncCallManager.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/VariantsUtil.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

namespace notification_services_detail {

constexpr char kNsInformationScene[] = "informationNotificationScene";

RawByteString NsKey(const char* AName) { return RawByteString(AName); }

}  // namespace notification_services_detail
using namespace notification_services_detail;

// -- the delayed manager --------------------------------------------------------------

TQ3XDelayedUINotificationManager::TQ3XDelayedUINotificationManager(
    Ptr<IQ3XUINotificationManager> AUINotificationManager, Ptr<IQ3XPropertiesFactory> APropertiesFactory)
    : FUINotificationManager(std::move(AUINotificationManager)),
      FPropertiesFactory(std::move(APropertiesFactory)) {
  // Only the properties factory is mandatory. A null UI manager is accepted and makes the methods
  // below do nothing.
  Q3X_ASSERT(FPropertiesFactory != nullptr, "p");
}

TQ3XDelayedUINotificationManager::~TQ3XDelayedUINotificationManager() {
  // The flush goes to the wrapped manager, so it also reaches notifications that were pushed there
  // without passing through this object.
  if (FUINotificationManager) FUINotificationManager->FlushAllNotifications();
}

// Delayed mode holds nothing back here: the notification is passed on at once, and a flag merely
// remembers that something came during the mode, for SetDelayed to report.
void TQ3XDelayedUINotificationManager::PushNotification(const std::string& ANotificationScene,
                                                        const IInterfacePtr& ASceneModel, int ALifeTime) {
  if (!FUINotificationManager) return;
  FUINotificationManager->PushNotification(ANotificationScene, ASceneModel, ALifeTime);
  if (FDelayedMode) FActiveDelayedNotifications = true;
}

void TQ3XDelayedUINotificationManager::PushData(const IInterfacePtr& AData, int ALifeTime) {
  if (!FUINotificationManager) return;
  FUINotificationManager->PushData(AData, ALifeTime);
  if (FDelayedMode) FActiveDelayedNotifications = true;
}

void TQ3XDelayedUINotificationManager::Start() {
  if (FUINotificationManager) FUINotificationManager->Start();
}

void TQ3XDelayedUINotificationManager::Stop() {
  if (FUINotificationManager) FUINotificationManager->Stop();
}

void TQ3XDelayedUINotificationManager::FlushAllNotifications() {
  if (FUINotificationManager) FUINotificationManager->FlushAllNotifications();
}

// Switching the mode on just starts the recording. Switching it off pushes one summary if anything
// came meanwhile: three pushes during the mode give one summary, none give none. Switching it off
// when it was not on pushes nothing, as the flag is set only during the mode.
void TQ3XDelayedUINotificationManager::SetDelayed(bool AValue) {
  if (!FUINotificationManager) return;
  FDelayedMode = AValue;
  if (FDelayedMode) return;
  if (FActiveDelayedNotifications) {
    Ptr<IQ3XProperties> summary = FPropertiesFactory->CreateProperties();
    summary->SetParam(NsKey("Message"), TQ3XVariant(GetRSText("RSNotificationReceived")));
    // Goes straight to the wrapped manager.
    FUINotificationManager->PushNotification(kNsInformationScene, IInterfacePtr(summary), 12500);
  }
  // Cleared so that the next delayed period reports only its own arrivals.
  FActiveDelayedNotifications = false;
}

// -- the stage sound ------------------------------------------------------------------

TQ3XStagePlaySound::TQ3XStagePlaySound(TMuteSetting AMuteSetting) : FMuteSetting(std::move(AMuteSetting)) {
  // The default reads the client configuration at each PlaySound, so a changed setting applies to
  // the next sound. Without a configuration it gives no value, which PlaySound takes as
  // permission.
  if (!FMuteSetting)
    FMuteSetting = []() -> std::optional<TQ3XMuteNotifications> {
      if (Ptr<IQ3XClientConfig> config = ClientConfig()) return config->GetMuteNotifications();
      return std::nullopt;
    };
}

void TQ3XStagePlaySound::PlaySound(const Ptr<IQ3XStageController>& AStageController,
                                   const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer,
                                   const std::string& AFullSoundPathName, bool AInMeeting, bool ASoundLoop,
                                   int32_t ASoundLoopDuration) {
  bool allowed = true;
  // mnNever lets the sound through everywhere, mnInMeeting only outside a meeting, and any other
  // setting silences it.
  if (const std::optional<TQ3XMuteNotifications> mute = FMuteSetting())
    allowed = *mute == TQ3XMuteNotifications::mnNever ||
              (*mute == TQ3XMuteNotifications::mnInMeeting && !AInMeeting);
  // One sound at a time: while a stage owns the player, further requests are dropped, not queued,
  // even those of the owner itself.
  if (!allowed || FPlaySoundOwner || AFullSoundPathName.empty() || !AWavePlayer) return;
  FPlaySoundOwner = AStageController;
  AWavePlayer->Play(AFullSoundPathName, ASoundLoop, ASoundLoopDuration);
}

// Only the stage that started the sound can stop it, so a stage that is closing cannot cut off
// another's sound. Ownership is given up even when no player is passed, which lets the next
// PlaySound through.
void TQ3XStagePlaySound::PlayStop(const Ptr<IQ3XStageController>& AStageController,
                                  const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer) {
  if (!FPlaySoundOwner || !SameObject(FPlaySoundOwner, AStageController)) return;
  if (AWavePlayer) AWavePlayer->Stop();
  FPlaySoundOwner = nullptr;
}

// -- the visual notification ----------------------------------------------------------

namespace notification_services_detail {

TQ3XMessageType NsMessageTypeOf(TQ3XVisualNotificationType AType) {
  switch (AType) {
    case TQ3XVisualNotificationType::vntWarning:
      return sdMessageWarning;
    case TQ3XVisualNotificationType::vntError:
      return sdMessageError;
    case TQ3XVisualNotificationType::vntInformation:
      return sdMessageInformation;
    case TQ3XVisualNotificationType::vntChat:
      return sdMessageChat;
    case TQ3XVisualNotificationType::vntFileTransfer:
      return sdMessageFileTransfer;
    case TQ3XVisualNotificationType::vntConfigNow:
      return sdConfigNow;
  }
  // Reached only by a value outside the enumeration, since the switch covers its cases without a
  // default; such a value shows as information.
  return sdMessageInformation;
}

}  // namespace notification_services_detail
using namespace notification_services_detail;

TQ3XVisualNotification::TQ3XVisualNotification(const Ptr<IQ3XUINotificationManager>& ANotificationManager)
    : FNotificationManager(ANotificationManager) {
  Q3X_ASSERT(FNotificationManager != nullptr, "nm");
}

TQ3XVisualNotification::~TQ3XVisualNotification() {
  // The non-throwing form is used because an exception leaving a destructor would end the process.
  Q3X_ASSERT_NOTHROW(IsMainThread(), "TQ3XVisualNotification.Destroy");
}

// The scene model list carries three named entries: the bag with text, title, sound flag and type,
// then the two callbacks. The callbacks are added even when null, so their names are present in
// each list. The title may be empty, the message may not.
void TQ3XVisualNotification::Show(const std::string& AMessage, const std::string& ATitle,
                                  TQ3XVisualNotificationType AType, bool APlaySound,
                                  const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack,
                                  const Ptr<IQ3XThreadPoolTask>& AButtonCallBack) {
  Q3X_ASSERT(IsMainThread(), "TQ3XVisualNotification.Show");
  Q3X_ASSERT(!AMessage.empty(), "m");
  auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
  bag->SetParam(NsKey("Message"), TQ3XVariant(AMessage));
  bag->SetParam(NsKey("MessageTitle"), TQ3XVariant(ATitle));
  bag->SetParam(NsKey("MessageSoundFlag"), TQ3XVariant(APlaySound));
  bag->SetParam(NsKey("MessageType"), TQ3XVariant(static_cast<int32_t>(NsMessageTypeOf(AType))));
  auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel("Message", IInterfacePtr(bag));
  model->AddSceneModel("ActionBackgroundCallback", IInterfacePtr(ABackgroundCallBack));
  model->AddSceneModel("ActionButtonCallback", IInterfacePtr(AButtonCallBack));
  FNotificationManager->PushNotification(kNsInformationScene, IInterfacePtr(model), 10000);
}

// The call's values are ignored: whatever is sent, its arrival flushes the notifications.
void TQ3XVisualNotification::ReceiveAsyncCall(const TVariantArray&) {
  FNotificationManager->FlushAllNotifications();
}

TQ3XVisualNotificationInMainThread::TQ3XVisualNotificationInMainThread(Ptr<IQ3XVisualNotification> ADelegate)
    : FDelegate(std::move(ADelegate)) {
  Q3X_ASSERT(FDelegate != nullptr, "d");
}

// Callable away from the main thread: it packs the arguments into an asynchronous call to this
// same object, and ReceiveAsyncCall hands them to the delegate. The message is not checked here,
// so with a TQ3XVisualNotification as delegate an empty one fails its assertion on delivery, not
// at the caller.
void TQ3XVisualNotificationInMainThread::Show(const std::string& AMessage, const std::string& ATitle,
                                              TQ3XVisualNotificationType AType, bool APlaySound,
                                              const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack,
                                              const Ptr<IQ3XThreadPoolTask>& AButtonCallBack) {
  const int32_t kind = static_cast<int32_t>(AType);
  GetMainAsyncCallSender()->SendAsyncCall(
      Ptr<IQ3XAsyncCallReceiver>(this),
      {AMessage, ATitle, kind, APlaySound, ABackgroundCallBack, AButtonCallBack});
}

void TQ3XVisualNotificationInMainThread::ReceiveAsyncCall(const TVariantArray& Values) {
  Q3X_ASSERT(Values.size() == 6, "p");
  const int32_t kind = Values[2].ToInteger();
  // The type travelled as a plain integer, so its range is checked before the cast. The upper
  // bound is vntConfigNow, so a type added after it would arrive as information until this bound
  // is moved.
  const auto type = kind >= 0 && kind <= static_cast<int32_t>(TQ3XVisualNotificationType::vntConfigNow)
                        ? static_cast<TQ3XVisualNotificationType>(kind)
                        : TQ3XVisualNotificationType::vntInformation;
  FDelegate->Show(Values[0].ToString(), Values[1].ToString(), type, Values[3].ToBoolean(),
                  Query<IQ3XThreadPoolTask>(VarToIntf(Values[4])),
                  Query<IQ3XThreadPoolTask>(VarToIntf(Values[5])));
}

// -- the signed-in main scene ----------------------------------------------------------

namespace notification_services_detail {

struct TMainSceneSlot {
  std::mutex Lock;
  Ptr<IQ3XMainSceneController> Value;
};

// A function-local static is built on first use, and the language guarantees that this happens
// once even when threads race for it.
TMainSceneSlot& MainSceneSlot() {
  static TMainSceneSlot slot;
  return slot;
}

}  // namespace notification_services_detail

// The returned reference is copied under the lock, so the controller stays alive for the caller
// even if another thread replaces it right after.
Ptr<IQ3XMainSceneController> GetMainSceneController() {
  std::lock_guard<std::mutex> guard(MainSceneSlot().Lock);
  return MainSceneSlot().Value;
}

// Locals are destroyed in reverse order, so old must stay declared before the guard. Otherwise the
// previous controller's destructor could run under the lock, and a call from it to
// GetMainSceneController would lock a mutex its own thread already holds.
void SetMainSceneController(const Ptr<IQ3XMainSceneController>& AController) {
  Ptr<IQ3XMainSceneController> old;  // released outside the lock
  std::lock_guard<std::mutex> guard(MainSceneSlot().Lock);
  old = std::exchange(MainSceneSlot().Value, AController);
}

// -- the notifiers --------------------------------------------------------------------

TQ3XConversationMessageNotifierFactory::TQ3XConversationMessageNotifierFactory(
    const Ptr<IQ3XUINotificationManager>& ADelayedNotificationManager,
    const Ptr<IQ3XMessageListDisplayerCallFactory>& AMessageListDisplayerCallFactory)
    : FDelayedUINotificationManager(ADelayedNotificationManager),
      FMessageListDisplayerCallFactory(AMessageListDisplayerCallFactory) {
  Q3X_ASSERT(FDelayedUINotificationManager != nullptr, "duinm");
  Q3X_ASSERT(FMessageListDisplayerCallFactory != nullptr, "mldcf");
}

// Each notifier gets its own string utilities and properties factory and keeps its own last
// message date, while the UI manager and the call factory are shared between them.
Ptr<IQ3XNotifier> TQ3XConversationMessageNotifierFactory::CreateNotifier() {
  return MakeAs<IQ3XNotifier, TQ3XConversationMessageNotifier>(
      FDelayedUINotificationManager, MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>(),
      MakeAs<IQ3XStringUtils, TQ3XStringUtils>(), FMessageListDisplayerCallFactory);
}

TQ3XConversationMessageNotifier::TQ3XConversationMessageNotifier(
    const Ptr<IQ3XUINotificationManager>& ANotificationManager,
    const Ptr<IQ3XPropertiesFactory>& APropertiesFactory, const Ptr<IQ3XStringUtils>& AStringUtils,
    const Ptr<IQ3XMessageListDisplayerCallFactory>& AMessageListDisplayerCallFactory)
    : FNotificationManager(ANotificationManager),
      FPropertiesFactory(APropertiesFactory),
      FStringUtils(AStringUtils),
      FMessageListDisplayerCallFactory(AMessageListDisplayerCallFactory) {
  Q3X_ASSERT(FNotificationManager != nullptr, "na");
  Q3X_ASSERT(FPropertiesFactory != nullptr, "p");
  Q3X_ASSERT(FStringUtils != nullptr, "t");
  Q3X_ASSERT(FMessageListDisplayerCallFactory != nullptr, "mld");
}

// Takes a whole list of messages and notifies of those that are unread and newer than the newest
// date seen in earlier lists. Anything that is not a list is ignored, but a list entry of another
// kind fails the assertion.
void TQ3XConversationMessageNotifier::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XConversationMessageNotifier.Update");
  Ptr<IQ3XInterfaceList> list = Query<IQ3XInterfaceList>(AObservable);
  if (!list) return;
  double newest = 0;
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i) {
    Ptr<IQ3XConversationMessageInfos> message = Query<IQ3XConversationMessageInfos>(list->Get(i));
    Q3X_ASSERT(message != nullptr, "cmi");
    const double date = message->GetDate().Value;
    // Compared with the date from before this list, not with newest, so the order of the entries
    // does not matter. With a last date of 10 and unread messages dated 12, 11 and 12, all three
    // are shown; the last date then becomes 12 and the same list again shows none.
    if (date > FLastMsgDate.Value && !message->GetIsRead()) {
      // Only the message text is shortened; the sender's name is kept whole above it.
      const std::string text =
          message->GetSenderName() + "\n\n" + FStringUtils->TruncText(message->GetMessage(), 100, "...");
      Ptr<IQ3XProperties> bag = FPropertiesFactory->CreateProperties();
      bag->SetParam(NsKey("Message"), TQ3XVariant(text));
      bag->SetParam(NsKey("MessageTitle"), TQ3XVariant(GetRSText("RSNewMessageReceivedTitle")));
      bag->SetParam(NsKey("MessageType"), TQ3XVariant(static_cast<int32_t>(sdMessageChat)));
      bag->SetParam(NsKey("MessageSoundFlag"), TQ3XVariant(true));
      auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
      model->AddSceneModel("Message", IInterfacePtr(bag));
      // The task is made for this message's own conversation, so each notification leads to the
      // conversation it came from. No button callback is supplied here.
      model->AddSceneModel(
          "ActionBackgroundCallback",
          IInterfacePtr(FMessageListDisplayerCallFactory->CreateTask(message->GetConversationId())));
      FNotificationManager->PushNotification(kNsInformationScene, IInterfacePtr(model), 12500);
    }
    // Read messages count too, so an unread message older than a read one in this list will not be
    // announced by a later list.
    newest = std::max(newest, date);
  }
  // The date only moves forward: an empty list leaves newest at 0, and a list of old messages
  // cannot bring back notifications already given.
  if (FLastMsgDate.Value < newest) FLastMsgDate = TDateTime(newest);
}

void TQ3XConversationMessageNotifier::FlushAllNotifications() {
  FNotificationManager->FlushAllNotifications();
}

TQ3XWebServiceWarningNotifier::TQ3XWebServiceWarningNotifier(
    const Ptr<IQ3XUINotificationManager>& AUINotificationManager)
    : FUINotificationManager(AUINotificationManager), FProperties(MakeAs<IQ3XProperties, TQ3XProperties>()) {
  Q3X_ASSERT(FUINotificationManager != nullptr, "uinm");
}

// Shows the message of just two exception classes, matched without regard to ASCII case or
// surrounding blanks. For any other class it returns false and pushes nothing, so the caller knows
// the error was not shown here.
bool TQ3XWebServiceWarningNotifier::HandleError(const Ptr<IQ3XWebServiceError>& AWSError) {
  Q3X_ASSERT(AWSError != nullptr, "e");
  const std::string cls(TrimBlanks(AWSError->GetExceptionClass()));
  if (!SameTextAscii(cls, "EmailSendingFailedException") &&
      !SameTextAscii(cls, "UnableToAddConfcallException"))
    return false;
  FProperties->SetParam(NsKey("Message"), TQ3XVariant(AWSError->GetExceptionMsg(wseNone)));
  FUINotificationManager->PushNotification(kNsInformationScene, IInterfacePtr(FProperties), 7000);
  return true;
}

// -- the bubble group colours ---------------------------------------------------------

namespace notification_services_detail {

constexpr char kNsNoGroupColor[] = "$FF444444";
constexpr char kNsNoColor[] = "$FFFFFFFF";

}  // namespace notification_services_detail
using namespace notification_services_detail;

// Sixteen distinct colours, tried in this order, so the first groups get the first entries.
TQ3XBubbleGroupColors::TQ3XBubbleGroupColors()
    : FColors{"$FFFF9E56", "$FF67B3F4", "$FF99F9B4", "$FFFAD749", "$FFF97481", "$FF7DFAE7",
              "$FFF78BF6", "$FFAA94FB", "$FFE0C494", "$FFB5EDFF", "$FFD2FEC3", "$FFFFF6A7",
              "$FFFFDAD5", "$FFCFFFF3", "$FFF1C8FF", "$FFC1CCFC"} {}

// Rebuilds the map in two passes so that groups keep their colour across updates. Ids 1 and 2
// first get the first and second colours; an update to 2 and 3 leaves 2 with the second, and 3
// takes the first, which 1 gave up. The id -1 is never stored, and a repeated id is handled once.
void TQ3XBubbleGroupColors::UpdateGroupsId(const IQ3XGroupIds& AGroupIds) {
  std::lock_guard<std::mutex> guard(FLock);
  std::map<int32_t, std::string> old;
  old.swap(FGroupIdColorMap);
  // All kept groups must be entered before any new one is served; in a single pass a new group
  // listed first could take the colour of a group that still holds it.
  for (int32_t id : AGroupIds) {
    if (id == -1 || FGroupIdColorMap.count(id)) continue;
    if (auto it = old.find(id); it != old.end()) FGroupIdColorMap[id] = it->second;
  }
  for (int32_t id : AGroupIds) {
    if (id == -1 || FGroupIdColorMap.count(id)) continue;
    // Stays when all sixteen colours are taken, so a seventeenth group and those after it share
    // this one.
    std::string color = kNsNoColor;
    for (const std::string& candidate : FColors)
      if (std::none_of(FGroupIdColorMap.begin(), FGroupIdColorMap.end(),
                       [&](const auto& AEntry) { return AEntry.second == candidate; })) {
        color = candidate;
        break;
      }
    FGroupIdColorMap[id] = color;
  }
}

// The id -1 has a fixed colour of its own, and an id absent from the last update gets the same
// colour as a group for which none was left.
std::string TQ3XBubbleGroupColors::GetGroupColor(int32_t AGroupId) {
  std::string color;
  {
    std::lock_guard<std::mutex> guard(FLock);
    if (AGroupId == -1)
      color = kNsNoGroupColor;
    else if (auto it = FGroupIdColorMap.find(AGroupId); it != FGroupIdColorMap.end())
      color = it->second;
    else
      color = kNsNoColor;
  }
  // Logged from the local copy after the lock is released, so a slow log does not hold up
  // UpdateGroupsId.
  LogHook()->LogDebug(this, "GetGroupColor %d -> %s", {AGroupId, color});
  return color;
}

}  // namespace q3x
