// Sharing and remote control. The sharing description's comparison and
// clone; the sharing sender over a stand-in engine (a video-bus share
// registers after its first picture, on the main thread and never after
// the end; every running sender follows the style switch); and a meeting of
// four client stacks on the loopback meeting server with real keys, on the
// tests' X session with openbox: sharer S shares its desktop, viewers A and
// B join, control goes to A, then B, then back; a rogue R tries to take or
// read what is meant for A. A probe window on S's screen records what the
// performer injects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingReceiver.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSender.h"
#include "Client/Src/UI/Scene/Sharing/Q3XApplicationSharingSenderService.h"
#include "Comm/Q3XCommServiceRegistryChangeAware.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Input/Q3XRemoteInput.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingSender/Q3XSharingSenderMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XInputMediaFilterUtil.h"
#include "Packages/Network/Qos/impl/Q3XBandwidthManagerImpl.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XLinuxVexloLib.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Security/MediaCrypto/Q3XCrypto.h"
#include "Security/MediaCrypto/Q3XKeysProvider.h"
#include "Support/Q3XSharingServiceWatch.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"

// Xlib last: its macros stay in this file, which stands outside the batches.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace q3x::sharing_services_test {
namespace {

using test::Bag;
using test::TLogCapture;
using test::TMediaSite;
using test::TMediaSites;

// --- The sharing description ---------------------------------------------

class TPicture : public TInterfacedObject, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCloneable)
  IInterfacePtr Clone() override { return IInterfacePtr(MakeAs<IQ3XCloneable, TPicture>()); }
};

Ptr<IQ3XSharingInfos> Infos(TQ3XSharingType AType, const std::string& AName, const std::string& ASource,
                            const std::string& AAudio, bool AShared, TQ3XSharingStyle AStyle,
                            IInterfacePtr AThumbnail = nullptr) {
  auto i = MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(AType, AName, ASource, AAudio, AThumbnail, AShared);
  i->SetStyle(AStyle);
  return i;
}

TEST(SharingInfos, IsSameComparesSixFieldsButTheThumbnailAndAClonesIsSameWithItsOwnPicture) {
  const Ptr<IQ3XSharingInfos> base = Infos(stApplication, "Editor", "4711", "", true, ssMultimedia);
  struct TCase {
    const char* What;
    Ptr<IQ3XSharingInfos> Other;
    bool Same;
  };
  const TCase cases[] = {
      {"equal", Infos(stApplication, "Editor", "4711", "", true, ssMultimedia), true},
      {"thumbnail",
       Infos(stApplication, "Editor", "4711", "", true, ssMultimedia,
             IInterfacePtr(MakeAs<IQ3XCloneable, TPicture>())),
       true},
      {"shared", Infos(stApplication, "Editor", "4711", "", false, ssMultimedia), false},
      {"type", Infos(stDesktop, "Editor", "4711", "", true, ssMultimedia), false},
      {"style", Infos(stApplication, "Editor", "4711", "", true, ssDocument), false},
      {"source", Infos(stApplication, "Editor", "4712", "", true, ssMultimedia), false},
      {"audio", Infos(stApplication, "Editor", "4711", "hw:1", true, ssMultimedia), false},
      {"name", Infos(stApplication, "Editor 2", "4711", "", true, ssMultimedia), false},
      {"none", nullptr, false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(base->IsSame(c.Other), c.Same) << c.What;
    if (c.Other) EXPECT_EQ(c.Other->IsSame(base), c.Same) << c.What;
  }
  // A clone: the same values, a picture of its own that outlives the original.
  for (const IInterfacePtr& thumbnail : {IInterfacePtr(MakeAs<IQ3XCloneable, TPicture>()), IInterfacePtr()}) {
    Ptr<IQ3XSharingInfos> original = Infos(stDesktop, "Screen", "-2", "", false, ssMultimedia, thumbnail);
    const Ptr<IQ3XSharingInfos> clone = As<IQ3XSharingInfos>(As<IQ3XCloneable>(original)->Clone());
    ASSERT_TRUE(clone);
    EXPECT_NE(Identity(clone), Identity(original));
    EXPECT_TRUE(clone->IsSame(original));
    EXPECT_EQ(clone->GetStyle(), ssMultimedia);
    EXPECT_EQ(clone->GetSourceId(), "-2");
    EXPECT_EQ(bool(clone->GetThumbnail()), bool(thumbnail));
    if (thumbnail) EXPECT_NE(Identity(clone->GetThumbnail()), Identity(thumbnail));
    original = nullptr;
    EXPECT_EQ(bool(clone->GetThumbnail()), bool(thumbnail));
  }
}

// --- The sharing sender over stand-ins ------------------------------------

// "MfSharingSender" as the sender sees it, with the video-bus reader.
class TFakeSharingFilter : public TInterfacedObject,
                           public IQ3XSharingSenderMediaFilter,
                           public IQ3XVideoBusReaderMediaFilter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSharingSenderMediaFilter, IQ3XVideoBusReaderMediaFilter)
  void Start() override { ++Started; }
  void Stop() override { ++Stopped; }
  void SwitchMode(TQ3XSharingStyle AStyle) override { Modes.push_back(AStyle); }
  std::string EncoderOutputFilterName() override { return "DesktopCapture_1"; }
  IInterfacePtr EncoderScreenCapture() override {
    return IInterfacePtr(Ptr<IQ3XVideoBusReaderMediaFilter>(this));
  }
  IInterfacePtr GetPreviewRenderer() override { return nullptr; }
  void SetFirstFrameCallback(const Ptr<IQ3XFirstFrameCallback>& ACallback) override {
    FirstFrame = ACallback;
  }
  int Started = 0, Stopped = 0;
  std::vector<TQ3XSharingStyle> Modes;
  Ptr<IQ3XFirstFrameCallback> FirstFrame;
};

class TFakeEngine : public TInterfacedObject, public IQ3XMediaGraphEngine {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterConnector, IQ3XMediaGraphEngine)
  void Connect(const IQ3XMediaFilterPtr&, int32_t, const IQ3XMediaFilterPtr&, int32_t) override {}
  void Connect(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  void ConnectAsync(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  void Disconnect(const IQ3XMediaFilterPtr&, int32_t, const IQ3XMediaFilterPtr&, int32_t) override {}
  void Disconnect(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  void DisconnectSafe(const std::string&, const IQ3XMediaFilterPtr&, int32_t) override {}
  IQ3XMediaFilterPtr CreateFilter(const std::string&, const Ptr<IQ3XProperties>&) override { return nullptr; }
  IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AName, const Ptr<IQ3XProperties>& ADescription,
                                        TQ3XMsgPriority) override {
    Names.push_back(AName);
    Descriptions.push_back(ADescription);
    Filters.push_back(Make<TFakeSharingFilter>());
    return IQ3XMediaFilterPtr(Ptr<IQ3XSharingSenderMediaFilter>(Filters.back()));
  }
  void PublishLocal(const IQ3XMediaFilterPtr&, int32_t, const std::string&) override {}
  std::string PublishRemote(const IQ3XMediaFilterPtr&, int32_t AOutput, const std::string& ABase) override {
    return ABase + "_" + std::to_string(int64_t(MakeCommAddress(1, 100 + int32_t(Filters.size())))) +
           (AOutput ? "x" : "");
  }
  std::vector<std::string> Names;
  std::vector<Ptr<IQ3XProperties>> Descriptions;
  std::vector<Ptr<TFakeSharingFilter>> Filters;
};

// Notes "register <address> <kind> <property=value...>" and "unregister …".
class TFakeRegistry : public TInterfacedObject, public IQ3XCommServiceRegistry {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommServiceRegistry)
  void RegisterService(int64_t AAddress, const RawByteString& AKind,
                       const Ptr<IQ3XProperties>& AProps) override {
    std::string line = "register " + std::to_string(AAddress) + " " + AKind.str();
    for (const std::string& k : AProps->GetParams())
      line += " " + k + "=" + AProps->GetParam(RawByteString(k)).ToString();
    std::lock_guard g(FLock);
    Lines.push_back(line);
    OffMain += !IsMainThread();
  }
  void UnregisterService(int64_t AAddress, const RawByteString& AKind) override {
    std::lock_guard g(FLock);
    Lines.push_back("unregister " + std::to_string(AAddress) + " " + AKind.str());
  }
  void RegisterChangeListener(const Ptr<IQ3XCommServiceRegistryChangeAware>&) override {}
  void UnregisterChangeListener(const Ptr<IQ3XCommServiceRegistryChangeAware>&) override {}
  std::vector<std::string> Copy() {
    std::lock_guard g(FLock);
    return Lines;
  }
  int OffMain = 0;

 private:
  std::mutex FLock;
  std::vector<std::string> Lines;
};

class TFakeProxyServer : public TInterfacedObject, public IQ3XInterfaceProxyCommServer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceProxyCommObject, IQ3XInterfaceProxyCommServer)
  TFakeProxyServer(IInterfacePtr AProxied, TQ3XCommAddress AAddress)
      : FProxied(std::move(AProxied)), FAddress(AAddress) {}
  bool IsProxyOf(const IInterfacePtr&, const TGUID&, const TQ3XCommAddress&) override { return false; }
  IInterfacePtr GetProxiedInterface() override { return FProxied; }
  TQ3XCommAddress GetCommAddress() override { return FAddress; }

 private:
  IInterfacePtr FProxied;
  TQ3XCommAddress FAddress;
};

class TFakeProxyServerFactory : public TInterfacedObject, public IQ3XInterfaceProxyCommServerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceProxyCommServerFactory)
  Ptr<IQ3XInterfaceProxyCommServer> CreateProxyServer(const IInterfacePtr& AProxied, const TGUID& AIID,
                                                      const TQ3XCommAddress&) override {
    EXPECT_EQ(AIID, IQ3XApplicationSharingSenderService::IID);
    return MakeAs<IQ3XInterfaceProxyCommServer, TFakeProxyServer>(AProxied, MakeCommAddress(1, ++FNext));
  }

 private:
  int32_t FNext = 40;
};

// The sharer's toolbar: the attendee lists and preview renderers it was given.
class TNotedSenderView : public TInterfacedObject, public IQ3XApplicationSharingSenderSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XFmxSceneView, IQ3XApplicationSharingSenderSceneView)
  ui::Rectangle* GetFmxScene() override { return nullptr; }
  void UpdateAttendeesList(const TQ3XStrStrMap& AList) override { Lists.push_back(AList); }
  void ReduceMainFormSize(bool) override {}
  void SetIndicator(const Ptr<IQ3XSharedAppIndicator>&) override {}
  void SetPreviewRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override { ++Previews; }
  void DisableRenderControl() override { ++Disabled; }
  std::vector<TQ3XStrStrMap> Lists;
  int Previews = 0;
  int Disabled = 0;
};

class TNoService : public TInterfacedObject, public IQ3XApplicationSharingSenderService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationSharingSenderService)
  void AddReceiver(const Ptr<IQ3XApplicationSharingReceiverService>&, const RawByteString&,
                   int32_t) override {}
  void RemoveReceiver(const Ptr<IQ3XApplicationSharingReceiverService>&, int32_t) override {}
};

struct StandInSender {
  Ptr<TQ3XApplicationSharingSender> Make(const Ptr<IQ3XBus>& ABus) {
    return q3x::Make<TQ3XApplicationSharingSender>(
        Bag({{"MaxBitrateKb", 0}, {"MaxFPS", 10}, {"MaxPixels", 0}}), Ptr<IQ3XMediaGraphEngine>(Engine),
        Ptr<IQ3XCommServiceRegistry>(Registry), MakeAs<IQ3XBandwidthManager, TQ3XBandwidthManager>(),
        Ptr<IQ3XInterfaceProxyCommServerFactory>(Proxies), Ptr<IQ3XApplicationSharingSenderSceneView>(View),
        ABus);
  }
  Ptr<TFakeEngine> Engine = q3x::Make<TFakeEngine>();
  Ptr<TFakeRegistry> Registry = q3x::Make<TFakeRegistry>();
  Ptr<TFakeProxyServerFactory> Proxies = q3x::Make<TFakeProxyServerFactory>();
  Ptr<TNotedSenderView> View = q3x::Make<TNotedSenderView>();
  Ptr<IQ3XApplicationSharingSenderService> Service =
      MakeAs<IQ3XApplicationSharingSenderService, TNoService>();
};

TEST(SharingSender, AVideoBusShareRegistersOnTheMainThreadAfterItsFirstPictureAndNeverAfterItsEnd) {
  StandInSender s;
  const std::string address = std::to_string(int64_t(MakeCommAddress(1, 41)));
  const std::string kind = " Application Sharing Sender Service";
  // A desktop share registers at once, with its one property.
  auto desktop = s.Make(GetBus());
  desktop->StartCapture(Infos(stDesktop, "Screen", "0", "", false, ssDocument), s.Service);
  EXPECT_EQ(s.Engine->Names, std::vector<std::string>{"MfSharingSender"});
  // The screen-sharing limits as given (the bag lists the newest first).
  EXPECT_EQ(s.Engine->Descriptions[0]->GetParams(),
            (std::vector<std::string>{"MaxPixels", "MaxFPS", "MaxBitrateKb"}));
  EXPECT_EQ(s.Engine->Filters[0]->Started, 1);
  ASSERT_EQ(s.Registry->Copy().size(), 1u);
  EXPECT_EQ(s.Registry->Copy()[0], "register " + address + kind +
                                       " SharingSenderMediaFilterAddress=MfSharingSender_" +
                                       std::to_string(int64_t(MakeCommAddress(1, 101))));
  FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(desktop));
  EXPECT_EQ(s.Registry->Copy().back(), "unregister " + address + kind);
  EXPECT_EQ(s.Engine->Filters[0]->Stopped, 1);

  // A video bus: nothing until the first picture, which a reader thread
  // reports; the registration runs on the main thread.
  auto bus = s.Make(GetBus());
  bus->StartCapture(Infos(stVideoBus, "", "bus-7", "", false, ssDocument), s.Service);
  ASSERT_TRUE(s.Engine->Filters[1]->FirstFrame);
  TMediaSites::PumpUntil([] { return false; }, 50);
  EXPECT_EQ(s.Registry->Copy().size(), 2u);
  std::thread([&] { s.Engine->Filters[1]->FirstFrame->OnFirstFrame(); }).join();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return s.Registry->Copy().size() == 3; }));
  EXPECT_EQ(s.Registry->Copy()[2].substr(0, 9), "register ");
  EXPECT_EQ(s.Registry->OffMain, 0);
  FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(bus));

  // A first picture reported while the share ends registers nothing, and
  // the end unregisters also a share that never registered.
  auto late = s.Make(GetBus());
  late->StartCapture(Infos(stVideoBus, "", "bus-8", "", false, ssDocument), s.Service);
  std::thread([&] { s.Engine->Filters[2]->FirstFrame->OnFirstFrame(); }).join();
  FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(late));
  TMediaSites::PumpUntil([] { return false; }, 100);
  const auto lines = s.Registry->Copy();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4].substr(0, 11), "unregister ");
  s.Engine->Filters[1]->FirstFrame = nullptr;
  s.Engine->Filters[2]->FirstFrame = nullptr;
}

TEST(SharingSender, TwoRunningSharesFollowTheStyleSwitchAndHandTheToolbarTheirPreview) {
  StandInSender s;
  const Ptr<IQ3XBus> bus = GetBus();
  auto first = s.Make(bus), second = s.Make(bus);
  // Before a share runs, a switch changes nothing.
  bus->Send(cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType,
            IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(int32_t(ssMultimedia))));
  TMediaSites::PumpUntil([] { return false; }, 50);
  first->StartCapture(Infos(stDesktop, "Screen", "0", "", false, ssDocument), s.Service);
  second->StartCapture(Infos(stApplication, "Editor", "77", "", false, ssDocument), s.Service);
  for (TQ3XSharingStyle style : {ssMultimedia, ssDocument})
    bus->Send(cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType,
              IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(int32_t(style))));
  // An ordinal of no style is dropped.
  bus->Send(cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType,
            IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(7)));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    if (s.View->Previews != 4) return false;
    for (const auto& f : s.Engine->Filters)
      if (f->Modes.size() < 2) return false;
    return true;
  }));
  TMediaSites::PumpUntil([] { return false; }, 50);  // the dropped ordinal changes nothing after
  for (const auto& f : s.Engine->Filters)
    EXPECT_EQ(f->Modes, (std::vector<TQ3XSharingStyle>{ssMultimedia, ssDocument}));
  EXPECT_EQ(s.View->Previews, 4);
  FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(first));
  FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(second));
  // Finalized senders are off the channel.
  bus->Send(cBusChannel_Gui_Q3XSharingSelectionFMXSceneView_ChangeDocumentSharingType,
            IInterfacePtr(MakeAs<IQ3XInteger, TQ3XInteger>(int32_t(ssMultimedia))));
  TMediaSites::PumpUntil([] { return false; }, 50);
  EXPECT_EQ(s.Engine->Filters[0]->Modes.size(), 2u);
}

// --- A meeting of four -----------------------------------------------------

// What the viewers' receiver services did, in the order it happened, as
// "<viewer> <call>(<argument>)".
class TCallRecord {
 public:
  void Add(const std::string& ALine) {
    std::lock_guard g(FLock);
    FLines.push_back(ALine);
  }
  std::vector<std::string> Copy() {
    std::lock_guard g(FLock);
    return FLines;
  }
  bool Has(const std::string& ALine) {
    const auto l = Copy();
    return std::find(l.begin(), l.end(), ALine) != l.end();
  }
  bool WaitFor(const std::vector<std::string>& ALines) {
    return TMediaSites::PumpUntil([&] {
      for (const std::string& l : ALines)
        if (!Has(l)) return false;
      return true;
    });
  }
  void Clear() {
    std::lock_guard g(FLock);
    FLines.clear();
  }

 private:
  std::mutex FLock;
  std::vector<std::string> FLines;
};

// A viewer's input listener: the program's, its switch noted.
class TNotedListener : public TInterfacedObject, public IQ3XInputListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListener)
  TNotedListener(std::string AName, TCallRecord& ARecord) : FName(std::move(AName)), FRecord(ARecord) {}
  void SetEnabled(bool AEnabled) override {
    FRecord.Add(FName + " SetListenerEnabled(" + (AEnabled ? "true" : "false") + ")");
    FInner->SetEnabled(AEnabled);
  }
  bool IsEnabled() override { return FInner->IsEnabled(); }
  void SetCallback(const Ptr<IQ3XInputListenerCallback>& A) override { FInner->SetCallback(A); }
  void SendMouseMove(int32_t AX, int32_t AY) override { FInner->SendMouseMove(AX, AY); }
  void SendMouseInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown) override {
    FInner->SendMouseInput(AX, AY, AButton, ADown);
  }
  void SendMouseWheel(int32_t ADelta) override { FInner->SendMouseWheel(ADelta); }
  void SendKeyboardInput(uint16_t AKey, char16_t AChar, ui::ShiftState AShift, bool ADown) override {
    FInner->SendKeyboardInput(AKey, AChar, AShift, ADown);
  }

 private:
  std::string FName;
  TCallRecord& FRecord;
  Ptr<IQ3XInputListener> FInner = TQ3XInputListenerFactory().CreateInputListener();
};

// The viewer scene: the names it shows, noted.
class TNotedViewerView : public TInterfacedObject, public IQ3XSharingReceiverSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XSharingReceiverSceneView)
  TNotedViewerView(std::string AName, TCallRecord& ARecord) : FName(std::move(AName)), FRecord(ARecord) {}
  void SetControllingUserName(const std::string& AName) override {
    FRecord.Add(FName + " SetControllerUserName(" + AName + ")");
  }
  void SetSharingName(const std::string& AName) override {
    FRecord.Add(FName + " SetSharingName(" + AName + ")");
  }
  void SetRemoteSharingSize(int32_t, int32_t) override {}
  void SetRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void EnableVideoPresenceMode(int32_t) override {}
  void DisableVideoPresenceMode(int32_t) override {}
  void UpdateSharingMode(TQ3XSharingStyle, bool) override {}
  void UpdateEncryptionState(bool) override {}

 private:
  std::string FName;
  TCallRecord& FRecord;
};

// The payloads of "Gui.SharingNameChanged" as "<element>=<name>".
class TNameNotes : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr& APayLoad, const std::string&) override {
    if (const auto names = Query<IQ3XApplicationSharingNameInfos>(APayLoad)) {
      std::lock_guard g(FLock);
      Noted.push_back(names->GetBrivelElementID() + "=" + names->GetName());
    }
  }
  std::vector<std::string> Copy() {
    std::lock_guard g(FLock);
    return Noted;
  }

 private:
  std::mutex FLock;
  std::vector<std::string> Noted;
};

// A participant's view of the service registry: the sharing service.
using TSharingServiceListener = test::TSharingServiceWatch;

Ptr<IQ3XCommFramework> FrameworkOf(TMediaSite& ASite) {
  return Ptr<IQ3XCommFramework>(ASite.Client->framework);
}

struct TViewer {
  TViewer(TMediaSite& ASite, std::string AName, TCallRecord& ARecord)
      : Site(&ASite),
        Name(std::move(AName)),
        Listener(Make<TNotedListener>(Name, ARecord)),
        View(Make<TNotedViewerView>(Name, ARecord)),
        Service(Make<TQ3XApplicationSharingReceiverService>(
            Ptr<IQ3XInputListener>(Listener), Ptr<IQ3XSharingReceiverSceneView>(View), "tile")) {
    FrameworkOf(ASite)->GetCommServiceRegistry()->RegisterChangeListener(
        Ptr<IQ3XCommServiceRegistryChangeAware>(Services));
  }
  void Join() {
    ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Services->Address() != 0; }));
    Receiver = Make<TQ3XApplicationSharingReceiver>(Site->Engine, Ptr<IQ3XInputListener>(Listener),
                                                    Ptr<IQ3XApplicationSharingReceiverService>(Service),
                                                    FrameworkOf(*Site)->GetProxyClientFactory(), "");
    Receiver->StartRender(
        Bag({{cSharingSenderMediaFilterAddress,
              Services->Properties()->GetParam(RawByteString(cSharingSenderMediaFilterAddress)).ToString()},
             {cSharingCommAddress, Services->Address()}}),
        Site->Site(), Ptr<IQ3XSharingReceiverSceneView>(View));
  }
  void Leave() {
    if (Receiver) FinalizeIntf(Ptr<IQ3XApplicationSharingReceiver>(Receiver));
    Receiver = nullptr;
  }
  // The listener speaks in resolution-independent units of the shared screen.
  void Key(char AChar) {
    const uint16_t key = uint16_t(AChar - 'a' + 65);
    Listener->SendKeyboardInput(key, char16_t(AChar), ui::ShiftState(), true);
    Listener->SendKeyboardInput(key, char16_t(AChar), ui::ShiftState(), false);
  }

  TMediaSite* Site;
  std::string Name;
  Ptr<TNotedListener> Listener;
  Ptr<TNotedViewerView> View;
  Ptr<TQ3XApplicationSharingReceiverService> Service;
  Ptr<TQ3XApplicationSharingReceiver> Receiver;
  Ptr<TSharingServiceListener> Services = Make<TSharingServiceListener>();
};

int Logged(TLogCapture& ALog, const std::string& AText) {
  int n = 0;
  for (const std::string& t : ALog->Texts()) n += t.find(AText) != std::string::npos;
  return n;
}

// R's forger: the effective key of a site as R's keys provider holds it
// (the key exchange gives every participant each other's key), and the
// input events of a listener as bags.
class TKeyOf final : public TInterfacedObject, public IQ3XKeyChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XKeyChangeAware)
  void OnChange(int32_t, const TQ3XSecureString& AKey) override { Key = AKey; }
  TQ3XSecureString Key;
};
class TBags final : public TInterfacedObject, public IQ3XInputListenerCallback {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListenerCallback)
  void InputReceived(const Ptr<IQ3XProperties>& AProperties) override { Bags.push_back(AProperties); }
  std::vector<Ptr<IQ3XProperties>> Bags;
};

// S (site 1) shares its desktop; A (2) and B (3) watch, R (4) is the rogue.
class SharingMeeting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true));
    // The native helpers inject on the session's display, whatever an
    // earlier test left them connected to.
    qzt_close_display();
    S = &Sites.Add(1);
    for (int32_t site : {2, 3, 4}) {
      TMediaSite& v = Sites.Add(site);
      ASSERT_TRUE(v.FetchKeyOf(*S));
      ASSERT_TRUE(S->FetchKeyOf(v));
    }
    A = std::make_unique<TViewer>(Sites[1], "A", Record);
    B = std::make_unique<TViewer>(Sites[2], "B", Record);
    R = std::make_unique<TViewer>(Sites[3], "R", Record);
    OpenProbe();
    // The sharer: the performer over the input control, the share's input
    // receiver, the service and the sender.
    Performer->UpdateSharedAreaData(ScreenWidth, ScreenHeight, 0, 0);
    S->Context->AddContextObject(cCtxSharingData, IInterfacePtr(Share));
    S->Context->AddContextObject(cCtxInputPerformer, IInterfacePtr(Performer));
    InputReceiver = S->Engine->CreateFilter("MfInputReceiver", Bag({{"Format", "MouseAndKeyboard"}}));
    As<IQ3XInputReceiverMediaFilter>(InputReceiver)->SetPerformer(Performer);
    Service = Make<TQ3XApplicationSharingSenderService>(
        S->Engine, InputReceiver, Control, Ptr<IQ3XApplicationSharingSenderSceneView>(SenderView),
        Ptr<IQ3XConnectedUserList>(S->Users), "Screen");
    Service->UserConnected(1, "Sam", true);
    Service->UserConnected(2, "Ann", false);
    Service->UserConnected(3, "Bob", false);
    Service->UserConnected(4, "Rex", false);
    const Ptr<IQ3XCommFramework> framework = FrameworkOf(*S);
    Sender = Make<TQ3XApplicationSharingSender>(
        Bag({{"MaxBitrateKb", 0}, {"MaxFPS", 5}, {"MaxPixels", 307200}}), S->Engine,
        framework->GetCommServiceRegistry(), As<IQ3XBandwidthManager>(S->QoSManager),
        framework->GetProxyServerFactory(), Ptr<IQ3XApplicationSharingSenderSceneView>(SenderView), S->Bus);
    Sender->StartCapture(Share, Ptr<IQ3XApplicationSharingSenderService>(Service));
  }
  void TearDown() override {
    for (TViewer* v : {A.get(), B.get(), R.get()})
      if (v) v->Leave();
    TMediaSites::PumpUntil([] { return false; }, 100);
    if (Sender) FinalizeIntf(Ptr<IQ3XApplicationSharingSender>(Sender));
    if (Service) FinalizeIntf(Ptr<IQ3XApplicationSharingSenderService>(Service));
    TMediaSites::PumpUntil([] { return false; }, 100);
    if (Probe) XDestroyWindow(X, Probe);
    if (X) XCloseDisplay(X);
    qzt_close_display();
  }

  void OpenProbe() {
    X = XOpenDisplay(nullptr);
    ASSERT_NE(X, nullptr);
    ScreenWidth = DisplayWidth(X, DefaultScreen(X));
    ScreenHeight = DisplayHeight(X, DefaultScreen(X));
    XSetWindowAttributes a{};
    a.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                   StructureNotifyMask | PropertyChangeMask;
    a.background_pixel = WhitePixel(X, DefaultScreen(X));
    Probe = XCreateWindow(X, DefaultRootWindow(X), 600, 300, 400, 300, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWEventMask | CWBackPixel, &a);
    XMapRaised(X, Probe);
    XFlush(X);
    XEvent e;
    ASSERT_TRUE(test::TXSession::WaitFor([&] { return XCheckTypedWindowEvent(X, Probe, MapNotify, &e); }));
    ::Window child = 0;
    ASSERT_TRUE(test::TXSession::WaitFor([&] {
      XTranslateCoordinates(X, Probe, DefaultRootWindow(X), 0, 0, &ProbeX, &ProbeY, &child);
      return ProbeX > 0;
    }));
    XSetInputFocus(X, Probe, RevertToParent, CurrentTime);
    XSync(X, False);
  }
  // The probe's events as text: "M" a motion, "B1"/"b1" a press/release of
  // button 1, "P:a"/"R:a" a key; each with the server time.
  struct TProbeEvent {
    std::string Text;
    Time At;
  };
  std::vector<TProbeEvent> ProbeEvents() {
    XSync(X, False);
    std::vector<TProbeEvent> r;
    while (XPending(X)) {
      XEvent e;
      XNextEvent(X, &e);
      if (e.xany.window != Probe) continue;
      if (e.type == MotionNotify) {
        r.push_back({"M", e.xmotion.time});
      } else if (e.type == ButtonPress || e.type == ButtonRelease) {
        r.push_back({(e.type == ButtonPress ? "B" : "b") + std::to_string(e.xbutton.button), e.xbutton.time});
      } else if (e.type == KeyPress || e.type == KeyRelease) {
        const char* name = XKeysymToString(XkbKeycodeToKeysym(X, KeyCode(e.xkey.keycode), 0, 0));
        r.push_back({std::string(e.type == KeyPress ? "P:" : "R:") + (name ? name : "?"), e.xkey.time});
      } else if (e.type == PropertyNotify) {
        r.push_back({"T", e.xproperty.time});
      }
    }
    return r;
  }
  // Collects the probe's events until ADone holds for them.
  bool ProbeUntil(const std::function<bool(const std::vector<TProbeEvent>&)>& ADone) {
    return TMediaSites::PumpUntil([&] {
      for (TProbeEvent& e : ProbeEvents()) Seen.push_back(std::move(e));
      return ADone(Seen);
    });
  }
  bool ProbeSaw(const std::string& AText) {
    return ProbeUntil([&](const std::vector<TProbeEvent>& AEvents) {
      return std::any_of(AEvents.begin(), AEvents.end(),
                         [&](const TProbeEvent& e) { return e.Text == AText; });
    });
  }
  // AViewer types "x" until the probe saw it: a viewer's input joins the
  // sharer's chain a moment after its listener was enabled, and what it
  // sent before reached nobody. The events counted after it are then
  // performed or not on their own merits.
  bool UntilAViewersKeysArrive(TViewer& AViewer) {
    for (int i = 0; i < 100; ++i) {
      AViewer.Key('x');
      if (TMediaSites::PumpUntil(
              [&] {
                for (TProbeEvent& e : ProbeEvents()) Seen.push_back(std::move(e));
                return std::any_of(Seen.begin(), Seen.end(),
                                   [](const TProbeEvent& e) { return e.Text == "R:x"; });
              },
              200)) {
        for (TProbeEvent& e : Seen)
          if (e.Text == "P:x" || e.Text == "R:x") e.Text = "x";
        return true;
      }
    }
    return false;
  }
  // AViewer right-clicks the probe until the probe saw the release: the
  // first press of a new controller may find the focus elsewhere and
  // activate the window first. The left clicks counted after it then stand
  // on their own.
  bool UntilAViewersClicksArrive(TViewer& AViewer) {
    const int32_t x = UnitsX(ProbeX + 200), y = UnitsY(ProbeY + 150);
    for (int i = 0; i < 100; ++i) {
      AViewer.Listener->SendMouseMove(x, y);
      AViewer.Listener->SendMouseInput(x, y, ui::MouseButton::Right, true);
      AViewer.Listener->SendMouseInput(x, y, ui::MouseButton::Right, false);
      if (TMediaSites::PumpUntil(
              [&] {
                for (TProbeEvent& e : ProbeEvents()) Seen.push_back(std::move(e));
                return std::any_of(Seen.begin(), Seen.end(),
                                   [](const TProbeEvent& e) { return e.Text == "b3"; });
              },
              200))
        return true;
    }
    return false;
  }
  int Count(const std::string& AText) {
    for (TProbeEvent& e : ProbeEvents()) Seen.push_back(std::move(e));
    return int(
        std::count_if(Seen.begin(), Seen.end(), [&](const TProbeEvent& e) { return e.Text == AText; }));
  }
  // A time stamp of the X server, between the events before and after.
  Time ServerNow() {
    Count("");
    for (TProbeEvent& e : Seen)
      if (e.Text == "T") e.Text = "t";
    XChangeProperty(X, Probe, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>("p"), 1);
    Time at = 0;
    ProbeUntil([&](const std::vector<TProbeEvent>& AEvents) {
      for (const TProbeEvent& e : AEvents)
        if (e.Text == "T") at = e.At;
      return at != 0;
    });
    for (TProbeEvent& e : Seen)
      if (e.Text == "T") e.Text = "t";
    return at;
  }
  // The probe's centre and a point beside it, in units of the screen.
  int32_t UnitsX(int32_t APixel) { return int32_t(int64_t(APixel) * cInputUnitsFullSize / ScreenWidth); }
  int32_t UnitsY(int32_t APixel) { return int32_t(int64_t(APixel) * cInputUnitsFullSize / ScreenHeight); }
  void Click(TViewer& AViewer) {
    const int32_t x = UnitsX(ProbeX + 200), y = UnitsY(ProbeY + 150);
    AViewer.Listener->SendMouseMove(x, y);
    AViewer.Listener->SendMouseInput(x, y, ui::MouseButton::Left, true);
    AViewer.Listener->SendMouseInput(x, y, ui::MouseButton::Left, false);
  }
  std::string SeenText() {
    std::string r;
    for (const TProbeEvent& e : Seen) r += e.Text + "@" + std::to_string(e.At) + " ";
    return r;
  }
  void ShareControlWith(const std::string& AId) { Service->ShareControlWith(RawByteString(AId)); }
  // The sharer's calls of the viewers' receiver services in the order the
  // meeting server read them from the sharer, decoded from its record of
  // blocks ("<site> <kind> <seq> <source> > <destinations> <hex>"): a
  // viewer's service is the object that the share's name was sent to.
  std::vector<std::string> ServerRecord() {
    const std::string named = "050000000C000000" + Utf16Hex("Sam - Screen");
    std::map<std::string, std::string> services;
    std::vector<std::string> r;
    for (const std::string& block : Sites.Server->Blocks()) {
      std::istringstream in(block);
      std::string site, kind, seq, source, arrow, dest, hex;
      in >> site >> kind >> seq >> source >> arrow >> dest >> hex;
      if (site != "1" || kind != "T") continue;
      const std::string viewer = dest.starts_with("2.")   ? "A"
                                 : dest.starts_with("3.") ? "B"
                                 : dest.starts_with("4.") ? "R"
                                                          : "";
      if (viewer.empty()) continue;
      if (hex.starts_with(named)) services[dest] = viewer;
      if (!services.count(dest)) continue;
      if (hex == "0300000001" || hex == "0300000000")
        r.push_back(viewer + " SetListenerEnabled(" + (hex.back() == '1' ? "true" : "false") + ")");
      else if (hex.starts_with("04000000") && hex.size() >= 16)
        r.push_back(viewer + " SetControllerUserName(" + FromUtf16Hex(hex.substr(16)) + ")");
      else if (hex.starts_with("05000000") && hex.size() >= 16)
        r.push_back(viewer + " SetSharedApplicationName(" + FromUtf16Hex(hex.substr(16)) + ")");
    }
    return r;
  }
  static std::string Utf16Hex(const std::string& AText) {
    std::string r;
    char b[8];
    for (char c : AText) {
      std::snprintf(b, sizeof b, "%02X00", unsigned(uint8_t(c)));
      r += b;
    }
    return r;
  }
  static std::string FromUtf16Hex(const std::string& AHex) {
    std::string r;
    for (size_t i = 0; i + 4 <= AHex.size(); i += 4) r += char(std::stoi(AHex.substr(i, 2), nullptr, 16));
    return r;
  }
  // The position of a call in the record at or after AFrom, -1 when absent.
  static int At(const std::vector<std::string>& ARecord, const std::string& ACall, int AFrom = 0) {
    for (int i = std::max(AFrom, 0); i < int(ARecord.size()); ++i)
      if (ARecord[size_t(i)] == ACall) return i;
    return -1;
  }
  // The key of site ASite as R's keys provider holds it (the key exchange
  // gives every participant each other's key).
  TQ3XSecureString RogueKeyOf(int32_t ASite) {
    auto key = Make<TKeyOf>();
    R->Site->KeysProvider->AddObserver(Ptr<IQ3XKeyChangeAware>(key), ASite);
    R->Site->KeysProvider->RemoveObserver(Ptr<IQ3XKeyChangeAware>(key));
    return key->Key;
  }
  // R's keystroke of AChar, as input samples encrypted with AKey.
  std::vector<Ptr<IQ3XMediaSample>> Forged(char AChar, const TQ3XSecureString& AKey) {
    auto listener = TQ3XInputListenerFactory().CreateInputListener();
    auto bags = Make<TBags>();
    listener->SetCallback(Ptr<IQ3XInputListenerCallback>(bags));
    listener->SetEnabled(true);
    const uint16_t key = uint16_t(AChar - 'a' + 65);
    listener->SendKeyboardInput(key, char16_t(AChar), ui::ShiftState(), true);
    listener->SendKeyboardInput(key, char16_t(AChar), ui::ShiftState(), false);
    Ptr<IQ3XCrypto> crypto = MakeAs<IQ3XCrypto, TQ3XCryptoOpenSSL>(R->Site->Random);
    crypto->Init(AKey);
    std::vector<Ptr<IQ3XMediaSample>> r;
    for (const Ptr<IQ3XProperties>& bag : bags->Bags) {
      const Ptr<IQ3XMediaSample> plain = TQ3XInputMediaFilterUtil().ConvertPropertiesToMediaSample(bag);
      const uint32_t length = uint32_t(plain->Length()) + cGcmOverhead;
      r.push_back(TQ3XMediaSampleFactory().CreateMediaSample(int32_t(length), 0, 0, plain->Flags()));
      crypto->Encrypt(plain->Buffer(), uint32_t(plain->Length()), r.back()->Buffer(), length);
    }
    EXPECT_EQ(r.size(), 2u);
    return r;
  }
  std::vector<std::string> Joined() {
    return {"A SetSharingName(Sam - Screen)", "A SetControllerUserName()", "B SetSharingName(Sam - Screen)",
            "B SetControllerUserName()"};
  }

  test::RendererWindow Window;
  TMediaSites Sites;
  TMediaSite* S = nullptr;
  std::unique_ptr<TViewer> A, B, R;
  TCallRecord Record;
  Display* X = nullptr;
  ::Window Probe = 0;
  int ProbeX = 0, ProbeY = 0;
  int ScreenWidth = 0, ScreenHeight = 0;
  std::vector<TProbeEvent> Seen;
  Ptr<IQ3XSharingInfos> Share = Infos(stDesktop, "Screen", "0", "", false, ssDocument);
  Ptr<IQ3XInputControl> Control = TQ3XInputControlFactory().CreateInputControl();
  Ptr<IQ3XInputPerformer> Performer = TQ3XInputPerformerFactory().CreateInputPerformer(Control);
  IQ3XMediaFilterPtr InputReceiver;
  Ptr<TNotedSenderView> SenderView = Make<TNotedSenderView>();
  Ptr<TQ3XApplicationSharingSenderService> Service;
  Ptr<TQ3XApplicationSharingSender> Sender;
};

TEST_F(SharingMeeting, ViewersJoinAndControlGoesToOneViewerAtATimeAndEndsWithItsHandOverOrItsDeparture) {
  // The registration as the viewers see it: the one property.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return A->Services->Address() && B->Services->Address(); }));
  EXPECT_EQ(A->Services->Address(), Sender->CommAddress().Value);
  EXPECT_EQ(A->Services->Properties()->GetParams(),
            std::vector<std::string>{cSharingSenderMediaFilterAddress});
  const std::string picture =
      A->Services->Properties()->GetParam(RawByteString(cSharingSenderMediaFilterAddress)).ToString();
  int32_t site = 0;
  EXPECT_TRUE(picture.starts_with("MfSharingSender_") && SiteOfPublishedName(picture, site) && site == 1)
      << picture;
  auto names = Make<TNameNotes>();
  GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(names), cBusChannel_Gui_SharingNameChanged, false);
  A->Join();
  B->Join();
  ASSERT_TRUE(Record.WaitFor(Joined())) << testing::PrintToString(Record.Copy());
  // Each viewer's tile hears the share's name on the application bus.
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return names->Copy().size() == 2; }));
  GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(names));
  EXPECT_EQ(names->Copy(), (std::vector<std::string>{"tile=Sam - Screen", "tile=Sam - Screen"}));
  ASSERT_TRUE(TMediaSites::PumpUntil(
      [&] { return !SenderView->Lists.empty() && SenderView->Lists.back().size() == 2; }));
  EXPECT_EQ(SenderView->Lists.back(), (TQ3XStrStrMap{{"2", "Ann"}, {"3", "Bob"}}));

  // Control to A: A's listener, every viewer told; A's pointer and keys
  // reach the probe window, B's nothing.
  Record.Clear();
  ShareControlWith("2");
  ASSERT_TRUE(Record.WaitFor(
      {"A SetListenerEnabled(true)", "A SetControllerUserName(Ann)", "B SetControllerUserName(Ann)"}))
      << testing::PrintToString(Record.Copy());
  {
    const auto sent = ServerRecord();
    const int enabled = At(sent, "A SetListenerEnabled(true)");
    EXPECT_GE(enabled, 0) << testing::PrintToString(sent);
    EXPECT_GT(At(sent, "A SetControllerUserName(Ann)", enabled), enabled) << testing::PrintToString(sent);
    EXPECT_GT(At(sent, "B SetControllerUserName(Ann)", enabled), enabled) << testing::PrintToString(sent);
  }
  ASSERT_TRUE(UntilAViewersKeysArrive(*A));
  ASSERT_TRUE(UntilAViewersClicksArrive(*A));
  B->Key('b');
  Click(*B);
  Click(*A);
  A->Key('a');
  // A's input joined the sharer's chain just now, when the output sends to
  // it twice: each event is still performed once. A copy would come right
  // after its original, so before the key typed last.
  A->Key('z');
  ASSERT_TRUE(ProbeSaw("R:z"));
  EXPECT_GE(Count("M"), 1);
  EXPECT_EQ(Count("B1"), 1) << SeenText();
  EXPECT_EQ(Count("b1"), 1) << SeenText();
  EXPECT_EQ(Count("P:a"), 1) << SeenText();
  EXPECT_EQ(Count("R:a"), 1) << SeenText();
  EXPECT_EQ(Count("P:b"), 0);
  EXPECT_FALSE(B->Listener->IsEnabled());

  // To B while A keeps typing: A's listener goes off before B's goes on,
  // and nothing of A is performed once the hand-over returned.
  Record.Clear();
  for (int i = 0; i < 20; ++i) A->Key('c');
  ShareControlWith("3");
  const Time handedOver = ServerNow();
  for (int i = 0; i < 5; ++i) A->Key('d');
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(false)", "B SetListenerEnabled(true)",
                              "A SetControllerUserName(Bob)", "B SetControllerUserName(Bob)"}));
  {
    // In the order the sharer sent them: A's listener off before B's on.
    const auto sent = ServerRecord();
    const int off = At(sent, "A SetListenerEnabled(false)");
    EXPECT_GE(off, 0) << testing::PrintToString(sent);
    EXPECT_GT(At(sent, "B SetListenerEnabled(true)", off), off) << testing::PrintToString(sent);
  }
  ASSERT_TRUE(UntilAViewersKeysArrive(*B));
  B->Key('b');
  ASSERT_TRUE(ProbeSaw("R:b"));
  TMediaSites::PumpUntil([] { return false; }, 300);
  Count("");
  for (const TProbeEvent& e : Seen)
    if (e.Text == "P:c" || e.Text == "R:c" || e.Text == "P:d") EXPECT_LT(e.At, handedOver) << e.Text;
  EXPECT_EQ(Count("P:d"), 0);
  EXPECT_LE(Count("P:c"), 20) << SeenText();
  EXPECT_EQ(Count("P:b"), 1) << SeenText();
  EXPECT_EQ(Count("R:b"), 1) << SeenText();

  // Taken back: nobody controls, B's keys go nowhere.
  Record.Clear();
  ShareControlWith("");
  ASSERT_TRUE(Record.WaitFor(
      {"B SetListenerEnabled(false)", "A SetControllerUserName()", "B SetControllerUserName()"}));
  EXPECT_EQ(Service->SelectedAttendeeID(), "");
  B->Key('e');
  // The same id again changes nothing and tells nobody.
  ShareControlWith("");

  // To A, who then leaves: control ends, B hears that nobody controls and
  // the toolbar offers B alone.
  ShareControlWith("2");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(true)"}));
  Record.Clear();
  A->Leave();
  ASSERT_TRUE(Record.WaitFor({"B SetControllerUserName()"})) << testing::PrintToString(Record.Copy());
  EXPECT_EQ(Service->SelectedAttendeeID(), "");
  EXPECT_EQ(SenderView->Lists.back(), (TQ3XStrStrMap{{"3", "Bob"}}));
  TMediaSites::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Count("P:e"), 0);

  // To B, whose site then leaves the meeting: control ends with it, and
  // the toolbar offers nobody.
  ShareControlWith("3");
  ASSERT_TRUE(Record.WaitFor({"B SetListenerEnabled(true)"}));
  Sites.Leave(*B->Site);
  EXPECT_EQ(Service->SelectedAttendeeID(), "");
  EXPECT_EQ(SenderView->Lists.back(), TQ3XStrStrMap{});
}

TEST_F(SharingMeeting, ARogueParticipantCanNeitherTakeNorReadWhatIsMeantForAnotherViewer) {
  A->Join();
  ASSERT_TRUE(Record.WaitFor({"A SetSharingName(Sam - Screen)", "A SetControllerUserName()"}));
  // R learns what anyone in the meeting can: the service's address, A's
  // published input, and (here given to it) an address of A's receiver
  // service.
  const Ptr<IQ3XCommFramework> rogue = FrameworkOf(*R->Site);
  const TQ3XCommAddress sender(A->Services->Address());
  const Ptr<IQ3XApplicationSharingSenderService> service =
      As<IQ3XApplicationSharingSenderService>(rogue->GetProxyClientFactory()->CreateProxyClient(
          IQ3XApplicationSharingSenderService::IID, sender, mpHigh));
  const RawByteString aInput(A->Receiver->InputSenderName());
  const Ptr<IQ3XInterfaceProxyCommServer> aPublished =
      FrameworkOf(*A->Site)->GetProxyServerFactory()->CreateProxyServer(
          IInterfacePtr(Ptr<IQ3XApplicationSharingReceiverService>(A->Service)),
          IQ3XApplicationSharingReceiverService::IID, TQ3XCommAddress());
  const Ptr<IQ3XApplicationSharingReceiverService> aService =
      As<IQ3XApplicationSharingReceiverService>(rogue->GetProxyClientFactory()->CreateProxyClient(
          IQ3XApplicationSharingReceiverService::IID, aPublished->GetCommAddress(), mpHigh));
  const Ptr<IQ3XApplicationSharingReceiverService> rService(R->Service);
  R->Service->SetSharerSite(1);
  const size_t lists = SenderView->Lists.size();
  const size_t sentBefore = ServerRecord().size();
  Record.Clear();
  struct TCase {
    const char* What;
    std::function<void()> Attempt;
    const char* Warning;
  };
  const TCase cases[] = {
      {"AddReceiver under A's id", [&] { service->AddReceiver(rService, aInput, 2); },
       "AddReceiver(2) refused: the call came from site 4"},
      // R's own framework will not pass on a proxy of another site's object;
      // a modified client could, and the service refuses it then.
      {"AddReceiver with A's receiver service",
       [&] { EXPECT_ANY_THROW(service->AddReceiver(aService, aInput, 4)); }, ""},
      {"AddReceiver with A's input", [&] { service->AddReceiver(rService, aInput, 4); },
       "AddReceiver(4) refused: the input EncryptedInputSender_"},
      {"RemoveReceiver for A", [&] { service->RemoveReceiver(rService, 2); },
       "RemoveReceiver(2) refused: the call came from site 4"},
      {"A's listener switched on", [&] { aService->SetListenerEnabled(true); },
       "SetListenerEnabled refused: the call came from site 4, the sharer is site 1"},
      {"A's controller named", [&] { aService->SetControllerUserName("Rex"); },
       "SetControllerUserName refused: the call came from site 4"},
      {"a remote hand-over",
       [&] {
         As<IQ3XLocalApplicationSharingSenderService>(
             rogue->GetProxyClientFactory()->CreateProxyClient(IQ3XLocalApplicationSharingSenderService::IID,
                                                               sender, mpHigh))
             ->ShareControlWith(RawByteString("4"));
       },
       ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TLogCapture log;
    try {
      c.Attempt();
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
    }
    if (*c.Warning)
      EXPECT_TRUE(TMediaSites::PumpUntil([&] { return Logged(log, c.Warning) > 0; }));
    else
      TMediaSites::PumpUntil([] { return false; }, 300);
    // R may hear the share's name (every joining viewer does); A hears nothing.
    for (const std::string& line : Record.Copy()) EXPECT_TRUE(line.starts_with("R SetSharingName")) << line;
    EXPECT_EQ(Service->SelectedAttendeeID(), "");
    EXPECT_FALSE(A->Listener->IsEnabled());
    EXPECT_EQ(SenderView->Lists.size(), lists) << "the attendee list changed";
    // The sharer called nobody's service but R's.
    const auto sent = ServerRecord();
    for (size_t i = sentBefore; i < sent.size(); ++i) EXPECT_TRUE(sent[i].starts_with("R ")) << sent[i];
  }
  // Control for A still goes to A's own chain, and only A's input counts.
  ShareControlWith("2");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(true)", "A SetControllerUserName(Ann)"}));
  ASSERT_TRUE(UntilAViewersKeysArrive(*A));
  R->Key('r');
  A->Key('a');
  ASSERT_TRUE(ProbeSaw("R:a"));
  EXPECT_EQ(Count("P:r"), 0);
  ShareControlWith("");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(false)"}));
}

// R publishes an input of its own, encrypted with A's key, and registers
// it under its own id: while A controls the sharer never reads it, and once
// R controls, the sharer decrypts R's input with R's key only, so what R
// made with A's key is not performed while R's own keys are.
TEST_F(SharingMeeting, InputThatTheRogueEncryptsWithAnotherViewersKeyIsNeverPerformed) {
  TMediaSite& rogue = *R->Site;
  ASSERT_TRUE(rogue.FetchKeyOf(*A->Site));
  const TQ3XSecureString aKey = RogueKeyOf(2), rKey = RogueKeyOf(4);
  ASSERT_NE(static_cast<const char*>(aKey), nullptr);
  ASSERT_FALSE(SameSecret(aKey, rKey));
  const IQ3XMediaFilterPtr forger =
      rogue.Engine->CreateRemoteFilter("MfByPass", TQ3XPropertiesFactory().CreateProperties(), mpHigh);
  As<IQ3XMediaStreamsReceiver>(forger)->ChangeMedia(0,
                                                    Bag({{"Format", cInputMediaFormat}, {"Crypted", true}}),
                                                    TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  const std::string forged = rogue.Publish(forger, 0, "EncryptedInputSender");
  auto send = [&](const std::vector<Ptr<IQ3XMediaSample>>& ASamples) {
    for (const Ptr<IQ3XMediaSample>& sample : ASamples)
      As<IQ3XMediaStreamsReceiver>(forger)->Receive(0, sample);
  };
  A->Join();
  R->Service->SetSharerSite(1);
  const Ptr<IQ3XApplicationSharingSenderService> service =
      As<IQ3XApplicationSharingSenderService>(FrameworkOf(rogue)->GetProxyClientFactory()->CreateProxyClient(
          IQ3XApplicationSharingSenderService::IID, TQ3XCommAddress(A->Services->Address()), mpHigh));
  service->AddReceiver(Ptr<IQ3XApplicationSharingReceiverService>(R->Service), RawByteString(forged), 4);
  ASSERT_TRUE(Record.WaitFor({"A SetSharingName(Sam - Screen)", "R SetSharingName(Sam - Screen)"}))
      << testing::PrintToString(Record.Copy());

  // A controls: R's forged keys reach nothing, A's own do.
  ShareControlWith("2");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(true)"}));
  ASSERT_TRUE(UntilAViewersKeysArrive(*A));
  send(Forged('q', aKey));
  A->Key('a');
  ASSERT_TRUE(ProbeSaw("R:a"));
  EXPECT_EQ(Count("P:q"), 0) << SeenText();

  // R controls: its input is read with its own key only.
  Record.Clear();
  ShareControlWith("4");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(false)", "R SetListenerEnabled(true)"}));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    return As<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(forger)->GetOuput(0))->HasRegisteredClient();
  }));
  send(Forged('q', aKey));
  send(Forged('w', rKey));
  ASSERT_TRUE(ProbeSaw("R:w")) << SeenText();
  EXPECT_EQ(Count("P:q"), 0) << SeenText();
  EXPECT_EQ(Count("P:w"), 1) << SeenText();
  for (const std::string& line : Record.Copy())
    EXPECT_FALSE(line.starts_with("A SetListenerEnabled(true)")) << line;
  ShareControlWith("");
  ASSERT_TRUE(Record.WaitFor({"R SetListenerEnabled(false)"}));
}

// Framework addresses are handed out in sequence: R guesses the address of
// the sharer's decryption input for A and sends it A-keyed input (and a
// media change that would replace its format) straight, past the multicast
// group. The input takes calls from A's site only: R's are dropped with one
// warning, A's keep being performed.
TEST_F(SharingMeeting, SamplesSentToTheSharersInputFromAnotherSiteThanItsServersAreDropped) {
  ASSERT_TRUE(R->Site->FetchKeyOf(*A->Site));
  const TQ3XSecureString aKey = RogueKeyOf(2);
  ASSERT_NE(static_cast<const char*>(aKey), nullptr);
  A->Join();
  ASSERT_TRUE(Record.WaitFor({"A SetSharingName(Sam - Screen)", "A SetControllerUserName()"}));
  ShareControlWith("2");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(true)"}));
  ASSERT_TRUE(UntilAViewersKeysArrive(*A));
  // The address R would find by counting: the one the input of A's
  // decryption filter got on the sharer's site.
  const IQ3XMediaFilterPtr decryption = Service->ControllerDecryptionFilter();
  ASSERT_TRUE(decryption);
  const Ptr<IQ3XStreamClient> input = As<IQ3XMediaStreamsReceiver>(decryption)->GetInput(0);
  const Ptr<IQ3XInterfaceProxyCommServer> published =
      Query<IQ3XInterfaceProxyCommServer>(FrameworkOf(*S)->GetProxyServerList()->GetByProxiedInterface(
          IInterfacePtr(input), IQ3XStreamClient::IID, TQ3XCommAddress()));
  ASSERT_TRUE(published);
  const TQ3XCommAddress address = published->GetCommAddress();
  ASSERT_EQ(address.SiteId(), 1);
  const Ptr<IQ3XStreamClient> guessed =
      As<IQ3XStreamClient>(FrameworkOf(*R->Site)->GetProxyClientFactory()->CreateProxyClient(
          IQ3XStreamClient::IID, address, mpHigh));
  TLogCapture log;
  for (const Ptr<IQ3XMediaSample>& sample : Forged('q', aKey)) guessed->Receive(sample);
  guessed->ChangeMedia(Bag({{"Format", "Other"}, {"Crypted", true}}),
                       TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  for (const Ptr<IQ3XMediaSample>& sample : Forged('w', aKey)) guessed->Receive(sample);
  const std::string dropped = "Receive of input 0 from 4.";
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return Logged(log, dropped) == 1; }))
      << testing::PrintToString(log->Texts());
  EXPECT_EQ(Logged(log, "dropped: the client's server is on site 2"), 1);
  // A's own input still flows, through the same input.
  A->Key('a');
  ASSERT_TRUE(ProbeSaw("R:a")) << SeenText();
  EXPECT_EQ(Count("P:q"), 0) << SeenText();
  EXPECT_EQ(Count("P:w"), 0) << SeenText();
  EXPECT_EQ(Count("P:a"), 1) << SeenText();
  EXPECT_EQ(Logged(log, "dropped: the client's server is on site"), 1) << "a flood warns once";
  ShareControlWith("");
  ASSERT_TRUE(Record.WaitFor({"A SetListenerEnabled(false)"}));
}

// A share is the site's that registered it: R registers a share (here only
// its address, on R's site) whose properties claim S's site and name S's
// picture. A's picture filter takes it as R's share and refuses S's picture.
TEST_F(SharingMeeting, AShareIsItsRegisteringSitesWhateverItsPropertiesClaim) {
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return A->Services->Address() != 0; }));
  const std::string picture =
      A->Services->Properties()->GetParam(RawByteString(cSharingSenderMediaFilterAddress)).ToString();
  TLogCapture log;
  A->Receiver = Make<TQ3XApplicationSharingReceiver>(A->Site->Engine, Ptr<IQ3XInputListener>(A->Listener),
                                                     Ptr<IQ3XApplicationSharingReceiverService>(A->Service),
                                                     FrameworkOf(*A->Site)->GetProxyClientFactory(), "");
  A->Receiver->StartRender(Bag({{cSharingSenderMediaFilterAddress, picture},
                                {cSharingCommAddress, MakeCommAddress(4, 77).Value},
                                {"SiteID", 1}}),
                           A->Site->Site(), Ptr<IQ3XSharingReceiverSceneView>(A->View));
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return Logged(log, "of site 1, not of site 4") == 1; }))
      << testing::PrintToString(log->Texts());
}

}  // namespace
}  // namespace q3x::sharing_services_test
