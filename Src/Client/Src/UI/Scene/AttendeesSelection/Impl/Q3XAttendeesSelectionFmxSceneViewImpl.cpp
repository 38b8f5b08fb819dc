/*
 * Builds and runs the view with a contact search pane and an attendee pane, side by side when wide
 * and one at a time behind two radio buttons when narrow. Clicks and batch buttons go to the
 * controller, which is fetched anew for each action and may be gone. The controller side answers
 * through SetAttendees, SetContactList and UpdateContacts, which fill the list boxes from the
 * lists kept here. Those lists are null until first set and again after Finalize, so the refresh
 * methods check them. The base class supplies the frame, the search box and the save buttons.
 */
#include "Client/Src/UI/Scene/AttendeesSelection/Impl/Q3XAttendeesSelectionFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Q3XAttendeesPaneHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The two names must differ: radio buttons exclude each other within a group, and choosing a pane
// must not uncheck the contact type.
constexpr const char* kSelectionTypesGroup = "AttendeesSelectionTypes";
constexpr const char* kContactTypesGroup = "AttendeesContactTypes";
// Used when the form is built and again whenever AdaptUI returns to the wide layout.
constexpr float kAttendeesPaneWidth = 330;

// Given to the base class by the constructor, so these values shape the shared frame and not the
// controls that BuildForm adds itself.
const TQ3XAttendeesFormStyle kAttendeesFormStyle = {
    .ContentMargins = {6, 3, 6, 50},
    .LogoWidth = 40,
    .LogoStyle = "logo_panelstyle",
    .TitleStyle = "menuscene_titlestyle",
    .TitleMargins = {},
    .WaitingStyle = "content_panelstyle",
    .ContentPadding = {3, 6, 3, 6},
    .ButtonsHeight = 44,
    .PreviousStyle = nullptr,
    .SaveStyle = nullptr,
    .CallStyle = nullptr,
    .ErrorHeight = 40,
    .ErrorLabelStyle = nullptr,
    .SeatsStyle = nullptr,
    .SearchBoxHeight = 38,
    .SearchBoxStyle = nullptr,
    .PlaceHolderStyle = nullptr,
    .HeaderButtonSize = {30, 30},
    .HeaderButtonLookup = "scene_stroke_speedbuttonstyle",
    .UncheckHiddenTypes = true,
};

// Both enums must give the consult state the same number; if they drift apart, the build stops
// here.
static_assert(static_cast<int>(TQ3XAttendeesSelectionSceneState::meassConsult) ==
              static_cast<int>(TQ3XAttendeesPaneState::Consult));

// A clone of AList (asserted to be cloneable with ATag).
Ptr<IQ3XInterfaceList> CloneList(const Ptr<IQ3XInterfaceList>& AList, const char* ATag) {
  // AList must not be null and must support cloning, and the clone must be an interface list
  // again; each of the two steps has its own assertion under the same tag.
  const Ptr<IQ3XCloneable> cloneable = Query<IQ3XCloneable>(AList);
  Q3X_ASSERT(cloneable != nullptr, ATag);
  const Ptr<IQ3XInterfaceList> clone = Query<IQ3XInterfaceList>(cloneable->Clone());
  Q3X_ASSERT(clone != nullptr, ATag);
  return clone;
}

}  // namespace

// The order matters: Translate writes to labels and SetState works on controls, so the form and
// the save buttons are built first. The last call applies the state the view already has to the
// finished form.
TQ3XAttendeesSelectionFmxSceneView::TQ3XAttendeesSelectionFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const IQ3XItemListFmxSceneHelperPtr& AContactListHelper,
    const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool APrevPossible)
    : TQ3XAttendeesSelectionFmxSceneViewOf(AApplicationContext, APrevPossible, kAttendeesFormStyle) {
  BuildForm();
  MakeSaveButtons();
  Q3X_ASSERT(AContactListHelper != nullptr, "clh");
  FContactListHelper = AContactListHelper;
  Q3X_ASSERT(AAttendeeListHelper != nullptr, "alh");
  FAttendeeListHelper = AAttendeeListHelper;
  AttachDialogManager(ASceneDialogManager);
  Translate();
  SetState(GetState());
}

TQ3XAttendeesSelectionFmxSceneView::~TQ3XAttendeesSelectionFmxSceneView() {
  *FAlive = false;
  // The timer's handler holds a bare pointer to this view, so the timer goes before the members
  // that the handler uses.
  SliderTimer.reset();
}

// Creates the controls from the outside in, since each one needs its parent to exist. The handlers
// capture this without keeping the view alive. Visibility and margins that depend on the width are
// left to AdaptUI.
void TQ3XAttendeesSelectionFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XAttendeesSelectionFmxSceneView");
  BuildFrame();
  BuildButtonsRow();

  subtitleLabel = NewControl<ui::Label>(this, ContentPanel, "subtitleLabel", Align::Top);
  subtitleLabel->setHeight(30);
  subtitleLabel->setStyleName("h6_labelstyle");
  SelectionTypesPanel = NewControl<ui::Panel>(this, ContentPanel, "SelectionTypesPanel", Align::Top);
  SelectionTypesPanel->setHeight(36);
  // The radio buttons are spread over the panel anew at each change of its size.
  SelectionTypesPanel->onResize = [this](ui::Control*) { SpreadRadioButtons(SelectionTypesPanel); };
  ButtonSelectionTypesInvite =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesInvite", Align::Left);
  ButtonSelectionTypesAttendees =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesAttendees", Align::Left);
  GroupRadioButtons(
      {ButtonSelectionTypesInvite, ButtonSelectionTypesAttendees}, kSelectionTypesGroup, nullptr,
      [this] { ButtonSelectionTypesChange(); }, false);

  PanesLayout = NewControl<ui::Layout>(this, ContentPanel, "PanesLayout", Align::Client);
  AttendeesLayout = NewControl<ui::Layout>(this, PanesLayout, "AttendeesLayout", Align::Right);
  // Starting values for the wide layout; AdaptUI changes the alignment to Client when the view is
  // narrow.
  AttendeesLayout->setWidth(kAttendeesPaneWidth);
  AttendeesTitle = NewControl<ui::Label>(this, AttendeesLayout, "AttendeesTitle", Align::Top);
  AttendeesTitle->setHeight(24);
  AttendeesTitle->setStyleName("h6_labelstyle");
  AttendeesHeader = NewControl<ui::Panel>(this, AttendeesLayout, "AttendeesHeader", Align::Top);
  AttendeesHeader->setHeight(36);
  AttendeesHeaderTitle = NewControl<ui::Label>(this, AttendeesHeader, "AttendeesHeaderTitle", Align::Client);
  // These two buttons are not aligned by the layout. SliderTimerTimer places them, with the list
  // box and the header as its guide.
  AddOrRemoveModeratorAllButton =
      NewControl<ui::StyledButton>(this, AttendeesHeader, "AddOrRemoveModeratorAllButton", Align::None);
  RemoveAllButton = NewControl<ui::StyledButton>(this, AttendeesHeader, "RemoveAllButton", Align::None);
  StyleAttendeesHeaderButtons();
  AddOrRemoveModeratorAllButton->onClick = [this](ui::Control*) { AddOrRemoveModeratorAllButtonClick(); };
  RemoveAllButton->onClick = [this](ui::Control*) { RemoveAllButtonClick(); };
  AttendeesHeaderLinePanel =
      NewControl<ui::Panel>(this, AttendeesLayout, "AttendeesHeaderLinePanel", Align::Top);
  AttendeesHeaderLinePanel->setHeight(1);
  AttendeesHeaderLinePanel->setStyleName("line_panelstyle");
  AttendeeListBox = NewControl<ui::ListBox>(this, AttendeesLayout, "AttendeeListBox", Align::Client);
  // Records when the list was last scrolled, which ClickOnAttendee uses to ignore clicks that
  // belong to a scroll.
  TrackListBox(AttendeeListBox, FLastScrollTimeAttendee);

  ContactsLayout = NewControl<ui::Layout>(this, PanesLayout, "ContactsLayout", Align::Client);
  ContactTypesPanel = NewControl<ui::Panel>(this, ContactsLayout, "ContactTypesPanel", Align::Top);
  ContactTypesPanel->setHeight(36);
  ContactTypesPanel->onResize = [this](ui::Control*) { SpreadRadioButtons(ContactTypesPanel); };
  ButtonContactTypeEmail =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeEmail", Align::Left);
  ButtonContactTypeTel =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeTel", Align::Left);
  ButtonContactTypeRoomIP =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeRoomIP", Align::Left);
  GroupRadioButtons(
      {ButtonContactTypeEmail, ButtonContactTypeTel, ButtonContactTypeRoomIP}, kContactTypesGroup, nullptr,
      [this] { ButtonContactTypeChange(); }, true);
  BuildSearchBox(ContactsLayout);
  Contactheader = NewControl<ui::Panel>(this, ContactsLayout, "Contactheader", Align::Top);
  Contactheader->setHeight(36);
  ContactsTitleLabel = NewControl<ui::Label>(this, Contactheader, "ContactsTitleLabel", Align::Client);
  AddAllButton = NewControl<ui::Button>(this, Contactheader, "AddAllButton", Align::Right);
  AddAllButton->setWidth(150);
  // Stays off until UpdateContacts finds a row that can be added.
  AddAllButton->setEnabled(false);
  AddAllButton->onClick = [this](ui::Control*) { AddAllButtonClick(); };
  NoContactLabel = NewControl<ui::Label>(this, ContactsLayout, "NoContactLabel", Align::Top);
  NoContactLabel->setHeight(30);
  ContactListBox = NewControl<ui::ListBox>(this, ContactsLayout, "ContactListBox", Align::Client);
  TrackListBox(ContactListBox, FLastScrollTimeContact);

  // The timer runs from here until Finalize, calling PlaceAttendeesHeaderButtons on each tick, so
  // the header buttons follow the list without a resize or scroll event.
  SliderTimer = std::make_unique<ui::Timer>();
  SliderTimer->setInterval(100);
  SliderTimer->setOnTimer([this](ui::Timer*) { SliderTimerTimer(); });
  SliderTimer->setEnabled(true);
}

void TQ3XAttendeesSelectionFmxSceneView::Translate() {
  titleLabel->setText("Meeting Scheduling");
  TranslateCommon();
}

// Turning the timer off first makes it fire once for each pause in typing; left on, it would
// repeat the search.
void TQ3XAttendeesSelectionFmxSceneView::SearchBoxDirectoryTimerFired() {
  FSearchBoxDirectoryTimer->setEnabled(false);
  RefreshContacts();
}

// The placeholder is changed first so that it matches the type for which the contacts are then
// requested.
void TQ3XAttendeesSelectionFmxSceneView::ButtonContactTypeChange() {
  ShowSearchPlaceHolder(CheckedContactType());
  RefreshContacts();
}

// Nothing happens when FoldSearchText answers false. With the directory timer present, "ab" has
// two UTF-16 units and refreshes at once, while "abc" has three and waits for the timer. Without
// that timer each accepted change refreshes at once.
void TQ3XAttendeesSelectionFmxSceneView::searchBoxChangeTracking() {
  std::string line;
  if (!FoldSearchText(line)) return;
  if (FSearchBoxDirectoryTimer && Utf16Length(line) > 2) {
    // Off and on again starts the waiting time anew, so fast typing leads to one search after the
    // last key and not one per key.
    FSearchBoxDirectoryTimer->setEnabled(false);
    FSearchBoxDirectoryTimer->setEnabled(true);
    return;
  }
  RefreshContacts();
}

// Asks the controller for contacts that match the search box and the checked type; the rows
// themselves are filled in UpdateContacts. The label for an empty list is set before the early
// return, so it also shows while no list has been given.
void TQ3XAttendeesSelectionFmxSceneView::RefreshContacts() {
  NoContactLabel->setVisible(!FContactList || FContactList->GetCount() == 0);
  if (!FContactList) return;
  if (const auto c = Controller()) c->GetContactList(searchBox->text(), CheckedContactType());
}

// Null directory contacts stand for an update from the view's own contact list.
void TQ3XAttendeesSelectionFmxSceneView::UpdateContacts(const std::string& AFilter,
                                                        TContactType AContactType) {
  UpdateContacts(AFilter, AContactType, nullptr);
}

// Fills the contact box in one of three ways: from a directory answer, from the own contacts with
// the invite feature on, or from the own contacts alone. The first test looks for null and not for
// an empty list, so a directory answer without people still takes the directory way.
void TQ3XAttendeesSelectionFmxSceneView::UpdateContacts(const std::string& AFilter, TContactType AContactType,
                                                        const Ptr<IQ3XInterfaceList>& ADirectoryContacts) {
  const IQ3XFmxSceneItemClickListenerPtr listener(static_cast<IQ3XFmxSceneItemClickListener*>(this));
  if (ADirectoryContacts)
    FContactListHelper->UpdateContactList(ContactListBox, ADirectoryContacts, FAttendeesList, AFilter,
                                          listener, AContactType, FUserFeatureSIP_enabled,
                                          FUserFeatureH323_enabled, FUserFeaturePSTN_enabled, true, false);
  else if (FIsInviteContactFeatureOn)
    FContactListHelper->UpdateContactListOrAddNew(ContactListBox, FContactList, FAttendeesList, AFilter,
                                                  listener, AContactType, FUserFeatureSIP_enabled,
                                                  FUserFeatureH323_enabled, FUserFeaturePSTN_enabled);
  else
    FContactListHelper->UpdateContactList(ContactListBox, FContactList, FAttendeesList, AFilter, listener,
                                          AContactType, FUserFeatureSIP_enabled, FUserFeatureH323_enabled,
                                          FUserFeaturePSTN_enabled, false, false);
  UpdateSaveButton();
  // Looks for one row that could be added: a user of the checked contact type who is not yet an
  // attendee. If the first row is an attendee and the second is not, canAdd turns true at i = 1
  // and the loop ends. Without a controller it stays false and the button is disabled.
  bool canAdd = false;
  if (const auto c = Controller())
    for (int i = 0; i < ContactListBox->count() && !canAdd; ++i) {
      // Rows that carry something other than a user give null here and are passed over.
      const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ContactListBox->item(i)));
      canAdd = user && FitsContactType(user) && !c->IsAttendee(user);
    }
  AddAllButton->setEnabled(canAdd);
}

// Selected may give null when no save button is showing, and then nothing is changed. Without a
// controller the button is disabled.
void TQ3XAttendeesSelectionFmxSceneView::UpdateSaveButton() {
  const auto c = Controller();
  if (ui::Control* shown = FOnlyOneButton->Selected()) shown->setEnabled(c && c->Saveable());
}

// Attendees and moderators are cloned, so later changes to the caller's lists do not reach this
// view. The disabled list is kept as given, without a clone.
void TQ3XAttendeesSelectionFmxSceneView::SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                                                      const Ptr<IQ3XInterfaceList>& AModerators,
                                                      const Ptr<IQ3XInterfaceList>& ADisabledAttendees) {
  FAttendeesList = CloneList(AAttendees, "al");
  FModeratorsList = CloneList(AModerators, "ml");
  FDisabledAttendeesList = ADisabledAttendees;
  ShowAttendeeSide();
  AdaptUI();
}

// Rebuilds the attendee box and everything that depends on its number of rows. A resize can lead
// here before SetAttendees has been called, hence the null check.
void TQ3XAttendeesSelectionFmxSceneView::ShowAttendeeSide() {
  if (!FAttendeesList) return;
  FAttendeeListHelper->UpdateAttendeeList(AttendeeListBox, FAttendeesList, FDisabledAttendeesList,
                                          FModeratorsList, FAttendeeClickListener);
  ListBoxResized(AttendeeListBox);
  UpdateSaveButton();
  // The count is taken after the box was refilled. The batch buttons need at least two rows. The
  // texts use the singular for 0 and 1 and the plural from 2 on.
  const int n = AttendeeListBox->count();
  AddOrRemoveModeratorAllButton->setEnabled(n > 1);
  RemoveAllButton->setEnabled(n > 1);
  ButtonSelectionTypesAttendees->setText(
      Format(GetRSText(n < 2 ? "RSAttendeeSingle" : "RSSelectedAttendeesShort"), n));
  AttendeesTitle->setText(Format(GetRSText(n < 2 ? "RSSelectedAttendeeSingle" : "RSSelectedAttendees"), n));
}

// Just stores the new moderators; the rows show them at the next ShowAttendeeSide.
void TQ3XAttendeesSelectionFmxSceneView::UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AModerators) {
  FModeratorsList = CloneList(AModerators, "ml");
}

// Keeps the caller's list itself, not a clone, unlike SetAttendees. It must be stored before
// RefreshContacts, which gives up when there is no list.
void TQ3XAttendeesSelectionFmxSceneView::SetContactList(const Ptr<IQ3XInterfaceList>& AContacts) {
  Q3X_ASSERT(AContacts != nullptr, "cl");
  FContactList = AContacts;
  RefreshContacts();
}

// An empty message clears the error and makes the view active again.
void TQ3XAttendeesSelectionFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  errorLabel->setText(AErrorMessage);
  SetState(errorLabel->text().empty() ? TQ3XAttendeesSelectionSceneState::meassActive
                                      : TQ3XAttendeesSelectionSceneState::meassError);
}

// Switches between the wide layout, with both panes side by side, and the narrow one, where the
// panes share the same area. The contact pane and the radio buttons stay hidden while consulting.
void TQ3XAttendeesSelectionFmxSceneView::AdaptUI() {
  const bool narrow = Background->width() < kAttendeesSelectionNarrowWidth;
  // The panel's visibility doubles as the record of the current layout, so nothing is done when it
  // already fits. FFirstAdaptUI forces the first pass, before that record means anything. In a
  // narrow consulting view the panel is hidden although the layout is narrow, so the work is done
  // again on each call.
  if (!FFirstAdaptUI && SelectionTypesPanel->visible() == narrow) return;
  FFirstAdaptUI = false;
  const bool consult = Consulting();
  // Read first so that just the bottom margin changes and the other three sides are written back
  // as they were.
  ui::Bounds contentMargins = ContentLayout->margins();
  if (!narrow) {
    SelectionTypesPanel->setVisible(false);
    AttendeesLayout->setAlign(ui::Align::Right);
    AttendeesLayout->setWidth(kAttendeesPaneWidth);
    AttendeesLayout->setMargins({0, 11, 50, 0});
    ContactsLayout->setAlign(ui::Align::Client);
    ContactsLayout->setMargins({50, 0, 20, 0});
    AttendeesLayout->setVisible(true);
    ContactsLayout->setVisible(!consult);
    AttendeesTitle->setVisible(true);
    AttendeesTitle->setMargins({0, 40, 0, 14});
    AttendeesHeaderTitle->setVisible(true);
    AttendeeListBox->setMargins({0, 0, 0, 0});
    ui::Bounds m = ContactTypesPanel->margins();
    m.top = 13;
    ContactTypesPanel->setMargins(m);
    // When laid out as a page, the header, the subtitle and the outer margins are left alone.
    if (!FIsLaidoutAsPage) {
      HeaderLayout->setVisible(true);
      subtitleLabel->setVisible(!consult);
      contentMargins.bottom = 50;
      ContentLayout->setMargins(contentMargins);
    }
  } else {
    SelectionTypesPanel->setVisible(!consult);
    // Consulting forces the attendee pane. Otherwise the invite pane is the default just when
    // neither button is checked, so a choice made earlier survives a change to wide and back.
    if (consult)
      ButtonSelectionTypesAttendees->setChecked(true);
    else if (!ButtonSelectionTypesInvite->isChecked() && !ButtonSelectionTypesAttendees->isChecked())
      ButtonSelectionTypesInvite->setChecked(true);
    AttendeesLayout->setAlign(ui::Align::Client);
    ContactsLayout->setAlign(ui::Align::Client);
    AttendeesTitle->setVisible(false);
    AttendeesHeaderTitle->setVisible(true);
    AttendeesLayout->setMargins({0, 3, 0, 0});
    ContactsLayout->setMargins({0, 0, 0, 0});
    AttendeeListBox->setMargins({0, 10, 0, 0});
    ui::Bounds m = ContactTypesPanel->margins();
    m.top = 0;
    ContactTypesPanel->setMargins(m);
    if (!FIsLaidoutAsPage) {
      HeaderLayout->setVisible(false);
      subtitleLabel->setVisible(false);
      contentMargins.bottom = 0;
      ContentLayout->setMargins(contentMargins);
    }
    // Both panes now fill the same area, so one of them has to be hidden according to the checked
    // button.
    ButtonSelectionTypesChange();
  }
}

// In the wide layout the radio buttons are hidden and both panes stay visible, so a change of a
// button must not hide one. Consulting passes this test because its panel is hidden in the narrow
// layout too.
void TQ3XAttendeesSelectionFmxSceneView::ButtonSelectionTypesChange() {
  if (!SelectionTypesPanel->visible() && !Consulting()) return;
  const bool attendees = ButtonSelectionTypesAttendees->isChecked();
  AttendeesLayout->setVisible(attendees);
  ContactsLayout->setVisible(!attendees && !Consulting());
}

// The base class settles the sizes first; the attendee rows are then rebuilt for the new width.
void TQ3XAttendeesSelectionFmxSceneView::ConstraintedLayoutResize() {
  TQ3XAttendeesSelectionFmxSceneViewOf::ConstraintedLayoutResize();
  ShowAttendeeSide();
}

void TQ3XAttendeesSelectionFmxSceneView::SliderTimerTimer() {
  PlaceAttendeesHeaderButtons(AttendeeListBox, AttendeesHeader, AddOrRemoveModeratorAllButton,
                              RemoveAllButton);
}

// The controller is asked for only after ClickedContact has given a user. The refresh afterwards
// lets the contact rows and the add-all button reflect the new attendee.
void TQ3XAttendeesSelectionFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos,
                                                     int32_t AClickedControl) {
  const IQ3XUserInfosPtr user = ClickedContact(AItemInfos, AClickedControl);
  const auto c = user ? Controller() : nullptr;
  if (!c) return;
  c->AddAttendee(user, false);
  RefreshContacts();
}

// A click on the moderator control changes the right, a click on the background removes the
// attendee, and clicks on other controls are ignored. The scroll test comes first so that the end
// of a scroll does not remove anybody.
void TQ3XAttendeesSelectionFmxSceneView::ClickOnAttendee(const IInterfacePtr& AContact,
                                                         int32_t AClickedControl) {
  if (ListBoxScrolledRecently(FLastScrollTimeAttendee)) return;
  if (AClickedControl == ClickedControlModerator) {
    ClickOnModerator(AContact, AClickedControl);
    return;
  }
  if (AClickedControl != ClickedControlBackground) return;
  const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AContact);
  Q3X_ASSERT(user != nullptr, "ai");
  const auto c = Controller();
  if (!c) return;
  c->RemoveAttendee(user, false);
  RefreshContacts();
}

// The row's model holds the user and the moderator flag under separate keys; if either is missing,
// nothing happens. A flag of true adds the right and false removes it.
void TQ3XAttendeesSelectionFmxSceneView::ClickOnModerator(const IInterfacePtr& AModeratorInfos, int32_t) {
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(AModeratorInfos);
  if (!model) return;
  const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(model->GetSceneModel(AttendeeUserInfosKey));
  const Ptr<IQ3XBoolean> checked = Query<IQ3XBoolean>(model->GetSceneModel(AttendeeIsModeratorKey));
  const auto c = Controller();
  if (!user || !checked || !c) return;
  if (checked->GetValue())
    c->AddModerator(user, true);
  else
    c->RemoveModerator(user, true);
  RefreshContacts();
}

// Collects the users from the rows and passes them to the controller in one Perform call, not one
// call per user. Contact rows carry the user directly, while attendee rows carry a model list in
// which the user is found by key.
void TQ3XAttendeesSelectionFmxSceneView::BatchAction(EAttendeeAction AAction) {
  const auto c = Controller();
  if (!c) return;
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  if (AAction == EAttendeeAction::AddAttendee) {
    for (int i = 0; i < ContactListBox->count(); ++i) {
      const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ContactListBox->item(i)));
      // Takes in users who already attend as well; they are not filtered out here.
      if (user && FitsContactType(user)) list->Add(user);
    }
  } else {
    for (int i = 0; i < AttendeeListBox->count(); ++i) {
      ui::ListBoxItem* item = AttendeeListBox->item(i);
      // Disabled rows are left out, so a batch does not touch attendees the user cannot change one
      // by one.
      if (!item->enabled()) continue;
      const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(item));
      if (const IQ3XUserInfosPtr user =
              model ? Query<IQ3XUserInfos>(model->GetSceneModel(AttendeeUserInfosKey)) : nullptr)
        list->Add(user);
    }
  }
  if (list->GetCount() == 0) return;
  // Perform comes before UpdateList, so the list is updated once with the whole batch applied. The
  // contacts are refreshed just when attendance changed, while the attendee side is redrawn for
  // rights as well.
  c->Perform(list, AAction, true);
  c->UpdateList();
  if (AAction == EAttendeeAction::AddAttendee || AAction == EAttendeeAction::RemoveAttendee)
    RefreshContacts();
  ShowAttendeeSide();
}

void TQ3XAttendeesSelectionFmxSceneView::AddAllButtonClick() { BatchAction(EAttendeeAction::AddAttendee); }
void TQ3XAttendeesSelectionFmxSceneView::RemoveAllButtonClick() {
  BatchAction(EAttendeeAction::RemoveAttendee);
}
// Passes the undecided toggle on; whether rights are added or removed is not settled in the view.
void TQ3XAttendeesSelectionFmxSceneView::AddOrRemoveModeratorAllButtonClick() {
  BatchAction(EAttendeeAction::AddOrRemoveModeratorRight);
}

void TQ3XAttendeesSelectionFmxSceneView::SaveButtonClick() { SaveClicked(); }

// Stops the timer but leaves the object for the destructor, then releases the lists. Once
// FAttendeesList is null, a late call to ShowAttendeeSide returns at once.
void TQ3XAttendeesSelectionFmxSceneView::Finalize() {
  TQ3XAttendeesSelectionFmxSceneViewOf::Finalize();
  if (SliderTimer) SliderTimer->setEnabled(false);
  FinalizeIntf(FContactListHelper);
  FinalizeIntf(FAttendeeListHelper);
  FAttendeesList.reset();
  FModeratorsList.reset();
  FDisabledAttendeesList.reset();
  FContactList.reset();
}

}  // namespace q3x
