// The tile of another participant's share: the picture the sharing receiver
// filter renders into `Viewer`, a toolbar with the share's name, who has
// remote control, a sound indicator and the fit button (document shares),
// and the encrypted placeholder while the share's media cannot be
// decrypted. It is also the viewer's input surface: every mouse and key
// event on the picture goes to the input listener, which sends it only
// while the sharer has given this viewer control. In the meeting's video
// presence mode it shows the "fusion" presentation framed in the colour of
// the viewer's communication group. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientViewImpl.h"
#include "Client/Src/UI/Scene/Sharing/Q3XSharingContracts.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XInputMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererSizeChangeNotifier.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XExclusiveKeyboardAccess.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The picture's panel: while it says so and has the focus, the stage window
// hands it every key before its own key handling. Not reference counted:
// the view owns it.
class TQ3XSharingViewerPanel : public ui::Panel, public IQ3XExclusiveKeyboardAccess {
 public:
  explicit TQ3XSharingViewerPanel(ui::Object* AOwner = nullptr) : ui::Panel(AOwner) {}
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
  int32_t AddRef() noexcept override { return -1; }
  int32_t Release() noexcept override { return -1; }
  bool HasExclusiveKeyboardAccess() override { return FExclusiveKeyboardAccess; }
  bool FExclusiveKeyboardAccess = false;
};

// Maps a point of the picture's panel onto the shared picture in units of
// 0..32768 (rounded, ties to even). ARect is the rectangle the picture was
// last painted in; a point outside it (the right and bottom edges excluded)
// maps to nothing.
std::optional<std::pair<int32_t, int32_t>> SharingViewerMapToRemote(ui::PointF APoint, TPointF AScale,
                                                                    const TRectF& ARect);

class TQ3XSharingReceiverFMXSceneView : public TFinalizableInterfacedFrame,
                                        public IQ3XSharingReceiverSceneView,
                                        public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XSharingReceiverSceneView, IQ3XFmxSceneView)
  Q3X_CLASS_NAME(TQ3XSharingReceiverFMXSceneView)
  // Main thread ("mt"); the listener ("il"), the colours ("bgc") and the
  // translations ("gld") required.
  TQ3XSharingReceiverFMXSceneView(const Ptr<IQ3XInputListener>& AInputListener,
                                  const Ptr<IQ3XBubbleGroupColors>& ABubbleGroupColors);
  ~TQ3XSharingReceiverFMXSceneView() override;

  // Kept weakly ("c").
  void SetController(const Ptr<IQ3XSharingReceiverSceneController>& ASharingReceiverSceneController);

  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void SetControllingUserName(const std::string& AUserName) override;
  void SetSharingName(const std::string& ASharingName) override;
  // The first size leaves the tile's aspect as it is; a later one of
  // other proportions tells the controller the new ratio with the
  // toolbar's height.
  void SetRemoteSharingSize(int32_t AWidth, int32_t AHeight) override;
  void SetRenderer(const Ptr<IQ3XCrossVideoRenderer>& ARenderer) override;
  void EnableVideoPresenceMode(int32_t AGroupId) override;
  void DisableVideoPresenceMode(int32_t AGroupId) override;
  void UpdateSharingMode(TQ3XSharingStyle ASharingStyle, bool AHasSound) override;
  void UpdateEncryptionState(bool AIsEncrypted) override;
  // Takes the renderer out of the picture's panel.
  void Finalize() override;

  // The event handlers of the picture, callable as the toolkit calls them.
  void ViewerMouseDown(ui::MouseButton AButton, ui::ShiftState AShift, ui::PointF APoint);
  void ViewerMouseUp(ui::MouseButton AButton, ui::ShiftState AShift, ui::PointF APoint);
  void ViewerMouseMove(ui::ShiftState AShift, ui::PointF APoint);
  void ViewerMouseWheel(ui::ShiftState AShift, int AWheelDelta, bool& AHandled);
  void ViewerKeyDown(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift);
  void ViewerKeyUp(uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState AShift);
  void ViewerClick();
  void ViewerDblClick();
  void ViewerFitButtonClick();
  void FusionMaskClick();

  // What the tests read.
  bool ViewerFit() const { return FViewerFit; }
  bool VideoPresenceMode() const { return FVideoPresenceMode; }
  int32_t GroupId() const { return FGroupId; }
  const std::string& GroupColor() const { return FGroupColor; }
  // The rectangle the picture was last painted in.
  TRectF PictureRect();

  ui::Rectangle* FMXScene;
  ui::Layout* Root;
  ui::Layout* NormalLayout;
  ui::ScrollBox* ViewerScrollBox;
  TQ3XSharingViewerPanel* Viewer;
  ui::Label* LoadingLabel;
  ui::Layout* EncryptedLayout;
  ui::Panel* EncryptedIcon;
  ui::Panel* ToolBarPanel;
  ui::Layout* UndockPodiumButtonsLayout;
  ui::Button* ViewerFitButton;
  ui::Layout* ControlLayout;
  ui::Label* ControllingUserNameLabel;
  ui::Panel* ControlIconPanel;
  ui::Label* SharingNameLabel;
  ui::Panel* HasSoundPanel;
  ui::Layout* FusionLayout;
  ui::Layout* FusionClipper;
  ui::Layout* FusionContainer;
  avclient::TFusionMask* FusionMask;
  ui::Label* FusionName;

 private:
  void BuildForm();
  void ApplyLayout();
  void ApplyFitMode();
  void ApplyFusionMaskStyle();
  void ApplyLoadingText();
  void FusionLayoutResize();
  std::optional<std::pair<int32_t, int32_t>> MapToRemote(ui::PointF APoint);
  Ptr<IQ3XSharingReceiverSceneController> Controller();
  Ptr<IQ3XCrossVideoRenderer> Renderer();

  // Lower-cased key character → tick (ms) of its last forwarded release.
  std::unordered_map<char32_t, uint32_t> FKeysRepeat;
  // The character each held key's press gave, by key code: its release
  // types that character, also when Shift was let go before the key.
  std::unordered_map<uint16_t, char32_t> FPressedChars;
  Ptr<IQ3XWeakRef> FSceneController;
  Ptr<IQ3XWeakRef> FRenderer;
  Ptr<IQ3XVideoRendererInfo> FViewerInfo;
  Ptr<IQ3XInputListener> FInputListener;
  bool FViewerFit = true;
  int32_t FViewerWidth = 0;
  int32_t FViewerHeight = 0;
  TPointF FDPIScale{1.0f, 1.0f};
  Ptr<IQ3XOSTools> FOSTools;
  Ptr<IQ3XOSUITools> FOSUITools;
  bool FVideoPresenceMode = false;
  std::string FGroupColor;
  int32_t FGroupId = -1;
  Ptr<IQ3XBubbleGroupColors> FBubbleGroupColors;
  TQ3XSharingStyle FSharingStyle = ssDocument;
  bool FHasSound = false;
  bool FIsEncrypted = false;
  // Where the pointer was last seen over the picture's panel; none once
  // it left.
  std::optional<ui::PointF> FPointerAt;
};

}  // namespace q3x
