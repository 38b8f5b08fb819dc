/*
 * Builds the form in code and turns its clicks and the Enter key into calls on the controller,
 * which answers through SetState and SetErrorMessage. The state alone decides which panels show,
 * and the mode only whether the contact box does. Controller and view refer to each other, so the
 * view's side is weak and each use copes with a missing controller. Handlers and the language
 * observer share the FAlive flag, which tells them whether the view still exists.
 */
#include "Client/Src/UI/Scene/AddContact/impl/Q3XAddContactFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

// The order matters: Translate writes into controls that BuildForm creates, so the form must exist
// before the language observer can call it. The direct call then sets the first texts.
TQ3XAddContactView::TQ3XAddContactView() : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
}

// Clears the shared flag before anything is released, so a handler running during the teardown
// returns without touching the view.
TQ3XAddContactView::~TQ3XAddContactView() {
  *FAlive = false;
  FLanguageObserver.reset();
  FController.reset();
}

void TQ3XAddContactView::BuildForm() {
  using ui::Align;
  setName("TQ3XAddContactView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("backgroundstyle");
  ConstraintedLayout = NewControl<ui::Layout>(this, Background, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->setMargins({24, 16, 24, 16});
  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(48);
  PrevButton = NewControl<ui::Button>(this, HeaderLayout, "PrevButton", Align::Left);
  PrevButton->setWidth(48);
  PrevButton->setText("<");
  // The lambda captures its own copy of FAlive, so the flag can still be read after the view is
  // gone; it must be tested before any member is used. The other handlers follow the same rule.
  PrevButton->onClick = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    if (const auto c = Controller()) c->Cancel();
  };
  TitleLabel = NewControl<ui::Label>(this, HeaderLayout, "TitleLabel", Align::Client);
  waitingAnimation = NewControl<ui::AniIndicator>(this, ConstraintedLayout, "waitingAnimation", Align::Top);
  waitingAnimation->setHeight(65);
  AddContactPanel = NewControl<ui::Layout>(this, ConstraintedLayout, "AddContactPanel", Align::Top);
  AddContactPanel->setHeight(150);
  RequestContactCheckBox =
      NewControl<ui::CheckBox>(this, AddContactPanel, "RequestContactCheckBox", Align::Top);
  RequestContactCheckBox->setHeight(32);
  // Checked from the start, and this also counts while the box is hidden: see AddContactMode.
  RequestContactCheckBox->setChecked(true);
  EmailEdit = NewControl<ui::Edit>(this, AddContactPanel, "EmailEdit", Align::Top);
  EmailEdit->setHeight(40);
  EmailEdit->setMaxLength(kAddContactEmailMaxLength);
  EmailEdit->onKeyUp = [this, alive = FAlive](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    if (!*alive) return;
    // Key 13 is Enter, which does the same as a click on the invite button.
    if (AKey == 13) InviteButtonClick();
  };
  InformationLabel = NewControl<ui::Label>(this, AddContactPanel, "InformationLabel", Align::Top);
  InformationLabel->setHeight(40);
  ErrorPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ErrorPanel", Align::Top);
  ErrorPanel->setHeight(40);
  ErrorLabel = NewControl<ui::Label>(this, ErrorPanel, "ErrorLabel", Align::Client);
  ButtonsLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "ButtonsLayout", Align::Top);
  ButtonsLayout->setHeight(48);
  InviteButton = NewControl<ui::Button>(this, ButtonsLayout, "InviteButton", Align::Right);
  InviteButton->setWidth(140);
  InviteButton->onClick = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    InviteButtonClick();
  };
  ImportContactsButton = NewControl<ui::Button>(this, ButtonsLayout, "ImportContactsButton", Align::Left);
  ImportContactsButton->setWidth(260);
  ImportContactsButton->setVisible(false);
  ImportContactsButton->onClick = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    if (const auto c = Controller()) c->ImportContacts();
  };
}

void TQ3XAddContactView::Translate() {
  TitleLabel->setText("Add a contact");
  InformationLabel->setText("Please enter the email address of your contact");
  EmailEdit->setTextPrompt("Enter an Email address");
  InviteButton->setText("Invite");
  RequestContactCheckBox->setText("Add to my contacts");
  ImportContactsButton->setText("Add contacts from your address book");
}

// Null before SetController and after the controller has gone, so callers test the result.
Ptr<IQ3XAddContactController> TQ3XAddContactView::Controller() {
  Ptr<IQ3XAddContactController> controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XAddContactView::SetController(const Ptr<IQ3XAddContactController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  // The controller holds the view through a Ptr; a strong reference back would keep both alive for
  // good.
  FController = WeakRef(AController);
}

// Hides the box without unchecking it, so InviteButtonClick still passes true and the address goes
// out as a contact request, never as a new user.
void TQ3XAddContactView::AddContactMode() { RequestContactCheckBox->setVisible(false); }

void TQ3XAddContactView::InviteUserMode() { RequestContactCheckBox->setVisible(true); }

// Hides all four parts and stops the animation first, so each case lists just what it shows, and
// leaving the waiting state needs no step of its own.
void TQ3XAddContactView::SetState(TQ3XAddContactSceneState AState) {
  FState = AState;
  for (ui::Control* c :
       {static_cast<ui::Control*>(waitingAnimation), static_cast<ui::Control*>(ErrorPanel),
        static_cast<ui::Control*>(ButtonsLayout), static_cast<ui::Control*>(AddContactPanel)})
    c->setVisible(false);
  waitingAnimation->setAnimating(false);
  switch (AState) {
    case TQ3XAddContactSceneState::acssWaiting:
      waitingAnimation->setVisible(true);
      waitingAnimation->setAnimating(true);
      break;
    case TQ3XAddContactSceneState::acssActive:
      AddContactPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      // Takes the focus only while no address is typed, so returning to the active state with text
      // in the field leaves the focus where it is.
      if (EmailEdit->text().empty()) EmailEdit->setFocus();
      break;
    // Keeps the field and the buttons beside the message, so the address can be corrected and sent
    // again.
    case TQ3XAddContactSceneState::acssError:
      AddContactPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      ErrorPanel->setVisible(true);
      break;
  }
}

// The text is set before the panel appears, so the message of an earlier error does not show.
void TQ3XAddContactView::SetErrorMessage(const std::string& AMessage) {
  ErrorLabel->setText(AMessage);
  SetState(TQ3XAddContactSceneState::acssError);
}

// Passes the text exactly as typed; checking it is the controller's part, and a bad address comes
// back through SetErrorMessage.
void TQ3XAddContactView::InviteButtonClick() {
  if (const auto c = Controller()) c->AddContact(EmailEdit->text(), RequestContactCheckBox->isChecked());
}

}  // namespace q3x
