// The demo meeting's scripted participant on site 1 of the loopback
// meeting, seen from site 2 as a client sees it: the services it
// publishes, its picture and tone decoded with its key, and its answers to
// the chat texts site 2 writes through a chat manager of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/AudioVideoServer/Q3XAudioVideoServerTestKit.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/InMeeting/impl/Q3XInMeetingContentManagerImpl.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Media/VoiceEngine/Q3XVoiceEngineSingleton.h"
#include "Demo/Q3XDemoParticipant.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XSteadySine.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestPulseAudio.h"
#include "Support/Q3XVoiceTestSupport.h"

namespace q3x::demo_participant_test {

using test::TMediaSite;
using test::TMediaSites;

// The registry's calls on site 2 about the services a participant
// publishes ("+kind site.obj", "-kind site.obj"; the media graph's own
// publications left out), with the properties of each registration.
class TSeenServices : public TQ3XRemotableObject, public IQ3XCommServiceRegistryChangeAware {
 public:
  Q3X_IMPLEMENTS(TQ3XRemotableObject, IQ3XCommServiceRegistryChangeAware)
  TSeenServices() { SetRemoteCallType(rtInMainThread); }
  // Entries are kept in order of arrival, such as "+ChatService 1.5". The properties are stored by
  // kind alone, so a later registration of the same kind replaces the earlier one.
  void ServiceRegistered(int64_t A, const RawByteString& AKind, const Ptr<IQ3XProperties>& AProps) override {
    if (AKind.str() == "OuputFilterService") return;
    Seen.push_back("+" + AKind.str() + " " + TQ3XCommAddress(A).ToString());
    Properties[AKind.str()] = AProps;
  }
  // Only the list changes: the properties of a withdrawn service can still be read through Text.
  void ServiceUnregistered(int64_t A, const RawByteString& AKind, const Ptr<IQ3XProperties>&) override {
    if (AKind.str() == "OuputFilterService") return;
    Seen.push_back("-" + AKind.str() + " " + TQ3XCommAddress(A).ToString());
  }
  // Gives "-" for a kind that was not seen as well as for a parameter that is not there, so a
  // comparison fails readably instead of on a null pointer. The lookup adds an empty entry for an
  // unknown kind.
  std::string Text(const std::string& AKind, const char* AName) {
    const Ptr<IQ3XProperties>& p = Properties[AKind];
    return p && p->ContainsParam(RawByteString(AName)) ? p->GetParam(RawByteString(AName)).ToString() : "-";
  }
  std::vector<std::string> Seen;
  std::map<std::string, Ptr<IQ3XProperties>> Properties;
};

// A checksum of each decoded picture.
class TPictureSums : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  TPictureSums() : FInput(Make<TQ3XStreamClient>(0, this)) {}
  // FInput was made with a plain pointer to this object, so it is disconnected before the object
  // goes.
  ~TPictureSums() override { As<IQ3XConnectableStreamClient>(FInput)->Disconnect(); }
  bool ChangeMedia(int32_t, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    return true;
  }
  // Samples are hashed under the lock because the test reads the list from the main thread. Equal
  // pictures give equal sums, so a still picture would show as one distinct value. The list stops
  // at 100 entries, and the main thread is woken so that a waiting PumpUntil looks again.
  void Receive(int32_t, const Ptr<IQ3XMediaSample>& ASample) override {
    const std::string_view bytes(reinterpret_cast<const char*>(ASample->Buffer()), size_t(ASample->Length()));
    std::lock_guard g(FLock);
    if (FSums.size() < 100) FSums.push_back(std::hash<std::string_view>()(bytes));
    WakeMainThread();
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t) override { return FInput; }
  std::vector<size_t> Sums() {
    std::lock_guard g(FLock);
    return FSums;
  }

 private:
  Ptr<IQ3XStreamClient> FInput;
  std::mutex FLock;
  std::vector<size_t> FSums;
};

// The texts site 2's chat manager shows: "nickname|text".
class TShownTexts : public TInterfacedObject, public IQ3XChatCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatCallBack)
  void ReceivedText(int32_t ASite, const std::string& ANickname, const std::string& AText) override {
    // An entry has three parts, site first, for example "1|Robin Demo|Thanks! You wrote:
    // \"hello\"".
    Texts.push_back(std::to_string(ASite) + "|" + ANickname + "|" + AText);
  }
  // Matches whole entries only, so the site and the nickname have to be right as well as the text.
  long Count(const std::string& AText) const { return std::count(Texts.begin(), Texts.end(), AText); }
  std::vector<std::string> Texts;
};

// The id and the mode match the defaults of TDemoParticipantOptions (synth0, 640 by 360 at 15), so
// Start needs no camera settings of its own.
constexpr const char* cDemoCameras = "camera synth0 Demo Camera\ncap 640x360@15\n";

// Site 1 (Robin) carries the participant under test and site 2 (Other) plays the client that
// watches it. SetUp only adds the sites; each test calls Start itself, so that it can put
// listeners or sound devices in place first.
struct DemoParticipant : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(Window.Start(true)) << "no X session";
    Env = std::make_unique<test::TEnvGuard>("VEXLO_CAMERA_LIST",
                                            Dir.Write("cameras.txt", cDemoCameras).c_str());
    Robin = &Sites.Add(1);
    Other = &Sites.Add(2);
  }
  void TearDown() override {
    // The participant goes first: it withdraws its services and stops its sender through site 1,
    // which must still exist then.
    Participant.reset();
    Receiver.Stop();
    if (Chat) Chat->Finalize();
    // The condition never holds, so this just runs the main thread for 50 ms and lets calls
    // already queued there finish before the members are destroyed.
    TMediaSites::PumpUntil([] { return false; }, 50);
    // Sine is set only by the tone test, the one that also sets up the voice engine.
    if (Sine) ReleaseVoiceEngine();
  }
  void Start(const std::string& AMicrophone = "") {
    demo::TDemoParticipantOptions o;
    // An empty name makes the participant select its conference sender without sound.
    o.Microphone = AMicrophone;
    Participant = std::make_unique<demo::TDemoParticipant>(*Robin, o);
    Participant->Start();
  }
  // Site 2 publishes its key and chat output as a client does.
  void PublishSiteTwo() {
    Chat = Make<TQ3XChatManager>(
        MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(Other->Engine),
        MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(Other->Engine), "Guest");
    // Set before the services are registered, so that no answer can arrive without a receiver.
    Chat->SetChatCallBack(Ptr<IQ3XChatCallBack>(Shown));
    Ptr<IQ3XCommFramework> framework(Other->Client->framework);
    const Ptr<IQ3XCommServiceRegistry> registry = framework->GetCommServiceRegistry();
    // On site 1 this registration makes the participant fetch site 2's key on a pool thread;
    // without that key it can't read site 2's encrypted texts.
    registry->RegisterService(int64_t(Other->ServerKeyAddress().Value), RawByteString(cServerKeyServiceKind),
                              MakeAs<IQ3XProperties, TQ3XProperties>());
    auto chat = MakeAs<IQ3XProperties, TQ3XProperties>();
    // The output name has to belong to the same site as the service's address, here 2; otherwise
    // the participant ignores the service and ChatPartners stays 0.
    chat->SetParam(RawByteString(cAddressChatServiceProperty),
                   TQ3XVariant(Chat->GetLocalAdressChatService()));
    registry->RegisterService(int64_t(framework->GetCommAddressGenerator()->GetUniqueAddress().Value),
                              RawByteString(cChatServiceKind), chat);
  }

  test::RendererWindow Window;
  test::TMediaTestLeftovers Leftovers;
  test::TTempDir Dir;
  std::unique_ptr<test::TEnvGuard> Env;
  std::unique_ptr<test::TSteadySine> Sine;
  // Declared before Participant, Receiver and Chat, and therefore destroyed after them: the
  // participant keeps a reference to one of these sites.
  TMediaSites Sites;
  TMediaSite *Robin = nullptr, *Other = nullptr;
  std::unique_ptr<demo::TDemoParticipant> Participant;
  test::TConferenceReceivingSite Receiver;
  Ptr<TQ3XChatManager> Chat;
  Ptr<TShownTexts> Shown = Make<TShownTexts>();
};

// What a client's content manager reads: its key service at its published
// key, its chat output and its conference output, each an address of its
// own site; they go when it stops.
TEST_F(DemoParticipant, PublishesItsKeyChatAndConferenceServicesOfItsOwnSite) {
  // Listening starts before the participant does, so the list holds its registrations from the
  // first one on.
  auto seen = Make<TSeenServices>();
  Ptr<IQ3XCommFramework>(Other->Client->framework)
      ->GetCommServiceRegistry()
      ->RegisterChangeListener(Ptr<IQ3XCommServiceRegistryChangeAware>(seen));
  Start();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return seen->Seen.size() >= 3; })) << seen->Seen.size();
  ASSERT_EQ(seen->Seen.size(), 3u);
  // The order is the one in which the participant's Start registers: key, chat, audio/video. The
  // key service sits at the site's known key address; the other two get generated addresses, so
  // only their site prefix "1." is checked.
  EXPECT_EQ(seen->Seen[0], "+ServerKeyService " + Robin->ServerKeyAddress().ToString());
  EXPECT_TRUE(seen->Seen[1].starts_with("+ChatService 1.")) << seen->Seen[1];
  EXPECT_TRUE(seen->Seen[2].starts_with("+AudioVideoServerService 1.")) << seen->Seen[2];
  const std::string chat = seen->Text(cChatServiceKind, cAddressChatServiceProperty);
  // Compared while the participant runs, since ChatOutputName is empty once it has stopped.
  EXPECT_EQ(chat, Participant->ChatOutputName());
  int32_t chatSite = 0;
  EXPECT_TRUE(SiteOfPublishedName(chat, chatSite) && chatSite == 1) << chat;
  EXPECT_EQ(seen->Text(cAudioVideoServerServiceKind, cNicknameProperty), "Robin Demo");
  EXPECT_EQ(seen->Text(cAudioVideoServerServiceKind, "GatewayRemoteDisabled"), "True");
  const std::string output = seen->Text(cAudioVideoServerServiceKind, cOutputFilterProperty);
  // The property holds the bare address as a number; the published name is that number behind the
  // prefix.
  EXPECT_EQ("VidConfSend_" + output, Participant->VideoOutputName());
  EXPECT_EQ(TQ3XCommAddress(std::stoll(output)).SiteId(), 1);

  Participant->Stop();
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return seen->Seen.size() >= 6; }));
  // Stop withdraws in reverse order, so entry 3 answers entry 2, entry 4 answers 1 and entry 5
  // answers 0. Cutting off the "+" leaves kind and address, which must be the same ones.
  EXPECT_EQ(seen->Seen[3], "-" + seen->Seen[2].substr(1));
  EXPECT_EQ(seen->Seen[4], "-" + seen->Seen[1].substr(1));
  EXPECT_EQ(seen->Seen[5], "-" + seen->Seen[0].substr(1));
}

// Site 2 decodes with site 1's key pictures that differ from each other
// (the synthetic pattern moves) and plays the 440 Hz tone.
TEST_F(DemoParticipant, ItsPictureMovesAndItsToneReachesAnotherSite) {
  ASSERT_TRUE(test::TestPulseAudio().Running());
  Sine = std::make_unique<test::TSteadySine>();
  ASSERT_TRUE(Sine->Loaded);
  // The engine is a shared singleton, so it is released and its play device chosen before the
  // receiver joins. The same "vtest" is recorded below.
  ReleaseVoiceEngine();
  SetVoiceEngineApplicationContext(nullptr);
  ASSERT_EQ(GetVoiceEngine()->SetPlayDevice("vtest"), 0);
  Start("vsine");
  // VideoOutputName is empty until Start has published the sender, so joining has to come after
  // it.
  Receiver.Join(Sites, 3, *Robin, Participant->VideoOutputName());
  ASSERT_TRUE(Receiver.KeyFetched);
  ASSERT_TRUE(Receiver.Decodes(5));
  const auto sums = Make<TPictureSums>();
  Receiver.Site->Engine->Connect(Receiver.Receiver->VP8Decoder(), 0,
                                 IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(sums)), 0);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    Receiver.RelayImpl->VideoRendererSizeChanged(320, 240);
    return sums->Sums().size() >= 10;
  }));
  const std::vector<size_t> got = sums->Sums();
  // Of at least ten sums eight must differ, which tolerates a few repeated pictures but not a
  // frozen one.
  EXPECT_GE(std::set<size_t>(got.begin(), got.end()).size(), 8u) << "the picture stands still";
  EXPECT_TRUE(TMediaSites::PumpUntil([&] { return Receiver.Receiver->IsPlayingAudio(); }, 30000));
  const std::vector<int16_t> pcm = test::RecordSinkMonitor("vtest");
  ASSERT_GE(pcm.size(), 96000u);
  const double tone = test::Goertzel(pcm, 440);
  // 300 and 600 Hz lie on either side of the tone and are not multiples of it. Noise would be
  // about as strong there as at 440 Hz, so the factor of ten tells a tone from mere sound.
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 300));
  EXPECT_GT(tone, 10 * test::Goertzel(pcm, 600));
}

// Each text site 2 writes gets one answer, a repeated one too; a reaction
// gets none; the other person's text comes back as written, on one line.
TEST_F(DemoParticipant, AnswersEachTextOfAnotherSiteOnceQuotingItAsText) {
  Start();
  PublishSiteTwo();
  // The participant's answers are encrypted with its own key, so site 2 needs that key before it
  // can show any of them.
  ASSERT_TRUE(Other->FetchKeyOf(*Robin));
  Chat->AddChatUserService(Participant->ChatOutputName(), 1);
  // Both ways are up once a text of site 2 is answered.
  const std::string warm = "1|Robin Demo|Thanks! You wrote: \"warm\"";
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    // Following the chat and fetching the key finish independently, so a text sent early may go
    // unread. "warm" is therefore sent again on each poll until one answer is back; it may be
    // answered several times, which is why it is not counted later.
    if (Participant->ChatPartners() == 1) Chat->SendText("Guest", "warm");
    return Shown->Count(warm) > 0;
  })) << Participant->ChatPartners();
  // "hello" is there twice to show that a repeated text is answered again, "hand" is a reaction,
  // and the last text has markup and a line break.
  for (const char* text : {"hello", "hello", "hand", "<b>Bob</b> & <i>co</i>\nline two"})
    Chat->SendText("Guest", text);
  const std::string hello = "1|Robin Demo|Thanks! You wrote: \"hello\"";
  const std::string bob = "1|Robin Demo|Thanks! You wrote: \"<b>Bob</b> & <i>co</i> line two\"";
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Shown->Count(hello) == 2 && Shown->Count(bob) == 1; }))
      << ::testing::PrintToString(Shown->Texts);
  // Nothing more comes: no second answer, none to the hand.
  TMediaSites::PumpUntil([] { return false; }, 500);
  // An extra answer arriving during the pause above would have raised this to 3.
  EXPECT_EQ(Shown->Count(hello), 2);
  EXPECT_EQ(Shown->Count(bob), 1);
  // The quotes are part of the search: an answer would contain the word in quotes, while a plain
  // "hand" in the list would not match.
  for (const std::string& t : Shown->Texts) EXPECT_EQ(t.find("\"hand\""), std::string::npos) << t;
}

// AnswerTo is static, so this test needs no sites, window or chat.
TEST(DemoParticipantAnswer, QuotesTheTextOnOneLineCutAndAnswersNoReaction) {
  const std::string e300 = [] {
    std::string s;
    // One accented letter of two bytes in UTF-8, so the text has 300 characters but 600 bytes. The
    // expected answer keeps 200 characters (400 bytes) and adds "...": the limit counts characters
    // and doesn't split one.
    for (int i = 0; i < 300; ++i) s += "\xC3\xA9";
    return s;
  }();
  std::string e200;
  for (int i = 0; i < 200; ++i) e200 += "\xC3\xA9";
  const struct {
    std::string Text, Answer;
  } cases[] = {
      {"hello", "Thanks! You wrote: \"hello\""},
      {"  a\nb\tc\x1b  ", "Thanks! You wrote: \"a b c\""},
      {"<script>x</script> &amp;", "Thanks! You wrote: \"<script>x</script> &amp;\""},
      {e300, "Thanks! You wrote: \"" + e200 + "...\""},
      {"hand", ""},
      {"!hand", ""},
      {" \n ", ""},
      {"", ""},
  };
  // In the second case the line break and the tab each become a space, while the escape character
  // and the outer blanks disappear. Markup and "&amp;" come back unchanged, and an empty answer
  // stands for no answer.
  for (const auto& c : cases) EXPECT_EQ(demo::TDemoParticipant::AnswerTo(c.Text), c.Answer) << c.Text;
}

}  // namespace q3x::demo_participant_test
