#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusFmxSceneViewImpl.h"

#include <iterator>

#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

const char* OnlineStatusTextKey(EOnlineStatusDisplayType AType) {
  switch (AType) {
    case EOnlineStatusDisplayType::osdtONLINE:
      return "RS_OnlineStatusOnline";
    case EOnlineStatusDisplayType::osdtBUSY:
      return "RS_OnlineStatusBusy";
    case EOnlineStatusDisplayType::osdtAWAY:
      return "RS_OnlineStatusAway";
    case EOnlineStatusDisplayType::osdtHIDDEN:
      return "RS_OnlineStatusHidden";
    case EOnlineStatusDisplayType::osdtUNKNOWN:
      break;
  }
  return nullptr;
}

}  // namespace

TQ3XOnlineStatusFmxSceneView::TQ3XOnlineStatusFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext)
    : TFinalizableInterfacedFrame(nullptr), FApplicationContext(AApplicationContext) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
}

TQ3XOnlineStatusFmxSceneView::~TQ3XOnlineStatusFmxSceneView() {
  *FAlive = false;
  for (ui::RadioButton* b :
       {OnlineTabRadioButton, BusyTabRadioButton, AwayTabRadioButton, HiddenTabRadioButton})
    b->onChange = nullptr;
  FLanguageObserver.reset();
  FOnlineStatusController.reset();
}

void TQ3XOnlineStatusFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XOnlineStatusFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("selectedtab_background_panelstyle");
  PresenceAndNameLayout = NewControl<ui::Layout>(this, Background, "PresenceAndNameLayout", Align::MostTop);
  PresenceAndNameLayout->setHeight(70);
  IdentityGlyph = NewControl<ui::Circle>(this, PresenceAndNameLayout, "glyph", Align::Left);
  IdentityGlyph->setWidth(24);
  IdentityGlyph->setMargins({16, 23, 12, 23});
  IdentityGlyph->setStrokeThickness(0);
  IdentityLabel = NewControl<ui::Layout>(this, PresenceAndNameLayout, "IdentityLabel", Align::Client);
  IdentityLabel->setMargins({0, 8, 16, 8});
  IdentityStatusText = NewControl<ui::Label>(this, IdentityLabel, "onlinestatus_text", Align::Client);
  IdentityName = NewControl<ui::Label>(this, IdentityLabel, "IdentityName", Align::Top);
  IdentityName->setHeight(28);
  struct TChoice {
    ui::RadioButton** Button;
    const char* Name;
    UserOnlineStatusType Status;
  };
  const TChoice choices[] = {{&OnlineTabRadioButton, "OnlineTabRadioButton", UserOnlineStatusType::ONLINE},
                             {&BusyTabRadioButton, "BusyTabRadioButton", UserOnlineStatusType::BUSY},
                             {&AwayTabRadioButton, "AwayTabRadioButton", UserOnlineStatusType::AWAY},
                             {&HiddenTabRadioButton, "HiddenTabRadioButton", UserOnlineStatusType::OFFLINE}};
  // Rows of one alignment stack in reverse order of creation: the last
  // choice is made first.
  for (auto it = std::rbegin(choices); it != std::rend(choices); ++it) {
    const TChoice& c = *it;
    auto* b = NewControl<ui::RadioButton>(this, Background, c.Name, Align::Top);
    b->setHeight(70);
    b->setMargins({16, 0, 16, 0});
    b->setGroupName("onlineTabButton");
    b->onChange = [this, b, status = c.Status](ui::Control*) { TabRadioButtonChange(b, status); };
    *c.Button = b;
  }
}

void TQ3XOnlineStatusFmxSceneView::Translate() {
  OnlineTabRadioButton->setText(GetRSText("RS_OnlineStatusOnline"));
  BusyTabRadioButton->setText(GetRSText("RS_OnlineStatusBusy"));
  AwayTabRadioButton->setText(GetRSText("RS_OnlineStatusAway"));
  HiddenTabRadioButton->setText(GetRSText("RS_OnlineStatusHidden"));
  ApplyIdentityStyle();
}

Ptr<IQ3XOnlineStatusController> TQ3XOnlineStatusFmxSceneView::Controller() {
  Ptr<IQ3XOnlineStatusController> controller;
  WeakRefGetAs(FOnlineStatusController, controller);
  return controller;
}

void TQ3XOnlineStatusFmxSceneView::SetController(const Ptr<IQ3XOnlineStatusController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FOnlineStatusController = WeakRef(AController);
  if (const Ptr<IQ3XConnectInfos> infos = AController->GetMyConnectInfos())
    IdentityName->setText(infos->GetFirstName() + " " + infos->GetLastName());
  ApplyIdentityStyle();
}

void TQ3XOnlineStatusFmxSceneView::ApplyIdentityStyle() {
  const Ptr<IQ3XOnlineStatusController> controller = Controller();
  TQ3XStylesHelper styles;
  FOnlineStatusDisplayType = controller ? styles.GetOnlineStatusDisplayType(controller->GetMyOnlineStatus())
                                        : EOnlineStatusDisplayType::osdtUNKNOWN;
  IdentityGlyph->setFillColor(OnlineStatusGlyphColor(FOnlineStatusDisplayType));
  if (const char* key = OnlineStatusTextKey(FOnlineStatusDisplayType))
    IdentityStatusText->setText(GetRSText(key));
}

void TQ3XOnlineStatusFmxSceneView::UpdateMyOnlineStatus(UserOnlineStatusType) {
  ApplyIdentityStyle();
  const Ptr<IQ3XOnlineStatusController> controller = Controller();
  const UserOnlineStatusType status =
      controller ? controller->GetMyOnlineStatus() : UserOnlineStatusType::ONLINE;
  ui::RadioButton* button = HiddenTabRadioButton;
  if (status == UserOnlineStatusType::ONLINE)
    button = OnlineTabRadioButton;
  else if (status == UserOnlineStatusType::BUSY)
    button = BusyTabRadioButton;
  else if (status == UserOnlineStatusType::AWAY)
    button = AwayTabRadioButton;
  // Showing the presence is no choice of the user's: a forced away shown
  // as away must not come back as a chosen one.
  FShowingStatus = true;
  button->setChecked(true);
  FShowingStatus = false;
}

void TQ3XOnlineStatusFmxSceneView::TabRadioButtonChange(ui::RadioButton* AButton,
                                                        UserOnlineStatusType AStatus) {
  if (!*FAlive || FShowingStatus || !AButton->isChecked()) return;
  if (const Ptr<IQ3XOnlineStatusController> controller = Controller()) controller->SetMyOnlineStatus(AStatus);
}

}  // namespace q3x
