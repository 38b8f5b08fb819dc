// What a remote participant's chat chain hands on: texts to the chat
// callback and the file-transfer handshake to the chat-file callback, both
// always on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XChatCallBack : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatCallBack, IInterface, "{74D8584D-9704-4688-A4B8-6F2A526E7D0B}")
  // ASiteID: the site of the participant whose receiver got the text.
  virtual void ReceivedText(int32_t ASiteID, const std::string& ANickname, const std::string& AText) = 0;
};

// ASiteID in every call: the site of the participant whose receiver got
// the message, that is the site that sent it. The transfer's offerer is the
// site its uuid names (SiteOfFileUUID); a cancellation is to be taken as
// FileCancelFor (Q3XChatPayload.h) says, so that nobody but the offerer
// refuses or withdraws a download and nobody but a receiver withdraws
// itself.
struct IQ3XChatFileCallBack : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatFileCallBack, IInterface, "{FD757C62-EE80-48E7-B811-AF7CA882AD0F}")
  virtual void ReceivedSendFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID,
                                const std::string& AFilename, int64_t ASize) = 0;
  virtual void ReceivedGetFile(int32_t ASiteID, const std::string& ANickName, const std::string& AUUID) = 0;
  virtual void ReceivedCancelSendFile(int32_t ASiteID, const std::string& AUUID,
                                      const std::string& ANickName) = 0;
  virtual void ReceivedUploadComplete(int32_t ASiteID, const std::string& AUUID) = 0;
};

struct IQ3XChatReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatReceiver, IInterface, "{EBC1752C-3953-4D74-BDA4-2199238BDFD3}")
  // Nil clears.
  virtual void SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) = 0;
};

struct IQ3XChatFileReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XChatFileReceiver, IInterface, "{678163A2-B5BF-4BD9-A28E-FB746E6000E8}")
  // Nil clears.
  virtual void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) = 0;
};

}  // namespace q3x
