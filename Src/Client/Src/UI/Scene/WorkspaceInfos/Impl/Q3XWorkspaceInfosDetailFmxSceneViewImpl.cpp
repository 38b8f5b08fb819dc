/*
 * Builds the members page in code and splits one member list into two list boxes, by whether each
 * member is connected. The constructor creates the controls first, as the translation and the
 * topic write to them; after that the controller drives the view through SetState and
 * SetAttendees. FFirstAdaptUI links these two: SetState arms it, and the first AdaptUI pass uses
 * it up. Callbacks from the list boxes and the language dispatcher reach into the view, so the
 * destructor cuts them off before it releases its other references.
 */
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceInfosDetailFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/WorkspaceInfos/Impl/Q3XWorkspaceFormTexts.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/Q3XAttendeeInfos.h"

namespace q3x {

namespace {

// Each row holds nine texts by position, one per UI language: English is first, French second,
// German sixth and Spanish seventh. The empty strings keep those positions, so none may be
// removed. The names are the ones Translate looks up.
const TQ3XWorkspaceFormText kWorkspaceDetailFormTexts[] = {
    {"DescriptionLabel", {"Description", "Description", "", "", "", "Beschreibung", "Descripción", "", ""}},
    {"ConnectedAttendeesTitle",
     {"Connected members", "Membres connectés", "", "", "", "Verbundene Mitglieder", "Miembros conectados",
      "", ""}},
    {"DisconnectedAttendeesTitle",
     {"Disconnected members", "Membres déconnectés", "", "", "", "Getrennte Mitglieder",
      "Miembros desconectados", "", ""}},
};

}  // namespace

std::string WorkspaceInfosDetailFormText(std::string_view AName, int ALanguage) {
  return WorkspaceFormText(kWorkspaceDetailFormTexts, AName, ALanguage);
}

TQ3XWorkspaceInfosDetailFmxSceneView::TQ3XWorkspaceInfosDetailFmxSceneView(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const IQ3XGenericItemStylerPtr& AWorkspaceMemberStyler,
    const IQ3XGenericItemListFmxSceneHelperPtr& AAttendeeListHelper,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, bool APrevPossible,
    const Ptr<IWorkspace>& AWorkspace)
    : TFinalizableInterfacedFrame(nullptr) {
  FApplicationContext = AApplicationContext;
  FWorkspaceMemberStyler = AWorkspaceMemberStyler;
  BuildForm();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The callback captures this, so it is tied to FAlive, which the destructor sets to false.
  // BuildForm has to come before, because Translate writes to the labels.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  Q3X_ASSERT(AAttendeeListHelper != nullptr, "alh");
  FAttendeeListHelper = AAttendeeListHelper;
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  FSceneDialogManager->SetParent(FMXScene);
  FPrevPossible = APrevPossible;
  FLastScrollTimeAttendee = 0;
  FSceneState = TQ3XGenericAttendeesListSceneState::galssWaiting;
  // Another user's text: shown as it is.
  const std::string topic = AWorkspace ? AWorkspace->GetTopic() : std::string();
  TopicLabel->setText(topic);
  // An empty topic hides the description label as well, since both sit in TopicLayout.
  TopicLayout->setVisible(!topic.empty());
  FFirstAdaptUI = true;
}

TQ3XWorkspaceInfosDetailFmxSceneView::~TQ3XWorkspaceInfosDetailFmxSceneView() {
  *FAlive = false;
  for (ui::ListBox* list : {ConnectedAttendeeListBox, DisconnectedAttendeeListBox}) {
    list->onResize = nullptr;
    list->onViewportPositionChange = nullptr;
  }
  FLanguageObserver.reset();
  FController.reset();
  FAttendeeListHelper.reset();
  FSceneDialogManager.reset();
  FWorkspaceMemberStyler.reset();
  FApplicationContext.reset();
}

// The page is stacked from the top: topic, connected members, then offline members, whose layout
// is client-aligned and takes the height that is left. The connected layout's 250 is only a
// starting height; SetAttendees replaces it with one that follows the rows.
void TQ3XWorkspaceInfosDetailFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWorkspaceInfosDetailFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("selectedtab_background_panelstyle");
  contentPanel = NewControl<ui::Layout>(this, Background, "contentPanel", Align::Client);
  TopicLayout = NewControl<ui::Layout>(this, contentPanel, "TopicLayout", Align::MostTop);
  TopicLayout->setMargins({0, 16, 0, 0});
  TopicLayout->setHeight(116);
  DescriptionLabel = NewControl<ui::Label>(this, TopicLayout, "DescriptionLabel", Align::Top);
  DescriptionLabel->setStyleName("coloredbkg_labelstyle");
  DescriptionLabel->setFontSize(13);
  TopicLabel = NewControl<ui::Label>(this, TopicLayout, "TopicLabel", Align::Top);
  TopicLabel->setHeight(90);
  TopicLabel->setFontColor(0xFF434663);
  TopicLabel->setWordWrap(true);
  ConnectedAttendeesLayout =
      NewControl<ui::Layout>(this, contentPanel, "ConnectedAttendeesLayout", Align::Top);
  ConnectedAttendeesLayout->setMargins({0, 16, 0, 0});
  ConnectedAttendeesLayout->setHeight(250);
  ConnectedAttendeesTitle =
      NewControl<ui::Label>(this, ConnectedAttendeesLayout, "ConnectedAttendeesTitle", Align::MostTop);
  DisconnectedAttendeesLayout =
      NewControl<ui::Layout>(this, contentPanel, "DisconnectedAttendeesLayout", Align::Client);
  DisconnectedAttendeesLayout->setMargins({0, 16, 0, 0});
  DisconnectedAttendeesLayout->setPadding({2, 2, 2, 0});
  DisconnectedAttendeesTitle =
      NewControl<ui::Label>(this, DisconnectedAttendeesLayout, "DisconnectedAttendeesTitle", Align::MostTop);
  for (ui::Label* title : {ConnectedAttendeesTitle, DisconnectedAttendeesTitle}) {
    title->setStyleName("coloredbkg_labelstyle");
    title->setFontSize(13);
    title->setMargins({0, 0, 0, 8});
    title->setHeight(22);
  }
  ConnectedAttendeeListBox =
      NewControl<ui::ListBox>(this, ConnectedAttendeesLayout, "ConnectedAttendeeListBox", Align::Client);
  DisconnectedAttendeeListBox = NewControl<ui::ListBox>(this, DisconnectedAttendeesLayout,
                                                        "DisconnectedAttendeeListBox", Align::Client);
  for (ui::ListBox* list : {ConnectedAttendeeListBox, DisconnectedAttendeeListBox}) {
    list->setStyleName("unframed_listboxstyle");
    list->setHitTest(false);
    list->onResize = [this, list](ui::Control*) { ListBoxResized(list); };
    list->onViewportPositionChange = [this](ui::Control*) {
      ConnectedAttendeeListBoxViewportPositionChange();
    };
  }
}

// A title that already has text is left alone, so a language change updates the description at
// once and a counted title with the next SetAttendees. Language 1 is used when there is no
// dispatcher.
void TQ3XWorkspaceInfosDetailFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  DescriptionLabel->setText(WorkspaceInfosDetailFormText("DescriptionLabel", language));
  // The counted titles come with the members; until then the form's texts.
  if (ConnectedAttendeesTitle->text().empty())
    ConnectedAttendeesTitle->setText(WorkspaceInfosDetailFormText("ConnectedAttendeesTitle", language));
  if (DisconnectedAttendeesTitle->text().empty())
    DisconnectedAttendeesTitle->setText(WorkspaceInfosDetailFormText("DisconnectedAttendeesTitle", language));
}

void TQ3XWorkspaceInfosDetailFmxSceneView::SetController(
    const Ptr<IQ3XWorkspaceInfosDetailController>& AAttendeesListController) {
  // Weak because the controller holds this view through a strong reference; a strong one back
  // would make a cycle that keeps both alive. A null controller ends in the assertion.
  FController = AAttendeesListController ? WeakRef(AAttendeesListController) : nullptr;
  Q3X_ASSERT(FController != nullptr, "mc");
}

void TQ3XWorkspaceInfosDetailFmxSceneView::SetErrorMessage(const std::string&) {
  SetState(TQ3XGenericAttendeesListSceneState::galssError);
}

// Rearming the flag makes AdaptUI run now, with the width and row counts of this moment.
void TQ3XWorkspaceInfosDetailFmxSceneView::SetState(TQ3XGenericAttendeesListSceneState ASceneState) {
  FSceneState = ASceneState;
  FFirstAdaptUI = true;
  AdaptUI();
}

// Writes to the connected title only, and lasts until the next SetAttendees puts the count there.
void TQ3XWorkspaceInfosDetailFmxSceneView::SetTitle(const std::string& ATitle) {
  ConnectedAttendeesTitle->setText(ATitle);
}

// Splits the members by GetIsConnected and keeps their order within each list. A null list counts
// as empty, so both counts are zero. The second parameter is ignored: each of the two lists is
// handed to the helper twice, as the rows and as the disabled rows.
void TQ3XWorkspaceInfosDetailFmxSceneView::SetAttendees(const Ptr<IQ3XInterfaceList>& AAttendees,
                                                        const Ptr<IQ3XInterfaceList>&) {
  auto connected = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  auto offline = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const int32_t n = AAttendees ? AAttendees->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    const IInterfacePtr element = AAttendees->Get(i);
    Ptr<IQ3XAttendeeInfos> attendee;
    // Anything else in the list is neither counted nor shown.
    if (!Supports<IQ3XAttendeeInfos>(element, attendee)) continue;
    (attendee->GetIsConnected() ? connected : offline)->Add(element);
  }
  ConnectedAttendeesTitle->setText(Format(GetRSText("RSWorkspaceOnlineMembersCount"), connected->GetCount()));
  DisconnectedAttendeesTitle->setText(
      Format(GetRSText("RSWorkspaceOfflineMembersCount"), offline->GetCount()));
  const IQ3XFmxSceneItemClickListenerPtr listener(this);
  if (FAttendeeListHelper)
    FAttendeeListHelper->UpdateAttendeeList(ConnectedAttendeeListBox, connected, connected, listener);
  // Must follow the update above, because it counts the rows now in the box. Three rows with the
  // title's height of 22 give 3 * 59 + 22 + 16 = 215; no rows give 38.
  ConnectedAttendeesLayout->setHeight(static_cast<float>(ConnectedAttendeeListBox->count()) *
                                          kWorkspaceMembersLayoutRowHeight +
                                      ConnectedAttendeesTitle->height() + 16);
  if (FAttendeeListHelper)
    FAttendeeListHelper->UpdateAttendeeList(DisconnectedAttendeeListBox, offline, offline, listener);
  AdaptUI();
}

// Below a width of 780 each list gets one of two heights: three rows give 171.1, two give 123.9.
// From 780 up the list heights are not touched; the connected title gets a top margin of 40 and a
// bottom margin of 14, and keeps its side margins.
void TQ3XWorkspaceInfosDetailFmxSceneView::AdaptUI() {
  if (!FFirstAdaptUI) return;
  if (Background->width() < kWorkspaceMembersNarrowWidth) {
    for (ui::ListBox* list : {ConnectedAttendeeListBox, DisconnectedAttendeeListBox})
      list->setHeight(list->count() > 2 ? 171.1f : 123.9f);
    ConnectedAttendeesTitle->setVisible(true);
    DisconnectedAttendeesTitle->setVisible(true);
  } else {
    ConnectedAttendeesTitle->setVisible(true);
    DisconnectedAttendeesTitle->setVisible(true);
    ui::Bounds m = ConnectedAttendeesTitle->margins();
    m.top = 40;
    m.bottom = 14;
    ConnectedAttendeesTitle->setMargins(m);
    for (ui::ListBox* list : {ConnectedAttendeeListBox, DisconnectedAttendeeListBox}) {
      ui::Bounds lm = list->margins();
      lm.top = 0;
      list->setMargins(lm);
    }
  }
  FFirstAdaptUI = false;
}

// Reapplied at each resize, so the members stay one to a row however wide the box becomes.
void TQ3XWorkspaceInfosDetailFmxSceneView::ListBoxResized(ui::ListBox* AList) {
  AList->setItemWidth(0);
  AList->setColumns(1);
}

// Both list boxes call this, so the tick is that of the last scroll in either one.
void TQ3XWorkspaceInfosDetailFmxSceneView::ConnectedAttendeeListBoxViewportPositionChange() {
  FLastScrollTimeAttendee = GetListBoxTick();
}

// The list helper goes before the styler, because its item factory was built with that styler.
void TQ3XWorkspaceInfosDetailFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FAttendeeListHelper);
  FinalizeIntf(FSceneDialogManager);
  // The styler serves this view's lists only.
  FinalizeIntf(FWorkspaceMemberStyler);
}

}  // namespace q3x
