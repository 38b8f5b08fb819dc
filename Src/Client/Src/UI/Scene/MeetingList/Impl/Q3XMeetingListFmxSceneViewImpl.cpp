/*
 * Builds the meeting list page in code and turns the user's gestures into calls on a controller.
 * Lists come back through UpdateList for the upcoming meetings and UpdateHistoryList for the past
 * ones, and SetErrorMessage reports a history page that failed. FHistoryPagePending ties each
 * history request to its answer, and the tag of HistoryLayout records that the first request was
 * made. FAlive and FControlsGone cover the teardown, where controls may go before the view and
 * callbacks may outlast it.
 */
#include "Client/Src/UI/Scene/MeetingList/Impl/Q3XMeetingListFmxSceneViewImpl.h"

#include <array>

#include "Client/Src/UI/Scene/Q3XFMXViewHelpers.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XListPageParts.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

namespace {

// The form's texts by UI language (English, French, Arabic, Greek, Chinese,
// German, Spanish, Czech, Hungarian); an empty text falls back on English.
const TQ3XFormText kMeetingListFormTexts[] = {
    {"Caption", {"My Meetings", "Mes réunions", "", "", "", "Meine Besprechungen", "Mis reuniones", "", ""}},
    {"SceneTitle", {"Meetings", "Réunions", "", "", "", "Besprechungen", "Reuniones", "", ""}},
    {"ScheduleButton",
     {"Schedule a meeting", "Planifier une réunion", "", "", "", "Besprechung planen",
      "Programar una reunión", "", ""}},
    {"ScheduledTab", {"Upcoming", "À venir", "", "", "", "Anstehend", "Próximas", "", ""}},
    {"HistoryTab", {"Past", "Passées", "", "", "", "Vergangen", "Pasadas", "", ""}},
    {"NoMeetingLabel",
     {"You have no meeting in progress.", "Vous n'avez aucune réunion en cours.", "", "", "",
      "Sie haben keine laufende Besprechung.", "No tiene ninguna reunión en curso.", "", ""}},
};

}  // namespace

// ALanguage counts from 1 in the order of the table's columns: "ScheduledTab" gives "Upcoming" for
// 1, "Anstehend" for 6 and "Próximas" for 7.
std::string MeetingListFormText(std::string_view AName, int ALanguage) {
  return FormText(kMeetingListFormTexts, AName, ALanguage);
}

TQ3XMeetingListFmxSceneView::TQ3XMeetingListFmxSceneView(
    const IQ3XItemListFmxSceneHelperPtr& AItemListHelper,
    const IQ3XItemListFmxSceneHelperPtr& AHistoryItemListHelper)
    : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // Translate writes to the controls, so BuildForm has to run first. The observer handles later
  // language changes; the direct call below sets the first texts.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  Q3X_ASSERT(AItemListHelper != nullptr, "ilh");
  FItemListHelper = AItemListHelper;
  Q3X_ASSERT(AHistoryItemListHelper != nullptr, "ilh");
  FHistoryItemListHelper = AHistoryItemListHelper;
  FLastScrollTime = 0;
  // The tab handlers are already in place. If this fires TabChange, the history stays hidden, so
  // nothing is asked of the controller, which is not set yet.
  ScheduledTab->setChecked(true);
}

// The shared flag is cleared first, so a callback that still holds a copy sees that the view is
// gone. Controls the window has already destroyed are not touched again.
TQ3XMeetingListFmxSceneView::~TQ3XMeetingListFmxSceneView() {
  *FAlive = false;
  if (!FControlsGone) DetachControls();
  FLanguageObserver.reset();
  FMeetingListController.reset();
  FItemListHelper.reset();
  FHistoryItemListHelper.reset();
}

// The handlers capture this view, so none may fire once it is being torn down. A handler added in
// BuildForm has to be cleared here as well.
void TQ3XMeetingListFmxSceneView::DetachControls() {
  ScheduleButton->onClick = nullptr;
  ScheduleButton->onApplyStyleLookup = nullptr;
  ScheduledTab->onChange = nullptr;
  HistoryTab->onChange = nullptr;
  MeetingListBox->onViewportPositionChange = nullptr;
  FPaginedListbox->OnVScrollbarAtBottomEvent = nullptr;
}

void TQ3XMeetingListFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingListFmxSceneView");
  // The call fills ScheduleButton itself; the other parts of the frame come back in the returned
  // structure.
  const TListPageFrame frame = BuildListPageFrame(
      this, "ScheduleButton", "SceneTitle", ScheduleButton, [this] { ScheduleButtonClick(); },
      [this] { ScheduleButtonApplyStyleLookup(); });
  FMXScene = frame.Scene;
  Background = frame.Background;
  LayoutHeader = frame.Header;
  SceneTitle = frame.Title;
  TabsetPanel = NewControl<ui::Panel>(this, Background, "TabsetPanel", Align::Top);
  TabsetPanel->setHeight(50);
  TabsetPanel->setStyleName("horizontal_tab_backgroundstyle");
  ScheduledTab = NewControl<ui::RadioButton>(this, TabsetPanel, "ScheduledTab", Align::Left);
  ScheduledTab->setWidth(148);
  HistoryTab = NewControl<ui::RadioButton>(this, TabsetPanel, "HistoryTab", Align::Left);
  HistoryTab->setWidth(148);
  for (ui::RadioButton* tab : {ScheduledTab, HistoryTab}) {
    tab->setGroupName("MeetingTabGroup");
    tab->setStyleName("horizontal_tab_radiobuttonstyle");
    // Switching tabs changes both buttons of the group. Each handler passes its own button, so
    // TabChange can drop the one that was unchecked.
    tab->onChange = [this, tab](ui::Control*) { TabChange(tab); };
  }
  WaitAniIndicator = NewControl<ui::AniIndicator>(this, Background, "WaitAniIndicator", Align::Top);
  WaitAniIndicator->setHeight(65);
  // It turns from the start until the first UpdateList, whatever that list holds. Nothing here
  // starts it again.
  WaitAniIndicator->setAnimating(true);
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  ContentPanel->setMargins({0, 3, 0, 0});
  ContentPanel->setStyleName("backgroundstyle");
  NoMeetingLabel = AddListPageEmptyLabel(this, ContentPanel, "NoMeetingLabel");
  MeetingListBox = NewControl<ui::ListBox>(this, ContentPanel, "MeetingListBox", Align::Client);
  MeetingListBox->setStyleName("unframed_fullfilled_listboxstyle");
  MeetingListBox->onViewportPositionChange = [this](ui::Control*) { MeetingListBoxViewportPositionChange(); };
  HistoryLayout = NewControl<ui::Layout>(this, ContentPanel, "HistoryLayout", Align::Client);
  // HistoryLayout and MeetingListBox fill the same area, so TabChange shows just one of them at a
  // time.
  HistoryLayout->setVisible(false);
  HistoryErrorLabel = AddListPageEmptyLabel(this, HistoryLayout, "HistoryErrorLabel");
  FPaginedListbox = NewControl<TQ3XPaginedListbox>(this, HistoryLayout, "PaginedListbox", Align::Client);
  FPaginedListbox->setStyleName("unframed_fullfilled_listboxstyle");
  // The event keeps its own copy of the shared flag and tests it before it touches the view, so it
  // does nothing if it fires after the view has gone.
  FPaginedListbox->OnVScrollbarAtBottomEvent = [this, alive = FAlive](ui::Object*) {
    if (*alive) HistoryAtBottom();
  };
  // The window may destroy the controls before the view goes: the tabs of
  // a group then change as they are destroyed one by one. Their handlers
  // go first, while every control is still whole.
  DetachWhenControlsGone(FMXScene, FAlive, [this] {
    DetachControls();
    // The destructor reads this and skips its own DetachControls, which would otherwise write to
    // destroyed controls.
    FControlsGone = true;
  });
}

void TQ3XMeetingListFmxSceneView::Translate() {
  // Without a dispatcher the texts are those of language 1, English. HistoryErrorLabel is left out
  // below because its text comes from the caller.
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  SetCaption(MeetingListFormText("Caption", language));
  SceneTitle->setText(MeetingListFormText("SceneTitle", language));
  ScheduleButton->setText(MeetingListFormText("ScheduleButton", language));
  ScheduledTab->setText(MeetingListFormText("ScheduledTab", language));
  HistoryTab->setText(MeetingListFormText("HistoryTab", language));
  NoMeetingLabel->setText(MeetingListFormText("NoMeetingLabel", language));
}

void TQ3XMeetingListFmxSceneView::SetController(
    const Ptr<IQ3XMeetingListController>& AMeetingListController) {
  Q3X_ASSERT(AMeetingListController != nullptr, "mlc");
  // The controller is given this view, so a counted pointer back to it could keep both alive.
  FMeetingListController = WeakRef(AMeetingListController);
}

// Gives a counted pointer that holds the controller for the length of one call. It is null once
// the controller has gone, which is why the callers test it.
Ptr<IQ3XMeetingListController> TQ3XMeetingListFmxSceneView::Controller() {
  Ptr<IQ3XMeetingListController> controller;
  WeakRefGetAs(FMeetingListController, controller);
  return controller;
}

void TQ3XMeetingListFmxSceneView::ShowScheduleButton(bool AValue) {
  if (ScheduleButton->visible() != AValue) ScheduleButton->setVisible(AValue);
}

void TQ3XMeetingListFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AMeetingList) {
  WaitAniIndicator->setVisible(false);
  WaitAniIndicator->setAnimating(false);
  // The result is kept even while the past tab is shown. An empty list that arrives then leaves
  // the label alone, and TabChange shows it when the user returns to the upcoming tab.
  FNoMeetingVisible = !AMeetingList || AMeetingList->GetCount() == 0;
  if (ScheduledTab->isChecked()) NoMeetingLabel->setVisible(FNoMeetingVisible);
  // A nil list shows the label but does not reach the helper, so the rows already in the box stay.
  // An empty list does reach it.
  if (AMeetingList && FItemListHelper)
    FItemListHelper->UpdateList(MeetingListBox, AMeetingList, nullptr, "",
                                IQ3XFmxSceneItemClickListenerPtr(this));
}

void TQ3XMeetingListFmxSceneView::UpdateHistoryList(const Ptr<IQ3XInterfaceList>& AMeetingList,
                                                    TQ3XItemListOperation AOperation, int32_t AIndex) {
  // The page asked for came: the next bottom of the list asks for another.
  FHistoryPagePending = false;
  if (AMeetingList && FHistoryItemListHelper)
    FHistoryItemListHelper->UpdatePaginedList(FPaginedListbox, AOperation, AIndex, AMeetingList, nullptr,
                                              IQ3XFmxSceneItemClickListenerPtr(this));
}

void TQ3XMeetingListFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  // The page failed: the next bottom of the list tries again. The rows
  // shown stay.
  FHistoryPagePending = false;
  HistoryErrorLabel->setText(AErrorMessage);
  // An empty message hides the label. UpdateHistoryList does not touch it, so a message stays
  // until the next call here.
  HistoryErrorLabel->setVisible(!AErrorMessage.empty());
}

void TQ3XMeetingListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) {
  Q3X_ASSERT(AItemInfos != nullptr, "d");
  // A scroll gesture that ends on a row does not open it.
  if (ListBoxScrolledRecently(FLastScrollTime)) return;
  const Ptr<IQ3XMeetingListController> controller = Controller();
  if (!controller) return;
  Ptr<IQ3XMeetingListingInfos> meeting;
  // The interface the row's data supports tells which list it came from; data that supports
  // neither is ignored.
  if (Supports<IQ3XMeetingListingInfos>(AItemInfos, meeting)) {
    // Control 1 joins or leaves by the meeting's id, and control 3 needs no id because it acts on
    // the current meeting. Any other value, such as 0 for the row itself, opens the details.
    switch (AClickedControl) {
      case kMeetingItemJoinControl:
        controller->ToggleConnectionToMeeting(meeting->GetUniqueMeetingId());
        break;
      case kMeetingItemLeaveControl:
        controller->Disconnect();
        break;
      default:
        controller->ShowMeetingInfos(meeting);
    }
    return;
  }
  Ptr<IQ3XMeetingHistoryInfos> past;
  if (Supports<IQ3XMeetingHistoryInfos>(AItemInfos, past)) {
    if (AClickedControl == kMeetingItemRecordingsControl)
      controller->ViewRecording(past);
    else
      controller->ShowMeetingInfos(past);
  }
}

void TQ3XMeetingListFmxSceneView::TabChange(ui::RadioButton* ASender) {
  // The button that lost its check reports a change too; the one that gained it does the work.
  if (!ASender->isChecked()) return;
  HistoryLayout->setVisible(HistoryTab->isChecked());
  MeetingListBox->setVisible(!HistoryLayout->visible());
  NoMeetingLabel->setVisible(ScheduledTab->isChecked() && FNoMeetingVisible);
  // The history is read once per scene.
  if (HistoryLayout->visible() && HistoryLayout->tag() == 0) {
    // Marked before the request, so returning to the tab does not read the first page again, even
    // if it failed. Later requests come from HistoryAtBottom.
    HistoryLayout->setTag(1);
    if (const auto controller = Controller()) {
      // Set before the call: an answer that came during the call would clear the flag, and setting
      // it afterwards would block all further pages.
      FHistoryPagePending = true;
      controller->ReadMyMeetingsHistory(0, kMeetingHistoryFirstPage);
    }
  }
}

void TQ3XMeetingListFmxSceneView::HistoryAtBottom() {
  // One page at a time: a second bottom before the answer would ask for
  // the same rows again.
  if (FHistoryPagePending || HistoryLayout->tag() == 0) return;
  if (const auto controller = Controller()) {
    FHistoryPagePending = true;
    // The rows shown give the next start index: with 50 rows it asks for 20 from index 50, then
    // with 70 rows for 20 from index 70. After a failure the count is unchanged, so the same page
    // is asked for again.
    controller->ReadMyMeetingsHistory(FPaginedListbox->count(), kMeetingHistoryNextPage);
  }
}

void TQ3XMeetingListFmxSceneView::ScheduleButtonClick() {
  if (const auto controller = Controller()) controller->ScheduleMeeting();
}

// Runs from the button's style callback, so the glyph is set again each time a style is applied.
void TQ3XMeetingListFmxSceneView::ScheduleButtonApplyStyleLookup() {
  SetButtonGlyph(ScheduleButton, "simple_plus_light_pathstyle");
}

// Records the moment that ClickOnItem tests. Scrolling the history does not pass here, so it does
// not hold back clicks.
void TQ3XMeetingListFmxSceneView::MeetingListBoxViewportPositionChange() {
  FLastScrollTime = GetListBoxTick();
}

// The helpers receive this view as click listener with each list, so they are finalized along with
// it. The controls keep their handlers until DetachControls.
void TQ3XMeetingListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FItemListHelper);
  FinalizeIntf(FHistoryItemListHelper);
}

}  // namespace q3x
