/*
 * Builds the chat panel and carries traffic between its controls, its list of rows and a
 * controller held by weak reference. Typed text, dropped files, file dialogs and clicks on file
 * rows end as calls on that controller, while incoming text and transfer reports become rows of
 * ChatBox through two item factories. Four pop-up menus share Background as parent and are placed
 * in its coordinates. The constructor builds the form, InitContent later fills the emoji and
 * mention pop-ups, and nothing is sent until SetController has run. Callbacks that may arrive
 * after the panel is gone hold the shared FAlive flag and test it before they touch the object.
 */
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFmxSceneViewImpl.h"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageHtml.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatPopupsImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XEmojisImpl.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogNimbrel.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogScene.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Packages/UI/Q3XUIDragDrop.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClock.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XStringUtils.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "UI/Q3XChatTextInput.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XModalStageManager.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace chat_view_detail {

// The panel's own texts in the nine UI languages.
constexpr TQ3XFormText kChatFormTexts[] = {
    {"titleLbl",
     {"Secure Chat", "Discussion sécurisée", "", "", "", "Chat", "Conversación", "Chat", "Csevegés"}},
    {"MessagePlaceHolder",
     {"Input your message", "Entrez votre message", "ادخل الرسالة", "Εισάγετε το μήνυμά σας", "键入信息",
      "Nachricht eingeben", "Introduzca su mensaje", "Zadejte vaši zprávu", "Új üzenet írása"}},
};

// These tags only label the menu buttons; what a button does is set by its own onClick handler.
constexpr int32_t kTagCloud = 2, kTagLocal = 1, kTagCopy = 10;
constexpr float kMenuButtonHeight = 40;

// The language index handed to FormText. It falls back to 1 without a dispatcher, a case BuildForm
// can meet because it runs before the constructor asserts that the dispatcher exists.
int ChatFormLanguage() {
  const TQ3XLangDispatcher* d = LangDispatcher();
  return d ? d->ActiveLanguage() : 1;
}

// The text with blanks and control characters cut at both ends.
std::string TrimmedText(const std::string& AText) {
  // The kept part is the half-open range [b, e). The casts to unsigned char matter: bytes of
  // multi-byte UTF-8 characters would be negative where char is signed and would be cut as blanks.
  // For " hi" plus a line feed, b stops at 1 and e at 3, giving "hi".
  size_t b = 0, e = AText.size();
  while (b < e && static_cast<unsigned char>(AText[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(AText[e - 1]) <= ' ') --e;
  // For a text of blanks only, b has reached e, so this yields an empty string; the callers take
  // that as nothing to send.
  return AText.substr(b, e - b);
}

// A dropped address as a local path: a file URI decoded (percent escapes),
// a plain path as it is; empty for anything else.
std::string DroppedPath(const std::string& AUri) {
  // Tested first because front() on an empty string is undefined.
  if (AUri.empty()) return {};
  if (AUri.front() == '/') return AUri;
  gchar* path = g_filename_from_uri(AUri.c_str(), nullptr, nullptr);
  if (!path) return {};
  // GLib allocated the path and the caller owns it, so it is copied before g_free releases it.
  std::string out(path);
  g_free(path);
  return out;
}

}  // namespace chat_view_detail

using namespace chat_view_detail;

TQ3XChatFmxSceneView::TQ3XChatFmxSceneView(
    const Ptr<IQ3XFmxSceneItemFactory>& AChatMessageItemFactory,
    const Ptr<IQ3XFmxSceneItemFactory>& AChatFileItemFactory,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager, const Ptr<IQ3XStringUtils>& AStringUtils,
    const std::string& ANickName, const Ptr<IQ3XHelpService>& AHelpService, bool AFileTransferEnabled,
    const Ptr<IQ3XAsyncNimbrelService>& ANimbrelService,
    const Ptr<IQ3XAsyncServiceOperationList>& AOperationList, const Ptr<IQ3XOpenFileDialog>& AOpenFileDialog)
    : TFinalizableInterfacedFrame(nullptr) {
  // Must come first: the lines below use Background, titleLbl, sendMsgLayout and
  // MessagePlaceHolder, which exist only after this call.
  BuildForm();
  Q3X_ASSERT(AStringUtils, "s");
  FStringUtils = AStringUtils;
  Q3X_ASSERT(ASceneDialogManager, "dm");
  FSceneDialogManager = ASceneDialogManager;
  // The panel's dialogs open over its background: a stage shows the panel
  // by moving that onto the stage, the scene rectangle staying behind.
  FSceneDialogManager->SetParent(Background);
  // Message rows are made with CreateItemEx, which also takes a mouse-down listener, so the
  // extended interface is required. A factory that lacks it fails the assertion below, just as a
  // null one does.
  FChatMessageItemFactory = Query<IQ3XFmxSceneItemFactoryEx>(AChatMessageItemFactory);
  Q3X_ASSERT(FChatMessageItemFactory, "dmif");
  Q3X_ASSERT(AChatFileItemFactory, "dmif");
  FChatFileItemFactory = AChatFileItemFactory;
  FNickname = ANickName;

  // The title set here stands until the language changes.
  titleLbl->setText("Secure live chat");
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  // The observer's callback uses this object, hence the FAlive argument; the destructor releases
  // the observer.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { siLangChangeLanguage(); });

  Q3X_ASSERT(AHelpService, "ahs");
  FHelpService = AHelpService;
  Q3X_ASSERT(ANimbrelService, "ods");
  FNimbrelService = ANimbrelService;
  Q3X_ASSERT(AOperationList, "ol");
  FOperationList = AOperationList;
  // The caller may pass no dialog of its own; the default one is then created, so sendFileBtnClick
  // can use the member without a null test.
  FOpenFileDialog = AOpenFileDialog ? AOpenFileDialog : MakeAs<IQ3XOpenFileDialog, TQ3XOpenFileDialog>();

  // Created in code after the form, because it takes its text from the hidden placeholder label
  // and its place from sendMsgLayout.
  FMessageMemo = new TQ3XChatTextInput(this, EQ3XChatTextInputKind::publicChat);
  FMessageMemo->SetPlaceHolderText(MessagePlaceHolder->text());
  FMessageMemo->setAlign(ui::Align::Client);
  FMessageMemo->setParent(sendMsgLayout);
  FMessageMemo->OnSend = [this](ui::Control*) { sendBtnClick(); };
  FMessageMemo->OnSendFile = [this](ui::Control*) {
    // The flag is read at each click, so ActivateExternalSharingProvider can switch between menu
    // and direct dialog at any time without rewiring the handler.
    if (FSendFileOpensMenu)
      sendFileBtnPopupClick();
    else
      sendFileBtnClick();
  };
  FMessageMemo->OnShowEmoji = [this](ui::Control*) { showEmojiClick(); };
  // OnMention hands out the input's own set of events, so filling it here connects the mention
  // list; the destructor empties the same set.
  TQ3XChatTextInput::PMentionEvents mention = FMessageMemo->OnMention();
  mention->Open = [this] { OpenMentions(); };
  mention->Close = [this] { CloseMentions(); };
  mention->Filter = [this](const std::string& AFilter) { FilterMentions(AFilter); };
  mention->KeyDown = [this](uint16_t AKey) { return MentionsKeyDown(AKey); };

  // Sending files starts out refused: DropFiles ignores the content of drops until
  // ToggleSendFile(true) is called, and that call has effect only if FFileTransferEnabled is set.
  FUserCanSendFile = false;
  FFileTransferEnabled = AFileTransferEnabled;
  // Has to follow the creation of FMessageMemo, whose send-file button it hides.
  if (!FFileTransferEnabled) ToggleSendFile(false);
  FLastScrollTime = 0;

  auto menuPanel = [this] {
    auto* p = new ui::Panel(this);
    p->setStyleName("SubMenuToolbarPanel");
    return p;
  };
  // Each panel exists before the menu that wraps it. The two button menus are filled right here,
  // the emoji and mention panels only in InitContent.
  FSubmenuPanel = menuPanel();
  FPopupMenu = CreateFMXPopupMenu(FSubmenuPanel, Background, false);
  InitPopupSendFile();
  FSubmenuPanelChatMessage = menuPanel();
  FPopupMenuChatMessage = CreateFMXPopupMenu(FSubmenuPanelChatMessage, Background, false);
  InitPopupChatMessage();
  FEmojiSubmenuPanel = new THTMLPopupPanel(this, THTMLPopupPanel::TKind::Flow, false, true);
  FEmojiPopupMenu = CreateFMXPopupMenu(FEmojiSubmenuPanel, Background, false);
  FMentionsSubmenuPanel = new THTMLPopupPanel(this, THTMLPopupPanel::TKind::Lines, true, true);
  FMentionsPopupMenu = CreateFMXPopupMenu(FMentionsSubmenuPanel, Background, false);

  // Drops anywhere over the panel reach the panel (the stage window routes
  // them here, the panel being a black hole).
  ui::SetOnDragDrop(*this,
                    [this](ui::Control*, const ui::DragData& AData, ui::PointF) { DropFiles(AData.uris); });
}

// The flag is cleared first, so a dialog or share answer that comes later sees false and leaves
// the destroyed object alone. The flag itself lives on as long as a callback holds a copy.
TQ3XChatFmxSceneView::~TQ3XChatFmxSceneView() {
  *FAlive = false;
  // The handlers from here on capture this; they are detached before the members they use are
  // destroyed.
  ui::SetOnDragDrop(*this, nullptr);
  if (FMessageMemo) {
    FMessageMemo->OnSend = nullptr;
    FMessageMemo->OnSendFile = nullptr;
    FMessageMemo->OnShowEmoji = nullptr;
    *FMessageMemo->OnMention() = {};
  }
  if (ChatBox) ChatBox->onViewportPositionChange = nullptr;
  // A menu may be null or already hidden, so both are checked before Hide.
  for (const Ptr<IQ3XFMXPopupMenu>& p :
       {FPopupMenu, FPopupMenuChatMessage, FEmojiPopupMenu, FMentionsPopupMenu})
    if (p && p->IsOpened()) p->Hide();
  FLanguageObserver.reset();
}

// Nests the controls as FMXScene, then Background, then headerLayout and ContentPanel, with
// sendMsgLayout and ChatBox inside ContentPanel. Client-aligned controls take the space that the
// top and bottom ones leave.
void TQ3XChatFmxSceneView::BuildForm() {
  setName("ChatFmxSceneView");
  FMXScene = new ui::Rectangle(this);
  FMXScene->setName("FMXScene");
  FMXScene->setParent(this);
  FMXScene->setAlign(ui::Align::Client);
  FMXScene->setFillColor(0);
  FMXScene->setStrokeThickness(0);
  Background = new ui::Panel(this);
  Background->setName("Background");
  Background->setParent(FMXScene);
  Background->setAlign(ui::Align::Client);
  Background->setPadding({6, 6, 6, 6});
  Background->setStyleName("InMeetingSceneBackground");
  headerLayout = new ui::Layout(this);
  headerLayout->setName("headerLayout");
  headerLayout->setParent(Background);
  headerLayout->setAlign(ui::Align::MostTop);
  headerLayout->setHeight(40);
  titleLbl = new ui::Label(this);
  titleLbl->setName("titleLbl");
  titleLbl->setParent(headerLayout);
  titleLbl->setAlign(ui::Align::Client);
  titleLbl->setStyleName("InMeetingSceneLabel");
  titleLbl->setText("Secure Chat");
  ContentPanel = new ui::Panel(this);
  ContentPanel->setName("ContentPanel");
  ContentPanel->setParent(Background);
  ContentPanel->setAlign(ui::Align::Client);
  ContentPanel->setMargins({0, 12, 0, 0});
  ContentPanel->setStyleName("transparent_background_panelstyle");
  sendMsgLayout = new ui::Layout(this);
  sendMsgLayout->setName("sendMsgLayout");
  sendMsgLayout->setParent(ContentPanel);
  sendMsgLayout->setAlign(ui::Align::Bottom);
  sendMsgLayout->setMargins({0, 12, 0, 12});
  sendMsgLayout->setHeight(50);
  // Never shown: the label only holds the translated text, which the constructor and
  // siLangChangeLanguage copy into the message input.
  MessagePlaceHolder = new ui::Label(this);
  MessagePlaceHolder->setName("MessagePlaceHolder");
  MessagePlaceHolder->setParent(sendMsgLayout);
  MessagePlaceHolder->setVisible(false);
  MessagePlaceHolder->setText(FormText(kChatFormTexts, "MessagePlaceHolder", ChatFormLanguage()));
  ChatBox = new ui::ListBox(this);
  ChatBox->setName("ChatBox");
  ChatBox->setParent(ContentPanel);
  ChatBox->setAlign(ui::Align::Client);
  ChatBox->setMargins({0, 3, 0, 3});
  ChatBox->setStyleName("chatlistboxstyle");
  ChatBox->setShowScrollBars(true);
  // Notes the time of every viewport move; ClickOnItem compares against it to tell a scroll
  // gesture from a click.
  ChatBox->onViewportPositionChange = [this](ui::Control*) { FLastScrollTime = GetListBoxTick(); };
}

// The panel is both owner and parent of the button. Top alignment makes the buttons stack, so
// callers need to settle only their order.
ui::Button* TQ3XChatFmxSceneView::MenuButton(ui::Panel* APanel, const std::string& AText, int32_t ATag) {
  auto* b = new ui::Button(APanel);
  b->setParent(APanel);
  b->setHeight(kMenuButtonHeight);
  b->setAlign(ui::Align::Top);
  b->setStyleName("item_popup_w_stroke_path_left_buttonstyle");
  b->setText(AText);
  b->setTag(ATag);
  return b;
}

void TQ3XChatFmxSceneView::InitPopupSendFile() {
  ui::Button* cloud = MenuButton(FSubmenuPanel, GetRSText("RSFileexplorerNimbrelTitle"), kTagCloud);
  cloud->setName("SendFileCloudButton");
  cloud->onClick = [this](ui::Control*) { sendFileNimbrelBtnClick(); };
  ui::Button* local = MenuButton(FSubmenuPanel, GetRSText("RSFileexplorerLocalTitle"), kTagLocal);
  local->setName("SendFileLocalButton");
  local->onClick = [this](ui::Control*) { sendFileBtnClick(); };
  // Top-aligned buttons stack in creation order: the cloud entry first.
  local->setY(kMenuButtonHeight + 1);
  TQ3XStylesHelper* styles = GlobalStylesHelper();
  // The menu is as wide as its widest entry plus 48: measured widths of 120 and 90 give 168.
  // Without a styles helper the width is just 48.
  FPopupWidth = 0;
  for (ui::Button* b : {cloud, local})
    FPopupWidth = std::max(FPopupWidth, (styles ? styles->GetControlWidth(b, 16, 0) : 0) + 48);
  FPopupHeight = cloud->height() + local->height();
}

void TQ3XChatFmxSceneView::InitPopupChatMessage() {
  ui::Button* copy = MenuButton(FSubmenuPanelChatMessage, GetRSText("RS_DIALOG_COPY_BUTTON"), kTagCopy);
  copy->setName("CopyMessageButton");
  copy->onClick = [this](ui::Control*) { CopyMessageClick(); };
  TQ3XStylesHelper* styles = GlobalStylesHelper();
  // Same rule as in InitPopupSendFile, with a single entry.
  FPopupWidthChatMessage = (styles ? styles->GetControlWidth(copy, 16, 0) : 0) + 48;
  FPopupHeightChatMessage = kMenuButtonHeight;
}

// The top left corner of the message row in Background's coordinates, the ones the pop-up menus
// are positioned in. Callers subtract a pop-up's height from y to put it above the row.
ui::PointF TQ3XChatFmxSceneView::MessageRowTop() const {
  return Background->absoluteToLocal(sendMsgLayout->localToAbsolute({0, 0}));
}

// Null when no controller was set or when it is already gone, so every caller tests the result.
// The returned strong pointer keeps the controller alive for the length of the call.
Ptr<IQ3XChatSceneController> TQ3XChatFmxSceneView::Controller() {
  Ptr<IQ3XChatSceneController> controller;
  if (!FChatController || !WeakRefGetAs(FChatController, controller)) return nullptr;
  return controller;
}

void TQ3XChatFmxSceneView::SetController(const Ptr<IQ3XChatSceneController>& AChatController) {
  Q3X_ASSERT(AChatController, "mlc");
  // Only a weak reference is kept, so the panel does not prolong the controller's life.
  FChatController = WeakRef(AChatController);
}

void TQ3XChatFmxSceneView::Finalize() {
  // A repeated call stops here, so rows and factories are torn down once.
  if (IsFinalized()) return;
  TFinalizableInterfacedFrame::Finalize();
  for (const Ptr<IQ3XFMXPopupMenu>& p :
       {FPopupMenu, FPopupMenuChatMessage, FEmojiPopupMenu, FMentionsPopupMenu})
    if (p && p->IsOpened()) p->Hide();
  if (ChatBox) {
    // Rows go from the end, so no remaining row changes its index, and each leaves the list before
    // it is deleted. This happens while the factories that made the rows are still unfinalized.
    while (ChatBox->count() > 0) {
      ui::ListBoxItem* item = ChatBox->item(ChatBox->count() - 1);
      ChatBox->removeItem(item);
      delete item;
    }
  }
  FinalizeIntf(FChatMessageItemFactory);
  FinalizeIntf(FChatFileItemFactory);
  FinalizeIntf(FSceneDialogManager);
  // Dropped here so that a finalized panel holds no message and reaches no controller:
  // Controller() returns null from now on.
  FSelectedMessage.reset();
  FChatController.reset();
}

// ------------------------------------------------------ the view contract

void TQ3XChatFmxSceneView::InitContent() {
  // The pop-ups are built once.
  if (FEmojiSubmenuPanel->Document()) return;
  // Both pop-ups are filled in the same call, which is why testing the emoji panel alone is
  // enough.
  InitPopupEmoji();
  InitPopupMentions();
}

void TQ3XChatFmxSceneView::AddReceivedText(const std::string& ANickName, const std::string& AText) {
  if (IsFinalized()) return;
  // The time shown is the moment the text reaches the panel. The last argument marks the message
  // as received; AddSendedText passes false there and is otherwise the same.
  const auto message = MakeAs<IQ3XChatMessage, TQ3XChatMessage>(ANickName, AText, Now(), true);
  FChatMessageItemFactory->CreateItemEx(ChatBox, message, IQ3XFmxSceneItemClickListenerPtr(this), true, -1,
                                        Ptr<IQ3XFmxSceneItemMouseDownListener>(this));
}

void TQ3XChatFmxSceneView::AddSendedText(const std::string& ANickName, const std::string& AText) {
  if (IsFinalized()) return;
  const auto message = MakeAs<IQ3XChatMessage, TQ3XChatMessage>(ANickName, AText, Now(), false);
  FChatMessageItemFactory->CreateItemEx(ChatBox, message, IQ3XFmxSceneItemClickListenerPtr(this), true, -1,
                                        Ptr<IQ3XFmxSceneItemMouseDownListener>(this));
}

void TQ3XChatFmxSceneView::FocusOnTextEdit() { FMessageMemo->SetFocusOnActivate(); }

void TQ3XChatFmxSceneView::ToggleSendFile(bool AEnabled) {
  // Both conditions must hold: a panel created without file transfer keeps the button hidden
  // whatever is asked for later. DropFiles obeys the same flag.
  FUserCanSendFile = AEnabled && FFileTransferEnabled;
  if (ui::Button* b = FMessageMemo ? FMessageMemo->SendFileButton() : nullptr) {
    b->setVisible(FUserCanSendFile);
    b->setEnabled(FUserCanSendFile);
  }
}

void TQ3XChatFmxSceneView::FileStateChanged(const Ptr<IQ3XFileTransfer>& AFileTransfer) {
  if (IsFinalized() || !AFileTransfer) return;
  // First and later reports of a transfer take this one path; there is no separate update call.
  FChatFileItemFactory->CreateItem(ChatBox, AFileTransfer, IQ3XFmxSceneItemClickListenerPtr(this), true, -1);
}

void TQ3XChatFmxSceneView::ActivateExternalSharingProvider(TQ3XExternalProvider AProvider,
                                                           const Ptr<rest::IFileSharingTokenDto>& AToken) {
  // Reset first, so any other provider puts the button back to opening the local file dialog. The
  // token is stored only for the provider whose menu entry uses it.
  FSendFileOpensMenu = false;
  if (AProvider == TQ3XExternalProvider::Nimbrel) {
    FNimbrelToken = AToken;
    FSendFileOpensMenu = true;
  }
}

void TQ3XChatFmxSceneView::UpdateMentions(const std::vector<std::string>& AMentions) {
  // The pop-up reads this list in RefreshMentions, so a list that is already open changes only at
  // its next refresh.
  FMentions = AMentions;
  SetChatMessageAttendees(AMentions);
}

// ------------------------------------------------------------ the rows

void TQ3XChatFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) {
  Q3X_ASSERT(AItemInfos, "nm");
  // The end of a scroll gesture is no click on a row.
  if (ListBoxScrolledRecently(FLastScrollTime)) return;
  // Message rows report clicks to this listener too; row data that is no transfer ends here.
  const Ptr<IQ3XFileTransfer> transfer = Query<IQ3XFileTransfer>(AItemInfos);
  if (!transfer) return;
  const Ptr<IQ3XChatSceneController> controller = Controller();
  if (!controller) return;
  const std::string uuid = transfer->GetUUID();
  // The numbers are the cChatFileClick constants from the file row factory's header, and the two
  // must stay in step.
  switch (AClickedControl) {
    case 0:
      controller->OpenFile(uuid);
      break;
    case 1:
      controller->OpenFolder(uuid);
      break;
    case 2:
      // The row has one cancel button for both directions, so the transfer's type decides which
      // side is cancelled; everything but ftReceiver counts as sending.
      if (transfer->GetType() == ftReceiver)
        controller->CancelGetFile(uuid);
      else
        controller->CancelSendFile(uuid);
      break;
    case 3:
      controller->GetFile(uuid);
      break;
    case 4:
      // Sending again starts a new transfer from the file's path; the old transfer's id is not
      // reused.
      sendFile(transfer->GetFullPath());
      break;
    default:
      break;
  }
}

void TQ3XChatFmxSceneView::MouseDownOnItem(const IInterfacePtr& AItemData, int32_t, float, float) {
  // The message is remembered for CopyMessageClick. Rows that are no chat message leave it null
  // and open no menu.
  FSelectedMessage.reset();
  FSelectedMessage = Query<IQ3XChatMessage>(AItemData);
  if (!FSelectedMessage) return;
  // The point the row reports is in the row's own coordinates (a list row's
  // chain of parents ends at the row): the menu goes where the pointer is.
  const ui::PointF pointer = ui::Screen::mousePos();
  // Both points are in screen coordinates, so their difference is the pointer's place inside
  // Background.
  const ui::PointF origin = Background->localToScreen({0, 0});
  ui::PointF at{pointer.x - origin.x, pointer.y - origin.y};
  // Near the right edge the menu opens to the left of the pointer. With a panel 300 wide, a menu
  // 120 wide and the pointer at 200, 120 + 200 + 22 exceeds 300, so x becomes 80.
  if (FPopupWidthChatMessage + at.x + 22 > Background->width()) at.x -= float(FPopupWidthChatMessage);
  FPopupMenuChatMessage->SetSize({float(FPopupWidthChatMessage), float(FPopupHeightChatMessage)});
  FPopupMenuChatMessage->SetPosition(at);
  FPopupMenuChatMessage->Show();
}

void TQ3XChatFmxSceneView::CopyMessageClick() {
  if (FSelectedMessage) {
    // Text selected within the message wins; without a selection the whole message is copied.
    std::string text = FSelectedMessage->GetSelectedTextContent();
    if (text.empty()) text = FSelectedMessage->GetTextContent();
    TQ3XClipboard::GetInstance()->SetText(text);
  }
  FPopupMenuChatMessage->Hide();
}

// --------------------------------------------------------- sending

void TQ3XChatFmxSceneView::sendBtnClick() { SendTypedText(); }

void TQ3XChatFmxSceneView::SendTypedText() {
  const std::string text = TrimmedText(FMessageMemo->Text());
  if (text.empty()) return;
  // Without a controller the text reaches nobody: it is not shown as sent.
  const Ptr<IQ3XChatSceneController> controller = Controller();
  if (!controller) return;
  controller->SendMessage(text);
  // The user's own message is shown at once, without waiting for an answer from the controller.
  AddSendedText(FNickname, text);
}

void TQ3XChatFmxSceneView::SendSharedText(const std::string& AText) {
  // Goes through the input field so that the link passes the same trimming and controller check as
  // typed text. The field is cleared afterwards even if nothing was sent.
  FMessageMemo->SetText(AText);
  SendTypedText();
  FMessageMemo->Clear();
}

void TQ3XChatFmxSceneView::sendFileBtnClick() {
  if (FPopupMenu->IsOpened()) FPopupMenu->Hide();
  // The file may be chosen after the panel is destroyed. The lambda owns a share of the flag and
  // reads it before it uses this.
  const std::shared_ptr<bool> alive = FAlive;
  FOpenFileDialog->ChooseFile([this, alive](const std::string& AFile) {
    if (*alive) sendFile(AFile);
  });
}

// The common way out for the local dialog, drops and "send again". Without a controller the file
// is silently not sent.
void TQ3XChatFmxSceneView::sendFile(const std::string& AFileName) {
  if (const Ptr<IQ3XChatSceneController> controller = Controller()) controller->SendFile(AFileName);
}

void TQ3XChatFmxSceneView::sendFileBtnPopupClick() {
  // A second click on the button closes the menu.
  if (FPopupMenu->IsOpened()) {
    FPopupMenu->Hide();
    return;
  }
  FPopupMenu->SetSize({float(FPopupWidth), float(FPopupHeight)});
  const ui::PointF row = MessageRowTop();
  // Aligns the menu's right edge with the input's and leaves a gap of 4 above the row. For a row
  // at (0, 500), an input 300 wide and a menu of 168 by 80, the position is (132, 416).
  FPopupMenu->SetPosition(
      {row.x + FMessageMemo->width() - float(FPopupWidth), row.y - float(FPopupHeight) - 4});
  FPopupMenu->Show();
}

void TQ3XChatFmxSceneView::sendFileNimbrelBtnClick() {
  if (FPopupMenu->IsOpened()) FPopupMenu->Hide();
  const Ptr<IQ3XChatSceneController> controller = Controller();
  if (!controller) return;
  const Ptr<IQ3XModalStageManager> modal = ModalStageManager();
  if (!modal) return;
  const auto backEnd = MakeAs<IQ3XCustomFileDialog, TQ3XCustomFileDialogNimbrel>(
      FNimbrelToken, FNimbrelService, FOperationList);
  const auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
  model->AddSceneModel(kCustomFileDialogModelName, backEnd);
  model->AddSceneModel(kCustomFileDialogIsNimbrelName, MakeAs<IQ3XBoolean, TQ3XBoolean>(true));
  const std::shared_ptr<bool> alive = FAlive;
  // The closing callback holds the back end itself, because CloudDialogClosed needs it to create
  // the share once the dialog has closed.
  const IInterfacePtr keep = backEnd;
  const auto params = MakeAs<IQ3XModalParams, TQ3XModalParams>(
      model, [this, alive, keep](const Ptr<IQ3XModalParams>& AParams) {
        if (*alive) CloudDialogClosed(AParams, keep);
      });
  modal->ShowModalScene(controller, "customFileDialogScene", params,
                        MakeAs<IQ3XModalStagePosition, TQ3XModalStagePosition>(
                            TQ3XModalStageAlignment::HorzCenter, 1024, 800, 8, 8, 8, 8));
}

void TQ3XChatFmxSceneView::CloudDialogClosed(const Ptr<IQ3XModalParams>& AParams,
                                             const IInterfacePtr& ABackEnd) {
  const Ptr<IQ3XStringDynArray> chosen =
      AParams ? Query<IQ3XStringDynArray>(AParams->GetParamOut()) : nullptr;
  const Ptr<IQ3XCustomFileDialogShare> share = Query<IQ3XCustomFileDialogShare>(ABackEnd);
  // A dialog closed without a choice, a back end that cannot share or an empty result object ends
  // here, and no message is sent.
  if (!chosen || !share || !chosen->GetValue()) return;
  const std::shared_ptr<bool> alive = FAlive;
  // The link arrives later and is sent as a chat message, not as a file transfer. The flag is
  // tested before IsFinalized, since that call already needs a living object.
  share->CreateShare(*chosen->GetValue(), [this, alive](const std::string& ALink) {
    if (*alive && !IsFinalized()) SendSharedText(ALink);
  });
}

// ----------------------------------------------------------- dropping

void TQ3XChatFmxSceneView::DropFiles(const std::vector<std::string>& AUris) {
  const int64_t now = ClockNow();
  // A drop that follows the last accepted one too closely is ignored and does not extend the gap.
  // FDropTaken lets the first drop through, when there is no earlier time to compare with.
  if (FDropTaken && now - FLastDropTime < cChatDropGapMs * TicksPerMillisecond) return;
  FDropTaken = true;
  FLastDropTime = now;
  if (!FUserCanSendFile) return;
  std::vector<std::string> files;
  bool incomplete = false;
  for (const std::string& uri : AUris) {
    const std::string path = DroppedPath(uri);
    if (path.empty()) continue;
    std::error_code ec;
    // The overload with an error code does not throw and gives false on failure, so a path that
    // cannot be examined is treated as a file and left to the controller.
    if (std::filesystem::is_directory(path, ec)) {
      incomplete = true;
      continue;
    }
    files.push_back(path);
  }
  // Only files count towards the limit, not folders. Above it nothing at all is sent, and the
  // notice about folders is left out.
  if (files.size() > cChatDropMaxFiles) {
    FSceneDialogManager->ShowDialog(Format(GetRSText("RSTooMuchFilesForDrop"), int32_t(cChatDropMaxFiles)),
                                    sdMessageError, {sdButtonOK}, nullptr);
    return;
  }
  // Folders are skipped but do not stop the rest: a file and a folder dropped together bring up
  // this notice, and the file is still sent.
  if (incomplete)
    FSceneDialogManager->ShowDialog(GetRSText("RSIncompleteDrop"), sdMessageError, {sdButtonOK}, nullptr);
  for (const std::string& f : files) sendFile(f);
}

// ------------------------------------------------------------ language

void TQ3XChatFmxSceneView::siLangChangeLanguage() {
  const int language = ChatFormLanguage();
  titleLbl->setText(FormText(kChatFormTexts, "titleLbl", language));
  MessagePlaceHolder->setText(FormText(kChatFormTexts, "MessagePlaceHolder", language));
  // The observer is set up before the input exists in the constructor, hence the null test.
  if (FMessageMemo) FMessageMemo->SetPlaceHolderText(MessagePlaceHolder->text());
}

// --------------------------------------------------------- emoji picker

void TQ3XChatFmxSceneView::InitPopupEmoji() {
  FEmojiSubmenuPanel->OnUrlClick = [this](const ui::HtmlElement& AElement) { OnEmojiUrlClick(AElement); };
  FEmojiSubmenuPanel->SetStyleText(cChatEmojiStyleText);
  FEmojiSubmenuPanel->BeginUpdate();
  FEmojiSubmenuPanel->HtmlText() = ChatEmojiPickerHtml();
  FEmojiSubmenuPanel->EndUpdate();
}

void TQ3XChatFmxSceneView::showEmojiClick() {
  if (FEmojiPopupMenu->IsOpened()) {
    FEmojiPopupMenu->Hide();
    return;
  }
  ui::Button* emoji = FMessageMemo->EmojiButton();
  // The picker reaches from the left edge of the row to the right edge of the emoji button, or
  // across the whole input if there is no such button.
  const float width = emoji ? emoji->position().x + emoji->width() : FMessageMemo->width();
  FEmojiPopupMenu->Show();
  FEmojiPopupMenu->SetSize({width, 130});
  // The bottom edge on the top of the message row.
  const ui::PointF row = MessageRowTop();
  FEmojiPopupMenu->SetPosition({row.x, row.y - 130});
}

void TQ3XChatFmxSceneView::OnEmojiUrlClick(const ui::HtmlElement& AElement) {
  const auto doc = AElement.document();
  if (!doc || doc->innerHtml(AElement.xid()).empty()) return;
  std::string text = FMessageMemo->Text();
  if (!text.empty()) text += " ";
  // The entry is found by its place among the picker's links, which follow
  // the table's order: every entry inserts its own character.
  const std::vector<ui::HtmlElement> links = FEmojiSubmenuPanel->Links();
  const auto it = std::find(links.begin(), links.end(), AElement);
  const TQ3XEmojis& emojis = TQ3XEmojis::Instance();
  // The link's position is the table index, so the third link takes Items(2). A link that is not
  // found or lies beyond the table adds no character.
  if (it != links.end() && it - links.begin() < emojis.Count())
    Utf8Append(text, char32_t(emojis.Items(int32_t(it - links.begin()))->GetDecimalValue()));
  FMessageMemo->SetText(text);
  FMessageMemo->MoveCaretToTheEnd();
  FEmojiPopupMenu->Hide();
}

// --------------------------------------------------------- mention list

void TQ3XChatFmxSceneView::InitPopupMentions() {
  FMentionsSubmenuPanel->OnUrlClick = [this](const ui::HtmlElement& AElement) { ChooseMention(AElement); };
  FMentionsSubmenuPanel->OnUrlEnter = [this](const ui::HtmlElement& AElement) {
    MoveMentionHighlight(AElement);
  };
  std::string color;
  if (const std::optional<ui::AlphaColor> c = ui::StyleBook::activeStyle().brush("mention_color"))
    color = ChatCssColor(*c);
  FMentionsSubmenuPanel->SetStyleText(ChatMentionStyleText(color));
}

// Clears the mark everywhere before setting it, so one link at most is selected. MentionsKeyDown
// looks for the same class, so the arrow keys go on from the link marked here.
void TQ3XChatFmxSceneView::MoveMentionHighlight(const ui::HtmlElement& AElement) {
  for (const ui::HtmlElement& a : FMentionsSubmenuPanel->Links()) HtmlRemoveClass(a, "selected");
  HtmlAddClass(AElement, "selected");
  FMentionsSubmenuPanel->Refresh();
}

void TQ3XChatFmxSceneView::RefreshMentions() {
  FMentionsSubmenuPanel->BeginUpdate();
  FMentionsSubmenuPanel->HtmlText() = ChatMentionListHtml(FMentions, FNickname, FFilter);
  FMentionsSubmenuPanel->EndUpdate();
}

void TQ3XChatFmxSceneView::OpenMentions() {
  // The list is rebuilt and its maximum height set before the height is read, because both size
  // and position depend on it. The list may grow no taller than ChatBox and its bottom edge sits
  // on the message row.
  RefreshMentions();
  FMentionsPopupMenu->Show();
  FMentionsSubmenuPanel->SetMaxHeight(ChatBox->height());
  FMentionsPopupMenu->SetSize({FMessageMemo->width(), FMentionsSubmenuPanel->height()});
  const ui::PointF row = MessageRowTop();
  FMentionsPopupMenu->SetPosition({row.x, row.y - FMentionsSubmenuPanel->height()});
}

void TQ3XChatFmxSceneView::FilterMentions(const std::string& AFilter) {
  FFilter = LowerCaseText(AFilter);
  RefreshMentions();
  // With no name left to offer the list closes, which also ends the mention in the input.
  if (FMentionsSubmenuPanel->IsEmpty()) CloseMentions();
}

void TQ3XChatFmxSceneView::CloseMentions() {
  // The position is cleared even when the list is already hidden, so the input never keeps a
  // mention open without its list.
  FMessageMemo->SetMentionPos(TQ3XChatTextInput::NoMention);
  if (FMentionsPopupMenu->IsOpened()) FMentionsPopupMenu->Hide();
}

void TQ3XChatFmxSceneView::ChooseMention(const ui::HtmlElement& AElement) {
  const auto doc = AElement.document();
  if (!doc) return;
  // MentionPos has to be read before CloseMentions, which resets it to NoMention.
  FMessageMemo->SetText(
      ChatMentionChoice(FMessageMemo->Text(), FMessageMemo->MentionPos(), doc->innerText(AElement.xid())));
  FMessageMemo->MoveCaretToTheEnd();
  FMessageMemo->SetFocus();
  CloseMentions();
}

// Returns false only while the list is closed; with an open list every key is reported as handled.
bool TQ3XChatFmxSceneView::MentionsKeyDown(uint16_t AKey) {
  if (!FMentionsPopupMenu->IsOpened()) return false;
  if (AKey == ui::vk::Escape) {
    CloseMentions();
    return true;
  }
  const std::vector<ui::HtmlElement> links = FMentionsSubmenuPanel->Links();
  // An index equal to links.size() means that no link was highlighted.
  size_t index = links.size();
  for (size_t i = 0; i < links.size(); ++i)
    if (HtmlHasClass(links[i], "selected")) {
      HtmlRemoveClass(links[i], "selected");
      index = i;
      break;
    }
  if (AKey == ui::vk::Return) {
    // Return without a highlighted link chooses nothing, yet still counts as handled.
    if (index < links.size()) ChooseMention(links[index]);
    return true;
  }
  if (links.empty()) return true;
  // Signed numbers let Up step below zero and wrap. With three links, Up from 0 gives -1 and so 2,
  // and Down from 2 gives 3 and so 0. Without a highlight next starts at 3: Down gives 4 and wraps
  // to 0, Up lands on 2, and any other key picks 0.
  const auto last = int64_t(links.size()) - 1;
  int64_t next = int64_t(index);
  if (AKey == ui::vk::Up)
    next = next - 1;
  else if (AKey == ui::vk::Down)
    next = next + 1;
  else if (index == links.size())
    next = 0;
  if (next < 0) next = last;
  if (next > last) next = 0;
  // The search above took the mark away, so it is set again even when the key moved nothing.
  HtmlAddClass(links[size_t(next)], "selected");
  FMentionsSubmenuPanel->ScrollIntoView(links[size_t(next)]);
  FMentionsSubmenuPanel->Refresh();
  return true;
}

}  // namespace q3x
