/*
 * Builds the tile's controls in code, then checks what it was given and starts the sound, all from
 * the constructor. The player is handed in and can be shared with other tiles, so Finalize stops
 * it once and the destructor just drops the reference. The caption's text comes from SetNickName,
 * while its font size follows the strip's height through a resize handler.
 */
#include "Client/Src/UI/Scene/WaitingCall/Impl/Q3XWaitingCallFmxSceneViewImpl.h"

#include <filesystem>
#include <system_error>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {
constexpr ui::AlphaColor kWhiteSmoke = 0xFFF5F5F5;
}

TQ3XWaitingCallFmxSceneView::TQ3XWaitingCallFmxSceneView(const Ptr<IQ3XSimpleWavePlayer>& AWavePlayer,
                                                         const std::string& ASoundFileName)
    : TFinalizableInterfacedFrame(nullptr) {
  BuildForm();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Q3X_ASSERT(AWavePlayer != nullptr, "w");
  FWavePlayer = AWavePlayer;
  // With an error_code, exists() returns false on a failed lookup instead of throwing, so such a
  // path ends in the debug line like a missing file.
  std::error_code ec;
  if (std::filesystem::exists(ASoundFileName, ec))
    FWavePlayer->Play(ASoundFileName, true, 0);
  else
    LogHook()->LogDebug(this, "Media file \"" + ASoundFileName + "\" not found");
}

TQ3XWaitingCallFmxSceneView::~TQ3XWaitingCallFmxSceneView() {
  // The handler captures this, so it is detached before the members go; a resize during teardown
  // would otherwise run on a half-destroyed view.
  BottomPanel->onResize = nullptr;
  FWavePlayer.reset();
  FWaitingCallController.reset();
}

void TQ3XWaitingCallFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWaitingCallFmxSceneView");
  setSize({624, 442});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("video_off_background_panelstyle");
  // A click on the tile does nothing.
  Background->setHitTest(true);
  TopPanel = NewControl<ui::Layout>(this, Background, "TopPanel", Align::Client);
  TopPanel->setHitTest(true);
  BottomPanel = NewControl<ui::Layout>(this, TopPanel, "BottomPanel", Align::Bottom);
  BottomPanel->setHeight(42);
  WaitingAni = NewControl<ui::AniIndicator>(this, TopPanel, "WaitingAni", Align::Client);
  WaitingAni->setMargins({0, 21, 0, 42});
  WaitingAni->setPadding({0, 0, 0, 45});
  WaitingAni->setAnimating(true);
  // The shade is the caption's sibling, not its parent, so the 0.3 opacity applies to the strip
  // and not to the text.
  NicknameBackground = NewControl<ui::Rectangle>(this, BottomPanel, "NicknameBackground", Align::Client);
  NicknameBackground->setFillColor(0xFF000000);
  NicknameBackground->setOpacity(0.3f);
  MessageLabel = NewControl<ui::Label>(this, BottomPanel, "MessageLabel", Align::Client);
  MessageLabel->setText("Calling");
  MessageLabel->setFontSize(25);
  MessageLabel->setFontColor(kWhiteSmoke);
  BottomPanel->onResize = [this](ui::Control*) { BottomPanelResize(); };
  BottomPanelResize();
}

void TQ3XWaitingCallFmxSceneView::BottomPanelResize() {
  // Half the label's height, so 42 gives 21; a label with no height yet keeps the size it has.
  if (MessageLabel->height() > 0) MessageLabel->setFontSize(MessageLabel->height() / 2);
}

void TQ3XWaitingCallFmxSceneView::SetController(
    const Ptr<IQ3XWaitingCallController>& AWaitingCallController) {
  FWaitingCallController = AWaitingCallController ? WeakRef(AWaitingCallController) : nullptr;
}

void TQ3XWaitingCallFmxSceneView::SetNickName(const std::string& ANickname) {
  MessageLabel->setText("Calling " + ANickname);
}

void TQ3XWaitingCallFmxSceneView::Finalize() {
  // A repeated call must not reach Stop: another tile may by then be playing on the same player.
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  if (FWavePlayer) FWavePlayer->Stop();
}

}  // namespace q3x
