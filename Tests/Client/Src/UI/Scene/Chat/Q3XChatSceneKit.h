// Stand-ins around the chat panel: a transfer whose shown values the test
// sets, and a help service that notes the addresses it was asked to open.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/Q3XHelpService.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"

namespace q3x::test {

class TShownTransfer : public TInterfacedObject, public IQ3XFileTransfer {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFileTransfer)
  TShownTransfer(TQ3XFileTransferType AType, TQ3XFileTransferState AState, std::string AUUID = "u-1")
      : Type(AType), State(AState), UUID(std::move(AUUID)) {}
  TQ3XFileTransferType GetType() override { return Type; }
  std::string GetFilename() override { return Name; }
  int64_t GetSize() override { return Size; }
  std::string GetUUID() override { return UUID; }
  std::string GetFullPath() override { return ""; }
  int32_t GetBitRate() override { return BitRate; }
  int32_t GetPercentDone() override { return Percent; }
  bool GetAccepted() override { return false; }
  TDateTime GetTime() override { return Time; }
  std::string GetError() override { return Error; }
  std::string GetSenderNickName() override { return Nick; }
  TQ3XFileTransferState GetState() override { return State; }
  int32_t GetCountdown() override { return Countdown; }
  std::vector<std::string> GetReceiverNickNameList() override { return Receivers; }
  bool GetUploadComplete() override { return false; }
  bool OpenFile() override { return false; }
  bool OpenFolder() override { return false; }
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

  TQ3XFileTransferType Type;
  TQ3XFileTransferState State;
  std::string UUID;
  std::string Name = "report.pdf", Nick = "Ann", Error;
  int64_t Size = 2048;
  int32_t BitRate = 131072, Percent = 0, Countdown = 10;
  TDateTime Time{46000.5};
  std::vector<std::string> Receivers;
};

class TNotingHelp : public TInterfacedObject, public IQ3XHelpService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XHelpService)
  void OpenURL(const std::string& AUrl) override { Opened.push_back(AUrl); }
  void OpenQmdsURL(const std::string&) override {}
  void OpenQMDSUrl() override {}
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void ShowHelp() override {}
  void ContactSupport() override {}
  void VisitVexloWebSite() override {}
  void OpenImportContactsPage() override {}
  void OpenForgotPasswordPage() override {}
  void OpenCreateFreeAccount() override {}
  void OpenDeleteMyAccount() override {}
  bool CanOpenQMDSUrl() override { return false; }
  std::string GetViewRecordingPage(const Ptr<IQ3XString>&) override { return {}; }
  std::string GetReadTranscriptionPage(const Ptr<IQ3XString>&) override { return {}; }
  std::string GetMeetingAttachmentsUri(const std::string&) override { return {}; }
  Ptr<IQ3XString> GetJavascriptLogin() override { return nullptr; }
  Ptr<IQ3XString> GetJavascriptSso() override { return nullptr; }
  std::vector<std::string> Opened;
};

}  // namespace q3x::test
