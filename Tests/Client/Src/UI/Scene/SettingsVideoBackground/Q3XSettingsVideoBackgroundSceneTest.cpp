// The video background scene in a real window under Xvfb and openbox, made
// by its factory over the joined client configuration of a private HOME,
// ten stock pictures in a private resource folder, a bus recorder on the
// four filter channels and a device controller that notes the device
// calls: the messages of a tile click in order, OK storing what a
// configuration read afresh from disk gives back, Previous and any other
// way out sending the stored setting again, the camera preview put back,
// the import (stamped name, selection, refusals), a corrupt picture
// skipped, a deletion and the layout in both widths.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Client/Src/Q3XClientApplicationContext.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsBackGroundFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsVideoBackgroundControllerImpl.h"
#include "Client/Src/UI/Scene/SettingsVideoBackground/Impl/Q3XSettingsVideoBackgroundFactoryImpl.h"
#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Client/Src/impl/Q3XModalStageManagerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Media/Q3XFrameRateCounter.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XIniConfigImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XRecordingDeviceController.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFmxSceneTransitionAnimatorImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"
#include "UI/Q3XModalStage.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XSceneTransitionerImpl.h"
#include "UI/Q3XStageControllerImpl.h"
#include "UI/Q3XStylesHelper.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::video_background_scene_test {

namespace drv = ui::test;
namespace fs = std::filesystem;
using TLog = std::vector<std::string>;

// The filter channels' messages, one line each.
class TFilterBusRecorder final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string& AChannel) override {
    std::string value;
    if (auto b = Query<IQ3XBoolean>(APayLoad)) value = b->GetValue() ? "true" : "false";
    if (auto i = Query<IQ3XInteger>(APayLoad)) value = std::to_string(i->GetValue());
    if (auto s = Query<IQ3XString>(APayLoad)) value = s->GetValue();
    Log.push_back(AChannel.substr(AChannel.rfind('.') + 1) + " " + value);
  }
  TLog Take() {
    TLog r;
    r.swap(Log);
    return r;
  }
  TLog Log;
};

// A stage that counts the scene's requests to leave it.
class TPopCountingStage : public test::TTestStageController {
 public:
  Ptr<IQ3XSceneController> PopScene() override {
    ++Pops;
    return nullptr;
  }
  int Pops = 0;
};

void WritePicture(const std::string& APath, int AWidth, int AHeight, uint32_t ARgba, const char* AType) {
  GdkPixbuf* p = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, AWidth, AHeight);
  gdk_pixbuf_fill(p, ARgba);
  ASSERT_TRUE(gdk_pixbuf_save(p, APath.c_str(), AType, nullptr, nullptr));
  g_object_unref(p);
}

class VideoBackgroundSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    TQ3XPathManager::ConfigDir = Home.File(".config/vexloclient");
    Home.Write(".config/vexloclient/.keep", "");
    ASSERT_TRUE(Strings.DataModuleCreate());
    SetLanguage(wlEn);
    // The stock pictures of a private resource folder.
    TQ3XPathManager::ProgramFullDir = Home.File("program");
    fs::create_directories(GetBackgroundDir());
    uint32_t colour = 0x20406000;
    for (const char* name : kBackgroundStockFiles) {
      if (!fs::exists(GetBackgroundDir() + name))
        WritePicture(GetBackgroundDir() + name, 640, 360, colour | 0xFF, "jpeg");
      colour += 0x18100800;
    }
    Home.Write("cfg/.keep", "");
    LoadConfig();
    for (const char* channel :
         {cBusChannel_Mediafilter_Blurring_Active, cBusChannel_Mediafilter_Blurring_Mode,
          cBusChannel_Mediafilter_Blurring_Radius, cBusChannel_Mediafilter_Blurring_Background})
      Bus->Subscribe(Ptr<IQ3XBusReceiver>(Recorder), channel, false);
  }
  void TearDown() override {
    Leave();
    ui::Form::HideAll();
    ProcessMainThreadQueue();
    ClearClientConfig();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
    TQ3XPathManager::ConfigDir = FOldConfigDir;
  }
  // The process-wide configuration as a fresh start reads it from disk.
  void LoadConfig() {
    ClearClientConfig();
    Ptr<IQ3XIniConfig> ini =
        MakeAs<IQ3XIniConfig, TQ3XIniConfig>(Home.File("cfg/config.ini"), Home.File("cfg/master.ini"));
    CreateClientConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), Home.File("cfg/Config.xml"),
                       GetConvertDir(), CreateProxySettingsCache(), ini);
    ASSERT_TRUE(ClientConfig());
    ASSERT_TRUE(ClientConfig()->GetAudioVideoSettings());
  }
  TQ3XBackgroundFilterTuple Stored() {
    Ptr<IQ3XAudioVideoSettings> s = ClientConfig()->GetAudioVideoSettings();
    return {s->GetBFilterActif(), s->GetBFilterBlurringMode(), s->GetBFilterRadius(),
            s->GetBFilterBackground()};
  }
  void Store(const TQ3XBackgroundFilterTuple& ATuple) {
    Ptr<IQ3XAudioVideoSettings> s = ClientConfig()->GetAudioVideoSettings();
    s->SetBFilterActif(ATuple.Active);
    s->SetBFilterBlurringMode(ATuple.BlurringMode);
    s->SetBFilterRadius(ATuple.Radius);
    s->SetBFilterBackground(ATuple.Background);
    ClientConfig()->TrySave();
  }
  static std::string Stock(int AIndex) { return GetBackgroundDir() + kBackgroundStockFiles[AIndex]; }
  static std::string UserDir() { return GetUserBackgroundDir(); }

  // The scene as its factory makes it, in a window AWidth wide, activated.
  Ptr<IQ3XApplicationContext> Context() {
    auto context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
    context->AddContextObject(cCtxIniConfig, IInterfacePtr(ClientConfig()));
    context->AddContextObject(cCtxAudioVideoConfig, IInterfacePtr(Devices));
    context->AddContextObject(cCtxInternalAppBus, IInterfacePtr(Bus));
    return context;
  }
  void Open(int AWidth = 1024, int AHeight = 760) {
    const Ptr<IQ3XApplicationContext> context = Context();
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, AWidth, AHeight);
    Controller = Make<TQ3XSettingsVideoBackgroundFactory>(context)->CreateScene(
        IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)), Ptr<IQ3XStageController>(Stage));
    ASSERT_TRUE(Controller);
    View = dynamic_cast<TQ3XSettingsBackGroundFmxSceneView*>(
        Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    View->SetFileChooser([this](TQ3XBackgroundFileAnswer AAnswer) {
      ++Chooses;
      // The answer comes later, as the toolkit's dialog gives it.
      ForceQueue([AAnswer, file = ChosenFile] { AAnswer(file); });
    });
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
    Controller->Activate();
    ASSERT_TRUE(drv::PumpUntil([&] { return View->Background->width() == float(AWidth); }));
    ASSERT_TRUE(drv::WaitFrame(*FForm));
  }
  // The scene leaves as its stage lets it go (deactivated, finalized).
  void Leave() {
    if (!Controller) return;
    Controller->Deactivate();
    FinalizeIntf(Controller);
    Controller = nullptr;
    View = nullptr;
    if (FForm) FForm->hide();
    FForm.reset();
    ProcessMainThreadQueue();
  }
  // A click through XTest on the tile at APosition, once its picture is
  // where it is drawn.
  void ClickTile(int APosition) {
    TQ3XBackgroundTile* tile = View->Tile(APosition);
    ASSERT_NE(tile, nullptr);
    ScrollToTile(*View, APosition);
    ASSERT_TRUE(drv::WaitFrame(*FForm));
    drv::Pump(30);
    drv::Click(*tile->Background);
  }
  // Scrolls the column so that the line of the tile at APosition shows.
  static void ScrollToTile(TQ3XSettingsBackGroundFmxSceneView& AView, int APosition) {
    const float top = AView.LayoutBackground->position().y + float(APosition / 2) * 110;
    AView.FVertScrollbox->setViewportPosition({0, std::max(0.f, top - 40)});
  }
  // Pumps until the recorder holds ACount messages (the queue included).
  TLog Messages(size_t ACount) {
    EXPECT_TRUE(drv::PumpUntil([&] {
      ProcessMainThreadQueue();
      return Recorder->Log.size() >= ACount;
    })) << ::testing::PrintToString(Recorder->Log);
    drv::Pump(20);
    ProcessMainThreadQueue();
    return Recorder->Take();
  }
  bool Framed(int APosition) {
    TQ3XBackgroundTile* t = View->Tile(APosition);
    return t && t->Background1->strokeColor() == kBackgroundSelectionColor;
  }
  static TLog Tuple(const TQ3XBackgroundFilterTuple& T) {
    return {std::string("Active ") + (T.Active ? "true" : "false"),
            std::string("Mode ") + (T.BlurringMode ? "true" : "false"), "Radius " + std::to_string(T.Radius),
            "Background " + T.Background};
  }
  static TLog Join(TLog A, const TLog& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
  }
  // The buttons of the dialog on screen, left to right.
  std::vector<ui::Button*> DialogButtons() {
    std::vector<ui::Button*> out;
    auto* manager = dynamic_cast<TQ3XSceneDialogManager*>(View->Dialogs().get());
    if (!manager || !manager->Dialog()) return out;
    if (auto* layout = manager->Dialog()->findStyleResource<ui::Control>("DialogButtons"))
      for (ui::Object* o : layout->children())
        if (auto* b = dynamic_cast<ui::Button*>(o)) out.push_back(b);
    std::sort(out.begin(), out.end(),
              [](ui::Button* a, ui::Button* b) { return a->position().x < b->position().x; });
    return out;
  }
  std::string DialogText() {
    auto* manager = dynamic_cast<TQ3XSceneDialogManager*>(View->Dialogs().get());
    auto* label =
        manager && manager->Dialog() ? manager->Dialog()->findStyleResource<ui::Label>("DialogMsg") : nullptr;
    return label ? label->text() : std::string();
  }

  // The blur filter a test makes leaves the process's blur engine.
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Home;
  test::TEnvGuard HomeEnv{"HOME", Home.Path().c_str()};
  std::string FOldProgramDir = TQ3XPathManager::ProgramFullDir;
  std::string FOldConfigDir = TQ3XPathManager::ConfigDir;
  TStringsModule Strings;
  Ptr<test::TRecordingDeviceController> Devices = Make<test::TRecordingDeviceController>();
  Ptr<TPopCountingStage> Stage = Make<TPopCountingStage>();
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  Ptr<TFilterBusRecorder> Recorder = Make<TFilterBusRecorder>();
  Ptr<IQ3XSceneController> Controller;
  TQ3XSettingsBackGroundFmxSceneView* View = nullptr;
  std::unique_ptr<ui::Form> FForm;
  std::string ChosenFile;
  int Chooses = 0;
};

// The strong blur clicked: no "off" first (no filter was on), the tuple in
// channel order, the filter on again, and the camera's blur filter on the
// same bus takes the mode and the radius (the picture and the active flag
// wait for the segmentation library, absent here). OK stores it without sending, a configuration
// read afresh from disk has it, and the next opening frames the
// strong-blur tile.
TEST_F(VideoBackgroundSceneTest, StrongBlurClickSendsTheTupleInOrderAndOkStoresIt) {
  Store({false, false, 5, ""});
  const IQ3XMediaFilterPtr filter =
      Make<TQ3XImageBlurringMediaFilterFactoryImpl>(Make<TQ3XLocalStreamServerFactory>(), Bus)
          ->CreateFilter(NewProperties()
                             .Put(RawByteString("Format"), int32_t(TQ3XColorFormat::I420))
                             .Put(RawByteString("Width"), int32_t(640))
                             .Put(RawByteString("Height"), int32_t(360))
                             .FProperties);
  const Ptr<IQ3XImageBlurringMediaFilter> blur = As<IQ3XImageBlurringMediaFilter>(filter);
  Open();
  ASSERT_EQ(View->TileCount(), 10);
  EXPECT_EQ(View->SelectedPosition(), 0);
  EXPECT_TRUE(Framed(0));
  EXPECT_EQ(View->Tile(2)->SharingName->text(), "Strong blur");
  EXPECT_EQ(View->Tile(3)->SharingName->text(), "Customize your background");
  EXPECT_EQ(View->Tile(3)->Filename, Stock(0)) << "the import tile shows the first picture again";
  EXPECT_EQ(View->Tile(4)->SharingName->text(), "");
  EXPECT_TRUE(Recorder->Log.empty()) << "nothing is sent before the user acts";

  ClickTile(2);
  EXPECT_EQ(Messages(5), Join(Tuple({true, true, 10, Stock(2)}), {"Active true"}));
  EXPECT_TRUE(blur->GetBlurringMode());
  EXPECT_EQ(blur->GetBlurringRadius(), 10);
  EXPECT_TRUE(Framed(2));
  EXPECT_FALSE(Framed(0));

  // Pressing OK while the strong blur is on: "off" first, then the tuple.
  ClickTile(2);
  EXPECT_EQ(Messages(6), Join(Join({"Active false"}, Tuple({true, true, 10, Stock(2)})), {"Active true"}));

  drv::Click(*View->OkButton);
  ASSERT_TRUE(drv::PumpUntil([&] {
    ProcessMainThreadQueue();
    return Stage->Pops == 1;
  }));
  Leave();
  EXPECT_TRUE(Recorder->Take().empty()) << "OK sends nothing, neither does the scene's leaving";
  LoadConfig();
  EXPECT_EQ(Stored(), (TQ3XBackgroundFilterTuple{true, true, 10, Stock(2)}));

  Open();
  EXPECT_EQ(View->SelectedPosition(), 2);
  EXPECT_TRUE(Framed(2));
}

// The reverse mapping of a stored setting to the framed tile.
TEST_F(VideoBackgroundSceneTest, TheStoredSettingFramesItsTile) {
  struct TCase {
    TQ3XBackgroundFilterTuple Stored;
    int Framed;
    bool ActiveAfter;
  } cases[] = {
      {{false, true, 10, ""}, 0, false},
      {{true, true, 9, ""}, 1, true},
      {{true, true, 10, ""}, 2, true},
      {{true, false, 3, ""}, 0, false},  // the picture is gone: no filter
  };
  for (TCase c : cases) {
    if (c.Stored.Background.empty() && !c.Stored.BlurringMode && c.Stored.Active)
      c.Stored.Background = UserDir() + "removed-by-hand.png";
    SCOPED_TRACE(::testing::PrintToString(Tuple(c.Stored)));
    Store(c.Stored);
    Open();
    EXPECT_EQ(View->SelectedPosition(), c.Framed);
    EXPECT_TRUE(Framed(c.Framed));
    EXPECT_EQ(View->CurrentTuple().Active, c.ActiveAfter);
    Leave();
    EXPECT_TRUE(Recorder->Take().empty());
  }
  // A stock picture stored as the background frames its tile.
  Store({true, false, 3, Stock(6)});
  Open();
  EXPECT_EQ(View->SelectedPosition(), 6);
}

// Previous after trying a picture sends the stored tuple and stores
// nothing; leaving in any other way after trying one sends it too.
TEST_F(VideoBackgroundSceneTest, PreviousOrAnyOtherWayOutSendsTheStoredTupleAgain) {
  const TQ3XBackgroundFilterTuple stored{true, true, 3, Stock(1)};
  Store(stored);
  const std::string file = ReadWholeFile(Home.File("cfg/config.ini"));
  Open();
  ASSERT_EQ(View->SelectedPosition(), 1);
  ClickTile(5);
  EXPECT_EQ(Messages(6), Join(Join({"Active false"}, Tuple({true, false, 3, Stock(5)})), {"Active true"}));
  drv::Click(*View->PrevButton);
  EXPECT_EQ(Messages(4), Tuple(stored));
  EXPECT_EQ(Stage->Pops, 1);
  Leave();
  EXPECT_TRUE(Recorder->Take().empty()) << "sent once";
  EXPECT_EQ(ReadWholeFile(Home.File("cfg/config.ini")), file);

  // The stage lets the scene go (its modal stage closed) after a picture
  // was tried.
  Open();
  ClickTile(7);
  Messages(6);
  Leave();
  EXPECT_EQ(Recorder->Take(), Tuple(stored));
  EXPECT_EQ(Stored(), stored);

  // Nothing tried: nothing sent.
  Open();
  Leave();
  EXPECT_TRUE(Recorder->Take().empty());
}

// The tiles as the checkout's own resource folder gives them (the program
// installs it beside itself), and as a folder without a stock picture does:
// the four tiles with fixed roles are there either way, with their
// captions, and Previous leaves the scene.
TEST_F(VideoBackgroundSceneTest, TheFourFixedTilesAreThereWithTheShippedPicturesOrWithout) {
  const std::string empty = Home.File("bare");
  fs::create_directories(empty + "/Res/background");
  const struct {
    const char* What;
    std::string ProgramDir;
    int Tiles;
  } cases[] = {{"shipped", VEXLO_SOURCE_DIR, 10}, {"none", empty, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TQ3XPathManager::ProgramFullDir = c.ProgramDir;
    Open();
    ASSERT_EQ(View->ListBoxBackground->count(), c.Tiles);
    const char* const captions[] = {"No filter", "Light blur", "Strong blur", "Customize your background"};
    for (int i = 0; i < c.Tiles; ++i) {
      TQ3XBackgroundTile* tile = View->Tile(i);
      EXPECT_EQ(tile->SharingName->text(), i < 4 ? captions[i] : "") << i;
      ASSERT_EQ(tile->Bitmap.width, 150) << i;
      ASSERT_EQ(tile->Bitmap.height, 85) << i;
      // A shipped picture is no plain colour.
      const bool plain = std::all_of(tile->Bitmap.pixels.begin(), tile->Bitmap.pixels.end(),
                                     [&](ui::AlphaColor p) { return p == tile->Bitmap.pixels[0]; });
      EXPECT_EQ(plain, c.Tiles == 4) << i;
    }
    ASSERT_TRUE(drv::WaitFrame(*FForm));
    EXPECT_TRUE(drv::SaveShot(*FForm, std::string("video-background-tiles-") + c.What));
    const int pops = Stage->Pops;
    drv::Click(*View->PrevButton);
    ASSERT_TRUE(drv::PumpUntil([&] {
      ProcessMainThreadQueue();
      return Stage->Pops == pops + 1;
    }));
    Leave();
    Recorder->Take();
  }
}

// The opener's scene in the main window: one colour.
class TOpenerView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TOpenerView() {
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    content->setAlign(ui::Align::Client);
    content->setFillColor(0xFF3060C0);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

// Opened in a modal stage over a main window as the main scene opens it;
// the modal stage closed after a picture was tried sends the stored
// setting again.
TEST_F(VideoBackgroundSceneTest, ClosingItsModalStageAfterAPictureSendsTheStoredTupleAgain) {
  const TQ3XBackgroundFilterTuple stored{true, true, 10, Stock(2)};
  Store(stored);
  auto viewer =
      Ptr<TQ3XWindowedFmxStageViewer>(TInterfacedForm::Create<TQ3XWindowedFmxStageViewer>(1.f, 1.f, ""));
  viewer->setBounds(60, 60, 1100, 800);
  auto registry = Make<TQ3XGenericSceneFactory>();
  auto log = std::make_shared<std::vector<std::string>>();
  registry->RegisterFactory("opener",
                            Make<scene_test::TFakeSceneFactory>("opener", log, [](const std::string&) {
                              return Ptr<IQ3XSceneView>(TInterfacedFrame::Create<TOpenerView>());
                            }));
  registry->RegisterFactory(kSettingsVideoBackgroundSceneName,
                            MakeAs<IQ3XSceneFactory, TQ3XSettingsVideoBackgroundFactory>(Context()));
  auto view = Ptr<IQ3XFmxStageView>(viewer);
  auto stage = Make<TQ3XStageController>(
      Ptr<IQ3XStageView>(viewer), Make<TQ3XSceneStack>(), registry,
      Make<TQ3XSimpleSceneTransitioner>(Make<TQ3XFmxSceneNoneTransitionAnimator>(view),
                                        Make<TQ3XSceneToShowQueue>(Make<TQ3XSceneToShowFactory>())),
      false);
  viewer->SetStageController(stage);
  Ptr<IQ3XSceneController> caller = stage->PushScene("opener", nullptr, false);
  Ptr<TQ3XModalStageManager> manager = GetModalStageManagerInstance();
  manager->SetItemFactory(Make<TQ3XFMXModalStageFactory>(Ptr<IQ3XStageView>(viewer), stage));
  ASSERT_TRUE(drv::ShowAndFocus(*viewer));
  Ptr<IQ3XStageController> modal = manager->ShowModalScene(
      caller, kSettingsVideoBackgroundSceneName, IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)),
      MakeAs<IQ3XModalStagePosition, TQ3XModalStagePosition>(TQ3XModalStageAlignment::Center, 1000, 760, 8, 8,
                                                             8, 8));
  ASSERT_NE(modal, nullptr);
  Ptr<IQ3XSceneController> scene = modal->GetLastScene();
  ASSERT_NE(scene, nullptr);
  auto* v = dynamic_cast<TQ3XSettingsBackGroundFmxSceneView*>(scene->GetSceneView().get());
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(drv::PumpUntil([v] { return v->Tile(5) && v->Tile(5)->Background->absoluteRect().width > 0; }));
  EXPECT_EQ(v->SelectedPosition(), 2);
  // The tiles' third line below the preview, scrolled into the modal's view.
  ScrollToTile(*v, 5);
  ASSERT_TRUE(drv::WaitFrame(*viewer));
  drv::Pump(50);
  drv::Click(*v->Tile(5)->Background);
  EXPECT_EQ(Messages(6), Join(Join({"Active false"}, Tuple({true, false, 3, Stock(5)})), {"Active true"}));
  scene = nullptr;
  manager->CloseModal(modal);
  modal = nullptr;
  EXPECT_EQ(Messages(4), Tuple(stored));
  EXPECT_EQ(Stored(), stored);
  ReleaseModalStageManagerInstance();
  stage->FlushAllScenes();
  stage->Finalize();
  viewer->Finalize();
  ProcessMainThreadQueue();
}

// The preview is started for the scene and goes back to how it was: off
// over a scene without one, left on over the settings scene.
TEST_F(VideoBackgroundSceneTest, TheCameraPreviewGoesBackToHowItWasWhenTheSceneCame) {
  for (bool before : {false, true}) {
    SCOPED_TRACE(before ? "shown before" : "not shown before");
    Devices->PreviewShown = before;
    Devices->Take();
    Open();
    EXPECT_TRUE(Devices->IsWebcamPreviewShown());
    Leave();
    EXPECT_EQ(Devices->Take(), (TLog{"Preview on", "AttachViews", "Meters on", "Meters off", "ReleaseViews",
                                     before ? "Preview on" : "Preview off"}));
    if (!before) EXPECT_FALSE(Devices->IsWebcamPreviewShown());
  }
}

// An import is stored as a PNG under the stamped name with the tile count,
// becomes the selected, framed last tile and the background; a refused one
// shows its message, keeps the list and sends the previous choice again.
TEST_F(VideoBackgroundSceneTest, AnImportIsStoredUnderTheStampedNameAndARefusedOneShowsWhy) {
  Store({false, false, 5, ""});
  Open();
  fs::create_directories(Home.Path() / "Documents");
  ChosenFile = Home.File("Documents/full-hd.png");
  WritePicture(ChosenFile, 1920, 1080, 0x3080C0FF, "png");
  ClickTile(3);
  const TLog sent = Messages(5);
  ASSERT_EQ(View->TileCount(), 11);
  const std::string stored = View->Tile(10)->Filename;
  EXPECT_EQ(fs::path(stored).parent_path(), fs::path(UserDir()).parent_path());
  EXPECT_TRUE(std::regex_match(fs::path(stored).filename().string(), std::regex("[0-9]{17}10\\.png")))
      << stored;
  EXPECT_EQ(ReadWholeFile(stored).substr(0, 4), "\x89PNG");
  EXPECT_EQ(sent, Join(Tuple({true, false, 5, stored}), {"Active true"}));
  EXPECT_EQ(View->SelectedPosition(), 10);
  EXPECT_TRUE(Framed(10));
  EXPECT_FALSE(Framed(0));
  EXPECT_TRUE(View->Tile(10)->VirtualBackgroundDelete->visible());
  EXPECT_TRUE(drv::SaveShot(*FForm, "video-background-imported"));

  struct TCase {
    std::string Name;
    int W, H;
    std::string Message;
  } cases[] = {{"wide.png", 1921, 1080, "Invalid image resolution"},
               {"small.png", 99, 500, "Invalid image resolution"},
               {"broken.png", 0, 0, "Invalid image format"},
               {"", 0, 0, ""}};  // the dialog cancelled
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name.empty() ? "cancelled" : c.Name);
    ChosenFile = c.Name.empty() ? "" : Home.File("Documents/" + c.Name);
    if (c.W > 0)
      WritePicture(ChosenFile, c.W, c.H, 0x808080FF, "png");
    else if (!c.Name.empty())
      std::ofstream(ChosenFile) << "\x89PNG\r\n\x1a\nbroken";
    ClickTile(3);
    EXPECT_EQ(Messages(6), Join(Join({"Active false"}, Tuple({true, false, 5, stored})), {"Active true"}));
    EXPECT_EQ(DialogText(), c.Message);
    EXPECT_EQ(View->TileCount(), 11);
    EXPECT_EQ(View->SelectedPosition(), 10);
    EXPECT_TRUE(Framed(10));
    EXPECT_FALSE(Framed(3));
    View->Dialogs()->CloseDialog();
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(UserDir()), fs::directory_iterator()), 1);
}

// A picture of the user's folder that does not decode is left out; the
// delete button of a user picture asks, and Yes removes that file only.
TEST_F(VideoBackgroundSceneTest, ACorruptPictureIsSkippedAndADeletionRemovesOnlyItsFile) {
  fs::create_directories(UserDir());
  WritePicture(UserDir() + "a.png", 300, 170, 0xC04040FF, "png");
  WritePicture(UserDir() + "b.png", 300, 170, 0x40C040FF, "png");
  std::ofstream(UserDir() + "corrupt.png") << "\x89PNG\r\n\x1a\n\0\0\0\rIHDR garbage";
  Store({true, false, 3, UserDir() + "a.png"});
  Open();
  ASSERT_EQ(View->TileCount(), 12);
  int a = -1;
  for (int i = 10; i < 12; ++i)
    if (View->Tile(i)->Filename == UserDir() + "a.png") a = i;
  ASSERT_GE(a, 10);
  EXPECT_EQ(View->SelectedPosition(), a);
  EXPECT_FALSE(View->Tile(9)->VirtualBackgroundDelete->visible());

  ScrollToTile(*View, a);
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  drv::Pump(30);
  drv::Click(*View->Tile(a)->DeleteButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return DialogButtons().size() == 2; }));
  EXPECT_EQ(DialogText(), "Do you confirm the deletion of the file?");
  ASSERT_TRUE(drv::WaitFrame(*FForm));
  drv::Click(*DialogButtons()[0]);  // Yes
  ASSERT_TRUE(drv::PumpUntil([&] { return View->TileCount() == 11; }));
  EXPECT_FALSE(fs::exists(UserDir() + "a.png"));
  EXPECT_TRUE(fs::exists(UserDir() + "b.png"));
  EXPECT_TRUE(fs::exists(UserDir() + "corrupt.png"));
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(fs::exists(Stock(i)));
  // The deleted picture was the background: no filter, sent at once.
  EXPECT_EQ(View->SelectedPosition(), 0);
  EXPECT_TRUE(Framed(0));
  const TLog sent = Messages(4);
  ASSERT_GE(sent.size(), 4u);
  EXPECT_EQ(TLog(sent.begin(), sent.begin() + 4), Tuple({false, false, 3, Stock(0)}));
  EXPECT_EQ(sent.back(), "Background " + Stock(0));
}

// At most 900 wide, centred beyond; a camera message takes the preview out
// and the separator moves up.
TEST_F(VideoBackgroundSceneTest, TheColumnFillsUpTo900AndIsCentredBeyond) {
  for (int width : {800, 1200}) {
    SCOPED_TRACE(width);
    Open(width);
    const ui::RectF r = View->SceneLayout->absoluteRect();
    const ui::RectF b = View->Background->absoluteRect();
    if (width <= 900) {
      EXPECT_EQ(r.width, b.width);
    } else {
      EXPECT_EQ(r.width, 900.f);
      EXPECT_EQ(r.x - b.x, (b.width - 900) / 2);
    }
    // The column opens at its top: heading, preview, separator, tiles.
    EXPECT_EQ(View->FVertScrollbox->viewportPosition().y, 0.f);
    EXPECT_LT(View->VideoLabel->absoluteRect().y, View->WebcamOutputPanel->absoluteRect().y);
    EXPECT_EQ(View->WebcamOutputPanel->width(), 225 * 1.77f);
    EXPECT_EQ(View->BreakLine->position().y, 50 + 225);
    EXPECT_TRUE(drv::SaveShot(*FForm, "video-background-" + std::to_string(width)));
    Devices->Webcam->DisplayWebcamMsg("No camera", elError);
    EXPECT_FALSE(View->WebcamOutputLayout->visible());
    EXPECT_EQ(View->BreakLine->position().y, 50);
    Devices->Webcam->DisplayWebcamMsg("", elError);
    EXPECT_EQ(View->BreakLine->position().y, 50 + 225);
    Leave();
  }
}

// The hidden device rows are filled afresh at every attach, never twice
// over.
TEST_F(VideoBackgroundSceneTest, EveryAttachFillsTheDeviceRowsAfresh) {
  Open();
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(View->MicroComboBox->count(), int(Devices->Microphones.size()));
    EXPECT_EQ(View->SpeakerComboBox->count(), int(Devices->Speakers.size()));
    EXPECT_EQ(View->WebcamComboBox->count(), int(Devices->Cameras.size()));
    Controller->Deactivate();
    Controller->Activate();
  }
  EXPECT_FALSE(View->DeviceControlsLayout->visible());
}

// A double click on the preview inverts the expert mode flag.
TEST_F(VideoBackgroundSceneTest, ADoubleClickOnThePreviewTogglesTheExpertMode) {
  Open();
  const bool before = VideoDebugMode();
  View->WebcamOutputPanel->onDblClick(View->WebcamOutputPanel);
  EXPECT_NE(VideoDebugMode(), before);
  View->WebcamOutputPanel->onDblClick(View->WebcamOutputPanel);
  EXPECT_EQ(VideoDebugMode(), before);
}

}  // namespace q3x::video_background_scene_test
