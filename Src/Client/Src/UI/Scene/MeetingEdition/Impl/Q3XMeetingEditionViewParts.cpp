#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"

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

ui::ScrollBox* AddMeetingPageRowsBox(ui::Object* AOwner, ui::Control* AParent, const std::string& AName) {
  auto* box = NewControl<ui::ScrollBox>(AOwner, AParent, AName, ui::Align::Client);
  box->setStyleName("transparent_vertscrollboxstyle");
  box->onCalcContentBounds = [](ui::Control* ABox, ui::RectF& ABounds) { ABounds.width = ABox->width(); };
  box->onResize = [](ui::Control* ABox) { static_cast<ui::ScrollBox*>(ABox)->updateContentBounds(); };
  return box;
}

int MeetingFormLanguage() { return LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1; }

Ptr<IQ3XObserver> FollowMeetingFormLanguage(std::shared_ptr<bool> AAlive, std::function<void()> ATranslate) {
  TQ3XLangChangeNotifier* notifier = LangChangeNotifier();
  if (!notifier) return nullptr;
  Ptr<IQ3XObserver> observer = closure::IQ3XObserver(
      [alive = std::move(AAlive), translate = std::move(ATranslate)](const IInterfacePtr&) {
        if (*alive) translate();
      });
  notifier->RegisterObserver(observer);
  return observer;
}

}  // namespace q3x
