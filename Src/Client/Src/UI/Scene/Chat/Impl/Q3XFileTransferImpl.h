// One file of the meeting's chat. A sender reads the local file through
// "MfFileSenderFilter" into "MfEncryptionFilter", published as
// "EncryptedFileSender" (the published name is the transfer's id); a
// receiver connects that output through "MfDecryptionFilter" (the key of
// the site the id names) into "MfFileReceiverFilter", which writes the file
// in the download folder. Both count down 10 ticks of a second: a receiver
// not accepted by then loses the offer, and the sender starts, to all who
// accepted, when its own countdown ends. Everything runs on the main
// thread, except that the receiver filter may name the file it creates
// from the delivering thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Chat/Q3XFileTransferServices.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileSenderMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XUITimer.h"

namespace q3x {

class TQ3XFileTransfer : public TFinalizableInterfacedObject,
                         public IQ3XFileReceiverMediaFilterCallBack,
                         public IQ3XFileSenderMediaFilterCallBack,
                         public IQ3XFileTransfer {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFileReceiverMediaFilterCallBack,
                 IQ3XFileSenderMediaFilterCallBack, IQ3XFileTransfer)
  static constexpr int32_t cCountdownTicks = 10;
  static constexpr int32_t cInitialByteRate = 131072;
  static constexpr uint32_t cSendIntervalMs = 50;

  // A sender of the local file AFilePath: failed at once ("File not found",
  // "Canceled: File access denied", "Canceled: File is empty") with a GUID
  // for id, or counting down once its chain is built.
  TQ3XFileTransfer(const std::string& AFilePath, const std::string& ANickName,
                   Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine);
  // A receiver, counting down from now; failed at once ("File transfer
  // disabled in kiosk mode") when ADisableReceiver.
  TQ3XFileTransfer(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, bool ADisableReceiver);
  ~TQ3XFileTransfer() override;
  // Unchains and drops the filters and the listener.
  void Finalize() override;

  // IQ3XFileTransfer
  TQ3XFileTransferType GetType() override { return FType; }
  std::string GetFilename() override;
  int64_t GetSize() override { return FSize; }
  std::string GetUUID() override { return FUUID; }
  std::string GetFullPath() override;
  int32_t GetBitRate() override { return FBitRateBytePerSec; }
  int32_t GetPercentDone() override { return FPercentDone; }
  bool GetAccepted() override { return FAccepted; }
  TDateTime GetTime() override { return FTime; }
  std::string GetError() override { return FError; }
  std::string GetSenderNickName() override { return FSenderNickName; }
  TQ3XFileTransferState GetState() override { return FState; }
  int32_t GetCountdown() override { return FCountdown; }
  std::vector<std::string> GetReceiverNickNameList() override { return FReceiverNickNameList; }
  bool GetUploadComplete() override { return FUploadComplete; }
  bool OpenFile() override;
  bool OpenFolder() override;
  void SetFilename(const std::string& AFilename) override;
  void SetSize(int64_t ASize) override { FSize = ASize; }
  void SetUUID(const std::string& AUUID) override { FUUID = AUUID; }
  void SetFullPath(const std::string& AFullPath) override;
  void SetPercentDone(int32_t APercentDone) override { FPercentDone = APercentDone; }
  void SetBitRate(int32_t ABytePerSec) override;
  void SetCountdown(int32_t ACountdown) override { FCountdown = ACountdown; }
  void SetSenderNickname(const std::string& ANickname) override { FSenderNickName = ANickname; }
  void SetUploadComplete() override { FUploadComplete = true; }
  // Only while the sender's countdown runs.
  bool AcceptDownload(const std::string& ANickName) override;
  void DeclineDownload(const std::string& ANickName) override;
  void CreateSenderFilter() override;
  void CancelDownload(bool ACanceledBySender) override;
  void CancelUpload() override;
  void CreateReceiverFilter() override;
  void SetFileTransferCallback(const Ptr<IQ3XFileTransferCallback>& ACallback) override {
    FFileTransferCallback = ACallback;
  }

  // IQ3XFileSenderMediaFilterCallBack
  void UploadProgress(int32_t APercent) override;
  // IQ3XFileReceiverMediaFilterCallBack
  void FileFullPath(const std::string& AFileFullPath) override;
  void DownloadProgress(int32_t APercent, int32_t AByteRatePerS) override;
  void DownloadComplete() override;
  void DownloadAlreadyExists() override;
  void DownloadFailed(const std::string& AError) override;

 private:
  void OnSenderCountdownTimer();
  void OnReceiverCountdownTimer();
  void StartTimer(bool ASender);
  bool TimerRunning() const;
  // The timer goes, later when one of its ticks is running.
  void ReleaseTimer();
  void FailUpload(const std::string& AError);
  void DestroyMediaGraphRelated();
  void DeletePartialFile();

  TQ3XFileTransferType FType;
  std::string FFilename;
  std::string FFullPath;
  int64_t FSize = 0;
  std::string FUUID;
  int32_t FPercentDone = 0;
  bool FAccepted = false;
  TQ3XFileTransferState FState = ftCountdown;
  bool FIsCanceled = false;
  TDateTime FTime;
  std::unique_ptr<TQ3XUITimer> FTimer;
  int32_t FBitRateBytePerSec = 0;
  std::string FSenderNickName;
  std::string FError;
  int32_t FCountdown = cCountdownTicks;
  std::vector<std::string> FReceiverNickNameList;
  Ptr<IQ3XChronometer> FChronometer;
  bool FUploadComplete = false;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FFileSenderMediaFilter;
  IQ3XMediaFilterPtr FEncryptionFilter;
  IQ3XMediaFilterPtr FFileReceiverMediaFilter;
  IQ3XMediaFilterPtr FDecryptionFilter;
  Ptr<IQ3XFileTransferCallback> FFileTransferCallback;
  // FFilename and FFullPath: the receiver filter may set them from the
  // delivering thread.
  mutable std::mutex FPathLock;
  // The receiver filter created the file at FFullPath: only then is a
  // partial download deleted (the planned path may hold another file).
  bool FFileNamedByReceiver = false;
  bool FInTick = false;
};

class TQ3XFileTransferFactory : public TInterfacedObject, public IQ3XFileTransferFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileTransferFactory)
  explicit TQ3XFileTransferFactory(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine);
  Ptr<IQ3XFileTransfer> CreateSender(const std::string& AFilePath, const std::string& ANickName) override;
  Ptr<IQ3XFileTransfer> CreateReceiver(bool ADisableReceiver) override;

 private:
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
};

}  // namespace q3x
