/*
 * Builds the controls of the conversation scene in code, passes user actions to a weakly held
 * controller and shows what is pushed back through the setters. SetState decides which panels and
 * buttons are visible, starting from mlsWaiting. Messages enter through UpdateMessagesList, which
 * loads the template once; FillScrollAndPlace then has the helper write them into the document and
 * starts the timer that scrolls to the last one. The callbacks of the template load and of the
 * dialogs hold a copy of FAlive, because they can arrive after the view is destroyed.
 */
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListFmxSceneViewImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Impl/Q3XFMXPopupMenuImpl.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XWebConstants.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace message_list_view_detail {

// Limits for the height of the title and topic area, not of the whole header, which
// SetConversationTitle keeps at 50 or more.
constexpr float kHeaderMaxHeight = 100;
constexpr float kHeaderMinHeight = 30;
constexpr float kMoreItemHeight = 50;

// The buttons of the message action dialog.
constexpr TQ3XMessageButton kCopyButton = sdButtonYes;
// The three button values must differ, since MessageDialogClosed recognises the chosen action only
// by the modal result belonging to each.
constexpr TQ3XMessageButton kBrowseButton = sdButtonRetry;
constexpr TQ3XMessageButton kDeleteButton = sdButtonAbort;

}  // namespace message_list_view_detail

using namespace message_list_view_detail;

// The services are checked and stored before any control exists. BuildForm must precede Translate,
// which writes to the controls without testing them, and the popup menu comes last because it
// takes over MoreLayout and Background as built.
TQ3XMessageListFmxSceneView::TQ3XMessageListFmxSceneView(
    const IQ3XItemListFmxSceneHelperPtr& AMessageListFmxSceneHelper,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, const Ptr<IQ3XStringUtils>& AStringUtils,
    bool APreviousPossible, const Ptr<IQ3XHelpService>& AHelpService, bool AEmbedded)
    : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(AMessageListFmxSceneHelper != nullptr, "mlh");
  FMessageListFmxSceneHelper = AMessageListFmxSceneHelper;
  Q3X_ASSERT(ASceneDialogManager != nullptr, "sdm");
  FSceneDialogManager = ASceneDialogManager;
  Q3X_ASSERT(AStringUtils != nullptr, "su");
  FStringUtils = AStringUtils;
  Q3X_ASSERT(AHelpService != nullptr, "hs");
  FHelpService = AHelpService;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm(APreviousPossible, AEmbedded);
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  FPopupMenu = MakeAs<IQ3XFMXPopupMenu, TQ3XFMXPopupMenu>(MoreLayout, Background, true);
}

// FAlive goes false first, so that from here on pending callbacks return early and Controller()
// yields null. The table is cleared while FCrossLayout still exists, because ClearTable needs its
// document.
TQ3XMessageListFmxSceneView::~TQ3XMessageListFmxSceneView() {
  *FAlive = false;
  ClearTable();
  // The timer is created by the first fill that registers a message, so it can still be null here.
  if (FMessagesListHTMLTimer) FMessagesListHTMLTimer->setEnabled(false);
  FLanguageObserver.reset();
  FMessageListController.reset();
  FPopupMenu.reset();
  FCrossLayout.reset();
}

// Creates the control tree and wires the events. The click handlers fetch the controller at the
// moment of the click, so SetController may be called after construction.
void TQ3XMessageListFmxSceneView::BuildForm(bool APreviousPossible, bool AEmbedded) {
  using ui::Align;
  setName("TQ3XMessageListFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  // An alpha of zero makes the rectangle fully transparent; the visible backdrop is the styled
  // panel inside it.
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("backgroundstyle");
  Background->setPadding({6, 6, 6, 6});
  SceneTitle = NewControl<ui::Label>(this, Background, "SceneTitle", Align::MostTop);
  SceneTitle->setHeight(40);
  headerLayout = NewControl<ui::Layout>(this, Background, "headerLayout", Align::MostTop);
  headerLayout->setHeight(50);
  backBtn = NewControl<ui::Button>(this, headerLayout, "backBtn", Align::Left);
  backBtn->setWidth(50);
  backBtn->onClick = [this](ui::Control*) {
    if (const auto controller = Controller()) controller->Back();
  };
  MoreButton = NewControl<ui::Button>(this, headerLayout, "MoreButton", Align::Right);
  MoreButton->setWidth(50);
  MoreButton->onClick = [this](ui::Control*) { ShowMoreMenu(); };
  usersLayout = NewControl<ui::Layout>(this, headerLayout, "usersLayout", Align::Client);
  usersLabel = NewControl<ui::Label>(this, usersLayout, "usersLabel", Align::Top);
  usersLabel->setHeight(40);
  usersLabel->setFontSize(13);
  usersLabel->setWordWrap(true);
  ui::SetLabelTextAlign(*usersLabel, ui::TextAlign::Center);
  TopicLbl = NewControl<ui::Label>(this, usersLayout, "TopicLbl", Align::Bottom);
  TopicLbl->setHeight(17);
  TopicLbl->setFontSize(13);
  TopicLbl->setWordWrap(true);
  ui::SetLabelTextAlign(*TopicLbl, ui::TextAlign::Center);
  waitingAnimation = NewControl<ui::AniIndicator>(this, Background, "waitingAnimation", Align::Top);
  waitingAnimation->setHeight(65);
  // The indicator runs from the start because FCurrentSceneState begins as mlsWaiting and a first
  // SetState(mlsWaiting) would return without doing anything.
  waitingAnimation->setAnimating(true);
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  // ContentPanel and errorPanel both fill the client area of Background, so at most one of them
  // may be visible at a time; SetState sees to that.
  ContentPanel->setVisible(false);
  sendMsgLayout = NewControl<ui::Layout>(this, ContentPanel, "sendMsgLayout", Align::MostBottom);
  sendMsgLayout->setHeight(50);
  // The list box serves as a place marker: the HTML control later takes over its parent and
  // alignment, and the box is hidden.
  messageListBox = NewControl<ui::ListBox>(this, ContentPanel, "messageListBox", Align::Client);
  // Stays invisible; it only carries the hint text that Translate hands to the message input.
  MessagePlaceHolder = NewControl<ui::Label>(this, ContentPanel, "MessagePlaceHolder", Align::None);
  MessagePlaceHolder->setVisible(false);
  errorPanel = NewControl<ui::Panel>(this, Background, "errorPanel", Align::Client);
  errorPanel->setVisible(false);
  errorLabel = NewControl<ui::Label>(this, errorPanel, "errorLabel", Align::Center);
  errorLabel->setWordWrap(true);
  errorLabel->setWidth(300);
  errorLabel->setHeight(80);
  ui::SetLabelTextAlign(*errorLabel, ui::TextAlign::Center);
  MoreLayout = NewControl<ui::Layout>(this, this, "MoreLayout", Align::None);
  MoreLayout->setWidth(200);
  // Room for five entries of 50 each, 250 in all; a further button in the popup needs this factor
  // raised.
  MoreLayout->setHeight(5 * kMoreItemHeight);
  // In this order from the top.
  callBtn = NewControl<ui::StyledButton>(this, MoreLayout, "callBtn", Align::Top);
  AudioCallBtn = NewControl<ui::StyledButton>(this, MoreLayout, "AudioCallBtn", Align::Top);
  ScheduleMeetingButton = NewControl<ui::Button>(this, MoreLayout, "ScheduleMeetingButton", Align::Top);
  ManageGroupButton = NewControl<ui::Button>(this, MoreLayout, "ManageGroupButton", Align::Top);
  DeleteButton = NewControl<ui::Button>(this, MoreLayout, "DeleteButton", Align::Top);
  // The tops become 0, 50, 100, 150 and 200, matching the order of the list below.
  float top = 0;
  for (ui::Control* b :
       {static_cast<ui::Control*>(callBtn), static_cast<ui::Control*>(AudioCallBtn),
        static_cast<ui::Control*>(ScheduleMeetingButton), static_cast<ui::Control*>(ManageGroupButton),
        static_cast<ui::Control*>(DeleteButton)}) {
    b->setHeight(kMoreItemHeight);
    b->setPosition({0, top});
    top += kMoreItemHeight;
  }
  // The waiting state is set before the controller is called, so a state or error that the
  // controller sets during VideoCall is not overwritten. The argument is false for a call with
  // video and true for audio only.
  callBtn->onClick = [this](ui::Control*) {
    SetState(TQ3XMessageListSceneState::mlsWaiting);
    if (const auto controller = Controller()) controller->VideoCall(false);
    if (FPopupMenu) FPopupMenu->Hide();
  };
  AudioCallBtn->onClick = [this](ui::Control*) {
    SetState(TQ3XMessageListSceneState::mlsWaiting);
    if (const auto controller = Controller()) controller->VideoCall(true);
    if (FPopupMenu) FPopupMenu->Hide();
  };
  ScheduleMeetingButton->onClick = [this](ui::Control*) {
    if (FPopupMenu) FPopupMenu->Hide();
    if (const auto controller = Controller()) controller->ScheduleMeeting();
  };
  ManageGroupButton->onClick = [this](ui::Control*) {
    if (FPopupMenu) FPopupMenu->Hide();
    const auto controller = Controller();
    if (!controller) return;
    // Read at the time of the click, so the action agrees with the caption that SetCanModify last
    // put on the button.
    if (FCanModify)
      controller->EditConversation();
    else
      controller->ViewParticipants();
  };
  DeleteButton->onClick = [this](ui::Control*) {
    if (FPopupMenu) FPopupMenu->Hide();
    AskDeleteConversation();
  };
  // The glyph is part of the applied style, so its picture is set each time a style is applied
  // rather than once at creation. A style without a "glyph" child is left as it is.
  callBtn->onApplyStyleLookup = [this](ui::Control*) {
    ui::Path* glyph = nullptr;
    if (TStyledControlHelper::TryFindChild(callBtn, "glyph", glyph))
      glyph->setDataStyleLookup("camera_light_pathstyle");
  };
  AudioCallBtn->onApplyStyleLookup = [this](ui::Control*) {
    ui::Path* glyph = nullptr;
    if (TStyledControlHelper::TryFindChild(AudioCallBtn, "glyph", glyph))
      glyph->setDataStyleLookup("speaker_pathstyle");
  };
  // Matches the initial FCanModify of false; only SetCanModify shows the button.
  DeleteButton->setVisible(false);

  backBtn->setVisible(APreviousPossible);
  MoreLayout->setVisible(false);
  // Shown by SetConversationTitle, once there is a title to display.
  usersLayout->setVisible(false);
  SceneTitle->setVisible(!AEmbedded);
  // In an embedded view this also removes the back and "More" buttons, which are children of the
  // header, and with them the way to open the popup.
  headerLayout->setVisible(!AEmbedded);

  FMessageMemo = new TQ3XChatTextInput(this, EQ3XChatTextInputKind::privateChat);
  FMessageMemo->setName("MessageMemo");
  FMessageMemo->setParent(sendMsgLayout);
  FMessageMemo->setAlign(Align::Client);
  FMessageMemo->OnSend = [this](ui::Control*) { SendMessage(); };
}

// Runs once from the constructor and again whenever the language observer reports a change, so
// each caption that depends on state has to be worked out anew here.
void TQ3XMessageListFmxSceneView::Translate() {
  SceneTitle->setText(GetRSText("RSMessages"));
  backBtn->setText("Back");
  MoreButton->setText("More");
  MessagePlaceHolder->setText("Input your message");
  if (FMessageMemo) FMessageMemo->SetPlaceHolderText(MessagePlaceHolder->text());
  callBtn->setText(GetRSText("RS_CALL_START_CAPTION"));
  AudioCallBtn->setText(GetRSText("RS_AUDIOCALL_START_CAPTION"));
  ScheduleMeetingButton->setText("Schedule a meeting");
  // Must choose the text by the same rule as SetCanModify, or a language change would show the
  // wrong caption.
  ManageGroupButton->setText(GetRSText(FCanModify ? "RS_MANAGE_GROUP" : "RSAttendeeRolePl"));
  DeleteButton->setText(GetRSText("RS_DIALOG_DELETE_BUTTON"));
}

void TQ3XMessageListFmxSceneView::SetController(const Ptr<IQ3XMessageListSceneController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  FMessageListController = WeakRef(AController);
}

// Gives a strong reference that keeps the controller alive for the length of a call, or null when
// none was set, it is gone or the view is being destroyed. Callers have to test the result.
Ptr<IQ3XMessageListSceneController> TQ3XMessageListFmxSceneView::Controller() {
  Ptr<IQ3XMessageListSceneController> controller;
  if (*FAlive && FMessageListController) WeakRefGetAs(FMessageListController, controller);
  return controller;
}

void TQ3XMessageListFmxSceneView::SetConversationTitle(const std::string& ATitle, const std::string& ATopic) {
  const std::string title = FStringUtils->TruncText(ATitle, kConversationHeaderTextLength, "...");
  usersLabel->setText(title);
  float height = CalcTextHeight(usersLabel, title);
  if (ATopic.empty()) {
    TopicLbl->setVisible(false);
    // An empty topic still counts with the height of an empty line, though its label is hidden.
    height += CalcTextHeight(TopicLbl, "");
  } else {
    const std::string topic = FStringUtils->TruncText(ATopic, kConversationHeaderTextLength, "...");
    TopicLbl->setText(topic);
    TopicLbl->setVisible(true);
    height += CalcTextHeight(TopicLbl, topic);
  }
  // The sum plus a margin of 10 is held between 30 and 100. Text heights of 14 and 14 give 38, so
  // the inner layout gets 38 and the header 50; heights of 70 and 40 give 120, which is cut to 100
  // for both.
  height = std::max(std::min(height + 10, kHeaderMaxHeight), kHeaderMinHeight);
  usersLayout->setHeight(height);
  headerLayout->setHeight(std::max(height, 50.f));
  usersLayout->setVisible(true);
}

// Hides all the controls it governs and then shows those of the new state, so nothing is left over
// from the previous one. DeleteButton is not among them, as its visibility depends on SetCanModify
// alone.
void TQ3XMessageListFmxSceneView::SetState(TQ3XMessageListSceneState ASceneState) {
  using enum TQ3XMessageListSceneState;
  // A sent message leaves the scene as it is and is not recorded as the current state. Repeating
  // the current state is skipped too, which keeps the input from grabbing the focus again.
  if (ASceneState == mlsMessageSent || ASceneState == FCurrentSceneState) return;
  FCurrentSceneState = ASceneState;
  for (ui::Control* c :
       {static_cast<ui::Control*>(waitingAnimation), static_cast<ui::Control*>(ContentPanel),
        static_cast<ui::Control*>(errorPanel), static_cast<ui::Control*>(callBtn),
        static_cast<ui::Control*>(AudioCallBtn), static_cast<ui::Control*>(ManageGroupButton),
        static_cast<ui::Control*>(MoreButton), static_cast<ui::Control*>(ScheduleMeetingButton)})
    c->setVisible(false);
  waitingAnimation->setAnimating(false);
  switch (ASceneState) {
    case mlsWaiting:
      waitingAnimation->setVisible(true);
      waitingAnimation->setAnimating(true);
      break;
    // Adds the call and meeting entries, then falls through for everything that a conversation
    // without invitations shows as well.
    case mlsConvStateCanInvite:
      callBtn->setVisible(true);
      AudioCallBtn->setVisible(true);
      ScheduleMeetingButton->setVisible(true);
      [[fallthrough]];
    case mlsConvStateNoInvite:
      ContentPanel->setVisible(true);
      ManageGroupButton->setVisible(true);
      MoreButton->setVisible(true);
      if (FMessageMemo) FMessageMemo->SetFocus();
      break;
    case mlsErrorState:
      errorPanel->setVisible(true);
      // The "More" button stays reachable after an error, but the popup then offers at most the
      // delete entry, since the other four are hidden above.
      MoreButton->setVisible(true);
      break;
    case mlsMessageSent:
      break;
  }
}

void TQ3XMessageListFmxSceneView::SetError(const std::string& AErrorMessage) {
  // Set before the state, so a second error replaces the text even though SetState then returns
  // early.
  errorLabel->setText(AErrorMessage);
  SetState(TQ3XMessageListSceneState::mlsErrorState);
}

void TQ3XMessageListFmxSceneView::SetCanModify(bool ACanModify) {
  FCanModify = ACanModify;
  ManageGroupButton->setText(GetRSText(ACanModify ? "RS_MANAGE_GROUP" : "RSAttendeeRolePl"));
  DeleteButton->setVisible(ACanModify);
}

void TQ3XMessageListFmxSceneView::GiveFocus() {
  // Leaves the input alone when it already has the focus.
  if (!FMessageMemo || FMessageMemo->IsFocused()) return;
  FMessageMemo->SetFocusOnActivate();
}

// Passes through three phases: the first list creates the layout and starts loading the template,
// lists that arrive during the load replace one another in FPendingMessages, and later ones are
// filled in directly. With lists A, B and C, where B comes before the load ends, A is never shown.
// A null list changes nothing.
void TQ3XMessageListFmxSceneView::UpdateMessagesList(const Ptr<IQ3XInterfaceList>& AMessages) {
  if (!AMessages) return;
  if (FCrossLayout) {
    if (FLoaded)
      FillScrollAndPlace(AMessages);
    else
      FPendingMessages = AMessages;  // the template is still loading: the newest list fills it
    return;
  }
  FCrossLayout = MakeAs<ICrossLayout, TCrossLayout>();
  if (const auto fixes = Query<ICrossFixes>(FCrossLayout)) fixes->SetScrollBottom(true);
  // Stored before the load starts, so the callback finds the list even if it runs before
  // LoadHTMLFromFile returns.
  FPendingMessages = AMessages;
  FCrossLayout->LoadHTMLFromFile(TQ3XPathManager::StyleDir + "/" + kChatTemplateFileName,
                                 [this, alive = FAlive](TCrossProcParam*) {
                                   // The copied flag outlives the view and must be tested before
                                   // any member is touched.
                                   if (!*alive) return;
                                   FLoaded = true;
                                   Ptr<IQ3XInterfaceList> messages = std::move(FPendingMessages);
                                   if (messages) FillScrollAndPlace(messages);
                                 });
  // The layout is placed at once: the engine loads only inside a window.
  ui::Control* control = FCrossLayout->getFmxControl();
  control->setParent(messageListBox->parentControl());
  control->setAlign(messageListBox->align());
  messageListBox->setVisible(false);
}

// Needs a loaded template with an element "items" to hold the messages; "item" is handed to the
// helper as the template element. Placing the control again at the end keeps it where the list box
// is.
void TQ3XMessageListFmxSceneView::FillScrollAndPlace(const Ptr<IQ3XInterfaceList>& AMessages) {
  const Ptr<ICrossDocument> document = FCrossLayout->getDocument();
  const Ptr<ICrossElement> items = document ? document->getElementById("items") : nullptr;
  if (document && items) {
    // Brackets the whole table update, so the layout handles it as one change.
    FCrossLayout->BeginChange();
    // The view passes itself as click listener, which is how a click on a message arrives in
    // ClickOnItem. FProcParamList receives the registrations and has to be kept for ClearTable.
    FMessageListFmxSceneHelper->UpdateHtmlTable(document, items, document->getElementById("item"),
                                                FProcParamList, AMessages, FFirstFill, nullptr, "",
                                                IQ3XFmxSceneItemClickListenerPtr(this));
    FCrossLayout->EndChange();
    // Cleared only after a fill that took place; if the document or "items" was not found, the
    // next attempt is still treated as the first.
    FFirstFill = false;
  }
  // The newest message comes into view a moment after the fill.
  if (!FProcParamList.empty()) {
    // The last registration stands for the newest message. The id is stored instead of the
    // element, which is looked up again when the timer fires.
    FScrollTargetId = FProcParamList.back()->ElementId;
    if (!FMessagesListHTMLTimer) {
      FMessagesListHTMLTimer = new ui::Timer(this);
      FMessagesListHTMLTimer->setInterval(kScrollNewestDelayMs);
      FMessagesListHTMLTimer->setOnTimer([this](ui::Timer*) { ScrollToNewest(); });
    }
    // Switching off and on restarts the 100 ms wait, so fills in quick succession end in one
    // scroll after the last of them.
    FMessagesListHTMLTimer->setEnabled(false);
    FMessagesListHTMLTimer->setEnabled(true);
  }
  ui::Control* control = FCrossLayout->getFmxControl();
  control->setParent(messageListBox->parentControl());
  control->setAlign(messageListBox->align());
  messageListBox->setVisible(false);
}

void TQ3XMessageListFmxSceneView::ScrollToNewest() {
  // Makes the timer fire once per fill instead of every 100 ms.
  FMessagesListHTMLTimer->setEnabled(false);
  if (!FCrossLayout || FScrollTargetId.empty()) return;
  const Ptr<ICrossDocument> document = FCrossLayout->getDocument();
  if (const Ptr<ICrossElement> element = document ? document->getElementById(FScrollTargetId) : nullptr)
    FCrossLayout->ScrollIntoView(element);
}

// Surrounding blanks are removed first, so "  hi " is sent as "hi" and an input of blanks alone
// sends nothing.
void TQ3XMessageListFmxSceneView::SendMessage() {
  const std::string text(TrimBlanks(FMessageMemo->Text()));
  if (text.empty()) return;
  if (const auto controller = Controller()) controller->SendTextMessage(text);
}

void TQ3XMessageListFmxSceneView::ShowMoreMenu() {
  if (!FPopupMenu) return;
  // Lines up the right edges of button and popup: with widths of 50 and 200 the popup starts 150
  // to the left of the button, directly below it.
  FPopupMenu->SetAbsPosition(
      MoreButton->localToAbsolute({MoreButton->width() - MoreLayout->width(), MoreButton->height()}));
  FPopupMenu->Show();
}

void TQ3XMessageListFmxSceneView::AskDeleteConversation() {
  FSceneDialogManager->ShowDialog(GetRSText("RS_DISCUSSION_DELETE"), sdMessageConfirmation,
                                  {sdButtonYes, sdButtonNo},
                                  Method2SceneDialogCallback([this, alive = FAlive](TModalResult AResult) {
                                    // The flag is tested before anything else, as the answer may
                                    // come after the view is gone. Any answer but yes keeps the
                                    // conversation.
                                    if (!*alive || AResult != mrYes) return;
                                    if (const auto controller = Controller())
                                      controller->DeleteConversation();
                                  }));
}

// Accepts only conversation messages; a null item or one of another kind fails an assertion. The
// clicked message is kept in FSelectedMessage until the dialog reports its result.
void TQ3XMessageListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t) {
  Q3X_ASSERT(AItemInfos != nullptr, "ii");
  Ptr<IQ3XConversationMessageInfos> message;
  Q3X_ASSERT(Supports<IQ3XConversationMessageInfos>(AItemInfos, message), "cm");
  FSelectedMessage = message;
  // Browsing is offered only for a text that passes as a web address. The captions below may
  // include the browse button regardless, because this set decides which buttons appear.
  TQ3XMessageButtons buttons = IsWebAddress(message->GetMessage())
                                   ? TQ3XMessageButtons{kCopyButton, kBrowseButton, kDeleteButton}
                                   : TQ3XMessageButtons{kCopyButton, kDeleteButton};
  TQ3XMessageButtonsText texts;
  texts[kCopyButton] = GetRSText("RS_DIALOG_COPY_BUTTON");
  texts[kBrowseButton] = GetRSText("RS_DIALOG_BROWSE_BUTTON");
  texts[kDeleteButton] = GetRSText("RS_DIALOG_DELETE_BUTTON");
  FSceneDialogManager->ShowCustomDialog(
      GetRSText("RS_DIALOG_SELECT_MESSAGE_CAPTION"), GetRSText("RS_DIALOG_SELECT_MESSAGE_MESSAGE"),
      sdMessageConfirmation, buttons,
      Method2SceneDialogCallback([this, alive = FAlive](TModalResult AResult) {
        if (*alive) MessageDialogClosed(AResult);
      }),
      texts);
}

// Takes the message out of FSelectedMessage before acting, so one click leads to one action at
// most. A result that belongs to none of the three buttons just forgets the selection.
void TQ3XMessageListFmxSceneView::MessageDialogClosed(TModalResult AResult) {
  const Ptr<IQ3XConversationMessageInfos> message = std::move(FSelectedMessage);
  FSelectedMessage = nullptr;
  if (!message) return;
  if (AResult == ButtonModalResult(kCopyButton)) {
    ui::Clipboard::setText(message->GetMessage());
  } else if (AResult == ButtonModalResult(kBrowseButton)) {
    // Only a text that looks like a web address; ToWebUrl gives it an http
    // or https scheme, and the help service starts the browser with the
    // address as one argument.
    const std::string url = ToWebUrl(message->GetMessage());
    if (!url.empty()) FHelpService->OpenURL(url);
  } else if (AResult == ButtonModalResult(kDeleteButton)) {
    if (const auto controller = Controller()) controller->DeleteMessage(message->GetMessageId());
  }
}

// Called from both Finalize and the destructor, so it has to tolerate a layout that was never
// created and a helper that is no longer there.
void TQ3XMessageListFmxSceneView::ClearTable() {
  if (!FCrossLayout || !FMessageListFmxSceneHelper) return;
  const Ptr<ICrossDocument> document = FCrossLayout->getDocument();
  FMessageListFmxSceneHelper->ClearHtmlTable(document, document ? document->getElementById("items") : nullptr,
                                             FProcParamList);
}

void TQ3XMessageListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  // Comes before the helper is finalized, because the helper does the clearing.
  ClearTable();
  if (FMessagesListHTMLTimer) FMessagesListHTMLTimer->setEnabled(false);
  FinalizeIntf(FMessageListFmxSceneHelper);
  FinalizeIntf(FSceneDialogManager);
}

}  // namespace q3x
