// What the local participant sends through the chat chain: texts and the
// file-transfer handshake (offer, acceptance, cancellation, upload end),
// each as one "ChatMF" sample; and the transfer whose offer is sent.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// One file offered by the local participant (the transfer itself is the
// file-transfer manager's).
struct IQ3XFileTransfer : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileTransfer, IInterface, "{C64C7FDB-71E1-4CBA-A6FA-10F526CF6C0F}")
  virtual std::string GetSenderNickName() = 0;
  // The file's name without its folder.
  virtual std::string GetFilename() = 0;
  // The transfer's id: the published name of its encrypted file output.
  virtual std::string GetUUID() = 0;
  // Bytes.
  virtual int64_t GetSize() = 0;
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
