// A remote participant's tile on the meeting's video stage: the scene
// "audioVideoClientScene", its controller (what the tile does) and its view
// (what it shows), with the values they share and the plain arithmetic of
// the view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Client/Src/Q3XAudioVideoClientIntf.h"
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Client/Src/UI/Scene/TileParts/Q3XTileText.h"
#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "Packages/UI/Q3XUISceneView.h"

namespace q3x {

inline constexpr char cAudioVideoClientSceneName[] = "audioVideoClientScene";
// The meeting recorder's nickname, matched exactly.
using tile::cRecorderNickname;

// What the participant sends.
enum class TQ3XAudioVideoClientSceneState : uint8_t {
  ssVideoAudioSend = 0,
  ssAudioSendOnly = 1,
  ssVideoSendOnly = 2,
  ssUnactiveConference = 3
};
using enum TQ3XAudioVideoClientSceneState;

// The kind of participant.
enum class TQ3XAudioVideoClientSceneKind : uint8_t {
  skUser = 0,
  skRoom = 1,
  skTelephone = 2,
  skRecorder = 3
};
using enum TQ3XAudioVideoClientSceneKind;

// The kind a nickname names (case-sensitive; later rules win): exactly the
// recorder's name, then "Room H.323", "Room SIP", "Phone" anywhere in it.
TQ3XAudioVideoClientSceneKind SceneKindOfNickname(std::string_view ANickName);

struct IQ3XAudioVideoClientController : virtual IInterface {
  Q3X_INTERFACE(IQ3XAudioVideoClientController, IInterface, "{8D2E4B71-3F6A-4C95-B0E8-6A1D9C3F7E52}")
  virtual bool PlayingVideo() = 0;
  virtual bool IsIgnoringConference() = 0;
  virtual int32_t SessionID() = 0;
  virtual Ptr<IQ3XAudioVideoClient> GetAudioVideoClient() = 0;
  virtual void SetNickName(const std::string& ANickName) = 0;
  virtual void SetReaction(TQ3XReactions AReaction, bool AVisible) = 0;
  virtual void TogglePodium() = 0;
  virtual void ExclusivePodium() = 0;
  virtual void DisconnectUser() = 0;
  virtual void ApartCommunication() = 0;
  virtual void OutOfAllComm() = 0;
  virtual void SetNoGatewayRemoteControls(bool AEnabled) = 0;
};

struct IQ3XAudioVideoClientView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XAudioVideoClientView, IQ3XSceneView, "{2F7C9A14-6B3E-4D58-A1C7-E5B08D2F4A93}")
  virtual void SetController(const Ptr<IQ3XAudioVideoClientController>& AAudioVideoClientController) = 0;
  virtual void SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>& AVideoRenderer) = 0;
  virtual void SetState(TQ3XAudioVideoClientSceneState AAudioVideoClientSceneState) = 0;
  virtual void SetKind(TQ3XAudioVideoClientSceneKind AKind) = 0;
  virtual void SetNickname(const std::string& ANickName) = 0;
  virtual void SetReaction(TQ3XReactions AReaction, bool AVisible) = 0;
  virtual void CanHangUp(bool ACanHangup) = 0;
  virtual void EnableGatewayRemote(bool AEnabled) = 0;
  virtual void HideGatewayRemote() = 0;
  virtual void EnableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual void DisableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) = 0;
  virtual void UpdateAudioInfo(bool AVoiceActivityState, int32_t AAudioLevel) = 0;
  virtual void UpdateEncryptionState(bool AIsEncrypted) = 0;
};

// The view's arithmetic, apart from any window.
namespace avclient {

// The footer's height and the level ring's offset, as every tile has them.
using tile::FooterHeight;
using tile::LevelRingOffset;
// The name a user's tile shows (tile::ShownName); other kinds show their
// nickname unchanged.
std::string DisplayedNickname(TQ3XAudioVideoClientSceneKind AKind, const std::string& ANickName);
// The initials: a user's first character of every word (words split at
// blanks, hyphens and full stops); a room's name without "Room SIP" and
// "Room H.323"; a telephone's name without "Phone"; none for the recorder.
std::string Initials(TQ3XAudioVideoClientSceneKind AKind, const std::string& ADisplayedName);

}  // namespace avclient

}  // namespace q3x
