// The chains the chat manager sends and receives through: the local chat
// service (chat sender, encryption, published for the meeting) and one
// remote chat service per participant (that participant's published chat
// output, decryption with its site key, chat receiver).
#pragma once

#include <cstdint>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatReceiver.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XLocalChatService : virtual IQ3XChatSender {
  Q3X_INTERFACE(IQ3XLocalChatService, IQ3XChatSender, "{F1E3AC7F-BD17-4485-BE40-F18E2AA732AE}")
  // The published name of the encrypted chat output.
  virtual std::string GetLocalAdressChatService() = 0;
};

struct IQ3XRemoteChatService : virtual IQ3XChatReceiver {
  Q3X_INTERFACE(IQ3XRemoteChatService, IQ3XChatReceiver, "{EA64751A-B424-45FF-A87E-E863B37F34A6}")
  virtual std::string GetAdressChatService() = 0;
};

struct IQ3XRemoteChatServiceFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemoteChatServiceFactory, IInterface, "{3A849FA3-0927-4E20-A130-82E3A41B8F70}")
  virtual Ptr<IQ3XRemoteChatService> CreateRemoteChatService(const std::string& AAdress,
                                                             int32_t ARemoteSiteID) = 0;
};

}  // namespace q3x
