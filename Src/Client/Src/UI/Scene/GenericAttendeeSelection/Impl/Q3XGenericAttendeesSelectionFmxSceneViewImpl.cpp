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

constexpr const char* kGenericSelectionTypesGroup = "ButtonSelectionTypes";
constexpr const char* kGenericContactTypesGroup = "GenericAttendeesContactTypes";
constexpr float kGenericConstrainedMaxWidth = 900;
constexpr float kGenericAttendeesPaneWidth = 330;

}  // namespace

TQ3XGenericAttendeesSelectionFmxSceneView::TQ3XGenericAttendeesSelectionFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const IQ3XGenericItemListFmxSceneHelperPtr& AContactListHelper,
    const IQ3XGenericItemListFmxSceneHelperPtr& AAttendeeListHelper,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool APrevPossible, const std::string& ATitle)
    : TFinalizableInterfacedFrame(nullptr), FPrevPossible(APrevPossible) {
  FApplicationContext = AApplicationContext;
  BuildForm();
  titleLabel->setText(ATitle);
  FOnlyOneButton = std::make_unique<TOnlyOneFMXControlVisible>(
      std::initializer_list<ui::Control*>{saveButton, callButton}, saveButton, true, true);
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Q3X_ASSERT(AContactListHelper != nullptr, "clh");
  FContactListHelper = AContactListHelper;
  Q3X_ASSERT(AAttendeeListHelper != nullptr, "alh");
  FAttendeeListHelper = AAttendeeListHelper;
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  FSceneDialogManager->SetParent(FMXScene);
  previousBtn->setVisible(FPrevPossible);
  if (FApplicationContext) {
    Ptr<IQ3XUserFeaturesManager> features;
    if (Supports<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager),
                                          features))
      FIsInviteContactFeatureOn = features->GetFeatureOption("InviteContact") == "true";
  }
  FSearchBoxCaretTimer = std::make_unique<ui::Timer>();
  FSearchBoxCaretTimer->setEnabled(false);
  FSearchBoxCaretTimer->setInterval(100);
  FSearchBoxCaretTimer->setOnTimer([this](ui::Timer*) {
    searchBox->setCaretPosition({0, searchBox->length()});
    FSearchBoxCaretTimer->setEnabled(false);
  });
  FAttendeeClickListener = Method2ItemClickListener(
      [alive = std::weak_ptr<bool>(FAlive), this](const IInterfacePtr& AData, int32_t ACode) {
        if (const auto a = alive.lock(); a && *a) ClickOnAttendee(AData, ACode);
      });
  Translate();
  FCurrentContactType = CheckedContactType();
  SetState(FSceneState);
}

TQ3XGenericAttendeesSelectionFmxSceneView::~TQ3XGenericAttendeesSelectionFmxSceneView() {
  *FAlive = false;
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

void TQ3XGenericAttendeesSelectionFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XGenericAttendeesSelectionFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  Background->onResize = [this](ui::Control*) { AdaptUI(); };
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins({0, 3, 0, 50});
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->onResize = [this](ui::Control*) { ConstraintedLayoutResize(); };

  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(50);
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::Left);
  LogoPanel->setWidth(35);
  LogoPanel->setStyleName("users_panelstyle");
  LogoPanel->setHitTest(true);
  LogoPanel->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->Quit();
  };
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setStyleName("h3_labelstyle");
  titleLabel->setMargins({15, 0, 0, 0});

  WaitingPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "WaitingPanel", Align::Client);
  WaitingPanel->setStyleName("transparent_panelstyle");
  waitingAnimation = NewControl<ui::AniIndicator>(this, WaitingPanel, "waitingAnimation", Align::Center);
  ContentPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("content_panelstyle");
  ContentPanel->setPadding({16, 6, 16, 6});

  ButtonsLayout = NewControl<ui::Layout>(this, ContentPanel, "ButtonsLayout", Align::MostBottom);
  ButtonsLayout->setHeight(50);
  ButtonsLayout->setMargins({0, 6, 0, 0});
  previousBtn = NewControl<ui::Button>(this, ButtonsLayout, "previousBtn", Align::Left);
  previousBtn->setWidth(140);
  previousBtn->setStyleName("meeting_previous_border_buttonstyle");
  previousBtn->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->Back();
  };
  const auto save = [this](ui::Control*) {
    if (const auto c = Controller(); c && c->Saveable()) c->Save();
  };
  saveButton = NewControl<ui::Button>(this, ButtonsLayout, "saveButton", Align::Right);
  saveButton->setWidth(140);
  saveButton->setStyleName("end_no_logo_buttonstyle");
  saveButton->onClick = save;
  callButton = NewControl<ui::Button>(this, ButtonsLayout, "callButton", Align::Right);
  callButton->setWidth(140);
  callButton->setStyleName("callthem_buttonstyle");
  callButton->onClick = save;
  ErrorPanel = NewControl<ui::Panel>(this, ContentPanel, "ErrorPanel", Align::Bottom);
  ErrorPanel->setHeight(100);
  ErrorPanel->setStyleName("error_panelstyle");
  errorLabel = NewControl<ui::Label>(this, ErrorPanel, "errorLabel", Align::Client);
  errorLabel->setStyleName("error_labelstyle");
  errorLabel->setWordWrap(true);
  SeatsLabel = NewControl<ui::Label>(this, ContentPanel, "SeatsLabel", Align::Bottom);
  SeatsLabel->setHeight(24);
  SeatsLabel->setStyleName("e_labelstyle");

  SelectionTypesPanel = NewControl<ui::Panel>(this, ContentPanel, "SelectionTypesPanel", Align::Top);
  SelectionTypesPanel->setHeight(50);
  SelectionTypesPanel->setStyleName("horizontal_tab_light_backgroundstyle");
  SelectionTypesPanel->onResize = [this](ui::Control*) { SpreadTabs(SelectionTypesPanel); };
  ButtonSelectionTypesInvite =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesInvite", Align::Left);
  ButtonSelectionTypesAttendees =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesAttendees", Align::Left);
  for (ui::RadioButton* b : {ButtonSelectionTypesInvite, ButtonSelectionTypesAttendees}) {
    b->setGroupName(kGenericSelectionTypesGroup);
    b->setStyleName("horizontal_tab_light_radiobuttonstyle");
    b->onChange = [this](ui::Control*) { ButtonSelectionTypesChange(); };
  }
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
  AddOrRemoveModeratorAllButton =
      NewControl<ui::StyledButton>(this, AttendeesHeader, "AddOrRemoveModeratorAllButton", Align::None);
  RemoveAllButton = NewControl<ui::StyledButton>(this, AttendeesHeader, "RemoveAllButton", Align::None);
  const auto glyph = [](ui::StyledButton* AButton, const char* APathStyle) {
    AButton->setSize({40, 50});
    AButton->onApplyStyleLookup = [AButton, APathStyle](ui::Control*) {
      ui::Path* path = nullptr;
      if (TStyledControlHelper::TryFindChild(AButton, "glyph", path)) path->setDataStyleLookup(APathStyle);
    };
    AButton->setStyleLookup("CircleHeaderButton");
  };
  glyph(AddOrRemoveModeratorAllButton, "crown_simple_fill_pathstyle");
  glyph(RemoveAllButton, "trash_fill_pathstyle");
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
  AttendeeListBox->onViewportPositionChange = [this](ui::Control*) {
    FLastScrollTimeAttendee = GetListBoxTick();
  };
  AttendeeListBox->onResize = [this](ui::Control*) { ListBoxResized(AttendeeListBox); };

  ContactsLayout = NewControl<ui::Layout>(this, PanesLayout, "ContactsLayout", Align::Client);
  ContactTypesPanel = NewControl<ui::Panel>(this, ContactsLayout, "ContactTypesPanel", Align::Top);
  ContactTypesPanel->setHeight(36);
  ContactTypesPanel->setStyleName("horizontal_tab2_backgroundstyle");
  ContactTypesPanel->onResize = [this](ui::Control*) { SpreadTabs(ContactTypesPanel); };
  ButtonContactTypeEmail =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeEmail", Align::Left);
  ButtonContactTypeRoomIP =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeRoomIP", Align::Left);
  ButtonContactTypeTel =
      NewControl<ui::RadioButton>(this, ContactTypesPanel, "ButtonContactTypeTel", Align::Left);
  for (ui::RadioButton* b : {ButtonContactTypeEmail, ButtonContactTypeRoomIP, ButtonContactTypeTel}) {
    b->setGroupName(kGenericContactTypesGroup);
    b->setStyleName("horizontal_tab2_radiobuttonstyle");
    b->onChange = [this, b](ui::Control*) {
      if (b->isChecked()) ButtonContactTypeChange();
    };
  }
  searchBox = NewControl<ui::Memo>(this, ContactsLayout, "searchBox", Align::Top);
  searchBox->setHeight(48);
  searchBox->setMargins({0, 6, 0, 6});
  searchBox->setShowScrollBars(false);
  searchBox->setStyleName("searchOneLineMemoShadowStyle");
  searchBox->onChangeTracking = [this](ui::Control*) { searchBoxChangeTracking(); };
  const ui::KeyHandler swallowEnter = [](ui::Control*, uint16_t& AKey, char32_t& AChar, ui::ShiftState) {
    if (AKey != ui::vk::Return && AChar != U'\r' && AChar != U'\n') return;
    AKey = 0;
    AChar = 0;
  };
  searchBox->onKeyDown = swallowEnter;
  searchBox->onKeyUp = swallowEnter;
  SearchBoxPlaceHolder = NewControl<ui::Label>(this, searchBox, "SearchBoxPlaceHolder", Align::Client);
  SearchBoxPlaceHolder->setMargins({8, 0, 8, 0});
  SearchBoxPlaceHolder->setStyleName("placeholder_shadow_memo_labelstyle");
  searchBox->onEnter = [this](ui::Control*) { SearchBoxPlaceHolder->setVisible(false); };
  searchBox->onExit = [this](ui::Control*) { SearchBoxPlaceHolder->setVisible(searchBox->text().empty()); };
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
  AddAllButton->setEnabled(false);
  AddAllButton->onClick = [this](ui::Control*) {
    const auto c = Controller();
    if (c && AddAllButton->enabled()) c->AddAllAttendees(AddableContacts());
  };
  HeaderContactsPanel = NewControl<ui::Panel>(this, ContactsPanel, "HeaderContactsPanel", Align::Top);
  HeaderContactsPanel->setHeight(1);
  HeaderContactsPanel->setStyleName("line_panelstyle");
  ContactListBox = NewControl<ui::ListBox>(this, ContactsPanel, "ContactListBox", Align::Client);
  ContactListBox->setStyleName("unframed_listboxstyle");
  ContactListBox->onViewportPositionChange = [this](ui::Control*) {
    FLastScrollTimeContact = GetListBoxTick();
  };
  ContactListBox->onResize = [this](ui::Control*) { ListBoxResized(ContactListBox); };
  // The first tabs, checked once every control exists.
  ButtonSelectionTypesInvite->setChecked(true);
  ButtonContactTypeEmail->setChecked(true);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::Translate() {
  subtitleLabel->setText("Invite attendees");
  ButtonSelectionTypesInvite->setText("Invite");
  ButtonSelectionTypesAttendees->setText("Attendees");
  ButtonContactTypeEmail->setText("Email");
  ButtonContactTypeRoomIP->setText("SIP / H.323");
  ButtonContactTypeTel->setText("Phone");
  NoContactLabel->setText("You do not have any contact");
  ContactsTitleLabel->setText("Contacts");
  AddAllButton->setText("Add all contacts");
  AttendeesTitle->setText("Selected attendees");
  AttendeesHeaderTitle->setText("Attendees");
  previousBtn->setText("Previous");
  saveButton->setText("Finish");
  callButton->setText("Call");
  SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteEmailAddress"));
}

IQ3XGenericAttendeesSelectionControllerPtr TQ3XGenericAttendeesSelectionFmxSceneView::Controller() const {
  IQ3XGenericAttendeesSelectionControllerPtr controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetController(
    const IQ3XGenericAttendeesSelectionControllerPtr& AController) {
  Q3X_ASSERT(AController != nullptr, "mc");
  FController = WeakRef(AController);
}

TContactType TQ3XGenericAttendeesSelectionFmxSceneView::CheckedContactType() const {
  if (ButtonContactTypeRoomIP->isChecked()) return TContactType::eContactRoomIP;
  if (ButtonContactTypeTel->isChecked()) return TContactType::eContactTel;
  return TContactType::eContactEmail;
}

bool TQ3XGenericAttendeesSelectionFmxSceneView::FitsContactType(const IQ3XUserInfosPtr& AUser) const {
  if (ButtonContactTypeTel->isChecked()) return IsPhoneNumberAddress(AUser->GetEmail());
  if (ButtonContactTypeEmail->isChecked()) return IsValidEmail(AUser->GetEmail());
  return true;
}

Ptr<IQ3XInterfaceList> TQ3XGenericAttendeesSelectionFmxSceneView::AddableContacts() const {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int i = 0; i < ContactListBox->count(); ++i) {
    const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ContactListBox->item(i)));
    if (user && FitsContactType(user)) list->Add(user);
  }
  return list;
}

void TQ3XGenericAttendeesSelectionFmxSceneView::LayoutAsPage() {
  FIsLaidoutAsPage = true;
  HeaderLayout->setVisible(false);
  subtitleLabel->setVisible(false);
  ui::Bounds m = ContactTypesPanel->margins();
  m.bottom = 20;
  ContactTypesPanel->setMargins(m);
  ContentLayout->setMargins({});
  ContentPanel->setMargins({});
  ContentPanel->setPadding({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetAvailableSeats(int32_t AValue) {
  FAvailableSeats = AValue;
  SeatsLabel->setText(Format(GetRSText("RS_AvailableSeats"), AValue));
  ContactListBox->setEnabled(AValue > 0);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  errorLabel->setText(AErrorMessage);
  SetState(TQ3XGenericAttendeesSelectionSceneState::meassError);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetState(
    TQ3XGenericAttendeesSelectionSceneState ASceneState) {
  using S = TQ3XGenericAttendeesSelectionSceneState;
  for (ui::Control* c : {static_cast<ui::Control*>(WaitingPanel), static_cast<ui::Control*>(ContentPanel),
                         static_cast<ui::Control*>(ErrorPanel), static_cast<ui::Control*>(ButtonsLayout)})
    c->setVisible(false);
  switch (ASceneState) {
    case S::meassWaiting:
      WaitingPanel->setVisible(true);
      break;
    case S::meassActive:
      ContentPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      break;
    case S::meassError:
      ContentPanel->setVisible(true);
      ButtonsLayout->setVisible(true);
      ErrorPanel->setVisible(true);
      break;
    case S::meassConsult:
      ContentPanel->setVisible(true);
      ContactsLayout->setVisible(false);
      AttendeesLayout->setAlign(ui::Align::Client);
      for (ui::Control* c :
           {static_cast<ui::Control*>(subtitleLabel), static_cast<ui::Control*>(SelectionTypesPanel),
            static_cast<ui::Control*>(AttendeesHeader), static_cast<ui::Control*>(AttendeesHeaderLinePanel)})
        c->setVisible(false);
      ButtonsLayout->setVisible(FPrevPossible);
      break;
  }
  FSceneState = ASceneState;
  FOnlyOneButton->SetVisible(ASceneState != S::meassConsult || FPrevPossible);
  FFirstAdaptUI = true;
  AdaptUI();
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetTitle(const std::string& ATitle) {
  titleLabel->setText(ATitle);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled,
                                                                       bool APSTN_enabled,
                                                                       bool ADirectory_enabled) {
  FUserFeatureSIP_enabled = ASIP_enabled;
  FUserFeatureH323_enabled = AH323_enabled;
  FUserFeaturePSTN_enabled = APSTN_enabled;
  FUserFeatureDirectory_enabled = ADirectory_enabled;
  if (ADirectory_enabled && !FSearchBoxDirectoryTimer) {
    FSearchBoxDirectoryTimer = std::make_unique<ui::Timer>();
    FSearchBoxDirectoryTimer->setEnabled(false);
    FSearchBoxDirectoryTimer->setInterval(500);
    FSearchBoxDirectoryTimer->setOnTimer([this](ui::Timer*) { SearchBoxDirectoryTimerTimer(); });
  }
  ButtonContactTypeRoomIP->setVisible(ASIP_enabled || AH323_enabled);
  ButtonContactTypeTel->setVisible(APSTN_enabled);
  ButtonContactTypeEmail->setVisible(ButtonContactTypeRoomIP->visible() || ButtonContactTypeTel->visible());
  ContactTypesPanel->setVisible(ButtonContactTypeEmail->visible() || ButtonContactTypeRoomIP->visible() ||
                                ButtonContactTypeTel->visible());
  SpreadTabs(ContactTypesPanel);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ShowCallButton(bool AValue) {
  FOnlyOneButton->SetSelected(AValue ? callButton : saveButton);
  UpdateSaveButton();
}

void TQ3XGenericAttendeesSelectionFmxSceneView::UpdateSaveButton() {
  const auto c = Controller();
  const bool saveable = c && c->Saveable();
  saveButton->setEnabled(saveable);
  callButton->setEnabled(saveable);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::EnableSearchBox(bool AEnabled) {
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
  FIsSearchBoxFocused = false;
}

void TQ3XGenericAttendeesSelectionFmxSceneView::EndOfContactsUpdate() {
  FContactsRefreshed = true;
  UpdateSaveButton();
  EnableSearchBox(true);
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
  if (AContacts) {
    NoContactLabel->setVisible(AContacts->GetCount() == 0);
    FContactListHelper->UpdateContactList(
        ContactListBox, AContacts, ADisabledContacts, AFilter,
        IQ3XFmxSceneItemClickListenerPtr(static_cast<IQ3XFmxSceneItemClickListener*>(this)), AContactType,
        FUserFeatureSIP_enabled, FUserFeatureH323_enabled, FUserFeaturePSTN_enabled,
        FIsInviteContactFeatureOn);
  }
  EndOfContactsUpdate();
}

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
  const int n = AttendeeListBox->count();
  AddOrRemoveModeratorAllButton->setEnabled(n > 1);
  RemoveAllButton->setEnabled(n > 1);
  AttendeesHeaderTitle->setText(
      Format(GetRSText(n < 2 ? "RSAttendeeSingle" : "RSSelectedAttendeesShort"), n));
  AttendeesTitle->setText(Format(GetRSText(n < 2 ? "RSSelectedAttendeeSingle" : "RSSelectedAttendees"), n));
  AdaptUI();
  PlaceHeaderButtons();
}

void TQ3XGenericAttendeesSelectionFmxSceneView::AdaptUI() {
  const bool narrow = Background->width() < kGenericAttendeesNarrowWidth;
  if (!FFirstAdaptUI && narrow == FIsNarrow) return;
  FIsNarrow = narrow;
  const bool consult = FSceneState == TQ3XGenericAttendeesSelectionSceneState::meassConsult;
  ui::Bounds contentMargins = ContentLayout->margins();
  if (narrow) {
    SelectionTypesPanel->setVisible(!consult);
    if (consult)
      ButtonSelectionTypesAttendees->setChecked(true);
    else if (!ButtonSelectionTypesInvite->isChecked() && !ButtonSelectionTypesAttendees->isChecked())
      ButtonSelectionTypesInvite->setChecked(true);
    AttendeesLayout->setAlign(ui::Align::Client);
    ContactsLayout->setAlign(ui::Align::Client);
    ContactsLayout->setVisible(ButtonSelectionTypesInvite->isChecked() && !consult);
    AttendeesLayout->setVisible(ButtonSelectionTypesAttendees->isChecked());
    AttendeesLayout->setHeight(AttendeeListBox->count() > 2 ? 171.1f : 123.9f);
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
    ui::Bounds m = ContactTypesPanel->margins();
    m.top = 0;
    ContactTypesPanel->setMargins(m);
  } else {
    SelectionTypesPanel->setVisible(false);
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

void TQ3XGenericAttendeesSelectionFmxSceneView::ButtonSelectionTypesChange() {
  if (!FIsNarrow) return;
  const bool consult = FSceneState == TQ3XGenericAttendeesSelectionSceneState::meassConsult;
  ContactsLayout->setVisible(ButtonSelectionTypesInvite->isChecked() && !consult);
  AttendeesLayout->setVisible(ButtonSelectionTypesAttendees->isChecked());
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ButtonContactTypeChange() {
  FCurrentContactType = CheckedContactType();
  switch (FCurrentContactType) {
    case TContactType::eContactRoomIP:
      SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteRoomIPAddress"));
      break;
    case TContactType::eContactTel:
      SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPastePhoneNumber"));
      break;
    default:
      SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteEmailAddress"));
      break;
  }
  if (const auto c = Controller()) c->OnContactTypeChanged(FCurrentContactType);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SpreadTabs(ui::Panel* APanel) { SpreadRadioButtons(APanel); }

void TQ3XGenericAttendeesSelectionFmxSceneView::ListBoxResized(ui::ListBox* AListBox) {
  FitListBoxColumns(AListBox);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ConstraintedLayoutResize() {
  if (!FIsLaidoutAsPage)
    ResizeConstrainedLayout(ConstraintedLayout, {0, 0, kGenericConstrainedMaxWidth, 0}, true, nullptr);
  AdaptUI();
}

void TQ3XGenericAttendeesSelectionFmxSceneView::PlaceHeaderButtons() {
  PlaceAttendeesHeaderButtons(AttendeeListBox, AttendeesHeader, AddOrRemoveModeratorAllButton,
                              RemoveAllButton);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::searchBoxChangeTracking() {
  if (FChangingSearchText) return;
  const std::string line = OneLineSearchText(searchBox->text());
  if (searchBox->lineCount() > 1) {
    FChangingSearchText = true;
    searchBox->setText(line);
    FChangingSearchText = false;
    if (!line.empty()) FSearchBoxCaretTimer->setEnabled(true);
  }
  if (!searchBox->isFocused()) SearchBoxPlaceHolder->setVisible(searchBox->text().empty());
  if (FSearchBoxDirectoryTimer) {
    // The search runs 500 ms after the first keystroke of a burst.
    if (!FSearchBoxDirectoryTimer->enabled()) FSearchBoxDirectoryTimer->setEnabled(true);
    return;
  }
  if (const auto c = Controller()) c->OnSearchBoxChanged(searchBox->text());
}

void TQ3XGenericAttendeesSelectionFmxSceneView::SearchBoxDirectoryTimerTimer() {
  if (FSearchBoxDirectoryTimer) FSearchBoxDirectoryTimer->setEnabled(false);
  EnableSearchBox(false);
  FContactsRefreshed = false;
  if (const auto c = Controller()) c->OnSearchBoxChanged(searchBox->text());
  // An unchanged filter makes the controller refresh nothing: the box must
  // not stay disabled.
  if (!FContactsRefreshed) EnableSearchBox(true);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos,
                                                            int32_t AClickedControl) {
  if (ListBoxScrolledRecently(FLastScrollTimeContact) || AClickedControl == ClickedControlModerator) return;
  const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AItemInfos);
  Q3X_ASSERT(user != nullptr, "ui");
  if (!FitsContactType(user)) return;
  if (const auto c = Controller()) c->AddAttendee(user);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ClickOnAttendee(const IInterfacePtr& AData,
                                                                int32_t AClickedControl) {
  if (ListBoxScrolledRecently(FLastScrollTimeAttendee)) return;
  const auto c = Controller();
  if (AClickedControl == ClickedControlBackground) {
    const IQ3XAttendeeInfosPtr attendee = Query<IQ3XAttendeeInfos>(AData);
    Q3X_ASSERT(attendee != nullptr, "ai");
    if (c) c->RemoveAttendee(attendee);
    return;
  }
  if (AClickedControl != ClickedControlModerator) return;
  const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(AData);
  Q3X_ASSERT(model != nullptr, "sl");
  const IQ3XAttendeeInfosPtr attendee = Query<IQ3XAttendeeInfos>(model->GetSceneModel(AttendeeUserInfosKey));
  if (!attendee || !c) return;
  if (attendee->HasRole(TQ3XRoleType::MODERATOR))
    c->RemoveModerator(attendee);
  else
    c->AddModerator(attendee);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ShowDialog(const std::string& AMessage, TQ3XMessageType AType,
                                                           TQ3XMessageButtons AButtonKinds,
                                                           const Ptr<IQ3XSceneDialogCallback>& ACallBack) {
  if (FSceneDialogManager) FSceneDialogManager->ShowDialog(AMessage, AType, AButtonKinds, ACallBack);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::ShowCustomDialog(
    const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
    TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
    const TQ3XMessageButtonsText& ACustomButtonNames) {
  if (FSceneDialogManager)
    FSceneDialogManager->ShowCustomDialog(ACaption, AMessage, AType, AButtonKinds, ACallBack,
                                          ACustomButtonNames);
}

void TQ3XGenericAttendeesSelectionFmxSceneView::CloseDialog() {
  if (FSceneDialogManager) FSceneDialogManager->CloseDialog();
}

void TQ3XGenericAttendeesSelectionFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  *FAlive = false;
  if (FSearchBoxCaretTimer) FSearchBoxCaretTimer->setEnabled(false);
  if (FSearchBoxDirectoryTimer) FSearchBoxDirectoryTimer->setEnabled(false);
  FinalizeIntf(FContactListHelper);
  FinalizeIntf(FAttendeeListHelper);
  FinalizeIntf(FSceneDialogManager);
  FAttendeeClickListener.reset();
}

}  // namespace q3x
