// The in-meeting content manager of site 1 (Alice) in a loopback meeting
// with a scripted site 2 (Bob): the real video stage on a window, the real
// local and remote tile factories, the meeting server's registry and user
// list, site 1's keys provider. Site 2 registers what a participant
// registers (and what a hostile one might); the chat, recording and
// waiting-call managers, the gateway remote, the output and the off-screen
// stage are recording stand-ins. Also the output lines byte for byte and
// the two-key carousel of the gateway's DTMF on the simulated clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/Q3XNotificationContracts.h"
#include "Client/Src/UI/Scene/AudioVideoClient/AudioVideoClientDoubles.h"
#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientSceneControllerImpl.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Impl/Q3XAudioVideoServerSceneControllerFactoryImpl.h"
#include "Client/Src/UI/Scene/AudioVideoServer/Q3XAudioVideoServerTestKit.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingContentManagerImpl.h"
#include "Common/CommandLine/Q3XLaunchParameters.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Communicator/impl/Q3XConnectedUserListImpl.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/UI/VideoStage/StageDoubles.h"
#include "Packages/UI/impl/MetaLayoutManagerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageControllerImpl.h"
#include "Packages/UI/impl/Q3XBrivelStageViewImpl.h"
#include "Packages/UI/impl/Q3XStandardBrivelPartitionerImpl.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/Q3XFMXSubStageFactoryImpl.h"
#include "UI/Q3XFMXSubStageView.h"
#include "UI/Q3XFMXUtils.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x::content_manager_test {

using test::TLines;
using test::TMediaSite;
using test::TMediaSites;

// Stand-ins of what the meeting scene's factory hands the manager.

class TChat final : public TFinalizableInterfacedObject, public IQ3XChatManager {
 public:
  // Turns the manager's adding and removing of chat partners into lines of text. The sending and
  // callback methods do nothing, so no chat traffic arises from this side.
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XChatSender, IQ3XChatManager)
  explicit TChat(std::string AAddress) : Address(std::move(AAddress)) {}
  void SendText(const std::string&, const std::string&) override {}
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>&) override {}
  void SendAcceptFile(const std::string&, const std::string&) override {}
  void SendCancel(const std::string&, const std::string&) override {}
  void SendUploadComplete(const std::string&) override {}
  void SetChatCallBack(const Ptr<IQ3XChatCallBack>&) override {}
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>&) override {}
  // The text is "Add", the address and the site number, separated by blanks. Settle searches for
  // exactly this form, so a change here has to be made there too.
  void AddChatUserService(const std::string& AAddress, int32_t ASite) override {
    Calls.push_back("Add " + AAddress + " " + std::to_string(ASite));
  }
  void RemoveChatUserService(const std::string& AAddress) override { Calls.push_back("Remove " + AAddress); }
  std::string GetLocalAdressChatService() override { return Address; }
  std::string GetLocalNickname() override { return "Alice"; }
  void RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>&) override {}
  void UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>&) override {}
  // The name under which the local user's chat is known; the fixture passes one that encodes an
  // address of site 1.
  std::string Address;
  TLines Calls;
};

class TRecorder final : public TFinalizableInterfacedObject, public IQ3XRecordMeetingHelper {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XRecordMeetingHelper)
  void StartRecord() override { Calls.push_back("StartRecord"); }
  void StopRecord() override { Calls.push_back("StopRecord"); }
  void ResumeRecord() override { Calls.push_back("ResumeRecord"); }
  void PauseRecord() override { Calls.push_back("PauseRecord"); }
  // Notes only whether a remote was handed over or taken away, which is all that the recorder test
  // has to tell apart.
  void SetRecGatewayRemote(const Ptr<IQ3XGatewayRemote>& A) override {
    Calls.push_back(A ? "Rec set" : "Rec nil");
  }
  TLines Calls;
};

// Has no behaviour but its finalization, which a test checks to see that the manager ends what it
// was given.
class TWaitingCalls final : public TFinalizableInterfacedObject {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject)
};

class TOutput final : public TInterfacedObject, public IQ3XOutputWriter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOutputWriter)
  void Write(const std::string& AValue, bool ANewLine) override {
    // Writes the line end into the stored text, so an expected line such as "presentation_stop\n"
    // also proves that the manager asked for a new line.
    Lines.push_back(AValue + (ANewLine ? "\n" : ""));
  }
  // The prefix makes an error stand out in a comparison of Lines, where it would otherwise pass
  // for a normal line; the new-line flag is ignored.
  void WriteError(const std::string& AValue, bool) override { Lines.push_back("error " + AValue); }
  TLines Lines;
};

// The headless gateway's remote: notes the reports it is given.
class TGateway final : public TQ3XUserRemotableObject, public IQ3XGatewayRemote {
 public:
  // Only the received reports are noted, each with its kind in front; the sending methods are
  // empty. The DTMF test compares these lines with the keys it gave the manager.
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XGatewayRemote)
  void SendMessage(const std::string&) override {}
  void SendDTMF(const std::string&) override {}
  void SendFECC(const std::string&) override {}
  void SendResumeRecord() override {}
  void SendPauseRecord() override {}
  void SendStopRecord() override {}
  void RegisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override {}
  void UnregisterCallBack(const Ptr<IQ3XGatewayRemoteCallBack>&) override {}
  void MessageReceived(const std::string& A) override { Calls.push_back("message " + A); }
  void DTMFReceived(const std::string& A) override { Calls.push_back("dtmf " + A); }
  void FECCReceived(const std::string& A) override { Calls.push_back("fecc " + A); }
  void RecordStateReceived(TQ3XFFmpegControllerState A) override {
    Calls.push_back("record " + std::to_string(int(A)));
  }
  TLines Calls;
};

// Notes the thread of each key request, then asks the real keys provider.
class TKeysOnThread final : public TInterfacedObject, public IQ3XKeysProvider {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XKeysProvider)
  explicit TKeysOnThread(Ptr<IQ3XKeysProvider> AInner) : FInner(std::move(AInner)) {}
  void AddServerKey(const TQ3XCommAddress& A) override {
    {
      // Key requests may come from threads other than the main one while the test reads the list,
      // hence the lock here and in Seen. Its scope ends before the inner provider is called, so a
      // slow key request does not block Seen.
      std::lock_guard g(FLock);
      Threads.push_back(std::this_thread::get_id());
    }
    // The fixture's default has no inner provider: the request is then noted but no key is
    // fetched, and GetKey answers false.
    if (FInner) FInner->AddServerKey(A);
    // Comes after the inner call, so that a main thread waiting in PumpUntil looks at its
    // condition again once the request is done.
    WakeMainThread();
  }
  void AddKey(int32_t S, const TQ3XSecureString& K) override { FInner->AddKey(S, K); }
  bool GetKey(int32_t S, TQ3XSecureString& K) override { return FInner && FInner->GetKey(S, K); }
  void AlterKeys(const TQ3XSecureString& M) override { FInner->AlterKeys(M); }
  TQ3XSecureString GetKeyModifier() override { return FInner->GetKeyModifier(); }
  void AddObserver(const Ptr<IQ3XKeyChangeAware>& O, int32_t S) override { FInner->AddObserver(O, S); }
  void RemoveObserver(const Ptr<IQ3XKeyChangeAware>& O) override { FInner->RemoveObserver(O); }
  // Returns a copy made under the lock, so the caller can walk through it while further requests
  // arrive.
  std::vector<std::thread::id> Seen() {
    std::lock_guard g(FLock);
    return Threads;
  }

 private:
  Ptr<IQ3XKeysProvider> FInner;
  std::mutex FLock;
  std::vector<std::thread::id> Threads;
};

class TBusNotes final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string& AChannel) override {
    // The message itself is ignored; the order of the channel names is what tests compare, first
    // the start of the connection, then its end.
    Channels.push_back(AChannel);
  }
  TLines Channels;
};

// A viewer of another participant's share: its address and what it
// would send to a video bus.
class TViewerView final : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TViewerView() {
    // The outer rectangle is what GetFmxScene hands to the stage. The inner one fills it through
    // its Client alignment, so it follows each size the stage gives the scene.
    FRect = new ui::Rectangle(this);
    FRect->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FRect);
    content->setAlign(ui::Align::Client);
  }
  ui::Rectangle* GetFmxScene() override { return FRect; }

 private:
  ui::Rectangle* FRect;
};

class TViewer final : public TQ3XFinalizableWeakInterfacedObject, public IQ3XSharingReceiverSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XSharingReceiverSceneController)
  explicit TViewer(const Ptr<IQ3XProperties>& AProperties)
      : Address(AProperties->GetParam(RawByteString(cSharingCommAddress)).ToInt64()),
        VideoBus(AProperties->GetParam(RawByteString(cSendToVideobusProperty)).ToString()) {}
  // The scene's life-cycle calls are empty; of a viewer only its creation properties and its
  // finalization are of interest.
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return cSharingReceiverSceneName; }
  TQ3XCommAddress GetCommAddress() override { return Address; }
  TQ3XCommAddress Address;
  // Empty for the viewer shown on the stage and "42" for the one made for the presentation bus,
  // which is how the five-step test tells the two apart.
  std::string VideoBus;

 private:
  Ptr<IQ3XSceneView> FView{TInterfacedFrame::Create<TViewerView>()};
};

class TViewerFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>&) override {
    // The model must be a list that holds the service's properties under the name "Properties";
    // address and video bus are read from there.
    const auto model = Query<IQ3XSceneModelList>(AModel);
    auto viewer = Make<TViewer>(Query<IQ3XProperties>(model->GetSceneModel("Properties")));
    // Keeps a reference of its own, so a test can still inspect a viewer that the manager has
    // finalized and dropped. Entries are never removed, so the size counts every viewer ever made.
    Made.push_back(viewer);
    return Ptr<IQ3XSceneController>(viewer);
  }
  std::vector<Ptr<TViewer>> Made;
};

// The user's own share: its infos, closed by its finalization.
class TSender final : public TQ3XFinalizableWeakInterfacedObject,
                      public IQ3XApplicationSharingSenderSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController,
                 IQ3XApplicationSharingSenderSceneController)
  explicit TSender(Ptr<IQ3XSharingInfos> AInfos) : FInfos(std::move(AInfos)) {}
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return cSharingSenderSceneName; }
  void ShareControlWith(const std::string&) override {}
  void CloseSharing() override {}
  // Gives back the very object the manager passed in, not a copy, so it can be compared by
  // identity.
  Ptr<IQ3XSharingInfos> GetSharingInfos() override { return FInfos; }

 private:
  Ptr<IQ3XSharingInfos> FInfos;
  Ptr<IQ3XSceneView> FView{TInterfacedFrame::Create<TViewerView>()};
};

class TSenderFactory final : public TInterfacedObject, public IQ3XSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory)
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& AModel,
                                       const Ptr<IQ3XStageController>&) override {
    const auto model = Query<IQ3XSceneModelList>(AModel);
    // A sender gets its infos directly as the model "SharingInfosModel", unlike a viewer, whose
    // model is a property list.
    auto sender = Make<TSender>(Query<IQ3XSharingInfos>(model->GetSceneModel("SharingInfosModel")));
    Made.push_back(sender);
    return Ptr<IQ3XSceneController>(sender);
  }
  std::vector<Ptr<TSender>> Made;
};

// The off-screen stage of headless mode: makes the scenes by name.
class TDummyStage final : public test::TTestStageController, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(test::TTestStageController, IQ3XFinalizable)
  explicit TDummyStage(Ptr<IQ3XGenericSceneFactory> AScenes) : FScenes(std::move(AScenes)) {}
  Ptr<IQ3XSceneController> PushScene(const std::string& AName, const IInterfacePtr& AModel, bool) override {
    Pushed.push_back(AName);
    // Uses the same scene factory as the visible stage, so an off-screen viewer lands in the same
    // Made list right after the on-screen one. The scene is returned without being kept or shown.
    return FScenes->CreateScene(AName, AModel, Ptr<IQ3XStageController>(this));
  }
  void Finalize() override { Finalized = true; }
  TLines Pushed;
  // Only a flag: the test wants to know that the manager finalized the stage, and there is nothing
  // here to release.
  bool Finalized = false;

 private:
  Ptr<IQ3XGenericSceneFactory> FScenes;
};

// Counts the carousel moves.
class TCarouselStage final : public test::TStageDouble {
 public:
  // Counted apart from the base double's Calls, which a test can thus still expect to be empty.
  void CarouselNext() override { ++Moves; }
  int Moves = 0;
};

class TColors final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t) override { return "#808080"; }
};

// Plays every stage move at once.
class TDirectFMXUtils : public TQ3XFMXUtils {
 public:
  // Hands the animation on without waiting for the target to be connected, so a move does not stay
  // pending when the test's form is not on screen.
  void Q3XAnimateFloatWhenConnected(ui::Object* Target, const std::string& APropertyName, float NewValue,
                                    float Duration, ui::AnimationType AType, ui::Interpolation AInterpolation,
                                    bool AIsLooping) override {
    Q3XAnimateFloat(Target, APropertyName, NewValue, Duration, AType, AInterpolation, AIsLooping);
  }
};

// Builds the property set that a service registration carries. Props({}) gives an empty set, which
// stands for a service that leaves out everything it should tell.
Ptr<IQ3XProperties> Props(std::initializer_list<std::pair<const char*, TQ3XVariant>> AValues) {
  auto p = MakeAs<IQ3XProperties, TQ3XProperties>();
  for (const auto& [k, v] : AValues) p->SetParam(RawByteString(k), v);
  return p;
}

// Packs the address into a published name from which the site can be read back.
// ChatName(MakeCommAddress(3, 5)) therefore names site 3, and the manager refuses it when site 2
// registers it.
std::string ChatName(TQ3XCommAddress AAddress) {
  return TQ3XPublishedOutputNameManager().Encode("EncryptedChatSender", AAddress);
}

// Builds a meeting with two joined sites around one manager that belongs to site 1. SetUp prepares
// everything the manager looks up but does not make it, so a test can first exchange Keys or
// settings, then call MakeManager and, where the connection steps matter, Init. TearDown undoes
// this in reverse: manager, stage, form, context objects, sites.
struct InMeetingContentManager : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    // The animation helper is global to the process, so the old one is kept here and put back in
    // TearDown; otherwise later tests would run with this one.
    FOldUtils = FMXUtils();
    SetFMXUtils(Make<TDirectFMXUtils>());
    S1 = Join(1, "Alice");
    S2 = Join(2, "Bob");
    ASSERT_TRUE(S1 && S2);
    Config->Settings->Reset();
    // Sending is off from the start, so a local tile does not open a camera or microphone unless a
    // test turns it on before the manager is made.
    Config->Settings->SetConfSendVideo(false);
    Config->Settings->SetConfSendAudio(false);
    Launch = new TQ3XClientLaunchParameters();
    // The bus number and the podium switch are what the five-step test relies on: they lead to
    // "presentation_start 42" and to a share that stays off the podium.
    const TQ3XParameterList args{"ShareToPresentationBusID=42", "/NoSharingOnPodium"};
    Launch->ParseParameters(&args);
    // Site 1's participants as the meeting server tells them.
    S1->Context->RemoveContextObject(cCtxConnectedUserList);
    // Takes the place of the user list the site came with. It also serves as the rights manager in
    // MakeManager, so nicknames and rights both come from what the meeting server says of session
    // 1.
    Users = Make<TQ3XConnectedUserList>(1, S1->Client->framework->GetCommUserManager());
    Ctx().AddContextObject(cCtxConnectedUserList, IInterfacePtr(Ptr<IQ3XConnectedUserList>(Users)));
    Ctx().AddContextObject(cCtxLaunchParameters, Launch);
    Ctx().AddContextObject(cCtxOSTools, IInterfacePtr(MakeAs<IQ3XOSTools, test::TFakeOSTools>()));
    Ctx().AddContextObject(cCtxGatewayRemoteProxies,
                           IInterfacePtr(MakeAs<IQ3XGatewayRemoteProxies, TQ3XGatewayRemoteProxies>()));
    Ctx().AddContextObject(cCtxAudioVideoConfig, IInterfacePtr(Ptr<IQ3XAudioVideoConfig>(Config)));
    Ctx().AddContextObject(cCtxCommunicationManager, IInterfacePtr(Ptr<IQ3XCommunicationManager>(Comm)));
    Ctx().AddContextObject(cCtxBubbleGroupColors, IInterfacePtr(MakeAs<IQ3XBubbleGroupColors, TColors>()));
    // The two tile scenes come from the real factories, while shares and their viewers come from
    // recording ones. Both stages make their scenes through this one registry.
    Scenes->RegisterFactory(cAudioVideoClientSceneName,
                            MakeAs<IQ3XSceneFactory, TQ3XAudioVideoClientControllerFactory>());
    Scenes->RegisterFactory(cLocalTileSceneName,
                            MakeAs<IQ3XSceneFactory, TQ3XAudioVideoServerControllerFactory>());
    Scenes->RegisterFactory(cSharingReceiverSceneName, Ptr<IQ3XSceneFactory>(Viewers));
    Scenes->RegisterFactory(cSharingSenderSceneName, Ptr<IQ3XSceneFactory>(Senders));
    Form = std::make_unique<ui::Form>();
    Form->setBounds(40, 40, 640, 360);
    Area = new ui::Layout(Form.get());
    Area->setParent(Form.get());
    Area->setBounds({0, 0, 640, 360});
    // The stage is given the fixture's own tile list, which is why TileName and the tests can look
    // up a tile in Tiles without asking the stage.
    Stage = Make<TQ3XBrivelStageController>(MakeAs<IQ3XFMXSubStageFactory, TQ3XWindowableFMXSubStageFactory>(
                                                Ptr<IQ3XGenericSceneFactory>(Scenes), nullptr),
                                            Tiles,
                                            MakeAs<IQ3XBrivelStageViewList, TQ3XBrivelStageViewList>(false),
                                            MakeAs<IQ3XBrivelPartitioner, TQ3XStandardBrivelPartitioner>());
    Stage->AddView(MakeAs<IQ3XBrivelStageView, TQ3XBrivelStageView>(
        MakeAs<IQ3XStageView, TQ3XFMXSubStageView>(Area), test::NewStageList(),
        MakeAs<IBrivelLayoutManager, TMetaLayoutManagerImpl>(), TQ3XBrivelKindOfView::Main));
    // Subscribed before any manager exists, so neither of the two connection notices can be
    // missed. Tests wait for two entries as the sign that the connection steps are over.
    S1->Bus->Subscribe(Ptr<IQ3XBusReceiver>(BusNotes), cMeetingConnectionStartedChannel, false);
    S1->Bus->Subscribe(Ptr<IQ3XBusReceiver>(BusNotes), cMeetingConnectionEndedChannel, false);
    // Site 1 knows both participants before anything is registered.
    ASSERT_TRUE(TMediaSites::PumpUntil(
        [&] { return Users->FindUserBySessionID(1) && Users->FindUserBySessionID(2); }));
  }
  void TearDown() override {
    // An assertion that is only logged would leave the test green, so each such text becomes a
    // failure of its own.
    for (const std::string& t : Log->Texts())
      if (t.starts_with("[ASSERT]")) ADD_FAILURE() << t;
    // Several tests finalize the manager themselves, so it is done here only if still open. It has
    // to precede the stage, since the manager takes its scenes off that stage.
    if (Manager && !Manager->IsFinalized()) Manager->Finalize();
    Manager = nullptr;
    if (Stage) Stage->Finalize();
    Stage = nullptr;
    // The stage's view sits on Area, which belongs to this form, so the form goes only after the
    // stage has been finalized.
    Form.reset();
    if (S1 && !S1->Left()) {
      // The site's bus and context were changed in SetUp, so the subscription and the added
      // objects are taken back while the site is still in the meeting.
      S1->Bus->UnSubscribe(Ptr<IQ3XBusReceiver>(BusNotes));
      for (const char* name :
           {cCtxLaunchParameters, cCtxOSTools, cCtxGatewayRemoteProxies, cCtxAudioVideoConfig,
            cCtxCommunicationManager, cCtxBubbleGroupColors, cCtxConnectedUserList})
        Ctx().RemoveContextObject(name);
    }
    if (Users) Users->UnregisterAllChangeListeners();
    Users = nullptr;
    // The fixture owns this raw pointer. It is deleted after its context entry is gone, and
    // deleting null does no harm if SetUp stopped before creating it.
    delete Launch;
    if (S2) S2->Leave();
    if (S1) S1->Leave();
    // The condition never holds, so this pumps for the full time given and lets notices still
    // queued by the two departures run before the sites are destroyed.
    TMediaSites::PumpUntil([] { return false; }, 50);
    SetFMXUtils(FOldUtils);
    Sites.reset();
  }

  std::unique_ptr<TMediaSite> JoinSite(int32_t ASite, const std::string& ANick) {
    auto site = std::make_unique<TMediaSite>(Server, ASite);
    // Must be set before Join, because the meeting announces the site under the nickname it joins
    // with, and tiles and the recorder check go by that name.
    site->Client->Nickname = ANick;
    // Does not stop the test on failure: the site is returned in any case and the nickname in the
    // message shows who could not join.
    EXPECT_TRUE(site->Join()) << ANick;
    return site;
  }
  // Fills one of two slots: 1 goes to Site1 and any other number to Site2. A third participant
  // therefore has to use JoinSite and be held by the test, or it would replace Bob.
  TMediaSite* Join(int32_t ASite, const std::string& ANick) {
    (ASite == 1 ? Site1 : Site2) = JoinSite(ASite, ANick);
    return (ASite == 1 ? Site1 : Site2).get();
  }
  IQ3XApplicationContext& Ctx() { return *S1->Context; }

  // Site 1's manager as the meeting scene's factory builds it.
  void MakeManager(bool ASilent, Ptr<IQ3XBrivelStageController> AStage = nullptr) {
    // Takes the fixture's doubles as they are at this moment, so a test that exchanges Keys must
    // do so before the call. With no stage given the real one is used; the output and carousel
    // tests pass a double instead.
    TQ3XInMeetingContentManagerArgs a;
    a.ApplicationContext = S1->Context;
    a.CommServiceRegistry = S1->Client->framework->GetCommServiceRegistry();
    a.CommFramework = Ptr<IQ3XCommFramework>(S1->Client->framework);
    a.BrivelStageController = AStage ? AStage : Ptr<IQ3XBrivelStageController>(Stage);
    a.KeysProvider = Ptr<IQ3XKeysProvider>(Keys);
    a.ServerKey = Ptr<IQ3XServerKey>(S1->ServerKey);
    a.InMeetingRightsManager = Ptr<IQ3XInMeetingRightsManager>(Users);
    a.ChatManager = Ptr<IQ3XChatManager>(Chat);
    a.WaitingCallManager = IInterfacePtr(Waiting);
    a.GatewayRemote = Ptr<IQ3XGatewayRemote>(Gateway);
    a.SilentMode = ASilent;
    a.DummyStageController = Ptr<IQ3XStageController>(Dummy);
    a.OutputWriter = Ptr<IQ3XOutputWriter>(Output);
    a.LocalCommunicationManager = Ptr<IQ3XLocalCommunicationManager>(Communication);
    a.RecordMeetingHelper = Ptr<IQ3XRecordMeetingHelper>(Recorder);
    a.Bus = S1->Bus;
    // Construction already enters the manager into site 1's context under its name, and Finalize
    // removes it. A test that needs a second manager therefore finalizes the first one before
    // calling again.
    Manager = Make<TQ3XInMeetingContentManager>(a);
  }
  // Site 2 registers a service in the meeting at a fresh address of its own.
  TQ3XCommAddress Register2(const char* AKind, const Ptr<IQ3XProperties>& AProperties) {
    // A new address for each call lets the same kind be registered many times; the caller keeps
    // the result, since Unregister2 needs this address together with the same kind.
    const TQ3XCommAddress a = S2->Client->framework->GetCommAddressGenerator()->GetUniqueAddress();
    S2->Client->framework->GetCommServiceRegistry()->RegisterService(a, RawByteString(AKind), AProperties);
    return a;
  }
  void Unregister2(TQ3XCommAddress AAddress, const char* AKind) {
    S2->Client->framework->GetCommServiceRegistry()->UnregisterService(AAddress, RawByteString(AKind));
  }
  // Waits until site 1's registry listener has heard every notice sent
  // so far: site 2 registers a marker and site 1 sees its chat partner.
  void Settle() {
    // Works because notices of one site arrive in the order they were sent: once the marker's chat
    // partner appears, all earlier ones have been handled. It needs an initialised manager, as
    // otherwise nobody would add the partner.
    const TQ3XCommAddress a = S2->Client->framework->GetCommAddressGenerator()->GetUniqueAddress();
    // The name carries the fresh object number and site 2, so it is unlike any earlier marker and
    // passes the manager's check of the chat's owner.
    const std::string name = ChatName(MakeCommAddress(2, a.ObjId()));
    S2->Client->framework->GetCommServiceRegistry()->RegisterService(
        a, RawByteString(cChatServiceKind), Props({{cAddressChatServiceProperty, TQ3XVariant(name)}}));
    const std::string seen = "Add " + name + " 2";
    ASSERT_TRUE(TMediaSites::PumpUntil(
        [&] { return std::find(Chat->Calls.begin(), Chat->Calls.end(), seen) != Chat->Calls.end(); }));
    // The marker is taken away again, so no partner stays behind. Each Settle thus adds exactly
    // two lines to Chat->Calls, one "Add" and one "Remove", which the counts in the tests include.
    Unregister2(a, cChatServiceKind);
    const std::string gone = "Remove " + name;
    ASSERT_TRUE(TMediaSites::PumpUntil(
        [&] { return std::find(Chat->Calls.begin(), Chat->Calls.end(), gone) != Chat->Calls.end(); }));
  }
  std::string TileName(const Ptr<IQ3XAudioVideoClientController>& ATile) {
    // Finds the tile through its root scene; the text in brackets makes a failed comparison say
    // that the tile is missing rather than wrongly named.
    const Ptr<IQ3XBrivelStage> tile = Tiles->GetByRootScene(Query<IQ3XSceneController>(ATile));
    return tile ? tile->GetUniqueName() : "(no tile)";
  }
  // Counts warnings that contain the text, over all lines the log capture holds, not only those
  // since the last call.
  int Warnings(const std::string& AText) {
    int n = 0;
    for (const auto& l : Log->Lines())
      if (l.Level == lvWarning && l.Text.find(AText) != std::string::npos) ++n;
    return n;
  }
  std::vector<std::string> RegistryCallsOf(int32_t ASite) {
    std::vector<std::string> r;
    // The server notes a call with the calling site's number first, so the prefix selects one
    // site's registrations.
    const std::string prefix = std::to_string(ASite) + " 0.118 RegisterService(";
    for (const std::string& c : Server->Calls())
      // Published media outputs aside.
      if (c.starts_with(prefix) && c.find("\"OuputFilterService\"") == std::string::npos)
        r.push_back(c.substr(c.find('"')));
    // Each entry begins with the quoted kind, as the text before it, with the address, differs
    // from run to run. The order is that of the calls, which the five-step test checks.
    return r;
  }

  test::RendererWindow Window;
  test::TMediaTestLeftovers Leftovers;
  test::TLogCapture Log;
  // The rights changes' toasts.
  test::TEnglishTextsAndToasts Texts;
  std::unique_ptr<TMediaSites> Sites = std::make_unique<TMediaSites>();
  // Initialised from Sites, so it must stay declared after it; members are built in the order of
  // their declaration.
  std::shared_ptr<meetingserver::TMeetingServer> Server = Sites->Server;
  std::unique_ptr<TMediaSite> Site1, Site2;
  TMediaSite* S1 = nullptr;
  TMediaSite* S2 = nullptr;
  Ptr<IQ3XFMXUtils> FOldUtils;
  TQ3XClientLaunchParameters* Launch = nullptr;
  Ptr<TQ3XConnectedUserList> Users;
  Ptr<test::TConfigDouble> Config = Make<test::TConfigDouble>();
  Ptr<test::TCommDouble> Comm = Make<test::TCommDouble>();
  Ptr<TQ3XGenericSceneFactory> Scenes = Make<TQ3XGenericSceneFactory>();
  Ptr<TViewerFactory> Viewers = Make<TViewerFactory>();
  Ptr<TSenderFactory> Senders = Make<TSenderFactory>();
  Ptr<IQ3XBrivelStageList> Tiles = test::NewStageList();
  Ptr<TQ3XBrivelStageController> Stage;
  std::unique_ptr<ui::Form> Form;
  ui::Layout* Area = nullptr;
  Ptr<TBusNotes> BusNotes = Make<TBusNotes>();
  // Has no inner provider by default: key requests are noted but not carried out. Only the test
  // that really wants Bob's key replaces it.
  Ptr<TKeysOnThread> Keys = Make<TKeysOnThread>(Ptr<IQ3XKeysProvider>(nullptr));
  Ptr<TChat> Chat = Make<TChat>(ChatName(MakeCommAddress(1, 5000)));
  Ptr<TRecorder> Recorder = Make<TRecorder>();
  Ptr<TWaitingCalls> Waiting = Make<TWaitingCalls>();
  Ptr<TGateway> Gateway = Make<TGateway>();
  // Built from Scenes and therefore declared after it, so that both stages share one registry of
  // factories.
  Ptr<TDummyStage> Dummy = Make<TDummyStage>(Ptr<IQ3XGenericSceneFactory>(Scenes));
  Ptr<TOutput> Output = Make<TOutput>();
  Ptr<test::TCommunication> Communication = Make<test::TCommunication>();
  Ptr<TQ3XInMeetingContentManager> Manager;
};

TEST_F(InMeetingContentManager, FiveStepsWithSiteTwo) {
  // Exchanged before MakeManager, which passes on the provider it finds; done later, the manager
  // would go on using the one that fetches nothing.
  Keys = Make<TKeysOnThread>(Ptr<IQ3XKeysProvider>(S1->KeysProvider));
  MakeManager(true);
  EXPECT_EQ(Query<IQ3XInMeetingContentManager>(Ctx().GetContextObjectIntf(cInMeetingContentManagerName)),
            Ptr<IQ3XInMeetingContentManager>(Manager));

  // 1. Alice's services, the connection steps, her tile with the send
  // right and one "ready-to-communicate".
  Manager->Init();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return BusNotes->Channels.size() == 2; }));
  EXPECT_EQ(BusNotes->Channels, (TLines{cMeetingConnectionStartedChannel, cMeetingConnectionEndedChannel}));
  const std::vector<std::string> mine = RegistryCallsOf(1);
  // Stops the test when there are fewer entries, because the next lines index the first four.
  // Their order matters: key server, chat, gateway remote, then audio and video.
  ASSERT_GE(mine.size(), 4u) << testing::PrintToString(mine);
  EXPECT_TRUE(mine[0].starts_with("\"ServerKeyService\""));
  EXPECT_TRUE(mine[1].starts_with("\"ChatService\""));
  EXPECT_TRUE(mine[2].starts_with("\"GatewayRemoteService\""));
  EXPECT_TRUE(mine[3].starts_with("\"AudioVideoServerService\"")) << testing::PrintToString(mine);
  ASSERT_TRUE(Manager->GetLocalTile());
  EXPECT_EQ(Output->Lines, (TLines{"ready-to-communicate\n"}));
  // Bob fetches Alice's key from the key server she published.
  TQ3XCommAddress aliceKey;
  // Reads the address out of the server's notes. For a call text holding "RegisterService(1.57"
  // the opening bracket plus three characters skips "(1.", and stoi reads 57 and stops at the
  // first character that is no digit.
  for (const std::string& c : Server->Calls())
    if (c.starts_with("1 0.118 RegisterService(1.") && c.find("\"ServerKeyService\"") != std::string::npos)
      aliceKey = MakeCommAddress(1, std::stoi(c.substr(c.find('(') + 3)));
  ASSERT_TRUE(aliceKey.IsValid());
  EXPECT_TRUE(S2->FetchKeyOf(1, aliceKey));

  // 2. Bob's key server, chat and camera.
  S2->Client->framework->GetCommServiceRegistry()->RegisterService(
      S2->ServerKeyAddress(), RawByteString(cServerKeyServiceKind), Props({}));
  const std::string bobChat = ChatName(MakeCommAddress(2, 777));
  Register2(cChatServiceKind, Props({{cAddressChatServiceProperty, TQ3XVariant(bobChat)}}));
  // Only an address of site 2; no camera stands behind it. What counts is that it belongs to the
  // registering site and reaches the receiver unchanged.
  const TQ3XCommAddress bobCamera = MakeCommAddress(2, 4242);
  // The name Bob writes himself is not the one the meeting knows him by.
  const TQ3XCommAddress bobTile = Register2(
      cAudioVideoServerServiceKind, Props({{cNicknameProperty, TQ3XVariant("Mallory")},
                                           {"GatewayRemoteDisabled", TQ3XVariant(false)},
                                           {cOutputFilterProperty, TQ3XVariant(int64_t(bobCamera))}}));
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] { return Manager->GetAudioVideoClientControllerBySessionId(2) != nullptr; }));
  TQ3XSecureString key;
  // The key arrives some time after the tile, as it is fetched in the background, so it needs a
  // wait of its own.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return S1->KeysProvider->GetKey(2, key); }));
  // Fetching a key waits for the other site, so none of the requests may have run on the test's
  // thread, which is the one that pumps the window's work.
  for (const std::thread::id t : Keys->Seen()) EXPECT_NE(t, std::this_thread::get_id());
  EXPECT_NE(std::find(Chat->Calls.begin(), Chat->Calls.end(), "Add " + bobChat + " 2"), Chat->Calls.end());
  const Ptr<IQ3XAudioVideoClientController> tile = Manager->GetAudioVideoClientControllerBySessionId(2);
  EXPECT_EQ(TileName(tile), "Bob");
  EXPECT_EQ(tile->GetAudioVideoClient()->GetAddressOfServer(), bobCamera);

  // 4. Bob shares: a viewer tagged "sharing", announced to the parent;
  // once started, the viewer goes to the off-screen stage for bus 42; its
  // end stops the presentation.
  const TQ3XCommAddress share = Register2(cSharingSenderServiceKind, Props({{"Name", TQ3XVariant("Desk")}}));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetSharingViewers().size() == 1; }));
  // Taken now because PresentationStarted removes this viewer from the manager's list, and its
  // finalization is checked afterwards.
  const Ptr<IQ3XSharingReceiverSceneController> onScreen = Manager->GetSharingViewers()[0];
  EXPECT_TRUE(Tiles->GetByRootScene(Ptr<IQ3XSceneController>(onScreen))->IsTagged("sharing"));
  EXPECT_FALSE(Stage->IsOnPodium(Ptr<IQ3XSceneController>(onScreen)));  // "/NoSharingOnPodium"
  // The announcement comes with the share itself; the second viewer is made only when the parent
  // answers, which PresentationStarted plays here.
  EXPECT_EQ(Output->Lines, (TLines{"ready-to-communicate\n", "presentation_start 42\n"}));
  Manager->PresentationStarted();
  EXPECT_EQ(Dummy->Pushed, TLines{cSharingReceiverSceneName});
  // One viewer for the stage and one for the bus. Both receive the same share, but only the second
  // is given a bus to send to.
  ASSERT_EQ(Viewers->Made.size(), 2u);
  EXPECT_EQ(Viewers->Made[0]->VideoBus, "");
  EXPECT_EQ(Viewers->Made[1]->VideoBus, "42");
  EXPECT_EQ(Viewers->Made[1]->Address, share);
  EXPECT_TRUE(IsIntfFinalized(onScreen));
  Unregister2(share, cSharingSenderServiceKind);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Output->Lines.size() == 3; }));
  EXPECT_EQ(Output->Lines.back(), "presentation_stop\n");
  EXPECT_TRUE(Manager->GetSharingViewers().empty());

  // Bob registers his camera twice: two tiles; an unregistration removes
  // the most recent.
  const TQ3XCommAddress bobTile2 = Register2(
      cAudioVideoServerServiceKind, Props({{cNicknameProperty, TQ3XVariant("Bob")},
                                           {cOutputFilterProperty, TQ3XVariant(int64_t(bobCamera))}}));
  // The manager does not merge two registrations of one camera; the new tile is at the end of the
  // list, so index 1 is the younger one.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetRemoteTiles().size() == 2; }));
  const Ptr<IQ3XAudioVideoClientController> second = Manager->GetRemoteTiles()[1];
  Unregister2(bobTile2, cAudioVideoServerServiceKind);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetRemoteTiles().size() == 1; }));
  EXPECT_EQ(Manager->GetRemoteTiles()[0], tile);
  EXPECT_TRUE(IsIntfFinalized(second));
  (void)bobTile;

  // 5. Bob leaves: the server's unregistrations remove his tile and his
  // chat partner; Alice's own tile stays.
  const Ptr<IQ3XAudioVideoClient> receiver = tile->GetAudioVideoClient();
  S2->Leave();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetRemoteTiles().empty(); }));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    return std::find(Chat->Calls.begin(), Chat->Calls.end(), "Remove " + bobChat) != Chat->Calls.end();
  }));
  EXPECT_TRUE(IsIntfFinalized(receiver));
  // The one scene left is Alice's own tile, so Bob's was taken off the stage and not just off the
  // manager's list.
  EXPECT_EQ(Stage->Count(), 1);
  EXPECT_TRUE(Manager->GetLocalTile());
  // Bob's departure writes no line of its own: there are still the ready, start and stop lines.
  EXPECT_EQ(Output->Lines.size(), 3u);
}

TEST_F(InMeetingContentManager, WhatSiteTwoRegistersIsCheckedAndBounded) {
  MakeManager(false);
  Manager->Init();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return BusNotes->Channels.size() == 2; }));
  // An address of site 3, which has not joined. It is refused because site 2 registers it, so its
  // owner is not the registering site.
  const TQ3XCommAddress carolCamera = MakeCommAddress(3, 900);
  struct TCase {
    const char* Name;
    const char* Kind;
    Ptr<IQ3XProperties> Properties;
  };
  const TCase refused[] = {
      {"another site's camera", cAudioVideoServerServiceKind,
       Props({{cNicknameProperty, TQ3XVariant("Carol")},
              {cOutputFilterProperty, TQ3XVariant(int64_t(carolCamera))}})},
      {"no camera", cAudioVideoServerServiceKind, Props({{cNicknameProperty, TQ3XVariant("Bob")}})},
      {"a camera that is no number", cAudioVideoServerServiceKind,
       Props({{cOutputFilterProperty, TQ3XVariant("x")}})},
      {"another site's chat", cChatServiceKind,
       Props({{cAddressChatServiceProperty, TQ3XVariant(ChatName(MakeCommAddress(3, 5)))}})},
      {"a chat that names nothing", cChatServiceKind,
       Props({{cAddressChatServiceProperty, TQ3XVariant("chat")}})},
      {"no chat", cChatServiceKind, Props({})},
      {"an unknown kind", "Bob's Own Service", Props({{cOutputFilterProperty, TQ3XVariant(int64_t(1))}})},
  };
  // Runs parallel to refused: entry i is the address at which case i was registered, and both are
  // needed to unregister it.
  std::vector<TQ3XCommAddress> refusedAt;
  for (const TCase& c : refused) refusedAt.push_back(Register2(c.Kind, c.Properties));
  Settle();
  EXPECT_TRUE(Manager->GetRemoteTiles().empty());
  EXPECT_EQ(Chat->Calls.size(), 2u);  // the marker's
  // Three cases each: for the camera another site's address, none at all and a text that is no
  // number; for the chat another site's name, a name that holds no address and none. The unknown
  // kind counts in neither.
  EXPECT_EQ(Warnings("audio/video service of site 2 refused"), 3);
  EXPECT_EQ(Warnings("chat service of site 2 refused"), 3);
  // Their unregistrations do not reach Carol's chat.
  for (size_t i = 0; i < refusedAt.size(); ++i) Unregister2(refusedAt[i], refused[i].Kind);
  Settle();
  // Two markers with two lines each. A "Remove" for one of the refused chats would make it five.
  EXPECT_EQ(Chat->Calls.size(), 4u);

  // A flood of camera registrations (each beyond the first few withdrawn
  // at once, as the meeting server keeps a bounded table): a few tiles,
  // the rest refused, and those tiles still connected.
  const TQ3XCommAddress bobCamera = MakeCommAddress(2, 4242);
  std::vector<TQ3XCommAddress> flood;
  for (int i = 0; i < 10000; ++i) {
    flood.push_back(Register2(cAudioVideoServerServiceKind,
                              Props({{cOutputFilterProperty, TQ3XVariant(int64_t(bobCamera))}})));
    // Leaves the first cMaxServicesPerSite + 1 registrations standing, one more than the manager
    // admits, so the limit is tested against a registration that is still there and not only
    // against withdrawn ones.
    if (i >= cMaxServicesPerSite + 1) Unregister2(flood.back(), cAudioVideoServerServiceKind);
  }
  Settle();
  ASSERT_EQ(Manager->GetRemoteTiles().size(), size_t(cMaxServicesPerSite));
  // The extra scene is Alice's own tile, which does not count towards Bob's limit.
  EXPECT_EQ(Stage->Count(), cMaxServicesPerSite + 1);
  for (const auto& t : Manager->GetRemoteTiles()) {
    EXPECT_FALSE(IsIntfFinalized(t->GetAudioVideoClient()));
    EXPECT_EQ(t->GetAudioVideoClient()->GetAddressOfServer(), bobCamera);
  }
  EXPECT_GE(Warnings("AudioVideoServerService of site 2 refused"), 1);
  // The refused ones' unregistrations removed no tile; an admitted one's
  // removes the most recent.
  Unregister2(flood[2], cAudioVideoServerServiceKind);
  Settle();
  // Entry 2 of the flood was among the first ones admitted, so its end frees a place. The
  // thousands of refused ones withdrawn before had not lowered the count.
  EXPECT_EQ(Manager->GetRemoteTiles().size(), size_t(cMaxServicesPerSite - 1));
  // Outside headless mode nothing is written.
  EXPECT_TRUE(Output->Lines.empty());
}

TEST_F(InMeetingContentManager, FinalizeRemovesEverySceneAndLaterNoticesChangeNothing) {
  MakeManager(true);
  Manager->Init();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetLocalTile() != nullptr; }));
  const TQ3XCommAddress bobCamera = MakeCommAddress(2, 4242);
  Register2(cAudioVideoServerServiceKind, Props({{cOutputFilterProperty, TQ3XVariant(int64_t(bobCamera))}}));
  Register2(cSharingSenderServiceKind, Props({}));
  // Both have to be there before Finalize, as the test is about ending a manager that holds each
  // of the three sorts of scene.
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] { return Manager->GetRemoteTiles().size() == 1 && Manager->GetSharingViewers().size() == 1; }));
  // The manager forgets its tiles when it is finalized, so the references are taken now to ask
  // them afterwards.
  const Ptr<IQ3XAudioVideoServerController> local = Manager->GetLocalTile();
  const Ptr<IQ3XAudioVideoClientController> remote = Manager->GetRemoteTiles()[0];
  // Alice's own tile, Bob's tile and the viewer of his share.
  EXPECT_EQ(Stage->Count(), 3);

  Manager->Finalize();
  EXPECT_EQ(Ctx().GetContextObjectIntf(cInMeetingContentManagerName), nullptr);
  EXPECT_EQ(Stage->Count(), 0);
  EXPECT_TRUE(IsIntfFinalized(local));
  EXPECT_TRUE(IsIntfFinalized(remote));
  EXPECT_TRUE(IsIntfFinalized(Ptr<IQ3XSharingReceiverSceneController>(Viewers->Made[0])));
  // The manager ends its collaborators along with itself, although it only received them in its
  // arguments; whoever passes them must not count on using them longer.
  EXPECT_TRUE(Chat->IsFinalized());
  EXPECT_TRUE(Recorder->IsFinalized());
  EXPECT_TRUE(Waiting->IsFinalized());
  EXPECT_TRUE(Dummy->Finalized);
  // A registration that arrives later makes nothing.
  Register2(cAudioVideoServerServiceKind, Props({{cOutputFilterProperty, TQ3XVariant(int64_t(bobCamera))}}));
  Register2(cSharingSenderServiceKind, Props({}));
  // Nothing should happen, so there is no condition to wait for: the full time is pumped to give a
  // late notice the chance to arrive and do something.
  TMediaSites::PumpUntil([] { return false; }, 300);
  EXPECT_EQ(Stage->Count(), 0);
  // Still the one viewer from before Finalize, so the later share did not even reach the scene
  // factory.
  EXPECT_EQ(Viewers->Made.size(), 1u);
  EXPECT_TRUE(Manager->GetRemoteTiles().empty());
}

// The recorder is the site the meeting names "RECORDER VEXLO", not one
// that writes that name into its gateway service.
TEST_F(InMeetingContentManager, TheRecorderIsTheSiteTheMeetingNamesSo) {
  // Held by the test and not by the fixture's two slots, so TearDown does not make it leave; the
  // test does that at its end.
  std::unique_ptr<TMediaSite> recorder = JoinSite(3, cRecorderNickname);
  // The manager goes by the name in the user list, so that list must know site 3 before its
  // gateway service is registered.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Users->FindUserBySessionID(3) != nullptr; }));
  MakeManager(false);
  Manager->Init();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return BusNotes->Channels.size() == 2; }));
  const auto proxies = Query<IQ3XGatewayRemoteProxies>(Ctx().GetContextObjectIntf(cCtxGatewayRemoteProxies));
  Register2(cGatewayRemoteServiceName, Props({{cNicknameProperty, TQ3XVariant(cRecorderNickname)}}));
  // The proxy for site 2 shows that its registration has been handled. Without this wait the empty
  // recorder list below could simply mean that nothing had arrived yet.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return proxies->Get(2) != nullptr; }));
  EXPECT_TRUE(Recorder->Calls.empty());
  const TQ3XCommAddress gateway = recorder->Client->framework->GetCommAddressGenerator()->GetUniqueAddress();
  recorder->Client->framework->GetCommServiceRegistry()->RegisterService(
      gateway, RawByteString(cGatewayRemoteServiceName), Props({{cNicknameProperty, TQ3XVariant("Anyone")}}));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return proxies->Get(3) != nullptr; }));
  // Site 3 wrote "Anyone" into its service and is still taken as the recorder, so the written name
  // counts neither for nor against a site.
  EXPECT_EQ(Recorder->Calls, TLines{"Rec set"});
  recorder->Client->framework->GetCommServiceRegistry()->UnregisterService(
      gateway, RawByteString(cGatewayRemoteServiceName));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return proxies->Get(3) == nullptr; }));
  // The end of the service takes the remote away from the recording helper, once, so it does not
  // keep one that is gone.
  EXPECT_EQ(Recorder->Calls, (TLines{"Rec set", "Rec nil"}));
  Manager->Finalize();
  recorder->Leave();
}

// The local tile follows the send rights the meeting server grants: gone
// with both, back (a new tile, a new registration) with one; observers
// registered before it reach every later tile.
TEST_F(InMeetingContentManager, TheLocalTileFollowsTheRightsTheServerGrants) {
  auto observer = Make<test::TCountingObserver>();
  MakeManager(false);
  Manager->RegisterAsAudioVideoObserver(Ptr<IQ3XObserver>(observer));
  Manager->Init();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetLocalTile() != nullptr; }));
  const Ptr<IQ3XAudioVideoServerController> first = Manager->GetLocalTile();
  // Counts the registrations of Alice's tile over the whole meeting. Ended ones stay in the
  // server's notes, so a second tile gives 2 and not 1 again.
  const auto registered = [&] {
    int n = 0;
    for (const std::string& c : RegistryCallsOf(1)) n += c.starts_with("\"AudioVideoServerService\"");
    return n;
  };
  EXPECT_EQ(registered(), 1);
  // Bob moderates: he takes Alice's send rights, then gives one back.
  const auto give = [&](TQ3XInMeetingRights ARights) {
    S2->Client->framework->GetCommUserManager()->GiveRights(
        2, 1, MakeAs<IQ3XInMeetingRights, TQ3XInMeetingRightsObj>(ARights));
  };
  // Neither send right is in the set, which is what removes the tile; chat and share do not keep
  // it.
  give({crCanChat, crCanShare});
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetLocalTile() == nullptr; }));
  EXPECT_TRUE(IsIntfFinalized(first));
  EXPECT_TRUE(Server->WaitForCall("1 0.118 UnregisterService(", 20000));
  give({crCanChat, crCanSendAudio});
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetLocalTile() != nullptr; }));
  // The old tile is finalized and cannot be used again, so the right's return has to build a new
  // one.
  EXPECT_NE(Manager->GetLocalTile(), first);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return registered() == 2; }));
  // Gaining video too keeps the tile.
  const Ptr<IQ3XAudioVideoServerController> second = Manager->GetLocalTile();
  give({crCanChat, crCanSendAudio, crCanSendVideo});
  // Waits for the rights and not for the tile: the tile should not change, so only the arrival of
  // the new right shows that the check below is worth anything.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Users->GetMyRights().Contains(crCanSendVideo); }));
  EXPECT_EQ(Manager->GetLocalTile(), second);
  EXPECT_EQ(registered(), 2);
  // The observer registered before any tile was handed to both.
  const int before = observer->Updates.load();
  // Flipping the wish changes the second tile's state, and the observer hears of it although it
  // was registered before either tile existed. The count is read just before, so earlier updates
  // do not matter.
  second->SetWantToSendAudio(!second->GetWantToSendAudio());
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return observer->Updates.load() > before; }));
}

// The local tile's sender under the rights the meeting server grants,
// through this manager: the user wants video only; each row is what the
// camera's conference filter is asked (its stops keep or free the camera).
TEST_F(InMeetingContentManager, TheLocalSenderFollowsTheSendRightsOfTheServer) {
  test::TTempDir dir;
  // Gives the camera list one synthetic entry for as long as the guard lives, so the test does not
  // depend on the machine's devices.
  test::TEnvGuard cameras("VEXLO_CAMERA_LIST",
                          dir.Write("cameras.txt", "camera synth0 Front\ncap 640x360@30\n").c_str());
  // Only video is wanted; audio stays off from SetUp. That is why the last row, which withdraws
  // the audio right, expects no call at all.
  Config->Settings->SetConfSendVideo(true);
  Config->Settings->SetVideoQuality(2);
  Config->Settings->SetVideoDevice("synth0");
  Config->Cameras = {"synth0"};
  auto engine = Make<test::TTapEngine>(S1->Engine);
  // The engine is exchanged before the manager is made, so the local tile builds its graph through
  // the wrapper, whose Tap notes the calls to the camera's filter.
  Ctx().RemoveContextObject(cCtxMediaGraphEngine);
  Ctx().AddContextObject(cCtxMediaGraphEngine, IInterfacePtr(Ptr<IQ3XMediaGraphEngine>(engine)));
  const auto give = [&](TQ3XInMeetingRights ARights) {
    S2->Client->framework->GetCommUserManager()->GiveRights(
        2, 1, MakeAs<IQ3XInMeetingRights, TQ3XInMeetingRightsObj>(ARights));
    // Waits for the exact set and not for one right, so a row that takes a right away is awaited
    // just as surely as one that adds one.
    ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Users->GetMyRights() == ARights; }));
  };
  const auto calls = [&] {
    TLines r;
    // Cuts a call to its name, because its arguments do not matter here, but keeps a "Stop" whole:
    // whether the camera is freed stands in its brackets. "SelectSettings(...)" becomes
    // "SelectSettings", while "Stop(free)" stays. No Tap yet means no calls.
    for (const std::string& c : engine->Tap ? engine->Tap->Calls() : TLines{})
      r.push_back(c.substr(
          0, c.find('(') == std::string::npos || c.starts_with("Stop") ? std::string::npos : c.find('(')));
    // Cleared at each reading, so the next one shows only what happened in between and each row
    // can list its own calls.
    if (engine->Tap) engine->Tap->ClearCalls();
    return r;
  };
  MakeManager(false);
  Manager->Init();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Manager->GetLocalTile() != nullptr; }));
  EXPECT_EQ(calls(), (TLines{"Stop(free)", "SelectSettings", "Start"})) << "all rights: the camera starts";
  struct TRow {
    const char* What;
    TQ3XInMeetingRights Rights;
    TLines Calls;
  };
  // The rows build on one another: each starts with the rights and the camera state the previous
  // one left, so their order cannot be changed freely.
  const TRow rows[] = {
      {"audio and video only: nothing changes", {crCanSendAudio, crCanSendVideo}, {}},
      {"video withdrawn: nothing wanted is allowed, the camera is freed", {crCanSendAudio}, {"Stop(free)"}},
      {"video again: a full start, the camera freed already",
       {crCanSendAudio, crCanSendVideo},
       {"SelectSettings", "Start"}},
      {"audio withdrawn: not wanted, nothing changes", {crCanSendVideo}, {}},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.What);
    give(r.Rights);
    EXPECT_EQ(calls(), r.Calls);
    // Each row keeps at least one send right, so the tile must stay even while the camera is
    // freed.
    EXPECT_TRUE(Manager->GetLocalTile());
  }
  // No send right: the manager removes the tile, whose sender frees the
  // camera.
  give({crCanChat});
  EXPECT_FALSE(Manager->GetLocalTile());
  EXPECT_EQ(calls(), TLines{"Stop(free)"});
}

// The user's shares: one at a time; by type a toolbar tile in the main
// view, no tile, or the podium.
TEST_F(InMeetingContentManager, SharesRunOneAtATime) {
  MakeManager(false);
  const auto infos = [](TQ3XSharingType AType, const char* AName, bool AShared = false) {
    return MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(AType, AName, "src", "", nullptr, AShared);
  };
  struct TCase {
    TQ3XSharingType Type;
    // What the stage should show for a type: whether there is a tile at all, whether it is a
    // toolbar and whether it takes the podium.
    bool Tile, Toolbar, Podium;
  };
  const TCase cases[] = {{stDesktop, true, true, false},
                         {stApplication, true, true, false},
                         {stVideoBus, false, false, false},
                         {stCaptureCard, true, false, true}};
  Ptr<TSender> previous;
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Type));
    const Ptr<IQ3XSharingInfos> share = infos(c.Type, "Share");
    Manager->Share(share);
    // Stays at one from the second case on, because Share ends the running share before it starts
    // the new one.
    ASSERT_EQ(Manager->GetSharingsSentList()->GetCount(), 1);
    EXPECT_EQ(Manager->GetSharingsSentList()->Get(0), IInterfacePtr(share));
    // The newest sender. For the video bus it exists too, and it is only the tile that is missing.
    const Ptr<TSender> sender = Senders->Made.back();
    // The running share ended first.
    if (previous) EXPECT_TRUE(previous->IsFinalized());
    EXPECT_FALSE(sender->IsFinalized());
    const Ptr<IQ3XBrivelStage> tile = Tiles->GetByRootScene(Ptr<IQ3XSceneController>(sender));
    // Compares presence with the expectation and stops the test if they differ; the tile's own
    // properties are then checked only where there is one.
    ASSERT_EQ(tile != nullptr, c.Tile);
    if (tile) {
      EXPECT_TRUE(tile->IsTagged("forceMainView"));
      EXPECT_EQ(tile->IsToolbar(), c.Toolbar);
      EXPECT_EQ(tile->GetPodium(), c.Podium);
    }
    previous = sender;
  }
  // A share already shared changes nothing.
  Manager->Share(infos(stDesktop, "Again", true));
  // One sender for each of the four cases. The infos marked as shared made no fifth and did not
  // end the running share either.
  EXPECT_EQ(Senders->Made.size(), 4u);
  EXPECT_FALSE(previous->IsFinalized());
  Manager->CloseAllSharing();
  EXPECT_TRUE(previous->IsFinalized());
  EXPECT_EQ(Manager->GetSharingsSentList()->GetCount(), 0);
  // The manager was never initialised, so there is no local tile and an empty stage is what
  // remains.
  EXPECT_EQ(Stage->Count(), 0);
}

// The lines a headless client writes for its parent, byte for byte.
TEST_F(InMeetingContentManager, OutputLinesByteForByte) {
  // Init is not called: the lines depend only on headless mode and the output writer, and without
  // the connection steps no "ready-to-communicate" gets in between.
  MakeManager(true, Ptr<IQ3XBrivelStageController>(Make<TCarouselStage>()));
  Manager->RightsReceived({crCanSendAudio, crCanSendVideo});
  Manager->RightsReceived({});
  const TDateTime date = EncodeDateTime(2026, 12, 29, 10, 11, 12, 345);
  // The text mixes characters of two and four UTF-8 bytes with a line feed, a quote and a
  // backslash, so each kind of escaping in the document is covered.
  Manager->ChatMessageReceived("Bob", "\xC3\xA9\xF0\x9F\x98\x80\n\"\\", date);
  // This message leaves no line: four calls are made and three lines are expected, two for the
  // rights and one for the other message.
  Manager->ChatMessageReceived("Bob", "hand", date);
  EXPECT_EQ(Output->Lines, (TLines{"webrtc_command "
                                   "eyJ0eXBlIjoicmlnaHRzIiwiZGF0YSI6eyJjckNhblNlbmRBdWRpbyI6dHJ1ZSwiY3JDYW5TZ"
                                   "W5kVmlkZW8iOnRydWV9fQ==\n",
                                   "webrtc_command eyJ0eXBlIjoicmlnaHRzIiwiZGF0YSI6e319\n",
                                   "webrtc_command "
                                   "eyJ0eXBlIjoibWVzc2FnZSIsImRhdGEiOnsiYXV0aG9yIjoiQm9iIiwibWVzc2FnZSI6Ilx1M"
                                   "DBlOVx1ZDgzZFx1ZGUwMFx1MDA"
                                   "wYVwiXFwiLCJkYXRlIjoiMjAyNi0xMi0yOVQxMDoxMToxMi4zNDVaIn19\n"}));

  // 64 KiB of text (with a line feed in it) give one line, whose Base64
  // holds no break and decodes to the escaped document.
  Output->Lines.clear();
  std::string big(64 * 1024, 'a');
  big[100] = '\n';
  Manager->ChatMessageReceived("Bob", big, date);
  ASSERT_EQ(Output->Lines.size(), 1u);
  const std::string& line = Output->Lines[0];
  ASSERT_TRUE(line.starts_with("webrtc_command "));
  // The first line break found is the last character, so the only one is the line's own end and a
  // parent that reads line by line gets the whole message.
  EXPECT_EQ(line.find_first_of("\r\n"), line.size() - 1);
  std::string json;
  // The prefix "webrtc_command " has 15 characters; 16 less than the whole length also leaves off
  // the final line feed, so only the Base64 is decoded.
  ASSERT_TRUE(DecodeBase64(std::string_view(line).substr(15, line.size() - 16), json));
  EXPECT_NE(json.find(std::string(100, 'a') + "\\u000a" + std::string(100, 'a')), std::string::npos);
  // The line feed, one byte, becomes the six characters of its escape: 65536 - 1 + 6 = 65541, plus
  // the document around an empty message.
  EXPECT_EQ(json.size(), big.size() - 1 + 6 + ChatMessageDocument("Bob", "", date).size());

  // Outside headless mode, nothing.
  Manager->Finalize();
  Output->Lines.clear();
  // The first manager had to be finalized before, as a new one takes its place in the context; the
  // lines are cleared so that only this one could fill the list.
  MakeManager(false, Ptr<IQ3XBrivelStageController>(Make<TCarouselStage>()));
  Manager->RightsReceived({crCanChat});
  Manager->ChatMessageReceived("Bob", "hello", date);
  EXPECT_TRUE(Output->Lines.empty());
}

TEST_F(InMeetingContentManager, DtmfCarouselOnTheSimulatedClock) {
  struct TStep {
    const char* Key;
    int64_t AfterMs;  // advanced before the key
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Keys;
    int Moves;
  };
  // The two first rows mark the limit: 1999 ms after the "#" still counts, 2000 ms no longer does.
  // A key in between cancels the "#", and a move uses it up, so a second "0" needs a new one.
  const TCase cases[] = {
      {"# then 0 inside 2000 ms", {{"#", 0}, {"0", 1999}}, 1},
      {"# then 0 past 2000 ms", {{"#", 0}, {"0", 2000}}, 0},
      {"0 alone", {{"0", 0}}, 0},
      {"#, 5, 0", {{"#", 0}, {"5", 10}, {"0", 10}}, 0},
      {"#0 in one text", {{"#0", 0}}, 1},
      {"a second 0 after a move", {{"#", 0}, {"0", 10}, {"0", 10}}, 1},
  };
  test::TSimulatedTime time;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Stage and manager are new for each case, so neither a pending "#" nor a count is carried
    // over into the next.
    auto stage = Make<TCarouselStage>();
    Gateway->Calls.clear();
    MakeManager(true, Ptr<IQ3XBrivelStageController>(stage));
    TLines sent;
    for (const TStep& s : c.Keys) {
      // The simulated clock moves only here, so the pause between two keys is exact however slowly
      // the test runs.
      time->Advance(s.AfterMs);
      Manager->HandleDTMF(s.Key);
      // The manager reports each text to the gateway as it came, whether or not it moves the
      // carousel; "#0" is passed on as one report and not as two.
      sent.push_back(std::string("dtmf ") + s.Key);
    }
    EXPECT_EQ(stage->Moves, c.Moves);
    EXPECT_EQ(Gateway->Calls, sent);
    Manager->Finalize();
  }
  // Outside headless mode nothing happens; Sendvideo without a tile only
  // writes its warning.
  auto stage = Make<TCarouselStage>();
  MakeManager(false, Ptr<IQ3XBrivelStageController>(stage));
  Gateway->Calls.clear();
  Manager->HandleDTMF("#0");
  EXPECT_EQ(stage->Moves, 0);
  EXPECT_TRUE(Gateway->Calls.empty());
  // Empties the log so that the comparison below sees what Sendvideo writes and nothing from
  // making the manager.
  Log->Reset();
  Manager->Sendvideo();
  EXPECT_EQ(Log->Texts(),
            TLines{"TQ3XInMeetingContentManager.Sendvideo FAudioVideoServerController not assigned"});
  EXPECT_TRUE(stage->Calls.empty());
  // Without a local tile there is nobody to ask, and the answer is then false.
  EXPECT_FALSE(Manager->GetWantToBlurring());
}

}  // namespace q3x::content_manager_test
