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

constexpr const char* kSelectionTypesGroup = "AttendeesSelectionTypes";
constexpr const char* kContactTypesGroup = "AttendeesContactTypes";
constexpr float kConstrainedMaxWidth = 900;
constexpr float kAttendeesPaneWidth = 330;

// A clone of AList (asserted to be cloneable with ATag).
Ptr<IQ3XInterfaceList> CloneList(const Ptr<IQ3XInterfaceList>& AList, const char* ATag) {
  const Ptr<IQ3XCloneable> cloneable = Query<IQ3XCloneable>(AList);
  Q3X_ASSERT(cloneable != nullptr, ATag);
  const Ptr<IQ3XInterfaceList> clone = Query<IQ3XInterfaceList>(cloneable->Clone());
  Q3X_ASSERT(clone != nullptr, ATag);
  return clone;
}

}  // namespace

TQ3XAttendeesSelectionFmxSceneView::TQ3XAttendeesSelectionFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const IQ3XItemListFmxSceneHelperPtr& AContactListHelper,
    const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool APrevPossible)
    : TFinalizableInterfacedFrame(nullptr), FPrevPossible(APrevPossible) {
  FApplicationContext = AApplicationContext;
  BuildForm();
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
    // The pasted lines were joined into one: its end is the text's end.
    searchBox->setCaretPosition({0, searchBox->length()});
    FSearchBoxCaretTimer->setEnabled(false);
  });
  FAttendeeClickListener = Method2ItemClickListener(
      [alive = std::weak_ptr<bool>(FAlive), this](const IInterfacePtr& AData, int32_t ACode) {
        if (const auto a = alive.lock(); a && *a) ClickOnAttendee(AData, ACode);
      });
  Translate();
  SetState(FSceneState);
}

TQ3XAttendeesSelectionFmxSceneView::~TQ3XAttendeesSelectionFmxSceneView() {
  *FAlive = false;
  SliderTimer.reset();
  FSearchBoxCaretTimer.reset();
  FSearchBoxDirectoryTimer.reset();
  searchBox->onChangeTracking = nullptr;
  searchBox->onKeyDown = nullptr;
  searchBox->onKeyUp = nullptr;
  searchBox->onEnter = nullptr;
  searchBox->onExit = nullptr;
  for (ui::CheckBox* b :
       {static_cast<ui::CheckBox*>(ButtonContactTypeEmail), static_cast<ui::CheckBox*>(ButtonContactTypeTel),
        static_cast<ui::CheckBox*>(ButtonContactTypeRoomIP),
        static_cast<ui::CheckBox*>(ButtonSelectionTypesInvite),
        static_cast<ui::CheckBox*>(ButtonSelectionTypesAttendees)})
    b->onChange = nullptr;
  for (ui::Control* c :
       {static_cast<ui::Control*>(AddAllButton), static_cast<ui::Control*>(RemoveAllButton),
        static_cast<ui::Control*>(AddOrRemoveModeratorAllButton), static_cast<ui::Control*>(saveButton),
        static_cast<ui::Control*>(callButton), static_cast<ui::Control*>(previousBtn),
        static_cast<ui::Control*>(LogoPanel), static_cast<ui::Control*>(ConstraintedLayout),
        static_cast<ui::Control*>(ContactListBox), static_cast<ui::Control*>(AttendeeListBox),
        static_cast<ui::Control*>(SelectionTypesPanel), static_cast<ui::Control*>(ContactTypesPanel)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
  ContactListBox->onViewportPositionChange = nullptr;
  AttendeeListBox->onViewportPositionChange = nullptr;
}

void TQ3XAttendeesSelectionFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XAttendeesSelectionFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins({6, 3, 6, 50});
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->onResize = [this](ui::Control*) { ConstraintedLayoutResize(); };

  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(50);
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::Left);
  LogoPanel->setWidth(40);
  LogoPanel->setStyleName("logo_panelstyle");
  LogoPanel->setHitTest(true);
  LogoPanel->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->Quit();
  };
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setStyleName("menuscene_titlestyle");

  WaitingPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "WaitingPanel", Align::Client);
  WaitingPanel->setStyleName("content_panelstyle");
  waitingAnimation = NewControl<ui::AniIndicator>(this, WaitingPanel, "waitingAnimation", Align::Center);
  ContentPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("content_panelstyle");
  ContentPanel->setPadding({3, 6, 3, 6});

  ButtonsLayout = NewControl<ui::Layout>(this, ContentPanel, "ButtonsLayout", Align::MostBottom);
  ButtonsLayout->setHeight(44);
  ButtonsLayout->setMargins({0, 6, 0, 0});
  previousBtn = NewControl<ui::Button>(this, ButtonsLayout, "previousBtn", Align::Left);
  previousBtn->setWidth(140);
  previousBtn->onClick = [this](ui::Control*) {
    if (const auto c = Controller()) c->Back();
  };
  saveButton = NewControl<ui::Button>(this, ButtonsLayout, "saveButton", Align::Right);
  saveButton->setWidth(140);
  saveButton->onClick = [this](ui::Control*) { SaveButtonClick(); };
  callButton = NewControl<ui::Button>(this, ButtonsLayout, "callButton", Align::Right);
  callButton->setWidth(140);
  callButton->onClick = [this](ui::Control*) { SaveButtonClick(); };
  ErrorPanel = NewControl<ui::Panel>(this, ContentPanel, "ErrorPanel", Align::Bottom);
  ErrorPanel->setHeight(40);
  ErrorPanel->setStyleName("error_panelstyle");
  errorLabel = NewControl<ui::Label>(this, ErrorPanel, "errorLabel", Align::Client);
  errorLabel->setWordWrap(true);
  SeatsLabel = NewControl<ui::Label>(this, ContentPanel, "SeatsLabel", Align::Bottom);
  SeatsLabel->setHeight(24);

  subtitleLabel = NewControl<ui::Label>(this, ContentPanel, "subtitleLabel", Align::Top);
  subtitleLabel->setHeight(30);
  subtitleLabel->setStyleName("h6_labelstyle");
  SelectionTypesPanel = NewControl<ui::Panel>(this, ContentPanel, "SelectionTypesPanel", Align::Top);
  SelectionTypesPanel->setHeight(36);
  SelectionTypesPanel->onResize = [this](ui::Control*) { SpreadRadioButtons(SelectionTypesPanel); };
  ButtonSelectionTypesInvite =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesInvite", Align::Left);
  ButtonSelectionTypesAttendees =
      NewControl<ui::RadioButton>(this, SelectionTypesPanel, "ButtonSelectionTypesAttendees", Align::Left);
  for (ui::RadioButton* b : {ButtonSelectionTypesInvite, ButtonSelectionTypesAttendees}) {
    b->setGroupName(kSelectionTypesGroup);
    b->onChange = [this](ui::Control*) { ButtonSelectionTypesChange(); };
  }

  PanesLayout = NewControl<ui::Layout>(this, ContentPanel, "PanesLayout", Align::Client);
  AttendeesLayout = NewControl<ui::Layout>(this, PanesLayout, "AttendeesLayout", Align::Right);
  AttendeesLayout->setWidth(kAttendeesPaneWidth);
  AttendeesTitle = NewControl<ui::Label>(this, AttendeesLayout, "AttendeesTitle", Align::Top);
  AttendeesTitle->setHeight(24);
  AttendeesTitle->setStyleName("h6_labelstyle");
  AttendeesHeader = NewControl<ui::Panel>(this, AttendeesLayout, "AttendeesHeader", Align::Top);
  AttendeesHeader->setHeight(36);
  AttendeesHeaderTitle = NewControl<ui::Label>(this, AttendeesHeader, "AttendeesHeaderTitle", Align::Client);
  AddOrRemoveModeratorAllButton =
      NewControl<ui::StyledButton>(this, AttendeesHeader, "AddOrRemoveModeratorAllButton", Align::None);
  RemoveAllButton = NewControl<ui::StyledButton>(this, AttendeesHeader, "RemoveAllButton", Align::None);
  const auto glyph = [](ui::StyledButton* AButton, const char* APathStyle) {
    AButton->setSize({30, 30});
    AButton->onApplyStyleLookup = [AButton, APathStyle](ui::Control*) {
      ui::Path* path = nullptr;
      if (TStyledControlHelper::TryFindChild(AButton, "glyph", path)) path->setDataStyleLookup(APathStyle);
    };
    AButton->setStyleLookup("scene_stroke_speedbuttonstyle");
  };
  glyph(AddOrRemoveModeratorAllButton, "crown_simple_fill_pathstyle");
  glyph(RemoveAllButton, "trash_fill_pathstyle");
  AddOrRemoveModeratorAllButton->onClick = [this](ui::Control*) { AddOrRemoveModeratorAllButtonClick(); };
  RemoveAllButton->onClick = [this](ui::Control*) { RemoveAllButtonClick(); };
  AttendeesHeaderLinePanel =
      NewControl<ui::Panel>(this, AttendeesLayout, "AttendeesHeaderLinePanel", Align::Top);
  AttendeesHeaderLinePanel->setHeight(1);
  AttendeesHeaderLinePanel->setStyleName("line_panelstyle");
  AttendeeListBox = NewControl<ui::ListBox>(this, AttendeesLayout, "AttendeeListBox", Align::Client);
  AttendeeListBox->onViewportPositionChange = [this](ui::Control*) {
    FLastScrollTimeAttendee = GetListBoxTick();
  };
  AttendeeListBox->onResize = [this](ui::Control*) { ListBoxResized(AttendeeListBox); };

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
  for (ui::RadioButton* b : {ButtonContactTypeEmail, ButtonContactTypeTel, ButtonContactTypeRoomIP}) {
    b->setGroupName(kContactTypesGroup);
    b->onChange = [this, b](ui::Control*) {
      if (b->isChecked()) ButtonContactTypeChange();
    };
  }
  searchBox = NewControl<ui::Memo>(this, ContactsLayout, "searchBox", Align::Top);
  searchBox->setHeight(38);
  searchBox->setMargins({0, 6, 0, 6});
  searchBox->setShowScrollBars(false);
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
  searchBox->onEnter = [this](ui::Control*) { SearchBoxPlaceHolder->setVisible(false); };
  searchBox->onExit = [this](ui::Control*) { SearchBoxPlaceHolder->setVisible(searchBox->text().empty()); };
  Contactheader = NewControl<ui::Panel>(this, ContactsLayout, "Contactheader", Align::Top);
  Contactheader->setHeight(36);
  ContactsTitleLabel = NewControl<ui::Label>(this, Contactheader, "ContactsTitleLabel", Align::Client);
  AddAllButton = NewControl<ui::Button>(this, Contactheader, "AddAllButton", Align::Right);
  AddAllButton->setWidth(150);
  AddAllButton->setEnabled(false);
  AddAllButton->onClick = [this](ui::Control*) { AddAllButtonClick(); };
  NoContactLabel = NewControl<ui::Label>(this, ContactsLayout, "NoContactLabel", Align::Top);
  NoContactLabel->setHeight(30);
  ContactListBox = NewControl<ui::ListBox>(this, ContactsLayout, "ContactListBox", Align::Client);
  ContactListBox->onViewportPositionChange = [this](ui::Control*) {
    FLastScrollTimeContact = GetListBoxTick();
  };
  ContactListBox->onResize = [this](ui::Control*) { ListBoxResized(ContactListBox); };

  SliderTimer = std::make_unique<ui::Timer>();
  SliderTimer->setInterval(100);
  SliderTimer->setOnTimer([this](ui::Timer*) { SliderTimerTimer(); });
  SliderTimer->setEnabled(true);
}

void TQ3XAttendeesSelectionFmxSceneView::Translate() {
  titleLabel->setText("Meeting Scheduling");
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
  SearchBoxPlaceHolder->setText(GetRSText("RS_EnterOrPasteEmailAddress"));
}

IQ3XAttendeesSelectionControllerPtr TQ3XAttendeesSelectionFmxSceneView::Controller() const {
  IQ3XAttendeesSelectionControllerPtr controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XAttendeesSelectionFmxSceneView::SetController(
    const IQ3XAttendeesSelectionControllerPtr& AAttendeesSelectionController) {
  Q3X_ASSERT(AAttendeesSelectionController != nullptr, "mc");
  FController = WeakRef(AAttendeesSelectionController);
}

TContactType TQ3XAttendeesSelectionFmxSceneView::CheckedContactType() const {
  if (ButtonContactTypeTel->isChecked()) return TContactType::eContactTel;
  if (ButtonContactTypeRoomIP->isChecked()) return TContactType::eContactRoomIP;
  return TContactType::eContactEmail;
}

bool TQ3XAttendeesSelectionFmxSceneView::FitsContactType(const IQ3XUserInfosPtr& AUser) const {
  switch (CheckedContactType()) {
    case TContactType::eContactTel:
      return IsPhoneNumberAddress(AUser->GetEmail());
    case TContactType::eContactEmail:
      return IsValidEmail(AUser->GetEmail());
    default:
      return true;
  }
}

void TQ3XAttendeesSelectionFmxSceneView::SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled,
                                                                bool APSTN_enabled, bool ADirectory_enabled) {
  FUserFeatureSIP_enabled = ASIP_enabled;
  FUserFeatureH323_enabled = AH323_enabled;
  FUserFeaturePSTN_enabled = APSTN_enabled;
  FUserFeatureDirectory_enabled = ADirectory_enabled;
  if (ADirectory_enabled && !FSearchBoxDirectoryTimer) {
    FSearchBoxDirectoryTimer = std::make_unique<ui::Timer>();
    FSearchBoxDirectoryTimer->setEnabled(false);
    FSearchBoxDirectoryTimer->setInterval(500);
    FSearchBoxDirectoryTimer->setOnTimer([this](ui::Timer* ASender) {
      ASender->setEnabled(false);
      RefreshContacts();
    });
  }
  ButtonContactTypeRoomIP->setVisible(ASIP_enabled || AH323_enabled);
  ButtonContactTypeTel->setVisible(APSTN_enabled);
  ButtonContactTypeEmail->setVisible(ButtonContactTypeRoomIP->visible() || ButtonContactTypeTel->visible());
  ContactTypesPanel->setVisible(ButtonContactTypeEmail->visible());
  // A hidden type is no longer the checked one.
  for (ui::RadioButton* b : {ButtonContactTypeTel, ButtonContactTypeRoomIP})
    if (!b->visible() && b->isChecked()) b->setChecked(false);
  SpreadRadioButtons(ContactTypesPanel);
}

void TQ3XAttendeesSelectionFmxSceneView::SpreadRadioButtons(ui::Panel* APanel) {
  q3x::SpreadRadioButtons(APanel);
}

void TQ3XAttendeesSelectionFmxSceneView::ButtonContactTypeChange() {
  switch (CheckedContactType()) {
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
  RefreshContacts();
}

void TQ3XAttendeesSelectionFmxSceneView::searchBoxChangeTracking() {
  if (FChangingSearchText) return;
  const std::string line = OneLineSearchText(searchBox->text());
  if (searchBox->lineCount() > 1) {
    FChangingSearchText = true;
    searchBox->setText(line);
    FChangingSearchText = false;
    if (!line.empty()) FSearchBoxCaretTimer->setEnabled(true);
  }
  if (!searchBox->isFocused()) SearchBoxPlaceHolder->setVisible(searchBox->text().empty());
  if (FSearchBoxDirectoryTimer && Utf16Length(line) > 2) {
    FSearchBoxDirectoryTimer->setEnabled(false);
    FSearchBoxDirectoryTimer->setEnabled(true);
    return;
  }
  RefreshContacts();
}

void TQ3XAttendeesSelectionFmxSceneView::RefreshContacts() {
  NoContactLabel->setVisible(!FContactList || FContactList->GetCount() == 0);
  if (!FContactList) return;
  if (const auto c = Controller()) c->GetContactList(searchBox->text(), CheckedContactType());
}

void TQ3XAttendeesSelectionFmxSceneView::UpdateContacts(const std::string& AFilter,
                                                        TContactType AContactType) {
  UpdateContacts(AFilter, AContactType, nullptr);
}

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
  bool canAdd = false;
  if (const auto c = Controller())
    for (int i = 0; i < ContactListBox->count() && !canAdd; ++i) {
      const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ContactListBox->item(i)));
      canAdd = user && FitsContactType(user) && !c->IsAttendee(user);
    }
  AddAllButton->setEnabled(canAdd);
}

void TQ3XAttendeesSelectionFmxSceneView::UpdateSaveButton() {
  const auto c = Controller();
  if (ui::Control* shown = FOnlyOneButton->Selected()) shown->setEnabled(c && c->Saveable());
}

void TQ3XAttendeesSelectionFmxSceneView::SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                                                      const Ptr<IQ3XInterfaceList>& AModerators,
                                                      const Ptr<IQ3XInterfaceList>& ADisabledAttendees) {
  FAttendeesList = CloneList(AAttendees, "al");
  FModeratorsList = CloneList(AModerators, "ml");
  FDisabledAttendeesList = ADisabledAttendees;
  ShowAttendeeSide();
  AdaptUI();
}

void TQ3XAttendeesSelectionFmxSceneView::ShowAttendeeSide() {
  if (!FAttendeesList) return;
  FAttendeeListHelper->UpdateAttendeeList(AttendeeListBox, FAttendeesList, FDisabledAttendeesList,
                                          FModeratorsList, FAttendeeClickListener);
  ListBoxResized(AttendeeListBox);
  UpdateSaveButton();
  const int n = AttendeeListBox->count();
  AddOrRemoveModeratorAllButton->setEnabled(n > 1);
  RemoveAllButton->setEnabled(n > 1);
  ButtonSelectionTypesAttendees->setText(
      Format(GetRSText(n < 2 ? "RSAttendeeSingle" : "RSSelectedAttendeesShort"), n));
  AttendeesTitle->setText(Format(GetRSText(n < 2 ? "RSSelectedAttendeeSingle" : "RSSelectedAttendees"), n));
}

void TQ3XAttendeesSelectionFmxSceneView::UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AModerators) {
  FModeratorsList = CloneList(AModerators, "ml");
}

void TQ3XAttendeesSelectionFmxSceneView::SetContactList(const Ptr<IQ3XInterfaceList>& AContacts) {
  Q3X_ASSERT(AContacts != nullptr, "cl");
  FContactList = AContacts;
  RefreshContacts();
}

void TQ3XAttendeesSelectionFmxSceneView::SetAvailableSeats(int32_t AValue) {
  FAvailableSeats = AValue;
  SeatsLabel->setText(Format(GetRSText("RS_AvailableSeats"), AValue));
  ContactListBox->setEnabled(AValue > 0);
}

void TQ3XAttendeesSelectionFmxSceneView::SetTitle(const std::string& ATitle) { titleLabel->setText(ATitle); }

void TQ3XAttendeesSelectionFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  errorLabel->setText(AErrorMessage);
  SetState(errorLabel->text().empty() ? TQ3XAttendeesSelectionSceneState::meassActive
                                      : TQ3XAttendeesSelectionSceneState::meassError);
}

void TQ3XAttendeesSelectionFmxSceneView::SetState(TQ3XAttendeesSelectionSceneState ASceneState) {
  using S = TQ3XAttendeesSelectionSceneState;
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
      for (ui::Control* c :
           {static_cast<ui::Control*>(ContactsLayout), static_cast<ui::Control*>(subtitleLabel),
            static_cast<ui::Control*>(SelectionTypesPanel), static_cast<ui::Control*>(AttendeesHeader),
            static_cast<ui::Control*>(AttendeesHeaderLinePanel)})
        c->setVisible(false);
      AttendeesLayout->setAlign(ui::Align::Client);
      ButtonsLayout->setVisible(FPrevPossible);
      break;
  }
  FSceneState = ASceneState;
  FOnlyOneButton->SetVisible(ASceneState != S::meassConsult || FPrevPossible);
  FFirstAdaptUI = true;
  AdaptUI();
}

void TQ3XAttendeesSelectionFmxSceneView::ShowCallButton(bool AValue) {
  FOnlyOneButton->SetSelected(AValue ? callButton : saveButton);
  UpdateSaveButton();
}

void TQ3XAttendeesSelectionFmxSceneView::LayoutAsPage() {
  FIsLaidoutAsPage = true;
  HeaderLayout->setVisible(false);
  subtitleLabel->setVisible(false);
  ui::Bounds m = ContactTypesPanel->margins();
  m.bottom = 20;
  ContactTypesPanel->setMargins(m);
  ContentLayout->setMargins({});
  ContentPanel->setMargins({});
  ContentPanel->setStyleName("pageContent_panelstyle");
  WaitingPanel->setStyleName("pageContent_panelstyle");
}

void TQ3XAttendeesSelectionFmxSceneView::AdaptUI() {
  const bool narrow = Background->width() < kAttendeesSelectionNarrowWidth;
  if (!FFirstAdaptUI && SelectionTypesPanel->visible() == narrow) return;
  FFirstAdaptUI = false;
  const bool consult = FSceneState == TQ3XAttendeesSelectionSceneState::meassConsult;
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
    if (!FIsLaidoutAsPage) {
      HeaderLayout->setVisible(true);
      subtitleLabel->setVisible(!consult);
      contentMargins.bottom = 50;
      ContentLayout->setMargins(contentMargins);
    }
  } else {
    SelectionTypesPanel->setVisible(!consult);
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
    ButtonSelectionTypesChange();
  }
}

void TQ3XAttendeesSelectionFmxSceneView::ButtonSelectionTypesChange() {
  if (!SelectionTypesPanel->visible() && FSceneState != TQ3XAttendeesSelectionSceneState::meassConsult)
    return;
  const bool attendees = ButtonSelectionTypesAttendees->isChecked();
  AttendeesLayout->setVisible(attendees);
  ContactsLayout->setVisible(!attendees && FSceneState != TQ3XAttendeesSelectionSceneState::meassConsult);
}

void TQ3XAttendeesSelectionFmxSceneView::ConstraintedLayoutResize() {
  if (!FIsLaidoutAsPage)
    ResizeConstrainedLayout(ConstraintedLayout, {0, 0, kConstrainedMaxWidth, 0}, true, nullptr);
  AdaptUI();
  ShowAttendeeSide();
}

void TQ3XAttendeesSelectionFmxSceneView::ListBoxResized(ui::ListBox* AListBox) {
  FitListBoxColumns(AListBox);
}

void TQ3XAttendeesSelectionFmxSceneView::SliderTimerTimer() {
  PlaceAttendeesHeaderButtons(AttendeeListBox, AttendeesHeader, AddOrRemoveModeratorAllButton,
                              RemoveAllButton);
}

void TQ3XAttendeesSelectionFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos,
                                                     int32_t AClickedControl) {
  if (ListBoxScrolledRecently(FLastScrollTimeContact) || AClickedControl == ClickedControlModerator) return;
  const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(AItemInfos);
  Q3X_ASSERT(user != nullptr, "ui");
  if (!FitsContactType(user)) return;
  const auto c = Controller();
  if (!c) return;
  c->AddAttendee(user, false);
  RefreshContacts();
}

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

void TQ3XAttendeesSelectionFmxSceneView::BatchAction(EAttendeeAction AAction) {
  const auto c = Controller();
  if (!c) return;
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  if (AAction == EAttendeeAction::AddAttendee) {
    for (int i = 0; i < ContactListBox->count(); ++i) {
      const IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ContactListBox->item(i)));
      if (user && FitsContactType(user)) list->Add(user);
    }
  } else {
    for (int i = 0; i < AttendeeListBox->count(); ++i) {
      ui::ListBoxItem* item = AttendeeListBox->item(i);
      if (!item->enabled()) continue;
      const Ptr<IQ3XSceneModelList> model = Query<IQ3XSceneModelList>(TFmxObjectHelper::GetIntf(item));
      if (const IQ3XUserInfosPtr user =
              model ? Query<IQ3XUserInfos>(model->GetSceneModel(AttendeeUserInfosKey)) : nullptr)
        list->Add(user);
    }
  }
  if (list->GetCount() == 0) return;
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
void TQ3XAttendeesSelectionFmxSceneView::AddOrRemoveModeratorAllButtonClick() {
  BatchAction(EAttendeeAction::AddOrRemoveModeratorRight);
}

void TQ3XAttendeesSelectionFmxSceneView::SaveButtonClick() {
  if (const auto c = Controller(); c && c->Saveable()) c->Save();
}

void TQ3XAttendeesSelectionFmxSceneView::ShowDialog(const std::string& AMessage, TQ3XMessageType AType,
                                                    TQ3XMessageButtons AButtonKinds,
                                                    const Ptr<IQ3XSceneDialogCallback>& ACallBack) {
  if (FSceneDialogManager) FSceneDialogManager->ShowDialog(AMessage, AType, AButtonKinds, ACallBack);
}

void TQ3XAttendeesSelectionFmxSceneView::ShowCustomDialog(const std::string& ACaption,
                                                          const std::string& AMessage, TQ3XMessageType AType,
                                                          TQ3XMessageButtons AButtonKinds,
                                                          const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                                                          const TQ3XMessageButtonsText& ACustomButtonNames) {
  if (FSceneDialogManager)
    FSceneDialogManager->ShowCustomDialog(ACaption, AMessage, AType, AButtonKinds, ACallBack,
                                          ACustomButtonNames);
}

void TQ3XAttendeesSelectionFmxSceneView::CloseDialog() {
  if (FSceneDialogManager) FSceneDialogManager->CloseDialog();
}

void TQ3XAttendeesSelectionFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  *FAlive = false;
  if (SliderTimer) SliderTimer->setEnabled(false);
  if (FSearchBoxCaretTimer) FSearchBoxCaretTimer->setEnabled(false);
  if (FSearchBoxDirectoryTimer) FSearchBoxDirectoryTimer->setEnabled(false);
  FinalizeIntf(FContactListHelper);
  FinalizeIntf(FAttendeeListHelper);
  FinalizeIntf(FSceneDialogManager);
  FAttendeeClickListener.reset();
  FAttendeesList.reset();
  FModeratorsList.reset();
  FDisabledAttendeesList.reset();
  FContactList.reset();
}

}  // namespace q3x
