#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientViewImpl.h"

#include <cairo.h>
#include <glib.h>

#include <algorithm>
#include <cstdlib>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIHtmlLabel.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

using ui::Align;

namespace avclient {

namespace {

void SetSource(cairo_t* ACr, ui::AlphaColor AColor, double AAlpha = 1.0) {
  cairo_set_source_rgba(ACr, ((AColor >> 16) & 0xFF) / 255.0, ((AColor >> 8) & 0xFF) / 255.0,
                        (AColor & 0xFF) / 255.0, ((AColor >> 24) & 0xFF) / 255.0 * AAlpha);
}

}  // namespace

void TFusionMask::setColor(ui::AlphaColor AColor) {
  if (AColor == FColor) return;
  FColor = AColor;
  repaint();
}

void TFusionMask::paint(void* ACairo, float AWidth, float AHeight) {
  auto* cr = static_cast<cairo_t*>(ACairo);
  const double t = std::max(1.0, 0.01 * AHeight), radius = std::min(AWidth, AHeight) * 0.08;
  const double x = t / 2, y = t / 2, w = AWidth - t, h = AHeight - t;
  if (w <= 0 || h <= 0) return;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, x + radius, y + radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
  SetSource(cr, FColor, 0.6);
  cairo_fill_preserve(cr);
  SetSource(cr, FColor);
  cairo_set_line_width(cr, t);
  cairo_stroke(cr);
}

ui::AlphaColor ParseColor(const std::string& AText, ui::AlphaColor AFallback) {
  std::string text = AText;
  if (text.starts_with("$"))
    text = "#" + text.substr(1);
  else if (text.starts_with("0x") || text.starts_with("0X"))
    text = "#" + text.substr(2);
  return ui::ParseHtmlColor(text).value_or(AFallback);
}

}  // namespace avclient

namespace {

constexpr ui::AlphaColor cWhiteSmoke = 0xFFF5F5F5;
constexpr ui::AlphaColor cRecordingRed = 0xFFFF0000;
constexpr ui::AlphaColor cRecorderGrey = 0xFF808080;

ui::FloatAnimation* NewAnimation(ui::Object* ATarget, const char* AProperty, double AFrom, double ATo,
                                 double ADuration) {
  auto* a = new ui::FloatAnimation(ATarget);
  a->setParent(ATarget);
  a->setPropertyName(AProperty);
  a->setStartValue(AFrom);
  a->setStopValue(ATo);
  a->setDuration(ADuration);
  return a;
}

ui::Label* NewText(ui::Object* AOwner, ui::Control* AParent, const char* AName, float ASize) {
  auto* t = NewControl<ui::Label>(AOwner, AParent, AName, Align::Client);
  t->setFontSize(ASize);
  t->setFontColor(cWhiteSmoke);
  ui::SetLabelTextAlign(*t, ui::TextAlign::Center);
  return t;
}

}  // namespace

TQ3XAudioVideoClientView::TQ3XAudioVideoClientView(const Ptr<IQ3XBubbleGroupColors>& ABubbleGroupColors,
                                                   bool ANoUIRendering)
    : TInterfacedFrame(nullptr) {
  setSize({640, 360});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0xFF000000);
  Root = NewControl<ui::Layout>(this, FMXScene, "Root", Align::Client);
  Root->setClipChildren(true);
  Root->setHitTest(true);
  Root->onClick = [this](ui::Control*) { RootClick(); };
  Root->onDblClick = [this](ui::Control*) { RootDblClick(); };

  NormalLayout = NewControl<ui::Layout>(this, Root, "NormalLayout", Align::Client);
  AudioVideoLayout = NewControl<ui::Layout>(this, NormalLayout, "AudioVideoLayout", Align::Client);
  AudioVideoLayout->onResize = [this](ui::Control*) { AudioVideoLayoutResize(); };
  AudioVideoBackground = NewControl<ui::Panel>(this, AudioVideoLayout, "AudioVideoBackground", Align::Client);
  AudioVideoBackground->setStyleName("video_off_background_panelstyle");
  AudioVideoBackground->setHitTest(false);
  NoVideoLayout = NewControl<ui::Layout>(this, AudioVideoLayout, "NoVideoLayout", Align::Client);
  AudioLevelContainer = NewControl<ui::Layout>(this, NoVideoLayout, "AudioLevelContainer", Align::Fit);
  AudioLevelContainer->setSize({200, 200});
  AudioLevelIndicator =
      NewControl<tile::TLevelRing>(this, AudioLevelContainer, "AudioLevelIndicator", Align::Client);
  AudioLevelIndicator->setStyleName("video_off_user_panelstyle");
  Initials = NewText(this, AudioLevelContainer, "Initials", 48);
  EncryptedLayout = NewControl<ui::Layout>(this, AudioVideoLayout, "EncryptedLayout", Align::Fit);
  EncryptedLayout->setSize({40, 40});
  EncryptedLayout->setVisible(false);
  EncryptedIcon = NewControl<ui::Panel>(this, EncryptedLayout, "EncryptedIcon", Align::Client);
  EncryptedIcon->setStyleName("encrypted_icon_panelstyle");
  EncryptedIcon->setHitTest(false);
  VideoLayout = NewControl<ui::Layout>(this, AudioVideoLayout, "VideoLayout", Align::Client);
  VideoRendererContainer = NewControl<ui::Layout>(this, VideoLayout, "VideoRendererContainer", Align::Client);
  FooterLayout = NewControl<ui::Layout>(this, AudioVideoLayout, "FooterLayout", Align::Bottom);
  FooterLayout->setHeight(40);
  FooterBackground = NewControl<ui::Rectangle>(this, FooterLayout, "FooterBackground", Align::Client);
  FooterBackground->setFillColor(0xFF000000);
  FooterBackground->setOpacity(0.5f);
  Fullname = NewText(this, FooterLayout, "Fullname", 16);
  Fullname->setTrimming(true);
  VoiceActivityIndicator =
      NewControl<ui::Rectangle>(this, AudioVideoLayout, "VoiceActivityIndicator", Align::Client);
  VoiceActivityIndicator->setFillColor(0x00000000);
  VoiceActivityIndicator->setStrokeColor(FColor);
  VoiceActivityIndicator->setStrokeThickness(0);
  VoiceActivityAnimation = NewAnimation(VoiceActivityIndicator, "Stroke.Thickness", 0, 4, 0.25);
  GatewayAdditionalLayout =
      NewControl<ui::Layout>(this, AudioVideoLayout, "GatewayAdditionalLayout", Align::Client);
  GatewayHangupButton =
      NewControl<ui::Button>(this, GatewayAdditionalLayout, "GatewayHangupButton", Align::None);
  GatewayHangupButton->setBounds({15, 15, 40, 40});
  GatewayHangupButton->setStyleName("quitroomip_buttonstyle");
  GatewayHangupButton->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->DisconnectUser();
  };
  GatewayRemoteButton =
      NewControl<ui::Button>(this, GatewayAdditionalLayout, "GatewayRemoteButton", Align::None);
  GatewayRemoteButton->setBounds({15, 70, 40, 40});
  GatewayRemoteButton->setStyleName("gatewayremote_buttonstyle");
  GatewayRemoteButton->onClick = [this](ui::Control*) {
    ShowGatewayRemotePanel(!GatewayRemoteContainer->enabled());
  };
  GatewayRemoteContainer =
      NewControl<ui::Layout>(this, GatewayAdditionalLayout, "GatewayRemoteContainer", Align::None);
  GatewayRemoteContainer->setBounds({115, -1000, 410, 210});
  GatewayRemoteContainer->setEnabled(false);
  GatewayRemoteContainer->setVisible(false);
  GatewayRemoteAnimation = NewAnimation(GatewayRemoteContainer, "Position.Y", -1000, 0, 0.4);
  GatewayRemoteAnimation->onFinish = [this](ui::Animation*) {
    GatewayRemoteContainer->setVisible(GatewayRemoteContainer->enabled());
  };
  MuteIcon = NewControl<ui::Panel>(this, AudioVideoLayout, "MuteIcon", Align::None);
  MuteIcon->setBounds({585, 15, 40, 40});
  MuteIcon->setStyleName("mute_micro_withvideo_panelstyle");
  MuteIcon->setHitTest(false);
  ReactionSVGIconImage =
      NewControl<tile::TSvgImage>(this, AudioVideoLayout, "ReactionSVGIconImage", Align::None);
  ReactionSVGIconImage->setSize({40, 40});

  RecorderLayout = NewControl<ui::Layout>(this, NormalLayout, "RecorderLayout", Align::Client);
  RecorderLayout->setVisible(false);
  RecorderBackground = NewControl<ui::Rectangle>(this, RecorderLayout, "RecorderBackground", Align::Client);
  RecorderBackground->setFillColor(0xFF000000);
  CircleInRecord = NewControl<ui::Circle>(this, RecorderLayout, "CircleInRecord", Align::Center);
  CircleInRecord->setSize({30, 30});
  CircleInRecord->setStrokeThickness(0);
  CircleInRecord->setFillColor(cRecorderGrey);
  RecorderAnimationW = NewAnimation(CircleInRecord, "Width", 30, 90, 1);
  RecorderAnimationH = NewAnimation(CircleInRecord, "Height", 30, 90, 1);
  for (ui::FloatAnimation* a : {RecorderAnimationW, RecorderAnimationH}) {
    a->setInterpolation(ui::Interpolation::Circular);
    a->setAutoReverse(true);
    a->setLoop(true);
  }
  RecorderBubbleText = NewText(this, RecorderLayout, "RecorderBubbleText", 27);
  RecorderBubbleText->setText("Add me to your conversation to be recorded.");
  RecorderBubbleText->setWordWrap(true);
  RecorderBubbleText->setVisible(false);
  RecorderBubbleText->onResize = [this](ui::Control*) {
    RecorderBubbleText->setFontSize(std::max(1.0f, 0.07f * RecorderBubbleText->height()));
  };
  EjectButton = NewControl<ui::Button>(this, NormalLayout, "EjectButton", Align::None);
  EjectButton->setBounds({4.5f, 328.5f, 27, 27});
  EjectButton->setStyleName("close_buttonstyle");
  EjectButton->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->OutOfAllComm();
  };

  FusionLayout = NewControl<ui::Layout>(this, Root, "FusionLayout", Align::Client);
  FusionLayout->setMargins({10, 10, 10, 10});
  FusionLayout->setVisible(false);
  FusionLayout->onResize = [this](ui::Control*) { FusionLayoutResize(); };
  FusionClipper = NewControl<ui::Layout>(this, FusionLayout, "FusionClipper", Align::None);
  FusionClipper->setClipChildren(true);
  FusionContainer = NewControl<ui::Layout>(this, FusionClipper, "FusionContainer", Align::Client);
  FusionMask = NewControl<avclient::TFusionMask>(this, FusionLayout, "FusionMask", Align::None);
  FusionMask->setHitTest(true);
  FusionMask->onClick = [this](ui::Control*) { RootClick(); };
  FusionMask->onDblClick = [this](ui::Control*) { RootDblClick(); };
  FusionName = NewText(this, FusionLayout, "FusionName", 27);
  FusionName->setAlign(Align::Bottom);
  FusionName->setHeight(46);

  Q3X_ASSERT(ABubbleGroupColors != nullptr, "FBubbleGroupColors");
  FBubbleGroupColors = ABubbleGroupColors;
  FNoUIRendering = ANoUIRendering;
  FSubStageGateway = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(GatewayRemoteContainer);
  ReactionSVGIconImage->setVisible(false);
  FColor = VoiceActivityIndicator->strokeColor();
  ResetState();
}

TQ3XAudioVideoClientView::~TQ3XAudioVideoClientView() {
  Ptr<IQ3XCrossVideoRenderer> renderer;
  if (WeakRefGetAs(FVideoRenderer, renderer)) renderer->SetParent(nullptr);
  FSubStageGateway = nullptr;
}

Ptr<IQ3XAudioVideoClientController> TQ3XAudioVideoClientView::Controller() {
  Ptr<IQ3XAudioVideoClientController> c;
  WeakRefGetAs(FAudioVideoClientController, c);
  return c;
}

void TQ3XAudioVideoClientView::SetController(const Ptr<IQ3XAudioVideoClientController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FAudioVideoClientController = WeakRef(AController);
}

void TQ3XAudioVideoClientView::SetVideoRenderer(const Ptr<IQ3XCrossVideoRenderer>& AVideoRenderer) {
  Q3X_ASSERT(AVideoRenderer != nullptr, "c");
  FVideoRenderer = WeakRef(AVideoRenderer);
  AVideoRenderer->SetParent(VideoRendererContainer);
}

void TQ3XAudioVideoClientView::ResetState() {
  FSceneState = ssUnactiveConference;
  FSceneKind = skUser;
  FVideoPresenceMode = false;
  FRecorderState = TQ3XFFmpegControllerState::csNone;
  FGroupId = -1;
  FGroupColor = FBubbleGroupColors->GetGroupColor(FGroupId);
  FLastVoiceActivityState = false;
  FIsEncrypted = false;
  RefreshView();
}

void TQ3XAudioVideoClientView::RefreshView() {
  const bool videoShown = FSceneState == ssVideoAudioSend || FSceneState == ssVideoSendOnly;
  const bool muted = FSceneState == ssUnactiveConference || FSceneState == ssVideoSendOnly;
  const bool gateway = FSceneKind == skRoom || FSceneKind == skTelephone;
  const bool bubble = FVideoPresenceMode;
  AudioVideoLayout->setVisible(FSceneKind != skRecorder);
  RecorderLayout->setVisible(FSceneKind == skRecorder);
  FusionLayout->setVisible(bubble);
  NormalLayout->setVisible(!bubble);
  if (!bubble) {
    FLastVoiceActivityState = false;
    VoiceActivityAnimation->stopAtCurrent();
    VoiceActivityAnimation->setInverse(false);
    VoiceActivityIndicator->setStrokeThickness(float(VoiceActivityAnimation->startValue()));
  }
  VoiceActivityIndicator->setStrokeColor(FColor);
  VoiceActivityIndicator->setVisible(!bubble);
  if (!bubble) {
    AudioVideoLayout->setParent(NormalLayout);
    RecorderLayout->setParent(NormalLayout);
    EjectButton->bringToFront();
  } else {
    AudioVideoLayout->setParent(FusionContainer);
    RecorderLayout->setParent(FusionContainer);
  }
  VideoLayout->setVisible(videoShown);
  NoVideoLayout->setVisible(!videoShown);
  MuteIcon->setVisible(!bubble && muted);
  GatewayAdditionalLayout->setVisible(!bubble && gateway);
  EjectButton->setVisible(!bubble && FGroupId > 0);
  FooterLayout->setVisible(!bubble);
  if (FooterLayout->visible()) LayoutFooterAndTexts();
  if (RecorderLayout->visible()) {
    CircleInRecord->setVisible(!bubble);
    RecorderBubbleText->setVisible(bubble);
  }
  const bool pulse =
      !bubble && RecorderLayout->visible() && FRecorderState == TQ3XFFmpegControllerState::csRecording;
  if (pulse) {
    if (!RecorderAnimationW->running()) RecorderAnimationW->start();
    if (!RecorderAnimationH->running()) RecorderAnimationH->start();
    CircleInRecord->setFillColor(cRecordingRed);
  } else {
    RecorderAnimationW->stop();
    RecorderAnimationH->stop();
    CircleInRecord->setSize({30, 30});
    CircleInRecord->setFillColor(cRecorderGrey);
  }
  EncryptedLayout->setVisible(FIsEncrypted);
  if (FIsEncrypted) EncryptedLayout->bringToFront();
}

void TQ3XAudioVideoClientView::SetState(TQ3XAudioVideoClientSceneState AState) {
  if (AState == FSceneState) return;
  FSceneState = AState;
  RefreshView();
}

void TQ3XAudioVideoClientView::SetKind(TQ3XAudioVideoClientSceneKind AKind) {
  if (AKind == FSceneKind) return;
  FSceneKind = AKind;
  AudioLevelIndicator->setStyleName(AKind == skRoom        ? "roomip_off_panelstyle"
                                    : AKind == skTelephone ? "phone_panelstyle"
                                                           : "video_off_user_panelstyle");
  RefreshView();
}

void TQ3XAudioVideoClientView::SetNickname(const std::string& ANickName) {
  Initials->setText("");
  const std::string name = avclient::DisplayedNickname(FSceneKind, ANickName);
  Fullname->setText(name);
  FusionName->setText(name);
  Initials->setText(avclient::Initials(FSceneKind, name));
  if (FooterLayout->visible()) LayoutFooterAndTexts();
}

void TQ3XAudioVideoClientView::SetReaction(TQ3XReactions AReaction, bool AVisible) {
  ReactionSVGIconImage->setVisible(AVisible);
  if (AVisible) {
    ReactionSVGIconImage->setSvg(TQ3XReactionsHelper{AReaction}.ToSvgString());
    LayoutFooterAndTexts();
  }
}

void TQ3XAudioVideoClientView::CanHangUp(bool ACanHangup) { GatewayHangupButton->setVisible(ACanHangup); }

void TQ3XAudioVideoClientView::EnableGatewayRemote(bool AEnabled) {
  GatewayRemoteButton->setEnabled(AEnabled);
  GatewayRemoteButton->setVisible(AEnabled);
  if (!AEnabled && GatewayRemoteContainer->enabled()) ShowGatewayRemotePanel(false);
}

void TQ3XAudioVideoClientView::HideGatewayRemote() { ShowGatewayRemotePanel(false); }

void TQ3XAudioVideoClientView::ShowGatewayRemotePanel(bool AShow) {
  if (AShow) GatewayRemoteContainer->setVisible(true);
  GatewayRemoteContainer->setEnabled(AShow);
  GatewayRemoteAnimation->stopAtCurrent();
  GatewayRemoteAnimation->setInverse(!AShow);
  GatewayRemoteAnimation->start();
}

void TQ3XAudioVideoClientView::EnableVideoPresenceMode(int32_t AGroupId) {
  FVideoPresenceMode = true;
  FGroupColor = FBubbleGroupColors->GetGroupColor(AGroupId);
  FGroupId = AGroupId;
  RefreshView();
  FusionLayoutResize();
  UpdateFusionMaskStyle();
}

void TQ3XAudioVideoClientView::DisableVideoPresenceMode(int32_t AGroupId) {
  FVideoPresenceMode = false;
  FGroupColor = FBubbleGroupColors->GetGroupColor(AGroupId);
  FGroupId = AGroupId;
  RefreshView();
  UpdateFusionMaskStyle();
}

void TQ3XAudioVideoClientView::RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) {
  FRecorderState = ARecorderState;
  RefreshView();
}

void TQ3XAudioVideoClientView::UpdateAudioInfo(bool AVoiceActivityState, int32_t AAudioLevel) {
  if (FNoUIRendering) return;
  if (VoiceActivityIndicator->visible() && AVoiceActivityState != FLastVoiceActivityState) {
    FLastVoiceActivityState = AVoiceActivityState;
    VoiceActivityAnimation->stopAtCurrent();
    VoiceActivityAnimation->setInverse(!AVoiceActivityState);
    VoiceActivityAnimation->start();
  }
  if (NoVideoLayout->visible())
    AudioLevelIndicator->setOffset(tile::LevelRingOffset(AVoiceActivityState, AAudioLevel));
}

void TQ3XAudioVideoClientView::UpdateEncryptionState(bool AIsEncrypted) {
  if (AIsEncrypted == FIsEncrypted) return;
  FIsEncrypted = AIsEncrypted;
  RefreshView();
}

void TQ3XAudioVideoClientView::LayoutFooterAndTexts() {
  const float h = AudioVideoLayout->height(), w = AudioVideoLayout->width();
  const float s = h / 360.0f;
  // The layer draws at scale 1 only: the initials follow by their font.
  Initials->setFontSize(std::max(1.0f, 48.0f * s));
  FooterLayout->setHeight(tile::FooterHeight(h));
  Fullname->setFontSize(16.0f * tile::FooterScale(h));
  ui::TextLayout text(*Fullname);
  text.setFont({Fullname->fontFamily(), Fullname->fontSize()});
  text.setText(Fullname->text());
  const float nameWidth = text.textWidth();
  ReactionSVGIconImage->setPosition(
      {(w - nameWidth) / 2 - ReactionSVGIconImage->width(), h - ReactionSVGIconImage->height() - 8});
  MuteIcon->setPosition({w - 55, 15});
  EjectButton->setPosition({4.5f, NormalLayout->height() - 31.5f});
}

void TQ3XAudioVideoClientView::AudioVideoLayoutResize() {
  const float side = std::min(AudioVideoLayout->width(), AudioVideoLayout->height()) * 0.55f;
  AudioLevelContainer->setSize({side, side});
  LayoutFooterAndTexts();
}

void TQ3XAudioVideoClientView::FusionLayoutResize() {
  if (!FVideoPresenceMode) return;
  const float h = FusionLayout->height(), w = FusionLayout->width();
  const float ch = 0.9f * h, cw = ch * 16.0f / 9.0f;
  const ui::RectF box{(w - cw) / 2, 0, cw, ch};
  FusionClipper->setBounds(box);
  FusionMask->setBounds(box);
  FusionName->setHeight(0.1f * h);
  FusionName->setFontSize(std::max(1.0f, 0.95f * FusionName->height() * 0.75f));
  UpdateFusionMaskStyle();
}

void TQ3XAudioVideoClientView::UpdateFusionMaskStyle() {
  FusionMask->setColor(avclient::ParseColor(FGroupColor, 0xFF808080));
}

void TQ3XAudioVideoClientView::RootClick() {
  const auto c = Controller();
  if (!c) return;
  if (FVideoPresenceMode)
    c->ApartCommunication();
  else
    c->TogglePodium();
}

void TQ3XAudioVideoClientView::RootDblClick() {
  if (const auto c = Controller()) c->ExclusivePodium();
}

}  // namespace q3x
