/*
 * Builds the attendee selection form in code and translates between its controls and the
 * controller. Clicks, tabs and search text go to the controller, which answers by calling
 * SetContacts, UpdateDirectoryContacts and SetAttendees; these fill the list boxes through the two
 * helpers and then recompute buttons and titles. AdaptUI switches between a wide layout with both
 * panes side by side and a narrow one that shows one pane per tab. The search box is disabled
 * while a filter is applied, and FContactsRefreshed tells the timer handler whether the
 * controller's refresh has already enabled it again.
 */
#include "Client/Src/UI/Scene/GenericAttendeeSelection/Impl/Q3XGenericAttendeesSelectionFmxSceneViewImpl.h"

#include <vector>

#include "Client/Src/UI/Scene/Q3XAttendeesPaneHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The two tab rows need different group names, as radio buttons of one group exclude each other:
// picking a contact type must not uncheck the Invite tab.
constexpr const char* kGenericSelectionTypesGroup = "ButtonSelectionTypes";
constexpr const char* kGenericContactTypesGroup = "GenericAttendeesContactTypes";
// Used when the form is built and again each time AdaptUI returns to the wide layout.
constexpr float kGenericAttendeesPaneWidth = 330;

// Handed to the base class before BuildForm runs. The content margin of 50 is written again by the
// wide branch of AdaptUI, so a change here has to be made there too.
const TQ3XAttendeesFormStyle kGenericAttendeesFormStyle = {
    .ContentMargins = {0, 3, 0, 50},
    .LogoWidth = 35,
    .LogoStyle = "users_panelstyle",
    .TitleStyle = "h3_labelstyle",
    .TitleMargins = {15, 0, 0, 0},
    .WaitingStyle = "transparent_panelstyle",
    .ContentPadding = {16, 6, 16, 6},
    .ButtonsHeight = 50,
    .PreviousStyle = "meeting_previous_border_buttonstyle",
    .SaveStyle = "end_no_logo_buttonstyle",
    .CallStyle = "callthem_buttonstyle",
    .ErrorHeight = 100,
    .ErrorLabelStyle = "error_labelstyle",
    .SeatsStyle = "e_labelstyle",
    .SearchBoxHeight = 48,
    .SearchBoxStyle = "searchOneLineMemoShadowStyle",
    .PlaceHolderStyle = "placeholder_shadow_memo_labelstyle",
    .HeaderButtonSize = {40, 50},
    .HeaderButtonLookup = "CircleHeaderButton",
    .UncheckHiddenTypes = false,
};

// The scene's states and the shared pane's states are separate enums that have to agree by number.
// Reordering one of them so that the consult values part stops the build here.
static_assert(static_cast<int>(TQ3XGenericAttendeesSelectionSceneState::meassConsult) ==
              static_cast<int>(TQ3XAttendeesPaneState::Consult));

}  // namespace

// The form comes first because the title, the save buttons and the translation need its controls.
// The list helpers are stored only afterwards, so nothing that runs during BuildForm may use them.
TQ3XGenericAttendeesSelectionFmxSceneView::TQ3XGenericAttendeesSelectionFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const IQ3XGenericItemListFmxSceneHelperPtr& AContactListHelper,
    const IQ3XGenericItemListFmxSceneHelperPtr& AAttendeeListHelper,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool APrevPossible, const std::string& ATitle)
    : TQ3XAttendeesSelectionFmxSceneViewOf(AApplicationContext, APrevPossible, kGenericAttendeesFormStyle) {
  BuildForm();
  titleLabel->setText(ATitle);
  MakeSaveButtons();
  Q3X_ASSERT(AContactListHelper != nullptr, "clh");
  FContactListHelper = AContactListHelper;
  Q3X_ASSERT(AAttendeeListHelper != nullptr, "alh");
  FAttendeeListHelper = AAttendeeListHelper;
  AttachDialogManager(ASceneDialogManager);
  TranslateCommon();
  // Taken from the checked tab, so that the field agrees with the form however the tab came to be
  // checked. The state is then applied again now that the controls exist.
  FCurrentContactType = CheckedContactType();
  SetState(GetState());
}

void TQ3XGenericAttendeesSelectionFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XGenericAttendeesSelectionFmxSceneView");
  BuildFrame();
  // Fires for each change of size; AdaptUI returns early unless the width crossed its limit.
  Background->onResize = [this](ui::Control*) { AdaptUI(); };
  BuildButtonsRow();

  // These tabs choose between the panes in the narrow layout only; AdaptUI hides the whole row
  // when there is room for both.
  SelectionTypesPanel = NewControl<ui::Panel>(this, ContentPanel, "SelectionTypesPanel", Align::Top);
  SelectionTypesPanel->setHeight(50);
  SelectionTypesPanel->setStyleName("horizontal_tab_light_backgroundstyle");
  SelectionTypesPanel->onResize = [this](ui::Control*) { SpreadRadioButtons(SelectionTypesPanel); };
  ButtonSelectionTypesInvite =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesInvite", Align::Left);
  ButtonSelectionTypesAttendees =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesAttendees", Align::Left);
  GroupRadioButtons(
      {ButtonSelectionTypesInvite, ButtonSelectionTypesAttendees}, kGenericSelectionTypesGroup,
      "horizontal_tab_light_radiobuttonstyle", [this] { ButtonSelectionTypesChange(); }, false);
  subtitleLabel = NewControl<ui::Label>(this, ContentPanel, "subtitleLabel", Align::Top);
  subtitleLabel->setHeight(30);
  subtitleLabel->setStyleName("h3_labelstyle");

  PanesLayout = NewControl<ui::Layout>(this, ContentPanel, "PanesLayout", Align::Client);
  AttendeesLayout = NewControl<ui::Layout>(this, PanesLayout, "AttendeesLayout", Align::Right);
  AttendeesLayout->setWidth(kGenericAttendeesPaneWidth);
  AttendeesTitle = NewControl<ui::Label>(this, AttendeesLayout, "AttendeesTitle", Align::Top);
  AttendeesTitle->setHeight(24);
  AttendeesTitle->setStyleName("h6_labelstyle");
  AttendeesPanel = NewControl<ui::Panel>(this, AttendeesLayout, "AttendeesPanel", Align::Client);
  AttendeesPanel->setStyleName("listbox_container_w_radius_w_border_shellpanelstyle");
  AttendeesHeader = NewControl<ui::Panel>(this, AttendeesPanel, "AttendeesHeader", Align::Top);
  AttendeesHeader->setHeight(50);
  AttendeesHeader->onResize = [this](ui::Control*) { PlaceHeaderButtons(); };
  AttendeesHeaderTitle = NewControl<ui::Label>(this, AttendeesHeader, "AttendeesHeaderTitle", Align::Client);
  AttendeesHeaderTitle->setMargins({10, 0, 0, 0});
  // Neither header button is aligned by the form: PlaceHeaderButtons positions them when the
  // header is resized and after the attendees change.
  AddOrRemoveModeratorAllButton =
      NewControl<ui::StyledButton>(this, AttendeesHeader, "AddOrRemoveModeratorAllButton", Align::None);
  RemoveAllButton = NewControl<ui::StyledButton>(this, AttendeesHeader, "RemoveAllButton", Align::None);
  StyleAttendeesHeaderButtons();
  // The controller is looked up at each click rather than captured, since the form is built before
  // there need be one.
  AddOrRemoveModeratorAllButton->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->AddOrRemoveAllModeratorRight();
  };
  RemoveAllButton->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->RemoveAllAttendees();
  };
  AttendeesHeaderLinePanel =
      NewControl<ui::Panel>(this, AttendeesPanel, "AttendeesHeaderLinePanel", Align::Top);
  AttendeesHeaderLinePanel->setHeight(1);
  AttendeesHeaderLinePanel->setStyleName("line_panelstyle");
  AttendeeListBox = NewControl<ui::ListBox>(this, AttendeesPanel, "AttendeeListBox", Align::Client);
  AttendeeListBox->setStyleName("unframed_listboxstyle");
  // Stores the time of the last scroll, which ClickOnAttendee reads to tell a tap from the end of
  // a scroll. The contact list has a time field of its own.
  TrackListBox(AttendeeListBox, FLastScrollTimeAttendee);

  ContactsLayout = NewControl<ui::Layout>(this, PanesLayout, "ContactsLayout", Align::Client);
  ContactTypesPanel = NewControl<ui::Panel>(this, ContactsLayout, "ContactTypesPanel", Align::Top);
  ContactTypesPanel->setHeight(36);
  ContactTypesPanel->setStyleName("horizontal_tab2_backgroundstyle");
  ContactTypesPanel->onResize = [this](ui::Control*) { SpreadRadioButtons(ContactTypesPanel); };
  ButtonContactTypeEmail =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeEmail", Align::Left);
  ButtonContactTypeRoomIP =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeRoomIP", Align::Left);
  ButtonContactTypeTel =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeTel", Align::Left);
  GroupRadioButtons(
      {ButtonContactTypeEmail, ButtonContactTypeRoomIP, ButtonContactTypeTel}, kGenericContactTypesGroup,
      "horizontal_tab2_radiobuttonstyle", [this] { ButtonContactTypeChange(); }, true);
  BuildSearchBox(ContactsLayout);
  NoContactLabel = NewControl<ui::Label>(this, ContactsLayout, "NoContactLabel", Align::Top);
  NoContactLabel->setHeight(30);
  NoContactLabel->setStyleName("e_labelstyle");
  ContactsPanel = NewControl<ui::Panel>(this, ContactsLayout, "ContactsPanel", Align::Client);
  ContactsPanel->setStyleName("listbox_container_w_radius_w_border_shellpanelstyle");
  Contactheader = NewControl<ui::Panel>(this, ContactsPanel, "Contactheader", Align::Top);
  Contactheader->setHeight(50);
  ContactsTitleLabel = NewControl<ui::Label>(this, Contactheader, "ContactsTitleLabel", Align::Client);
  ContactsTitleLabel->setMargins({10, 0, 0, 0});
  AddAllButton = NewControl<ui::Button>(this, Contactheader, "AddAllButton", Align::Right);
  AddAllButton->setWidth(150);
  AddAllButton->setStyleName("ContactAddAllButton2");
  // Stays disabled until EndOfContactsUpdate has found somebody who can be added.
  AddAllButton->setEnabled(false);
  AddAllButton->onClick = [this](ui::Control*) {
    const auto c = Controller();
    // The contacts are collected at the click, from the rows then on display. People who are
    // attendees already may be among them; the controller skips those.
    if (c && AddAllButton->enabled()) c->AddAllAttendees(AddableContacts());
  };
  HeaderContactsPanel = NewControl<ui::Panel>(this, ContactsPanel, "HeaderContactsPanel", Align::Top);
  HeaderContactsPanel->setHeight(1);
  HeaderContactsPanel->setStyleName("line_panelstyle");
  ContactListBox = NewControl<ui::ListBox>(this, ContactsPanel, "ContactListBox", Align::Client);
  ContactListBox->setStyleName("unframed_listboxstyle");
  TrackListBox(ContactListBox, FLastScrollTimeContact);
  // The first tabs, checked once every control exists.
  ButtonSelectionTypesInvite->setChecked(true);
  ButtonContactTypeEmail->setChecked(true);
}

// Reads the rows of the list box, not the controller's contacts, so the search filter has already
// been applied. Rows that carry no user, or one that does not fit the contact type, are left out.
Ptr<IQ3XInterfaceList> TQ3XGenericAttendeesSelectionFmxSceneView::AddableContacts() const {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ContactListBox->count(); ++i) {
    const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ContactListBox->item(i)));
    if (user && FitsContactType(user)) list->Add(user);
  }
  return list;
}

// As a page the content fills the space it is given, so the padding of 16 and 6 from the form
// style is taken away again.
void TQ3XGenericAttendeesSelectionFmxSceneView::LayoutAsPage() {
  LayoutPanesAsPage();
  ContentPanel->setPadding({});
}

// The text is set before the state, so that the error pane never appears with the previous
// message.
void TQ3XGenericAttendeesSelectionFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  errorLabel->setText(AErrorMessage);
  SetState(TQ3XGenericAttendeesSelectionSceneState::meassError);
}

// Without a controller, or with a read-only one, both buttons are disabled. It runs after each
// refresh of either list, which also covers a controller that was attached after the form was
// built.
void TQ3XGenericAttendeesSelectionFmxSceneView::UpdateSaveButton() {
  const auto c = Controller();
  const bool saveable = c && c->Saveable();
  saveButton->setEnabled(saveable);
  callButton->setEnabled(saveable);
}

// Disabling a control costs it the keyboard focus, so focus and caret are saved first and restored
// on enabling: a user typing with the caret at 4 goes on at 4.
void TQ3XGenericAttendeesSelectionFmxSceneView::EnableSearchBox(bool AEnabled) {
  // Without this check a second disabling would overwrite the saved focus with that of a box
  // already disabled, and typing could not resume.
  if (searchBox->enabled() == AEnabled) return;
  if (!AEnabled) {
    FIsSearchBoxFocused = searchBox->isFocused();
    FSelStart = searchBox->caretPosition().pos;
    searchBox->setEnabled(false);
    return;
  }
  searchBox->setEnabled(true);
  if (FIsSearchBoxFocused) {
    searchBox->setFocus();
    searchBox->setCaretPosition({0, FSelStart});
  }
  // Used up once restored, so a focus saved for one search is not applied to a later one.
  FIsSearchBoxFocused = false;
}

// Common end of both contact updates, reached even when no list was given. Setting the flag and
// enabling the box here is what completes a search started by the timer.
void TQ3XGenericAttendeesSelectionFmxSceneView::EndOfContactsUpdate() {
  FContactsRefreshed = true;
  UpdateSaveButton();
  EnableSearchBox(true);
  // Counts the addable rows that are not attendees yet. With five such contacts of whom five are
  // attendees the count is 0 and the button is switched off.
  int addable = 0;
  if (const auto c = Controller()) {
    const Ptr<IQ3XInterfaceList> contacts = AddableContacts();
    for (int32_t i = 0; i < contacts->GetCount(); ++i)
      if (!c->IsAttendee(Query<IQ3XUserInfos>(contacts->Get(i)))) ++addable;
  }
  AddAllButton->setEnabled(addable > 0);
  AddAllButton->setHitTest(addable > 0);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetContacts(TContactType AContactType,
                                                            const std::string& AFilter,
                                                            const Ptr<IQ3XInterfaceList>& AContacts,
                                                            const Ptr<IQ3XInterfaceList>& ADisabledContacts) {
  // A null list means the contacts have not arrived yet. The rows are then left as they are, but
  // the update is still ended, so that the search box does not stay disabled.
  if (AContacts) {
    // Judged on the whole contact list before filtering: the label says that the user has no
    // contacts, not that the search text matched none.
    NoContactLabel->setVisible(AContacts->GetCount() == 0);
    FContactListHelper->UpdateContactList(
        ContactListBox, AContacts, ADisabledContacts, AFilter,
        IQ3XFmxSceneItemClickListenerPtr(static_cast<IQ3XFmxSceneItemClickListener*>(this)), AContactType,
        FUserFeatureSIP_enabled, FUserFeatureH323_enabled, FUserFeaturePSTN_enabled,
        FIsInviteContactFeatureOn);
  }
  EndOfContactsUpdate();
}

// Goes into the same list box as the contacts and with the same click listener, so a click on a
// directory row ends in ClickOnItem too.
void TQ3XGenericAttendeesSelectionFmxSceneView::UpdateDirectoryContacts(
    const Ptr<IQ3XInterfaceList>& ADirectoryContacts, const Ptr<IQ3XInterfaceList>& ADisabledContacts) {
  if (ADirectoryContacts)
    FContactListHelper->UpdateDirectoryContactList(
        ContactListBox, ADirectoryContacts, ADisabledContacts,
        IQ3XFmxSceneItemClickListenerPtr(static_cast<IQ3XFmxSceneItemClickListener*>(this)));
  EndOfContactsUpdate();
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetAttendees(
    const Ptr<IQ3XInterfaceList>& AAttendees, const Ptr<IQ3XInterfaceList>& ADisabledAttendees) {
  FAttendeeListHelper->UpdateAttendeeList(AttendeeListBox, AAttendees, ADisabledAttendees,
                                          FAttendeeClickListener);
  ListBoxResized(AttendeeListBox);
  UpdateSaveButton();
  // Counted from the rows, the logged-in user's among them. With n = 1 there is nobody else to
  // remove or to make a moderator, so both buttons are off and the singular texts are used; from n
  // = 2 on the buttons work and the plural applies.
  const int n = AttendeeListBox->count();
  AddOrRemoveModeratorAllButton->setEnabled(n > 1);
  RemoveAllButton->setEnabled(n > 1);
  AttendeesHeaderTitle->setText(
      Format(GetRSText(n < 2 ? "RSAttendeeSingle" : "RSSelectedAttendeesShort"), n));
  AttendeesTitle->setText(Format(GetRSText(n < 2 ? "RSSelectedAttendeeSingle" : "RSSelectedAttendees"), n));
  // The layout comes before the buttons, because it can change the size of the header in which
  // they are placed.
  AdaptUI();
  PlaceHeaderButtons();
}

// Rearranges the form only when the width crosses the limit, apart from the first call, which has
// to lay it out whatever the width. A width equal to the limit counts as wide. The two branches
// set the same properties, so one changed in the narrow branch needs its counterpart in the wide
// one, or it would stick after resizing.
void TQ3XGenericAttendeesSelectionFmxSceneView::AdaptUI() {
  const bool narrow = Background->width() < kGenericAttendeesNarrowWidth;
  if (!FFirstAdaptUI && narrow == FIsNarrow) return;
  // Stored before any tab is checked below, since ButtonSelectionTypesChange does nothing unless
  // the narrow layout is already in force.
  FIsNarrow = narrow;
  const bool consult = Consulting();
  ui::Bounds contentMargins = ContentLayout->margins();
  if (narrow) {
    SelectionTypesPanel->setVisible(!consult);
    // Consult mode has no contacts pane, so the attendees tab is forced. Otherwise a tab the user
    // chose is kept, and Invite is only the fallback when neither is checked.
    if (consult)
      ButtonSelectionTypesAttendees->setChecked(true);
    else if (!ButtonSelectionTypesInvite->isChecked() && !ButtonSelectionTypesAttendees->isChecked())
      ButtonSelectionTypesInvite->setChecked(true);
    // Both panes take the same area here, so at most one of them may be visible; the checked tab
    // decides which.
    AttendeesLayout->setAlign(ui::Align::Client);
    ContactsLayout->setAlign(ui::Align::Client);
    ContactsLayout->setVisible(ButtonSelectionTypesInvite->isChecked() && !consult);
    AttendeesLayout->setVisible(ButtonSelectionTypesAttendees->isChecked());
    AttendeesLayout->setHeight(AttendeeListBox->count() > 2 ? 171.1f : 123.9f);
    // When laid out as a page, the header, the subtitle and the bottom margin belong to the page
    // layout and are not touched by either branch.
    if (!FIsLaidoutAsPage) {
      contentMargins.bottom = 0;
      ContentLayout->setMargins(contentMargins);
      HeaderLayout->setVisible(false);
      subtitleLabel->setVisible(false);
    }
    AttendeesTitle->setVisible(false);
    AttendeesHeaderTitle->setVisible(true);
    AttendeesLayout->setMargins({0, 3, 0, 0});
    AttendeeListBox->setMargins({0, 10, 0, 0});
    ContactsLayout->setMargins({0, 0, 0, 0});
    // Read, changed and written back, so that the other three margins keep their values.
    ui::Bounds m = ContactTypesPanel->margins();
    m.top = 0;
    ContactTypesPanel->setMargins(m);
  } else {
    SelectionTypesPanel->setVisible(false);
    // While consulting, the contacts pane is hidden and the attendees take the whole width instead
    // of their fixed column.
    AttendeesLayout->setAlign(consult ? ui::Align::Client : ui::Align::Right);
    AttendeesLayout->setWidth(kGenericAttendeesPaneWidth);
    ContactsLayout->setAlign(ui::Align::Client);
    ContactsLayout->setVisible(!consult);
    AttendeesLayout->setVisible(true);
    if (!FIsLaidoutAsPage) {
      contentMargins.bottom = 50;
      ContentLayout->setMargins(contentMargins);
      HeaderLayout->setVisible(true);
      subtitleLabel->setVisible(!consult);
    }
    AttendeesTitle->setVisible(true);
    AttendeesTitle->setMargins({0, 40, 0, 14});
    AttendeesHeaderTitle->setVisible(true);
    AttendeeListBox->setMargins({0, 0, 0, 0});
    ContactsLayout->setMargins({50, 0, 20, 0});
    AttendeesLayout->setMargins({0, 11, 50, 0});
    ui::Bounds m = ContactTypesPanel->margins();
    m.top = 13;
    ContactTypesPanel->setMargins(m);
  }
  FFirstAdaptUI = false;
}

// In the wide layout the visibility of the panes does not depend on the tabs, so a change there
// must not hide anything.
void TQ3XGenericAttendeesSelectionFmxSceneView::ButtonSelectionTypesChange() {
  if (!FIsNarrow) return;
  const bool consult = Consulting();
  ContactsLayout->setVisible(ButtonSelectionTypesInvite->isChecked() && !consult);
  AttendeesLayout->setVisible(ButtonSelectionTypesAttendees->isChecked());
}

// The field and the place holder are brought up to date before the controller is told, because it
// calls back into SetContacts straight away. While the form is being built there may be no
// controller yet.
void TQ3XGenericAttendeesSelectionFmxSceneView::ButtonContactTypeChange() {
  FCurrentContactType = CheckedContactType();
  ShowSearchPlaceHolder(FCurrentContactType);
  if (const auto c = Controller()) c->OnContactTypeChanged(FCurrentContactType);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::PlaceHeaderButtons() {
  PlaceAttendeesHeaderButtons(AttendeeListBox, AttendeesHeader, AddOrRemoveModeratorAllButton,
                              RemoveAllButton);
}

// With the timer present, further keystrokes do not restart it: strokes at 0, 100 and 450 ms lead
// to one search at 500 ms, with the text as it is then. Without the timer each accepted change
// goes to the controller at once.
void TQ3XGenericAttendeesSelectionFmxSceneView::searchBoxChangeTracking() {
  std::string line;
  if (!FoldSearchText(line)) return;
  if (FSearchBoxDirectoryTimer) {
    // The search runs 500 ms after the first keystroke of a burst.
    if (!FSearchBoxDirectoryTimer->enabled()) FSearchBoxDirectoryTimer->setEnabled(true);
    return;
  }
  if (const auto c = Controller()) c->OnSearchBoxChanged(searchBox->text());
}

// Stops the timer first, so that it fires once per burst and the next keystroke can start it
// again.
void TQ3XGenericAttendeesSelectionFmxSceneView::SearchBoxDirectoryTimerTimer() {
  if (FSearchBoxDirectoryTimer) FSearchBoxDirectoryTimer->setEnabled(false);
  EnableSearchBox(false);
  // Has to be cleared before the call: the controller refreshes the contacts from within it, and
  // EndOfContactsUpdate then sets the flag and enables the box.
  FContactsRefreshed = false;
  if (const auto c = Controller()) c->OnSearchBoxChanged(searchBox->text());
  // An unchanged filter makes the controller refresh nothing: the box must
  // not stay disabled.
  if (!FContactsRefreshed) EnableSearchBox(true);
}

// A click that ClickedContact does not turn into a user is ignored. Repeated clicks on one contact
// are harmless, as the controller adds an attendee who is listed already no second time.
void TQ3XGenericAttendeesSelectionFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos,
                                                            int32_t AClickedControl) {
  const IQ3XUserInfosPtr user = ClickedContact(AItemInfos, AClickedControl);
  if (!user) return;
  if (const auto c = Controller()) c->AddAttendee(user);
}

// What AData holds depends on the part that was clicked: the attendee itself for the background, a
// model list with the attendee under a key for the moderator button. Each branch therefore queries
// its own type, and other parts are ignored.
void TQ3XGenericAttendeesSelectionFmxSceneView::ClickOnAttendee(const IInterfacePtr& AData,
                                                                int32_t AClickedControl) {
  if (ListBoxScrolledRecently(FLastScrollTimeAttendee)) return;
  const auto c = Controller();
  if (AClickedControl == ClickedControlBackground) {
    const IQ3XAttendeeInfosPtr attendee = Query<IQ3XAttendeeInfos>(AData);
    Q3X_ASSERT(attendee != nullptr, "ai");
    // The row of the logged-in user needs no check here, since the controller refuses to remove
    // it.
    if (c) c->RemoveAttendee(attendee);
    return;
  }
  if (AClickedControl != ClickedControlModerator) return;
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(AData);
  Q3X_ASSERT(model != nullptr, "sl");
  const IQ3XAttendeeInfosPtr attendee = Query<IQ3XAttendeeInfos>(model->GetSceneModel(AttendeeUserInfosKey));
  if (!attendee || !c) return;
  // The button toggles: the attendee's present role decides which call is made, and the controller
  // refreshes the row afterwards.
  if (attendee->HasRole(TQ3XRoleType::MODERATOR))
    c->RemoveModerator(attendee);
  else
    c->AddModerator(attendee);
}

// The two list helpers are finalized here along with the view, after the base class has finished
// its own part.
void TQ3XGenericAttendeesSelectionFmxSceneView::Finalize() {
  TQ3XAttendeesSelectionFmxSceneViewOf::Finalize();
  FinalizeIntf(FContactListHelper);
  FinalizeIntf(FAttendeeListHelper);
}

}  // namespace q3x
