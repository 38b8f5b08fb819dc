/*
 * Builds and runs a form that edits the name and topic of one conversation record. The constructor
 * creates the controls in code, follows the UI language and hides the error panel; the record, the
 * default name and the controller arrive later through setters. Next writes both fields into the
 * record and passes it to the controller for validation, while Previous only asks the controller
 * to go back. The control handlers check a shared alive flag, and the controller is held weakly,
 * so a click that comes after either object is gone does nothing.
 */
#include "Client/Src/UI/Scene/ConversationList/Impl/Q3XConversationEditionGeneralFmxSceneViewImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

TQ3XConversationEditionGeneralFmxSceneView::TQ3XConversationEditionGeneralFmxSceneView()
    : TInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // Subscribed after BuildForm, because Translate writes to labels and buttons that do not exist
  // before it.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  SetNormalState();
}

// The flag is cleared first. Each handler holds its own copy of the shared pointer and may outlive
// the view, so it reads false and never touches the destroyed object.
TQ3XConversationEditionGeneralFmxSceneView::~TQ3XConversationEditionGeneralFmxSceneView() {
  *FAlive = false;
  FLanguageObserver.reset();
  FController.reset();
  FConversationInfos.reset();
}

// Parents are created before their children, since each control takes its parent as the second
// argument of NewControl.
void TQ3XConversationEditionGeneralFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XConversationEditionGeneralView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("logo_gradient_panelstyle");
  ContentLayout = NewControl<ui::Layout>(this, Background, "ContentLayout", Align::Client);
  // The handler listens to the parent and changes the margins of the child. The parent's size does
  // not depend on those margins, so the handler does not set itself off again.
  ContentLayout->onResize = [this, alive = FAlive](ui::Control* ASender) {
    if (*alive) ConstraintedLayoutResized(ASender);
  };
  ConstraintedLayout = NewControl<ui::Layout>(this, ContentLayout, "ConstraintedLayout", Align::Client);
  ConstraintedLayout->setPadding({24, 16, 24, 16});

  HeaderLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(72);
  LogoPanel = NewControl<ui::Panel>(this, HeaderLayout, "LogoPanel", Align::Left);
  LogoPanel->setWidth(56);
  LogoPanel->setStyleName(kConversationNewLogoStyle);
  titleLabel = NewControl<ui::Label>(this, HeaderLayout, "titleLabel", Align::Client);
  titleLabel->setFontSize(18);

  MeetingAttendeesPanel =
      NewControl<ui::Panel>(this, ConstraintedLayout, "MeetingAttendeesPanel", Align::Client);
  MeetingAttendeesPanel->setStyleName("content_panelstyle");
  MeetingAttendeesPanel->setPadding({12, 12, 12, 12});
  subjectLayout = NewControl<ui::Layout>(this, MeetingAttendeesPanel, "subjectLayout", Align::Top);
  // The label takes 28 and the field 36, which leaves 8 units free below the field. The topic row
  // uses the same heights.
  subjectLayout->setHeight(72);
  subtitleLabel = NewControl<ui::Label>(this, subjectLayout, "subtitleLabel", Align::Top);
  subtitleLabel->setHeight(28);
  subjectEdit = NewControl<ui::Edit>(this, subjectLayout, "subjectEdit", Align::Top);
  subjectEdit->setHeight(36);
  subjectEdit->setMaxLength(kConversationNameMaxLength);
  TopicLayout = NewControl<ui::Layout>(this, MeetingAttendeesPanel, "TopicLayout", Align::Top);
  TopicLayout->setHeight(72);
  // Top-aligned rows stand in the order of their places: a new row starts
  // at the top, so it is moved below the name.
  TopicLayout->setY(subjectLayout->position().y + subjectLayout->height() + 1);
  TopicLabel = NewControl<ui::Label>(this, TopicLayout, "TopicLabel", Align::Top);
  TopicLabel->setHeight(28);
  TopicEdit = NewControl<ui::Edit>(this, TopicLayout, "TopicEdit", Align::Top);
  TopicEdit->setHeight(36);
  TopicEdit->setMaxLength(kConversationTopicMaxLength);
  waitingAniIndicator =
      NewControl<ui::AniIndicator>(this, MeetingAttendeesPanel, "waitingAniIndicator", Align::Top);
  waitingAniIndicator->setHeight(40);
  // One unit past the bottom of the topic row, so the indicator is ordered after it: a topic row
  // at 72 with height 72 gives 145.
  waitingAniIndicator->setY(TopicLayout->position().y + TopicLayout->height() + 1);
  waitingAniIndicator->setVisible(false);

  ErrorPanel = NewControl<ui::Panel>(this, ConstraintedLayout, "ErrorPanel", Align::Bottom);
  ErrorPanel->setStyleName("error_panelstyle");
  ErrorPanel->setHeight(40);
  Errorlabel = NewControl<ui::Label>(this, ErrorPanel, "Errorlabel", Align::Client);
  Errorlabel->setMargins({8, 0, 8, 0});
  ButtonsLayout = NewControl<ui::Layout>(this, ConstraintedLayout, "ButtonsLayout", Align::Bottom);
  ButtonsLayout->setHeight(48);
  previousBtn = NewControl<ui::Button>(this, ButtonsLayout, "previousBtn", Align::Left);
  previousBtn->setWidth(140);
  previousBtn->onClick = [this, alive = FAlive](ui::Control* ASender) {
    if (*alive) previousBtnClick(ASender);
  };
  nextButton = NewControl<ui::Button>(this, ButtonsLayout, "nextButton", Align::Right);
  nextButton->setWidth(140);
  nextButton->onClick = [this, alive = FAlive](ui::Control* ASender) {
    if (*alive) nextButtonClick(ASender);
  };
}

// Runs once from the constructor and again for a language change. It leaves the typed texts and
// the prompt of the name field alone; that prompt belongs to SetDefaultName.
void TQ3XConversationEditionGeneralFmxSceneView::Translate() {
  titleLabel->setText(GetRSText("RS_DISCUSSION_ATTENDEES_TITLE"));
  subtitleLabel->setText("Name of the discussion group");
  TopicLabel->setText("Topic");
  TopicEdit->setTextPrompt("What the group is about");
  previousBtn->setText("Previous");
  nextButton->setText("Next");
}

// Turns the weak reference into a strong one that lasts as long as the caller's variable. The
// result is null before SetController or once the controller is gone, so callers test it.
IQ3XConversationEditionGeneralControllerPtr TQ3XConversationEditionGeneralFmxSceneView::Controller() const {
  IQ3XConversationEditionGeneralControllerPtr controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XConversationEditionGeneralFmxSceneView::SetController(
    const IQ3XConversationEditionGeneralControllerPtr& AController) {
  Q3X_ASSERT(AController != nullptr, "mc");
  // The controller is constructed with this view, so a strong reference back could keep both alive
  // for good.
  FController = WeakRef(AController);
}

// The panel stays up until SetNormalState hides it; a second message replaces the first.
void TQ3XConversationEditionGeneralFmxSceneView::SetErrorMessage(const std::string& AMessage) {
  Errorlabel->setText(AMessage);
  ErrorPanel->setVisible(true);
}

void TQ3XConversationEditionGeneralFmxSceneView::SetNormalState() { ErrorPanel->setVisible(false); }

// The record is shared, not copied: Next writes into this same object. A null record leaves the
// fields as they are and makes Next do nothing.
void TQ3XConversationEditionGeneralFmxSceneView::SetConversationInfos(
    const IQ3XConversationFullInfosPtr& AConversationInfos) {
  FConversationInfos = AConversationInfos;
  if (!FConversationInfos) return;
  TopicEdit->setText(FConversationInfos->GetTopic());
  subjectEdit->setText(FConversationInfos->GetConversationName());
  if (!FConversationInfos->GetConversationName().empty())
    LogoPanel->setStyleName(kConversationModifyLogoStyle);
  // A new group starts in its name field.
  if (subjectEdit->text().empty())
    if (TQ3XStylesHelper* styles = GlobalStylesHelper()) styles->SetFocusOnActivate(subjectEdit);
}

// The prompt is not part of the field's text, so the name is also kept for nextButtonClick to fill
// in.
void TQ3XConversationEditionGeneralFmxSceneView::SetDefaultName(const std::string& AName) {
  FDefaultName = AName;
  subjectEdit->setTextPrompt(AName);
}

// With blanks in the field and a default of " Team ", both the field and the record end up with
// "Team". If the default is blank too, the controller receives an empty name.
void TQ3XConversationEditionGeneralFmxSceneView::nextButtonClick(ui::Control*) {
  const IQ3XConversationEditionGeneralControllerPtr controller = Controller();
  if (!controller || !FConversationInfos) return;
  // An unnamed group takes the default name.
  if (TrimBlanks(subjectEdit->text()).empty()) subjectEdit->setText(std::string(TrimBlanks(FDefaultName)));
  // The name is stored without its outer blanks, although the field still shows them; the topic is
  // stored exactly as typed.
  FConversationInfos->SetConversationName(std::string(TrimBlanks(subjectEdit->text())));
  FConversationInfos->SetTopic(TopicEdit->text());
  // The record already holds the new values here, whatever the validation decides.
  controller->Validate(FConversationInfos);
}

// Nothing is written to the record, so edits made since the last Next stay out of it.
void TQ3XConversationEditionGeneralFmxSceneView::previousBtnClick(ui::Control*) {
  if (const IQ3XConversationEditionGeneralControllerPtr controller = Controller()) controller->Back();
}

void TQ3XConversationEditionGeneralFmxSceneView::ConstraintedLayoutResized(ui::Control*) {
  // The form area fills its parent; margins centre it once the parent is
  // wider than the limit.
  const float width = ContentLayout->width();
  // A width of 1000 gives margins of 100 on each side and a form of 800. A width of 600 would give
  // -100, which is raised to 0 so the form keeps the full width.
  const float side = std::max(0.0f, (width - kConversationEditionMaxWidth) / 2);
  ui::Bounds margins = ConstraintedLayout->margins();
  // Equal inputs give the same float, so an exact comparison is enough to skip a needless new
  // layout.
  if (margins.left == side && margins.right == side) return;
  margins.left = margins.right = side;
  ConstraintedLayout->setMargins(margins);
}

}  // namespace q3x
