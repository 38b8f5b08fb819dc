#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

TQ3XMeetingPageButtons AddMeetingPageButtons(ui::Object* AOwner, ui::Control* AParent,
                                             std::function<void(ui::Control*)> APrevClick,
                                             std::function<void(ui::Control*)> ANextClick) {
  using ui::Align;
  TQ3XMeetingPageButtons b;
  b.ButtonsLayout = NewControl<ui::Layout>(AOwner, AParent, "ButtonsLayout", Align::MostBottom);
  b.ButtonsLayout->setHeight(50);
  b.PrevButton = NewControl<ui::Button>(AOwner, b.ButtonsLayout, "PrevButton", Align::Left);
  b.PrevButton->setStyleName("meeting_previous_border_buttonstyle");
  b.PrevButton->setWidth(150);
  b.PrevButton->setMargins({6, 8, 6, 8});
  b.PrevButton->setCanFocus(false);
  b.PrevButton->onClick = std::move(APrevClick);
  b.NextButton = NewControl<ui::Button>(AOwner, b.ButtonsLayout, "NextButton", Align::Right);
  b.NextButton->setStyleName("validate_buttonstyle");
  b.NextButton->setWidth(150);
  b.NextButton->setMargins({6, 8, 6, 8});
  b.NextButton->onClick = std::move(ANextClick);
  return b;
}

TQ3XMeetingPageError AddMeetingPageError(ui::Object* AOwner, ui::Control* AParent, float AHeight,
                                         bool AWordWrap) {
  TQ3XMeetingPageError e;
  e.ErrorPanel = NewControl<ui::Panel>(AOwner, AParent, "ErrorPanel", ui::Align::Bottom);
  e.ErrorPanel->setStyleName("error_panelstyle");
  e.ErrorPanel->setHeight(AHeight);
  e.ErrorPanel->setVisible(false);
  e.Errorlabel = NewControl<ui::Label>(AOwner, e.ErrorPanel, "Errorlabel", ui::Align::Client);
  e.Errorlabel->setStyleName("error_labelstyle");
  if (AWordWrap) e.Errorlabel->setWordWrap(true);
  ui::SetLabelTextAlign(*e.Errorlabel, ui::TextAlign::Center);
  return e;
}

TQ3XMeetingPageFrame AddMeetingPageFrame(ui::Object* AOwner, ui::Control* AFrame,
                                         std::function<void()> ABackgroundClick) {
  using ui::Align;
  TQ3XMeetingPageFrame f;
  f.FMXScene = NewControl<ui::Rectangle>(AOwner, AFrame, "FMXScene", Align::Client);
  f.FMXScene->setFillColor(0x00000000);
  f.Background = NewControl<ui::Panel>(AOwner, f.FMXScene, "Background", Align::Client);
  f.Background->setStyleName("logo_gradient_panelstyle");
  f.Background->onClick = [click = std::move(ABackgroundClick)](ui::Control*) { click(); };
  f.ContentLayout = NewControl<ui::Layout>(AOwner, f.Background, "ContentLayout", Align::Client);
  f.ContentLayout->setMargins({6, 3, 6, 20});
  f.WaitingPanel = NewControl<ui::Panel>(AOwner, f.ContentLayout, "WaitingPanel", Align::Client);
  f.WaitingPanel->setStyleName("content_panelstyle");
  f.waitingAnimation =
      NewControl<ui::AniIndicator>(AOwner, f.WaitingPanel, "waitingAnimation", Align::Center);
  return f;
}

TQ3XMeetingPageContent AddMeetingPageContent(ui::Object* AOwner, ui::Control* AParent,
                                             std::function<void(ui::Control*)> APrevClick,
                                             std::function<void(ui::Control*)> ANextClick) {
  TQ3XMeetingPageContent c;
  c.ContentPanel = NewControl<ui::Panel>(AOwner, AParent, "ContentPanel", ui::Align::Client);
  c.ContentPanel->setStyleName("content_panelstyle");
  c.ContentPanel->setPadding({3, 6, 3, 6});
  AddMeetingPageFooter(AOwner, c.ContentPanel, std::move(APrevClick), std::move(ANextClick), 50, true)
      .StoreIn(c);
  return c;
}

TQ3XMeetingPageFooter AddMeetingPageFooter(ui::Object* AOwner, ui::Control* AParent,
                                           std::function<void(ui::Control*)> APrevClick,
                                           std::function<void(ui::Control*)> ANextClick, float AErrorHeight,
                                           bool AWordWrap) {
  const TQ3XMeetingPageButtons buttons =
      AddMeetingPageButtons(AOwner, AParent, std::move(APrevClick), std::move(ANextClick));
  const TQ3XMeetingPageError error = AddMeetingPageError(AOwner, AParent, AErrorHeight, AWordWrap);
  return {buttons.ButtonsLayout, buttons.PrevButton, buttons.NextButton, error.ErrorPanel, error.Errorlabel};
}

void ShowMeetingPageState(int AState, ui::Control* AWaitingPanel, ui::Control* AContent,
                          ui::Control* AButtonsLayout, ui::Control* AErrorPanel) {
  AWaitingPanel->setVisible(AState == 0);
  AContent->setVisible(AState != 0);
  AButtonsLayout->setVisible(AState != 0);
  AErrorPanel->setVisible(AState == 2);
}

void ShowMeetingPageError(ui::Panel* AErrorPanel, ui::Label* AErrorlabel, const std::string& AMessage) {
  AErrorlabel->setText(AMessage);
  AErrorPanel->setHeight(std::max(50.f, CalcTextHeight(AErrorlabel, AMessage) + 12));
}

ui::ScrollBox* AddMeetingPageRowsBox(ui::Object* AOwner, ui::Control* AParent, const std::string& AName) {
  auto* box = NewControl<ui::ScrollBox>(AOwner, AParent, AName, ui::Align::Client);
  box->setStyleName("transparent_vertscrollboxstyle");
  box->onCalcContentBounds = [](ui::Control* ABox, ui::RectF& ABounds) { ABounds.width = ABox->width(); };
  box->onResize = [](ui::Control* ABox) { static_cast<ui::ScrollBox*>(ABox)->updateContentBounds(); };
  return box;
}

namespace {
const TQ3XMeetingFormText kMeetingButtonTexts[] = {
    {"NextButton",
     {"Next", "Suivant", "التالي", "Επόμενο", "下一步", "Weiter", "Siguiente", "Další", "Következő"}},
    {"PrevButton",
     {"Previous", "Précédent", "السابق", "Προηγούμενο", "先前", "Vorheriger", "Anterior", "Předcházející",
      "Előző"}},
};
}  // namespace

std::string MeetingButtonText(std::string_view AName, int ALanguage) {
  return MeetingFormText(kMeetingButtonTexts, AName, ALanguage);
}

int MeetingFormLanguage() { return LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1; }

Ptr<IQ3XObserver> FollowMeetingFormLanguage(std::shared_ptr<bool> AAlive, std::function<void()> ATranslate) {
  return FollowUILanguage(std::move(AAlive), std::move(ATranslate));
}

}  // namespace q3x
