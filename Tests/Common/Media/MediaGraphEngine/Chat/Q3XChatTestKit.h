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

class TChatCallsRecorder : public TInterfacedObject, public IQ3XChatCallBack, public IQ3XChatFileCallBack {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatCallBack, IQ3XChatFileCallBack)
  void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) override {
    Add("Text(" + std::to_string(ASiteID) + "|" + ANickname + "|" + AText + ")");
  }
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

  std::vector<std::string> Calls() {
    std::lock_guard g(FLock);
    return FCalls;
  }
  size_t Count() {
    std::lock_guard g(FLock);
    return FCalls.size();
  }
  bool AllOnMainThread() {
    std::lock_guard g(FLock);
    return FAllMain;
  }

 private:
  void Add(std::string ACall) {
    std::lock_guard g(FLock);
    FAllMain = FAllMain && IsMainThread();
    FCalls.push_back(std::move(ACall));
  }
  std::mutex FLock;
  std::vector<std::string> FCalls;
  bool FAllMain = true;
};

class TFakeFileTransfer : public TInterfacedObject, public IQ3XFileTransfer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileTransfer)
  TFakeFileTransfer(std::string ANick, std::string AName, std::string AUUID, int64_t ASize)
      : Nick(std::move(ANick)), Name(std::move(AName)), UUID(std::move(AUUID)), Size(ASize) {}
  std::string GetSenderNickName() override { return Nick; }
  std::string GetFilename() override { return Name; }
  std::string GetUUID() override { return UUID; }
  int64_t GetSize() override { return Size; }
  std::string Nick, Name, UUID;
  int64_t Size;
};

}  // namespace q3x::test
