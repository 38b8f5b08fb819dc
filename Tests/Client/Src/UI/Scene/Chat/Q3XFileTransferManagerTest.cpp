// The file-transfer manager over stand-ins: what reaches the transfers and
// what goes out for each user action and file signal, the site checks of
// the signals, offered names kept inside the download folder, the download
// folder's checks, and the upload rate with its registration.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XFileTransferManagerImpl.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferKit.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilterImpl.h"
#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Support/Q3XSimulatedClock.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::file_transfer_manager_test {

using namespace q3x::test;

std::string OfferOf(int32_t ASite, int32_t AObject = 140000) {
  return "EncryptedFileSender_" + std::to_string(MakeCommAddress(ASite, AObject).Value);
}

size_t Warnings(TLogCapture& ALog, const std::string& APart) {
  size_t n = 0;
  for (const auto& l : ALog->Lines())
    if (l.Level == lvWarning && l.Text.find(APart) != std::string::npos) ++n;
  return n;
}

// The local participant "Bob" at site 2; site 1 is "Ann", site 3 "Cyd".
struct FileTransferManager : ::testing::Test {
  void SetUp() override {
    users->Nicks = {{1, "Ann"}, {3, "Cyd"}};
    manager = Make<TQ3XFileTransferManager>(Ptr<IQ3XChatManager>(chat), Ptr<IQ3XFileTransferFactory>(factory),
                                            "Bob", Ptr<IQ3XBandwidthManager>(bandwidth),
                                            Ptr<IQ3XConnectedUserList>(users), false, 400000);
    manager->SetDownloadDirectory(folder.Path().string());
    manager->SetSendCallback(Ptr<IQ3XFileSenderCallback>(sends));
    manager->SetGetCallback(Ptr<IQ3XFileReceiverCallback>(gets));
  }
  void TearDown() override {
    if (!manager->IsFinalized()) manager->Finalize();
  }
  // An offer from site 1, delivered by ASite.
  Ptr<TNotingTransfer> Offer(const std::string& AName, int32_t ASite = 1,
                             const std::string& AUUID = OfferOf(1)) {
    const size_t before = factory->Receivers.size();
    manager->ReceivedSendFile(ASite, "Ann", AUUID, AName, 10);
    return factory->Receivers.size() > before ? factory->Receivers.back() : nullptr;
  }
  TTempDir folder;
  Ptr<TNotingChatManager> chat = Make<TNotingChatManager>();
  Ptr<TNotingFactory> factory = Make<TNotingFactory>();
  Ptr<TNotingBandwidthManager> bandwidth = Make<TNotingBandwidthManager>();
  Ptr<TSiteUsers> users = Make<TSiteUsers>();
  Ptr<TSendListener> sends = Make<TSendListener>();
  Ptr<TGetListener> gets = Make<TGetListener>();
  Ptr<TQ3XFileTransferManager> manager;
};

TEST_F(FileTransferManager, OfferedNamesLandAsTheirLastComponentInsideTheFolderOrAreRefused) {
  TLogCapture log;
  const std::string dir = folder.Path().string();
  struct TCase {
    const char* Offered;
    const char* Lands;  // "" when refused
  } cases[] = {
      {"../x", "x"}, {"/etc/x", "x"}, {"a/../../x", "x"}, {"report.pdf", "report.pdf"},
      {"..", ""},    {"a/", ""},      {"", ""},           {"a/\x01x", ""},
  };
  int32_t object = 140000;
  size_t refused = 0;
  for (const TCase& c : cases) {
    const std::string uuid = OfferOf(1, ++object);
    const Ptr<TNotingTransfer> t = Offer(c.Offered, 1, uuid);
    if (!*c.Lands) {
      // Refused as it comes: nothing listed, shown or sent.
      EXPECT_FALSE(t) << c.Offered;
      EXPECT_EQ(Warnings(log, "refused: its file name cannot be written"), ++refused) << c.Offered;
      continue;
    }
    ASSERT_TRUE(t) << c.Offered;
    EXPECT_EQ(t->Name, c.Lands) << c.Offered;
    chat->Sent.clear();
    manager->GetFile(uuid);
    EXPECT_EQ(t->FullPath, dir + "/" + c.Lands) << c.Offered;
    EXPECT_EQ(chat->Sent, (TEvents{"Accept(" + uuid + "|Bob)"})) << c.Offered;
    EXPECT_EQ(t->Calls, (TEvents{"CreateReceiverFilter"})) << c.Offered;
  }
  EXPECT_EQ(gets->Events.size(), 4u);
}

// Offers of no size are refused; a site has at most 16 offers running and
// the list at most 256: each new offer drops the failed ones, and the
// oldest finished one when the list is full.
TEST_F(FileTransferManager, ReceivedOffersAreBoundedAndFailedOnesGo) {
  TLogCapture log;
  manager->ReceivedSendFile(1, "Ann", OfferOf(1, 140001), "a.txt", 0);
  manager->ReceivedSendFile(1, "Ann", OfferOf(1, 140002), "a.txt", -5);
  EXPECT_TRUE(factory->Receivers.empty());
  EXPECT_EQ(Warnings(log, "is no file's"), 2u);
  constexpr size_t perSite = TQ3XFileTransferManager::cMaxLiveOffersPerSite;
  constexpr size_t all = TQ3XFileTransferManager::cMaxReceivedOffers;
  int32_t object = 140100;
  std::vector<Ptr<TNotingTransfer>> ann;
  for (size_t i = 0; i < perSite; ++i) ann.push_back(Offer("a.txt", 1, OfferOf(1, ++object)));
  EXPECT_FALSE(Offer("a.txt", 1, OfferOf(1, ++object)));
  EXPECT_EQ(Warnings(log, "offers running"), 1u);
  // Two end without a file: two new ones fit, and the failed ones go.
  ann[0]->State = ftError;
  ann[1]->State = ftError;
  ASSERT_TRUE(Offer("b.txt", 1, OfferOf(1, ++object)));
  ASSERT_TRUE(Offer("b.txt", 1, OfferOf(1, ++object)));
  EXPECT_EQ(manager->ReceivedOfferCount(), perSite);
  EXPECT_EQ(gets->Events.size(), perSite + 2);
  // The other sites fill the list up; a full list of running offers
  // refuses the next one.
  for (int32_t site = 3; manager->ReceivedOfferCount() < all; ++site)
    for (size_t i = 0; i < perSite && manager->ReceivedOfferCount() < all; ++i)
      ASSERT_TRUE(Offer("c.txt", site, OfferOf(site, 140000 + static_cast<int32_t>(i))));
  EXPECT_FALSE(Offer("d.txt", 40, OfferOf(40)));
  EXPECT_EQ(Warnings(log, "offers are running"), 1u);
  // Finished ones make room, the oldest first.
  ann[3]->State = ftAlreadyExists;
  ann[2]->State = ftComplete;
  EXPECT_TRUE(Offer("d.txt", 40, OfferOf(40)));
  EXPECT_EQ(manager->ReceivedOfferCount(), all);
  for (const size_t i : {2, 3, 4}) manager->ReceivedUploadComplete(1, ann[i]->UUID);
  EXPECT_FALSE(ann[2]->UploadComplete);  // gone
  EXPECT_TRUE(ann[3]->UploadComplete);
  EXPECT_TRUE(ann[4]->UploadComplete);
}

TEST_F(FileTransferManager, OffersAreTakenFromTheSiteTheyNameOnceAndAcceptedOnlyWhileCounting) {
  TLogCapture log;
  // Site 3 passes on an offer of site 1's output: dropped.
  EXPECT_FALSE(Offer("a.txt", 3));
  EXPECT_EQ(Warnings(log, "names another site's output"), 1u);
  const Ptr<TNotingTransfer> t = Offer("a.txt");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Nick, "Ann");
  EXPECT_EQ(t->UUID, OfferOf(1));
  EXPECT_EQ(t->Size, 10);
  EXPECT_FALSE(Offer("again.txt"));  // the same id again
  ASSERT_EQ(gets->Events.size(), 1u);
  EXPECT_EQ(gets->Events[0].What, "Available");
  // Not counting any more: nothing is sent; an unknown id neither.
  t->State = ftError;
  manager->GetFile(OfferOf(1));
  manager->GetFile("EncryptedFileSender_1");
  EXPECT_TRUE(chat->Sent.empty());
  // The offerer's upload end counts, another site's not.
  manager->ReceivedUploadComplete(3, OfferOf(1));
  EXPECT_FALSE(t->UploadComplete);
  manager->ReceivedUploadComplete(1, OfferOf(1));
  EXPECT_TRUE(t->UploadComplete);
}

TEST_F(FileTransferManager, InKioskModeAnOfferFailsAtOnceAndNothingGoesBack) {
  manager->Finalize();
  manager = Make<TQ3XFileTransferManager>(Ptr<IQ3XChatManager>(chat), Ptr<IQ3XFileTransferFactory>(factory),
                                          "Bob", Ptr<IQ3XBandwidthManager>(bandwidth),
                                          Ptr<IQ3XConnectedUserList>(users), true, 400000);
  manager->SetGetCallback(Ptr<IQ3XFileReceiverCallback>(gets));
  ASSERT_TRUE(Offer("a.txt"));
  ASSERT_EQ(gets->Events.size(), 1u);
  EXPECT_EQ(gets->Events[0].What.rfind("Failed:", 0), 0u);
  EXPECT_TRUE(chat->Sent.empty());
}

// Bob offers a file; Ann (site 1) and Cyd (site 3) answer.
TEST_F(FileTransferManager, AcceptancesAndWithdrawalsCountOnlyFromTheReceiversOwnSite) {
  TLogCapture log;
  manager->SendFile("/tmp/a.txt");
  ASSERT_EQ(factory->Senders.size(), 1u);
  const Ptr<TNotingTransfer> s = factory->Senders[0];
  const std::string id = s->UUID;
  EXPECT_EQ(s->Calls, (TEvents{"CreateSenderFilter"}));
  EXPECT_EQ(chat->Sent, (TEvents{"Offer(" + id + "|/tmp/a.txt|0)"}));
  s->Calls.clear();
  manager->ReceivedGetFile(3, "Ann", id);  // Cyd in Ann's name
  EXPECT_EQ(Warnings(log, "Acceptance of " + id + " in the name of Ann from site 3"), 1u);
  // A site the user list does not know, under any name.
  manager->ReceivedGetFile(4, "Ann", id);
  manager->ReceivedGetFile(4, "", id);
  EXPECT_EQ(Warnings(log, "from site 4 (unknown) ignored"), 2u);
  manager->ReceivedGetFile(1, "Ann", id);
  manager->ReceivedGetFile(1, "Ann", id);  // delivered twice
  EXPECT_EQ(s->Receivers, (std::vector<std::string>{"Ann"}));
  // Cyd withdraws Ann, and withdraws the whole offer: nothing changes.
  manager->ReceivedCancelSendFile(3, id, "Ann");
  manager->ReceivedCancelSendFile(3, id, "");
  EXPECT_EQ(s->Receivers, (std::vector<std::string>{"Ann"}));
  EXPECT_EQ(Warnings(log, "Withdrawal from " + id + " in the name of Ann from site 3"), 1u);
  // A participant of another site leaves: Ann stays.
  users->Leave(3);
  EXPECT_EQ(s->Receivers, (std::vector<std::string>{"Ann"}));
  // Ann withdraws herself.
  manager->ReceivedCancelSendFile(1, id, "Ann");
  EXPECT_TRUE(s->Receivers.empty());
  EXPECT_EQ(s->Calls, (TEvents{"Accept(Ann)", "Decline(Ann)"}));
  // A late acceptance is refused with a cancel naming its sender.
  s->Counting = false;
  chat->Sent.clear();
  manager->ReceivedGetFile(3, "Cyd", id);
  EXPECT_EQ(chat->Sent, (TEvents{"Cancel(" + id + "|Cyd)"}));
  TEvents told;
  for (const auto& e : sends->Events) told.push_back(e.What);
  EXPECT_EQ(told, (TEvents{"Accepted:Ann", "Declined:Ann"}));
}

TEST_F(FileTransferManager, OnlyTheOfferersCancelOrDepartureEndsADownload) {
  TLogCapture log;
  users->Nicks[3] = "Ann";  // named like the offerer
  const Ptr<TNotingTransfer> t = Offer("a.txt");
  manager->ReceivedCancelSendFile(3, OfferOf(1), "");
  manager->ReceivedCancelSendFile(3, OfferOf(1), "Bob");
  users->Leave(3);
  EXPECT_TRUE(t->Calls.empty());
  EXPECT_EQ(Warnings(log, "which did not offer it, ignored"), 2u);
  EXPECT_EQ(Warnings(log, "under the same nickname goes on"), 1u);
  // A receiver's own withdrawal is not for this site, and not forged.
  manager->ReceivedCancelSendFile(3, OfferOf(1), "Ann");
  EXPECT_EQ(Warnings(log, "which did not offer it, ignored"), 2u);
  EXPECT_TRUE(t->Calls.empty());
  // The offerer refusing another receiver neither.
  manager->ReceivedCancelSendFile(1, OfferOf(1), "Cyd");
  EXPECT_TRUE(t->Calls.empty());
  manager->ReceivedCancelSendFile(1, OfferOf(1), "Bob");
  EXPECT_EQ(t->Calls, (TEvents{"CancelDownload(sender)"}));
  // The offerer leaving ends a download whose upload is not complete.
  const Ptr<TNotingTransfer> u = Offer("b.txt", 1, OfferOf(1, 140001));
  const Ptr<TNotingTransfer> done = Offer("c.txt", 1, OfferOf(1, 140002));
  done->UploadComplete = true;
  users->Leave(1);
  EXPECT_EQ(u->Calls, (TEvents{"CancelDownload(sender)"}));
  EXPECT_TRUE(done->Calls.empty());
}

TEST_F(FileTransferManager, ItsFacesAndListenersAreInTheInvokeRegistry) {
  TInterfaceTypeInfo info;
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XFileManagerSender::IID, info));
  EXPECT_EQ(info.Methods.size(), 4u);
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XFileManagerReceiver::IID, info));
  EXPECT_EQ(info.Methods.front(), "SetDownloadDirectory(const std::string& ADir)");
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XFileSenderCallback::IID, info));
  EXPECT_EQ(info.Methods.size(), 5u);
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XFileReceiverCallback::IID, info));
  EXPECT_EQ(info.Methods.size(), 4u);
  // The transfer itself, as the file filters enter it.
  RegisterFileFilterTypes();
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XFileTransfer::IID, info));
  EXPECT_EQ(info.Methods.size(), 33u);
  EXPECT_EQ(info.Methods.back(), "SetFileTransferCallback(const Ptr<IQ3XFileTransferCallback>& ACallback)");
}

TEST_F(FileTransferManager, AfterFinalizeSignalsChangeNothing) {
  manager->Finalize();
  EXPECT_FALSE(Offer("a.txt"));
  manager->ReceivedGetFile(1, "Ann", OfferOf(2));
  manager->ReceivedCancelSendFile(1, OfferOf(1), "");
  EXPECT_TRUE(chat->Sent.empty());
  EXPECT_TRUE(factory->Receivers.empty());
}

bool IsRoot() { return ::geteuid() == 0; }

TEST_F(FileTransferManager, TheDownloadFolderMustExistAndTakeANewFile) {
  const std::string before = manager->GetDownloadDirectory();
  const std::string missing = folder.File("missing");
  try {
    manager->SetDownloadDirectory(missing);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Download dir does not exists: " + missing);
  }
  // A folder that takes no new file: read-only for a user, a sysfs folder
  // for root (which writes in read-only folders).
  std::string locked = folder.File("locked");
  std::filesystem::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  if (IsRoot()) locked = "/sys/kernel";
  try {
    manager->SetDownloadDirectory(locked);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              "Cannot create a file in download dir: " + locked + " (error: Permission denied).");
  }
  ::chmod(folder.File("locked").c_str(), 0755);
  EXPECT_EQ(manager->GetDownloadDirectory(), before);
  // A link to a folder is that folder; the probe file is gone afterwards.
  std::filesystem::create_directory(folder.File("real"));
  std::filesystem::create_directory_symlink(folder.File("real"), folder.File("link"));
  manager->SetDownloadDirectory(folder.File("link"));
  EXPECT_EQ(manager->GetDownloadDirectory(), folder.File("link"));
  EXPECT_TRUE(std::filesystem::is_empty(folder.File("real")));
  // An acceptance writes no probe file: the folder is left as it was.
  const Ptr<TNotingTransfer> first = Offer("first.txt", 1, OfferOf(1, 140050));
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.File("real").c_str(), IN_CREATE | IN_DELETE), 0);
  manager->GetFile(OfferOf(1, 140050));
  EXPECT_EQ(first->Calls, (TEvents{"CreateReceiverFilter"}));
  char event[4096];
  EXPECT_LT(::read(watch, event, sizeof event), 0);
  ::close(watch);
  chat->Sent.clear();
  // A folder that went away fails the next acceptance before anything is sent.
  const Ptr<TNotingTransfer> t = Offer("a.txt");
  std::filesystem::remove(folder.File("link"));
  EXPECT_THROW(manager->GetFile(OfferOf(1)), Exception);
  EXPECT_TRUE(chat->Sent.empty());
  EXPECT_TRUE(t->Calls.empty());
}

TEST(FileTransferRate, FollowsTheNetworkStateWithinTheCaps) {
  constexpr uint32_t cNone = 4294967295u;
  struct TCase {
    const char* What;
    uint32_t Old;
    float Factor;
    uint32_t Elapsed, Receivers, RateMax, Max, Result;
  } cases[] = {
      {"a second or more of optimal", 131072, 0.04f, 1000, 1, 10000000, cNone, 136315},
      {"longer counts as one second", 131072, 0.04f, 5000, 1, 10000000, cNone, 136315},
      {"100 ms of optimal", 131072, 0.04f, 100, 1, 10000000, cNone, 131596},
      {"at least +100", 131072, 0.04f, 0, 1, 10000000, cNone, 131172},
      {"a second of medium", 131072, -0.8f, 1000, 1, 10000000, cNone, 26214},
      {"at least -100", 131072, -0.8f, 0, 1, 10000000, cNone, 130972},
      {"never below 4096", 5000, -0.8f, 1000, 1, 10000000, cNone, 4096},
      {"the share of one of 4 receivers", 131072, 0.04f, 1000, 4, 400000, cNone, 100000},
      {"the bandwidth manager's share", 131072, 0.04f, 1000, 1, 10000000, 50000, 50000},
      {"a share of 0 gives 0", 131072, 0.04f, 1000, 1, 10000000, 0, 0},
      {"a share below 4096 wins over it", 131072, 0.04f, 1000, 1, 10000000, 1000, 1000},
      {"a rate below 0 wraps above the cap", 50, -0.8f, 1000, 1, 300000, cNone, 300000},
      {"no receiver counts as one", 131072, 0.04f, 1000, 0, 400000, cNone, 136315},
      {"the largest values", 2147483647u, 0.04f, 1000, 1, 2147483647u, cNone, 2147483647u},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(
        TQ3XFileTransferManager::AdjustedRate(c.Old, c.Factor, c.Elapsed, c.Receivers, c.RateMax, c.Max),
        c.Result)
        << c.What;
}

TEST_F(FileTransferManager, UploadsGetTheRateAndTheManagerIsRegisteredWhileOneRuns) {
  TSimulatedTime sim;
  TLogCapture log;
  manager->SendFile("/tmp/a");
  manager->SendFile("/tmp/b");
  const Ptr<TNotingTransfer> a = factory->Senders[0], b = factory->Senders[1];
  a->Receivers = {"Ann", "Cyd", "Dee"};
  b->Receivers = {"Eve"};
  a->State = b->State = ftTransferring;
  manager->OnUploadBegins(a->UUID);
  manager->OnUploadBegins(b->UUID);
  EXPECT_EQ(bandwidth->Calls, (TEvents{"Add(up)"}));
  EXPECT_EQ(a->BitRate, 131072);
  // Four receivers share 400000.
  uint32_t consumed = 0;
  manager->UpdateConsumedBandwidth(TQ3XNetworkFlowAnalysis::Create(1000000, nsOptimal), consumed);
  sim->Advance(1000);
  manager->UpdateConsumedBandwidth(TQ3XNetworkFlowAnalysis::Create(1000000, nsOptimal), consumed);
  EXPECT_EQ(consumed, 100000u);
  EXPECT_EQ(manager->GetUploadByteRate(), 100000);
  EXPECT_EQ(a->BitRate, 100000);
  EXPECT_EQ(b->BitRate, 100000);
  manager->UpdateConsumedBandwidth(TQ3XNetworkFlowAnalysis::Create(1000000, nsBad), consumed);
  EXPECT_EQ(consumed, 4096u);
  EXPECT_EQ(b->BitRate, 4096);
  bool logged = false;
  for (const auto& l : log->Lines())
    logged = logged || l.Text ==
                           "TQ3XFileTransferManager current/new byterate:100000/4096 B/s ns=nsBad "
                           "maxUp=1000000 B/s";
  EXPECT_TRUE(logged);
  // The last running upload ends: unregistered, the rate kept.
  a->State = ftComplete;
  manager->OnUploadProgress(a->UUID, 100);
  EXPECT_EQ(bandwidth->Calls, (TEvents{"Add(up)"}));
  EXPECT_EQ(chat->Sent.back(), "UploadComplete(" + a->UUID + ")");
  b->State = ftError;
  manager->OnUploadFailed(b->UUID);
  EXPECT_EQ(bandwidth->Calls, (TEvents{"Add(up)", "Remove"}));
  EXPECT_EQ(manager->GetUploadByteRate(), 4096);
}

}  // namespace q3x::file_transfer_manager_test
