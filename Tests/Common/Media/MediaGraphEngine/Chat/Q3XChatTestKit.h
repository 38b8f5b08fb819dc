// Recorders of the chat callbacks: every call as one line, with whether it
// ran on the main thread.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatReceiver.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x::test {

// Each callback is turned into one line with its fields parted by "|", which lets a test compare a
// whole exchange, order included, with a list of strings. Fields are not escaped, so a "|" within
// a text looks like a separator. A lock guards everything, because calls may come from another
// thread than the one reading.
class TChatCallsRecorder : public TInterfacedObject, public IQ3XChatCallBack, public IQ3XChatFileCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatCallBack, IQ3XChatFileCallBack)
  void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override {
    Add("Text(" + std::to_string(ASiteID) + "|" + ANickname + "|" + AText + ")");
  }
  // The nickname comes before the id here and in GetFile, but after it in Cancel. Expected strings
  // must follow the order of each callback's parameters.
  void ReceivedSendFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID,
                        const std::string& AFilename, int64_t ASize) override {
    Add("SendFile(" + std::to_string(ASiteID) + "|" + ANickName + "|" + AUUID + "|" + AFilename + "|" +
        std::to_string(ASize) + ")");
  }
  void ReceivedGetFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID) override {
    Add("GetFile(" + std::to_string(ASiteID) + "|" + ANickName + "|" + AUUID + ")");
  }
  void ReceivedCancelSendFile(int32_t ASiteID, const std::string& AUUID,
                              const std::string& ANickName) override {
    Add("Cancel(" + std::to_string(ASiteID) + "|" + AUUID + "|" + ANickName + ")");
  }
  void ReceivedUploadComplete(int32_t ASiteID, const std::string& AUUID) override {
    Add("Complete(" + std::to_string(ASiteID) + "|" + AUUID + ")");
  }

  // Returns a copy made under the lock, so the caller's list does not change while calls keep
  // arriving.
  std::vector<std::string> Calls() {
    std::lock_guard g(FLock);
    return FCalls;
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return FCalls.size();
  }
  // Also true when nothing has been recorded, so a test should first wait for a call.
  bool AllOnMainThread() {
    std::lock_guard g(FLock);
    return FAllMain;
  }

 private:
  // Runs on the thread that made the callback, which is what the check has to look at. One call
  // from elsewhere turns the flag false for good.
  void Add(std::string ACall) {
    std::lock_guard g(FLock);
    FAllMain = FAllMain && IsMainThread();
    FCalls.push_back(std::move(ACall));
  }
  std::mutex FLock;
  std::vector<std::string> FCalls;
  bool FAllMain = true;
};

// Offers for SendAvailableFile without a real file or filter. The nickname, name, id and size
// given at construction are returned; the other getters give fixed values.
class TFakeFileTransfer : public TInterfacedObject, public IQ3XFileTransfer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileTransfer)
  TFakeFileTransfer(std::string ANick, std::string AName, std::string AUUID, int64_t ASize)
      : Nick(std::move(ANick)), Name(std::move(AName)), UUID(std::move(AUUID)), Size(ASize) {}
  std::string GetSenderNickName() override { return Nick; }
  std::string GetFilename() override { return Name; }
  std::string GetUUID() override { return UUID; }
  int64_t GetSize() override { return Size; }
  // The rest of the transfer: what the chat path never reads.
  TQ3XFileTransferType GetType() override { return ftSender; }
  std::string GetFullPath() override { return ""; }
  int32_t GetBitRate() override { return 0; }
  int32_t GetPercentDone() override { return 0; }
  bool GetAccepted() override { return false; }
  TDateTime GetTime() override { return {}; }
  std::string GetError() override { return ""; }
  TQ3XFileTransferState GetState() override { return ftCountdown; }
  int32_t GetCountdown() override { return 10; }
  std::vector<std::string> GetReceiverNickNameList() override { return {}; }
  bool GetUploadComplete() override { return false; }
  bool OpenFile() override { return false; }
  bool OpenFolder() override { return false; }
  // The setters ignore their argument: after SetFilename, GetFilename still returns the name from
  // the constructor. A test that needs other values writes the public fields.
  void SetFilename(const std::string&) override {}
  void SetSize(int64_t) override {}
  void SetUUID(const std::string&) override {}
  void SetFullPath(const std::string&) override {}
  void SetPercentDone(int32_t) override {}
  void SetBitRate(int32_t) override {}
  void SetCountdown(int32_t) override {}
  void SetSenderNickname(const std::string&) override {}
  void SetUploadComplete() override {}
  bool AcceptDownload(const std::string&) override { return false; }
  void DeclineDownload(const std::string&) override {}
  void CreateSenderFilter() override {}
  void CancelDownload(bool) override {}
  void CancelUpload() override {}
  void CreateReceiverFilter() override {}
  void SetFileTransferCallback(const Ptr<IQ3XFileTransferCallback>&) override {}
  std::string Nick, Name, UUID;
  int64_t Size;
};

}  // namespace q3x::test
