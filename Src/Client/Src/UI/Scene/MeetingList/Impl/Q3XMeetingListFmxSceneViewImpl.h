// The view of the "Meetings" page: a title with the schedule button, the
// tabs "Upcoming" and "Past", a waiting indicator, the upcoming list and,
// on the past tab, the history read page by page as the user scrolls to
// its bottom.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListController.h"
#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListView.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The form's text of control AName in the UI language ALanguage (1 to 9).
std::string MeetingListFormText(std::string_view AName, int ALanguage);

// The clicked controls of the rows.
inline constexpr int32_t kMeetingItemJoinControl = 1;
inline constexpr int32_t kMeetingItemRecordingsControl = 2;
inline constexpr int32_t kMeetingItemLeaveControl = 3;

class TQ3XMeetingListFmxSceneView : public TFinalizableInterfacedFrame,
                                    public IQ3XMeetingListView,
                                    public IQ3XFmxSceneView,
                                    public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMeetingListView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld") and both helpers ("ilh"):
  // the upcoming list's first, the history's second.
  TQ3XMeetingListFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AItemListHelper,
                              const IQ3XItemListFmxSceneHelperPtr& AHistoryItemListHelper);
  ~TQ3XMeetingListFmxSceneView() override;

  // Kept weakly ("mlc").
  void SetController(const Ptr<IQ3XMeetingListController>& AMeetingListController);

  void ShowScheduleButton(bool AValue) override;
  void UpdateList(const Ptr<IQ3XInterfaceList>& AMeetingList) override;
  void UpdateHistoryList(const Ptr<IQ3XInterfaceList>& AMeetingList, TQ3XItemListOperation AOperation,
                         int32_t AIndex) override;
  void SetErrorMessage(const std::string& AErrorMessage) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // A click on a row (control 0) or on one of its controls; nothing within
  // 300 ms of a scroll of the upcoming list.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  TQ3XPaginedListbox* PaginedListbox() const { return FPaginedListbox; }
  // A further history page was asked for and has not come yet.
  bool HistoryPagePending() const { return FHistoryPagePending; }

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* LayoutHeader;
  ui::Label* SceneTitle;
  ui::StyledButton* ScheduleButton;
  ui::Panel* TabsetPanel;
  ui::RadioButton* ScheduledTab;
  ui::RadioButton* HistoryTab;
  ui::AniIndicator* WaitAniIndicator;
  ui::Panel* ContentPanel;
  ui::ListBox* MeetingListBox;
  ui::Label* NoMeetingLabel;
  ui::Layout* HistoryLayout;
  // The message of a failed history page, above the history.
  ui::Label* HistoryErrorLabel;

 private:
  void BuildForm();
  // Takes every control's handler away.
  void DetachControls();
  void Translate();
  Ptr<IQ3XMeetingListController> Controller();
  void TabChange(ui::RadioButton* ASender);
  void HistoryAtBottom();
  void ScheduleButtonClick();
  void ScheduleButtonApplyStyleLookup();
  void MeetingListBoxViewportPositionChange();

  Ptr<IQ3XWeakRef> FMeetingListController;
  IQ3XItemListFmxSceneHelperPtr FItemListHelper;
  IQ3XItemListFmxSceneHelperPtr FHistoryItemListHelper;
  uint32_t FLastScrollTime = 0;
  TQ3XPaginedListbox* FPaginedListbox = nullptr;
  bool FNoMeetingVisible = false;
  bool FHistoryPagePending = false;
  // The window destroyed the controls.
  bool FControlsGone = false;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
