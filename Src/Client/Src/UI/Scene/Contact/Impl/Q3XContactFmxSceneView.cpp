/*
 * Builds the contact panel in code and shows one contact in it, with buttons that pass the user's
 * actions to a weakly held controller. SetState switches between the waiting animation, the error
 * text and the contact's details, while SetContactInfos fills in the details and has the status
 * icon drawn again. Icons are set in style callbacks, since applying a style brings new glyph
 * objects. Callbacks that can fire late test the shared FAlive flag, and after Finalize the
 * controller is no longer reached.
 */
#include "Client/Src/UI/Scene/Contact/Impl/Q3XContactFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace contact_view_detail {

// Special contacts are told apart by an exact match of the last name with fixed names.
bool IsRoom(const std::string& ALastName) {
  return ALastName == SpecialContactRoomSipName || ALastName == SpecialContactRoomH323Name;
}

// A phone contact counts here but is no room, because it gets an icon of its own.
bool IsPseudoContact(const std::string& ALastName) {
  return IsRoom(ALastName) || ALastName == SpecialContactPhoneName;
}

// The global helper is looked up at each call, so it is used as soon as it exists. The fallback is
// made once, on first need, and never freed, so it stays usable during program exit.
EOnlineStatusDisplayType DisplayType(UserOnlineStatusType AStatus) {
  if (TQ3XStylesHelper* helper = GlobalStylesHelper()) return helper->GetOnlineStatusDisplayType(AStatus);
  static auto* fallback = new Ptr<TQ3XStylesHelper>(Make<TQ3XStylesHelper>());
  return (*fallback)->GetOnlineStatusDisplayType(AStatus);
}

}  // namespace contact_view_detail

TQ3XContactFmxSceneView::TQ3XContactFmxSceneView(bool AWithMessageFeature,
                                                 const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager)
    : TFinalizableInterfacedFrame(nullptr) {
  // The controls must exist first: Translate, the message button and SetState below all use them
  // without a null test.
  BuildForm();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  FSceneDialogManager = ASceneDialogManager;
  Q3X_ASSERT(FSceneDialogManager != nullptr, "dm");
  // SetContactInfos can hide this button but does not show it, so a view made without the message
  // feature never gets it.
  messageBtn->setVisible(AWithMessageFeature);
  SetState(TQ3XContactSceneState::cssWaiting);
}

// The flag is cleared before anything is released, because the style, timer and language callbacks
// hold copies of it and may still be called while the controls go down. The timers go before the
// buttons their handlers point to.
TQ3XContactFmxSceneView::~TQ3XContactFmxSceneView() {
  *FAlive = false;
  FInviteTimer.reset();
  FCallTimer.reset();
  FAudioCallTimer.reset();
  FLanguageObserver.reset();
  FContactController.reset();
  FSceneDialogManager.reset();
}

void TQ3XContactFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XContactFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setPadding({6, 6, 6, 6});
  Background->setStyleName("selectedtab_background_panelstyle");
  headerLayout = NewControl<ui::Layout>(this, Background, "headerLayout", Align::MostTop);
  headerLayout->setHeight(50);
  headerLayout->setMargins({0, 0, 0, 3});
  backToListButton = NewControl<ui::StyledButton>(this, headerLayout, "backToListButton", Align::Left);
  backToListButton->setWidth(50);
  backToListButton->setText("Back");
  backToListButton->setStyleLookup("back_menu_buttonstyle");
  backToListButton->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->BackToContactList();
  };
  titleLbl = NewControl<ui::Label>(this, headerLayout, "titleLbl", Align::Client);
  titleLbl->setStyleName("menuscene_titlestyle");
  titleLbl->setText("Contact information");
  ui::SetLabelTextAlign(*titleLbl, ui::TextAlign::Center);
  waitingAnimation = NewControl<ui::AniIndicator>(this, Background, "waitingAnimation", Align::Top);
  waitingAnimation->setHeight(65);
  waitingAnimation->setMargins({0, 10, 0, 0});
  // The error panel and ContentPanel both fill the client area of Background, so at most one of
  // them may be visible; SetState sees to that.
  errorPanel = NewControl<ui::Panel>(this, Background, "errorPanel", Align::Client);
  errorPanel->setMargins({3, 3, 3, 3});
  errorPanel->setStyleName("error_panelstyle");
  errorPanel->setVisible(false);
  errorlabel = NewControl<ui::Label>(this, errorPanel, "errorlabel", Align::Client);
  errorlabel->setMargins({3, 3, 3, 3});
  errorlabel->setStyleName("error_labelstyle");
  errorlabel->setWordWrap(true);
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  ContentPanel->setPadding({3, 3, 3, 3});
  ContentPanel->setMargins({0, 3, 0, 0});
  ContentPanel->setStyleName("empty_backgroundstyle");
  infosLayout = NewControl<ui::Layout>(this, ContentPanel, "infosLayout", Align::MostTop);
  infosLayout->setHeight(85);
  UserStatusLayout = NewControl<ui::Layout>(this, infosLayout, "UserStatusLayout", Align::MostLeft);
  UserStatusLayout->setWidth(65);
  UserStatusPanel = NewControl<ui::StyledControl>(this, UserStatusLayout, "UserStatusPanel", Align::Client);
  UserStatusPanel->setMargins({6, 13, 0, 13});
  // The handler is set before the style name at the end of BuildForm, so the first styling reaches
  // it too. No contact is known at that point, and it returns without drawing.
  UserStatusPanel->onApplyStyleLookup = [this, alive = FAlive](ui::Control*) {
    if (*alive) UserStatusPanelApplyStyleLookup();
  };
  contactNameLbl = NewControl<ui::Label>(this, infosLayout, "contactNameLbl", Align::Top);
  contactNameLbl->setHeight(42);
  contactNameLbl->setMargins({6, 0, 0, 0});
  contactNameLbl->setStyleName("h3_b_labelstyle");
  contactEmailLbl = NewControl<ui::Label>(this, infosLayout, "contactEmailLbl", Align::Client);
  contactEmailLbl->setMargins({6, 0, 0, 0});
  contactEmailLbl->setStyleName("a_labelstyle");
  actionsLayout = NewControl<ui::Layout>(this, ContentPanel, "actionsLayout", Align::Top);
  actionsLayout->setMargins({0, 6, 0, 0});
  actionsLayout->setHeight(331);
  // Button is the address of the view's field, so one loop can both create a control and store it.
  struct TButtonRow {
    ui::StyledButton** Button;
    const char* Name;
    const char* Text;
    const char* PathStyle;
  };
  // The captions of the two call buttons last only until the constructor calls Translate, and the
  // invite caption is replaced when SetState enters cssShowingInfosCurrent.
  const TButtonRow rows[] = {
      {&inviteBtn, "inviteBtn", "Invite to the current meeting", "phone_light_pathstyle"},
      {&callBtn, "callBtn", "Video call", "camera_light_pathstyle"},
      {&AudioCallBtn, "AudioCallBtn", "Audio call", "speaker_pathstyle"},
      {&messageBtn, "messageBtn", "Send a message...", "icon_chat_light_pathstyle"},
      {&deleteBtn, "deleteBtn", "Delete", "trash_light_pathstyle"},
  };
  // Top-aligned children stack by their position: each starts below the one
  // before, so that a button hidden and shown again keeps its place.
  float top = 0;
  for (const TButtonRow& row : rows) {
    ui::StyledButton* b = NewControl<ui::StyledButton>(this, actionsLayout, row.Name, Align::Top);
    b->setPosition({0, top});
    // 60 is the height of 50 plus the bottom margin of 10, so the tops are 0, 60, 120, 180 and
    // 240. The last row ends at 300, inside the 331 of actionsLayout; a change to one of these
    // numbers has to be carried to the others.
    top += 60;
    b->setHeight(50);
    b->setMargins({0, 0, 0, 10});
    b->setText(row.Text);
    // The button and the path are captured by value because the table is gone when BuildForm
    // returns. The path points to a string literal, which lives on.
    b->onApplyStyleLookup = [this, b, path = row.PathStyle, alive = FAlive](ui::Control*) {
      if (*alive) ButtonApplyStyleLookup(b, path);
    };
    b->setStyleLookup("menu_light_buttonstyle");
    *row.Button = b;
  }
  // The button is disabled even when no controller answered. Each of these three buttons has its
  // own timer, so pressing one leaves the others usable.
  inviteBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->InviteContactToInstantMeeting(false);
    DisableFor5s(inviteBtn, FInviteTimer);
  };
  callBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->CallContact(false);
    DisableFor5s(callBtn, FCallTimer);
  };
  AudioCallBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->CallContact(true);
    DisableFor5s(AudioCallBtn, FAudioCallTimer);
  };
  messageBtn->onClick = [this](ui::Control*) {
    if (auto c = Controller()) c->SendTextMessage();
  };
  deleteBtn->onClick = [this](ui::Control*) { deleteBtnClick(); };
  UserStatusPanel->setStyleLookup("userstatus_light_panelstyle");
}

// The call buttons take their captions from the language texts; the other
// captions are the form's own.
void TQ3XContactFmxSceneView::Translate() {
  callBtn->setText(GetRSText("RS_CALL_START_CAPTION"));
  AudioCallBtn->setText(GetRSText("RS_AUDIOCALL_START_CAPTION"));
}

void TQ3XContactFmxSceneView::SetController(const Ptr<IQ3XContactSceneController>& AContactController) {
  // The weak reference keeps the view from holding its controller alive. A null controller clears
  // the reference and then fails the assertion.
  FContactController = AContactController ? WeakRef(AContactController) : nullptr;
  Q3X_ASSERT(FContactController != nullptr, "cc");
}

// Gives a strong reference for the length of one action, or null when the view is finalized or the
// controller is gone, so callers test the result each time and do not store it.
Ptr<IQ3XContactSceneController> TQ3XContactFmxSceneView::Controller() {
  Ptr<IQ3XContactSceneController> controller;
  if (IsFinalized() || !WeakRefGetAs(FContactController, controller)) return nullptr;
  return controller;
}

void TQ3XContactFmxSceneView::SetContactInfos(const Ptr<IQ3XContactInfos>& AContactInfos) {
  Q3X_ASSERT(AContactInfos != nullptr, "ci");
  // Kept because the status icon is drawn from it again whenever the panel's style is applied.
  FContactInfos = AContactInfos;
  // Other people's texts, shown as they are.
  contactNameLbl->setText(FContactInfos->GetFullName());
  contactEmailLbl->setText(FContactInfos->GetEmail());
  // Rooms and phones are not people with a mailbox or a chat, so the address set just above is
  // blanked and the message button hidden.
  if (contact_view_detail::IsPseudoContact(FContactInfos->GetLastName())) {
    contactEmailLbl->setText("");
    messageBtn->setVisible(false);
  }
  // Only contacts from the personal source can be deleted from here.
  deleteBtn->setVisible(FContactInfos->GetSourcePersonal());
  // Marking the style as needed makes the next call really apply it, which runs the handler that
  // draws the icon. Without the mark, an already styled panel would keep the icon of the contact
  // before.
  UserStatusPanel->needStyleLookup();
  UserStatusPanel->applyStyleLookup();
}

void TQ3XContactFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  if (IsFinalized()) return;
  // The text is set before the panel becomes visible, so an older error does not show for a
  // moment.
  errorlabel->setText(AErrorMessage);
  SetState(TQ3XContactSceneState::cssError);
}

void TQ3XContactFmxSceneView::SetState(TQ3XContactSceneState ASceneState) {
  using enum TQ3XContactSceneState;
  if (IsFinalized()) return;
  FState = ASceneState;
  // Everything is switched off first and each case turns on what it needs, so a state can follow
  // any other. A new state has to show its own parts here, or the view stays blank below the
  // header.
  waitingAnimation->setVisible(false);
  waitingAnimation->setEnabled(false);
  errorPanel->setVisible(false);
  actionsLayout->setVisible(false);
  ContentPanel->setVisible(false);
  switch (ASceneState) {
    case cssWaiting:
      waitingAnimation->setVisible(true);
      waitingAnimation->setEnabled(true);
      break;
    case cssError:
      errorPanel->setVisible(true);
      break;
    // Both states show the same thing: the details and the actions without the invitation.
    case cssShowingInfosAdhoc:
    case cssShowingInfosNoInvite:
      ContentPanel->setVisible(true);
      actionsLayout->setVisible(true);
      inviteBtn->setVisible(false);
      break;
    case cssShowingInfosCurrent:
      ContentPanel->setVisible(true);
      actionsLayout->setVisible(true);
      inviteBtn->setText(GetRSText("RS_INVITE_TO_CURRENT_MEETING"));
      inviteBtn->setVisible(true);
      break;
  }
}

// Blocks a button for kContactButtonReenableMs after a click, so that a double click does not
// start the action twice. ATimer is the view's own field for that button; it is created at the
// first click and used again later.
void TQ3XContactFmxSceneView::DisableFor5s(ui::StyledButton* AButton, std::unique_ptr<ui::Timer>& ATimer) {
  if (IsFinalized()) return;
  AButton->setEnabled(false);
  if (!ATimer) ATimer = std::make_unique<ui::Timer>();
  // Stopping the timer before it is set up makes the full interval start again.
  ATimer->setEnabled(false);
  ATimer->setInterval(kContactButtonReenableMs);
  ATimer->setOnTimer([AButton, alive = FAlive](ui::Timer* ASender) {
    // A tick that arrives after the timer was stopped, as Finalize does, is ignored, and so is one
    // after the view's destruction, when AButton no longer points to a control.
    if (!*alive || !ASender->enabled()) return;
    // Makes the timer fire once per click, as it would otherwise go on repeating.
    ASender->setEnabled(false);
    AButton->setEnabled(true);
  });
  ATimer->setEnabled(true);
}

void TQ3XContactFmxSceneView::ButtonApplyStyleLookup(ui::StyledButton* AButton, const char* APathStyle) {
  Make<TQ3XFMXHelper>()->SetPath(AButton, "glyph", APathStyle, nullptr);
}

// Draws the status icon inside the panel's current style. Without a contact, or when the style
// lacks one of the named parts, it leaves the panel as it is.
void TQ3XContactFmxSceneView::UserStatusPanelApplyStyleLookup() {
  if (!FContactInfos) return;
  const EOnlineStatusDisplayType display = contact_view_detail::DisplayType(FContactInfos->GetOnlineStatus());
  auto* online = UserStatusPanel->findStyleResource<ui::Control>("onlinestatus");
  if (!online) return;
  auto* glyph = dynamic_cast<ui::Path*>(online->findByName("glyph"));
  if (!glyph) return;
  // The display type is the index into the style names, so that table must follow the order of the
  // enumeration. When the brush is not found, the glyph keeps its present colour.
  if (auto colour = fmx_helper_detail::BrushResource(OnlineStatusBrushStyles[static_cast<size_t>(display)]))
    glyph->setFillColor(*colour);
  // The status picks the first choice, and a room or phone name overrides it: a room with an
  // unknown status gets the room icon, not the question mark, but still the colour of the unknown
  // status.
  std::string path =
      display == EOnlineStatusDisplayType::osdtUNKNOWN ? "question_pathstyle" : "user_pathstyle";
  const std::string last = FContactInfos->GetLastName();
  if (contact_view_detail::IsRoom(last))
    path = "roomip_pathstyle";
  else if (last == SpecialContactPhoneName)
    path = "phone_light_pathstyle";
  glyph->setDataStyleLookup(path);
}

void TQ3XContactFmxSceneView::deleteBtnClick() {
  if (IsFinalized() || !FSceneDialogManager) return;
  // The dialog's answer comes later, so the callback holds a strong reference that keeps the view
  // alive until the callback itself is released.
  Ptr<TQ3XContactFmxSceneView> self(this);
  FSceneDialogManager->ShowDialog(
      GetRSText("RS_DELETE_CONFIRMATION"), sdMessageConfirmation, {sdButtonYes, sdButtonNo},
      Method2SceneDialogCallback([self](TModalResult AResult) { self->OnDeleteConfirmationClose(AResult); }));
}

void TQ3XContactFmxSceneView::OnDeleteConfirmationClose(TModalResult AResult) {
  if (AResult != mrYes) return;
  // The controller is looked up only now, so a view finalized while the dialog was open deletes
  // nothing.
  if (auto c = Controller()) c->DeleteContact();
}

void TQ3XContactFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  // The timers are stopped but not destroyed, and a button still disabled at this point stays so.
  for (auto* timer : {FInviteTimer.get(), FCallTimer.get(), FAudioCallTimer.get()})
    if (timer) timer->setEnabled(false);
  FinalizeIntf(FSceneDialogManager);
}

}  // namespace q3x
