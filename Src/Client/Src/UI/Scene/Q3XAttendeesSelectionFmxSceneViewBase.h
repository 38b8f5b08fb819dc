// What the two attendee selection views (the meeting and conversation one,
// the workspace one) share: the form's controls (the contacts pane with its
// contact types and one-line search box, the attendees pane with its
// moderator-for-all and remove-all buttons, the title header, the error,
// seats and waiting panels, Previous, Finish and Call), the search box that
// folds pasted lines into one, the contact type filter, the four scene
// states, the page layout and the in-scene dialogs. A view builds its form
// from these parts with its own styles and keeps what its lists do.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"

namespace q3x {

// The scene states of both views, in the order of their own enums.
enum class TQ3XAttendeesPaneState : uint8_t { Waiting, Active, Error, Consult };

// The looks that differ between the views' forms.
struct TQ3XAttendeesFormStyle {
  ui::Bounds ContentMargins;
  float LogoWidth;
  const char* LogoStyle;
  const char* TitleStyle;
  ui::Bounds TitleMargins;
  const char* WaitingStyle;
  ui::Bounds ContentPadding;
  float ButtonsHeight;
  const char* PreviousStyle;
  const char* SaveStyle;
  const char* CallStyle;
  float ErrorHeight;
  const char* ErrorLabelStyle;
  const char* SeatsStyle;
  float SearchBoxHeight;
  const char* SearchBoxStyle;
  const char* PlaceHolderStyle;
  ui::SizeF HeaderButtonSize;
  const char* HeaderButtonLookup;
  // A contact type hidden by the allowed types is unchecked.
  bool UncheckHiddenTypes;
};

class TQ3XAttendeesSelectionFmxSceneViewBase : public TFinalizableInterfacedFrame,
                                               public IQ3XFmxSceneView,
                                               public IQ3XFmxSceneItemClickListener,
                                               public IQ3XSceneDialogManager {
 public:
  ~TQ3XAttendeesSelectionFmxSceneViewBase() override;

  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // The in-scene dialogs, through the dialog manager.
  void ShowDialog(const std::string& AMessage, TQ3XMessageType AType, TQ3XMessageButtons AButtonKinds,
                  const Ptr<IQ3XSceneDialogCallback>& ACallBack) override;
  void ShowCustomDialog(const std::string& ACaption, const std::string& AMessage, TQ3XMessageType AType,
                        TQ3XMessageButtons AButtonKinds, const Ptr<IQ3XSceneDialogCallback>& ACallBack,
                        const TQ3XMessageButtonsText& ACustomButtonNames) override;
  void CloseDialog() override;
  void Finalize() override;

  // A click on an attendee item: 0 removes it, 777 is its moderator box.
  virtual void ClickOnAttendee(const IInterfacePtr& AData, int32_t AClickedControl) = 0;
  // The checked contact type (e-mail when none is).
  TContactType CheckedContactType() const;
  // The search box's text changed.
  virtual void searchBoxChangeTracking() = 0;
  // The constrained layout at most 900 wide (not as a page), then AdaptUI.
  virtual void ConstraintedLayoutResize();
  // Two columns in a low list box.
  void ListBoxResized(ui::ListBox* AListBox);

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
  std::unique_ptr<ui::Timer> FSearchBoxCaretTimer;
  std::unique_ptr<ui::Timer> FSearchBoxDirectoryTimer;

 protected:
  TQ3XAttendeesSelectionFmxSceneViewBase(const Ptr<IQ3XApplicationContext>& AApplicationContext,
                                         bool APrevPossible, const TQ3XAttendeesFormStyle& AStyle);

  // What the controller does on the view's clicks, and where the views
  // differ in their layout.
  virtual void QuitClicked() = 0;
  virtual void BackClicked() = 0;
  virtual void SaveClicked() = 0;
  virtual void AdaptUI() = 0;
  virtual void UpdateSaveButton() = 0;
  // The directory search's delay ran out.
  virtual void SearchBoxDirectoryTimerFired() = 0;

  // The form's parts, each with its handlers. The frame: scene,
  // background, the header with logo and title, the waiting panel and the
  // content panel.
  void BuildFrame();
  // Previous, Finish and Call at the bottom of the content panel, the error
  // panel and the seats label above them.
  void BuildButtonsRow();
  // The search box in AParent and its place holder.
  void BuildSearchBox(ui::Control* AParent);
  // The header buttons' size, look and glyphs.
  void StyleAttendeesHeaderButtons();
  // The list box tracks its last scroll in ALastScroll and fits its
  // columns when resized.
  void TrackListBox(ui::ListBox* AListBox, uint32_t& ALastScroll);
  // The radio buttons of a group: their group name, style and change
  // handler (with AOnlyWhenChecked, called for the button checked only).
  void GroupRadioButtons(std::initializer_list<ui::RadioButton*> AButtons, const char* AGroupName,
                         const char* AStyle, std::function<void()> AOnChange, bool AOnlyWhenChecked);
  // The texts the two forms share.
  void TranslateCommon();

  // The save buttons, the dialog manager (asserted, "dm"), the feature
  // flag, the caret timer and the attendee click listener, once the form
  // exists.
  void MakeSaveButtons();
  void AttachDialogManager(const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager);

  // The contact types the user may pick from; with directory search on, the
  // directory timer.
  void ShowAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                               bool ADirectory_enabled);
  // Whether a contact may be added under the checked contact type.
  bool FitsContactType(const IQ3XUserInfosPtr& AUser) const;
  // The user of a click on a contact row that may be added: none when the
  // list scrolled just now, the moderator box was clicked or the contact
  // does not fit the checked type (asserted to be a user, "ui").
  IQ3XUserInfosPtr ClickedContact(const IInterfacePtr& AItemInfos, int32_t AClickedControl) const;
  // The place holder for the contact type.
  void ShowSearchPlaceHolder(TContactType AContactType);
  // The search box's text folded to one line in ALine; false while the
  // view changes the text itself.
  bool FoldSearchText(std::string& ALine);
  // The panels of the scene state, then AdaptUI.
  void ShowPaneState(TQ3XAttendeesPaneState AState);
  bool Consulting() const { return FPaneState == TQ3XAttendeesPaneState::Consult; }
  // The page layout inside a wizard.
  void LayoutPanesAsPage();
  void ShowCall(bool AValue);
  void ShowAvailableSeats(int32_t AValue);

  template <class I>
  Ptr<I> ControllerAs() const {
    Ptr<I> controller;
    if (FController) WeakRefGetAs(FController, controller);
    return controller;
  }

  const TQ3XAttendeesFormStyle FStyle;
  Ptr<IQ3XApplicationContext> FApplicationContext;
  bool FIsInviteContactFeatureOn = false;
  Ptr<IQ3XWeakRef> FController;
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
  TQ3XAttendeesPaneState FPaneState = TQ3XAttendeesPaneState::Waiting;
  bool FPrevPossible;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// The view of the contract TView with its controller TController and its
// scene states TState (the order of TQ3XAttendeesPaneState): what goes
// through the contract's own types.
template <class TView, class TController, class TState>
class TQ3XAttendeesSelectionFmxSceneViewOf : public TQ3XAttendeesSelectionFmxSceneViewBase, public TView {
 public:
  // Keeps a weak reference (assertion "mc").
  void SetController(const Ptr<TController>& AController) {
    Q3X_ASSERT(AController != nullptr, "mc");
    FController = WeakRef(AController);
  }

  void SetState(TState ASceneState) override {
    ShowPaneState(static_cast<TQ3XAttendeesPaneState>(ASceneState));
  }
  TState GetState() override { return static_cast<TState>(FPaneState); }
  void SetTitle(const std::string& ATitle) override { titleLabel->setText(ATitle); }
  void SetAvailableSeats(int32_t AValue) override { ShowAvailableSeats(AValue); }
  void ShowCallButton(bool AValue) override { ShowCall(AValue); }
  void SetAllowedContactTypes(bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                              bool ADirectory_enabled) override {
    ShowAllowedContactTypes(ASIP_enabled, AH323_enabled, APSTN_enabled, ADirectory_enabled);
  }

 protected:
  using TQ3XAttendeesSelectionFmxSceneViewBase::TQ3XAttendeesSelectionFmxSceneViewBase;

  Ptr<TController> Controller() const { return ControllerAs<TController>(); }
  void QuitClicked() override {
    if (const auto c = Controller()) c->Quit();
  }
  void BackClicked() override {
    if (const auto c = Controller()) c->Back();
  }
  void SaveClicked() override {
    if (const auto c = Controller(); c && c->Saveable()) c->Save();
  }
};

}  // namespace q3x
