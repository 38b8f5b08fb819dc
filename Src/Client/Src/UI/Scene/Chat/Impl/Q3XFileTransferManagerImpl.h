// The meeting's file-transfer manager: the local participant's offers and
// those received, the file signals exchanged with the other sites through
// the chat manager, the upload rate shared among running uploads as a
// consumer of the bandwidth manager, and the participants leaving.
//
// Every file signal carries the site that delivered it, and that site is
// what counts: an offer is taken only from the site whose output it names,
// a withdrawal of a whole offer or the refusal of a receiver only from the
// offerer, an acceptance or a receiver's withdrawal only from the
// receiver's own site (recorded by site; nicknames are for display). A
// participant who leaves ends only the offers of his own site. What fails
// these checks changes nothing and is logged as a warning.
//
// Everything runs on the main thread except UpdateConsumedBandwidth, which
// may come from the bandwidth manager's thread: it keeps the rate under a
// lock of its own and hands the new rate to the uploads on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XInMeetingContentManager.h"
#include "Client/Src/UI/Scene/Chat/Q3XFileTransferServices.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/Network/Qos/Q3XBandwidthManager.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XFileTransferManager : public TQ3XFinalizableWeakInterfacedObject,
                                public IQ3XConnectedUserChangeAware,
                                public IQ3XBandwidthConsumer,
                                public IQ3XFileTransferCallback,
                                public IQ3XChatFileCallBack,
                                public IQ3XFileManagerReceiver,
                                public IQ3XFileManagerSender,
                                public IQ3XFileTransferManager {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XConnectedUserChangeAware, IQ3XBandwidthConsumer,
                 IQ3XFileTransferCallback, IQ3XChatFileCallBack, IQ3XFileManagerReceiver,
                 IQ3XFileManagerSender, IQ3XFileTransferManager)
  static constexpr uint32_t cInitialUploadByteRate = 131072;
  static constexpr uint32_t cBadUploadByteRate = 4096;
  // Offers of one site still counting or downloading: more are refused.
  static constexpr size_t cMaxLiveOffersPerSite = 16;
  // Received offers kept. A new offer first drops those that failed (they
  // hold no file), then the oldest that ended with a file.
  static constexpr size_t cMaxReceivedOffers = 256;

  // Becomes the chat manager's file callback and the user list's listener;
  // the download folder is the user's downloads folder, else documents,
  // else the temporary folder (the last failing raises).
  TQ3XFileTransferManager(Ptr<IQ3XChatManager> AChatManager,
                          Ptr<IQ3XFileTransferFactory> AFileTransferFactory, std::string ANickName,
                          Ptr<IQ3XBandwidthManager> ABandwidthManager,
                          Ptr<IQ3XConnectedUserList> AConnectedUserList, bool ADisableFileTransfer,
                          int32_t AFileTransferByteRateMax);
  ~TQ3XFileTransferManager() override;
  void Finalize() override;

  // IQ3XFileManagerSender
  Ptr<IQ3XFileTransfer> SendFile(const std::string& AFilePath) override;
  void CancelSendFile(const std::string& AFileUUID) override;
  void SetSendCallback(const Ptr<IQ3XFileSenderCallback>& ACallback) override;
  int32_t GetUploadByteRate() override { return static_cast<int32_t>(FUploadByteRate.load()); }
  // IQ3XFileManagerReceiver
  void SetDownloadDirectory(const std::string& ADir) override;
  void GetFile(const std::string& AFileUUID) override;
  void CancelGetFile(const std::string& AFileUUID) override;
  void SetGetCallback(const Ptr<IQ3XFileReceiverCallback>& ACallback) override;
  // IQ3XFileTransferManager
  void OpenFile(const std::string& AFileUUID) override;
  void OpenFolder(const std::string& AFileUUID) override;
  // IQ3XChatFileCallBack
  void ReceivedSendFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID,
                        const std::string& AFilename, int64_t ASize) override;
  void ReceivedGetFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID) override;
  void ReceivedCancelSendFile(int32_t ASiteID, const std::string& AUUID,
                              const std::string& ANickName) override;
  void ReceivedUploadComplete(int32_t ASiteID, const std::string& AUUID) override;
  // IQ3XFileTransferCallback
  void OnUploadCountdown(const std::string& AFileUUID) override;
  void OnUploadBegins(const std::string& AFileUUID) override;
  void OnUploadProgress(const std::string& AFileUUID, int32_t AProgress) override;
  void OnUploadFailed(const std::string& AFileUUID) override;
  void OnDownloadAvailable(const std::string& AFileUUID) override;
  void OnDownloadProgress(const std::string& AFileUUID, int32_t AProgress) override;
  void OnDownloadComplete(const std::string& AFileUUID) override;
  void OnDownloadAlreadyExists(const std::string& AFileUUID) override;
  void OnDownloadFailed(const std::string& AFileUUID) override;
  // IQ3XConnectedUserChangeAware
  void UserConnected(int32_t, const std::string&, bool) override {}
  void UserDisconnected(int32_t ASessionID) override;
  // IQ3XBandwidthConsumer
  void UpdateConsumedBandwidth(const TQ3XNetworkFlowAnalysis& ABandwidth, uint32_t& AConsumedBps) override;

  std::string GetDownloadDirectory() const { return FDownloadDir; }
  bool RegisteredToBandwidthManager() const { return FRegisteredToBandwidthManager; }
  size_t ReceivedOfferCount() const { return FReceivedFiles.size(); }

  // The rate that follows AOld: +4 % (AFactor 0.04) or -80 % (-0.8) of it
  // per second over AElapsedMs (at most one second), at least 100 either
  // way, then at most ARateMax / AReceivers, at least 4096 and at most AMax,
  // compared as unsigned in that order.
  static uint32_t AdjustedRate(uint32_t AOld, float AFactor, uint32_t AElapsedMs, uint32_t AReceivers,
                               uint32_t ARateMax, uint32_t AMax);

 private:
  struct TReceiver {
    int32_t Site;
    std::string NickName;
  };
  struct TSent {
    Ptr<IQ3XFileTransfer> Transfer;
    std::vector<TReceiver> Receivers;
  };

  TSent* FindSent(const std::string& AUUID);
  Ptr<IQ3XFileTransfer> FindReceived(const std::string& AUUID);
  // The nickname the user list holds for the site, or "" when it knows none.
  std::string NickNameOfSite(int32_t ASiteID);
  // Drops the site from a sent transfer's receivers and tells the listener.
  void DropReceiver(TSent& ASent, int32_t ASiteID);
  bool AnyUploadRunning();
  // Recounts the receivers of the running uploads for the rate.
  void CountRunningReceivers();
  void UnregisterWhenIdle();
  // Gives the upload rate to every running upload.
  void ApplyUploadRate();
  // The download folder's checks, with a probe file created and removed;
  // raises.
  static void CheckDownloadDirectory(const std::string& ADir);
  // Whether the offer of ASiteID fits in the received list: failed offers
  // go, and the oldest finished one when the list is full.
  bool MakeRoomForOffer(int32_t ASiteID);

  Ptr<IQ3XFileSenderCallback> FFileSendCallback;
  Ptr<IQ3XFileReceiverCallback> FFileGetCallback;
  Ptr<IQ3XChatManager> FChatManager;
  Ptr<IQ3XFileTransferFactory> FFileTransferFactory;
  std::string FNickName;
  std::string FDownloadDir;
  std::atomic<uint32_t> FUploadByteRate{cInitialUploadByteRate};
  Ptr<IQ3XBandwidthManager> FBandwidthManager;
  Ptr<IQ3XChronometer> FChronometer;
  bool FRegisteredToBandwidthManager = false;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  std::vector<TSent> FSentFiles;
  std::vector<Ptr<IQ3XFileTransfer>> FReceivedFiles;
  bool FDisableFileTransfer;
  int32_t FFileTransferByteRateMax;
  // The rate update's own state: the chronometer and the count of
  // receivers of running uploads (kept on the main thread).
  std::mutex FRateLock;
  std::atomic<uint32_t> FRunningReceivers{1};
  bool FFinalized = false;
};

}  // namespace q3x
