/*
 * Runs the connection scenes on an inner stage of their own, inside a frame with a logo column, a
 * back button and a settings button. The factory creates the view and the controller, links them,
 * then calls Initialize, which builds the inner stage, starts observing it and pushes the first
 * scene. From then on each push or pop of that stage comes back through Update, which sets the
 * back button, its hint and the logo. Leaving is queued on the main loop and pops the host from
 * the outer stage, and Finalize takes the inner stage apart. The free functions build the backdrop
 * and column layout, load images and detach handlers.
 */
#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XConnectionHostImpl.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Client/Src/UI/Scene/ServerSelection/Q3XConnectionSceneFactories.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XSignInRules.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProperties.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryAware.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWebController.h"

namespace q3x {

namespace {

// While this scene is on top, Update keeps the back button hidden.
constexpr const char* kServerSelectionScene = "serverSelectionScene";

// GTK removes a tooltip when it is given null, so an empty hint clears the old one. A control
// without a GTK widget is skipped.
void SetHint(ui::Control* AControl, const std::string& AHint) {
  if (auto* widget = static_cast<GtkWidget*>(AControl->gtkWidget()))
    gtk_widget_set_tooltip_text(widget, AHint.empty() ? nullptr : AHint.c_str());
}

// Maps the scene behind the current one to the text key of the back button's hint. An unlisted
// scene gives an empty key, which UpdateHints turns into no hint.
std::string BackHintKey(const std::string& ABehind) {
  if (ABehind == "serverSelectionScene") return "RSSelectAServer";
  if (ABehind == "connectSwitchScene") return "RSWelcomeToVexlo";
  if (ABehind == "authenticateScene" || ABehind == "authSelectionScene") return "RSConnectToVexlo";
  if (ABehind == "signupScene") return "RSCreateAnAccount";
  return {};
}

bool SameTextNoCase(const std::string& A, const std::string& B) { return SameTextAscii(A, B); }

}  // namespace

// Clears the handlers of the object and of its whole subtree. Views call it from their destructor,
// because handlers that capture the view must not run once its members are gone. A new kind of
// handler that captures a view has to be added here too.
void DetachHandlers(ui::Object& AObject) {
  if (auto* c = dynamic_cast<ui::Control*>(&AObject)) {
    c->onClick = nullptr;
    c->onResize = nullptr;
    c->onKeyDown = nullptr;
    c->onKeyUp = nullptr;
    c->onExit = nullptr;
    c->onEnter = nullptr;
  }
  // The change handlers belong to the derived classes, so each needs a cast of its own.
  if (auto* e = dynamic_cast<ui::Edit*>(&AObject)) e->onChange = nullptr;
  if (auto* b = dynamic_cast<ui::CheckBox*>(&AObject)) b->onChange = nullptr;
  for (ui::Object* child : ui::TreeChildren(AObject)) DetachHandlers(*child);
}

// Returns false when the file cannot be opened or decoded; AImage is set only after a full decode,
// so on failure it keeps the picture it had.
bool LoadImageFile(ui::Image& AImage, const std::string& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ui::Bitmap bitmap;
  if (!ui::Bitmap::loadFromData(bytes, bitmap, 4096, 4096)) return false;
  AImage.setBitmap(bitmap);
  return true;
}

// --- view -----------------------------------------------------------------------

void AddTopLine(ui::Control* AControl, ui::Control* AParent, float AHeight, float ATop) {
  AControl->setParent(AParent);
  // Finds a position one unit below the lowest sibling, so that the new line comes after the
  // existing ones when it is aligned to the top. Siblings ending at 48 and 84 give 85; the first
  // line gets 0. AControl is already among the children at this point and must be left out.
  float below = 0;
  for (ui::Object* o : AParent->children())
    if (auto* c = dynamic_cast<ui::Control*>(o); c && c != AControl)
      below = std::max(below, c->position().y + c->height() + 1);
  AControl->setPosition({0, below});
  AControl->setHeight(AHeight);
  AControl->setMargins({0, ATop, 0, 0});
  AControl->setAlign(ui::Align::Top);
}

TQ3XSceneBackdrop BuildSceneBackdrop(ui::Control* AView, ui::AlphaColor AFill, const std::string& AStyle) {
  auto* scene = AddNamedControl<ui::Rectangle>(AView, AView, "FMXScene", ui::Align::Client);
  scene->setFillColor(AFill);
  auto* background = AddNamedControl<ui::Panel>(AView, scene, "Background", ui::Align::Client);
  background->setStyleName(AStyle);
  return {scene, background};
}

TQ3XSceneColumn BuildSceneColumn(ui::Control* AView, const std::string& ATitle) {
  // The fill has alpha 0, so what lies behind the column shows through, unlike the host's opaque
  // 0xFFFFFFFF. Center and Title start as null and are filled in below.
  TQ3XSceneColumn column{BuildSceneBackdrop(AView, 0x00FFFFFF, "scene_new_backgroundstyle"), nullptr,
                         nullptr};
  column.Center = AddNamedControl<ui::Layout>(AView, column.Background, "centerLayout");
  column.Title = AddNamedControl<ui::Label>(AView, column.Center, "titleLbl", ui::Align::Top);
  column.Title->setHeight(48);
  column.Title->setMargins({0, 36, 0, 16});
  column.Title->setStyleName("scene_centered_big_titlestyle");
  column.Title->setWordWrap(true);
  column.Title->setText(ATitle);
  return column;
}

TQ3XConnectionHostFmxSceneView::TQ3XConnectionHostFmxSceneView() {
  setName("ConnectionHostFrame");
  const TQ3XSceneBackdrop backdrop = BuildSceneBackdrop(this, 0xFFFFFFFF, "logo_gradient_panelstyle");
  FMXScene = backdrop.Scene;
  FBackground = backdrop.Background;
  FBackgroundLayout = AddNamedControl<ui::Layout>(this, FBackground, "BackgroundLayout");
  FLogoImg1 = AddNamedControl<ui::Image>(this, FBackgroundLayout, "LogoImg1", ui::Align::Client);
  FLogoImg1->setMargins({48, 48, 48, 48});
  FContentLayout = AddNamedControl<ui::Layout>(this, FBackground, "ContentLayout");
  FContentBackground =
      AddNamedControl<ui::Panel>(this, FContentLayout, "ContentBackground", ui::Align::Client);
  FContentBackground->setStyleName("scene_new_backgroundstyle");
  FContentBackground->setPadding({16, 0, 16, 0});
  FContentBackground->setClipChildren(true);
  FLogoLayout = AddNamedControl<ui::Layout>(this, FContentBackground, "LogoLayout", ui::Align::Top);
  FLogoLayout->setHeight(120);
  FLogoLayout->setPadding({8, 48, 8, 8});
  FLogoImg2 = AddNamedControl<ui::Image>(this, FLogoLayout, "LogoImg2", ui::Align::Client);
  FSceneLayout = AddNamedControl<ui::Layout>(this, FContentBackground, "SceneLayout", ui::Align::Client);
  FSettingsButton = AddNamedControl<ui::Button>(this, FContentLayout, "settingsButton");
  FSettingsButton->setSize({44, 44});
  FSettingsButton->setStyleName("glyph_stroke_light_buttonstyle");
  FSettingsButton->setText("\xE2\x9A\x99");
  FBackButton = AddNamedControl<ui::Button>(this, FContentLayout, "BackButton");
  FBackButton->setSize({44, 44});
  FBackButton->setStyleName("back_light_buttonstyle");
  FBackButton->setText("\xE2\x86\x90");
  // Stays hidden until SetBackSceneName has a scene to go back to.
  FBackButton->setVisible(false);

  // The inner scenes are shown inside FSceneLayout. The controller fetches this stage view in
  // Initialize, so it has to exist by the end of the constructor.
  FFMXSubStageView = Make<TQ3XFMXSubStageView>(FSceneLayout);
  FLastLogoPath.clear();
  RefreshLogo();
  const std::string small = GetResourceDir() + "logo_connection.png";
  if (!std::filesystem::exists(small) || !LoadImageFile(*FLogoImg2, small))
    LogHook()->LogDebug(nullptr, "The file %s does not exist", {TFormatArg(small)});
  FSettingsButton->onClick = [this](ui::Control*) {
    if (Ptr<IQ3XConnectionHostController> c = Controller()) c->OpenSettings();
  };
  FBackButton->onClick = [this](ui::Control*) {
    if (Ptr<IQ3XConnectionHostController> c = Controller()) c->Back();
  };
  FBackground->onResize = [this](ui::Control*) { BackgroundResize(); };
  // Paired with RemoveListener in Finalize.
  if (Ptr<IQ3XThemeChanger> themes = GetGlobalThemeChanger())
    themes->AddListener(Ptr<IQ3XThemeChangerListener>(this));
  UpdateHints();
}

// Weak, because the controller owns this view.
void TQ3XConnectionHostFmxSceneView::SetController(const Ptr<IQ3XConnectionHostController>& AController) {
  Q3X_ASSERT(AController, "mc");
  FConnectionHostController = WeakRef(AController);
}

Ptr<IQ3XConnectionHostController> TQ3XConnectionHostFmxSceneView::Controller() {
  Ptr<IQ3XConnectionHostController> c;
  WeakRefGetAs(FConnectionHostController, c);
  return c;
}

void TQ3XConnectionHostFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  if (Ptr<IQ3XThemeChanger> themes = GetGlobalThemeChanger())
    themes->RemoveListener(Ptr<IQ3XThemeChangerListener>(this));
}

// Called at every change of the stage, so an unchanged path returns early and the file is not
// decoded again.
void TQ3XConnectionHostFmxSceneView::RefreshLogo() {
  const std::string logo = TQ3XPathManager::LogoFile;
  if (SameTextNoCase(logo, FLastLogoPath)) return;
  // Remembered before the file is looked for: a missing logo is not tried again until the path
  // changes, and the previous picture stays.
  FLastLogoPath = logo;
  if (std::filesystem::exists(logo)) LoadImageFile(*FLogoImg1, logo);
}

void TQ3XConnectionHostFmxSceneView::StageSceneChanged(bool IsBackEnabled) {
  RefreshLogo();
  FBackButton->setEnabled(IsBackEnabled);
  if (Ptr<IQ3XConnectionHostController> c = Controller()) {
    // The visibility of FLogoLayout also serves as the stored logo flag: BackgroundResize reads it
    // when it decides whether to show the logo column.
    FLogoLayout->setVisible(c->shouldLogoBeVisible());
    FBackgroundLayout->setVisible(c->shouldLogoBeVisible());
    FSettingsButton->setVisible(c->shouldSettingsBeVisible());
    // Only hides the button, never shows it. SetBackSceneName decides whether it is shown, and
    // Update calls that first.
    if (!c->shouldBackBeVisible()) FBackButton->setVisible(false);
  }
}

// The name is kept because the hint tells where the button leads, and UpdateHints needs it each
// time it runs.
void TQ3XConnectionHostFmxSceneView::SetBackSceneName(const std::string& AName, bool ADisplayBackButton) {
  FBackSceneName = AName;
  FBackButton->setVisible(ADisplayBackButton);
  UpdateHints();
}

void TQ3XConnectionHostFmxSceneView::UpdateHints() {
  const std::string key = BackHintKey(FBackSceneName);
  FBackHint = key.empty() ? std::string() : GetRSText(key);
  SetHint(FBackButton, FBackHint);
  SetHint(FSettingsButton, GetRSText("RSSettings"));
}

// Lays out the frame by hand at each resize. ConnectionHostColumns splits the width between the
// logo and the content.
void TQ3XConnectionHostFmxSceneView::BackgroundResize() {
  const float w = FBackground->width(), h = FBackground->height();
  const TQ3XHostColumns columns = ConnectionHostColumns(w);
  FBackgroundLayout->setBounds({0, 0, columns.LogoWidth, h});
  FBackgroundLayout->setVisible(columns.LogoWidth > 0 && FLogoLayout->visible());
  // Leaves a border of 20 on all sides: a content width of 500 and a height of 700 give a panel of
  // 460 by 660. The lower bound of 0 matters for tiny windows, where a height of 30 would
  // otherwise give -10.
  FContentLayout->setBounds(
      {columns.LogoWidth + 20, 20, std::max(columns.ContentWidth - 40, 0.f), std::max(h - 40, 0.f)});
  FLogoImg2->setVisible(false);
  // Keeps the scenes clear of the two buttons, which start at 16 and are 44 high, so they end at
  // 60, inside this strip.
  FLogoLayout->setHeight(76);
  FBackButton->setPosition({16, 16});
  // Uses the width just set by setBounds, so it must come after it. With a panel 460 wide the
  // button lands at 460 - 16 - 44 = 400.
  FSettingsButton->setPosition({FContentLayout->width() - 16 - FSettingsButton->width(), 16});
  // The order counts: the content goes above the logo column, then the buttons above
  // ContentBackground, which fills the same parent and would cover them.
  FContentLayout->bringToFront();
  FBackButton->bringToFront();
  FSettingsButton->bringToFront();
}

// --- controller --------------------------------------------------------------------

TQ3XConnectionHostController::TQ3XConnectionHostController(
    const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectionHostView>& AConnectionHostView,
    const Ptr<IQ3XConnectionHostSceneInfos>& AConnectionHostSceneInfos, const std::string& ASceneName2push,
    const IInterfacePtr& ASceneModel2push, const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AStageController, "sc");
  Q3X_ASSERT(AConnectionHostView, "mc1v");
  Q3X_ASSERT(AConnectionHostSceneInfos, "fch");
  Q3X_ASSERT(AApplicationContext, "ac");
  // The outer stage is held weakly, so OuterStage() can return null and every caller tests for it.
  FStageController = WeakRef(AStageController);
  FConnectionHostView = AConnectionHostView;
  FConnectionHostSceneInfos = AConnectionHostSceneInfos;
  // Only stored here; Initialize pushes the scene once the inner stage exists.
  FSceneName2push = ASceneName2push;
  FSceneModel2push = ASceneModel2push;
  FApplicationContext = AApplicationContext;
}

Ptr<IQ3XStageController> TQ3XConnectionHostController::OuterStage() {
  Ptr<IQ3XStageController> stage;
  WeakRefGetAs(FStageController, stage);
  return stage;
}

bool TQ3XConnectionHostController::shouldBackBeVisible() {
  return FConnectionHostSceneInfos->GetBackSettings().Contains(EQ3XBackButtonSetting::visible);
}

// With this setting Back stays enabled on the last inner scene, where it leaves the host instead
// of popping.
bool TQ3XConnectionHostController::shouldBackBeAlwaysAccessible() {
  return FConnectionHostSceneInfos->GetBackSettings().Contains(EQ3XBackButtonSetting::alwaysAccessible);
}

void TQ3XConnectionHostController::Initialize() {
  // A second call does nothing, so the inner stage is built and its first scene pushed just once.
  if (FSubStageController) return;
  Ptr<IQ3XStageController> outer = OuterStage();
  // FSubStageController then stays null, which the other methods test before using it.
  if (!outer) return;
  // The inner stage shares the scene factory of the outer one, so the same scene names work on
  // both.
  Ptr<IQ3XGenericSceneFactoryAware> aware = Query<IQ3XGenericSceneFactoryAware>(outer);
  Q3X_ASSERT(aware, "gsfa");
  Ptr<IQ3XFmxStageView> subView = FConnectionHostView->GetFMXSubStageView();
  auto transitioner =
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneTransitionAnimator>(subView),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>()));
  FSubStageController = Make<TQ3XStageController>(Ptr<IQ3XStageView>(subView), Make<TQ3XSceneStack>(),
                                                  aware->GetGenericSceneFactory(), transitioner, true);
  FSubStageController->SetStackDebugName("connectionHostScene");
  // Hands the inner stage to the holder of the scene infos, who can then push scenes on it.
  FConnectionHostSceneInfos->SetStageController(FSubStageController);
  // Set before the first push, so that this push already updates the back button and the logo. An
  // empty scene name leaves the inner stage empty.
  FSubStageController->SetObserver(Ptr<IQ3XObserver>(this));
  if (!FSceneName2push.empty()) FSubStageController->PushScene(FSceneName2push, FSceneModel2push, true);
  // A host already published keeps its registration.
  FPublished = FApplicationContext->AddContextObject(cCtxServerSelectionStageController,
                                                     IInterfacePtr(FSubStageController));
}

// Receives the stage's notifications as a bag of named parameters. One without a sender entry is
// ignored.
void TQ3XConnectionHostController::Update(const IInterfacePtr& AObservable) {
  Ptr<IQ3XProperties> bag = Query<IQ3XProperties>(AObservable);
  if (!bag || !bag->ContainsParam(RawByteString(kStageNotifySenderStageController))) return;
  const TQ3XVariant senderValue = bag->GetParam(RawByteString(kStageNotifySenderStageController));
  // Gives null when the entry holds another type; sender is then null and the push and pop branch
  // changes nothing.
  const IInterfacePtr* senderIntf = senderValue.TryGet<IInterfacePtr>();
  Ptr<IQ3XStageController> sender = senderIntf ? Query<IQ3XStageController>(*senderIntf) : nullptr;
  // Tested first and without need of a sender: a request to leave makes any update of the buttons
  // pointless.
  if (bag->ContainsParam(RawByteString(kStageNotifyAskToLeaveTheStage))) {
    Leave();
    return;
  }
  if (bag->ContainsParam(RawByteString(kStageNotifyPushScene)) ||
      bag->ContainsParam(RawByteString(kStageNotifyPopScene))) {
    // Example: with serverSelectionScene on top the button is hidden. After connectSwitchScene is
    // pushed over it, the button shows if the visible setting is there, its hint comes from
    // RSSelectAServer, and the count of 2 enables it.
    if (sender)
      FConnectionHostView->SetBackSceneName(
          sender->GetBehindSceneName(),
          sender->GetLastSceneName() != kServerSelectionScene && shouldBackBeVisible());
    // The host's flags apply at each push and pop of its own stage.
    if (sender && SameObject(sender, FSubStageController))
      FConnectionHostView->StageSceneChanged(shouldBackBeAlwaysAccessible() ||
                                             FSubStageController->GetStackCount() >= 2);
  }
}

// With two or more inner scenes it pops one, and the notification of that pop refreshes the
// button. On the last scene it leaves the host if the alwaysAccessible setting is there, and
// otherwise does nothing.
void TQ3XConnectionHostController::Back() {
  if (!FSubStageController) return;
  if (FSubStageController->GetStackCount() >= 2) {
    FSubStageController->PopScene();
  } else if (shouldBackBeAlwaysAccessible()) {
    Logout();
  }
}

void TQ3XConnectionHostController::Logout() { Leave(); }

void TQ3XConnectionHostController::Leave() {
  // The pop runs from the main loop, after the notification or click that
  // asked for it has returned.
  Ptr<IQ3XConnectionHostController> self(this);
  ForceQueue([self] {
    auto* host = dynamic_cast<TQ3XConnectionHostController*>(self.get());
    if (!host) return;
    // Detached before the outer pop, so that notifications sent while the inner stage is taken
    // down do not come back to Update. The pointer is tested because Finalize may have run in the
    // meantime.
    if (host->FSubStageController) host->FSubStageController->SetObserver(nullptr);
    if (Ptr<IQ3XStageController> outer = host->OuterStage()) outer->PopScene();
  });
}

void TQ3XConnectionHostController::OpenSettings() {
  Ptr<IQ3XStageController> outer = OuterStage();
  if (!outer) return;
  // If the top inner scene has a web view, it is hidden before the settings scene comes up;
  // Activate shows it again.
  if (FSubStageController)
    if (Ptr<IQ3XWebController> web = Query<IQ3XWebController>(FSubStageController->GetLastScene()))
      web->ShowWebView(false);
  outer->PushScene("settingsScene", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)), true);
}

// Passes the activation on to the top inner scene, which is not itself on the outer stage. An
// empty inner stage has nothing to activate.
void TQ3XConnectionHostController::Activate() {
  if (!FSubStageController) return;
  if (Ptr<IQ3XSceneController> top = FSubStageController->GetLastScene()) {
    top->Activate();
    if (Ptr<IQ3XWebController> web = Query<IQ3XWebController>(top)) web->ShowWebView(true);
  }
}

void TQ3XConnectionHostController::Finalize() {
  TQ3XFinalizableWeakInterfacedObject::Finalize();
  FinalizeIntf(FConnectionHostView);
  if (FSubStageController) {
    // Removes the registration only if this host made it; otherwise it would take away the entry
    // of the host that published first.
    if (FPublished) FApplicationContext->RemoveContextObject(cCtxServerSelectionStageController);
    // The observer goes before the scenes are flushed, because Update would otherwise work on the
    // view finalized above.
    FSubStageController->SetObserver(nullptr);
    FSubStageController->FlushAllScenes();
    FinalizeIntf(FSubStageController);
    // Marks the host as taken apart: Back, Activate and a Leave still in the queue test this
    // pointer, and a second Finalize skips this block.
    FSubStageController = nullptr;
  }
}

// --- factory -------------------------------------------------------------------------

TQ3XConnectionHostFactory::TQ3XConnectionHostFactory(const Ptr<IQ3XApplicationContext>& AApplicationContext) {
  Q3X_ASSERT(AApplicationContext, "mfac");
  FApplicationContext = AApplicationContext;
}

Ptr<IQ3XSceneController> TQ3XConnectionHostFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  Q3X_ASSERT(AStageController, "sc");
  Ptr<IQ3XConnectionHostSceneInfos> infos;
  std::string sceneName;
  IInterfacePtr sceneModel;
  // Two kinds of model are accepted: a list with the host's infos, the name of the first scene and
  // its model, or the infos alone, which leave the name empty so that Initialize pushes nothing.
  if (Ptr<IQ3XSceneModelList> list = Query<IQ3XSceneModelList>(ASceneModel)) {
    infos = Query<IQ3XConnectionHostSceneInfos>(list->GetSceneModel(kConnectionHostInfosKey));
    if (Ptr<IQ3XString> name = Query<IQ3XString>(list->GetSceneModel(kConnectionHostSceneNameKey)))
      sceneName = name->GetValue();
    sceneModel = list->GetSceneModel(kConnectionHostSceneModelKey);
  } else {
    infos = Query<IQ3XConnectionHostSceneInfos>(ASceneModel);
  }
  Q3X_ASSERT(infos, "chs");
  Ptr<IQ3XConnectionHostView> view(TInterfacedFrame::Create<TQ3XConnectionHostFmxSceneView>());
  auto controller = Make<TQ3XConnectionHostController>(AStageController, view, infos, sceneName, sceneModel,
                                                       FApplicationContext);
  // Must come before Initialize: the first push there can reach StageSceneChanged, which asks the
  // controller whether the logo and the buttons may show.
  dynamic_cast<TQ3XConnectionHostFmxSceneView*>(view.get())
      ->SetController(Ptr<IQ3XConnectionHostController>(controller));
  controller->Initialize();
  return Ptr<IQ3XSceneController>(controller);
}

Ptr<IQ3XSceneFactory> MakeConnectionHostFactory(const TQ3XSceneFactoryArguments& AArguments) {
  return MakeAs<IQ3XSceneFactory, TQ3XConnectionHostFactory>(
      AArguments.at(0).ObjectAs<IQ3XApplicationContext>());
}

}  // namespace q3x
