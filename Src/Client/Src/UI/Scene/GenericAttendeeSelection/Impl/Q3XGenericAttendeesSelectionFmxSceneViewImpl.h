// The view of the generic attendee selection: the contacts pane (contact
// types, a one-line search box, the contacts with an add-all button)
// beside the attendees pane (the selected attendees with their moderator
// checks, a moderator-for-all and a remove-all button), a title header, an
// error panel, a waiting panel and the Previous and Finish buttons. Narrow
// scenes show the panes as two tabs. Every user action goes to the
// controller.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/GenericAttendeeSelection/Q3XGenericAttendeesSelection.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XGenericItemListFmxSceneHelper.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// Below this width of the background the panes are two tabs.
inline constexpr float kGenericAttendeesNarrowWidth = 780;

class TQ3XGenericAttendeesSelectionFmxSceneView : public TFinalizableInterfacedFrame,
                                                  public IQ3XGenericAttendeesSelectionView,
                                                  public IQ3XFmxSceneView,
                                                  public IQ3XFmxSceneItemClickListener,
                                                  public IQ3XSceneDialogManager {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XScenePageView,
                 IQ3XGenericAttendeesSelectionView, IQ3XFmxSceneView, IQ3XFmxSceneItemClickListener,
                 IQ3XSceneDialogManager)
  // Asserts the language dispatcher ("gld"), the list helpers ("clh",
  // "alh") and the dialog manager ("dm").
  TQ3XGenericAttendeesSelectionFmxSceneView(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                            const IQ3XGenericItemListFmxSceneHelperPtr& AContactListHelper,
                                            const IQ3XGenericItemListFmxSceneHelperPtr& AAttendeeListHelper,
                                            const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                                            bool APrevPossible, const std::string& ATitle);
  ~TQ3XGenericAttendeesSelectionFmxSceneView() override;

  // Keeps a weak reference (assertion "mc").
  void SetController(const IQ3XGenericAttendeesSelectionControllerPtr& AController);

  // IQ3XGenericAttendeesSelectionView
  void LayoutAsPage() override;
  void SetAvailableSeats(int32_t AValue) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XGenericAttendeesSelectionSceneState ASceneState) override;
  TQ3XGenericAttendeesSelectionSceneState GetState() override { return FSceneState; }
  void SetTitle(const std::string& ATitle) override;
  void SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                              bool ADirectory_enabled) override;
  void ShowCallButton(bool AValue) override;
  void SetContacts(TContactType AContactType, const std::string& AFilter,
                   const Ptr<IQ3XInterfaceList>& AContacts,
                   const Ptr<IQ3XInterfaceList>& ADisabledContacts) override;
  void UpdateDirectoryContacts(const Ptr<IQ3XInterfaceList>& ADirectoryContacts,
                               const Ptr<IQ3XInterfaceList>& ADisabledContacts) override;
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                    const Ptr<IQ3XInterfaceList>& ADisabledAttendees) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // A click on a contact row.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                  const Ptr<IQ3XSceneDialogCallback>& ACallBack) override;
  void ShowCustomDialog(const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
                        TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                        const TQ3XMessageButtonsText& ACustomButtonNames) override;
  void CloseDialog() override;
  void Finalize() override;

  // A click on an attendee row: 0 removes it, 777 toggles its moderator role.
  void ClickOnAttendee(const IInterfacePtr& AData, int32_t AClickedControl);
  // The checked contact type (e-mail when none is).
  TContactType CheckedContactType() const;
  // The contacts of the list that pass the checks of the checked type.
  Ptr<IQ3XInterfaceList> AddableContacts() const;
  bool IsNarrow() const { return FIsNarrow; }
  bool DirectoryTimerRunning() const {
    return FSearchBoxDirectoryTimer && FSearchBoxDirectoryTimer->enabled();
  }
  // What the directory timer does when it fires.
  void SearchBoxDirectoryTimerTimer();
  void searchBoxChangeTracking();
  void PlaceHeaderButtons();

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::Layout* HeaderLayout;
  ui::Panel* LogoPanel;
  ui::Label* titleLabel;
  ui::Panel* ContentPanel;
  ui::Panel* SelectionTypesPanel;
  ui::RadioButton* ButtonSelectionTypesInvite;
  ui::RadioButton* ButtonSelectionTypesAttendees;
  ui::Label* subtitleLabel;
  ui::Layout* PanesLayout;
  ui::Layout* ContactsLayout;
  ui::Panel* ContactTypesPanel;
  ui::RadioButton* ButtonContactTypeEmail;
  ui::RadioButton* ButtonContactTypeRoomIP;
  ui::RadioButton* ButtonContactTypeTel;
  ui::Memo* searchBox;
  ui::Label* SearchBoxPlaceHolder;
  ui::Label* NoContactLabel;
  ui::Panel* ContactsPanel;
  ui::Panel* Contactheader;
  ui::Label* ContactsTitleLabel;
  ui::Button* AddAllButton;
  ui::Panel* HeaderContactsPanel;
  ui::ListBox* ContactListBox;
  ui::Layout* AttendeesLayout;
  ui::Label* AttendeesTitle;
  ui::Panel* AttendeesPanel;
  ui::Panel* AttendeesHeader;
  ui::Label* AttendeesHeaderTitle;
  ui::StyledButton* AddOrRemoveModeratorAllButton;
  ui::StyledButton* RemoveAllButton;
  ui::Panel* AttendeesHeaderLinePanel;
  ui::ListBox* AttendeeListBox;
  ui::Label* SeatsLabel;
  ui::Panel* ErrorPanel;
  ui::Label* errorLabel;
  ui::Layout* ButtonsLayout;
  ui::Button* previousBtn;
  ui::Button* saveButton;
  ui::Button* callButton;
  ui::Panel* WaitingPanel;
  ui::AniIndicator* waitingAnimation;

 private:
  void BuildForm();
  void Translate();
  IQ3XGenericAttendeesSelectionControllerPtr Controller() const;
  bool FitsContactType(const IQ3XUserInfosPtr& AUser) const;
  void EndOfContactsUpdate();
  void UpdateSaveButton();
  void EnableSearchBox(bool AEnabled);
  void AdaptUI();
  void ButtonContactTypeChange();
  void ButtonSelectionTypesChange();
  void SpreadTabs(ui::Panel* APanel);
  void ListBoxResized(ui::ListBox* AListBox);
  void ConstraintedLayoutResize();

  Ptr<IQ3XApplicationContext> FApplicationContext;
  bool FIsInviteContactFeatureOn = false;
  Ptr<IQ3XWeakRef> FController;
  IQ3XGenericItemListFmxSceneHelperPtr FContactListHelper;
  IQ3XGenericItemListFmxSceneHelperPtr FAttendeeListHelper;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  IQ3XFmxSceneItemClickListenerPtr FAttendeeClickListener;
  int32_t FAvailableSeats = 0;
  bool FUserFeatureSIP_enabled = false, FUserFeatureH323_enabled = false, FUserFeaturePSTN_enabled = false,
       FUserFeatureDirectory_enabled = false;
  uint32_t FLastScrollTimeContact = 0, FLastScrollTimeAttendee = 0;
  std::unique_ptr<TOnlyOneFMXControlVisible> FOnlyOneButton;
  std::unique_ptr<ui::Timer> FSearchBoxCaretTimer;
  std::unique_ptr<ui::Timer> FSearchBoxDirectoryTimer;
  bool FIsLaidoutAsPage = false;
  bool FFirstAdaptUI = true;
  bool FIsNarrow = false;
  TQ3XGenericAttendeesSelectionSceneState FSceneState = TQ3XGenericAttendeesSelectionSceneState::meassWaiting;
  bool FPrevPossible;
  bool FIsSearchBoxFocused = false;
  int32_t FSelStart = 0;
  bool FChangingSearchText = false;
  bool FContactsRefreshed = false;
  TContactType FCurrentContactType = TContactType::eContactEmail;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
