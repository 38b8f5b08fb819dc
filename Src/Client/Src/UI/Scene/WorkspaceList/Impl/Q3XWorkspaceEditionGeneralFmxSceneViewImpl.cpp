/*
 * Builds the first page of the workspace wizard in code and moves data between its edits and the
 * workspace. SetWorkspaceInfos loads the name and topic into the edits, and a click on Next writes
 * them back into the same object before asking the controller to validate it. The controller
 * answers through SetErrorMessage or SetNormalState. The controller is reached by a weak
 * reference, so a click after it has gone does nothing.
 */
#include "Client/Src/UI/Scene/WorkspaceList/Impl/Q3XWorkspaceEditionGeneralFmxSceneViewImpl.h"

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {
constexpr float kWorkspaceGeneralMaxWidth = 800;
}  // namespace

TQ3XWorkspaceEditionGeneralFmxSceneView::TQ3XWorkspaceEditionGeneralFmxSceneView()
    : TFinalizableInterfacedFrame(nullptr) {
  // Has to come first: it creates the edits used below.
  BuildForm();
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  subjectEdit->setMaxLength(kWorkspaceNameEditMaxLength);
  TopicEdit->setMaxLength(kWorkspaceTopicEditMaxLength);
  if (subjectEdit->text().empty()) subjectEdit->setFocus();
}

// The handlers capture this. The base class is destroyed after this part of the object, so a click
// or resize raised during that teardown must find no handler left.
TQ3XWorkspaceEditionGeneralFmxSceneView::~TQ3XWorkspaceEditionGeneralFmxSceneView() {
  nextButton->onClick = nullptr;
  previousBtn->onClick = nullptr;
  ConstraintedLayout->onResize = nullptr;
}

// Parents are created before their children, because each NewControl call takes the parent's
// pointer, which has no value until its own call has returned.
void TQ3XWorkspaceEditionGeneralFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XWorkspaceEditionGeneralFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  waitingAniIndicator = NewControl<ui::AniIndicator>(this, Background, "waitingAniIndicator", Align::Top);
  waitingAniIndicator->setHeight(65);
  waitingAniIndicator->setVisible(false);
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  ContentLayout->setMargins({0, 3, 0, 50});
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  // The content is kept at most 800 wide, centred.
  ConstraintedLayout->onResize = [this](ui::Control*) {
    // A content width of 1000 gives an excess of 200 and 100 on each side, leaving 800; at 700 the
    // excess is negative and both sides are 0. The width is read from the outer layout, which
    // these margins do not change, so the result does not feed back into itself.
    const float excess = ContentLayout->width() - kWorkspaceGeneralMaxWidth;
    const float side = excess > 0 ? excess / 2 : 0;
    const ui::Bounds m = ConstraintedLayout->margins();
    // New margins resize the control and can raise this event again; setting them only when they
    // differ lets that end.
    if (m.left != side || m.right != side || m.top != 0 || m.bottom != 0)
      ConstraintedLayout->setMargins({side, 0, side, 0});
  };
  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::MostTop);
  HeaderLayout->setMargins({6, 6, 70, 13});
  HeaderLayout->setHeight(40);
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::MostLeft);
  LogoPanel->setSize({35, 40});
  LogoPanel->setStyleName("discussion_add_panelstyle");
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setMargins({15, 0, 0, 0});
  titleLabel->setStyleName("h3_labelstyle");
  MeetingAttendeesPanel =
      NewControl<ui::Panel>(this, ConstraintedLayout, "MeetingAttendeesPanel", Align::Client);
  MeetingAttendeesPanel->setPadding({16, 6, 16, 6});
  MeetingAttendeesPanel->setMargins({6, 3, 6, 3});
  MeetingAttendeesPanel->setStyleName("content_panelstyle");
  ButtonsLayout = NewControl<ui::Layout>(this, MeetingAttendeesPanel, "ButtonsLayout", Align::MostBottom);
  ButtonsLayout->setMargins({6, 3, 6, 6});
  ButtonsLayout->setHeight(48);
  previousBtn = NewControl<ui::Button>(this, ButtonsLayout, "previousBtn", Align::Left);
  previousBtn->setSize({75, 48});
  previousBtn->setStyleName("meeting_previous_border_buttonstyle");
  previousBtn->onClick = [this](ui::Control*) { previousBtnClick(); };
  nextButton = NewControl<ui::Button>(this, ButtonsLayout, "nextButton", Align::Right);
  nextButton->setSize({150, 48});
  nextButton->setStyleName("validate_buttonstyle");
  nextButton->onClick = [this](ui::Control*) { nextButtonClick(); };
  ErrorPanel = NewControl<ui::Panel>(this, MeetingAttendeesPanel, "ErrorPanel", Align::Bottom);
  ErrorPanel->setPadding({6, 6, 6, 6});
  ErrorPanel->setMargins({6, 6, 6, 6});
  ErrorPanel->setHeight(100);
  ErrorPanel->setStyleName("error_panelstyle");
  // Hidden until SetErrorMessage shows it.
  ErrorPanel->setVisible(false);
  Errorlabel = NewControl<ui::Label>(this, ErrorPanel, "Errorlabel", Align::Client);
  Errorlabel->setMargins({6, 6, 6, 6});
  Errorlabel->setStyleName("error_labelstyle");
  // Long server or validation messages wrap inside the panel's fixed height.
  Errorlabel->setWordWrap(true);
  subtitleLabel = NewControl<ui::Label>(this, MeetingAttendeesPanel, "subtitleLabel", Align::MostTop);
  subtitleLabel->setHeight(30);
  subtitleLabel->setStyleName("h3_labelstyle");
  subjectLayout = NewControl<ui::Layout>(this, MeetingAttendeesPanel, "subjectLayout", Align::Top);
  subjectLayout->setMargins({0, 9, 0, 9});
  subjectLayout->setHeight(48);
  subjectEdit = NewControl<ui::Edit>(this, subjectLayout, "subjectEdit", Align::Client);
  subjectEdit->setStyleName("textbox_meetingStyle");
  TopicLayout = NewControl<ui::Layout>(this, MeetingAttendeesPanel, "TopicLayout", Align::Top);
  TopicLayout->setMargins({0, 9, 0, 9});
  TopicLayout->setHeight(48);
  TopicEdit = NewControl<ui::Edit>(this, TopicLayout, "TopicEdit", Align::Client);
  TopicEdit->setStyleName("textbox_meetingStyle");

  titleLabel->setText("Workspace");
  subtitleLabel->setText("What do you want to talk about?");
  nextButton->setText("Next");
  // A first prompt only; SetDefaultName replaces it.
  subjectEdit->setTextPrompt("Name");
  TopicEdit->setTextPrompt("Description (optional)");
}

// Gives null when no controller was set or when it no longer exists, so callers must test the
// result.
IQ3XWorkspaceEditionGeneralControllerPtr TQ3XWorkspaceEditionGeneralFmxSceneView::Controller() const {
  IQ3XWorkspaceEditionGeneralControllerPtr controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XWorkspaceEditionGeneralFmxSceneView::SetController(
    const IQ3XWorkspaceEditionGeneralControllerPtr& AController) {
  Q3X_ASSERT(AController != nullptr, "mc");
  // Weak because the controller holds this view by a strong pointer; two strong references would
  // keep both alive.
  FController = WeakRef(AController);
}

void TQ3XWorkspaceEditionGeneralFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  Errorlabel->setText(AErrorMessage);
  ErrorPanel->setVisible(true);
}

// Only hides the panel. The old text stays in the label until the next SetErrorMessage overwrites
// it.
void TQ3XWorkspaceEditionGeneralFmxSceneView::SetNormalState() { ErrorPanel->setVisible(false); }

// A null workspace is stored too: the edits keep their text, and Next is ignored from then on.
void TQ3XWorkspaceEditionGeneralFmxSceneView::SetWorkspaceInfos(const Ptr<IWorkspace>& AWorkspaceInfos) {
  FWorkspaceInfos = AWorkspaceInfos;
  if (!FWorkspaceInfos) return;
  TopicEdit->setText(FWorkspaceInfos->GetTopic());
  subjectEdit->setText(FWorkspaceInfos->GetName());
  // A workspace that already has a name gets the modify logo; without one the add logo from
  // BuildForm stays.
  if (!subjectEdit->text().empty()) LogoPanel->setStyleName("discussion_modify_panelstyle");
}

// Kept besides being the prompt, because nextButtonClick uses it as the name when the user types
// none.
void TQ3XWorkspaceEditionGeneralFmxSceneView::SetDefaultName(const std::string& ADefaultName) {
  FDefaultName = ADefaultName;
  subjectEdit->setTextPrompt(ADefaultName);
}

// " Team " is saved as "Team", and a name of blanks becomes the default name. If the default is
// blank as well, the name stays empty and Validate shows its error.
void TQ3XWorkspaceEditionGeneralFmxSceneView::nextButtonClick() {
  const auto c = Controller();
  if (!c || !FWorkspaceInfos) return;
  // The default goes into the edit itself, so the user sees the name being used and the next line
  // reads it like typed text.
  if (TrimBlanks(subjectEdit->text()).empty()) subjectEdit->setText(std::string(TrimBlanks(FDefaultName)));
  // The shared workspace is changed before Validate runs, so it keeps the new name and topic even
  // if validation refuses them.
  FWorkspaceInfos->SetName(std::string(TrimBlanks(subjectEdit->text())));
  // Unlike the name, the topic is taken exactly as typed, blanks included.
  FWorkspaceInfos->SetTopic(TopicEdit->text());
  c->Validate(FWorkspaceInfos);
}

// Leaves without writing the edits into the workspace.
void TQ3XWorkspaceEditionGeneralFmxSceneView::previousBtnClick() {
  if (const auto c = Controller()) c->Back();
}

}  // namespace q3x
