// The switches that forbid a kind of media for the whole run or for the
// current meeting: sending and receiving video, sending and receiving audio,
// receiving screen sharing. Each switch has a Global value (set once at
// start-up, "/NoVideo" among them) and a Meeting value (set for the running
// meeting, reset when it ends); a switch is in force when either is set.
// The local senders (IQ3XAudioVideoServer) and the remote receivers
// (IQ3XAudioVideoClient) register here, held weakly, so that a change of
// the meeting's video switches reaches them at once.
//
// One process-wide instance, made on first use:
//   TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance()
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

enum class EQ3XAudioVideoMeetingSettingsScope : uint8_t { Global = 0, Meeting = 1 };

struct IQ3XAudioVideoMeetingSettings : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoMeetingSettings, IInterface, "{DD07D0B3-581A-4F73-992B-6FAF93AA86E3}")
  // Sets the five switches of AScope to false.
  virtual void ResetScope(EQ3XAudioVideoMeetingSettingsScope AScope) = 0;
  virtual void SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) = 0;
  virtual void SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) = 0;
  virtual void SetNoSendAudio(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) = 0;
  virtual void SetNoReceiveAudio(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) = 0;
  virtual void SetNoReceiveSharing(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) = 0;
  // The Global value or the Meeting value.
  virtual bool GetNoSendVideo() = 0;
  virtual bool GetNoReceiveVideo() = 0;
  virtual bool GetNoSendAudio() = 0;
  virtual bool GetNoReceiveAudio() = 0;
  virtual bool GetNoReceiveSharing() = 0;
  // The weak lists of senders and receivers, each under its own lock.
  virtual void AddServer(const IInterfacePtr& AInterface) = 0;
  virtual void RemoveServer(const IInterfacePtr& AInterface) = 0;
  virtual void AddClient(const IInterfacePtr& AInterface) = 0;
  virtual void RemoveClient(const IInterfacePtr& AInterface) = 0;
  // Sets the Meeting value of no-send-video; when the switch in force
  // changes, each live sender is restarted (Stop(false), Start(false)) and
  // "ServerMeetingSettingsUpdated" is sent on the bus with it as payload.
  virtual void ApplyNoSendVideoToMeeting(bool Value) = 0;
  // Sets the Meeting value of no-receive-video; when the switch in force
  // changes, each live receiver is told (ApplyMeetingSettings) and
  // "ClientMeetingSettingsUpdated" is sent with it as payload.
  virtual void ApplyNoReceiveVideoToMeeting(bool Value) = 0;
};

// All switches start false. The values are written on the main thread and
// may be read from any thread. The list locks are held while the senders
// restart and the receivers re-apply: those calls must not wait for another
// thread that needs the same list.
class TQ3XAudioVideoMeetingSettings : public TInterfacedObject, public IQ3XAudioVideoMeetingSettings {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoMeetingSettings)
  TQ3XAudioVideoMeetingSettings();

  void ResetScope(EQ3XAudioVideoMeetingSettingsScope AScope) override;
  void SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) override;
  void SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) override;
  void SetNoSendAudio(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) override;
  void SetNoReceiveAudio(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) override;
  void SetNoReceiveSharing(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) override;
  bool GetNoSendVideo() override;
  bool GetNoReceiveVideo() override;
  bool GetNoSendAudio() override;
  bool GetNoReceiveAudio() override;
  bool GetNoReceiveSharing() override;
  void AddServer(const IInterfacePtr& AInterface) override;
  void RemoveServer(const IInterfacePtr& AInterface) override;
  void AddClient(const IInterfacePtr& AInterface) override;
  void RemoveClient(const IInterfacePtr& AInterface) override;
  void ApplyNoSendVideoToMeeting(bool Value) override;
  void ApplyNoReceiveVideoToMeeting(bool Value) override;

 private:
  // One value per scope, indexed by the scope.
  using TScoped = std::array<std::atomic<bool>, 2>;
  TScoped FNoSendVideo{};
  TScoped FNoReceiveVideo{};
  TScoped FNoSendAudio{};
  TScoped FNoReceiveAudio{};
  TScoped FNoReceiveSharing{};
  Ptr<IQ3XWeakRefList> FServerList;
  Ptr<IQ3XWeakRefList> FClientList;
};

}  // namespace q3x
