// The remote control of a gateway participant: a headless client driven
// through its standard input and output by a room-system or SIP gateway or
// a meeting recorder. On the gateway the gateway remote is published in the
// meeting as "GatewayRemoteService"; the other participants' DTMF, camera
// (FECC), text and recording commands arrive on it and become one line each
// on standard output, and what the driving process reports on standard
// input is relayed to every participant's registered callback. The other
// participants keep a proxy of each published gateway remote, by the
// gateway's site id, in the table "GatewayRemoteProxies".
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "Common/CommandLine/Q3XOutputWriter.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

// The service name and its property, "true" when the gateway was started
// with "/NoGatewayRemoteControls".
inline constexpr char cGatewayRemoteServiceName[] = "GatewayRemoteService";
inline constexpr char cGatewayRemoteDisabledProperty[] = "GatewayRemoteDisabled";

// What a participant hears from the gateway.
#define Q3X_IQ3XGatewayRemoteCallBack_METHODS(M)   \
  M(MessageReceived, Q3X_PARAM(std::string, AMsg)) \
  M(DTMFReceived, Q3X_PARAM(std::string, ADTMF))   \
  M(FECCReceived, Q3X_PARAM(std::string, AFECC))   \
  M(RecordStateReceived, Q3X_PARAM(TQ3XFFmpegControllerState, ARecorderState))
Q3X_REMOTE_INTERFACE(IQ3XGatewayRemoteCallBack, "{A90A0B40-284F-41F9-8550-A0A27E0F0136}",
                     Q3X_IQ3XGatewayRemoteCallBack_METHODS)

// The order is the call index on the wire. The four reports (the methods
// named ...Received) come from the gateway's own standard input only.
#define Q3X_IQ3XGatewayRemote_METHODS(M)                                      \
  M(SendMessage, Q3X_PARAM(std::string, AMsg))                                \
  M(SendDTMF, Q3X_PARAM(std::string, ADTMF))                                  \
  M(SendFECC, Q3X_PARAM(std::string, AFECC))                                  \
  M(RegisterCallBack, Q3X_PARAM(Ptr<IQ3XGatewayRemoteCallBack>, ACallback))   \
  M(UnregisterCallBack, Q3X_PARAM(Ptr<IQ3XGatewayRemoteCallBack>, ACallback)) \
  M(MessageReceived, Q3X_PARAM(std::string, AMsg))                            \
  M(DTMFReceived, Q3X_PARAM(std::string, ADTMF))                              \
  M(FECCReceived, Q3X_PARAM(std::string, AFECC))                              \
  M(SendResumeRecord)                                                         \
  M(SendPauseRecord)                                                          \
  M(SendStopRecord)                                                           \
  M(RecordStateReceived, Q3X_PARAM(TQ3XFFmpegControllerState, ARecorderState))
Q3X_REMOTE_INTERFACE(IQ3XGatewayRemote, "{CAA27DDA-844B-4CA8-B016-90C43AC54383}",
                     Q3X_IQ3XGatewayRemote_METHODS)

// Calls arrive on pool threads, one at a time per end point; the reports
// from the standard-input handling. Proxies it hands out send with high
// priority.
class TQ3XGatewayRemote final : public TQ3XUserRemotableObject,
                                public IQ3XGatewayRemote,
                                public IQ3XLocalCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XGatewayRemote, IQ3XLocalCallsOnly)
  // AOutputWriter is required (assertion "FOutputWriter"). ALogMeetingActivity
  // is the "/LogMeetingActivity" switch; with ADisabled
  // ("/NoGatewayRemoteControls") every command is dropped with a log line.
  TQ3XGatewayRemote(Ptr<IQ3XOutputWriter> AOutputWriter, bool ALogMeetingActivity, bool ADisabled = false);
  ~TQ3XGatewayRemote() override;
  std::string ClassName() const override { return "TQ3XGatewayRemote"; }

  // Commands: "message ", "dtmf ", "fecc " and the text, each line break in
  // it a blank; "resume_record", "pause_record", "stop_record" (these three
  // logged as meeting activities first).
  void SendMessage(const std::string& AMsg) override;
  void SendDTMF(const std::string& ADTMF) override;
  void SendFECC(const std::string& AFECC) override;
  void SendResumeRecord() override;
  void SendPauseRecord() override;
  void SendStopRecord() override;
  // Appends the callback, then sends the current recorder state to every
  // registered callback.
  void RegisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>& ACallback) override;
  void UnregisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>& ACallback) override;
  // Reports, relayed to every callback in registration order; one that
  // fails is logged and the relay goes on.
  void MessageReceived(const std::string& AMsg) override;
  void DTMFReceived(const std::string& ADTMF) override;
  void FECCReceived(const std::string& AFECC) override;
  // Keeps the state first.
  void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) override;

  // The four reports: a participant must not speak for the gateway.
  bool TakesLocalCallsOnly(std::string_view AMethodName) override;
  // The callbacks of the site that left go.
  void SessionDisconnected(int32_t ASessionID) override;

  int32_t CallbackCount();
  TQ3XFFmpegControllerState RecorderState();

 private:
  // False, with the log line, when the commands are disabled.
  bool Accepts(std::string_view ACommand);
  void WriteTextCommand(std::string_view ACommand, std::string_view ALogText, std::string_view AText);
  void WriteRecordCommand(std::string_view ACommand, std::string_view AActivity);
  void Relay(const std::function<void(const Ptr<IQ3XGatewayRemoteCallBack>&)>& ACall);

  Ptr<IQ3XInterfaceList> FObservers;
  Ptr<IQ3XOutputWriter> FOutputWriter;
  std::atomic<TQ3XFFmpegControllerState> FRecorderState{TQ3XFFmpegControllerState::csNone};
  bool FLogMeetingActivity;
  bool FDisabled;
};

// The proxies of the meeting's gateway remotes by the gateway's site id;
// filled and read on the main thread, without a lock.
struct IQ3XGatewayRemoteProxies : virtual IInterface {
  Q3X_INTERFACE(IQ3XGatewayRemoteProxies, IInterface, "{CBB27DDA-844B-4CA8-B016-90C43AC54383}")
  // EListError "Duplicates not allowed" for a site id present already (the
  // entry there stays).
  virtual void Add(int32_t ASiteID, const Ptr<IQ3XGatewayRemote>& AGatewayRemote) = 0;
  // Nothing for an unknown id.
  virtual void Remove(int32_t ASiteID) = 0;
  virtual void Clear() = 0;
  // Nil for an unknown id.
  virtual Ptr<IQ3XGatewayRemote> Get(int32_t ASiteID) = 0;
};

class TQ3XGatewayRemoteProxies final : public TInterfacedObject, public IQ3XGatewayRemoteProxies {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XGatewayRemoteProxies)
  void Add(int32_t ASiteID, const Ptr<IQ3XGatewayRemote>& AGatewayRemote) override;
  void Remove(int32_t ASiteID) override;
  void Clear() override;
  Ptr<IQ3XGatewayRemote> Get(int32_t ASiteID) override;

 private:
  std::map<int32_t, Ptr<IQ3XGatewayRemote>> FIDGWCtrlMap;
};

// Enters both remote interfaces in the invoke registry (at start-up).
void InitializeGatewayRemoteUnit();

}  // namespace q3x
