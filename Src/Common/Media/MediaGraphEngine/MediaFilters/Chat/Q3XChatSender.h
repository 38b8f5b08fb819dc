// What the local participant sends through the chat chain: texts and the
// file-transfer handshake (offer, acceptance, cancellation, upload end),
// each as one "ChatMF" sample; and the transfer whose offer is sent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XDateTime.h"

namespace q3x {

enum class TQ3XFileTransferType : uint8_t { ftSender, ftReceiver };
using enum TQ3XFileTransferType;

enum class TQ3XFileTransferState : uint8_t {
  ftCountdown,
  ftAccepted,
  ftTransferring,
  ftError,
  ftComplete,
  ftAlreadyExists
};
using enum TQ3XFileTransferState;

// What one transfer reports to its owner (the file-transfer manager), each
// event naming the transfer by its id; always on the main thread.
struct IQ3XFileTransferCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileTransferCallback, IInterface, "{0E7A3C51-2B94-4F6D-8C17-5A9D3E6B2F08}")
  virtual void OnUploadCountdown(const std::string& AFileUUID) = 0;
  virtual void OnUploadBegins(const std::string& AFileUUID) = 0;
  virtual void OnUploadProgress(const std::string& AFileUUID, int32_t AProgress) = 0;
  virtual void OnUploadFailed(const std::string& AFileUUID) = 0;
  virtual void OnDownloadAvailable(const std::string& AFileUUID) = 0;
  virtual void OnDownloadProgress(const std::string& AFileUUID, int32_t AProgress) = 0;
  virtual void OnDownloadComplete(const std::string& AFileUUID) = 0;
  virtual void OnDownloadAlreadyExists(const std::string& AFileUUID) = 0;
  virtual void OnDownloadFailed(const std::string& AFileUUID) = 0;
};

// One file of the meeting's chat: offered by the local participant (a
// sender) or by another one (a receiver). The chat path reads the offer's
// nickname, name, id and size; the file-transfer manager drives the rest.
struct IQ3XFileTransfer : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileTransfer, IInterface, "{C64C7FDB-71E1-4CBA-A6FA-10F526CF6C0F}")
  virtual TQ3XFileTransferType GetType() = 0;
  // The file's name without its folder.
  virtual std::string GetFilename() = 0;
  // Bytes.
  virtual int64_t GetSize() = 0;
  // The transfer's id: the published name of its encrypted file output.
  virtual std::string GetUUID() = 0;
  virtual std::string GetFullPath() = 0;
  // Bytes per second.
  virtual int32_t GetBitRate() = 0;
  virtual int32_t GetPercentDone() = 0;
  virtual bool GetAccepted() = 0;
  virtual TDateTime GetTime() = 0;
  virtual std::string GetError() = 0;
  virtual std::string GetSenderNickName() = 0;
  virtual TQ3XFileTransferState GetState() = 0;
  virtual int32_t GetCountdown() = 0;
  // Sender: the receivers that accepted, in order.
  virtual std::vector<std::string> GetReceiverNickNameList() = 0;
  virtual bool GetUploadComplete() = 0;
  virtual bool OpenFile() = 0;
  virtual bool OpenFolder() = 0;
  virtual void SetFilename(const std::string& AFilename) = 0;
  virtual void SetSize(int64_t ASize) = 0;
  virtual void SetUUID(const std::string& AUUID) = 0;
  virtual void SetFullPath(const std::string& AFullPath) = 0;
  virtual void SetPercentDone(int32_t APercentDone) = 0;
  virtual void SetBitRate(int32_t ABytePerSec) = 0;
  virtual void SetCountdown(int32_t ACountdown) = 0;
  virtual void SetSenderNickname(const std::string& ANickname) = 0;
  virtual void SetUploadComplete() = 0;
  virtual bool AcceptDownload(const std::string& ANickName) = 0;
  virtual void DeclineDownload(const std::string& ANickName) = 0;
  virtual void CreateSenderFilter() = 0;
  virtual void CancelDownload(bool ACanceledBySender) = 0;
  virtual void CancelUpload() = 0;
  virtual void CreateReceiverFilter() = 0;
  virtual void SetFileTransferCallback(const Ptr<IQ3XFileTransferCallback>& ACallback) = 0;
};

struct IQ3XChatSender : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatSender, IInterface, "{B93C3183-7C5A-42ED-86D2-E8A4B6A0E03C}")
  virtual void SendText(const std::string& ANickname, const std::string& AText) = 0;
  virtual void SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) = 0;
  virtual void SendCancel(const std::string& AFileUUID, const std::string& ANickName) = 0;
  virtual void SendUploadComplete(const std::string& AFileUUID) = 0;
};

}  // namespace q3x
