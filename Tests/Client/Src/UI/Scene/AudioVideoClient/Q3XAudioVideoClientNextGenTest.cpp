// A remote participant's receiver between two sites of one meeting: site 1
// sends a synthetic 720p camera (and, when asked, the "vsine" microphone)
// through a conference sender published as "VidConfSend"; on site 2 the
// receiver connects to that output by the sender's address, and its
// voice engine plays to "vtest".
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/UI/Scene/AudioVideoClient/AudioVideoClientDoubles.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientNextGenImpl.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientSceneControllerImpl.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientViewImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Impl/Q3XGatewayRemoteControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XVisualNotification.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XSteadySine.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XVoiceTestSupport.h"
#include "UI/Q3XFMXSubStageFactoryImpl.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"

namespace q3x::audio_video_client_test {

namespace drv = ui::test;
using test::TMediaSite;
using test::TMediaSites;

constexpr const char* cCameraList = "camera synth0 Synthetic Camera\ncap 1280x720@30\ncap 640x360@30\n";

// Counts its notifications, from any thread.
class TCountingObserver final : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override {
    ++Count;
    WakeMainThread();
  }
  std::atomic<int> Count{0};
};

Ptr<IQ3XAudioVideoMeetingSettings> MeetingSettings() {
  return Ptr<IQ3XAudioVideoMeetingSettings>(TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance());
}

struct AudioVideoClientNextGen : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    Env =
        std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST", Dir.Write("cameras.txt", cCameraList).c_str());
    Cadencer = Make<TQ3XMulticastCadencer>(MakeAs<IQ3XCadencer, TQ3XCadencer>());
    Cadencer->Start(100);
    S1 = &Sites.Add(1);
    S2 = &Sites.Add(2);
    ASSERT_TRUE(S2->FetchKeyOf(*S1));
  }
  void TearDown() override {
    for (const Ptr<TQ3XAudioVideoClientNextGen>& r : Receivers)
      if (!r->IsFinalized()) r->Finalize();
    Receivers.clear();
    if (Sender) As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Stop(true);
    Cadencer->AskToTerminate();
    TMediaSites::PumpUntil([] { return false; }, 50);
    MeetingSettings()->ResetScope(EQ3XAudioVideoMeetingSettingsScope::Meeting);
    if (Sine) ReleaseVoiceEngine();
  }
  // Site 1's camera, and its tone when asked (site 2 then plays to "vtest").
  void StartSending(bool AAudio) {
    if (AAudio) {
      ASSERT_TRUE(test::TestPulseAudio().Running());
      Sine = std::make_unique<test::TSteadySine>();
      ASSERT_TRUE(Sine->Loaded);
      ReleaseVoiceEngine();
      SetVoiceEngineApplicationContext(nullptr);
      ASSERT_EQ(GetVoiceEngine()->SetPlayDevice("vtest"), 0);
    }
    Sender = S1->Engine->CreateRemoteFilter("MfVideoConfSender", TQ3XPropertiesFactory().CreateProperties(),
                                            mpHigh);
    ASSERT_TRUE(Sender);
    const std::string name = S1->Publish(Sender, 0, cVidConfSendBaseName);
    std::string base;
    TQ3XPublishedOutputNameManager().Decode(name, base, SenderAddress);
    ASSERT_EQ(base, cVidConfSendBaseName);
    As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->SelectSettings(
        AAudio, true, "synth0", 1280, 720, 30, AAudio ? "vsine" : "", INT32_MAX, vcuWebConf, nullptr);
    As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Start();
  }
  // A receiver on site 2 for site 1, observed by Observer.
  Ptr<TQ3XAudioVideoClientNextGen> NewReceiver() {
    auto r = Make<TQ3XAudioVideoClientNextGen>(
        S2->Context, nullptr, S2->Engine,
        MakeAs<IQ3XPublishedOutPutNameManager, TQ3XPublishedOutputNameManager>(),
        Ptr<IQ3XMulticastCadencer>(Cadencer), S1->Site());
    r->SetObserver(Ptr<IQ3XObserver>(Observer));
    // Shown, as in a tile: the relay learns the size the video is shown at
    // and asks for a layer.
    r->GetVideoRenderer()->SetParent(Window.Parent);
    Receivers.push_back(r);
    return r;
  }
  // Gives the receiver a download budget, as the meeting's QoS monitor does
  // through the tile's bandwidth consumer (the sites have none): the relay
  // then follows a layer.
  static bool Budget(const Ptr<IQ3XAudioVideoClient>& AReceiver) {
    if (const Ptr<IQ3XBitrateLimiter> limiter = AReceiver->GetBitrateLimiter()) limiter->LimitBitrate(2000);
    return true;
  }
  // The renderer takes pictures of the camera's shape (the layer the relay
  // chose for the size shown may be smaller than 1280 x 720).
  static bool SixteenByNine(const Ptr<IQ3XAudioVideoClient>& AReceiver) {
    int32_t w = 0, h = 0;
    AReceiver->GetVideoRenderer()->GetInputFrameSize(w, h);
    return w > 0 && w * 9 == h * 16;
  }

  test::RendererWindow Window;
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Dir;
  std::unique_ptr<test::TEnvGuard> Env;
  std::unique_ptr<test::TSteadySine> Sine;
  TMediaSites Sites;
  TMediaSite* S1 = nullptr;
  TMediaSite* S2 = nullptr;
  Ptr<TQ3XMulticastCadencer> Cadencer;
  IQ3XMediaFilterPtr Sender;
  TQ3XCommAddress SenderAddress;
  Ptr<TCountingObserver> Observer = Make<TCountingObserver>();
  std::vector<Ptr<TQ3XAudioVideoClientNextGen>> Receivers;
};

TEST_F(AudioVideoClientNextGen, ConnectPlaysTheSendersPicturesAndTone) {
  StartSending(true);
  auto r = NewReceiver();
  // Before Connect: no address, nothing received.
  EXPECT_EQ(int64_t(r->GetAddressOfServer()), 0);
  EXPECT_TRUE(r->IsIgnoringConference());
  EXPECT_TRUE(r->GetBitrateLimiter() != nullptr);
  r->Connect(SenderAddress);
  EXPECT_EQ(int64_t(r->GetAddressOfServer()), int64_t(SenderAddress));
  EXPECT_FALSE(r->IsIgnoringConference());
  // The decoded pictures reach the renderer in the camera's shape, which
  // the observer hears of.
  ASSERT_TRUE(
      TMediaSites::PumpUntil([&] { return Budget(r) && r->PlayingVideo() && SixteenByNine(r); }, 60000));
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return r->PlayingAudio(); }, 30000));
  EXPECT_GE(Observer->Count.load(), 2);
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("vtest");
  ASSERT_GE(pcm.size(), 96000u);
  const double tone = test::Goertzel(pcm, 440);
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 300));
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 600));

  // Finalized while pictures arrive: the observer hears the stop once, then
  // nothing more, and the meeting settings no longer reach the receiver.
  const int before = Observer->Count.load();
  r->Finalize();
  EXPECT_EQ(Observer->Count.load(), before + 1);
  MeetingSettings()->ApplyNoReceiveVideoToMeeting(true);
  TMediaSites::PumpUntil([] { return false; }, 500);
  EXPECT_EQ(Observer->Count.load(), before + 1);
  r->IgnoreAudioOnly();
  r->ApplyMeetingSettings();
  EXPECT_EQ(Observer->Count.load(), before + 1);
}

TEST_F(AudioVideoClientNextGen, AConnectBeforeTheOutputIsPublishedPlaysOnceItIs) {
  // What site 1 sends reaches the server a while later, its publication
  // among it: site 2 connects before anyone knows the name.
  S1->DelaySamples(std::chrono::milliseconds(1500));
  StartSending(false);
  auto r = NewReceiver();
  r->Connect(SenderAddress);
  EXPECT_FALSE(r->PlayingVideo());
  S1->DelaySamples(std::chrono::milliseconds(0));
  EXPECT_TRUE(
      TMediaSites::PumpUntil([&] { return Budget(r) && r->PlayingVideo() && SixteenByNine(r); }, 60000));
}

TEST_F(AudioVideoClientNextGen, AReceiverMadeWhileTheMeetingRefusesVideoPlaysTheSoundOnly) {
  MeetingSettings()->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, true);
  StartSending(true);
  auto r = NewReceiver();
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreVideo());
  EXPECT_FALSE(r->ReceiverFilter()->IsIgnoreAudio());
  r->Connect(SenderAddress);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return r->PlayingAudio(); }, 60000));
  // A second receiver made without the switch decodes pictures meanwhile.
  MeetingSettings()->SetNoReceiveVideo(EQ3XAudioVideoMeetingSettingsScope::Meeting, false);
  auto witness = NewReceiver();
  witness->Connect(SenderAddress);
  ASSERT_TRUE(
      TMediaSites::PumpUntil([&] { return Budget(witness) && Budget(r) && SixteenByNine(witness); }, 60000));
  EXPECT_FALSE(r->PlayingVideo());
  EXPECT_FALSE(SixteenByNine(r));
}

// Without a sender: the switches and the notifications.
TEST_F(AudioVideoClientNextGen, SwitchesRestartOnceAndNotifyOnce) {
  auto r = NewReceiver();
  r->Start();
  EXPECT_EQ(Observer->Count.load(), 1);
  EXPECT_FALSE(r->IsIgnoringConference());

  // Audio left out twice: once.
  r->IgnoreAudioOnly();
  r->IgnoreAudioOnly();
  EXPECT_EQ(Observer->Count.load(), 2);
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_TRUE(r->ReceiverFilter()->IsStarted());

  // Stopped, then the meeting's switches: started again, audio still left
  // out although the meeting receives audio.
  r->IgnoreConference();
  EXPECT_TRUE(r->IsIgnoringConference());
  EXPECT_EQ(Observer->Count.load(), 3);
  r->ApplyMeetingSettings();
  EXPECT_FALSE(r->IsIgnoringConference());
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_FALSE(r->ReceiverFilter()->IsIgnoreVideo());
  EXPECT_EQ(Observer->Count.load(), 4);

  // Sound back; again changes nothing and tells nobody.
  r->DisableIgnoreAudioOnly();
  EXPECT_FALSE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_EQ(Observer->Count.load(), 5);
  r->DisableIgnoreAudioOnly();
  EXPECT_EQ(Observer->Count.load(), 5);

  // The meeting refusing video reaches the live receiver through the
  // settings; audio left out stays with it.
  r->IgnoreAudioOnly();
  MeetingSettings()->ApplyNoReceiveVideoToMeeting(true);
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreVideo());
  EXPECT_TRUE(r->ReceiverFilter()->IsIgnoreAudio());
  EXPECT_EQ(Observer->Count.load(), 7);

  // After Finalize: Start and IgnoreConference fail their check, nobody is
  // told.
  r->Finalize();
  const int after = Observer->Count.load();
  EXPECT_ANY_THROW(r->Start());
  EXPECT_ANY_THROW(r->IgnoreConference());
  r->DisableIgnoreAudioOnly();
  EXPECT_EQ(Observer->Count.load(), after);
}

// Plays every stage move at once: no meeting connection to wait for.
class TDirectFMXUtils : public TQ3XFMXUtils {
 public:
  void Q3XAnimateFloatWhenConnected(ui::Object* Target, const std::string& APropertyName, float NewValue,
                                    float Duration, ui::AnimationType AType, ui::Interpolation AInterpolation,
                                    bool AIsLooping) override {
    Q3XAnimateFloat(Target, APropertyName, NewValue, Duration, AType, AInterpolation, AIsLooping);
  }
};

class TColors final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t) override { return "#808080"; }
};

class TNoMessages final : public TInterfacedObject, public IQ3XCommReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommReceiver)
  void Receive(const Ptr<IQ3XCommReceivedMsg>&) override {}
};

// Site 2 as the meeting builds it: the video stage on a window, whose tile
// sub-stages make their scenes through the scene factories, and the
// context objects a remote tile reads.
struct AudioVideoClientScene : AudioVideoClientNextGen {
  void SetUp() override {
    AudioVideoClientNextGen::SetUp();
    if (HasFatalFailure()) return;
    FOldUtils = FMXUtils();
    SetFMXUtils(Make<TDirectFMXUtils>());
    S2->Context->AddContextObject(
        cCtxGatewayRemoteProxies,
        IInterfacePtr(MakeAs<IQ3XGatewayRemoteProxies, TQ3XGatewayRemoteProxies>()));
    S2->Context->AddContextObject(cCtxAudioVideoConfig, IInterfacePtr(Ptr<IQ3XAudioVideoConfig>(Config)));
    S2->Context->AddContextObject(cCtxBubbleGroupColors,
                                  IInterfacePtr(MakeAs<IQ3XBubbleGroupColors, TColors>()));
    Scenes->RegisterFactory(cAudioVideoClientSceneName,
                            MakeAs<IQ3XSceneFactory, TQ3XAudioVideoClientControllerFactory>());
    Form = std::make_unique<ui::Form>();
    Form->setBounds(40, 40, 640, 360);
    Area = new ui::Layout(Form.get());
    Area->setParent(Form.get());
    Area->setBounds({0, 0, 640, 360});
    Stage = Make<TQ3XBrivelStageController>(MakeAs<IQ3XFMXSubStageFactory, TQ3XWindowableFMXSubStageFactory>(
                                                Ptr<IQ3XGenericSceneFactory>(Scenes), nullptr),
                                            Tiles,
                                            MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    Stage->AddView(MakeAs<IQ3XBrivelStageView, TQ3XBrivelStageView>(
        MakeAs<IQ3XStageView, TQ3XFMXSubStageView>(Area), test::NewStageList(),
        MakeAs<IBrivelLayoutManager, TMetaLayoutManagerImpl>(), TQ3XBrivelKindOfView::Main));
    EndPoint = S2->Client->framework->GetCommEndPointFactory()->CreateCommEndPoint(Make<TNoMessages>());
  }
  void TearDown() override {
    if (Tile) RemoveTile();
    if (Stage) Stage->Finalize();
    Stage.reset();
    Form.reset();
    for (const char* name : {cCtxGatewayRemoteProxies, cCtxAudioVideoConfig, cCtxBubbleGroupColors})
      S2->Context->RemoveContextObject(name);
    SetFMXUtils(FOldUtils);
    AudioVideoClientNextGen::TearDown();
  }
  // Pushes the tile of site 1 as the content manager does.
  void PushTile(const std::string& ANickName) {
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel(kBrivelElementIDModel, Make<TQ3XString>(ANickName));
    model->AddSceneModel("ApplicationContext", IInterfacePtr(S2->Context));
    model->AddSceneModel("CommEndPoint", IInterfacePtr(EndPoint));
    model->AddSceneModel("ServerAddress", Make<TQ3XInteger>(S1->Site()));
    model->AddSceneModel("MultiCastCadencer", IInterfacePtr(Ptr<IQ3XMulticastCadencer>(Cadencer)));
    model->AddSceneModel(kBrivelStageControllerModel, IInterfacePtr(Ptr<IQ3XBrivelStageController>(Stage)));
    model->AddSceneModel("InMeetingRightsManager", IInterfacePtr(Ptr<IQ3XInMeetingRightsManager>(Rights)));
    model->AddSceneModel("localCommunicationManager",
                         IInterfacePtr(Ptr<IQ3XLocalCommunicationManager>(Communication)));
    model->AddSceneModel("RemoteSession", Make<TQ3XInteger>(S1->Site()));
    Tile = As<IQ3XAudioVideoClientController>(Stage->PushScene(cAudioVideoClientSceneName, model, false));
    ASSERT_TRUE(Tile);
    As<IQ3EventsCommunicationManagerListener>(Tile)->MeetingKindChanged(cMkStandard);
    Tile->SetNickName(ANickName);
    Tile->SetNoGatewayRemoteControls(false);
    Tile->GetAudioVideoClient()->Connect(SenderAddress);
  }
  // Removes and finalizes it, as the content manager does.
  void RemoveTile() {
    const Ptr<IQ3XSceneController> scene = As<IQ3XSceneController>(Tile);
    Stage->RemoveScene(scene);
    FinalizeIntf(scene);
    Tile = nullptr;
  }
  Ptr<IQ3XBrivelStage> StageTile() { return Tiles->GetByRootScene(As<IQ3XSceneController>(Tile)); }

  Ptr<IQ3XFMXUtils> FOldUtils;
  Ptr<TQ3XGenericSceneFactory> Scenes = Make<TQ3XGenericSceneFactory>();
  Ptr<IQ3XBrivelStageList> Tiles = test::NewStageList();
  Ptr<TQ3XBrivelStageController> Stage;
  std::unique_ptr<ui::Form> Form;
  ui::Layout* Area = nullptr;
  Ptr<IQ3XCommEndPoint> EndPoint;
  Ptr<test::TRightsManager> Rights = Make<test::TRightsManager>();
  Ptr<test::TCommunication> Communication = Make<test::TCommunication>();
  Ptr<test::TConfig> Config = Make<test::TConfig>();
  Ptr<IQ3XAudioVideoClientController> Tile;
};

TEST_F(AudioVideoClientScene, OnSiteTwoTheTilePlaysSiteOnesCameraAndToneAndFollowsItsShape) {
  StartSending(true);
  PushTile("Alpha Beta (Gamma)");
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  // The pictures reach the tile's renderer; the stage learns 16/9.
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] {
        return Budget(Tile->GetAudioVideoClient()) && Tile->PlayingVideo() &&
               StageTile()->GetAspectRatio() == 16.0f / 9.0f;
      },
      60000));
  EXPECT_TRUE(SixteenByNine(Tile->GetAudioVideoClient()));
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("vtest");
  ASSERT_GE(pcm.size(), 96000u);
  EXPECT_GT(test::Goertzel(pcm, 440), 10 * test::Goertzel(pcm, 300));
  drv::WaitFrame(*Form);
  ui::Bitmap shot;
  EXPECT_TRUE(drv::SaveShot(*Form, "remote-tile-two-sites", &shot));

  // Removed while the pictures arrive: the receiver is finalized and
  // nothing of the tile is called afterwards.
  const Ptr<IQ3XAudioVideoClient> receiver = Tile->GetAudioVideoClient();
  RemoveTile();
  EXPECT_TRUE(IsIntfFinalized(receiver));
  EXPECT_EQ(Stage->Count(), 0);
  TMediaSites::PumpUntil([] { return false; }, 1000);
}

// Standard output of the gateway: its lines.
class TGatewayLines final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool ANewLine) override {
    std::lock_guard g(FLock);
    FOut += AValue + (ANewLine ? "\n" : "");
  }
  void WriteError(const std::string& AValue, bool ANewLine) override { Write("error: " + AValue, ANewLine); }
  std::string Out() {
    std::lock_guard g(FLock);
    return FOut;
  }

 private:
  std::mutex FLock;
  std::string FOut;
};

class TNoToasts final : public TInterfacedObject, public IQ3XVisualNotification {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVisualNotification)
  void Show(const std::string&, const std::string&, TQ3XVisualNotificationType, bool,
            const Ptr<IQ3XThreadPoolTask>&, const Ptr<IQ3XThreadPoolTask>&) override {}
};

// Site 1 as a gateway: its gateway remote published and its proxy in site
// 2's table. Site 2's tile of it pushes the keypad overlay on the tile's own
// sub-stage; the moderator opens it and presses "5", which the gateway
// writes as its line.
TEST_F(AudioVideoClientScene, AGatewaysTileCarriesTheKeypadWhoseKeysReachTheGateway) {
  auto lines = Make<TGatewayLines>();
  auto remote = Make<TQ3XGatewayRemote>(Ptr<IQ3XOutputWriter>(lines), false);
  Ptr<IQ3XCommFramework> gateway(S1->Client->framework);
  Ptr<IQ3XInterfaceProxyCommServer> published = gateway->GetProxyServerFactory()->CreateProxyServer(
      IInterfacePtr(Ptr<IQ3XGatewayRemote>(remote)), IQ3XGatewayRemote::IID, TQ3XCommAddress());
  Ptr<IQ3XCommFramework> participant(S2->Client->framework);
  const auto proxies =
      Query<IQ3XGatewayRemoteProxies>(S2->Context->GetContextObjectIntf(cCtxGatewayRemoteProxies));
  ASSERT_NE(proxies, nullptr);
  proxies->Add(S1->Site(), As<IQ3XGatewayRemote>(participant->GetProxyClientFactory()->CreateProxyClient(
                               IQ3XGatewayRemote::IID, published->GetCommAddress(), mpHigh)));
  auto ownLines = Make<TGatewayLines>();
  S2->Context->AddContextObject(cCtxOutputWriter, IInterfacePtr(Ptr<IQ3XOutputWriter>(ownLines)));
  SetVisualNotification(MakeAs<IQ3XVisualNotification, TNoToasts>());
  Scenes->RegisterFactory("gatewayRemoteScene",
                          MakeAs<IQ3XSceneFactory, TQ3XGatewayRemoteControllerFactory>(S2->Context, false));
  Rights->Mine = {crCanModerate};

  PushTile("Room SIP 12");
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return remote->CallbackCount() == 1; }));
  auto* open = drv::Find<ui::Control>(*Form, "GatewayRemoteButton");
  auto* five = drv::Find<ui::Button>(*Form, "btnDTMF5");
  auto* container = drv::Find<ui::Control>(*Form, "GatewayRemoteContainer");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(container, nullptr);
  ASSERT_TRUE(open->visible());
  // A click the window manager holds under load may come late or, while the
  // window is restacked, not at all: the keypad's button is clicked again
  // while the keypad has not begun to show, then its slide-in is awaited.
  for (int click = 0; click < 5 && !container->visible(); ++click) {
    drv::Click(*open);
    drv::PumpUntil([&] { return container->visible(); }, 3000);
  }
  ASSERT_TRUE(drv::PumpUntil([&] { return container->visible() && container->position().y == 0; }, 20000));
  drv::WaitFrame(*Form);
  drv::Click(*five);
  // The window manager may hand the click over late, and GTK reads it only
  // while its loop runs; the gateway's line comes through the main-thread
  // queue: both run while waiting.
  const auto typed = [&] { return lines->Out() == "dtmf 5\n"; };
  bool arrived = false;
  for (int round = 0; round < 400 && !arrived; ++round)
    arrived = drv::PumpUntil(typed, 25) || TMediaSites::PumpUntil(typed, 25);
  EXPECT_TRUE(arrived) << lines->Out();
  EXPECT_TRUE(drv::SaveShot(*Form, "remote-tile-gateway-keypad"));
  EXPECT_EQ(ownLines->Out(), "");

  RemoveTile();
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return remote->CallbackCount() == 0; }));
  proxies->Remove(S1->Site());
  S2->Context->RemoveContextObject(cCtxOutputWriter);
  SetVisualNotification(nullptr);
}

}  // namespace q3x::audio_video_client_test
