/*
 * Builds the wizard's form in code and mirrors the controller's page set in a strip of tabs. The
 * controller pushes changes in through BuildTabset, ChangeSelectedTab and ChangeEnabledTab; the
 * view answers through a weak reference with a page change, a close request or a new layout. Pages
 * and tabs are matched by key, because disabled pages may have no tab and the indexes then differ.
 * The caption of the selected tab is repeated in one of two labels, depending on the width.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionFmxSceneViewImpl.h"

#include <array>

#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionViewParts.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFMXSubStageView.h"

namespace q3x {

namespace {

struct TMeetingEditionPageRow {
  const char* Key;
  const char* CaptionKey;
  const char* Glyph;
};

// Supplies the caption and glyph for each page key. The order of the tabs comes from the page set,
// not from here, but a page without a row gets no tab, since BuildTabset skips empty caption keys.
constexpr std::array<TMeetingEditionPageRow, 4> kMeetingEditionPages = {{
    {kMeetingEditionGeneralSceneName, "RS_meetingEdition_tabLabel0", "clock_panelstyle"},
    {kMeetingEditionModeSceneName, "RS_meetingEdition_tabLabel1", "clock_panelstyle"},
    {kMeetingEditionSecuritySceneName, "RS_meetingEdition_tabLabel2", "clock_panelstyle"},
    {kMeetingEditionInviteSceneName, "RS_meetingEdition_tabLabel3", "users_pathstyle"},
}};

const TMeetingEditionPageRow* MeetingEditionPageRow(const std::string& AKey) {
  for (const TMeetingEditionPageRow& row : kMeetingEditionPages)
    if (AKey == row.Key) return &row;
  return nullptr;
}

// The form's texts.
const TQ3XMeetingFormText kMeetingEditionTexts[] = {
    {"titleLabel",
     {"Organize a meeting", "Organiser une réunion", "", "", "", "Besprechung organisieren",
      "Organizar una reunión", "", ""}},
};

// The header caption stands beside the title from this content width on.
constexpr float kCaptionBesideTitleWidth = 500;

}  // namespace

std::string MeetingEditionTabCaptionKey(const std::string& APageKey) {
  const TMeetingEditionPageRow* row = MeetingEditionPageRow(APageKey);
  return row ? row->CaptionKey : "";
}

std::string MeetingEditionTabGlyph(const std::string& APageKey) {
  const TMeetingEditionPageRow* row = MeetingEditionPageRow(APageKey);
  return row ? row->Glyph : "";
}

// BuildForm has to run first, because the stage view is built on SceneLayout and the tab strip on
// TabsetPanel. The closing Translate gives the title its first text, which BuildForm leaves unset.
TQ3XMeetingEditionFmxSceneView::TQ3XMeetingEditionFmxSceneView() : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  FFMXSubStageView = MakeAs<IQ3XFmxStageView, TQ3XFMXSubStageView>(SceneLayout);
  // The strip reads as a progress bar: the tabs up to the selected one are
  // checked.
  FTabset = CreateFMXTabset(TabsetPanel, kMeetingEditionSceneName, "horizontal_tab_backgroundstyle", true,
                            [](const Ptr<IQ3XFMXTabset>& ATabset, int32_t AIndex, ui::RadioButton* AButton) {
                              // With tab 1 of 0 to 2 selected, tabs 0 and 1 get the checked style
                              // and tab 2 the unchecked one. A selected index of -1 leaves them
                              // all unchecked.
                              if (!AButton) return;
                              AButton->setStyleName(AIndex <= ATabset->GetSelectedIndex()
                                                        ? "horizontal_tab_checked_controlstyle"
                                                        : "horizontal_tab_unchecked_controlstyle");
                            });
  FTabset->AddListener(Ptr<IQ3XFMXTabsetListener>(this));
  // FAlive is shared with the language follower and set to false in the destructor, so that it can
  // tell when the view captured here is gone.
  FLanguageObserver = FollowMeetingFormLanguage(FAlive, [this] { Translate(); });
  Translate();
}

TQ3XMeetingEditionFmxSceneView::~TQ3XMeetingEditionFmxSceneView() {
  *FAlive = false;
  // These handlers capture this. They are cleared before the members are released, so that a
  // resize or click during the teardown cannot run into a half-destroyed view.
  for (ui::Control* c :
       {static_cast<ui::Control*>(CloseButton), static_cast<ui::Control*>(SceneLayout),
        static_cast<ui::Control*>(ContentPanel), static_cast<ui::Control*>(ConstraintedLayout)}) {
    c->onClick = nullptr;
    c->onResize = nullptr;
  }
  FLanguageObserver.reset();
  FTabset.reset();
  FFMXSubStageView.reset();
  FMeetingEditionController.reset();
}

void TQ3XMeetingEditionFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XMeetingEditionView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->onResize = [this](ui::Control*) {
    ResizeConstrainedLayout(ConstraintedLayout, FLayoutLimits, true, nullptr);
  };
  ContentPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("content_panelstyle");
  ContentPanel->setMargins({20, 0, 20, 0});
  // The width of this panel decides which caption label is shown, so the choice is made again on
  // each resize.
  ContentPanel->onResize = [this](ui::Control*) { UpdateTabsetLabel(); };

  HeaderLayout = NewControl<ui::Layout>(this, ContentPanel, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(50);
  HeaderLayout->setPosition({0, 0});
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Left);
  titleLabel->setStyleName("h3_labelstyle");
  titleLabel->setWidth(190);
  titleLabel->setMargins({6, 0, 6, 0});
  CloseButton = NewControl<ui::Button>(this, HeaderLayout, "CloseButton", Align::Right);
  CloseButton->setStyleName("close_buttonstyle");
  CloseButton->setWidth(44);
  CloseButton->setMargins({0, 3, 3, 3});
  CloseButton->setText("\xC3\x97");
  // Close only queues the pop, so the button is not destroyed inside its own click handler.
  CloseButton->onClick = [this](ui::Control*) {
    if (Ptr<IQ3XMeetingEditionController> c = Controller()) c->Close();
  };
  waitingAnimation = NewControl<ui::AniIndicator>(this, HeaderLayout, "waitingAnimation", Align::Right);
  waitingAnimation->setWidth(30);
  waitingAnimation->setVisible(false);
  TabsetLabel = NewControl<ui::Label>(this, HeaderLayout, "TabsetLabel", Align::Client);
  TabsetLabel->setStyleName("h3_labelstyle");
  TabsetLabel2 = NewControl<ui::Label>(this, ContentPanel, "TabsetLabel2", Align::Top);
  TabsetLabel2->setStyleName("h4_labelstyle");
  TabsetLabel2->setHeight(26);
  TabsetLabel2->setPosition({0, 60});
  TabsetLabel2->setMargins({6, 0, 6, 0});
  TabsetLabel2->setVisible(false);
  TabsetPanel = NewControl<ui::Panel>(this, ContentPanel, "TabsetPanel", Align::Top);
  TabsetPanel->setStyleName("transparent_panelstyle");
  TabsetPanel->setHeight(50);
  TabsetPanel->setPosition({0, 120});
  SceneLayout = NewControl<ui::Layout>(this, ContentPanel, "SceneLayout", Align::Client);
  SceneLayout->setClipChildren(true);
  // A resize makes the controller work out the security page again. The argument is true whatever
  // the size, so only the meeting's state and the switches count.
  SceneLayout->onResize = [this](ui::Control*) {
    if (Ptr<IQ3XMeetingEditionController> c = Controller()) c->SetPagesetPortrait(true);
  };
}

// Pages without a tab give a negative index and are skipped. The caption label holds a copy of the
// selected tab's caption, so it is refreshed last, after the captions have changed.
void TQ3XMeetingEditionFmxSceneView::Translate() {
  titleLabel->setText(MeetingFormText(kMeetingEditionTexts, "titleLabel", MeetingFormLanguage()));
  if (FTabset)
    for (const TMeetingEditionPageRow& row : kMeetingEditionPages) {
      const int32_t index = FTabset->GetItemIndex(row.Key);
      if (index >= 0) FTabset->GetItem(index)->SetCaption(GetRSText(row.CaptionKey));
    }
  UpdateTabsetLabel();
}

void TQ3XMeetingEditionFmxSceneView::SetController(
    const Ptr<IQ3XMeetingEditionController>& AMeetingEditionController) {
  Q3X_ASSERT(AMeetingEditionController != nullptr, "mc");
  FMeetingEditionController = WeakRef(AMeetingEditionController);
}

Ptr<IQ3XMeetingEditionController> TQ3XMeetingEditionFmxSceneView::Controller() const {
  Ptr<IQ3XMeetingEditionController> c;
  WeakRefGetAs(FMeetingEditionController, c);
  return c;
}

// FTabCount is the number of tabs added by the previous call, which are removed from the front one
// by one. For a started meeting only general and invite are enabled, so FTabCount ends at 2 and
// invite is tab 1, though it is item 3 of the page set. The selection is set last, when the tabs
// it may name exist.
void TQ3XMeetingEditionFmxSceneView::BuildTabset(const Ptr<IQ3XPageSet>& Sender) {
  if (!Sender || !FTabset) return;
  for (; FTabCount > 0; --FTabCount) FTabset->RemoveItem(0);
  for (int32_t i = 0; i < Sender->GetItemsCount(); ++i) {
    const Ptr<IQ3XPageSetItem> item = Sender->GetItem(i);
    if (!item || !item->GetEnabled()) continue;
    const std::string key = item->GetKey();
    const std::string captionKey = MeetingEditionTabCaptionKey(key);
    if (captionKey.empty()) continue;
    FTabset->AddItem(CreateFMXTabsetItem(FTabset, key, GetRSText(captionKey), MeetingEditionTabGlyph(key)));
    ++FTabCount;
  }
  ChangeSelectedTab(Sender);
}

void TQ3XMeetingEditionFmxSceneView::ChangeSelectedTab(const Ptr<IQ3XPageSet>& Sender) {
  if (Sender && FTabset) FTabset->SetSelectedKey(Sender->GetSelectedKey());
  UpdateTabsetLabel();
}

// A page that was disabled when the strip was built has no tab, so enabling it later changes
// nothing until the next BuildTabset. A disabled tab normally stays visible; the security tab is
// hidden as well.
void TQ3XMeetingEditionFmxSceneView::ChangeEnabledTab(const Ptr<IQ3XPageSet>&,
                                                      const Ptr<IQ3XPageSetItem>& AItem) {
  if (!AItem || !FTabset) return;
  const std::string key = AItem->GetKey();
  const int32_t index = FTabset->GetItemIndex(key);
  if (index < 0) return;
  FTabset->SetEnabled(index, AItem->GetEnabled());
  if (key == kMeetingEditionSecuritySceneName) FTabset->SetVisible(index, AItem->GetEnabled());
}

// Hands the tab's key back to the page set. ChangePage sets the selection there and does not
// itself push or pop a scene.
void TQ3XMeetingEditionFmxSceneView::SelectedChanged(const Ptr<IQ3XFMXTabset>& Sender) {
  if (Ptr<IQ3XMeetingEditionController> c = Controller(); c && Sender)
    c->ChangePage(Sender->GetSelectedKey());
  UpdateTabsetLabel();
}

void TQ3XMeetingEditionFmxSceneView::UpdateTabsetLabel() {
  std::string caption;
  if (FTabset) {
    const int32_t index = FTabset->GetSelectedIndex();
    if (index >= 0) caption = FTabset->GetItem(index)->GetCaption();
  }
  // At a width of 500 the caption stands in the header as "- Caption"; at 499 it moves without the
  // dash to the line below. The other label is emptied as well as hidden, so the caption is never
  // held twice.
  if (ContentPanel->width() >= kCaptionBesideTitleWidth) {
    TabsetLabel->setText(Format("- %s", caption));
    TabsetLabel->setVisible(true);
    TabsetLabel2->setText("");
    TabsetLabel2->setVisible(false);
  } else {
    TabsetLabel2->setText(Format("%s", caption));
    TabsetLabel2->setVisible(true);
    TabsetLabel->setText("");
    TabsetLabel->setVisible(false);
  }
}

// Undoes the AddListener of the constructor, so the tab strip no longer refers to this view; the
// strip itself is released in the destructor.
void TQ3XMeetingEditionFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  if (FTabset) FTabset->RemoveListener(Ptr<IQ3XFMXTabsetListener>(this));
}

}  // namespace q3x
