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
#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFmxSceneViewBase.h"
#include "Client/Src/UI/Scene/Q3XGenericItemListFmxSceneHelper.h"

namespace q3x {

// Below this width of the background the panes are two tabs.
inline constexpr float kGenericAttendeesNarrowWidth = 780;

class TQ3XGenericAttendeesSelectionFmxSceneView
    : public TQ3XAttendeesSelectionFmxSceneViewOf<IQ3XGenericAttendeesSelectionView,
                                                  IQ3XGenericAttendeesSelectionController,
                                                  TQ3XGenericAttendeesSelectionSceneState> {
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

  // IQ3XGenericAttendeesSelectionView
  void LayoutAsPage() override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void SetContacts(TContactType AContactType, const std::string& AFilter,
                   const Ptr<IQ3XInterfaceList>& AContacts,
                   const Ptr<IQ3XInterfaceList>& ADisabledContacts) override;
  void UpdateDirectoryContacts(const Ptr<IQ3XInterfaceList>& ADirectoryContacts,
                               const Ptr<IQ3XInterfaceList>& ADisabledContacts) override;
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                    const Ptr<IQ3XInterfaceList>& ADisabledAttendees) override;
  // A click on a contact row.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  // A click on an attendee row: 0 removes it, 777 toggles its moderator role.
  void ClickOnAttendee(const IInterfacePtr& AData, int32_t AClickedControl) override;
  // The contacts of the list that pass the checks of the checked type.
  Ptr<IQ3XInterfaceList> AddableContacts() const;
  bool IsNarrow() const { return FIsNarrow; }
  bool DirectoryTimerRunning() const {
    return FSearchBoxDirectoryTimer && FSearchBoxDirectoryTimer->enabled();
  }
  // What the directory timer does when it fires.
  void SearchBoxDirectoryTimerTimer();
  void searchBoxChangeTracking() override;
  void PlaceHeaderButtons();

  // The form's own controls, named as their control names.
  ui::Panel* ContactsPanel;
  ui::Panel* HeaderContactsPanel;
  ui::Panel* AttendeesPanel;

 private:
  void BuildForm();
  void SearchBoxDirectoryTimerFired() override { SearchBoxDirectoryTimerTimer(); }
  void EndOfContactsUpdate();
  void UpdateSaveButton() override;
  void EnableSearchBox(bool AEnabled);
  void AdaptUI() override;
  void ButtonContactTypeChange();
  void ButtonSelectionTypesChange();

  IQ3XGenericItemListFmxSceneHelperPtr FContactListHelper;
  IQ3XGenericItemListFmxSceneHelperPtr FAttendeeListHelper;
  bool FIsNarrow = false;
  bool FIsSearchBoxFocused = false;
  int32_t FSelStart = 0;
  bool FContactsRefreshed = false;
  TContactType FCurrentContactType = TContactType::eContactEmail;
};

}  // namespace q3x
