// The meeting's file transfers as the chat scene sees them: the factory of
// transfers, the file-transfer manager's three faces (offering, receiving,
// opening) and the two listeners it tells of every event, each with the
// transfer concerned. Everything runs on the main thread.
#pragma once

#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XFileTransferFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileTransferFactory, IInterface, "{5B2E8F14-3C7A-4D91-B6E0-7A1F4C9D2E35}")
  // A transfer that offers the local file AFilePath under ANickName.
  virtual Ptr<IQ3XFileTransfer> CreateSender(const std::string& AFilePath, const std::string& ANickName) = 0;
  // A transfer that receives an offer; ADisableReceiver makes it fail at once.
  virtual Ptr<IQ3XFileTransfer> CreateReceiver(bool ADisableReceiver) = 0;
};

// The listener of the local participant's offers.
struct IQ3XFileSenderCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileSenderCallback, IInterface, "{A7C41E92-5D38-4B6F-9E21-3F8B6D0C7A54}")
  virtual void OnUploadCountdown(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void OnDownloadAccepted(const Ptr<IQ3XFileTransfer>& AFileTransfer,
                                  const std::string& AUsername) = 0;
  virtual void OnDownloadDeclined(const Ptr<IQ3XFileTransfer>& AFileTransfer,
                                  const std::string& AUsername) = 0;
  virtual void OnUploadProgress(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void OnUploadFailed(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
};

// The listener of the offers received from others.
struct IQ3XFileReceiverCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileReceiverCallback, IInterface, "{3E9D6B20-81F4-4C57-A3B8-C2D5E7F01946}")
  virtual void OnDownloadAvailable(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void OnDownloadProgress(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void OnDownloadComplete(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
  virtual void OnDownloadFailed(const Ptr<IQ3XFileTransfer>& AFileTransfer) = 0;
};

struct IQ3XFileManagerSender : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileManagerSender, IInterface, "{C1F07A35-6E2B-4D84-8B59-D4A3E91F6C27}")
  // Offers the local file to the meeting; the transfer, failed when the
  // file is missing, unreadable or empty.
  virtual Ptr<IQ3XFileTransfer> SendFile(const std::string& AFilePath) = 0;
  // Withdraws an offer from everyone; an unknown id does nothing.
  virtual void CancelSendFile(const std::string& AFileUUID) = 0;
  virtual void SetSendCallback(const Ptr<IQ3XFileSenderCallback>& ACallback) = 0;
  // Bytes per second given to each running upload.
  virtual int32_t GetUploadByteRate() = 0;
};

struct IQ3XFileManagerReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileManagerReceiver, IInterface, "{8D4B2C61-F7A9-4E03-95D6-1B3E8A7C5F90}")
  // Raises Exception "Download dir does not exists: %s" or "Cannot create
  // a file in download dir: %s (error: %s).".
  virtual void SetDownloadDirectory(const std::string& ADir) = 0;
  // The local participant accepts an offer still counting down; raises as
  // SetDownloadDirectory when the download folder went bad.
  virtual void GetFile(const std::string& AFileUUID) = 0;
  virtual void CancelGetFile(const std::string& AFileUUID) = 0;
  virtual void SetGetCallback(const Ptr<IQ3XFileReceiverCallback>& ACallback) = 0;
};

struct IQ3XFileTransferManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XFileTransferManager, IInterface, "{F26A9C83-4B1E-4F7D-A0C5-6E8D3B2A9174}")
  virtual void OpenFile(const std::string& AFileUUID) = 0;
  virtual void OpenFolder(const std::string& AFileUUID) = 0;
};

// Enters the manager's two faces and its two listeners in the invoke
// registry.
void RegisterFileTransferTypes();

}  // namespace q3x
