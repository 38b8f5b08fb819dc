// The viewer's tile made by its factory over the loopback meeting: a real
// sharer's client stack shares the desktop, the viewer's client stack
// shows it in the tile with real encrypted media, control is handed over
// and taken back by the sharer's service, and a key modifier changed on the
// viewer's side only shows the encrypted placeholder.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSender.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSenderService.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverFMXSceneViewImpl.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverSceneControllerImpl.h"
#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XSharingServiceWatch.h"
#include "Support/Q3XTestStageController.h"

namespace q3x::sharing_receiver_meeting_test {
namespace {

using test::TMediaSite;
using test::TMediaSites;

using TViewerShareWatch = test::TSharingServiceWatch;

class TMeetingColours final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t) override { return "$FF808080"; }
};

class TQuietSenderView final : public TInterfacedObject, public IQ3XApplicationSharingSenderSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XFmxSceneView, IQ3XApplicationSharingSenderSceneView)
  ui::Rectangle* GetFmxScene() override { return nullptr; }
  void UpdateAttendeesList(const TQ3XStrStrMap&) override {}
  void ReduceMainFormSize(bool) override {}
  void SetIndicator(const Ptr<IQ3XSharedAppIndicator>&) override {}
  void SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void DisableRenderControl() override {}
};

class TPodiumStage final : public TQ3XWeakInterfacedObject, public IQ3XBrivelStageController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBrivelStageController)
  Ptr<IQ3XSceneController> PushScene(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  void RemoveScene(const Ptr<IQ3XSceneController>&) override {}
  Ptr<IQ3XSceneController> GetSceneByIndex(int32_t) override { return nullptr; }
  int32_t Count() override { return 0; }
  void SetAspectInfos(const Ptr<IQ3XSceneController>&, float, float) override {}
  void SetImportance(const Ptr<IQ3XSceneController>&, float) override {}
  void SetPodium(const Ptr<IQ3XSceneController>&, bool A) override {
    Podium = A;
    ++Toggles;
  }
  void CarouselNext() override {}
  bool IsOnPodium(const Ptr<IQ3XSceneController>&) override { return Podium; }
  void RemoveAllPodium() override {}
  void SetIsToolbar(const Ptr<IQ3XSceneController>&, bool) override {}
  void FlushAllScenes() override {}
  void Showing() override {}
  void Hidden() override {}
  void UpdateBrivelViews() override {}
  void TagScene(const Ptr<IQ3XSceneController>&, const std::string&) override {}
  void RemoveTagFromScene(const Ptr<IQ3XSceneController>&, const std::string&) override {}
  void AddView(const Ptr<IQ3XBrivelStageView>&) override {}
  void Remove(const Ptr<IQ3XBrivelStageView>&) override {}
  Ptr<IQ3XBrivelStageViewList> GetViewList(TQ3XBrivelKindOfView) override { return nullptr; }
  void EnableAnimation(bool) override {}
  void SwitchViewsLocations(int32_t, int32_t) override {}
  void ShowStageButtons(const Ptr<IQ3XSceneController>&) override {}
  void HideStageButtons(const Ptr<IQ3XSceneController>&) override {}
  void SetGroupID(const Ptr<IQ3XSceneController>&, int32_t) override {}
  bool Podium = false;
  int Toggles = 0;
};

Ptr<IQ3XCommFramework> FrameworkOf(TMediaSite& ASite) {
  return Ptr<IQ3XCommFramework>(ASite.Client->framework);
}

class SharingReceiverMeeting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    ASSERT_TRUE(Texts.Loaded);
    qzt_close_display();
    S = &Sites.Add(1);
    V = &Sites.Add(2);
    ASSERT_TRUE(V->FetchKeyOf(*S));
    ASSERT_TRUE(S->FetchKeyOf(*V));
    FrameworkOf(*V)->GetCommServiceRegistry()->RegisterChangeListener(
        Ptr<IQ3XCommServiceRegistryChangeAware>(Watch));
    Pattern.push_back(test::GtkSession().Session.CreateWindow("left", 0xFF0000, 0, 0, 960, 1080,
                                                              "_NET_WM_WINDOW_TYPE_DESKTOP"));
    Pattern.push_back(test::GtkSession().Session.CreateWindow("right", 0x00FF00, 960, 0, 960, 1080,
                                                              "_NET_WM_WINDOW_TYPE_DESKTOP"));
    // The sharer: the whole screen, with remote control.
    S->Context->AddContextObject(cCtxSharingData, IInterfacePtr(Share));
    S->Context->AddContextObject(cCtxInputPerformer, IInterfacePtr(Performer));
    InputReceiver = S->Engine->CreateFilter("MfInputReceiver", test::Bag({{"Format", "MouseAndKeyboard"}}));
    As<IQ3XInputReceiverMediaFilter>(InputReceiver)->SetPerformer(Performer);
    Service = Make<TQ3XApplicationSharingSenderService>(
        S->Engine, InputReceiver, Control, Ptr<IQ3XApplicationSharingSenderSceneView>(SenderView),
        Ptr<IQ3XConnectedUserList>(S->Users), "Screen");
    Service->UserConnected(1, "Sam", true);
    Service->UserConnected(2, "Ann", false);
    Sender = Make<TQ3XApplicationSharingSender>(
        test::Bag({{"MaxBitrateKb", 0}, {"MaxFPS", 5}, {"MaxPixels", 307200}}), S->Engine,
        FrameworkOf(*S)->GetCommServiceRegistry(), As<IQ3XBandwidthManager>(S->QoSManager),
        FrameworkOf(*S)->GetProxyServerFactory(), Ptr<IQ3XApplicationSharingSenderSceneView>(SenderView),
        S->Bus);
    Sender->StartCapture(Share, Ptr<IQ3XApplicationSharingSenderService>(Service));
    // What the viewer's factory reads of its context.
    V->Context->AddContextObject(cCtxCommFrameWork, IInterfacePtr(FrameworkOf(*V)));
    V->Context->AddContextObject(cCtxBubbleGroupColors,
                                 IInterfacePtr(MakeAs<IQ3XBubbleGroupColors, TMeetingColours>()));
  }
  void TearDown() override {
    if (Scene) FinalizeIntf(Scene);
    Scene = nullptr;
    TMediaSites::PumpUntil([] { return false; }, 100);
    if (Sender) FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(Sender));
    if (Service) FinalizeIntf(Ptr<IQ3XApplicationSharingSenderService>(Service));
    FrameworkOf(*V)->GetCommServiceRegistry()->UnregisterChangeListener(
        Ptr<IQ3XCommServiceRegistryChangeAware>(Watch));
    V->Context->RemoveContextObject(cCtxCommFrameWork);
    V->Context->RemoveContextObject(cCtxBubbleGroupColors);
    TMediaSites::PumpUntil([] { return false; }, 100);
    for (TQztWindow w : Pattern) test::GtkSession().Session.DestroyWindow(w);
    qzt_close_display();
  }
  // The tile as the content manager pushes it on the viewer's stage.
  TQ3XSharingReceiverFMXSceneView* Open() {
    if (!TMediaSites::PumpUntil([&] { return Watch->Address() != 0; })) return nullptr;
    auto props = test::Bag({{cSharingSenderMediaFilterAddress,
                             Watch->Properties()->GetParam(RawByteString(cSharingSenderMediaFilterAddress))},
                            {cSharingCommAddress, TQ3XVariant(Watch->Address())},
                            {"SendToVideobus", TQ3XVariant(std::string())}});
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("BrivelStageController", IInterfacePtr(Ptr<IQ3XBrivelStageController>(Stage)));
    model->AddSceneModel("Properties", IInterfacePtr(props));
    model->AddSceneModel("BrivelElementID", IInterfacePtr(MakeAs<IQ3XString, TQ3XString>("tile-1")));
    Scene = Make<TQ3XSharingReceiverSceneFactory>(V->Context)
                ->CreateScene(IInterfacePtr(model), Ptr<IQ3XStageController>(StageController));
    auto* view =
        dynamic_cast<TQ3XSharingReceiverFMXSceneView*>(Query<IQ3XFmxSceneView>(Scene->GetSceneView()).get());
    if (!view) return nullptr;
    view->GetFmxScene()->setParent(Window.Parent);
    view->GetFmxScene()->setAlign(ui::Align::Client);
    EXPECT_TRUE(Window.Show());
    return view;
  }

  // Changes the shade of the sharer's left half until ADone holds: the
  // share sends only pictures that changed.
  bool WhilePicturesCome(const std::function<bool()>& ADone) {
    int shade = 0;
    return test::drv::PumpUntil(
        [&] {
          if (ADone()) return true;
          if (!Pattern.empty()) test::GtkSession().Session.DestroyWindow(Pattern.front());
          if (Pattern.empty()) Pattern.push_back(0);
          Pattern.front() = test::GtkSession().Session.CreateWindow(
              "left", ++shade % 2 ? 0xF00000 : 0xFF0000, 0, 0, 960, 1080, "_NET_WM_WINDOW_TYPE_DESKTOP");
          test::drv::PumpUntil([] { return false; }, 150);
          return ADone();
        },
        30000);
  }

  test::RendererWindow Window;
  test::TEnglishTextsAndToasts Texts;
  TMediaSites Sites;
  TMediaSite* S = nullptr;
  TMediaSite* V = nullptr;
  Ptr<TViewerShareWatch> Watch = Make<TViewerShareWatch>();
  Ptr<IQ3XSharingInfos> Share = [] {
    auto i = MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(stDesktop, "Screen", "0", "", nullptr, false);
    i->SetStyle(ssDocument);
    return i;
  }();
  Ptr<IQ3XInputControl> Control = TQ3XInputControlFactory().CreateInputControl();
  Ptr<IQ3XInputPerformer> Performer = TQ3XInputPerformerFactory().CreateInputPerformer(Control);
  IQ3XMediaFilterPtr InputReceiver;
  Ptr<TQuietSenderView> SenderView = Make<TQuietSenderView>();
  Ptr<TQ3XApplicationSharingSenderService> Service;
  Ptr<TQ3XApplicationSharingSender> Sender;
  Ptr<TPodiumStage> Stage = Make<TPodiumStage>();
  Ptr<test::TTestStageController> StageController = Make<test::TTestStageController>();
  Ptr<IQ3XSceneController> Scene;
  std::vector<TQztWindow> Pattern;
};

TEST_F(SharingReceiverMeeting, TheTileShowsTheShareWhoControlsAndTheEncryptionState) {
  TQ3XSharingReceiverFMXSceneView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Scene->GetSceneName(), "sharingReceiverScene");
  // The sharer names its share, the picture comes and is painted.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return view->SharingNameLabel->text() == "Sam - Screen"; }));
  // The sharer's screen: red on the left half, green on the right. The
  // comparer passes only changes: the left half changes its shade of red
  // meanwhile, so that pictures keep coming once the tile shows.
  ui::Bitmap shot;
  int shade = 0;
  const bool shown = test::drv::PumpUntil(
      [&] {
        if (!Pattern.empty()) test::GtkSession().Session.DestroyWindow(Pattern.front());
        if (Pattern.empty()) Pattern.push_back(0);
        Pattern.front() = test::GtkSession().Session.CreateWindow(
            "left", ++shade % 2 ? 0xF00000 : 0xFF0000, 0, 0, 960, 1080, "_NET_WM_WINDOW_TYPE_DESKTOP");
        test::drv::PumpUntil([] { return false; }, 150);
        if (view->PictureRect().Right <= view->PictureRect().Left) return false;
        shot = Window.Shot("sharing_receiver_meeting_picture");
        bool red = false, green = false;
        for (int x = 0; x < 640; ++x) {
          red = red || test::NearColor(shot.pixel(x, 300), 0xFFFF0000);
          green = green || test::NearColor(shot.pixel(x, 300), 0xFF00FF00);
        }
        return red && green;
      },
      30000);
  EXPECT_TRUE(shown) << "painted in " << view->PictureRect().Left << "," << view->PictureRect().Top << " "
                     << view->PictureRect().Right << "," << view->PictureRect().Bottom;

  // Not in control: a click moves the podium.
  view->ViewerClick();
  EXPECT_EQ(Stage->Toggles, 1);
  // Control handed to this viewer: its name shows, the podium stays.
  Service->ShareControlWith(RawByteString("2"));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return view->ControllingUserNameLabel->text() == "Ann"; }));
  EXPECT_TRUE(view->ControlLayout->visible());
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    view->ViewerClick();
    return Stage->Toggles == 1;
  }));
  Window.Shot("sharing_receiver_meeting_in_control");
  // Taken back: no name, clicks move the podium again.
  Service->ShareControlWith(RawByteString(""));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return !view->ControlLayout->visible(); }));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    view->ViewerClick();
    return Stage->Toggles > 1;
  }));

  // The viewer alone changes its key modifier: the placeholder shows; the
  // same modifier on the sharer hides it again.
  EXPECT_FALSE(view->EncryptedLayout->visible());
  V->KeysProvider->AlterKeys(TQ3XSecureString("other"));
  ASSERT_TRUE(WhilePicturesCome([&] { return view->EncryptedLayout->visible(); }));
  Window.Shot("sharing_receiver_meeting_encrypted");
  S->KeysProvider->AlterKeys(TQ3XSecureString("other"));
  ASSERT_TRUE(WhilePicturesCome([&] { return !view->EncryptedLayout->visible(); }));
}

}  // namespace
}  // namespace q3x::sharing_receiver_meeting_test
