// The view of the message list scene: a header with the conversation's
// title and topic, the back and "More" buttons, the messages as one HTML
// document made from the template "chat.html" of the style folder, the
// message input, the "More" popup with the conversation actions, a waiting
// indicator and an error panel. A click on a message opens its action
// dialog (copy, browse for a text that looks like a web address, delete).
#pragma once

#include <memory>
#include <string>

#include "Client/Src/Q3XHelpService.h"
#include "Client/Src/UI/Scene/MessageList/Q3XMessageListSceneView.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XStringUtils.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XChatTextInput.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XSceneDialogManager.h"
#include "WebServices/Q3XConversationInfos.h"

namespace q3x {

namespace ui {
class Timer;
}  // namespace ui

inline constexpr const char* kChatTemplateFileName = "chat.html";
inline constexpr int32_t kConversationHeaderTextLength = 220;
inline constexpr uint32_t kScrollNewestDelayMs = 100;

class TQ3XMessageListFmxSceneView : public TFinalizableInterfacedFrame,
                                    public IQ3XMessageListSceneView,
                                    public IQ3XFmxSceneView,
                                    public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XMessageListSceneView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the helper, the dialog manager, the text utilities, the help
  // service and the translation dispatcher.
  TQ3XMessageListFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AMessageListFmxSceneHelper,
                              const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
                              const Ptr<IQ3XStringUtils>& AStringUtils, bool APreviousPossible,
                              const Ptr<IQ3XHelpService>& AHelpService, bool AEmbedded);
  ~TQ3XMessageListFmxSceneView() override;

  // Kept weakly (asserted).
  void SetController(const Ptr<IQ3XMessageListSceneController>& AController);
  void SetConversationTitle(const std::string& ATitle, const std::string& ATopic) override;
  void UpdateMessagesList(const Ptr<IQ3XInterfaceList>& AMessages) override;
  void SetState(TQ3XMessageListSceneState ASceneState) override;
  void SetError(const std::string& AErrorMessage) override;
  void SetCanModify(bool ACanModify) override;
  void GiveFocus() override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  // A click on a message element: its action dialog.
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  TQ3XMessageListSceneState CurrentState() const { return FCurrentSceneState; }
  const Ptr<ICrossLayout>& CrossLayout() const { return FCrossLayout; }
  TQ3XChatTextInput* MessageMemo() const { return FMessageMemo; }
  const TCrossProcParamList& Registrations() const { return FProcParamList; }
  bool CanModify() const { return FCanModify; }

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Label* SceneTitle;
  ui::Layout* headerLayout;
  ui::Button* backBtn;
  ui::Button* MoreButton;
  ui::Layout* usersLayout;
  ui::Label* usersLabel;
  ui::Label* TopicLbl;
  ui::AniIndicator* waitingAnimation;
  ui::Panel* ContentPanel;
  ui::ListBox* messageListBox;
  ui::Layout* sendMsgLayout;
  ui::Label* MessagePlaceHolder;
  ui::Panel* errorPanel;
  ui::Label* errorLabel;
  ui::Layout* MoreLayout;
  ui::StyledButton* callBtn;
  ui::StyledButton* AudioCallBtn;
  ui::Button* ScheduleMeetingButton;
  ui::Button* ManageGroupButton;
  ui::Button* DeleteButton;

 private:
  void BuildForm(bool APreviousPossible, bool AEmbedded);
  void Translate();
  Ptr<IQ3XMessageListSceneController> Controller();
  void FillScrollAndPlace(const Ptr<IQ3XInterfaceList>& AMessages);
  void ScrollToNewest();
  void SendMessage();
  void ShowMoreMenu();
  void AskDeleteConversation();
  void MessageDialogClosed(TModalResult AResult);
  void ClearTable();

  Ptr<IQ3XWeakRef> FMessageListController;
  IQ3XItemListFmxSceneHelperPtr FMessageListFmxSceneHelper;
  Ptr<IQ3XStringUtils> FStringUtils;
  Ptr<IQ3XFmxSceneDialogManager> FSceneDialogManager;
  Ptr<IQ3XHelpService> FHelpService;
  Ptr<IQ3XConversationMessageInfos> FSelectedMessage;
  TQ3XMessageListSceneState FCurrentSceneState = TQ3XMessageListSceneState::mlsWaiting;
  Ptr<ICrossLayout> FCrossLayout;
  TCrossProcParamList FProcParamList;
  ui::Timer* FMessagesListHTMLTimer = nullptr;
  TQ3XChatTextInput* FMessageMemo = nullptr;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  // The list waiting for the template to load; the first fill is a rebuild.
  Ptr<IQ3XInterfaceList> FPendingMessages;
  bool FLoaded = false;
  bool FFirstFill = true;
  bool FCanModify = false;
  std::string FScrollTargetId;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
