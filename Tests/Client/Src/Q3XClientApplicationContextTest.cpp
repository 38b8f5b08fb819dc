#include "Client/Src/Q3XClientApplicationContext.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Client/Src/Q3XAudioVideoMeetingSettings.h"
#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/UI/Scene/Contact/Impl/Q3XAsyncMeetingConnectionServiceImpl.h"
#include "Client/Src/UI/Scene/StartMeeting/Impl/Q3XMeetingConnectionServiceImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Client/Src/impl/Q3XAnimatedSplashScreenImpl.h"
#include "Client/Src/impl/Q3XMeetingConnectorImpl.h"
#include "Client/Src/impl/Q3XPassiveRemoteRoomImpl.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Network/Core/Q3XClientConnectHelper.h"
#include "Packages/Network/Security/Q3XRandomDataGenerator.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XSecureHeap.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Security/MediaCrypto/Q3XDH.h"
#include "Support/Q3XClientContextNames.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Async/Q3XQMDSComMgr.h"
#include "WebServices/Async/Q3XTokenManager.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::client_context_test {

using Scope = EQ3XAudioVideoMeetingSettingsScope;

Ptr<TQ3XAudioVideoMeetingSettings> MeetingSettings() {
  return TQ3XSingleton<TQ3XAudioVideoMeetingSettings>::GetInstance();
}

// A real context that notes every name published in it, and what the
// no-video switches and the log held at that moment.
class TRecordingContext final : public TQ3XApplicationContext {
 public:
  struct TEntry {
    std::string Name;
    bool NoVideoSettings;  // the three Global no-video switches, all set
    size_t LogLines;
  };
  explicit TRecordingContext(test::TLogCapture& ALog) : FLog(ALog) {}

  bool AddContextObject(const std::string& AName, TObject* AObject) override {
    Note(AName);
    return TQ3XApplicationContext::AddContextObject(AName, AObject);
  }
  bool AddContextObject(const std::string& AName, const IInterfacePtr& AObject) override {
    Note(AName);
    return TQ3XApplicationContext::AddContextObject(AName, AObject);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const TEntry& e : Entries) names.push_back(e.Name);
    return names;
  }
  std::vector<TEntry> Entries;

 private:
  void Note(const std::string& AName) {
    Ptr<TQ3XAudioVideoMeetingSettings> s = MeetingSettings();
    Entries.push_back({AName, s->GetNoReceiveVideo() && s->GetNoSendVideo() && s->GetNoReceiveSharing(),
                       FLog->Lines().size()});
  }
  test::TLogCapture& FLog;
};

class ClientApplicationContextTest : public testing::Test {
 protected:
  ~ClientApplicationContextTest() override {
    if (FContext) {
      FinalizeIntf(FContext->GetContextObjectIntf(cCtxQMDSComMgr));
      FinalizeIntf(FContext->GetContextObjectIntf(cCtxPassiveRemoteRoom));
      FContext->Clear();
    }
    ClearClientConfig();
    SetConnectInfos(nullptr);
    TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
    MeetingSettings()->ResetScope(Scope::Global);
  }

  void Fill(const std::optional<TQ3XParameterList>& AArguments) {
    FContext = Make<TRecordingContext>(FLog);
    FillClientApplicationContext(Ptr<IQ3XApplicationContext>(FContext), AArguments);
  }

  test::TLogCapture FLog;
  Ptr<TRecordingContext> FContext;
};

const std::vector<std::string>& kPublicationOrder = test::kClientContextNames;

struct TLaunchCase {
  const char* Name;
  std::optional<TQ3XParameterList> Arguments;
  bool NoVideo;
  bool Gateway;
};

TEST_F(ClientApplicationContextTest, PublishesTheTwentyObjectsInOrderWithTheSwitchesOfTheCommandLine) {
  const TLaunchCase cases[] = {
      {"no arguments", std::nullopt, false, false},
      {"/NoVideo", TQ3XParameterList{"/NoVideo"}, true, false},
      {"/silent", TQ3XParameterList{"/silent"}, false, true},
  };
  for (const TLaunchCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The switches of an earlier run stay until a new one sets them.
    MeetingSettings()->SetNoReceiveVideo(Scope::Global, !c.NoVideo);
    FLog->Reset();
    Fill(c.Arguments);
    EXPECT_EQ(FContext->Names(), kPublicationOrder);

    // "/NoVideo" holds before any object besides the parameters exists.
    ASSERT_GE(FContext->Entries.size(), 2u);
    EXPECT_EQ(FContext->Entries[1].NoVideoSettings, c.NoVideo);
    EXPECT_EQ(MeetingSettings()->GetNoSendAudio(), false);
    EXPECT_EQ(MeetingSettings()->GetNoReceiveVideo(), c.NoVideo);

    // The OpenSSL line comes once, after the command line, before "OSTools".
    const std::vector<test::TLoggedLine> lines = FLog->Lines();
    size_t at = lines.size(), count = 0;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].Text.rfind("OpenSSL loaded from path: ", 0) == 0) {
        at = i;
        ++count;
      }
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(lines[at].Level, lvInfo);
    EXPECT_EQ(lines[at].Text, OpenSSLLoadedLine(GetProgramDir()));
    EXPECT_GE(at, FContext->Entries[0].LogLines);
    EXPECT_LT(at, FContext->Entries[1].LogLines);

    // The features manager of the headless mode forces audio and video up
    // to 4K.
    Ptr<IQ3XUserFeaturesManager> features =
        Query<IQ3XUserFeaturesManager>(FContext->GetContextObjectIntf(cCtxFeaturesManager));
    ASSERT_NE(features, nullptr);
    IQ3XStrStrMapPtr sent = NewUStrUStrMap();
    sent->AddOrSetValue("AudioVideo", "false");
    sent->AddOrSetValue("AudioVideo_MaxVideoSize", "Medium");
    features->SetFeatures(sent);
    EXPECT_EQ(features->IsFeatureOn("AudioVideo", true), c.Gateway);
    EXPECT_EQ(features->GetFeatureOption("AudioVideo_MaxVideoSize"), c.Gateway ? "4K" : "Medium");

    // The token manager is the real one, not managing anyone yet.
    Ptr<IQ3XTokenManager> tokens = Query<IQ3XTokenManager>(FContext->GetContextObjectIntf(cCtxTokenManager));
    ASSERT_NE(tokens, nullptr);
    EXPECT_FALSE(tokens->IsManaging());

    // The server communication manager is the real one, with its factories.
    Ptr<IQ3XQMDSComMgr> comMgr = Query<IQ3XQMDSComMgr>(FContext->GetContextObjectIntf(cCtxQMDSComMgr));
    ASSERT_NE(comMgr, nullptr);
    EXPECT_NE(comMgr->GetAsyncLoginServiceRESTFactory(), nullptr);
    EXPECT_FALSE(comMgr->IsWebSocketEnable());

    // The published connect infos are the process-wide ones.
    EXPECT_EQ(IInterfacePtr(GetConnectInfosSingleton()), FContext->GetContextObjectIntf(cCtxConnectInfos));
    // No passive remote room is configured: an empty list that does not
    // follow the meetings.
    auto* rooms =
        dynamic_cast<TQ3XPassiveRemoteRoom*>(FContext->GetContextObjectIntf(cCtxPassiveRemoteRoom).get());
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->GetItemsCount(), 0);
    EXPECT_EQ(rooms->ConnectionService(), nullptr);

    FinalizeIntf(FContext->GetContextObjectIntf(cCtxQMDSComMgr));
    FinalizeIntf(FContext->GetContextObjectIntf(cCtxPassiveRemoteRoom));
    FContext->Clear();
    FContext = nullptr;
    ClearClientConfig();
  }
}

TEST_F(ClientApplicationContextTest, TheMeetingConnectionServiceIsNotConnectedAndKeepsWhatItIsGiven) {
  Fill(TQ3XParameterList{"/silent"});
  Ptr<IQ3XMeetingConnectionService> service =
      Query<IQ3XMeetingConnectionService>(FContext->GetContextObjectIntf(cCtxMeetingConnectionService));
  ASSERT_NE(service, nullptr);
  EXPECT_FALSE(service->GetConnected());
  EXPECT_EQ(service->GetMeetingId(), 0);
  // The published service joins from the list of meetings to attend and
  // wraps the one that answers with the context's PoP evaluator.
  auto* async = dynamic_cast<TQ3XAsyncMeetingConnectionService*>(service.get());
  ASSERT_NE(async, nullptr);
  ASSERT_NE(dynamic_cast<TQ3XMeetingConnectionService*>(async->Wrapped().get()), nullptr);
  EXPECT_TRUE(SameObject(Query<IQ3XPopsEvaluator>(async->Wrapped()),
                         Query<IQ3XPopsEvaluator>(FContext->GetContextObjectIntf(cCtxPopsEvaluator))));
  auto* connector = dynamic_cast<TQ3XMeetingConnector*>(service->GetMeetingConnector().get());
  ASSERT_NE(connector, nullptr);
  EXPECT_TRUE(SameObject(connector->GetApplicationContext(), FContext));
  EXPECT_EQ(connector->GetClientCommunicator(), nullptr);
  auto* splash = dynamic_cast<TQ3XAnimatedSplashScreen*>(connector->SplashScreen().get());
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->LogoFileName(), GetResourceDir() + "logo_picto.png");
}

// The flags of the mapping that holds AAddress, as /proc/self/smaps writes
// them ("rd wr mr mw me dd ..."); empty when no mapping holds it.
std::string MappingFlags(const void* AAddress) {
  const auto at = reinterpret_cast<uintptr_t>(AAddress);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    uintptr_t from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &from, &to) == 2) {
      inside = at >= from && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

// The key agreement's numbers and every secret text are kept in memory that
// core dumps leave out: the secure heap exists once the program started,
// OpenSSL serves the private key from it, and secret texts live there
// (up to their share of it) or in pages of their own.
TEST_F(ClientApplicationContextTest, TheStartUpSetsUpTheSecureHeapAndSecretsStayOutOfCoreDumps) {
  Fill(TQ3XParameterList{"/silent"});
  ASSERT_EQ(CRYPTO_secure_malloc_initialized(), 1);
  {
    const size_t before = CRYPTO_secure_used();
    TQ3XDH dh;
    dh.GeneratePubKey();
    EXPECT_GT(CRYPTO_secure_used(), before);
  }
  const struct {
    const char* Name;
    size_t Length;
    bool InSecureHeap;
  } cases[] = {{"a media key", 32, true},
               {"a text beyond the share of secret texts", cSecureHeapTextShare, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TQ3XSecureString secret{std::string(c.Length, 'k')};
    const char* bytes = static_cast<const char*>(secret);
    EXPECT_EQ(CRYPTO_secure_allocated(bytes), c.InSecureHeap ? 1 : 0);
    EXPECT_NE(MappingFlags(bytes).find(" dd "), std::string::npos) << MappingFlags(bytes);
    EXPECT_EQ(secret, std::string(c.Length, 'k'));
  }
}

TEST(AudioVideoMeetingSettingsTest, ASwitchIsInForceWhenEitherScopeSetsItAndResetClearsOneScope) {
  Ptr<TQ3XAudioVideoMeetingSettings> s = Make<TQ3XAudioVideoMeetingSettings>();
  using TSetter = void (TQ3XAudioVideoMeetingSettings::*)(Scope, bool);
  using TGetter = bool (TQ3XAudioVideoMeetingSettings::*)();
  const std::pair<TSetter, TGetter> switches[] = {
      {&TQ3XAudioVideoMeetingSettings::SetNoSendVideo, &TQ3XAudioVideoMeetingSettings::GetNoSendVideo},
      {&TQ3XAudioVideoMeetingSettings::SetNoReceiveVideo, &TQ3XAudioVideoMeetingSettings::GetNoReceiveVideo},
      {&TQ3XAudioVideoMeetingSettings::SetNoSendAudio, &TQ3XAudioVideoMeetingSettings::GetNoSendAudio},
      {&TQ3XAudioVideoMeetingSettings::SetNoReceiveAudio, &TQ3XAudioVideoMeetingSettings::GetNoReceiveAudio},
      {&TQ3XAudioVideoMeetingSettings::SetNoReceiveSharing,
       &TQ3XAudioVideoMeetingSettings::GetNoReceiveSharing},
  };
  for (size_t i = 0; i < std::size(switches); ++i) {
    SCOPED_TRACE(i);
    auto [set, get] = switches[i];
    EXPECT_FALSE(((*s).*get)()) << "every switch starts false";
    ((*s).*set)(Scope::Meeting, true);
    EXPECT_TRUE(((*s).*get)());
    ((*s).*set)(Scope::Global, true);
    ((*s).*set)(Scope::Meeting, false);
    EXPECT_TRUE(((*s).*get)()) << "the Global value still forbids";
    // An audio-only meeting sets the Meeting scope; its end resets only it.
    ((*s).*set)(Scope::Meeting, true);
    s->ResetScope(Scope::Meeting);
    EXPECT_TRUE(((*s).*get)());
    s->ResetScope(Scope::Global);
    EXPECT_FALSE(((*s).*get)());
  }
  // One switch leaves the others alone.
  s->SetNoSendVideo(Scope::Global, true);
  EXPECT_FALSE(s->GetNoReceiveVideo());
  EXPECT_FALSE(s->GetNoReceiveSharing());
}

TEST(RandomDataGeneratorTest, GivesTheAskedNumberOfFreshBytes) {
  Ptr<IQ3XRandomDataGenerator> g = MakeAs<IQ3XRandomDataGenerator, TQ3XRandomDataGenerator>();
  EXPECT_ANY_THROW(g->RandomBytes(0));  // a zero count is a caller's fault
  const std::vector<uint8_t> a = g->RandomBytes(32), b = g->RandomBytes(32);
  ASSERT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_NE(a, std::vector<uint8_t>(32, 0));
}

}  // namespace q3x::client_context_test
