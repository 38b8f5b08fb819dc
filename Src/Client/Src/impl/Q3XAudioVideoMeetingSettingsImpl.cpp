/*
 * Keeps the switches that forbid sending or receiving video, audio and sharing, each in a global
 * and a meeting scope, and tells running senders and receivers when a video switch changes. A
 * medium is forbidden as soon as either scope forbids it. The plain setters only store a value;
 * the two Apply methods also walk the weak lists of registered servers or clients, make them take
 * up the new state and announce it on the bus. The flags are atomic, so they are read and written
 * without a lock.
 */
#include "Client/Src/Q3XAudioVideoMeetingSettings.h"

#include "Client/Src/Q3XAudioVideoClientIntf.h"
#include "Client/Src/Q3XAudioVideoServerIntf.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/impl/Q3XWeakRefImpl.h"

namespace q3x {

namespace {

// The result indexes arrays of two, so the scope values must stay 0 and 1.
size_t AvScopeIndex(EQ3XAudioVideoMeetingSettingsScope AScope) { return static_cast<size_t>(AScope); }

// Either scope is enough: global true with meeting false gives true. The two flags are read one
// after the other, not as one snapshot.
bool AvInForce(const std::array<std::atomic<bool>, 2>& AValues) { return AValues[0] || AValues[1]; }

// Calls AProc with each entry of AList that is still alive and answers I,
// under the list's lock; the others are skipped.
template <Interface I, class F>
void AvForEachLive(const Ptr<IQ3XWeakRefList>& AList, F AProc) {
  // Unlocking is done by hand, on the normal path and in the handler, so that an exception from
  // AProc does not leave the list locked. AProc runs while the lock is held, so keep it from
  // waiting on a thread that needs this list.
  AList->Lock();
  try {
    for (int32_t i = 0; i < AList->Count(); ++i)
      if (const Ptr<I> entry = AList->GetAs<I>(i)) AProc(entry);
  } catch (...) {
    AList->Unlock();
    throw;
  }
  AList->Unlock();
}

Ptr<IQ3XBus> AvBus() {
  Ptr<IQ3XBus> bus = GetBus();
  Q3X_ASSERT(bus != nullptr, "nabus");
  return bus;
}

}  // namespace

TQ3XAudioVideoMeetingSettings::TQ3XAudioVideoMeetingSettings()
    : FServerList(MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>()),
      FClientList(MakeAs<IQ3XWeakRefList, TQ3XWeakRefList>()) {}

// Clears one scope and leaves the other in force. Nobody is notified: running senders notice it
// only at their next start.
void TQ3XAudioVideoMeetingSettings::ResetScope(EQ3XAudioVideoMeetingSettingsScope AScope) {
  const size_t i = AvScopeIndex(AScope);
  FNoSendVideo[i] = false;
  FNoReceiveVideo[i] = false;
  FNoSendAudio[i] = false;
  FNoReceiveAudio[i] = false;
  FNoReceiveSharing[i] = false;
}

void TQ3XAudioVideoMeetingSettings::SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) {
  FNoSendVideo[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope AScope,
                                                      bool AValue) {
  FNoReceiveVideo[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoSendAudio(EQ3XAudioVideoMeetingSettingsScope AScope, bool AValue) {
  FNoSendAudio[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoReceiveAudio(EQ3XAudioVideoMeetingSettingsScope AScope,
                                                      bool AValue) {
  FNoReceiveAudio[AvScopeIndex(AScope)] = AValue;
}
void TQ3XAudioVideoMeetingSettings::SetNoReceiveSharing(EQ3XAudioVideoMeetingSettingsScope AScope,
                                                        bool AValue) {
  FNoReceiveSharing[AvScopeIndex(AScope)] = AValue;
}

bool TQ3XAudioVideoMeetingSettings::GetNoSendVideo() { return AvInForce(FNoSendVideo); }
bool TQ3XAudioVideoMeetingSettings::GetNoReceiveVideo() { return AvInForce(FNoReceiveVideo); }
bool TQ3XAudioVideoMeetingSettings::GetNoSendAudio() { return AvInForce(FNoSendAudio); }
bool TQ3XAudioVideoMeetingSettings::GetNoReceiveAudio() { return AvInForce(FNoReceiveAudio); }
bool TQ3XAudioVideoMeetingSettings::GetNoReceiveSharing() { return AvInForce(FNoReceiveSharing); }

// The list holds weak references, so registering does not keep a server alive.
void TQ3XAudioVideoMeetingSettings::AddServer(const IInterfacePtr& AInterface) {
  FServerList->Add(AInterface);
}
void TQ3XAudioVideoMeetingSettings::RemoveServer(const IInterfacePtr& AInterface) {
  FServerList->Remove(AInterface);
}
void TQ3XAudioVideoMeetingSettings::AddClient(const IInterfacePtr& AInterface) {
  FClientList->Add(AInterface);
}
void TQ3XAudioVideoMeetingSettings::RemoveClient(const IInterfacePtr& AInterface) {
  FClientList->Remove(AInterface);
}

// Compares the value in force, not the meeting flag. With the global switch on, turning the
// meeting switch on or off stores the flag, but the result stays true and no sender is disturbed.
void TQ3XAudioVideoMeetingSettings::ApplyNoSendVideoToMeeting(bool Value) {
  const bool before = GetNoSendVideo();
  SetNoSendVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, Value);
  if (GetNoSendVideo() == before) return;
  const Ptr<IQ3XBus> bus = AvBus();
  // A sender reads the switches only while it starts, hence the stop and start. Passing false
  // makes the stop free the camera, which matters when video has just been forbidden.
  AvForEachLive<IQ3XAudioVideoServer>(FServerList, [&](const Ptr<IQ3XAudioVideoServer>& AServer) {
    AServer->Stop(false);
    AServer->Start(false);
    bus->Send(cBusChannel_ServerMeetingSettingsUpdated, IInterfacePtr(AServer));
  });
}

// Same comparison as for sending, but a client can take up the settings while it runs, so it needs
// no restart.
void TQ3XAudioVideoMeetingSettings::ApplyNoReceiveVideoToMeeting(bool Value) {
  const bool before = GetNoReceiveVideo();
  SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, Value);
  if (GetNoReceiveVideo() == before) return;
  const Ptr<IQ3XBus> bus = AvBus();
  AvForEachLive<IQ3XAudioVideoClient>(FClientList, [&](const Ptr<IQ3XAudioVideoClient>& AClient) {
    AClient->ApplyMeetingSettings();
    bus->Send(cBusChannel_ClientMeetingSettingsUpdated, IInterfacePtr(AClient));
  });
}

}  // namespace q3x
