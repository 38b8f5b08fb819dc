// File transfers between three sites of one meeting with their real keys,
// each with its chat manager and file-transfer manager over its own engine
// and its own temporary HOME, on the simulated clock: "Ann" (site 1)
// offers, "Bob" (site 2) accepts, site 3 ("Cyd", or a second "Ann") looks
// on or forges.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferKit.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Fixtures/Q3XMediaSites.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::file_transfer_sites_test {

using namespace q3x::test;

std::string Pattern(size_t ASize, uint32_t ASeed) {
  std::string out(ASize, '\0');
  uint32_t x = ASeed * 2654435761u + 1;
  for (char& c : out) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return out;
}

int64_t SizeOf(const std::string& APath) {
  struct stat st {};
  return ::stat(APath.c_str(), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

// How many of this process's descriptors are open on APath.
int OpenDescriptorsOf(const std::string& APath) {
  int n = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code linkError;
    const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), linkError);
    if (!linkError && target == std::filesystem::path(APath)) ++n;
  }
  return n;
}

// Sets an environment variable for a scope.
class TEnv {
 public:
  TEnv(const char* AName, const char* AValue) : FName(AName) {
    if (const char* old = std::getenv(AName)) FOld = old;
    if (AValue)
      ::setenv(AName, AValue, 1);
    else
      ::unsetenv(AName);
  }
  ~TEnv() {
    if (FOld)
      ::setenv(FName, FOld->c_str(), 1);
    else
      ::unsetenv(FName);
  }

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

struct FileTransferSites : ::testing::Test {
  void SetUp() override {
    // The texts the transfers store, in English.
    oldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    strings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(strings->DataModuleCreate());
    SetLanguage(wlEn);
    for (int32_t s = 1; s <= 3; ++s) site[s] = &sites.Add(s);
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t s = 1; s <= 3; ++s)
        if (r != s) ASSERT_TRUE(site[r]->FetchKeyOf(*site[s]));
    sim.emplace();
    for (int32_t s = 1; s <= 3; ++s) {
      users[s] = Make<TSiteUsers>();
      for (int32_t o = 1; o <= 3; ++o)
        if (o != s) users[s]->Nicks[o] = nick[o];
      chat[s] = Make<TQ3XChatManager>(
          MakeAs<IQ3XLocalChatService, TQ3XLocalChatService>(site[s]->Engine),
          MakeAs<IQ3XRemoteChatServiceFactory, TQ3XRemoteChatServiceFactory>(site[s]->Engine), nick[s],
          Ptr<IQ3XConnectedUserList>(users[s]));
      chat[s]->SetChatCallBack(Ptr<IQ3XChatCallBack>(texts[s]));
    }
    for (int32_t r = 1; r <= 3; ++r)
      for (int32_t s = 1; s <= 3; ++s)
        if (r != s) chat[r]->AddChatUserService(chat[s]->GetLocalAdressChatService(), s);
    // For 200 ms after its first sync point a chat sample may come twice:
    // the file signals start once every site has heard every other.
    for (int32_t s = 1; s <= 3; ++s)
      ASSERT_TRUE(TMediaSites::PumpUntil([&] {
        chat[s]->SendText(nick[s], "warm");
        for (int32_t r = 1; r <= 3; ++r) {
          if (r == s) continue;
          bool heard = false;
          for (const auto& c : texts[r]->Calls())
            heard = heard || c.starts_with("Text(" + std::to_string(s) + "|");
          if (!heard) return false;
        }
        return true;
      }));
    (*sim)->Advance(201);
    const TEnv noConfigHome("XDG_CONFIG_HOME", nullptr);
    for (int32_t s = 1; s <= 3; ++s) {
      home[s].Write(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
      std::filesystem::create_directory(home[s].File("Downloads"));
      const TEnv homeOf("HOME", home[s].Path().c_str());
      files[s] = Make<TQ3XFileTransferManager>(
          Ptr<IQ3XChatManager>(chat[s]),
          MakeAs<IQ3XFileTransferFactory, TQ3XFileTransferFactory>(site[s]->Engine), nick[s],
          As<IQ3XBandwidthManager>(site[s]->QoSManager), Ptr<IQ3XConnectedUserList>(users[s]), false,
          100000000);
      files[s]->SetSendCallback(Ptr<IQ3XFileSenderCallback>(sends[s]));
      files[s]->SetGetCallback(Ptr<IQ3XFileReceiverCallback>(gets[s]));
    }
  }
  void TearDown() override {
    for (int32_t s = 1; s <= 3; ++s)
      if (files[s]) files[s]->Finalize();
    for (int32_t s = 1; s <= 3; ++s)
      if (chat[s]) chat[s]->Finalize();
    strings.reset();
    TQ3XPathManager::ProgramFullDir = oldProgramDir;
  }
  std::string Downloads(int32_t ASite, const std::string& AName = "") const {
    return home[ASite].File("Downloads") + (AName.empty() ? "" : "/" + AName);
  }
  // Pumps until the site holds the offer, and puts a forwarder that notes
  // its events between the transfer and the manager.
  Ptr<TTransferForwarder> AwaitOffer(int32_t ASite, const std::string& AUUID) {
    if (!TMediaSites::PumpUntil([&] { return gets[ASite]->Transfers.count(AUUID) > 0; })) return nullptr;
    const Ptr<IQ3XFileTransfer> t = gets[ASite]->Transfers[AUUID];
    auto forwarder = Make<TTransferForwarder>(t, Ptr<IQ3XFileTransferCallback>(files[ASite]));
    t->SetFileTransferCallback(Ptr<IQ3XFileTransferCallback>(forwarder));
    return forwarder;
  }
  // Countdown ticks, a moment of the main loop after each: what a tick
  // sends to another site is waited for by the caller.
  void Ticks(int ACount) {
    for (int i = 0; i < ACount; ++i) {
      (*sim)->Advance(1000);
      TMediaSites::PumpUntil([] { return false; }, 20);
    }
  }
  // Moves the clock on 50 ms at a time until ADone holds (at most AMs of
  // the simulated clock).
  bool RunUntil(const std::function<bool()>& ADone, int64_t AMs = 120000) {
    int64_t left = AMs;
    return TMediaSites::PumpUntil(
        [&] {
          if (ADone()) return true;
          if (left > 0) {
            (*sim)->Advance(50);
            left -= 50;
          }
          return false;
        },
        120000);
  }
  Ptr<IQ3XFileTransfer> Received(int32_t ASite, const std::string& AUUID) {
    return gets[ASite]->Transfers.count(AUUID) ? gets[ASite]->Transfers[AUUID] : nullptr;
  }

  std::string oldProgramDir;
  std::unique_ptr<TStringsModule> strings;
  TMediaSites sites;
  TMediaSite* site[4] = {};
  // Put back before the sites go.
  std::optional<TSimulatedTime> sim;
  std::string nick[4] = {"", "Ann", "Bob", "Cyd"};
  TTempDir home[4], source;
  Ptr<TSiteUsers> users[4];
  Ptr<TChatCallsRecorder> texts[4] = {nullptr, Make<TChatCallsRecorder>(), Make<TChatCallsRecorder>(),
                                      Make<TChatCallsRecorder>()};
  Ptr<TQ3XChatManager> chat[4];
  Ptr<TQ3XFileTransferManager> files[4];
  Ptr<TSendListener> sends[4] = {nullptr, Make<TSendListener>(), Make<TSendListener>(),
                                 Make<TSendListener>()};
  Ptr<TGetListener> gets[4] = {nullptr, Make<TGetListener>(), Make<TGetListener>(), Make<TGetListener>()};
};

TEST_F(FileTransferSites, AnAcceptedOfferLandsWithItsDigestAndTheSameOfferAgainIsAlreadyThere) {
  const std::string path = source.Write("clip.bin", Pattern(3 * 1024 * 1024, 5));
  const Ptr<IQ3XFileTransfer> sent = files[1]->SendFile(path);
  ASSERT_EQ(sent->GetState(), ftCountdown);
  // One descriptor of the file is open: the sender filter's, which reads
  // it; the transfer keeps none of its own.
  EXPECT_EQ(OpenDescriptorsOf(path), 1);
  const std::string uuid = sent->GetUUID();
  const Ptr<TTransferForwarder> atBob = AwaitOffer(2, uuid);
  ASSERT_TRUE(atBob);
  ASSERT_TRUE(AwaitOffer(3, uuid));
  EXPECT_EQ(Received(2, uuid)->GetSenderNickName(), "Ann");
  EXPECT_EQ(Received(2, uuid)->GetSize(), 3 * 1024 * 1024);
  Ticks(5);
  EXPECT_EQ(Received(2, uuid)->GetCountdown(), 5);
  files[2]->GetFile(uuid);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return sends[1]->Has(uuid, "Accepted:Bob"); }));
  Ticks(5);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return sent->GetState() == ftTransferring; }));
  EXPECT_TRUE(files[1]->RegisteredToBandwidthManager());
  ASSERT_TRUE(RunUntil([&] { return gets[2]->Has(uuid, "Complete") && sent->GetState() == ftComplete; }))
      << StateName(sent->GetState()) << " " << StateName(Received(2, uuid)->GetState()) << " "
      << SizeOf(Downloads(2, "clip.bin")) << " " << Received(2, uuid)->GetError();

  EXPECT_EQ(GetFileMD5(Downloads(2, "clip.bin")), GetFileMD5(path));
  EXPECT_EQ(Received(2, uuid)->GetFullPath(), Downloads(2, "clip.bin"));
  EXPECT_FALSE(files[1]->RegisteredToBandwidthManager());
  // Site 3 never accepted.
  EXPECT_EQ(Received(3, uuid)->GetState(), ftError);
  EXPECT_EQ(Received(3, uuid)->GetError(), "File not accepted");
  EXPECT_FALSE(std::filesystem::exists(Downloads(3, "clip.bin")));
  // Upload progress: more than 200 ms apart, then 100.
  std::vector<TTransferEvent> up;
  for (const auto& e : sends[1]->Of(uuid))
    if (e.What == "Progress") up.push_back(e);
  ASSERT_GE(up.size(), 2u);
  EXPECT_EQ(up.back().Percent, 100);
  for (size_t i = 1; i + 1 < up.size(); ++i) {
    EXPECT_GT(up[i].AtMs - up[i - 1].AtMs, 200u) << i;
    EXPECT_LT(up[i].Percent, 100) << i;
  }
  // The states as the two sides report them.
  TEvents sender;
  for (const auto& e : sends[1]->Of(uuid))
    if (sender.empty() || sender.back() != e.What + ":" + StateName(e.State))
      sender.push_back(e.What + ":" + StateName(e.State));
  EXPECT_EQ(sender, (TEvents{"Countdown:ftCountdown", "Accepted:Bob:ftCountdown", "Countdown:ftCountdown",
                             "Progress:ftTransferring", "Progress:ftComplete"}));
  EXPECT_EQ(atBob->Distinct(), (TEvents{"DownloadAvailable:ftCountdown", "DownloadAvailable:ftAccepted",
                                        "DownloadAvailable:ftTransferring", "DownloadProgress:ftTransferring",
                                        "DownloadComplete:ftComplete"}));
  EXPECT_TRUE(atBob->AllOnMainThread);
  for (const auto& e : gets[2]->Events) EXPECT_TRUE(e.OnMainThread);

  // The same file again: already there. Bob's cancel withdraws him, and
  // with nobody left the offer ends.
  const Ptr<IQ3XFileTransfer> again = files[1]->SendFile(path);
  const std::string uuid2 = again->GetUUID();
  ASSERT_NE(uuid2, uuid);
  const Ptr<TTransferForwarder> atBob2 = AwaitOffer(2, uuid2);
  ASSERT_TRUE(atBob2);
  Ticks(5);
  files[2]->GetFile(uuid2);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return sends[1]->Has(uuid2, "Declined:Bob"); }));
  EXPECT_EQ(Received(2, uuid2)->GetState(), ftAlreadyExists);
  EXPECT_EQ(Received(2, uuid2)->GetPercentDone(), 100);
  EXPECT_EQ(atBob2->Distinct(), (TEvents{"DownloadAvailable:ftCountdown", "DownloadAlreadyExists:ftAccepted",
                                         "DownloadComplete:ftAlreadyExists"}));
  EXPECT_FALSE(std::filesystem::exists(Downloads(2, "clip (1).bin")));
  Ticks(5);
  EXPECT_EQ(again->GetState(), ftError);
  EXPECT_EQ(again->GetError(), "Nobody accepted the file");
}

TEST_F(FileTransferSites, ALateAcceptanceGetsACancelNamingItsSenderOnly) {
  const std::string path = source.Write("late.txt", Pattern(5000, 9));
  // The offer reaches the others 5 s after its countdown started.
  site[1]->DelaySamples(std::chrono::milliseconds(1500));
  const Ptr<IQ3XFileTransfer> sent = files[1]->SendFile(path);
  const std::string uuid = sent->GetUUID();
  (*sim)->Advance(5000);
  site[1]->DelaySamples(std::chrono::milliseconds(0));
  ASSERT_TRUE(AwaitOffer(2, uuid));
  ASSERT_TRUE(AwaitOffer(3, uuid));
  Ticks(5);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return sent->GetState() == ftError; }));
  EXPECT_EQ(sent->GetError(), "Nobody accepted the file");
  EXPECT_EQ(Received(2, uuid)->GetState(), ftCountdown);
  files[2]->GetFile(uuid);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return Received(2, uuid)->GetState() == ftError; }));
  EXPECT_EQ(Received(2, uuid)->GetError(), "Canceled by sender");
  EXPECT_FALSE(std::filesystem::exists(Downloads(2, "late.txt")));
  // Site 3 heard the same cancel and goes on counting.
  TMediaSites::PumpUntil([] { return false; }, 200);
  EXPECT_EQ(Received(3, uuid)->GetState(), ftCountdown);
}

TEST_F(FileTransferSites, AThirdSiteNeitherWithdrawsNorAcceptsForOthersNorLeavesForTheOfferer) {
  // Site 3 is a second "Ann".
  users[1]->Nicks[3] = users[2]->Nicks[3] = "Ann";
  TLogCapture log;
  auto warnings = [&] {
    size_t n = 0;
    for (const auto& l : log->Lines())
      if (l.Level == lvWarning && (l.Text.find("EncryptedFileSender_") != std::string::npos ||
                                   l.Text.starts_with("ChatCTFileCancelSend dropped")))
        ++n;
    return n;
  };
  const std::string content = Pattern(64 * 1024, 3);
  const std::string path = source.Write("notes.bin", content);
  const Ptr<IQ3XFileTransfer> sent = files[1]->SendFile(path);
  const std::string uuid = sent->GetUUID();
  ASSERT_TRUE(AwaitOffer(2, uuid));
  ASSERT_TRUE(AwaitOffer(3, uuid));
  Ticks(5);
  files[2]->GetFile(uuid);
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return sends[1]->Has(uuid, "Accepted:Bob"); }));
  // Site 3 withdraws the whole offer, accepts and withdraws in Bob's name;
  // then it leaves. Each is a warning on the sites it reaches (the chat
  // receivers drop the whole-offer cancel already, on both sites).
  chat[3]->SendCancel(uuid, "");
  chat[3]->SendAcceptFile(uuid, "Bob");
  chat[3]->SendCancel(uuid, "Bob");
  ASSERT_TRUE(TMediaSites::PumpUntil([&] { return warnings() >= 5; })) << [&] {
    std::string all;
    for (const auto& l : log->Lines())
      if (l.Level == lvWarning) all += l.Text + "\n";
    return all;
  }();
  users[1]->Leave(3);
  users[2]->Leave(3);
  EXPECT_EQ(warnings(), 6u);
  EXPECT_EQ(sent->GetReceiverNickNameList(), (std::vector<std::string>{"Bob"}));
  EXPECT_FALSE(sends[1]->Has(uuid, "Declined:Bob"));
  EXPECT_EQ(Received(2, uuid)->GetState(), ftAccepted);
  // The download goes on to the end.
  Ticks(5);
  ASSERT_TRUE(RunUntil([&] { return gets[2]->Has(uuid, "Complete"); }));
  EXPECT_EQ(home[2].Read("Downloads/notes.bin"), content);
  EXPECT_EQ(sent->GetState(), ftComplete);
}

// The offer's size bounds the download: a stream announcing more fails
// before any byte is written, and offers of no size are never listed.
TEST_F(FileTransferSites, DataPastTheOfferedSizeIsNeverWritten) {
  TLogCapture log;
  // Site 1 offers 1000 bytes and sends 20000.
  const std::string path = source.Write("big.bin", Pattern(20000, 4));
  const Ptr<IQ3XFileTransfer> t = TQ3XFileTransferFactory(site[1]->Engine).CreateSender(path, "Ann");
  auto events = Make<TTransferForwarder>(t, Ptr<IQ3XFileTransferCallback>(files[1]));
  t->SetFileTransferCallback(Ptr<IQ3XFileTransferCallback>(events));
  t->CreateSenderFilter();
  const std::string uuid = t->GetUUID();
  chat[1]->SendAvailableFile(MakeAs<IQ3XFileTransfer, TFakeFileTransfer>("Ann", "big.bin", uuid, 1000));
  ASSERT_TRUE(AwaitOffer(2, uuid));
  files[2]->GetFile(uuid);
  ASSERT_TRUE(t->AcceptDownload("Bob"));
  Ticks(10);
  int64_t largest = 0;
  ASSERT_TRUE(RunUntil([&] {
    largest = std::max(largest, SizeOf(Downloads(2, "big.bin")));
    return Received(2, uuid)->GetState() == ftError;
  }));
  EXPECT_EQ(Received(2, uuid)->GetError(), GetRSText("RSCheckFileIntegrity"));
  EXPECT_LE(largest, 0);
  EXPECT_TRUE(std::filesystem::is_empty(Downloads(2)));
  FinalizeIntf(t);
  // Offers of 0 and -1 bytes reach sites 2 and 3 and are refused there.
  for (const int64_t size : {int64_t(0), int64_t(-1)})
    chat[1]->SendAvailableFile(MakeAs<IQ3XFileTransfer, TFakeFileTransfer>(
        "Ann", "none.bin",
        "EncryptedFileSender_" +
            std::to_string(MakeCommAddress(1, 170000 - static_cast<int32_t>(size)).Value),
        size));
  ASSERT_TRUE(TMediaSites::PumpUntil([&] {
    size_t refused = 0;
    for (const auto& l : log->Lines())
      refused += l.Level == lvWarning && l.Text.find("is no file's") != std::string::npos;
    return refused >= 4;  // on sites 2 and 3
  }));
  EXPECT_EQ(gets[2]->Transfers.size(), 1u);
}

}  // namespace q3x::file_transfer_sites_test
