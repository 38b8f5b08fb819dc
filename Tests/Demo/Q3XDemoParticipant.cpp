#include "Demo/Q3XDemoParticipant.h"

#include "Demo/Q3XDemoText.h"

#include <climits>
#include <map>
#include <set>

#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientNextGenImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/GatewayRemote/Q3XGatewayRemote.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingContentManagerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoConferenceSender/Q3XVideoConferenceSenderMediaFilter.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x::demo {

// Named, not anonymous: the participant's state holds these types, and a
// unity build includes this file into another.
namespace participant_detail {

// At most this many other sites are followed (their keys fetched, their
// chat outputs read): a meeting of the demo holds a few people.
constexpr size_t cDemoMaxPartners = 64;

Ptr<IQ3XProperties> DemoBag() { return MakeAs<IQ3XProperties, TQ3XProperties>(); }

std::string DemoTextParam(const Ptr<IQ3XProperties>& AProperties, const char* AName) {
  if (!AProperties || !AProperties->ContainsParam(RawByteString(AName))) return {};
  try {
    return AProperties->GetParam(RawByteString(AName)).ToString();
  } catch (const std::exception&) {
    return {};
  }
}

// The registry's calls, taken on the main thread from the meeting server
// only, handed to the participant while it listens.
class TDemoRegistryListener : public TQ3XRemotableObject,
                              public IQ3XCommServiceRegistryChangeAware,
                              public IQ3XServerCallsOnly {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommServiceRegistryChangeAware, IQ3XServerCallsOnly)
  using THandler = std::function<void(bool, int64_t, const std::string&, const Ptr<IQ3XProperties>&)>;
  explicit TDemoRegistryListener(THandler AHandler) : FHandler(std::move(AHandler)) {
    SetRemoteCallType(rtInMainThread);
  }
  void Detach() { FHandler = nullptr; }
  void ServiceRegistered(int64_t AAddress, const RawByteString& AKind,
                         const Ptr<IQ3XProperties>& AProperties) override {
    if (FHandler) FHandler(true, AAddress, AKind.str(), AProperties);
  }
  void ServiceUnregistered(int64_t AAddress, const RawByteString& AKind,
                           const Ptr<IQ3XProperties>& AProperties) override {
    if (FHandler) FHandler(false, AAddress, AKind.str(), AProperties);
  }

 private:
  THandler FHandler;
};

// Answers each text of another site once, on the main thread.
class TDemoChatAnswerer : public TInterfacedObject, public IQ3XChatCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatCallBack)
  using THandler = std::function<void(int32_t, const std::string&, const std::string&)>;
  explicit TDemoChatAnswerer(THandler AHandler) : FHandler(std::move(AHandler)) {}
  void Detach() { FHandler = nullptr; }
  void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override {
    if (FHandler) FHandler(ASiteID, ANickname, AText);
  }

 private:
  THandler FHandler;
};

}  // namespace participant_detail

using namespace participant_detail;

struct TDemoParticipant::TImpl {
  test::TMediaSite& Site;
  TDemoParticipantOptions Options;
  Ptr<IQ3XCommFramework> Framework;
  IQ3XMediaFilterPtr Sender;
  std::string VideoName;
  TQ3XCommAddress VideoAddress;
  Ptr<TQ3XChatManager> Chat;
  Ptr<TDemoChatAnswerer> Answerer;
  Ptr<TDemoRegistryListener> Listener;
  // The services it registered, in order.
  std::vector<std::pair<TQ3XCommAddress, std::string>> Registered;
  // The sites whose key was asked for, and the chat output followed per site.
  std::set<int32_t> KeysAsked;
  std::map<int32_t, std::string> ChatOf;
  // The conference output of each other site's audio/video service.
  std::map<int32_t, std::string> VideoOf;
  std::vector<std::string> Heard;
  int Answers = 0;
  bool Started = false;

  TImpl(test::TMediaSite& ASite, TDemoParticipantOptions AOptions)
      : Site(ASite), Options(std::move(AOptions)) {}

  Ptr<IQ3XCommServiceRegistry> Registry() { return Framework->GetCommServiceRegistry(); }

  void Register(TQ3XCommAddress AAddress, const char* AKind, const Ptr<IQ3XProperties>& AProperties) {
    Registry()->RegisterService(int64_t(AAddress.Value), RawByteString(AKind), AProperties);
    Registered.emplace_back(AAddress, AKind);
  }

  void Start() {
    Framework = Ptr<IQ3XCommFramework>(Site.Client->framework);
    // The conference sender, published for the meeting and started on the
    // synthetic camera (and the sound source when there is one).
    Sender = Site.Engine->CreateRemoteFilter("MfVideoConfSender", DemoBag(), mpHigh);
    VideoName = Site.Engine->PublishRemote(Sender, 0, cVidConfSendBaseName);
    std::string base;
    TQ3XPublishedOutputNameManager().Decode(VideoName, base, VideoAddress);
    const auto sender = As<IQ3XVideoConferenceSenderMediaFilter>(Sender);
    sender->SelectSettings(!Options.Microphone.empty(), true, Options.Camera, Options.Width, Options.Height,
                           Options.FrameRate, Options.Microphone, INT32_MAX, vcuWebConf, nullptr);
    sender->Start();
    // The chat, as the client has it: texts of others reach the answerer.
    Chat = Make<TQ3XChatManager>(
        MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(Site.Engine),
        MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(Site.Engine), Options.Nickname);
    Answerer = Make<TDemoChatAnswerer>(
        [this](int32_t ASite, const std::string& ANickname, const std::string& AText) {
          // A bounded record: the demo program runs for hours.
          if (Started && ASite != Site.Site() && Heard.size() < 1000)
            Heard.push_back(std::to_string(ASite) + "|" + ANickname + "|" + AText);
          if (Options.Answers) Answer(ASite, AText);
        });
    Chat->SetChatCallBack(Ptr<IQ3XChatCallBack>(Answerer));
    // What the content manager registers for a participant that may send.
    Register(Site.ServerKeyAddress(), cServerKeyServiceKind, DemoBag());
    Ptr<IQ3XProperties> chat = DemoBag();
    chat->SetParam(RawByteString(cAddressChatServiceProperty),
                   TQ3XVariant(Chat->GetLocalAdressChatService()));
    Register(Framework->GetCommAddressGenerator()->GetUniqueAddress(), cChatServiceKind, chat);
    Ptr<IQ3XProperties> av = DemoBag();
    av->SetParam(RawByteString(cNicknameProperty), TQ3XVariant(Options.Nickname));
    av->SetParam(RawByteString(cGatewayRemoteDisabledProperty), TQ3XVariant(true));
    av->SetParam(RawByteString(cOutputFilterProperty), TQ3XVariant(int64_t(VideoAddress.Value)));
    Register(Framework->GetCommAddressGenerator()->GetUniqueAddress(), cAudioVideoServerServiceKind, av);
    Listener = Make<TDemoRegistryListener>(
        [this](bool AOn, int64_t AAddress, const std::string& AKind, const Ptr<IQ3XProperties>& AProperties) {
          if (AOn)
            Arrived(TQ3XCommAddress(AAddress), AKind, AProperties);
          else
            Left(TQ3XCommAddress(AAddress), AKind);
        });
    Registry()->RegisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(Listener));
    Started = true;
  }

  // Another site's service: its server key is asked for (once a site), its
  // chat output followed (once a site, and only an output of that site:
  // the chat manager refuses any other).
  void Arrived(TQ3XCommAddress AAddress, const std::string& AKind, const Ptr<IQ3XProperties>& AProperties) {
    const int32_t site = AAddress.SiteId();
    if (!Started || site == Site.Site() || site <= 0) return;
    if (AKind == cServerKeyServiceKind) {
      if (KeysAsked.count(site) || KeysAsked.size() >= cDemoMaxPartners) return;
      KeysAsked.insert(site);
      // The exchange waits for the other site's answer: not on the main
      // thread.
      QueueProc(GetDefaultThreadPool(), [keys = Site.KeysProvider, AAddress]() mutable {
        keys->AddServerKey(AAddress);
        keys = nullptr;
      });
    } else if (AKind == cChatServiceKind) {
      const std::string chat = DemoTextParam(AProperties, cAddressChatServiceProperty);
      int32_t named = 0;
      if (ChatOf.count(site) || ChatOf.size() >= cDemoMaxPartners || !SiteOfPublishedName(chat, named) ||
          named != site)
        return;
      Chat->AddChatUserService(chat, site);
      ChatOf[site] = chat;
    } else if (AKind == cAudioVideoServerServiceKind) {
      // Only an output of the site that registered the service.
      const std::string output = DemoTextParam(AProperties, cOutputFilterProperty);
      int64_t address = 0;
      try {
        address = std::stoll(output);
      } catch (const std::exception&) {
        return;
      }
      if (TQ3XCommAddress(address).SiteId() != site ||
          (!VideoOf.count(site) && VideoOf.size() >= cDemoMaxPartners))
        return;
      VideoOf[site] = std::string(cVidConfSendBaseName) + "_" + output;
    }
  }

  void Left(TQ3XCommAddress AAddress, const std::string& AKind) {
    const int32_t site = AAddress.SiteId();
    if (Started && AKind == cAudioVideoServerServiceKind) VideoOf.erase(site);
    if (!Started || AKind != cChatServiceKind) return;
    auto it = ChatOf.find(site);
    if (it == ChatOf.end()) return;
    Chat->RemoveChatUserService(it->second);
    ChatOf.erase(it);
  }

  void Answer(int32_t ASite, const std::string& AText) {
    if (!Started || ASite == Site.Site()) return;
    const std::string answer = AnswerTo(AText);
    if (answer.empty()) return;
    Chat->SendText(Options.Nickname, answer);
    ++Answers;
  }

  void Stop() {
    if (!Started) return;
    Started = false;
    if (Listener) {
      Listener->Detach();
      try {
        Registry()->UnregisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(Listener));
      } catch (const std::exception&) {
      }
    }
    for (auto it = Registered.rbegin(); it != Registered.rend(); ++it) {
      try {
        Registry()->UnregisterService(int64_t(it->first.Value), RawByteString(it->second));
      } catch (const std::exception&) {
      }
    }
    Registered.clear();
    if (Answerer) Answerer->Detach();
    if (Chat) Chat->Finalize();
    Chat = nullptr;
    if (Sender) As<IQ3XVideoConferenceSenderMediaFilter>(Sender)->Stop(true);
    Sender = nullptr;
    Listener = nullptr;
    Answerer = nullptr;
    Framework = nullptr;
  }
};

TDemoParticipant::TDemoParticipant(test::TMediaSite& ASite, TDemoParticipantOptions AOptions)
    : FImpl(std::make_unique<TImpl>(ASite, std::move(AOptions))) {}

TDemoParticipant::~TDemoParticipant() { Stop(); }

void TDemoParticipant::Start() { FImpl->Start(); }
void TDemoParticipant::Stop() { FImpl->Stop(); }
std::string TDemoParticipant::VideoOutputName() const { return FImpl->VideoName; }
std::string TDemoParticipant::ChatOutputName() const {
  return FImpl->Chat ? FImpl->Chat->GetLocalAdressChatService() : std::string();
}
int TDemoParticipant::Answered() const { return FImpl->Answers; }
int TDemoParticipant::ChatPartners() const { return int(FImpl->ChatOf.size()); }

void TDemoParticipant::Say(const std::string& AText) {
  if (FImpl->Started) FImpl->Chat->SendText(FImpl->Options.Nickname, AText);
}

std::vector<std::string> TDemoParticipant::Heard() const { return FImpl->Heard; }

std::string TDemoParticipant::VideoOutputOf(int32_t ASite) const {
  const auto it = FImpl->VideoOf.find(ASite);
  return it == FImpl->VideoOf.end() ? std::string() : it->second;
}

std::string TDemoParticipant::AnswerTo(const std::string& AText) { return DemoAnswerTo(AText); }

}  // namespace q3x::demo
