/*
 * Builds the shared controls of an attendee selection view and drives their common behaviour,
 * while the visual differences come from FStyle. Order matters: BuildFrame creates the
 * ContentPanel that BuildButtonsRow fills, MakeSaveButtons then needs both action buttons, and
 * AttachDialogManager needs FMXScene and previousBtn. After that ShowPaneState decides which
 * panels are seen and calls AdaptUI, as a resize does. Search text passes through FoldSearchText,
 * and clicks on contacts are filtered by ClickedContact. Handlers and timers capture this, so
 * Finalize and the destructor switch off FAlive, the timers and the callbacks before the members
 * they use disappear.
 */
#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFmxSceneViewBase.h"

#include "Client/Src/UI/Scene/Q3XAttendeesPaneHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// Upper limit for the width of ConstraintedLayout, applied on resize unless the view is laid out
// as a page.
constexpr float kConstrainedMaxWidth = 900;

// The style of AControl, when the form gives one.
void StyleIf(ui::Control* AControl, const char* AStyle) {
  // A null name leaves the control with the style it already has, so a form can omit optional
  // styles.
  if (AStyle) AControl->setStyleName(AStyle);
}

}  // namespace

// Only stores its arguments; no control exists until the build methods run. AApplicationContext
// may be null, in which case AttachDialogManager skips the feature lookup.
TQ3XAttendeesSelectionFmxSceneViewBase::TQ3XAttendeesSelectionFmxSceneViewBase(
    const Ptr<IQ3XApplicationContext>& AApplicationContext, bool APrevPossible,
    const TQ3XAttendeesFormStyle& AStyle)
    : TFinalizableInterfacedFrame(nullptr),
      FStyle(AStyle),
      FApplicationContext(AApplicationContext),
      FPrevPossible(APrevPossible) {}

// The controls are dereferenced without a null test, so all build steps must have run before the
// view is destroyed.
TQ3XAttendeesSelectionFmxSceneViewBase::~TQ3XAttendeesSelectionFmxSceneViewBase() {
  *FAlive = false;
  // The timers go first, because their callbacks use searchBox and other members of this object.
  FSearchBoxCaretTimer.reset();
  FSearchBoxDirectoryTimer.reset();
  searchBox->onChangeTracking = nullptr;
  searchBox->onKeyDown = nullptr;
  searchBox->onKeyUp = nullptr;
  searchBox->onEnter = nullptr;
  searchBox->onExit = nullptr;
  for (ui::RadioButton* b : {ButtonContactTypeEmail, ButtonContactTypeTel, ButtonContactTypeRoomIP,
                             ButtonSelectionTypesInvite, ButtonSelectionTypesAttendees})
    b->onChange = nullptr;
  // One list serves both events, so some entries clear a handler that was never set, which does no
  // harm.
  for (ui::Control* c :
       {static_cast<ui::Control*>(AddAllButton), static_cast<ui::Control*>(RemoveAllButton),
        static_cast<ui::Control*>(AddOrRemoveModeratorAllButton), static_cast<ui::Control*>(saveButton),
        static_cast<ui::Control*>(callButton), static_cast<ui::Control*>(previousBtn),
        static_cast<ui::Control*>(LogoPanel), static_cast<ui::Control*>(ConstraintedLayout),
        static_cast<ui::Control*>(ContactListBox), static_cast<ui::Control*>(AttendeeListBox),
        static_cast<ui::Control*>(SelectionTypesPanel), static_cast<ui::Control*>(ContactTypesPanel),
        static_cast<ui::Control*>(AttendeesHeader), static_cast<ui::Control*>(Background)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
  ContactListBox->onViewportPositionChange = nullptr;
  AttendeeListBox->onViewportPositionChange = nullptr;
}

void TQ3XAttendeesSelectionFmxSceneViewBase::BuildFrame() {
  using ui::Align;
  // The nesting is FMXScene, Background, ContentLayout, ConstraintedLayout. The margins sit on
  // ContentLayout, so the width limit on ConstraintedLayout applies inside them.
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins(FStyle.ContentMargins);
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->onResize = [this](ui::Control*) { ConstraintedLayoutResize(); };

  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(50);
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::Left);
  LogoPanel->setWidth(FStyle.LogoWidth);
  LogoPanel->setStyleName(FStyle.LogoStyle);
  // The panel acts as a button that quits, so it has to take part in hit testing to receive the
  // click.
  LogoPanel->setHitTest(true);
  LogoPanel->onClick = [this](ui::Control*) { QuitClicked(); };
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setStyleName(FStyle.TitleStyle);
  titleLabel->setMargins(FStyle.TitleMargins);

  // WaitingPanel and ContentPanel both fill the space below the header, one over the other;
  // ShowPaneState hides both and then shows just one of them.
  WaitingPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "WaitingPanel", Align::Client);
  WaitingPanel->setStyleName(FStyle.WaitingStyle);
  waitingAnimation = NewControl<ui::AniIndicator>(this, WaitingPanel, "waitingAnimation", Align::Center);
  ContentPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("content_panelstyle");
  ContentPanel->setPadding(FStyle.ContentPadding);
}

void TQ3XAttendeesSelectionFmxSceneViewBase::BuildButtonsRow() {
  using ui::Align;
  // MostBottom keeps the buttons below ErrorPanel and SeatsLabel, which are aligned to Bottom in
  // the same parent.
  ButtonsLayout = NewControl<ui::Layout>(this, ContentPanel, "ButtonsLayout", Align::MostBottom);
  ButtonsLayout->setHeight(FStyle.ButtonsHeight);
  ButtonsLayout->setMargins({0, 6, 0, 0});
  previousBtn = NewControl<ui::Button>(this, ButtonsLayout, "previousBtn", Align::Left);
  previousBtn->setWidth(140);
  StyleIf(previousBtn, FStyle.PreviousStyle);
  previousBtn->onClick = [this](ui::Control*) { BackClicked(); };
  saveButton = NewControl<ui::Button>(this, ButtonsLayout, "saveButton", Align::Right);
  saveButton->setWidth(140);
  StyleIf(saveButton, FStyle.SaveStyle);
  saveButton->onClick = [this](ui::Control*) { SaveClicked(); };
  callButton = NewControl<ui::Button>(this, ButtonsLayout, "callButton", Align::Right);
  callButton->setWidth(140);
  StyleIf(callButton, FStyle.CallStyle);
  // Both action buttons run SaveClicked. They differ in caption and style, and ShowCall picks the
  // one that is seen.
  callButton->onClick = [this](ui::Control*) { SaveClicked(); };
  ErrorPanel = NewControl<ui::Panel>(this, ContentPanel, "ErrorPanel", Align::Bottom);
  ErrorPanel->setHeight(FStyle.ErrorHeight);
  ErrorPanel->setStyleName("error_panelstyle");
  errorLabel = NewControl<ui::Label>(this, ErrorPanel, "errorLabel", Align::Client);
  errorLabel->setWordWrap(true);
  StyleIf(errorLabel, FStyle.ErrorLabelStyle);
  SeatsLabel = NewControl<ui::Label>(this, ContentPanel, "SeatsLabel", Align::Bottom);
  SeatsLabel->setHeight(24);
  StyleIf(SeatsLabel, FStyle.SeatsStyle);
}

void TQ3XAttendeesSelectionFmxSceneViewBase::BuildSearchBox(ui::Control* AParent) {
  using ui::Align;
  searchBox = NewControl<ui::Memo>(this, AParent, "searchBox", Align::Top);
  searchBox->setHeight(FStyle.SearchBoxHeight);
  searchBox->setMargins({0, 6, 0, 6});
  searchBox->setShowScrollBars(false);
  StyleIf(searchBox, FStyle.SearchBoxStyle);
  searchBox->onChangeTracking = [this](ui::Control*) { searchBoxChangeTracking(); };
  // Typing Enter must not add a line to the memo, which stands in for a one-line field. Clearing
  // both the key and the character consumes the event. Line breaks that arrive by pasting do not
  // pass here and are joined by FoldSearchText.
  const ui::KeyHandler swallowEnter = [](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return && AChar != U'\r' && AChar != U'\n') return;
    AKey = 0;
    AChar = 0;
  };
  searchBox->onKeyDown = swallowEnter;
  searchBox->onKeyUp = swallowEnter;
  // The placeholder is a label lying inside the memo, so it has to be hidden by hand: on entering
  // always, and on leaving unless the text is empty.
  SearchBoxPlaceHolder = NewControl<ui::Label>(this, searchBox, "SearchBoxPlaceHolder", Align::Client);
  SearchBoxPlaceHolder->setMargins({8, 0, 8, 0});
  StyleIf(SearchBoxPlaceHolder, FStyle.PlaceHolderStyle);
  searchBox->onEnter = [this](ui::Control*) { SearchBoxPlaceHolder->setVisible(false); };
  searchBox->onExit = [this](ui::Control*) { SearchBoxPlaceHolder->setVisible(searchBox->text().empty()); };
}

void TQ3XAttendeesSelectionFmxSceneViewBase::StyleAttendeesHeaderButtons() {
  // APathStyle is kept as a bare pointer and read each time the style is applied, so it must
  // outlive the button; the string literals passed below do.
  const auto glyph = [this](ui::StyledButton* AButton, const char* APathStyle) {
    AButton->setSize(FStyle.HeaderButtonSize);
    AButton->onApplyStyleLookup = [AButton, APathStyle](ui::Control*) {
      ui::Path* path = nullptr;
      if (TStyledControlHelper::TryFindChild(AButton, "glyph", path)) path->setDataStyleLookup(APathStyle);
    };
    // Set after the handler, so that the handler is already in place when this lookup gets
    // applied.
    AButton->setStyleLookup(FStyle.HeaderButtonLookup);
  };
  glyph(AddOrRemoveModeratorAllButton, "crown_simple_fill_pathstyle");
  glyph(RemoveAllButton, "trash_fill_pathstyle");
}

// ALastScroll is captured by reference and written on every scroll, so it must live as long as the
// handler, as a member of the view does. ClickedContact compares such a tick to tell a scroll from
// a click.
void TQ3XAttendeesSelectionFmxSceneViewBase::TrackListBox(ui::ListBox* AListBox, uint32_t& ALastScroll) {
  AListBox->onViewportPositionChange = [&ALastScroll](ui::Control*) { ALastScroll = GetListBoxTick(); };
  AListBox->onResize = [this, AListBox](ui::Control*) { ListBoxResized(AListBox); };
}

// Puts the buttons in one group so that checking one unchecks the others. A switch changes two
// buttons, the old one and the new one; with AOnlyWhenChecked the callback runs just for the one
// that ends up checked, otherwise for each change.
void TQ3XAttendeesSelectionFmxSceneViewBase::GroupRadioButtons(
    std::initializer_list<ui::RadioButton*> AButtons, const char* AGroupName, const char* AStyle,
    std::function<void()> AOnChange, bool AOnlyWhenChecked) {
  for (ui::RadioButton* b : AButtons) {
    b->setGroupName(AGroupName);
    StyleIf(b, AStyle);
    if (AOnlyWhenChecked)
      b->onChange = [b, AOnChange](ui::Control*) {
        if (b->isChecked()) AOnChange();
      };
    else
      b->onChange = [AOnChange](ui::Control*) { AOnChange(); };
  }
}

void TQ3XAttendeesSelectionFmxSceneViewBase::TranslateCommon() {
  subtitleLabel->setText("Invite attendees");
  ButtonSelectionTypesInvite->setText("Invite");
  ButtonSelectionTypesAttendees->setText("Attendees");
  ButtonContactTypeEmail->setText("Email");
  ButtonContactTypeTel->setText("Phone");
  ButtonContactTypeRoomIP->setText("SIP / H.323");
  NoContactLabel->setText("You do not have any contact");
  ContactsTitleLabel->setText("Contacts");
  AddAllButton->setText("Add all contacts");
  AttendeesTitle->setText("Selected attendees");
  AttendeesHeaderTitle->setText("Attendees");
  previousBtn->setText("Previous");
  saveButton->setText("Finish");
  callButton->setText("Call");
  // This is the email wording whichever type is checked; ShowSearchPlaceHolder sets the text that
  // goes with a given type.
  SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteEmailAddress"));
}

// Must run after BuildButtonsRow and before ShowPaneState or ShowCall, which use FOnlyOneButton
// without testing it.
void TQ3XAttendeesSelectionFmxSceneViewBase::MakeSaveButtons() {
  FOnlyOneButton = std::make_unique<TOnlyOneFMXControlVisible>(
      std::initializer_list<ui::Control*>{saveButton, callButton}, saveButton, true, true);
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
}

// Besides the dialog manager this sets up the caret timer and the attendee click listener, so it
// has to run before search text is folded or attendees are listed.
void TQ3XAttendeesSelectionFmxSceneViewBase::AttachDialogManager(
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager) {
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  FSceneDialogManager->SetParent(FMXScene);
  previousBtn->setVisible(FPrevPossible);
  if (FApplicationContext) {
    Ptr<IQ3XUserFeaturesManager> features;
    // Only the exact text "true" turns the feature on. Without a context or a features manager the
    // flag keeps its earlier value.
    if (Supports<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager),
                                          features))
      FIsInviteContactFeatureOn = features->GetFeatureOption("InviteContact") == "true";
  }
  // Works as a one-shot: FoldSearchText enables it and the callback disables it again. The caret
  // thus moves about 100 ms after the text was replaced, outside the change event itself.
  FSearchBoxCaretTimer = std::make_unique<ui::Timer>();
  FSearchBoxCaretTimer->setEnabled(false);
  FSearchBoxCaretTimer->setInterval(100);
  FSearchBoxCaretTimer->setOnTimer([this](ui::Timer*) {
    // The pasted lines were joined into one: its end is the text's end.
    searchBox->setCaretPosition({0, searchBox->length()});
    FSearchBoxCaretTimer->setEnabled(false);
  });
  // The listener can be held by others for longer than the view lives. The weak pointer fails to
  // lock once the view is destroyed, and the flag is false once it is finalized, so a late click
  // does nothing in either case.
  FAttendeeClickListener = Method2ItemClickListener(
      [alive = std::weak_ptr<bool>(FAlive), this](const IInterfacePtr& AData, int32_t ACode) {
        if (const auto a = alive.lock(); a && *a) ClickOnAttendee(AData, ACode);
      });
}

// Email is the fallback when no button is checked, which can happen after ShowAllowedContactTypes
// unchecks a hidden type.
TContactType TQ3XAttendeesSelectionFmxSceneViewBase::CheckedContactType() const {
  if (ButtonContactTypeTel->isChecked()) return TContactType::eContactTel;
  if (ButtonContactTypeRoomIP->isChecked()) return TContactType::eContactRoomIP;
  return TContactType::eContactEmail;
}

// Tests the one address string of the user against the checked type: it must look like a phone
// number for Tel and like an email address for Email. RoomIP accepts every user.
bool TQ3XAttendeesSelectionFmxSceneViewBase::FitsContactType(const IQ3XUserInfosPtr& AUser) const {
  switch (CheckedContactType()) {
    case TContactType::eContactTel:
      return IsPhoneNumberAddress(AUser->GetEmail());
    case TContactType::eContactEmail:
      return IsValidEmail(AUser->GetEmail());
    default:
      return true;
  }
}

// Returns the user to act on, or null when the click is to be ignored: the list was scrolled a
// moment ago, the moderator control was hit, or the address does not fit the checked type. The
// item must implement IQ3XUserInfos.
IQ3XUserInfosPtr TQ3XAttendeesSelectionFmxSceneViewBase::ClickedContact(const IInterfacePtr& AItemInfos,
                                                                        int32_t AClickedControl) const {
  if (ListBoxScrolledRecently(FLastScrollTimeContact) || AClickedControl == ClickedControlModerator)
    return nullptr;
  const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AItemInfos);
  Q3X_ASSERT(user != nullptr, "ui");
  return FitsContactType(user) ? user : nullptr;
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ShowAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled,
                                                                     bool APSTN_enabled,
                                                                     bool ADirectory_enabled) {
  FUserFeatureSIP_enabled = ASIP_enabled;
  FUserFeatureH323_enabled = AH323_enabled;
  FUserFeaturePSTN_enabled = APSTN_enabled;
  FUserFeatureDirectory_enabled = ADirectory_enabled;
  // Created on the first call that allows the directory and then kept, so repeated calls do not
  // replace a timer that may be running.
  if (ADirectory_enabled && !FSearchBoxDirectoryTimer) {
    FSearchBoxDirectoryTimer = std::make_unique<ui::Timer>();
    FSearchBoxDirectoryTimer->setEnabled(false);
    FSearchBoxDirectoryTimer->setInterval(500);
    FSearchBoxDirectoryTimer->setOnTimer([this](ui::Timer*) { SearchBoxDirectoryTimerFired(); });
  }
  // Email is offered only as an alternative to another type, so the two others are decided first.
  // With H.323 alone allowed, RoomIP and Email are shown and Tel is hidden; with nothing allowed,
  // the whole panel disappears.
  ButtonContactTypeRoomIP->setVisible(ASIP_enabled || AH323_enabled);
  ButtonContactTypeTel->setVisible(APSTN_enabled);
  ButtonContactTypeEmail->setVisible(ButtonContactTypeRoomIP->visible() || ButtonContactTypeTel->visible());
  ContactTypesPanel->setVisible(ButtonContactTypeEmail->visible());
  // A hidden type is no longer the checked one.
  if (FStyle.UncheckHiddenTypes)
    for (ui::RadioButton* b : {ButtonContactTypeTel, ButtonContactTypeRoomIP})
      if (!b->visible() && b->isChecked()) b->setChecked(false);
  // Comes last because the spacing depends on which buttons ended up visible.
  SpreadRadioButtons(ContactTypesPanel);
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ShowSearchPlaceHolder(TContactType AContactType) {
  switch (AContactType) {
    case TContactType::eContactTel:
      SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPastePhoneNumber"));
      break;
    case TContactType::eContactRoomIP:
      SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteRoomIPAddress"));
      break;
    default:
      SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteEmailAddress"));
      break;
  }
}

// Reduces the memo's text to one line in ALine and returns true when the caller should go on. It
// returns false, with ALine untouched, for the nested change event that its own setText raises.
bool TQ3XAttendeesSelectionFmxSceneViewBase::FoldSearchText(std::string& ALine) {
  if (FChangingSearchText) return false;
  ALine = OneLineSearchText(searchBox->text());
  if (searchBox->lineCount() > 1) {
    // The flag covers just the setText call. Without it the change handler would run again for the
    // same edit and handle the text twice.
    FChangingSearchText = true;
    searchBox->setText(ALine);
    FChangingSearchText = false;
    // Replacing the text disturbs the caret, so it is sent to the end shortly afterwards; an empty
    // line needs no move.
    if (!ALine.empty()) FSearchBoxCaretTimer->setEnabled(true);
  }
  // While the memo has the focus the placeholder is left to onEnter, which keeps it hidden even
  // when the text is empty.
  if (!searchBox->isFocused()) SearchBoxPlaceHolder->setVisible(searchBox->text().empty());
  return true;
}

// Hides all four areas first, so each case lists only what it shows. ErrorPanel and ButtonsLayout
// lie inside ContentPanel and need it visible as well.
void TQ3XAttendeesSelectionFmxSceneViewBase::ShowPaneState(TQ3XAttendeesPaneState AState) {
  using S = TQ3XAttendeesPaneState;
  for (ui::Control* c : {static_cast<ui::Control*>(WaitingPanel), static_cast<ui::Control*>(ContentPanel),
                         static_cast<ui::Control*>(ErrorPanel), static_cast<ui::Control*>(ButtonsLayout)})
    c->setVisible(false);
  switch (AState) {
    case S::Waiting:
      WaitingPanel->setVisible(true);
      break;
    case S::Active:
      ContentPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      break;
    case S::Error:
      ContentPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      ErrorPanel->setVisible(true);
      break;
    // Leaves only the attendee list, stretched over the free space. The other cases do not bring
    // back the controls hidden here or restore the alignment. The button row stays only if there
    // is a previous step to return to.
    case S::Consult:
      ContentPanel->setVisible(true);
      for (ui::Control* c :
           {static_cast<ui::Control*>(ContactsLayout), static_cast<ui::Control*>(subtitleLabel),
            static_cast<ui::Control*>(SelectionTypesPanel), static_cast<ui::Control*>(AttendeesHeader),
            static_cast<ui::Control*>(AttendeesHeaderLinePanel)})
        c->setVisible(false);
      AttendeesLayout->setAlign(ui::Align::Client);
      ButtonsLayout->setVisible(FPrevPossible);
      break;
  }
  // The state and FFirstAdaptUI are set before AdaptUI runs, so the layout is computed for the new
  // state and as if for the first time.
  FPaneState = AState;
  FOnlyOneButton->SetVisible(AState != S::Consult || FPrevPossible);
  FFirstAdaptUI = true;
  AdaptUI();
}

// Turns the framed view into a plain page: no header, hence no logo to click for quitting, no
// outer margins, and no width limit from then on, because ConstraintedLayoutResize tests the flag
// set here.
void TQ3XAttendeesSelectionFmxSceneViewBase::LayoutPanesAsPage() {
  FIsLaidoutAsPage = true;
  HeaderLayout->setVisible(false);
  subtitleLabel->setVisible(false);
  // Reads the margins and writes them back, so that only the bottom one changes.
  ui::Bounds m = ContactTypesPanel->margins();
  m.bottom = 20;
  ContactTypesPanel->setMargins(m);
  ContentLayout->setMargins({});
  ContentPanel->setMargins({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ShowCall(bool AValue) {
  // The selection changes first, so that UpdateSaveButton works on the button now in use.
  FOnlyOneButton->SetSelected(AValue ? callButton : saveButton);
  UpdateSaveButton();
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ShowAvailableSeats(int32_t AValue) {
  FAvailableSeats = AValue;
  SeatsLabel->setText(Format(GetRSText("RS_AvailableSeats"), AValue));
  // With no seat left the contact list stops reacting: 1 keeps it enabled, while 0 or a negative
  // count disables it.
  ContactListBox->setEnabled(AValue > 0);
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ConstraintedLayoutResize() {
  if (!FIsLaidoutAsPage)
    ResizeConstrainedLayout(ConstraintedLayout, {0, 0, kConstrainedMaxWidth, 0}, true, nullptr);
  AdaptUI();
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ListBoxResized(ui::ListBox* AListBox) {
  FitListBoxColumns(AListBox);
}

// Without a dialog manager the message is dropped and ACallBack is not called, so callers must not
// rely on an answer. ShowCustomDialog behaves the same way.
void TQ3XAttendeesSelectionFmxSceneViewBase::ShowDialog(const std::string& AMessage, TQ3XMessageType AType,
                                                        TQ3XMessageButtons AButtonKinds,
                                                        const Ptr<IQ3XSceneDialogCallback>& ACallBack) {
  if (FSceneDialogManager) FSceneDialogManager->ShowDialog(AMessage, AType, AButtonKinds, ACallBack);
}

void TQ3XAttendeesSelectionFmxSceneViewBase::ShowCustomDialog(
    const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
    TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
    const TQ3XMessageButtonsText& ACustomButtonNames) {
  if (FSceneDialogManager)
    FSceneDialogManager->ShowCustomDialog(ACaption, AMessage, AType, AButtonKinds, ACallBack,
                                          ACustomButtonNames);
}

void TQ3XAttendeesSelectionFmxSceneViewBase::CloseDialog() {
  if (FSceneDialogManager) FSceneDialogManager->CloseDialog();
}

// Makes the view inert while the object may still be referenced.
void TQ3XAttendeesSelectionFmxSceneViewBase::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  *FAlive = false;
  // Either timer may be missing: the caret timer exists only after AttachDialogManager, the
  // directory one only if the directory was allowed. They are stopped here and freed in the
  // destructor.
  if (FSearchBoxCaretTimer) FSearchBoxCaretTimer->setEnabled(false);
  if (FSearchBoxDirectoryTimer) FSearchBoxDirectoryTimer->setEnabled(false);
  FinalizeIntf(FSceneDialogManager);
  FAttendeeClickListener.reset();
}

}  // namespace q3x
