/*
 * Lets the user choose the public or a private server, asks that server for its version and hands
 * the result to the scene routing. The view turns clicks and keys into Connect on the controller.
 * Connect checks the address and starts the version call, whose answer reaches Update directly or
 * by way of a version manager. Update reports an error, schedules another attempt, or loads the
 * server's theme and goes on to ContinueWithServer. Saved servers live in the shared client
 * configuration, which is locked for every access to them.
 */
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XServerSelectionSceneImpl.h"

#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"

#include <algorithm>
#include <random>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XVexloVersionManagerImpl.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XIniConfig.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"
#include "WebServices/Async/impl/Q3XAsyncServiceOperationListImpl.h"
#include "WebServices/Q3XWebServiceResult.h"

namespace q3x {

namespace {

// Ignores the case of ASCII letters and evens out nothing else, so the same address with and
// without a trailing slash counts as two.
bool SameAddress(const std::string& A, const std::string& B) { return LowerAscii(A) == LowerAscii(B); }

// Holds the configuration's lock for a scope, so an early return releases it as well. The counted
// pointer keeps the configuration alive until the unlock.
class TServerSelectionConfigLock {
 public:
  explicit TServerSelectionConfigLock(const Ptr<IQ3XClientConfig>& AConfig) : FConfig(AConfig) {
    FConfig->Lock();
  }
  ~TServerSelectionConfigLock() { FConfig->Unlock(); }
  // A copy would unlock a second time in its own destructor.
  TServerSelectionConfigLock(const TServerSelectionConfigLock&) = delete;
  TServerSelectionConfigLock& operator=(const TServerSelectionConfigLock&) = delete;

 private:
  Ptr<IQ3XClientConfig> FConfig;
};

const char* TrueFalse(bool AValue) { return AValue ? "True" : "False"; }

}  // namespace

std::string PublicServerAddress() { return kPublicServerAddress; }

// --- view -----------------------------------------------------------------------------

TQ3XServerSelectionFmxSceneView::TQ3XServerSelectionFmxSceneView() {
  setName("ServerSelectionFrame");
  const TQ3XSceneColumn column = BuildSceneColumn(this, GetRSText("RSSelectAServer"));
  FMXScene = column.Scene;
  FBackground = column.Background;
  FCenterLayout = column.Center;
  FTitleLbl = column.Title;
  FFormLayout = AddNamedControl<ui::Layout>(this, FCenterLayout, "VertScrollBox", ui::Align::Client);
  // Stacks a control below those added before it, so the order of the calls is the order on the
  // screen.
  auto line = [this](ui::Control* AControl, float AHeight, float ATop) {
    AddTopLine(AControl, FFormLayout, AHeight, ATop);
  };
  auto* serversLabel = new ui::Label(this);
  serversLabel->setName("VexloServersLabel");
  serversLabel->setStyleName("scene_subtitlestyle");
  serversLabel->setText("Server type");
  line(serversLabel, 24, 8);
  FPublicServerRdBtn = new ui::RadioButton(this);
  FPublicServerRdBtn->setName("publicServerRdBtn");
  FPublicServerRdBtn->setGroupName("PublicPrivateGrp");
  FPublicServerRdBtn->setStyleName("radio_with_background_and_path");
  FPublicServerRdBtn->setText("Public server");
  line(FPublicServerRdBtn, 44, 8);
  FPrivateServerRdBtn = new ui::RadioButton(this);
  FPrivateServerRdBtn->setName("privateServerRdBtn");
  FPrivateServerRdBtn->setGroupName("PublicPrivateGrp");
  FPrivateServerRdBtn->setStyleName("radio_with_background_and_path");
  FPrivateServerRdBtn->setText("Private server");
  line(FPrivateServerRdBtn, 44, 8);
  auto* addressLabel = new ui::Label(this);
  addressLabel->setName("ServerAddressLabel");
  addressLabel->setStyleName("scene_subtitlestyle");
  addressLabel->setText("Server address");
  line(addressLabel, 24, 16);
  FServerAddressTxtBox = new ui::Edit(this);
  FServerAddressTxtBox->setName("serverAddressTxtBox");
  FServerAddressTxtBox->setStyleName("textbox_meetingStyle");
  FServerAddressTxtBox->setTextPrompt("https://");
  FServerAddressTxtBox->setEnabled(false);
  line(FServerAddressTxtBox, 44, 8);
  FOkBtn = new ui::Button(this);
  FOkBtn->setName("okBtn");
  FOkBtn->setStyleName("validate_buttonstyle");
  FOkBtn->setText("Connection");
  line(FOkBtn, 44, 24);
  // A child of the background and not of the form column, so that the list can lie over the
  // controls below the address box. CreateServersListbox places it by coordinates.
  FServersListBox = AddNamedControl<ui::ListBox>(this, FBackground, "ServersListBox");
  FServersListBox->setStyleName("light_listboxstyle");
  FServersListBox->setVisible(false);
  FWaitingAnimation = AddNamedControl<ui::Label>(this, FCenterLayout, "waitingAnimation", ui::Align::Center);
  FWaitingAnimation->setSize({200, 40});
  FWaitingAnimation->setText("\xE2\x80\xA2 \xE2\x80\xA2 \xE2\x80\xA2");
  FWaitingAnimation->setStyleName("scene_centered_big_titlestyle");
  FWaitingAnimation->setVisible(false);
  FDownloadLayout = AddNamedControl<ui::Layout>(this, FCenterLayout, "DownloadLayout", ui::Align::Bottom);
  FDownloadLayout->setHeight(40);
  FDownloadLayout->setVisible(false);
  FDownloadLabel = AddNamedControl<ui::Label>(this, FDownloadLayout, "DownloadLabel", ui::Align::Client);
  FBottomLayout = AddNamedControl<ui::Layout>(this, FBackground, "bottomLayout", ui::Align::Bottom);
  FBottomLayout->setHeight(70);
  FErrorPanel = AddNamedControl<ui::Panel>(this, FBottomLayout, "ErrorPanel", ui::Align::Client);
  FErrorPanel->setStyleName("error_panelstyle");
  FErrorPanel->setVisible(false);
  FErrorMsgLb = AddNamedControl<ui::Label>(this, FErrorPanel, "errorMsgLb", ui::Align::Client);
  FErrorMsgLb->setMargins({8, 4, 8, 4});
  FErrorMsgLb->setWordWrap(true);
  FErrorMsgLb->setStyleName("error_labelstyle");

  FOkBtn->onClick = [this](ui::Control*) { OkClick(); };
  // SetError replaces the callback with each message, often by an empty one; a click on the panel
  // does nothing then.
  FErrorPanel->onClick = [this](ui::Control*) {
    if (FErrorCallback) FErrorCallback();
  };
  // One handler serves both radio buttons, since they share a group and choosing either changes
  // this one. The flag stops SetUsePublicServer from being entered again by the changes it makes
  // itself.
  FPrivateServerRdBtn->onChange = [this](ui::Control*) {
    if (!FDisablePrivateServerRdBtnChange) SetUsePublicServer(!FPrivateServerRdBtn->isChecked());
  };
  FServerAddressTxtBox->onChange = [this](ui::Control*) {
    // Without this test the public address that SetUsePublicServer writes into the box would
    // overwrite the remembered private one, and the suggestions would open.
    if (FDisablePrivateServerRdBtnChange) return;
    FPrivateServerAddress = FServerAddressTxtBox->text();
    CreateServersListbox(FPrivateServerAddress);
  };
  FServerAddressTxtBox->onKeyDown = [this](ui::Control*, uint16_t& AKey, char32_t& AKeyChar, ui::ShiftState) {
    if (AKey == ui::vk::Return) {
      // Clearing both key values marks the key as used, so Return doesn't also act elsewhere after
      // it has started the connection.
      AKey = 0;
      AKeyChar = 0;
      OkClick();
    } else if (AKey == ui::vk::Escape) {
      FServersListBox->setVisible(false);
      FOkBtn->setFocus();
    }
  };
  FBackground->onResize = [this](ui::Control*) { Layout(); };
}

TQ3XServerSelectionFmxSceneView::~TQ3XServerSelectionFmxSceneView() { DetachHandlers(*this); }

void TQ3XServerSelectionFmxSceneView::SetController(
    const Ptr<IQ3XServerSelectionSceneController>& AController) {
  Q3X_ASSERT(AController, "ssc");
  FServerSelectionController = WeakRef(AController);
}

Ptr<IQ3XServerSelectionSceneController> TQ3XServerSelectionFmxSceneView::Controller() {
  Ptr<IQ3XServerSelectionSceneController> c;
  WeakRefGetAs(FServerSelectionController, c);
  return c;
}

void TQ3XServerSelectionFmxSceneView::Finalize() { TFinalizableInterfacedFrame::Finalize(); }

void TQ3XServerSelectionFmxSceneView::OkClick() {
  FServersListBox->setVisible(false);
  if (Ptr<IQ3XServerSelectionSceneController> c = Controller()) c->Connect(FServerAddressTxtBox->text());
}

void TQ3XServerSelectionFmxSceneView::Layout() {
  const float w = FBackground->width();
  // The column is at most 368 wide and centred: a width of 1000 gives a left edge of 316, a width
  // of 300 gives 0 and the full 300. The 70 taken from the height is that of the bottom layout
  // with the error panel.
  FCenterLayout->setBounds({(w - std::min(368.f, w)) / 2, 0, std::min(368.f, w), FBackground->height() - 70});
}

// Puts the address of the chosen kind into the box and keeps the other one for switching back. The
// flag is up for the whole change, because setting the text and the radio buttons fires their
// change handlers.
void TQ3XServerSelectionFmxSceneView::SetUsePublicServer(bool AUsePublicServer) {
  FDisablePrivateServerRdBtnChange = true;
  FServerAddressTxtBox->setEnabled(!AUsePublicServer);
  if (AUsePublicServer) {
    FServerAddressTxtBox->setText(FPublicServerAddress);
  } else {
    FServerAddressTxtBox->setText(FPrivateServerAddress);
    FServerAddressTxtBox->setFocus();
  }
  FPublicServerRdBtn->setChecked(AUsePublicServer);
  FPrivateServerRdBtn->setChecked(!AUsePublicServer);
  FDisablePrivateServerRdBtnChange = false;
}

void TQ3XServerSelectionFmxSceneView::SetPrivateServerAddress(const std::string& APrivateAddress) {
  // Only remembers the address; the box shows it with the next SetUsePublicServer(false). An empty
  // address becomes the bare scheme, so the user types on from there.
  FPrivateServerAddress = APrivateAddress.empty() ? std::string("https://") : APrivateAddress;
}

void TQ3XServerSelectionFmxSceneView::SetErrorMessage(const std::string& AErrorMessage) {
  FErrorText = ServerSelectionErrorText(AErrorMessage);
  FErrorStyle = ErrorLabelStyle(FErrorText);
  // Plain text: a server's message never becomes markup.
  FErrorMsgLb->setText(FErrorText);
  FErrorMsgLb->setStyleName(FErrorStyle);
}

void TQ3XServerSelectionFmxSceneView::SetState(TQ3XServerSelectionSceneState ASceneState) {
  // Makes repeated calls cheap: the download progress sets the same state at every step. A new
  // error message still shows in an unchanged error state, because SetErrorMessage writes to the
  // label itself.
  if (ASceneState == FSceneState) return;
  FSceneState = ASceneState;
  // Everything that depends on the state is hidden first, so each case below lists just what it
  // shows and nothing of the previous state is left over.
  FWaitingAnimation->setVisible(false);
  FErrorPanel->setVisible(false);
  FFormLayout->setVisible(false);
  FTitleLbl->setVisible(false);
  FDownloadLayout->setVisible(false);
  switch (ASceneState) {
    case sssWaiting:
      FWaitingAnimation->setVisible(true);
      break;
    case sssConnect:
      FTitleLbl->setVisible(true);
      FFormLayout->setVisible(true);
      break;
    case sssConnectError:
      FTitleLbl->setVisible(true);
      FFormLayout->setVisible(true);
      FErrorPanel->setVisible(true);
      break;
    case sssDownload:
      FWaitingAnimation->setVisible(true);
      FDownloadLayout->setVisible(true);
      break;
    case sssNone:
      break;
  }
}

void TQ3XServerSelectionFmxSceneView::SetQVMDownloadProgress(const std::string& AVersion, uint8_t APercent) {
  // The percentage is widened to int because uint8_t is a character type and might otherwise be
  // formatted as one.
  const std::string text =
      FormatArgs(GetRSText("RS_QVM_DOWNLOAD"), {TFormatArg(AVersion), TFormatArg(int(APercent))});
  FDownloadLabel->setText(text);
  LogHook()->LogDebug(this, text);
}

void TQ3XServerSelectionFmxSceneView::AddServer(const std::string& AServerAddress, bool) {
  // Duplicates are found by exact text, so two spellings that differ in case are both kept.
  if (std::find(FServers.begin(), FServers.end(), AServerAddress) == FServers.end())
    FServers.push_back(AServerAddress);
}

// Rebuilds the suggestions from the text typed. A server matches when it contains the filter
// anywhere, without regard to case, so "LAB" finds an entry with "lab" in it. An empty filter
// matches nothing and hides the list, where a plain substring search would have matched every
// server.
void TQ3XServerSelectionFmxSceneView::CreateServersListbox(const std::string& AFilter) {
  std::sort(FServers.begin(), FServers.end(),
            [](const std::string& A, const std::string& B) { return LowerAscii(A) < LowerAscii(B); });
  FShown.clear();
  const std::string filter = LowerAscii(AFilter);
  for (const std::string& s : FServers)
    if (!filter.empty() && LowerAscii(s).find(filter) != std::string::npos) FShown.push_back(s);
  FServersListBox->clear();
  for (const std::string& s : FShown) {
    auto* item = new ui::ListBoxItem(FServersListBox);
    item->setHeight(48);
    auto* text = new ui::Label(item);
    text->setParent(item);
    text->setAlign(ui::Align::Client);
    text->setText(LowerAscii(s));
    FServersListBox->addItem(item);
  }
  if (FShown.empty()) {
    FServersListBox->setVisible(false);
    return;
  }
  // The box and the list have different parents, so the box's corner goes through absolute
  // coordinates into those of the background, 20 below the box.
  const ui::RectF box = FServerAddressTxtBox->absoluteRect();
  const ui::PointF origin = FBackground->absoluteToLocal({box.x, box.y + box.height + 20});
  // Rows are 48 high and at most three are visible at once: two matches give a height of 98, ten
  // give 146 and the list scrolls within it.
  FServersListBox->setBounds({origin.x, origin.y, box.width, 48.f * std::min<size_t>(FShown.size(), 3) + 2});
  FServersListBox->setVisible(true);
  FServersListBox->bringToFront();
}

std::vector<std::string> TQ3XServerSelectionFmxSceneView::Suggestions() const { return FShown; }

// --- controller ----------------------------------------------------------------------

TQ3XServerSelectionSceneController::TQ3XServerSelectionSceneController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XStageController>& AMainStageController,
    const Ptr<IQ3XServerSelectionView>& AView, const Ptr<IQ3XAsyncVersionService>& AVersionService,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XApplicationTerminator>& ATerminator,
    bool AStartHidden, bool ASilentMode, const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XMainFormManager>& AMainFormManager) {
  Q3X_ASSERT(AMainStageController, "msc");
  Q3X_ASSERT(AStageController, "sc");
  // The two stages have different parts: this scene's own stage is the one routed onward, while
  // the main stage is merely asked whether the user is already signed in.
  Q3X_ASSERT(!SameObject(AMainStageController, AStageController), "msc");
  Q3X_ASSERT(AView, "ssv");
  Q3X_ASSERT(AVersionService, "vs");
  Q3X_ASSERT(ATerminator, "at");
  Q3X_ASSERT(AConnectInfos, "ci");
  Q3X_ASSERT(AApplicationContext, "ac");
  FStageController = WeakRef(AStageController);
  FMainStageController = WeakRef(AMainStageController);
  FServerSelectionView = AView;
  FVersionService = AVersionService;
  FConnectInfos = AConnectInfos;
  FPendingOperations = MakeAs<IQ3XAsyncServiceOperationList, TQ3XAsyncServiceOperationList>();
  FApplicationTerminator = ATerminator;
  FStartHidden = AStartHidden;
  FSilentMode = ASilentMode;
  FApplicationContext = AApplicationContext;
  FMainFormManager = AMainFormManager;
  // The ini settings are optional. Without them FAutoUpdate and FArchiveSizeMax keep the values
  // they already have.
  if (Ptr<IQ3XIniConfig> ini = Query<IQ3XIniConfig>(AApplicationContext->GetContextObjectIntf(cCtxIniConfig)))
    if (ini->Global()) {
      FAutoUpdate = ini->Global()->AutoUpdate;
      // Zero or less leaves the limit as it is. The value is in MiB and widened to 64 bits before
      // the shift, so 200 becomes 209,715,200 bytes and large settings don't overflow a 32-bit
      // type.
      if (ini->Global()->QVMArchiveSizeMaxMiB > 0)
        FArchiveSizeMax = uint64_t(ini->Global()->QVMArchiveSizeMaxMiB) << 20;
    }
  // May be null; Update then goes on to the server without trying a theme.
  FThemeChanger = Query<IQ3XThemeChanger>(AApplicationContext->GetContextObjectIntf(cCtxThemeChanger));
  if (const auto* launch = dynamic_cast<const TQ3XClientLaunchParameters*>(
          AApplicationContext->GetContextObject(cCtxLaunchParameters))) {
    FSubProcess = launch->SubProcess();
    FNoQVM = launch->NoQVM();
    FDebugTheme = launch->DebugTheme();
  }
  // Both timers wait for a failed version call: a countdown running from
  // the start would show an error over the form while the user types.
  FCountDownTimer = std::make_unique<TQ3XUITimer>();
  FCountDownTimer->SetEnabled(false);
  FCountDownTimer->SetInterval(1000);
  FReconnectTimer = std::make_unique<TQ3XUITimer>();
  FReconnectTimer->SetEnabled(false);
  // Held by a shared pointer so that copies of FRandom draw from one sequence and don't each
  // repeat it. The results run from 0 to ABound - 1, so ABound must be at least 1.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  FRandom = [engine](int32_t ABound) {
    return std::uniform_int_distribution<int32_t>(0, ABound - 1)(*engine);
  };
  // A bare pointer, since the timers belong to the controller: a counted one in their callbacks
  // would keep the controller alive through its own members.
  TQ3XServerSelectionSceneController* self = this;
  FCountDownTimer->SetOnTimer([self](TObject*) { self->CountdownTimerFired(); });
  FReconnectTimer->SetOnTimer([self](TObject*) { self->ReconnectTimerFired(); });
}

TQ3XServerSelectionSceneController::~TQ3XServerSelectionSceneController() = default;

Ptr<IQ3XStageController> TQ3XServerSelectionSceneController::Stage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FStageController, s);
  return s;
}

Ptr<IQ3XStageController> TQ3XServerSelectionSceneController::MainStage() {
  Ptr<IQ3XStageController> s;
  WeakRefGetAs(FMainStageController, s);
  return s;
}

// Fills the view from the saved servers, the start link and the clipboard, then decides whether to
// connect without waiting for the user. It runs after construction because Connect hands out
// counted pointers to this object.
void TQ3XServerSelectionSceneController::Initialize() {
  Ptr<IQ3XClientConfig> config = ClientConfig();
  Q3X_ASSERT(config, "cc");
  const std::string publicAddress = PublicServerAddress();
  std::string privateAddress;
  std::string silentLinkAddress;
  bool usePublic = true;
  {
    // The block ends before the view is filled and a connection starts, so the lock isn't held
    // across Connect; saving the server later takes the lock anew.
    TServerSelectionConfigLock lock(config);
    TQ3XRSServers* servers = config->GetRSServers();
    for (int32_t i = 0; servers && i < servers->Count(); ++i)
      if (TQ3XRSServer* s = servers->GetItems(i); s && !s->IsPublic())
        FServerSelectionView->AddServer(s->Address(), s->IsSelected());
    TQ3XRSServer* selected = servers ? servers->GetSelectedServer() : nullptr;
    // With nothing selected the form offers the public server, but FAutoConnect stays false below:
    // a default choice isn't connected to on its own.
    usePublic = !selected || selected->IsPublic();
    if (selected && !selected->IsPublic()) privateAddress = selected->Address();
    FAutoConnect = selected != nullptr;
    if (TQ3XApplicationParams* link = GetApplicationParams()) {
      // The clipboard is consulted only when the program has no link of its own, and its text is
      // taken over only if it parses as a meeting link.
      if (!link->Initialized() || link->Q3XUrl().empty()) {
        const std::string clip = TQ3XClipboard::GetInstance()->GetText();
        if (!clip.empty()) {
          TQ3XMeetingUrl url;
          if (ParseMeetingUrl(clip, url))
            link->FillIn(clip, url.ServerUrl, url.Login, url.Password, url.UniqueMeetingId,
                         url.ShortMeetingId, url.PinCode, url.Action, url.NickName, url.Language);
        }
      }
      // A link's server waits for the user's confirmation; in silent mode
      // nobody can confirm, so the link's server is taken at once.
      if (!TrimControlCharacters(link->QMDSAddress()).empty()) {
        FAutoConnect = false;
        if (FSilentMode) silentLinkAddress = link->QMDSAddress();
      }
      // The private address is chosen in this order: the selected private server, the link's
      // server, the first private server saved. It stays empty if there is none.
      if (privateAddress.empty()) {
        if (!TrimControlCharacters(link->QMDSAddress()).empty()) {
          privateAddress = link->QMDSAddress();
        } else if (TQ3XRSServer* first = servers ? servers->GetFirstPrivateServer() : nullptr) {
          privateAddress = first->Address();
        }
      }
    }
  }
  // Both addresses are set before SetUsePublicServer, which copies one of them into the box.
  FServerSelectionView->SetPublicServerAddress(publicAddress);
  FServerSelectionView->SetPrivateServerAddress(privateAddress);
  FServerSelectionView->SetUsePublicServer(usePublic);
  FServerSelectionView->SetState(sssConnect);
  // Connection data passed in with the scene comes first, then the selected server, then a link's
  // server in silent mode. If none applies, the form waits for the user.
  if (!FConnectInfos->IsEmpty()) {
    AutoConnect(FConnectInfos->GetQMDSAddress(), publicAddress);
  } else if (FAutoConnect) {
    AutoConnect(usePublic ? publicAddress : privateAddress, publicAddress);
  } else if (!silentLinkAddress.empty()) {
    AutoConnect(silentLinkAddress, publicAddress);
  }
}

void TQ3XServerSelectionSceneController::AutoConnect(const std::string& AAddress,
                                                     const std::string& APublicAddress) {
  Ptr<IQ3XStageController> main = MainStage();
  // With either of these scenes on the main stage the user is already signed in, and a connection
  // started here would disturb that session, so it is skipped.
  const bool signedIn = main && (main->IsSceneExists("mainPINScene") || main->IsSceneExists("mainScene"));
  const std::string address = TrimControlCharacters(AAddress);
  if (!signedIn && !address.empty()) {
    // Brings the form into line with the address before connecting, so that after an error the
    // user sees the server that was tried and can correct it.
    if (SameAddress(address, APublicAddress)) {
      FServerSelectionView->SetUsePublicServer(true);
    } else {
      FServerSelectionView->SetPrivateServerAddress(address);
      FServerSelectionView->SetUsePublicServer(false);
    }
    Connect(address);
  }
  FAutoConnect = false;
}

// Starts one attempt, from the button, from AutoConnect or from the reconnect timer. It stops any
// pending retry, checks the address, picks who receives the answer and starts the version call.
void TQ3XServerSelectionSceneController::Connect(const std::string& AServerAddress) {
  FServerSelectionView->SetState(sssWaiting);
  FAddress = TrimControlCharacters(AServerAddress);
  const TQ3XServerAddressCheck check = CheckServerAddress(AServerAddress);
  // An earlier failure may have left a retry pending. If it went on running, it would start a
  // second attempt beside this one.
  FCountDownTimer->SetEnabled(false);
  FReconnectTimer->SetEnabled(false);
  // An empty result means that the check failed, and ErrorKey then names the text to show. No
  // retry is scheduled, since the same input would fail again.
  if (check.Address.empty()) {
    SetError(GetRSText(check.ErrorKey), nullptr);
    return;
  }
  FAddress = check.Address;
  // The version is asked for with an empty user name and password: nobody has signed in at this
  // point.
  FVersionService->SetUp("", TQ3XSecureString(), FAddress);
  Ptr<IQ3XClientConfig> config = ClientConfig();
  const bool qvm = config && config->GetQVM();
  // The scene itself receives the answer unless the last branch below puts a version manager in
  // between. A sub-process and silent mode match no branch that changes it, so they keep the scene
  // as the target.
  Ptr<IQ3XObserver> target(this);
  if (FNoQVM || !qvm) {
    LogHook()->LogWarning(this, "QVM disabled /noQVM=%s Config.QVM=%s",
                          {TFormatArg(TrueFalse(FNoQVM)), TFormatArg(TrueFalse(qvm))});
  } else if (!FSubProcess && !FSilentMode && !TQ3XVexloVersionManagerBase::HasUpdateKey()) {
    // Without the key that signs client builds no other build can run: the
    // version answer goes to the scene itself.
    if (!FNoUpdateKeyLogged)
      LogHook()->LogWarning(this, "QVM disabled: no update key %s",
                            {TFormatArg(TQ3XVexloVersionManagerBase::UpdateKeyFile())});
    // Connect runs again with every retry; the flag keeps the warning to one per scene.
    FNoUpdateKeyLogged = true;
  } else if (!FSubProcess && !FSilentMode) {
    std::string umi, sumi, pin;
    if (TQ3XApplicationParams* link = GetApplicationParams()) {
      umi = link->UniqueMeetingId();
      sumi = link->ShortMeetingId();
      pin = link->PinCode();
    }
    // The progress callback captures the view and not the controller, as showing progress needs
    // nothing else.
    Ptr<IQ3XServerSelectionView> view = FServerSelectionView;
    auto manager =
        Make<TQ3XVexloVersionManagerLinux>(target, FMainFormManager, FAddress, umi, sumi, pin, FAutoUpdate,
                                           [view](const std::string& AVersion, uint8_t APercent) {
                                             view->SetState(sssDownload);
                                             view->SetQVMDownloadProgress(AVersion, APercent);
                                           });
    manager->SetArchiveSizeMax(FArchiveSizeMax);
    target = Ptr<IQ3XObserver>(manager);
  }
  Ptr<IQ3XServerSelectionSceneController> self(this);
  // The observer's counted pointer keeps the controller alive as long as the observer itself
  // exists. The cast gets from the interface to the class, where SaveSelectedServer is.
  auto observer = MakeAs<IQ3XObserver, TObserverCallback>([self, target](const IInterfacePtr& AResult) {
    auto* controller = dynamic_cast<TQ3XServerSelectionSceneController*>(self.get());
    if (!controller) return;
    // The server is saved once it has answered with version information, so a mistyped or
    // unreachable address isn't added to the list. This happens before the target sees the answer,
    // since a version manager may take it from there.
    if (Query<IQ3XVersionInfos>(AResult)) controller->SaveSelectedServer();
    target->Update(AResult);
  });
  FPendingOperations->Start(FVersionService->GetVersionInfosForPlatform("Linux/x64"), observer);
  // Connection data meant for another server must not be carried over to the one just chosen. An
  // address that differs only in case counts as the same server and keeps its data.
  if (!FConnectInfos->IsEmpty() && !SameAddress(FConnectInfos->GetQMDSAddress(), FAddress))
    FConnectInfos->Clear();
}

void TQ3XServerSelectionSceneController::SaveSelectedServer() {
  Ptr<IQ3XClientConfig> config = ClientConfig();
  if (!config) return;
  // The lock covers the change and the saving, so nobody else's change comes between the two; the
  // early return below releases it as well.
  TServerSelectionConfigLock lock(config);
  TQ3XRSServers* servers = config->GetRSServers();
  if (!servers) return;
  TQ3XRSServer* entry = servers->GetRSServerByAddress(FAddress);
  // A known address is reused, so connecting repeatedly to one server doesn't add entries.
  if (!entry) {
    entry = servers->Add();
    entry->SetAddress(FAddress);
  }
  entry->SetIsSelected(true);
  config->TrySave();
}

void TQ3XServerSelectionSceneController::RemoveServer(const std::string& AServer) {
  Ptr<IQ3XClientConfig> config = ClientConfig();
  if (!config) return;
  TServerSelectionConfigLock lock(config);
  if (TQ3XRSServers* servers = config->GetRSServers()) servers->Remove(AServer);
  config->TrySave();
}

// Receives the version answer as well as the version manager's reports, and tells them apart by
// querying the object. Errors from the web service lead to a retry; errors from the version
// manager and an incompatible server wait for the user.
void TQ3XServerSelectionSceneController::Update(const IInterfacePtr& AObservable) {
  Q3X_ASSERT(IsMainThread(), "TQ3XServerSelectionSceneController.Update");
  if (Ptr<VexloVersionManager::ISubProcessStopped> stopped =
          Query<VexloVersionManager::ISubProcessStopped>(AObservable)) {
    // Quitting the other client build ends this program too. After any other exit the form comes
    // back for a new choice.
    if (stopped->GetExitReason() == VexloVersionManager::TExitReason::Quit) {
      FApplicationTerminator->Terminate();
    } else {
      FServerSelectionView->SetState(sssConnect);
    }
    return;
  }
  if (Ptr<VexloVersionManager::IError> error = Query<VexloVersionManager::IError>(AObservable)) {
    SetError(error->GetString(), error->GetCallback());
    return;
  }
  if (Ptr<IQ3XWebServiceError> error = Query<IQ3XWebServiceError>(AObservable)) {
    // Has to run before the countdown call below, which takes 1000 from the delay set here. A
    // delay of 8000 ms is thus first shown as 7000.
    ScheduleReconnect();
    // The certificate check's failure is known by the error's kind, whatever
    // the TLS library's own text.
    const bool rejected = error->GetExceptionClass() == "EIdOSSLUnderlyingCryptoError";
    FErrorMessage =
        VersionCallErrorText(!FConnectInfos->IsEmpty(), rejected, error->GetExceptionMsg(wseNone), FAddress);
    // Called directly so that the error is on the screen at once and not after the first tick a
    // second later.
    CountdownTimerFired();
    return;
  }
  FErrorMessage.clear();
  if (Ptr<IQ3XVersionInfos> version = Query<IQ3XVersionInfos>(AObservable)) {
    // Repeating the call wouldn't change the server's version, so no retry is scheduled.
    if (!IsCompatibleServerVersion(version->GetProtocolVersion())) {
      SetError(IncompatibleServerText(version->GetProtocolVersion()), nullptr);
      return;
    }
    // An earlier connection may have left its version information in the context. It is removed
    // first because the new object has to be accepted, as the assertion below demands.
    FApplicationContext->RemoveContextObject(cCtxVersionInfos);
    const bool added = FApplicationContext->AddContextObject(cCtxVersionInfos, IInterfacePtr(version));
    Q3X_ASSERT(added, "vi");
    FConnectInfos->Clear();
    // Kept because ContinueWithServer needs it and may run much later, from the theme callback or
    // the timeout.
    FVersion = version;
    const std::string host = TIdURI(FAddress).Host();
    // Without a host or a theme address there is nothing to load. The debug theme doesn't depend
    // on the server and is loaded in either case.
    if (!FDebugTheme && (host.empty() || version->GetCustomThemeUrl().empty())) {
      ContinueWithServer();
      return;
    }
    if (!FThemeChanger) {
      ContinueWithServer();
      return;
    }
    FServerSelectionView->SetState(sssWaiting);
    // Whichever comes first, the loader's answer or the 10 s timeout, sets this flag and
    // continues; the other one finds it set and does nothing more.
    FOnThemeChangedCalled = false;
    FThemeChangerTimeoutTimer = std::make_unique<TQ3XUITimer>();
    FThemeChangerTimeoutTimer->SetInterval(10000);
    TQ3XServerSelectionSceneController* self = this;
    FThemeChangerTimeoutTimer->SetOnTimer([self](TObject*) {
      LogHook()->LogWarning(self, "ThemeChanger timeout");
      self->OnThemeChanged(Q3XThemeChangeStatus::tcsUnknownFailed);
    });
    // Started before the load: if the loader answers at once, OnThemeChanged takes the timer away,
    // and this line would then use a null pointer.
    FThemeChangerTimeoutTimer->SetEnabled(true);
    if (FDebugTheme) {
      FThemeChanger->LoadDebugTheme(Ptr<IQ3XThemeChangerCallback>(this));
    } else {
      FThemeChanger->LoadRemoteTheme(host, version->GetCustomThemeUrl(), version->GetCustomThemeSig(),
                                     Ptr<IQ3XThemeChangerCallback>(this));
    }
  }
}

// Reached from the theme loader and from the timeout. A theme that fails to load is logged and
// doesn't keep the user from the server.
void TQ3XServerSelectionSceneController::OnThemeChanged(Q3XThemeChangeStatus AStatus) {
  if (FThemeChangerTimeoutTimer) {
    FThemeChangerTimeoutTimer->SetEnabled(false);
    // Released from the main loop: this may run inside its own tick.
    TQ3XUITimer* timer = FThemeChangerTimeoutTimer.release();
    ForceQueue([timer] { delete timer; });
  }
  // A loader that answers after the timeout ends here; without the test the routing would push the
  // next scene twice.
  if (FOnThemeChangedCalled) return;
  FOnThemeChangedCalled = true;
  if (AStatus == Q3XThemeChangeStatus::tcsOK) {
    LogHook()->LogInfo(this, "Custom Vexlo theme loaded");
  } else {
    LogHook()->LogWarning(this, "Custom Vexlo theme could not be loaded");
  }
  ContinueWithServer();
}

// The last step here. The connection data is completed before the routing reads it, and FVersion
// must have been set by Update. With the stage or the routing gone, the form simply stays.
void TQ3XServerSelectionSceneController::ContinueWithServer() {
  FServerSelectionView->SetState(sssConnect);
  FConnectInfos->SetQMDSAddress(FAddress);
  FConnectInfos->SetOnlineHelp(FVersion->GetHelpPath());
  FConnectInfos->SetDelegateAuth(FVersion->GetDelegateAuth());
  if (Ptr<IQ3XStageController> stage = Stage())
    if (Ptr<IQ3XSceneRouting> routing = SceneRouting())
      routing->RoutServerSelection(stage, FConnectInfos, FVersion);
}

void TQ3XServerSelectionSceneController::ScheduleReconnect() {
  // The delay is drawn at random, so that clients which lost the same server don't all come back
  // at the same moment.
  FReconnectTimeMs = ReconnectDelayMs(FRandom);
  LogHook()->LogDebug(this, "TQ3XServerSelectionSceneController Reconnect in %d ms",
                      {TFormatArg(FReconnectTimeMs)});
  FReconnectTimer->SetInterval(static_cast<uint32_t>(FReconnectTimeMs));
  FReconnectTimer->SetEnabled(true);
  FCountDownTimer->SetEnabled(true);
}

void TQ3XServerSelectionSceneController::CountdownTimerFired() {
  // Keeps the shown time in step with the one-second timer. The actual retry depends on the
  // reconnect timer alone, so this number is for display.
  FReconnectTimeMs -= 1000;
  SetError(ReconnectCountdownText(FErrorMessage, FReconnectTimeMs), nullptr);
}

void TQ3XServerSelectionSceneController::ReconnectTimerFired() {
  // Both timers repeat by themselves, so they are stopped before the next attempt; a new failure
  // starts them again with a fresh delay.
  FCountDownTimer->SetEnabled(false);
  FReconnectTimer->SetEnabled(false);
  Connect(FAddress);
}

// Message and callback are set before the state makes the panel visible, so it doesn't appear with
// the previous error. Passing an empty callback also drops the previous one.
void TQ3XServerSelectionSceneController::SetError(const std::string& AMessage,
                                                  std::function<void()> ACallback) {
  FServerSelectionView->SetErrorMessage(AMessage);
  FServerSelectionView->SetErrorCallback(std::move(ACallback));
  FServerSelectionView->SetState(sssConnectError);
  // A link is used up by an error: a later attempt, perhaps to another server, doesn't pass on its
  // meeting ids and PIN code.
  if (TQ3XApplicationParams* link = GetApplicationParams()) link->Empty();
}

// The first activation just restores the default theme. A later one means that the user has come
// back from a server, so its selection is removed first.
void TQ3XServerSelectionSceneController::Activate() {
  if (FDeactivateCount != 0) {
    if (Ptr<IQ3XClientConfig> config = ClientConfig()) {
      TServerSelectionConfigLock lock(config);
      if (TQ3XRSServers* servers = config->GetRSServers())
        if (TQ3XRSServer* selected = servers->GetSelectedServer()) {
          // Without a selected server the next start doesn't connect by itself but lets the user
          // choose.
          selected->SetIsSelected(false);
          config->TrySave();
        }
    }
    if (FSubProcess) {
      Ptr<IQ3XApplicationTerminator> terminator = FApplicationTerminator;
      // Queued so that the scene change which called Activate can finish first. The function holds
      // the terminator and not this controller, so it doesn't depend on the scene still being
      // there.
      ForceQueue([terminator] {
        VexloVersionManager::Disconnected();
        terminator->Terminate();
      });
      return;
    }
  }
  if (FThemeChanger) FThemeChanger->ResetDefaultTheme();
}

void TQ3XServerSelectionSceneController::Deactivate() {
  // The scene is being left, so an answer still on its way is no longer wanted. The count tells
  // the next Activate that this is a return.
  FPendingOperations->Unlink();
  ++FDeactivateCount;
}

void TQ3XServerSelectionSceneController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  // Pending answers and timers are cut off before the view is finalized, because their callbacks
  // would write to it.
  FPendingOperations->Unlink();
  FCountDownTimer->SetEnabled(false);
  FReconnectTimer->SetEnabled(false);
  if (FThemeChangerTimeoutTimer) FThemeChangerTimeoutTimer->SetEnabled(false);
  FinalizeIntf(FServerSelectionView);
}

// --- factory ----------------------------------------------------------------------------

TQ3XServerSelectionSceneFactory::TQ3XServerSelectionSceneFactory(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XAsyncServiceFactory>& AAsyncVersionServiceFactory,
    const Ptr<IQ3XApplicationTerminator>& AApplicationTerminator, bool AStartHidden, bool ASilentMode,
    const Ptr<IQ3XMainFormManager>& AMainFormManager)
    : FApplicationContext(AApplicationContext),
      FAsyncVersionServiceFactory(AAsyncVersionServiceFactory),
      FApplicationTerminator(AApplicationTerminator),
      FStartHidden(AStartHidden),
      FSilentMode(ASilentMode),
      FMainFormManager(AMainFormManager) {
  Q3X_ASSERT(AAsyncVersionServiceFactory, "avsf");
  Q3X_ASSERT(AApplicationTerminator, "at");
}

// The scene model has to provide the connection data; a model without it gives null, and the
// controller's constructor asserts against that. The main stage is looked up for each scene, so it
// needs to be in the context by now and not when the factory is made.
Ptr<IQ3XSceneController> TQ3XServerSelectionSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "sc");
  Ptr<IQ3XConnectInfos> infos = Query<IQ3XConnectInfos>(ASceneModel);
  auto* frame = TInterfacedFrame::Create<TQ3XServerSelectionFmxSceneView>();
  Ptr<IQ3XServerSelectionView> view(frame);
  Ptr<IQ3XAsyncVersionService> service =
      Query<IQ3XAsyncVersionService>(FAsyncVersionServiceFactory->CreateAsyncService());
  Ptr<IQ3XStageController> main =
      Query<IQ3XStageController>(FApplicationContext->GetContextObjectIntf(cCtxMainStageController));
  Q3X_ASSERT(main, "msc");
  auto controller = Make<TQ3XServerSelectionSceneController>(
      AStageController, main, view, service, infos, FApplicationTerminator, FStartHidden, FSilentMode,
      FApplicationContext, FMainFormManager);
  // Connects the view first, because Initialize may start a connection at once and from then on
  // clicks have to reach the controller.
  frame->SetController(Ptr<IQ3XServerSelectionSceneController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

// Arguments are taken by position, with 2 and 6 not read here. The main form manager at position 7
// is optional and becomes null when the list is shorter.
Ptr<IQ3XSceneFactory> MakeServerSelectionSceneFactory(const TQ3XSceneFactoryArguments& A) {
  return MakeAs<IQ3XSceneFactory, TQ3XServerSelectionSceneFactory>(
      A.at(0).ObjectAs<IQ3XApplicationContext>(), A.at(1).ObjectAs<IQ3XAsyncServiceFactory>(),
      A.at(3).ObjectAs<IQ3XApplicationTerminator>(), A.at(4).AsBoolean(), A.at(5).AsBoolean(),
      A.size() > 7 ? A.at(7).ObjectAs<IQ3XMainFormManager>() : nullptr);
}

}  // namespace q3x
