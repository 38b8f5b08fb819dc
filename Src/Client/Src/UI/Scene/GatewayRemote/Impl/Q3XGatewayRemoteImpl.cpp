/*
 * Turns commands of other participants into single lines on the output writer, and spreads the
 * gateway's reports to the registered callbacks. Commands run through Accepts and then one of two
 * write helpers; reports run through Relay, which walks the callback list under the list's lock.
 * The last recorder state is kept so that a callback registered between two reports still learns
 * it. A separate table maps site ids to the proxies of the gateways, and the function at the end
 * registers both remote interfaces.
 */
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"

#include "Common/Q3XMeetingActivityLog.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"

namespace q3x {

namespace {

// Holds the lock of the callback list for its scope.
class TGatewayObserversLock {
 public:
  explicit TGatewayObserversLock(IQ3XInterfaceList& AList) : FList(AList) { FList.Lock(); }
  ~TGatewayObserversLock() { FList.UnLock(); }
  // A copy would unlock the list a second time when it is destroyed.
  TGatewayObserversLock(const TGatewayObserversLock&) = delete;
  TGatewayObserversLock& operator=(const TGatewayObserversLock&) = delete;

 private:
  IQ3XInterfaceList& FList;
};

}  // namespace

TQ3XGatewayRemote::TQ3XGatewayRemote(Ptr<IQ3XOutputWriter> AOutputWriter, bool ALogMeetingActivity,
                                     bool ADisabled)
    : FObservers(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>()),
      FOutputWriter(std::move(AOutputWriter)),
      FLogMeetingActivity(ALogMeetingActivity),
      FDisabled(ADisabled) {
  SetRemoteCallPriority(mpHigh);
  // Checks the member because AOutputWriter has already been moved from at this point.
  Q3X_ASSERT(FOutputWriter != nullptr, "FOutputWriter");
}

TQ3XGatewayRemote::~TQ3XGatewayRemote() {
  // The guard is a local of the body, so the list is unlocked before the member FObservers is
  // released.
  const TGatewayObserversLock lock(*FObservers);
  FObservers->Clear();
}

// Both write helpers ask here first, so a dropped command reaches neither the output nor the
// meeting activity log. ACommand is used for the warning only; the decision rests on FDisabled,
// which is set at construction.
bool TQ3XGatewayRemote::Accepts(std::string_view ACommand) {
  if (!FDisabled) return true;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(this, "Gateway remote controls are disabled: %s dropped", {std::string(ACommand)});
  return false;
}

// Builds the line from the command, one blank and the cleaned text: SendDTMF("5") writes "dtmf 5".
// ALogText goes only to the debug log.
void TQ3XGatewayRemote::WriteTextCommand(std::string_view ACommand, std::string_view ALogText,
                                         std::string_view AText) {
  if (!Accepts(ACommand)) return;
  // One command, one line: a line break in the participant's text would
  // give the driving process a second command.
  const std::string text = WithoutLineBreaks(AText);
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogDebug(this, std::string(ALogText) + text);
  FOutputWriter->Write(std::string(ACommand) + " " + text, true);
}

void TQ3XGatewayRemote::WriteRecordCommand(std::string_view ACommand, std::string_view AActivity) {
  if (!Accepts(ACommand)) return;
  LogMeetingActivity(FLogMeetingActivity, this, cMeetingActivityWhoClient, AActivity, "");
  FOutputWriter->Write(std::string(ACommand), true);
}

void TQ3XGatewayRemote::SendMessage(const std::string& AMsg) {
  WriteTextCommand("message", "Write Message to stdout: ", AMsg);
}
void TQ3XGatewayRemote::SendDTMF(const std::string& ADTMF) {
  WriteTextCommand("dtmf", "Write DTMF to stdout: ", ADTMF);
}
void TQ3XGatewayRemote::SendFECC(const std::string& AFECC) {
  WriteTextCommand("fecc", "Write FECC to stdout: ", AFECC);
}
void TQ3XGatewayRemote::SendResumeRecord() { WriteRecordCommand("resume_record", cActivityResumeRecording); }
void TQ3XGatewayRemote::SendPauseRecord() { WriteRecordCommand("pause_record", cActivityPauseRecording); }
void TQ3XGatewayRemote::SendStopRecord() { WriteRecordCommand("stop_record", cActivityStopRecording); }

// Calls ACall for each callback in list order, on the calling thread and with the list locked
// throughout. A slow callback therefore holds up registration, removal and other relays.
void TQ3XGatewayRemote::Relay(const std::function<void(const Ptr<IQ3XGatewayRemoteCallBack>&)>& ACall) {
  const TGatewayObserversLock lock(*FObservers);
  // The count is read anew on each pass, so the index stays within the list even if a call makes
  // it shorter.
  for (int32_t i = 0; i < FObservers->GetCount(); ++i) {
    const Ptr<IQ3XGatewayRemoteCallBack> callback = Query<IQ3XGatewayRemoteCallBack>(FObservers->Get(i));
    // An entry that does not provide the callback interface is passed over.
    if (!callback) continue;
    // A callback that fails (its participant gone, its proxy released)
    // keeps the others from nothing.
    try {
      ACall(callback);
    } catch (const std::exception& e) {
      if (Q3XUtilsLogHook* hook = LogHook())
        hook->LogError(this, "Gateway callback %s failed: %s", {std::to_string(i), std::string(e.what())});
    }
  }
}

// Holds the lock over both the append and the relay, so no other thread's relay comes between
// them. Relay takes the same lock again, which means the list's lock must allow nested locking by
// one thread.
void TQ3XGatewayRemote::RegisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>& ACallback) {
  if (!ACallback) return;
  const TGatewayObserversLock lock(*FObservers);
  FObservers->Add(IInterfacePtr(ACallback));
  // One read of the atomic, so every callback in this round gets the same value even if a new
  // report arrives meanwhile.
  const TQ3XFFmpegControllerState state = FRecorderState;
  Relay([state](const Ptr<IQ3XGatewayRemoteCallBack>& ACb) { ACb->RecordStateReceived(state); });
}

void TQ3XGatewayRemote::UnregisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>& ACallback) {
  if (!ACallback) return;
  const TGatewayObserversLock lock(*FObservers);
  // Uses the same conversion to the base interface as RegisterCallBack, so that the pointer handed
  // to the list matches the one added.
  FObservers->Remove(IInterfacePtr(ACallback));
}

void TQ3XGatewayRemote::MessageReceived(const std::string& AMsg) {
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogDebug(this, "Notify Message to observers: " + AMsg);
  // Capturing AMsg by reference is enough because Relay finishes all calls before it returns.
  Relay([&](const Ptr<IQ3XGatewayRemoteCallBack>& ACb) { ACb->MessageReceived(AMsg); });
}

void TQ3XGatewayRemote::DTMFReceived(const std::string& ADTMF) {
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogDebug(this, "Notify DTMF to observers: " + ADTMF);
  Relay([&](const Ptr<IQ3XGatewayRemoteCallBack>& ACb) { ACb->DTMFReceived(ADTMF); });
}

void TQ3XGatewayRemote::FECCReceived(const std::string& AFECC) {
  if (Q3XUtilsLogHook* hook = LogHook()) hook->LogDebug(this, "Notify FECC to observers: " + AFECC);
  Relay([&](const Ptr<IQ3XGatewayRemoteCallBack>& ACb) { ACb->FECCReceived(AFECC); });
}

void TQ3XGatewayRemote::RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) {
  // Stored ahead of the relay: a callback that registers after this line is given the new state by
  // RegisterCallBack, even if it misses the relay below.
  FRecorderState = ARecorderState;
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogDebug(
        this, "Notify Record state to observers: " + std::string(FFmpegControllerStateName(ARecorderState)));
  Relay([ARecorderState](const Ptr<IQ3XGatewayRemoteCallBack>& ACb) {
    ACb->RecordStateReceived(ARecorderState);
  });
}

// Compares exact method names, so a report that is renamed or added in the interface has to be
// changed here too, or it counts as callable from remote.
bool TQ3XGatewayRemote::TakesLocalCallsOnly(std::string_view AMethodName) {
  return AMethodName == "MessageReceived" || AMethodName == "DTMFReceived" || AMethodName == "FECCReceived" ||
         AMethodName == "RecordStateReceived";
}

void TQ3XGatewayRemote::SessionDisconnected(int32_t ASessionID) {
  RemoveCommSiteDependants(FObservers, ASessionID);
}

int32_t TQ3XGatewayRemote::CallbackCount() {
  const TGatewayObserversLock lock(*FObservers);
  return FObservers->GetCount();
}

// Needs no lock, as the state is atomic.
TQ3XFFmpegControllerState TQ3XGatewayRemote::RecorderState() { return FRecorderState; }

void TQ3XGatewayRemoteProxies::Add(int32_t ASiteID, const Ptr<IQ3XGatewayRemote>& AGatewayRemote) {
  // try_emplace leaves an existing entry untouched and returns false in second, which becomes the
  // exception. To replace a proxy, call Remove for the id first.
  if (!FIDGWCtrlMap.try_emplace(ASiteID, AGatewayRemote).second) throw EListError("Duplicates not allowed");
}

void TQ3XGatewayRemoteProxies::Remove(int32_t ASiteID) { FIDGWCtrlMap.erase(ASiteID); }

void TQ3XGatewayRemoteProxies::Clear() { FIDGWCtrlMap.clear(); }

// Looks up with find rather than the index operator, which would insert an empty entry for an
// unknown id and make a later Add fail as a duplicate.
Ptr<IQ3XGatewayRemote> TQ3XGatewayRemoteProxies::Get(int32_t ASiteID) {
  const auto found = FIDGWCtrlMap.find(ASiteID);
  return found == FIDGWCtrlMap.end() ? nullptr : found->second;
}

void InitializeGatewayRemoteUnit() {
  RegisterRemoteInterface<IQ3XGatewayRemoteCallBack>("Q3XGatewayRemote");
  RegisterRemoteInterface<IQ3XGatewayRemote>("Q3XGatewayRemote");
}

}  // namespace q3x
