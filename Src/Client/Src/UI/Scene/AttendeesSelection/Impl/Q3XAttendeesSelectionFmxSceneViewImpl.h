// The attendee selection view: the user's contacts (filtered by the search
// text and the contact type, completed by directory results) beside the
// chosen attendees with a moderator mark each, the seats left, an error
// panel and a waiting indicator. Narrow scenes show one pane at a time.
// Every user action goes to the controller; the view decides nothing about
// the lists.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionController.h"
#include "Client/Src/UI/Scene/AttendeesSelection/Q3XAttendeesSelectionView.h"
#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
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

// Below this width the scene shows one pane at a time.
inline constexpr float kAttendeesSelectionNarrowWidth = 780;
// Below this client height a list shows its items in two columns.
inline constexpr float kAttendeesSelectionTwoColumnsHeight = 140;

class TQ3XAttendeesSelectionFmxSceneView : public TFinalizableInterfacedFrame,
                                           public IQ3XAttendeesSelectionView,
                                           public IQ3XFmxSceneView,
                                           public IQ3XFmxSceneItemClickListener,
                                           public IQ3XSceneDialogManager {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XScenePageView, IQ3XAttendeesSelectionView,
                 IQ3XFmxSceneView, IQ3XFmxSceneItemClickListener, IQ3XSceneDialogManager)
  // Asserts the list helpers ("clh", "alh"), the dialog manager ("dm") and
  // the program's language dispatcher ("gld").
  TQ3XAttendeesSelectionFmxSceneView(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                     const IQ3XItemListFmxSceneHelperPtr& AContactListHelper,
                                     const IQ3XItemListFmxSceneHelperPtr& AAttendeeListHelper,
                                     const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                                     bool APrevPossible);
  ~TQ3XAttendeesSelectionFmxSceneView() override;

  // Keeps a weak reference (assertion "mc").
  void SetController(const IQ3XAttendeesSelectionControllerPtr& AAttendeesSelectionController);

  // IQ3XAttendeesSelectionView
  void LayoutAsPage() override;
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees, const Ptr<IQ3XInterfaceList>& AModerators,
                    const Ptr<IQ3XInterfaceList>& ADisabledAttendees) override;
  void UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AModerators) override;
  void SetContactList(const Ptr<IQ3XInterfaceList>& AContacts) override;
  void SetAvailableSeats(int32_t AValue) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetState(TQ3XAttendeesSelectionSceneState ASceneState) override;
  TQ3XAttendeesSelectionSceneState GetState() override { return FSceneState; }
  void SetTitle(const std::string& ATitle) override;
  void SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                              bool ADirectory_enabled) override;
  void ShowCallButton(bool AValue) override;
  void UpdateContacts(const std::string& AFilter, TContactType AContactType) override;
  void UpdateContacts(const std::string& AFilter, TContactType AContactType,
                      const Ptr<IQ3XInterfaceList>& ADirectoryContacts) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // A click on a contact item.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  // The in-scene dialogs, through the dialog manager.
  void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                  const Ptr<IQ3XSceneDialogCallback>& ACallBack) override;
  void ShowCustomDialog(const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
                        TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                        const TQ3XMessageButtonsText& ACustomButtonNames) override;
  void CloseDialog() override;
  void Finalize() override;

  // A click on an attendee item: 0 removes it, 777 is its moderator box.
  void ClickOnAttendee(const IInterfacePtr& AContact, int32_t AClickedControl);
  void ClickOnModerator(const IInterfacePtr& AModeratorInfos, int32_t AClickedControl);
  // The checked contact type (e-mail when none is).
  TContactType CheckedContactType() const;
  Ptr<IQ3XFmxSceneDialogManager> DialogManager() const { return FSceneDialogManager; }
  bool IsLaidoutAsPage() const { return FIsLaidoutAsPage; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* ContentLayout;
  ui::Layout* ConstraintedLayout;
  ui::Layout* HeaderLayout;
  ui::Label* titleLabel;
  ui::Panel* LogoPanel;
  ui::Panel* ContentPanel;
  ui::Label* subtitleLabel;
  ui::Panel* SelectionTypesPanel;
  ui::RadioButton* ButtonSelectionTypesInvite;
  ui::RadioButton* ButtonSelectionTypesAttendees;
  ui::Layout* PanesLayout;
  ui::Layout* ContactsLayout;
  ui::Panel* ContactTypesPanel;
  ui::RadioButton* ButtonContactTypeEmail;
  ui::RadioButton* ButtonContactTypeTel;
  ui::RadioButton* ButtonContactTypeRoomIP;
  ui::Memo* searchBox;
  ui::Label* SearchBoxPlaceHolder;
  ui::Label* NoContactLabel;
  ui::Panel* Contactheader;
  ui::Label* ContactsTitleLabel;
  ui::Button* AddAllButton;
  ui::ListBox* ContactListBox;
  ui::Layout* AttendeesLayout;
  ui::Label* AttendeesTitle;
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
  std::unique_ptr<ui::Timer> SliderTimer;
  std::unique_ptr<ui::Timer> FSearchBoxCaretTimer;
  std::unique_ptr<ui::Timer> FSearchBoxDirectoryTimer;

  // The handlers, as the controls call them.
  void searchBoxChangeTracking();
  void ButtonContactTypeChange();
  void ButtonSelectionTypesChange();
  void AddAllButtonClick();
  void RemoveAllButtonClick();
  void AddOrRemoveModeratorAllButtonClick();
  void SaveButtonClick();
  void ConstraintedLayoutResize();
  void ListBoxResized(ui::ListBox* AListBox);
  void SliderTimerTimer();
  // The contacts shown again for the search text and the checked type.
  void RefreshContacts();

 private:
  void BuildForm();
  void Translate();
  IQ3XAttendeesSelectionControllerPtr Controller() const;
  // Whether a contact may be added under the checked contact type.
  bool FitsContactType(const IQ3XUserInfosPtr& AUser) const;
  void ShowAttendeeSide();
  void AdaptUI();
  void UpdateSaveButton();
  void SpreadRadioButtons(ui::Panel* APanel);
  void BatchAction(EAttendeeAction AAction);

  Ptr<IQ3XApplicationContext> FApplicationContext;
  bool FIsInviteContactFeatureOn = false;
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XInterfaceList> FContactList;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  Ptr<IQ3XInterfaceList> FModeratorsList;
  Ptr<IQ3XInterfaceList> FDisabledAttendeesList;
  IQ3XItemListFmxSceneHelperPtr FContactListHelper;
  IQ3XItemListFmxSceneHelperPtr FAttendeeListHelper;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  IQ3XFmxSceneItemClickListenerPtr FAttendeeClickListener;
  int32_t FAvailableSeats = 0;
  bool FUserFeatureSIP_enabled = false, FUserFeatureH323_enabled = false, FUserFeaturePSTN_enabled = false,
       FUserFeatureDirectory_enabled = false;
  uint32_t FLastScrollTimeContact = 0, FLastScrollTimeAttendee = 0;
  std::unique_ptr<TOnlyOneFMXControlVisible> FOnlyOneButton;
  bool FIsLaidoutAsPage = false;
  bool FFirstAdaptUI = true;
  bool FChangingSearchText = false;
  TQ3XAttendeesSelectionSceneState FSceneState = TQ3XAttendeesSelectionSceneState::meassWaiting;
  bool FPrevPossible;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
