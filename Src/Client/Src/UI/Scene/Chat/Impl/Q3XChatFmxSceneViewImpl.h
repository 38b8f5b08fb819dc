// The meeting chat panel: the conversation (message and file rows, newest
// at the bottom), the message input with its send, send-file and emoji
// buttons, and four pop-ups over the panel: the send-file menu (this
// computer or the cloud storage), the message menu (Copy), the emoji
// picker and the mention list. Files dropped anywhere on the panel are
// offered (at most 5 a drop, folders left out, drops 100 ms apart). The
// view turns the user's actions into calls on the chat scene controller,
// held weakly: once it is gone nothing is sent, and a typed text is not
// shown as sent either. Other people's text is shown by the rows as text
// only. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatMessage.h"
#include "Client/Src/UI/Scene/Chat/Q3XChatScene.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Dialog/Q3XOpenFileDialog.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XStringUtils.h"
#include "UI/Q3XDragDropBlackHole.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/Q3XAsyncService.h"

namespace q3x {

namespace ui {
class Button;
class Label;
class ListBox;
class Panel;
class Rectangle;
struct DragData;
}  // namespace ui

class TQ3XChatTextInput;
class THTMLPopupPanel;

// At most this many files a drop; drops closer than cChatDropGapMs to the
// last one taken are dropped.
inline constexpr size_t cChatDropMaxFiles = 5;
inline constexpr int64_t cChatDropGapMs = 100;

class TQ3XChatFmxSceneView : public TFinalizableInterfacedFrame,
                             public IQ3XDragDropBlackHole,
                             public IQ3XFmxSceneItemMouseDownListener,
                             public IQ3XFmxSceneItemClickListener,
                             public IQ3XChatSceneView,
                             public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XDragDropBlackHole, IQ3XFmxSceneItemMouseDownListener,
                 IQ3XFmxSceneItemClickListener, IQ3XSceneView, IQ3XChatSceneView, IQ3XFmxSceneView)
  // Required (assertions "dmif", "dm", "s", "gld", "ahs", "ods", "ol"):
  // the two row factories, the dialog manager, the string utilities, the
  // language dispatcher, the help service, the cloud storage service and
  // the operation list. AOpenFileDialog: the local chooser (a new desktop
  // one when nil).
  TQ3XChatFmxSceneView(const Ptr<IQ3XFmxSceneItemFactory>& AChatMessageItemFactory,
                       const Ptr<IQ3XFmxSceneItemFactory>& AChatFileItemFactory,
                       const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                       const Ptr<IQ3XStringUtils>& AStringUtils, const std::string& ANickName,
                       const Ptr<IQ3XHelpService>& AHelpService, bool AFileTransferEnabled,
                       const Ptr<IQ3XAsyncNimbrelService>& ANimbrelService,
                       const Ptr<IQ3XAsyncServiceOperationList>& AOperationList,
                       const Ptr<IQ3XOpenFileDialog>& AOpenFileDialog = nullptr);
  ~TQ3XChatFmxSceneView() override;
  std::string ClassName() const override { return "TQ3XChatFmxSceneView"; }
  void Finalize() override;

  // Keeps the controller weakly (assertion "mlc").
  void SetController(const Ptr<IQ3XChatSceneController>& AChatController);

  // IQ3XChatSceneView
  void InitContent() override;
  void AddReceivedText(const std::string& ANickName, const std::string& AText) override;
  void AddSendedText(const std::string& ANickName, const std::string& AText) override;
  void FocusOnTextEdit() override;
  void ToggleSendFile(bool AEnabled) override;
  void FileStateChanged(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void ActivateListbox() override {}
  void ActivateExternalSharingProvider(TQ3XExternalProvider AProvider,
                                       const Ptr<rest::IFileSharingTokenDto>& AToken) override;
  void UpdateMentions(const std::vector<std::string>& AMentions) override;

  // IQ3XFmxSceneView
  ui::Rectangle* GetFmxScene() override { return FMXScene; }

  // The rows' listeners.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void MouseDownOnItem(const IInterfacePtr& AItemData, int32_t AControl, float AX, float AY) override;

  // A drop on the panel: the dropped files' addresses (file URIs or paths).
  void DropFiles(const std::vector<std::string>& AUris);
  // Whether a drag over the panel would be taken (Copy) or refused (None).
  bool AcceptsDrop() const { return FUserCanSendFile; }

  // The parts, for the scene's tests.
  TQ3XChatTextInput* MessageInput() const { return FMessageMemo; }
  ui::ListBox* ChatList() const { return ChatBox; }
  THTMLPopupPanel* EmojiPanel() const { return FEmojiSubmenuPanel; }
  THTMLPopupPanel* MentionsPanel() const { return FMentionsSubmenuPanel; }
  IQ3XFMXPopupMenu* SendFileMenu() const { return FPopupMenu.get(); }
  IQ3XFMXPopupMenu* MessageMenu() const { return FPopupMenuChatMessage.get(); }
  IQ3XFMXPopupMenu* EmojiMenu() const { return FEmojiPopupMenu.get(); }
  IQ3XFMXPopupMenu* MentionsMenu() const { return FMentionsPopupMenu.get(); }
  ui::Panel* SendFileMenuPanel() const { return FSubmenuPanel; }
  ui::Panel* MessageMenuPanel() const { return FSubmenuPanelChatMessage; }
  ui::Label* Title() const { return titleLbl; }
  const Ptr<IQ3XFmxSceneDialogManager>& DialogManager() const { return FSceneDialogManager; }

  // Form components.
  ui::Rectangle* FMXScene = nullptr;
  ui::Panel* Background = nullptr;
  ui::Control* headerLayout = nullptr;
  ui::Label* titleLbl = nullptr;
  ui::Panel* ContentPanel = nullptr;
  ui::ListBox* ChatBox = nullptr;
  ui::Control* sendMsgLayout = nullptr;
  ui::Label* MessagePlaceHolder = nullptr;

 private:
  void BuildForm();
  void InitPopupSendFile();
  void InitPopupChatMessage();
  void InitPopupEmoji();
  void InitPopupMentions();
  ui::Button* MenuButton(ui::Panel* APanel, const std::string& AText, int32_t ATag);
  Ptr<IQ3XChatSceneController> Controller();
  // The message row's top-left corner in the pop-ups' (Background's)
  // coordinates.
  ui::PointF MessageRowTop() const;

  void sendBtnClick();
  void SendTypedText();
  void SendSharedText(const std::string& AText);
  void sendFileBtnClick();
  void sendFileBtnPopupClick();
  void sendFileNimbrelBtnClick();
  void sendFile(const std::string& AFileName);
  void CloudDialogClosed(const Ptr<IQ3XModalParams>& AParams, const IInterfacePtr& ABackEnd);
  void CopyMessageClick();
  void siLangChangeLanguage();
  void showEmojiClick();
  void OnEmojiUrlClick(const ui::HtmlElement& AElement);
  void OpenMentions();
  void CloseMentions();
  void FilterMentions(const std::string& AFilter);
  bool MentionsKeyDown(uint16_t AKey);
  void RefreshMentions();
  void ChooseMention(const ui::HtmlElement& AElement);
  void MoveMentionHighlight(const ui::HtmlElement& AElement);

  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  Ptr<IQ3XWeakRef> FChatController;
  Ptr<IQ3XStringUtils> FStringUtils;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  Ptr<IQ3XChatMessage> FSelectedMessage;
  Ptr<IQ3XFmxSceneItemFactoryEx> FChatMessageItemFactory;
  Ptr<IQ3XFmxSceneItemFactory> FChatFileItemFactory;
  std::string FNickname;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XOpenFileDialog> FOpenFileDialog;
  bool FFileTransferEnabled = false;
  bool FUserCanSendFile = false;
  int64_t FLastDropTime = 0;  // clock ticks; 0: none yet
  bool FDropTaken = false;
  uint32_t FLastScrollTime = 0;
  TQ3XChatTextInput* FMessageMemo = nullptr;
  Ptr<rest::IFileSharingTokenDto> FNimbrelToken;
  double FPopupWidth = 0, FPopupHeight = 0;
  ui::Panel* FSubmenuPanel = nullptr;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  double FPopupWidthChatMessage = 0, FPopupHeightChatMessage = 0;
  ui::Panel* FSubmenuPanelChatMessage = nullptr;
  Ptr<IQ3XFMXPopupMenu> FPopupMenuChatMessage;
  THTMLPopupPanel* FEmojiSubmenuPanel = nullptr;
  Ptr<IQ3XFMXPopupMenu> FEmojiPopupMenu;
  THTMLPopupPanel* FMentionsSubmenuPanel = nullptr;
  Ptr<IQ3XFMXPopupMenu> FMentionsPopupMenu;
  std::vector<std::string> FMentions;
  std::string FFilter;
  Ptr<IQ3XAsyncNimbrelService> FNimbrelService;
  Ptr<IQ3XAsyncServiceOperationList> FOperationList;
  Ptr<IQ3XObserver> FLanguageObserver;
  bool FSendFileOpensMenu = false;
};

}  // namespace q3x
