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
#include "Client/Src/UI/Scene/Q3XAttendeesSelectionFmxSceneViewBase.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"

namespace q3x {

// Below this width the scene shows one pane at a time.
inline constexpr float kAttendeesSelectionNarrowWidth = 780;
// Below this client height a list shows its items in two columns.
inline constexpr float kAttendeesSelectionTwoColumnsHeight = 140;

class TQ3XAttendeesSelectionFmxSceneView
    : public TQ3XAttendeesSelectionFmxSceneViewOf<
          IQ3XAttendeesSelectionView, IQ3XAttendeesSelectionController, TQ3XAttendeesSelectionSceneState> {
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

  // IQ3XAttendeesSelectionView
  void LayoutAsPage() override { LayoutPanesAsPage(); }
  void SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees, const Ptr<IQ3XInterfaceList>& AModerators,
                    const Ptr<IQ3XInterfaceList>& ADisabledAttendees) override;
  void UpdateOrganizersList(const Ptr<IQ3XInterfaceList>& AModerators) override;
  void SetContactList(const Ptr<IQ3XInterfaceList>& AContacts) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  void UpdateContacts(const std::string& AFilter, TContactType AContactType) override;
  void UpdateContacts(const std::string& AFilter, TContactType AContactType,
                      const Ptr<IQ3XInterfaceList>& ADirectoryContacts) override;
  // A click on a contact item.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  // A click on an attendee item: 0 removes it, 777 is its moderator box.
  void ClickOnAttendee(const IInterfacePtr& AContact, int32_t AClickedControl) override;
  void ClickOnModerator(const IInterfacePtr& AModeratorInfos, int32_t AClickedControl);
  Ptr<IQ3XFmxSceneDialogManager> DialogManager() const { return FSceneDialogManager; }
  bool IsLaidoutAsPage() const { return FIsLaidoutAsPage; }

  std::unique_ptr<ui::Timer> SliderTimer;

  // The handlers, as the controls call them.
  void searchBoxChangeTracking() override;
  void ButtonContactTypeChange();
  void ButtonSelectionTypesChange();
  void AddAllButtonClick();
  void RemoveAllButtonClick();
  void AddOrRemoveModeratorAllButtonClick();
  void SaveButtonClick();
  void ConstraintedLayoutResize() override;
  void SliderTimerTimer();
  // The contacts shown again for the search text and the checked type.
  void RefreshContacts();

 private:
  void BuildForm();
  void Translate();
  void SearchBoxDirectoryTimerFired() override;
  void ShowAttendeeSide();
  void AdaptUI() override;
  void UpdateSaveButton() override;
  void BatchAction(EAttendeeAction AAction);

  Ptr<IQ3XInterfaceList> FContactList;
  Ptr<IQ3XInterfaceList> FAttendeesList;
  Ptr<IQ3XInterfaceList> FModeratorsList;
  Ptr<IQ3XInterfaceList> FDisabledAttendeesList;
  IQ3XItemListFmxSceneHelperPtr FContactListHelper;
  IQ3XItemListFmxSceneHelperPtr FAttendeeListHelper;
};

}  // namespace q3x
