// The gateway remote scene's view: a translucent overlay of 410 x 210
// design units on the gateway's tile, scaled with it. On the left the
// far-end camera: four arrow buttons (one style, turned by a quarter turn
// each), zoom in and out, and the preset row "0", "1", "2", "x" (a short
// press activates a preset, a press of 1500 ms stores it; "x" asks for the
// number on the keypad); on the right the DTMF keypad; at the foot the
// message line, emptied 5000 ms after each message, and "hide".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Client/Src/UI/Scene/AudioVideoClient/Q3XAudioVideoClientContracts.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemoteController.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemoteView.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The overlay's design size.
inline constexpr float cGatewayRemoteDesignWidth = 410;
inline constexpr float cGatewayRemoteDesignHeight = 210;
inline constexpr uint32_t cGatewayPresetLongClickMs = 1500;
inline constexpr uint32_t cGatewayHideMessageMs = 5000;

class TQ3XGatewayRemoteView : public TFinalizableInterfacedFrame,
                              public IQ3XGatewayRemoteView,
                              public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XGatewayRemoteView, IQ3XSceneView, IQ3XFmxSceneView)
  Q3X_CLASS_NAME(TQ3XGatewayRemoteView)
  // Asserts the translation dispatcher ("gld") and the tile's view ("avcv").
  TQ3XGatewayRemoteView(ui::Object* AOwner, const Ptr<IQ3XAudioVideoClientView>& AAudioVideoClientView);
  ~TQ3XGatewayRemoteView() override;

  // Kept weakly (assertion "c").
  void SetController(const Ptr<IQ3XGatewayRemoteController>& AController);
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void RecordStateReceived(TQ3XFFmpegControllerState ARecorderState) override;
  void Finalize() override;

  // The controls, in design order.
  ui::Rectangle* FMXScene;
  ui::Layout* Root;
  ui::Button *btnFeccRight, *btnFeccLeft, *btnFeccUp, *btnFeccDown;
  ui::Layout* gatewayControlLayout;
  ui::Button *btnFeccIn, *btnFeccOut;
  ui::Button *btnFECCPreset0, *btnFECCPreset1, *btnFECCPreset2, *btnFECCPresetX;
  ui::Button* btnHide;
  std::array<ui::Button*, 10> btnDTMF{};
  ui::Button *btnDTMFStar, *btnDTMFDash;
  ui::Rectangle* rctBackground;
  std::unique_ptr<TQ3XUITimer> timerPresetLongClick, timerHideMsg;
  ui::Label* txtMsg;

  // For tests: the choosing mode's flags and the preset being pressed.
  bool WaitingStoreAsPreset() const { return FWaitingStoreAsPreset; }
  bool WaitingActivatePreset() const { return FWaitingActivatePreset; }
  int32_t PresetNum() const { return FPresetNum; }

  // The handlers, as the controls call them.
  void FeccStartAction(ui::Control* ASender);
  void FeccStopAction(ui::Control* ASender);
  void btnDTMFClick(ui::Control* ASender);
  void btnPresetMouseDown(ui::Control* ASender);
  void btnPresetMouseUp(ui::Control* ASender);
  void btnHideClick(ui::Control* ASender);
  void timerPresetLongClickTimer();
  void RootResize();

 private:
  void BuildForm();
  // AControl at its design rectangle (the rectangle of the unturned control
  // turned by ATurn quarter turns about its centre).
  ui::Button* AddButton(const char* AName, const char* AStyle, const char* ACaption, ui::RectF ARect,
                        int ATurn = 0);
  void PlaceControls();
  Ptr<IQ3XGatewayRemoteController> Controller();
  void SetChoosingMode(bool AOn);
  void ShowMessage(const std::string& AText);
  char KeyOf(ui::Control* ASender) const;
  int32_t PresetOf(ui::Control* ASender) const;

  Ptr<IQ3XAudioVideoClientView> FAudioVideoClientView;
  Ptr<IQ3XWeakRef> FGatewayRemoteController;
  bool FWaitingStoreAsPreset = false;
  bool FWaitingActivatePreset = false;
  int32_t FPresetNum = -2;
  // Every scaled control with its design rectangle.
  std::vector<std::pair<ui::Control*, ui::RectF>> FDesign;
};

}  // namespace q3x
