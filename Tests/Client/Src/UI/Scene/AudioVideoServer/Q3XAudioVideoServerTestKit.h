// What the local sender's and the local tile's tests share: a site's engine
// seen through, whose conference sender is a tap over the real filter (it
// notes the calls it is given, may keep them from the real filter and may
// fail its start), a chooser that answers a fixed device, an observer that
// counts, and a receiving site that relays a published conference output
// and decodes it.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "Client/Src/Q3XAudioVideoServerIntf.h"
#include "Client/Src/UI/Scene/TileDoubles.h"
#include "Common/Media/Device/Q3XDeviceChooser.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceReceiver/Q3XVideoConferenceReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceRelay/Q3XVideoConferenceRelayMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/Q3XAudioVideoSettings.h"
#include "Common/Q3XCommunicationManager.h"
#include "Common/Q3XConfig.h"
#include "Common/Q3XInMeetingRights.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/UI/Q3XBrivelStageController.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::test {

// The conference sender as the engine made it, with its calls noted.
class TSenderFilterTap : public TInterfacedObject,
                         public IQ3XVideoConferenceSenderMediaFilter,
                         public IQ3XBitrateLimiter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XVideoConferenceSenderMediaFilter, IQ3XBitrateLimiter)
  explicit TSenderFilterTap(IQ3XMediaFilterPtr AInner)
      : Inner(std::move(AInner)), FInner(As<IQ3XVideoConferenceSenderMediaFilter>(Inner)) {}

  // Noted first, then the hook, then the real filter, so a call is on record even if the hook or
  // the filter throws. The usage and the screen capture are passed on but not noted. With audio
  // only the text reads like "SelectSettings(audio, -, cam, 320x240, 15, mic, 500000)".
  void SelectSettings(bool AAudio, bool AVideo, const std::string& ACamera, int32_t AWidth, int32_t AHeight,
                      int32_t AFrameRate, const std::string& AMicrophone, int32_t AMaxBitrate,
                      TQ3XVideoConferenceUsage AUsage, const IQ3XMediaFilterPtr& AScreenCapture) override {
    Note(Format("SelectSettings(%s, %s, %s, %dx%d, %d, %s, %d)", AAudio ? "audio" : "-",
                AVideo ? "video" : "-", ACamera, AWidth, AHeight, AFrameRate, AMicrophone, AMaxBitrate));
    // Runs with FLock free, since Note() has already let go of it, so the hook may itself call
    // Calls() or wait for a thread that does.
    if (OnSelect) OnSelect();
    if (Forward)
      FInner->SelectSettings(AAudio, AVideo, ACamera, AWidth, AHeight, AFrameRate, AMicrophone, AMaxBitrate,
                             AUsage, AScreenCapture);
  }
  void Start() override {
    Note("Start");
    // A failing start is noted but never reaches the real filter. The string is read without the
    // lock, so set it before Start can be called from another thread.
    if (!StartError.empty()) throw std::runtime_error(StartError);
    if (Forward) FInner->Start();
  }
  void Stop(bool AFree) override {
    // The argument shows in the text, so a test can tell a stop that frees from one that keeps.
    Note(AFree ? "Stop(free)" : "Stop(keep)");
    if (Forward) FInner->Stop(AFree);
  }
  // This and the getters below ask the real filter whatever Forward says: with forwarding off,
  // selecting, starting and stopping are held back, but the filter still answers.
  IQ3XMediaFilterPtr GetLocalPreviewRenderer() override { return FInner->GetLocalPreviewRenderer(); }
  IQ3XMediaFilterPtr GetVideoCapture() override { return FInner->GetVideoCapture(); }
  IQ3XMediaFilterPtr ExtractVideoCapture() override { return FInner->ExtractVideoCapture(); }
  IQ3XMediaFilterPtr GetBlurringFilter() override { return FInner->GetBlurringFilter(); }
  bool GetWanttoBlurring() override { return FInner->GetWanttoBlurring(); }
  // Passed on without a note, also when Forward is off, so bitrate changes do not show up in
  // Calls().
  int32_t LimitBitrate(int32_t AMaxBitrate) override {
    return As<IQ3XBitrateLimiter>(Inner)->LimitBitrate(AMaxBitrate);
  }

  // Returns a copy made under the lock, so a test can compare it while other threads go on adding
  // calls.
  std::vector<std::string> Calls() {
    std::lock_guard g(FLock);
    return FCalls;
  }
  void ClearCalls() {
    std::lock_guard g(FLock);
    FCalls.clear();
  }

  // Public because TTapEngine::Real swaps the tap for it. It must stay declared before FInner:
  // members are initialized in order of declaration, and FInner is made from this one.
  IQ3XMediaFilterPtr Inner;
  // Off: the calls are only noted.
  std::atomic<bool> Forward{true};
  // Not empty: Start raises it.
  std::string StartError;
  // Run inside SelectSettings (as a filter that waits for its threads while
  // it rebuilds).
  std::function<void()> OnSelect;

 private:
  // The lock covers the list alone and is released on return, before any hook or real filter runs.
  void Note(std::string ACall) {
    std::lock_guard g(FLock);
    FCalls.push_back(std::move(ACall));
  }
  Ptr<IQ3XVideoConferenceSenderMediaFilter> FInner;
  std::mutex FLock;
  std::vector<std::string> FCalls;
};

// A site's engine whose "MfVideoConfSender" is a tap (the last one made is
// kept); everything else goes to the site's engine.
class TTapEngine : public TInterfacedObject, public IQ3XMediaGraphEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterConnector, IQ3XMediaGraphEngine)
  explicit TTapEngine(Ptr<IQ3XMediaGraphEngine> AInner) : FInner(std::move(AInner)) {}

  void Connect(const IQ3XMediaFilterPtr& AFrom, int32_t AOut, const IQ3XMediaFilterPtr& ATo,
               int32_t AIn) override {
    // The inner engine made the real filter and knows nothing of the tap, so a tap given as the
    // source is swapped for what it wraps. The same is done in Disconnect and in both publish
    // methods. The receiving side is passed on as it is.
    FInner->Connect(Real(AFrom), AOut, ATo, AIn);
  }
  void Connect(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->Connect(AName, ATo, AIn);
  }
  void ConnectAsync(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->ConnectAsync(AName, ATo, AIn);
  }
  void Disconnect(const IQ3XMediaFilterPtr& AFrom, int32_t AOut, const IQ3XMediaFilterPtr& ATo,
                  int32_t AIn) override {
    FInner->Disconnect(Real(AFrom), AOut, ATo, AIn);
  }
  void Disconnect(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->Disconnect(AName, ATo, AIn);
  }
  void DisconnectSafe(const std::string& AName, const IQ3XMediaFilterPtr& ATo, int32_t AIn) override {
    FInner->DisconnectSafe(AName, ATo, AIn);
  }
  IQ3XMediaFilterPtr CreateFilter(const std::string& AName,
                                  const Ptr<IQ3XProperties>& ADescription) override {
    // Local filters are never tapped, whatever their name; the tap goes in where the sender is
    // created remotely.
    return FInner->CreateFilter(AName, ADescription);
  }
  IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AName, const Ptr<IQ3XProperties>& ADescription,
                                        TQ3XMsgPriority APriority) override {
    IQ3XMediaFilterPtr made = FInner->CreateRemoteFilter(AName, ADescription, APriority);
    // Any other filter, and a creation that gave null, goes back to the caller unchanged and
    // leaves the present Tap in place.
    if (AName != "MfVideoConfSender" || !made) return made;
    // A second sender replaces the tap of the first. From then on Real() no longer recognizes the
    // earlier one, so a test should read Tap after the creation it is interested in.
    Tap = Make<TSenderFilterTap>(made);
    return IQ3XMediaFilterPtr(Ptr<IQ3XVideoConferenceSenderMediaFilter>(Tap));
  }
  void PublishLocal(const IQ3XMediaFilterPtr& AFilter, int32_t AOut, const std::string& AName) override {
    FInner->PublishLocal(Real(AFilter), AOut, AName);
  }
  std::string PublishRemote(const IQ3XMediaFilterPtr& AFilter, int32_t AOut,
                            const std::string& ABase) override {
    return FInner->PublishRemote(Real(AFilter), AOut, ABase);
  }

  // Null until a sender has been created through this engine.
  Ptr<TSenderFilterTap> Tap;

 private:
  // The same object can be held through different interface pointers, so the pointers themselves
  // may differ; Identity() compares the objects behind them. With no tap yet, the filter is
  // returned as it came.
  IQ3XMediaFilterPtr Real(const IQ3XMediaFilterPtr& AFilter) {
    return Tap && Identity(AFilter) == Identity(Ptr<IQ3XVideoConferenceSenderMediaFilter>(Tap)) ? Tap->Inner
                                                                                                : AFilter;
  }
  Ptr<IQ3XMediaGraphEngine> FInner;
};

// Answers the device id it holds (empty: no device) and counts the asks.
class TFixedChooser : public TInterfacedObject, public IQ3XDeviceChooser {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceChooser)
  explicit TFixedChooser(std::string AId) : Id(std::move(AId)) {}
  // Asked is a plain int, unlike the atomic counters below, so ask and read it on the same thread.
  std::string GetDeviceId() override {
    ++Asked;
    return Id;
  }
  // May be changed between two asks to play another choice of the user; the next ask answers the
  // new value.
  std::string Id;
  int Asked = 0;
};

// Counts its updates (from any thread).
class TCountingObserver : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  void Update(const IInterfacePtr&) override {
    // Counted before the wake, so a main thread that wakes to check its condition already sees the
    // new number.
    ++Updates;
    WakeMainThread();
  }
  std::atomic<int> Updates{0};
};

// Counts what reaches its input.
class TCountingSink : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TCountingSink() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  // The input was given this sink as a plain pointer, and GetInput hands the input out, so it may
  // outlive the sink. It is disconnected here before the sink goes away.
  ~TCountingSink() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>& ADescription,
                   const Ptr<IQ3XMediaSampleQueue>&) override {
    // A description without "VideoEnabled", or no description at all, leaves the last known value
    // as it was. The change is accepted either way.
    if (ADescription && ADescription->ContainsParam(RawByteString("VideoEnabled")))
      VideoEnabled = ADescription->GetParam(RawByteString("VideoEnabled")).ToBoolean();
    WakeMainThread();
    return true;
  }
  void Receive(int32_t, const Ptr<IQ3XMediaSample>&) override {
    // Every sample counts, whatever it holds; the sink neither looks at it nor keeps it.
    ++Received;
    WakeMainThread();
  }
  // There is one input, given for any index asked.
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::atomic<int> Received{0};
  std::atomic<bool> VideoEnabled{false};

 private:
  Ptr<IQ3XStreamClient> FInput;
};

// A sink on output 0 of a filter of the site, counting its pictures.
inline Ptr<TCountingSink> WatchPictures(TMediaSite& ASite, const IQ3XMediaFilterPtr& AFilter) {
  auto sink = Make<TCountingSink>();
  // Counting begins with this connection, so pictures that went by earlier are not included. The
  // caller gets the sink back to read Received from it.
  ASite.Engine->Connect(AFilter, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sink)), 0);
  return sink;
}

// Whether the object behind a weak reference is gone.
inline bool Released(const Ptr<IQ3XWeakRef>& AWeakRef) {
  IInterfacePtr alive;
  // While the object lives, alive holds a strong reference for the length of the check. It is
  // dropped on return, so asking does not keep the object alive any longer.
  return !WeakRefGetAs(AWeakRef, alive);
}

// A site that relays the conference output of another site, published
// under a name, and decodes it as a remote tile would.
struct TConferenceReceivingSite {
  // Joins as ASite, fetches the sender site's key and connects by name.
  void Join(TMediaSites& ASites, int32_t ASite, TMediaSite& ASender, const std::string& APublishedName) {
    // Points into ASites, which must therefore outlive this struct.
    Site = &ASites.Add(ASite);
    // The result is kept for the test to check; Attach goes ahead either way.
    KeyFetched = Site->FetchKeyOf(ASender);
    Attach(*Site, ASender.Site(), APublishedName);
  }
  // Receives on ASite, which holds the sender's key already, the output of
  // ASenderSite published under APublishedName.
  void Attach(TMediaSite& ASite, int32_t ASenderSite, const std::string& APublishedName) {
    Site = &ASite;
    auto bag = MakeAs<IQ3XProperties, TQ3XProperties>();
    // Tells the relay which site the conference comes from: the sender's number, not that of the
    // receiving site.
    bag->SetParam(RawByteString("SiteID"), ASenderSite);
    Relay = Site->Engine->CreateFilter("MfVideoConfRelay", bag);
    // The concrete classes are needed because Decodes and Stop use methods of the implementations.
    // Both pointers are plain ones into objects that Relay and ReceiverFilter keep alive.
    RelayImpl = dynamic_cast<TQ3XVideoConferenceRelayMediaFilter*>(As<IQ3XMediaStreamsReceiver>(Relay).get());
    ReceiverFilter =
        Site->Engine->CreateFilter("MfVideoConfReceiver", MakeAs<IQ3XProperties, TQ3XProperties>());
    Receiver = dynamic_cast<TQ3XVideoConferenceReceiverMediaFilter*>(
        As<IQ3XMediaStreamsReceiver>(ReceiverFilter).get());
    // If either cast fails nothing is connected or started, and with Receiver null Decodes cannot
    // succeed.
    if (!RelayImpl || !Receiver) return;
    // Output 0 of the relay feeds two inputs: this counter and the receiver. RelayOut thus shows
    // whether samples got through the relay even when nothing is decoded.
    Site->Engine->Connect(Relay, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(RelayOut)), 0);
    Site->Engine->Connect(Relay, 0, ReceiverFilter, 0);
    Receiver->SelectSettings(false, false);
    Receiver->Start();
    // Connected last, when the relay, its counter and the started receiver are in place, so that
    // the first samples find the whole chain ready.
    Site->ConnectByName(APublishedName, Relay, 0);
  }
  // Pictures decoded from now on (the watch follows the receiver's current
  // decoder); at least AMore of them within AMs.
  bool Decodes(int AMore, uint32_t AMs = 60000) {
    Ptr<TCountingSink> decoded;
    IQ3XMediaFilterPtr watched;
    // Holds the pictures of the decoders already replaced. If the first gave 7 before the receiver
    // changed it and the next has given 3, the total is 10 and a wish for 10 is met.
    int before = 0;
    return TMediaSites::PumpUntil(
        [&] {
          // Null after Stop() or a failed Attach; the wait then runs out without success.
          if (!Receiver) return false;
          const IQ3XMediaFilterPtr decoder = Receiver->VP8Decoder();
          // The receiver may replace its decoder during the wait, and a sink on the old one would
          // then count nothing more. As watched keeps the old decoder alive, a new one cannot turn
          // up at the same address and be mistaken for it.
          if (decoder && Identity(decoder) != Identity(watched)) {
            if (decoded) before += decoded->Received.load();
            watched = decoder;
            decoded = Make<TCountingSink>();
            Site->Engine->Connect(decoder, 0, IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(decoded)), 0);
          }
          // Repeated on each pass and not sent just once, so that a relay that becomes ready
          // during the wait hears the size as well.
          RelayImpl->VideoRendererSizeChanged(320, 240);
          // Needs a decoder to have appeared, so even AMore = 0 is not met before there is one.
          return decoded && before + decoded->Received.load() >= AMore;
        },
        AMs);
  }
  void Stop() {
    if (Receiver) Receiver->Stop();
    // Makes a second Stop() do nothing and further calls of Decodes fail. The relay is left
    // connected, so RelayOut may go on counting.
    Receiver = nullptr;
  }

  TMediaSite* Site = nullptr;
  bool KeyFetched = false;
  IQ3XMediaFilterPtr Relay, ReceiverFilter;
  TQ3XVideoConferenceRelayMediaFilter* RelayImpl = nullptr;
  TQ3XVideoConferenceReceiverMediaFilter* Receiver = nullptr;
  Ptr<TCountingSink> RelayOut = Make<TCountingSink>();
};

// Doubles of what the tile stands on: the sender, the stage, the rights, the
// audio/video configuration and the communication manager.
class TStageDouble : public TQ3XWeakInterfacedObject, public IQ3XBrivelStageController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBrivelStageController)
  Ptr<IQ3XSceneController> PushScene(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  void RemoveScene(const Ptr<IQ3XSceneController>&) override {}
  Ptr<IQ3XSceneController> GetSceneByIndex(int32_t) override { return nullptr; }
  int32_t Count() override { return 0; }
  void SetAspectInfos(const Ptr<IQ3XSceneController>&, float AAspect, float) override {
    // Four decimals keep the text stable for a float: 16:9 reads "SetAspectInfos 1.7778". The
    // other ratio argument is ignored.
    Calls.push_back(Format("SetAspectInfos %.4f", AAspect));
  }
  void SetImportance(const Ptr<IQ3XSceneController>&, float) override {}
  // Remembered as well as noted, because IsOnPodium answers from it.
  void SetPodium(const Ptr<IQ3XSceneController>&, bool A) override {
    Podium = A;
    Calls.push_back(A ? "SetPodium true" : "SetPodium false");
  }
  void CarouselNext() override {}
  bool IsOnPodium(const Ptr<IQ3XSceneController>&) override { return Podium; }
  // Noted but without effect on Podium, which keeps what the last SetPodium gave it.
  void RemoveAllPodium() override { Calls.push_back("RemoveAllPodium"); }
  void SetIsToolbar(const Ptr<IQ3XSceneController>&, bool) override {}
  void FlushAllScenes() override {}
  void Showing() override {}
  void Hidden() override {}
  void UpdateBrivelViews() override {}
  void TagScene(const Ptr<IQ3XSceneController>&, const std::string& ATag) override {
    // Other tags leave the flag alone, here and in RemoveTagFromScene. Tagging is not put in
    // Calls, so tests of the tag read TaggedHidden.
    TaggedHidden = ATag == "hidden" ? true : TaggedHidden;
  }
  void RemoveTagFromScene(const Ptr<IQ3XSceneController>&, const std::string& ATag) override {
    TaggedHidden = ATag == "hidden" ? false : TaggedHidden;
  }
  void AddView(const Ptr<IQ3XBrivelStageView>&) override {}
  void Remove(const Ptr<IQ3XBrivelStageView>&) override {}
  Ptr<IQ3XBrivelStageViewList> GetViewList(TQ3XBrivelKindOfView) override { return nullptr; }
  void EnableAnimation(bool) override {}
  void SwitchViewsLocations(int32_t, int32_t) override {}
  void ShowStageButtons(const Ptr<IQ3XSceneController>&) override { Calls.push_back("ShowStageButtons"); }
  void HideStageButtons(const Ptr<IQ3XSceneController>&) override { Calls.push_back("HideStageButtons"); }
  void SetGroupID(const Ptr<IQ3XSceneController>&, int32_t) override {}
  // Holds the aspect, podium and stage button calls. The other methods leave no trace, so an empty
  // list does not mean that the stage was never called.
  std::vector<std::string> Calls;
  bool Podium = false;
  bool TaggedHidden = false;
};

// The meeting's rights as the server hands them out: a change reaches
// every listener with the attendee whose rights changed.
using TRightsDouble = TTileRights;
using TConfigDouble = TTileConfig;

class TCommDouble : public TInterfacedObject, public IQ3XCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommunicationManager)
  void RegisterListener(const Ptr<IQ3XCommunicationListener>&) override {}
  void UnregisterListener(const Ptr<IQ3XCommunicationListener>&) override {}
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID, TQ3XSessionID) override {}
  // Notes which session was taken out, one entry for each call, so leaving twice gives two
  // entries.
  void OutOfAllComm(TQ3XSessionID A) override { Out.push_back(A); }
  void NeedUpdate(const Ptr<IQ3XCommunicationListener>&) override {}
  std::vector<TQ3XSessionID> Out;
};

// A renderer that only answers the picture size it is given.
class TSizedRenderer : public TQ3XWeakInterfacedObject, public IQ3XCrossVideoRenderer {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCrossVideoRendererCallbackAdder, IQ3XCrossVideoRenderer)
  void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>&) override {}
  void SetParent(ui::Object*) override {}
  void SetInputFrameSize(int32_t, int32_t, TQ3XColorFormat) override {}
  // The size is 0 x 0 until a test sets it, like a renderer before its first picture. The size
  // event is dropped by the method below, so after changing Width and Height the test has to
  // prompt the reader itself.
  void GetInputFrameSize(int32_t& AWidth, int32_t& AHeight) override {
    AWidth = Width;
    AHeight = Height;
  }
  void SetOnInputFrameSizeEvent(const TNotifyEvent&) override {}
  void SetSize(int32_t, int32_t) override {}
  void RenderFrame(const Ptr<IQ3XMediaSample>&) override {}
  int32_t Width = 0, Height = 0;
};

// Plays the sender: a start sends what is wanted, a stop sends nothing;
// every call noted, the observer told at once.
class TSenderDouble : public TQ3XFinalizableWeakInterfacedObject, public IQ3XAudioVideoServer {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XAudioVideoServer)
  void Stop(bool AFast) override {
    // The state changes before Tell(), so an observer that asks during its update already finds
    // the sender stopped. Start keeps the same order.
    Calls.push_back(AFast ? "Stop(fast)" : "Stop(full)");
    FStarted = false;
    Tell();
  }
  void Start(bool AFast) override {
    Calls.push_back(AFast ? "Start(fast)" : "Start(full)");
    // With neither wish on, the start is noted but nothing plays: ConferencePlaying() stays false.
    FStarted = FWantAudio || FWantVideo;
    Tell();
  }
  bool ConferencePlaying() override { return FStarted; }
  // Worked out from the wishes at the moment of asking: started with audio wanted and video not,
  // PlayingAudio() is true and PlayingVideo() false.
  bool PlayingAudio() override { return FStarted && FWantAudio; }
  bool PlayingVideo() override { return FStarted && FWantVideo; }
  bool IsVideoDeviceSelected() override { return true; }
  bool GetWantToSendVideo() override { return FWantVideo; }
  void EnableOrDisableBlurring() override {}
  bool GetWantToBlurring() override { return false; }
  // The wish setters neither add to Calls nor tell the observer, so the lists that tests compare
  // hold stops, starts and the final Finalize.
  void SetWantToSendVideo(bool AValue) override { FWantVideo = AValue; }
  bool GetWantToSendAudio() override { return FWantAudio; }
  void SetWantToSendAudio(bool AValue) override { FWantAudio = AValue; }
  Ptr<IQ3XCrossVideoRenderer> GetVideoRenderer() override { return Renderer; }
  // Told at once, so whoever registers gets the present state without waiting for a first start or
  // stop.
  void SetObserver(const Ptr<IQ3XObserver>& AObserver) override {
    FObserver = AObserver;
    Tell();
  }
  // The session is in the high 32 bits and 77 fills the low ones: 5 gives 5 * 4294967296 + 77 =
  // 21474836557. The cast comes before the shift because shifting a 32-bit value by 32 is
  // undefined.
  TQ3XCommAddress GetCommAddress() override { return (int64_t(MySession) << 32) | 77; }
  Ptr<IQ3XBitrateLimiter> GetBitrateLimiter() override { return nullptr; }
  void Finalize() override {
    TQ3XFinalizableWeakInterfacedObject::Finalize();
    Calls.push_back("Finalize");
    // Lets go of the observer, so that the two do not keep each other alive. A Start or Stop after
    // this is still noted in Calls but tells no one.
    FObserver = nullptr;
  }

  std::vector<std::string> Calls;
  int32_t MySession = 5;
  Ptr<IQ3XCrossVideoRenderer> Renderer;
  // Both wishes are on at first, so a test that leaves them alone sees the effect of the rights by
  // themselves.
  bool FWantAudio = true, FWantVideo = true;

 private:
  void Tell() {
    // Runs the observer on the caller's thread, before Start, Stop or SetObserver returns. What
    // the observer passes on to the main thread still needs a drain.
    if (FObserver) FObserver->Update(IInterfacePtr(Ptr<IQ3XAudioVideoServer>(this)));
  }
  bool FStarted = false;
  Ptr<IQ3XObserver> FObserver;
};

}  // namespace q3x::test
