// The view of the online status scene: the user's name with the coloured
// presence glyph and its text, and the four choices Online, Busy, Away and
// Hidden. Only a choice the user clicks is sent: the check the view itself
// makes to show the current presence sends nothing.
#pragma once

#include <array>
#include <memory>

#include "Client/Src/UI/Scene/OnlineStatus/Q3XOnlineStatusController.h"
#include "Client/Src/UI/Scene/OnlineStatus/Q3XOnlineStatusFmxSceneView.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

class TQ3XOnlineStatusFmxSceneView : public TFinalizableInterfacedFrame,
                                     public IQ3XOnlineStatusView,
                                     public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XOnlineStatusView, IQ3XSceneView, IQ3XFmxSceneView)
  // Asserts the translation dispatcher ("gld").
  explicit TQ3XOnlineStatusFmxSceneView(const Ptr<IQ3XApplicationContext>& AApplicationContext);
  ~TQ3XOnlineStatusFmxSceneView() override;

  // Kept weakly (asserted "c"); the identity shows the user's name.
  void SetController(const Ptr<IQ3XOnlineStatusController>& AController);
  void UpdateMyOnlineStatus(UserOnlineStatusType AStatus) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  EOnlineStatusDisplayType DisplayType() const { return FOnlineStatusDisplayType; }

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* PresenceAndNameLayout;
  ui::Layout* IdentityLabel;
  ui::Circle* IdentityGlyph;
  ui::Label* IdentityName;
  ui::Label* IdentityStatusText;
  ui::RadioButton* OnlineTabRadioButton;
  ui::RadioButton* BusyTabRadioButton;
  ui::RadioButton* AwayTabRadioButton;
  ui::RadioButton* HiddenTabRadioButton;

 private:
  void BuildForm();
  void Translate();
  void ApplyIdentityStyle();
  void TabRadioButtonChange(ui::RadioButton* AButton, UserOnlineStatusType AStatus);
  Ptr<IQ3XOnlineStatusController> Controller();

  Ptr<IQ3XApplicationContext> FApplicationContext;
  Ptr<IQ3XInterfaceList> FOnlineStatus;
  Ptr<IQ3XWeakRef> FOnlineStatusController;
  EOnlineStatusDisplayType FOnlineStatusDisplayType = EOnlineStatusDisplayType::osdtUNKNOWN;
  // Set while the view checks a choice itself.
  bool FShowingStatus = false;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
