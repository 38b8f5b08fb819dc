// The view of a remote participant's tile (640 × 360 in design): the video,
// or without video an avatar with the initials and an audio-level ring; the
// name in a footer; a frame that lights while the participant speaks; the
// mute icon; the last reaction; the encryption badge; the recorder's pulse
// for the meeting recorder; for gateways (room systems, telephones) the
// hang-up button and a slide-in panel of the gateway remote in a small
// sub-stage. As a bubble the content sits inside a mask of the group's
// colour with the name below it. Clicks call the controller. Main thread
// only.
#pragma once

#include <string>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/TileParts/Q3XTileControls.h"
#include "Packages/UI/Q3XUIAnimation.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XFmxStageView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

namespace avclient {

// The bubble's frame: a rounded outline in the group colour over the same
// colour at 0.6 opacity, the outline 1 % of the mask's height.
class TFusionMask : public ui::DrawnControl {
 public:
  explicit TFusionMask(ui::Object* AOwner = nullptr) : ui::DrawnControl(AOwner) {}
  void setColor(ui::AlphaColor AColor);
  ui::AlphaColor color() const { return FColor; }

 protected:
  void paint(void* ACairo, float AWidth, float AHeight) override;

 private:
  ui::AlphaColor FColor = 0xFF808080;
};

// A colour as the group colours are written ("$AARRGGBB", also "0x…") or
// as ui::ParseHtmlColor reads it; AFallback otherwise.
ui::AlphaColor ParseColor(const std::string& AText, ui::AlphaColor AFallback);

}  // namespace avclient

class TQ3XAudioVideoClientView : public TInterfacedFrame,
                                 public IQ3XAudioVideoClientView,
                                 public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedFrame, IQ3XSceneView, IQ3XAudioVideoClientView, IQ3XFmxSceneView)
  // The bubble group colours are required ("FBubbleGroupColors").
  TQ3XAudioVideoClientView(const Ptr<IQ3XBubbleGroupColors>& ABubbleGroupColors, bool ANoUIRendering);
  ~TQ3XAudioVideoClientView() override;

  void SetController(const Ptr<IQ3XAudioVideoClientController>& AAudioVideoClientController) override;
  void SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>& AVideoRenderer) override;
  void SetState(TQ3XAudioVideoClientSceneState AState) override;
  void SetKind(TQ3XAudioVideoClientSceneKind AKind) override;
  void SetNickname(const std::string& ANickName) override;
  void SetReaction(TQ3XReactions AReaction, bool AVisible) override;
  void CanHangUp(bool ACanHangup) override;
  void EnableGatewayRemote(bool AEnabled) override;
  void HideGatewayRemote() override;
  void EnableVideoPresenceMode(int32_t AGroupId) override;
  void DisableVideoPresenceMode(int32_t AGroupId) override;
  void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) override;
  void UpdateAudioInfo(bool AVoiceActivityState, int32_t AAudioLevel) override;
  void UpdateEncryptionState(bool AIsEncrypted) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  Ptr<IQ3XFmxStageView> GetSubStageGateway() { return FSubStageGateway; }

  // The designed components, for tests.
  ui::Layout *Root, *NormalLayout, *AudioVideoLayout, *NoVideoLayout, *AudioLevelContainer, *EncryptedLayout,
      *VideoLayout, *VideoRendererContainer, *FooterLayout, *GatewayAdditionalLayout, *GatewayRemoteContainer,
      *RecorderLayout, *FusionLayout, *FusionClipper, *FusionContainer;
  ui::Rectangle *FMXScene, *FooterBackground, *VoiceActivityIndicator, *RecorderBackground;
  ui::Panel *AudioVideoBackground, *EncryptedIcon, *MuteIcon;
  tile::TLevelRing* AudioLevelIndicator;
  ui::Label *Initials, *Fullname, *RecorderBubbleText, *FusionName;
  ui::Button *GatewayHangupButton, *GatewayRemoteButton, *EjectButton;
  ui::Circle* CircleInRecord;
  tile::TSvgImage* ReactionSVGIconImage;
  avclient::TFusionMask* FusionMask;
  ui::FloatAnimation *VoiceActivityAnimation, *GatewayRemoteAnimation, *RecorderAnimationW,
      *RecorderAnimationH;

  TQ3XAudioVideoClientSceneState State() const { return FSceneState; }
  TQ3XAudioVideoClientSceneKind Kind() const { return FSceneKind; }
  bool VideoPresenceMode() const { return FVideoPresenceMode; }

 private:
  Ptr<IQ3XAudioVideoClientController> Controller();
  void ResetState();
  void RefreshView();
  void LayoutFooterAndTexts();
  void UpdateFusionMaskStyle();
  void ShowGatewayRemotePanel(bool AShow);
  void RootClick();
  void RootDblClick();
  void AudioVideoLayoutResize();
  void FusionLayoutResize();

  Ptr<IQ3XWeakRef> FAudioVideoClientController;
  Ptr<IQ3XWeakRef> FVideoRenderer;
  TQ3XAudioVideoClientSceneState FSceneState = ssUnactiveConference;
  TQ3XAudioVideoClientSceneKind FSceneKind = skUser;
  Ptr<IQ3XFmxStageView> FSubStageGateway;
  bool FVideoPresenceMode = false;
  std::string FGroupColor;
  int32_t FGroupId = -1;
  Ptr<IQ3XBubbleGroupColors> FBubbleGroupColors;
  TQ3XFFmpegControllerState FRecorderState = TQ3XFFmpegControllerState::csNone;
  bool FLastVoiceActivityState = false;
  ui::AlphaColor FColor = 0xFFFF8C00;
  bool FNoUIRendering = false;
  bool FIsEncrypted = false;
};

}  // namespace q3x
