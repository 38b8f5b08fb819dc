// The chat filters: a text sent on one site of the two-site harness reaches
// the other site's chat callback once, on the main thread; the payload is
// byte for byte the checked-in golden sample (MIME Base64 broken by CR LF);
// every kind round-trips; offers that name another site's output are
// dropped; hostile samples end in one logged error and no call, and the
// next good message still arrives.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferKit.h"
#include "Common/Media/MediaGraphEngine/Chat/Q3XChatTestKit.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatReceiver/Q3XChatReceiverMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatSender/Q3XChatSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatPayload.h"
#include "Common/Media/MediaGraphEngine/Q3XMediaFilterTestKit.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::chat_filters_test {

using test::TChatCallsRecorder;
using test::TFakeFileTransfer;
using test::TMediaSites;

// 200 characters: accented Latin, CJK and a fraction sign.
std::string LongText() {
  // The unit is 50 characters, so four of them make 200. In UTF-8 one unit takes 84 bytes, 336 in
  // all, which Base64 turns into 448 characters: well past the 76 a MIME line may hold, so the
  // encoded text has to be broken. The golden sample holds this very text, so the two must change
  // together.
  const std::string unit = "Café déjà vu, naïve façade; 会议聊天测试，文件传输。Ünïcödé ½ ";
  return unit + unit + unit + unit;
}

// Opened in binary so that CR LF and zero bytes come through unchanged. A file that cannot be
// opened yields an empty string, which then fails the comparison with the bytes sent.
std::string Golden() {
  std::ifstream in(VEXLO_SOURCE_DIR "/Tests/MediaGraph/Golden/ChatText200.bin", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The length is passed along with the pointer, because the four-byte counts in a payload contain
// zero bytes that would end a C string.
std::string BytesOf(const Ptr<IQ3XMediaSample>& ASample) {
  return std::string(reinterpret_cast<const char*>(ASample->Buffer()), size_t(ASample->Length()));
}

// The id ends in the decimal comm address made from the site number. FileCancelFor and the checks
// on offers find the offering site there, so FileUUID(3) stands for a transfer of site 3 whoever
// sends the message.
std::string FileUUID(int32_t ASite) {
  return "EncryptedFileSender_" + std::to_string(MakeCommAddress(ASite, 140000).Value);
}

// An empty string becomes a default-made sample object, so the receiver meets a sample without
// bytes. Anything else becomes a sync point at time 0, the flags and time the chat sender itself
// uses.
Ptr<IQ3XMediaSample> SampleOf(const std::string& ABytes) {
  if (ABytes.empty()) return MakeAs<IQ3XMediaSample, TQ3XMediaSampleObj>();
  return test::MediaSiteSample(0, msfSyncPoint, ABytes);
}

// A serialized bag of the given entries, in order.
std::string Wire(std::initializer_list<std::pair<std::string, std::string>> AEntries) {
  // Copies the integer's bytes as they lie in memory, so the result is little-endian on a
  // little-endian host. The entry {"a", "bc"} alone gives count 1, length 1, "a", length 2, "bc":
  // 4 + 4 + 1 + 4 + 2 = 15 bytes. Values go in as they are, so a text field must already be
  // Base64.
  auto le = [](int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
  std::string out = le(int32_t(AEntries.size()));
  for (const auto& [k, v] : AEntries) out += le(int32_t(k.size())) + k + le(int32_t(v.size())) + v;
  return out;
}

// Sender and receiver are each held against the checked-in bytes instead of against each other. A
// change made to both in step would still pass a round trip, but it fails here.
TEST(ChatPayload, TheSenderWritesTheGoldenSampleAndTheReceiverReadsItBack) {
  auto servers = MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>();
  IQ3XMediaFilterPtr sender = TQ3XChatSenderMediaFilterFactory(servers).CreateFilter(test::Bag());
  auto sink = Make<test::TRecordingSink>();
  test::ConnectToSink(sender, *sink);
  As<IQ3XChatSender>(sender)->SendText("Zoë", LongText());
  // Fatal, because the next line takes the first sample by index.
  ASSERT_EQ(sink->Samples().size(), 1u);
  const Ptr<IQ3XMediaSample> sample = sink->Samples()[0];
  EXPECT_EQ(BytesOf(sample), Golden());
  EXPECT_EQ(sample->Flags(), msfSyncPoint);
  EXPECT_EQ(sample->SampleTime(), 0);
  EXPECT_EQ(sample->EndTime(), 0);
  // The connected input was told the format.
  ASSERT_FALSE(sink->Descriptions().empty());
  EXPECT_EQ(sink->Descriptions().back()->GetParam("Format"_rb).ToString(), "ChatMF");
  EXPECT_EQ(sink->Descriptions().back()->GetParams().size(), 1u);
  // Every output request announces it again.
  const size_t before = sink->Descriptions().size();
  // Called for its side effect: asking for the output makes the sender describe its format to the
  // connected input once more.
  As<IQ3XMediaStreamsSource>(sender)->GetOuput(0);
  EXPECT_EQ(sink->Descriptions().size(), before + 1);

  // The payload carries no site number. The 7 in the expected call comes from the receiver's own
  // "SiteID", which is why a receiver serves one remote site.
  IQ3XMediaFilterPtr receiver = TQ3XChatReceiverMediaFilterFactory().CreateFilter(test::Bag({{"SiteID", 7}}));
  auto calls = Make<TChatCallsRecorder>();
  As<IQ3XChatReceiver>(receiver)->SetChatCallBack(Ptr<IQ3XChatCallBack>(calls));
  As<IQ3XMediaStreamsReceiver>(receiver)->Receive(0, SampleOf(Golden()));
  EXPECT_EQ(calls->Calls(), std::vector<std::string>{"Text(7|Zoë|" + LongText() + ")"});
}

// A description without a format is accepted like one with "ChatMF"; another filter's format is
// refused through the return value, not by an exception. A missing "SiteID" does throw, when the
// filter is made.
TEST(ChatPayload, TheReceiverTakesChatMFOrNoFormatOnly) {
  IQ3XMediaFilterPtr receiver = TQ3XChatReceiverMediaFilterFactory().CreateFilter(test::Bag({{"SiteID", 2}}));
  auto r = As<IQ3XMediaStreamsReceiver>(receiver);
  auto queue = Ptr<IQ3XMediaSampleQueue>(TQ3XMediaSampleQueueFactory().CreateMediaSampleQueue());
  EXPECT_TRUE(r->ChangeMedia(0, test::Bag({{"Format", "ChatMF"}}), queue));
  EXPECT_TRUE(r->ChangeMedia(0, test::Bag(), queue));
  EXPECT_FALSE(r->ChangeMedia(0, test::Bag({{"Format", "FileExchange"}}), queue));
  // "SiteID" is required.
  EXPECT_ANY_THROW(TQ3XChatReceiverMediaFilterFactory().CreateFilter(test::Bag()));
}

// A receiver for site 1 with no sender and no graph behind it, so a test can hand it bytes a real
// sender would not write. One recorder serves as both callbacks, and its list shows text and file
// calls in their common order.
struct ChatReceiverInput : ::testing::Test {
  void SetUp() override {
    receiver = TQ3XChatReceiverMediaFilterFactory().CreateFilter(test::Bag({{"SiteID", 1}}));
    As<IQ3XChatReceiver>(receiver)->SetChatCallBack(Ptr<IQ3XChatCallBack>(calls));
    As<IQ3XChatFileReceiver>(receiver)->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(calls));
  }
  // The tests read the recorder straight after this call without pumping, so they count on the
  // callback having run before Receive returns.
  void Feed(const std::string& ABytes) {
    As<IQ3XMediaStreamsReceiver>(receiver)->Receive(0, SampleOf(ABytes));
  }
  IQ3XMediaFilterPtr receiver;
  Ptr<TChatCallsRecorder> calls = Make<TChatCallsRecorder>();
};

TEST_F(ChatReceiverInput, EachBadSampleLogsOneErrorCallsNothingAndTheNextGoodOneArrives) {
  // Also the template for the broken cases, several of which differ from it in one field. The
  // expected call at the end shows how its two Base64 fields arrive, as "A" and "ok".
  const std::string good = Wire({{"ChatCT", "ChatCTText"}, {"ChatNick", "QQ=="}, {"ChatContent", "b2s="}});
  // The raw cases give their length because a zero byte would end the literal. "Length past the
  // end" has count 1 and key length 0x64 = 100 with 2 bytes left of its 10; its "ab" is a separate
  // literal, since otherwise the hex escape before it would swallow both letters. The huge count
  // is followed by 8 bytes, too few for even one whole entry, so the count cannot be trusted to
  // size anything.
  struct TCase {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty sample", ""},
      {"truncated count", std::string("\x01\x00", 2)},
      {"length past the end", std::string("\x01\x00\x00\x00\x64\x00\x00\x00"
                                          "ab",
                                          10)},
      {"2^31-1 entries in 12 bytes", std::string("\xFF\xFF\xFF\x7F\x01\x00\x00\x00\x41\x00\x00\x00", 12)},
      {"no kind", Wire({{"ChatNick", "QQ=="}, {"ChatContent", "b2s="}})},
      {"bad Base64", Wire({{"ChatCT", "ChatCTText"}, {"ChatNick", "Zm9v*"}, {"ChatContent", "b2s="}})},
      {"missing text", Wire({{"ChatCT", "ChatCTText"}, {"ChatNick", "QQ=="}})},
      {"FileSize 12x", Wire({{"ChatCT", "ChatCTFileAvailable"},
                             {"ChatNick", "QQ=="},
                             {"FileName", "YS50eHQ="},
                             {"FileUUID", FileUUID(1)},
                             {"FileSize", "12x"}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new capture for each case, so the count below covers this sample's messages and not those
    // of the cases before.
    test::TLogCapture log;
    Feed(c.bytes);
    int errors = 0;
    for (const auto& l : log->Lines()) errors += l.Level == lvError;
    EXPECT_EQ(errors, 1);
    // The receiver and recorder are shared by all cases, so this is a running total: it stays 0
    // until the good sample, which also shows that no broken sample left the receiver in a bad
    // state.
    EXPECT_EQ(calls->Count(), 0u);
  }
  Feed(good);
  EXPECT_EQ(calls->Calls(), std::vector<std::string>{"Text(1|A|ok)"});
}

TEST_F(ChatReceiverInput, MarkupAndHeaderBreaksReachTheCallbackByteForByte) {
  // The CR LF inside the text must not be confused with the CR LF that breaks Base64 lines.
  // Encoding hides it on the wire, and decoding must give it back with the markup unescaped and
  // unfiltered.
  const std::string text = "<b>&amp;</b>\r\nX-Y: 1";
  Feed(Wire({{"ChatCT", "ChatCTText"},
             {"ChatNick", EncodeChatText("<i>n</i>")},
             {"ChatContent", EncodeChatText(text)}}));
  EXPECT_EQ(calls->Calls(), std::vector<std::string>{"Text(1|<i>n</i>|" + text + ")"});
}

TEST_F(ChatReceiverInput, UnknownKindsCallNothingAndWithoutAChatCallbackFileMessagesAreDroppedToo) {
  Feed(Wire({{"ChatCT", "ChatCTShout"}, {"FileUUID", FileUUID(1)}}));
  EXPECT_EQ(calls->Count(), 0u);
  // The file callback stays set, so the recorder would still see the upload message if the
  // receiver passed it on. File messages depend on the chat callback too.
  As<IQ3XChatReceiver>(receiver)->SetChatCallBack(nullptr);
  // Started after the unknown kind was fed, so that message's logging cannot satisfy the check
  // below.
  test::TLogCapture log;
  Feed(Wire({{"ChatCT", "ChatCTFileUploadComplete"}, {"FileUUID", FileUUID(1)}}));
  EXPECT_EQ(calls->Count(), 0u);
  bool warned = false;
  for (const auto& l : log->Lines())
    warned = warned || (l.Level == lvWarning && l.Text == "FChatCallBack not set");
  EXPECT_TRUE(warned);
}

// Site 2 ("Ana") downloads a file that site 3 offers. A cancellation naming
// her reaches her callback with the site that sent it, and only the
// offerer's is taken: a third site cannot end her download.
TEST_F(ChatReceiverInput, ACancellationNamingAReceiverIsTakenFromTheOffererOnly) {
  const std::string offer = FileUUID(3);
  // The fixture's receiver speaks for site 1, this one for site 3, the offerer. The same bytes fed
  // to either differ only in the site the callback is told.
  IQ3XMediaFilterPtr fromOfferer =
      TQ3XChatReceiverMediaFilterFactory().CreateFilter(test::Bag({{"SiteID", 3}}));
  As<IQ3XChatReceiver>(fromOfferer)->SetChatCallBack(Ptr<IQ3XChatCallBack>(calls));
  As<IQ3XChatFileReceiver>(fromOfferer)->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(calls));
  const std::string cancel =
      Wire({{"ChatCT", "ChatCTFileCancelSend"}, {"FileUUID", offer}, {"ChatNick", EncodeChatText("Ana")}});
  Feed(cancel);  // from site 1
  As<IQ3XMediaStreamsReceiver>(fromOfferer)->Receive(0, SampleOf(cancel));
  // Both cancellations come through: the receiver filter does not judge who may cancel. That
  // decision is taken behind the callback, by the rule of FileCancelFor.
  ASSERT_EQ(calls->Calls(),
            (std::vector<std::string>{"Cancel(1|" + offer + "|Ana)", "Cancel(3|" + offer + "|Ana)"}));
  EXPECT_EQ(FileCancelFor(1, offer, "Ana", 2, "Ana"), TQ3XFileCancel::Ignore);
  EXPECT_EQ(FileCancelFor(3, offer, "Ana", 2, "Ana"), TQ3XFileCancel::CancelDownload);

  // Through Ana's file-transfer manager: the third site's cancel leaves her
  // download as it is (with a warning), the offerer's ends it.
  auto chat = Make<test::TNotingChatManager>();
  auto transfers = Make<test::TNotingFactory>();
  auto users = Make<test::TSiteUsers>();
  users->Nicks = {{1, "Bob"}, {3, "Zoë"}};
  test::TTempDir folder;
  auto manager =
      Make<TQ3XFileTransferManager>(Ptr<IQ3XChatManager>(chat), Ptr<IQ3XFileTransferFactory>(transfers),
                                    "Ana", MakeAs<IQ3XBandwidthManager, test::TNotingBandwidthManager>(),
                                    Ptr<IQ3XConnectedUserList>(users), false, 1000000);
  manager->SetDownloadDirectory(folder.Path().string());
  // From here on file messages go to the manager and no longer to the recorder. The chat callbacks
  // stay as they were, since file messages are dropped without one.
  for (const IQ3XMediaFilterPtr& f : {receiver, fromOfferer})
    As<IQ3XChatFileReceiver>(f)->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(manager));
  As<IQ3XMediaStreamsReceiver>(fromOfferer)
      ->Receive(0, SampleOf(Wire({{"ChatCT", "ChatCTFileAvailable"},
                                  {"ChatNick", EncodeChatText("Zoë")},
                                  {"FileName", EncodeChatText("a.txt")},
                                  {"FileUUID", offer},
                                  {"FileSize", "10"}})));
  // The offer alone makes the receiving transfer; GetFile below then accepts it. The cancellation
  // is tried on an accepted download, where wrongly obeying it would show as a further call.
  ASSERT_EQ(transfers->Receivers.size(), 1u);
  const Ptr<test::TNotingTransfer> download = transfers->Receivers[0];
  manager->GetFile(offer);
  ASSERT_EQ(download->State, ftAccepted);
  test::TLogCapture log;
  Feed(cancel);
  EXPECT_EQ(download->State, ftAccepted);
  EXPECT_EQ(download->Calls, (std::vector<std::string>{"CreateReceiverFilter"}));
  bool warned = false;
  for (const auto& l : log->Lines())
    warned = warned ||
             (l.Level == lvWarning && l.Text.find("which did not offer it, ignored") != std::string::npos);
  EXPECT_TRUE(warned);
  As<IQ3XMediaStreamsReceiver>(fromOfferer)->Receive(0, SampleOf(cancel));
  EXPECT_EQ(download->Calls, (std::vector<std::string>{"CreateReceiverFilter", "CancelDownload(sender)"}));
  // The filters let go of the manager before it is finalized. The fixture's receiver outlives this
  // test body and would otherwise still hold it.
  for (const IQ3XMediaFilterPtr& f : {receiver, fromOfferer})
    As<IQ3XChatFileReceiver>(f)->SetChatFileCallBack(nullptr);
  manager->Finalize();
}

TEST(ChatFileCancel, TheOffererWithdrawsOrRefusesAndAReceiverWithdrawsOnlyItself) {
  using enum TQ3XFileCancel;
  const std::string offer = FileUUID(3);
  // Each row is one message as one site sees it: who sent it, the transfer, the nickname in it,
  // then the local site and nickname. An empty nickname means the whole transfer. Site 3 is the
  // offerer, so sender 2 naming "Ana" drops a receiver when seen at site 3, and is ignored when
  // seen at site 1.
  struct TCase {
    const char* What;
    int32_t Sender;
    std::string UUID, Nick;
    int32_t Local;
    const char* LocalNick;
    TQ3XFileCancel Result;
  } cases[] = {
      {"the offerer withdraws the transfer", 3, offer, "", 2, "Ana", CancelDownload},
      {"the offerer refuses this receiver", 3, offer, "Ana", 2, "Ana", CancelDownload},
      {"the offerer refuses another receiver", 3, offer, "Bob", 2, "Ana", Ignore},
      {"nicknames are compared exactly", 3, offer, "ana", 2, "Ana", Ignore},
      {"a third site refuses this receiver", 1, offer, "Ana", 2, "Ana", Ignore},
      {"a third site withdraws the transfer", 1, offer, "", 2, "Ana", Ignore},
      {"a receiver withdraws, seen by the offerer", 2, offer, "Ana", 3, "Zoë", DropReceiver},
      {"a receiver withdraws, seen by another receiver", 2, offer, "Ana", 1, "Bob", Ignore},
      {"a withdrawal of the whole transfer by a receiver", 2, offer, "", 3, "Zoë", Ignore},
      {"the offerer's own message", 3, offer, "", 3, "Zoë", Ignore},
      {"an id without an address", 3, "EncryptedFileSender", "", 2, "Ana", Ignore},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FileCancelFor(c.Sender, c.UUID, c.Nick, c.Local, c.LocalNick), c.Result) << c.What;
}

// Two sites of one meeting, on the simulated clock: site 1's chat sender is
// published, site 2's receiver (for site 1) is connected to it by name.
struct ChatAcrossSites : ::testing::Test {
  // A fatal assertion here keeps the test body from running, so the tests can use both filters
  // without checking them.
  void SetUp() override {
    sites.Add(1);
    sites.Add(2);
    // The clock moves on command from here on (logging in waits on it).
    sim.emplace();
    sender = sites[0].Engine->CreateRemoteFilter("MfChatSenderFilter", test::Bag(), mpHigh);
    ASSERT_TRUE(sender);
    receiver = sites[1].Engine->CreateFilter("MfChatReceiverFilter", test::Bag({{"SiteID", 1}}));
    ASSERT_TRUE(receiver);
    As<IQ3XChatReceiver>(receiver)->SetChatCallBack(Ptr<IQ3XChatCallBack>(calls));
    As<IQ3XChatFileReceiver>(receiver)->SetChatFileCallBack(Ptr<IQ3XChatFileCallBack>(calls));
    // Publishing returns the name under which the other site finds this output, so it must come
    // before ConnectByName.
    const std::string name = sites[0].Publish(sender, 0, "EncryptedChatSender");
    sites[1].ConnectByName(name, receiver, 0);
    // A connection by name is not complete when the call returns. Without this wait the warm-up
    // message could leave before there is a client to get it.
    ASSERT_TRUE(TMediaSites::PumpUntil([&] {
      return As<IQ3XLocalStreamServer>(As<IQ3XMediaStreamsSource>(sender)->GetOuput(0))
          ->HasRegisteredClient();
    }));
    // The first sync point puts site 2's input into the sending group, and
    // for 200 ms after that it is also sent to directly, so a sample may
    // come twice. A message of no known kind opens that window unseen;
    // once it has passed, every message comes once.
    As<IQ3XMediaStreamsSource>(sender)->GetOuput(0)->Receive(SampleOf(Wire({{"ChatCT", "ChatCTWarmUp"}})));
    (*sim)->Advance(201);
  }
  Ptr<IQ3XChatSender> Sender() { return As<IQ3XChatSender>(sender); }
  // Waits for at least this many calls, not exactly as many. A duplicate does not hold up the
  // wait; the comparison of the whole list afterwards finds it.
  bool WaitCalls(size_t ACount) {
    return TMediaSites::PumpUntil([&] { return calls->Count() >= ACount; });
  }
  TMediaSites sites;
  // Put back before the sites go.
  std::optional<test::TSimulatedTime> sim;
  IQ3XMediaFilterPtr sender, receiver;
  Ptr<TChatCallsRecorder> calls = Make<TChatCallsRecorder>();
};

TEST_F(ChatAcrossSites, ATextArrivesOnceOnTheMainThread) {
  Sender()->SendText("Zoë", LongText());
  ASSERT_TRUE(WaitCalls(1));
  // A marker sent after it: once it is in, nothing more of the text follows.
  Sender()->SendUploadComplete(FileUUID(1));
  ASSERT_TRUE(WaitCalls(2));
  EXPECT_EQ(calls->Calls(),
            (std::vector<std::string>{"Text(1|Zoë|" + LongText() + ")", "Complete(1|" + FileUUID(1) + ")"}));
  EXPECT_TRUE(calls->AllOnMainThread());
}

TEST_F(ChatAcrossSites, EveryKindRoundTripsAndOffersNamingAnotherSiteAreDropped) {
  const std::string mine = FileUUID(1), other = FileUUID(3);
  // Empty fields are a valid message and arrive as "Text(1||)", unlike a missing field, which is
  // an error.
  Sender()->SendText("", "");
  Sender()->SendAvailableFile(Make<TFakeFileTransfer>("Zoë", "rapport été.pdf", mine, 0));
  // 9000000000 does not fit in 32 bits, so a size narrowed on the way would show.
  Sender()->SendAvailableFile(Make<TFakeFileTransfer>("Zoë", "x.bin", mine, 9000000000LL));
  // Accepting names another site's transfer by nature, as does a receiver's withdrawal with its
  // own nickname further down. Both must pass, while offers, completions and cancellations without
  // a nickname must name the sender's own site.
  Sender()->SendAcceptFile(other, "Ana");
  Sender()->SendCancel(mine, "");
  Sender()->SendCancel(other, "Ana");
  Sender()->SendUploadComplete(mine);
  // Site 1 speaking for a transfer of site 3: dropped, with a warning.
  test::TLogCapture log;
  Sender()->SendAvailableFile(Make<TFakeFileTransfer>("Zoë", "evil.sh", other, 5));
  Sender()->SendCancel(other, "");
  Sender()->SendUploadComplete(other);
  Sender()->SendUploadComplete("NoAddress");
  Sender()->SendText("Zoë", "end");
  // Waits for the closing text instead of a number of calls, so a message that should have been
  // dropped is in the list by then and spoils the comparison.
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    auto c = calls->Calls();
    return !c.empty() && c.back() == "Text(1|Zoë|end)";
  }));
  EXPECT_EQ(calls->Calls(), (std::vector<std::string>{
                                "Text(1||)",
                                "SendFile(1|Zoë|" + mine + "|rapport été.pdf|0)",
                                "SendFile(1|Zoë|" + mine + "|x.bin|9000000000)",
                                "GetFile(1|Ana|" + other + ")",
                                "Cancel(1|" + mine + "|)",
                                "Cancel(1|" + other + "|Ana)",
                                "Complete(1|" + mine + ")",
                                "Text(1|Zoë|end)",
                            }));
  int warnings = 0;
  for (const auto& l : log->Lines())
    warnings += l.Level == lvWarning && l.Text.find("does not name the sender's site 1") != std::string::npos;
  // One for each of the four messages sent between the capture and the closing text; the id with
  // no address in it counts as naming the wrong site.
  EXPECT_EQ(warnings, 4);
}

}  // namespace q3x::chat_filters_test
