// Conversations (group discussions and private chats outside meetings) and
// their messages as the management server keeps them, and the two clients
// of its message and conversation services.
//
//   Ptr<IQ3XMessageWebService> ws = CreateMessageWebService(
//       CreateSoapWebServiceHelper(auth, NewMessageServicePortTypeGetter()));
//   ws->GetWebServiceHelper()->SetServicePort("https://h/meet/");
//   ws->SendMessage(conversationId, "Hello");
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

// One message of a conversation, read-only. The ids are the server's whole
// 64-bit ids.
struct IQ3XConversationMessageInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationMessageInfos, IInterface, "{3B8E5C21-7A4D-4F96-B0E2-9C1D8A6F4E37}")
  virtual int64_t GetConversationId() = 0;
  virtual int64_t GetMessageId() = 0;
  virtual std::string GetMessage() = 0;
  virtual TDateTime GetDate() = 0;
  virtual bool GetIsRead() = 0;
  virtual std::string GetSenderEmail() = 0;
  virtual std::string GetSenderName() = 0;
  virtual std::string GetUsersName() = 0;
  virtual std::string GetConversationName() = 0;
};
using IQ3XConversationMessageInfosPtr = Ptr<IQ3XConversationMessageInfos>;

// The editable description of one conversation; id -1 until the server
// created it.
struct IQ3XConversationInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationInfos, IInterface, "{5D0A7E43-9C6F-4B18-A2D4-1E3F0C8B6A59}")
  virtual int64_t GetConversationId() = 0;
  virtual std::string GetConversationName() = 0;
  virtual TDateTime GetCreationDate() = 0;
  virtual std::string GetCreatorEmail() = 0;
  virtual std::vector<std::string> GetModeratorsEmails() = 0;
  virtual std::string GetTopic() = 0;
  virtual void SetTopic(const std::string& ATopic) = 0;
  virtual std::vector<std::string> GetMembersEmails() = 0;
  virtual void SetMembersEmails(const std::vector<std::string>& AEmails) = 0;
  virtual void SetConversationName(const std::string& AName) = 0;
  virtual void SetCreatorEmail(const std::string& AEmail) = 0;
  virtual void SetModeratorsEmails(const std::vector<std::string>& AEmails) = 0;
  // True when the name is not empty; otherwise the translated
  // RS_MESSAGE_NAME_IS_EMPTY ("Name is missing") and false.
  virtual bool Validate(std::string& AErrorMessage) = 0;
};
using IQ3XConversationInfosPtr = Ptr<IQ3XConversationInfos>;

// A conversation as the server describes it, with its members as users.
struct IQ3XConversationFullInfos : virtual IQ3XConversationInfos {
  Q3X_INTERFACE(IQ3XConversationFullInfos, IQ3XConversationInfos, "{7F2C9065-BE81-4D3A-94F6-3A5B2E0D8C7B}")
  // The list of IQ3XUserInfos (shared with clones).
  virtual Ptr<IQ3XInterfaceList> GetConversationMembers() = 0;
  virtual void SetConversationMembers(const Ptr<IQ3XInterfaceList>& AMembers) = 0;
};
using IQ3XConversationFullInfosPtr = Ptr<IQ3XConversationFullInfos>;

// A conversation id with its messages.
struct IQ3XConversationMessages : virtual IInterface {
  Q3X_INTERFACE(IQ3XConversationMessages, IInterface, "{914E0B87-D0A3-4F5C-B618-5C7D4F2EAE9D}")
  virtual int64_t GetConversationId() = 0;
  // The list of IQ3XConversationMessageInfos (shared with clones).
  virtual Ptr<IQ3XInterfaceList> GetMessages() = 0;
  virtual void SetMessages(const Ptr<IQ3XInterfaceList>& AMessages) = 0;
};
using IQ3XConversationMessagesPtr = Ptr<IQ3XConversationMessages>;

// Every operation blocks until the answer is decoded; without a prepared
// call nothing is sent and the empty result comes back.
struct IQ3XMessageWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XMessageWebService, IQ3XWebService, "{A36F2DA9-F2C5-4A7E-8D3A-7E9F6A4C0BBF}")
  // The text goes as Base64 of its UTF-8 bytes in 76-character lines.
  virtual void SendMessage(int64_t AConversationId, const std::string& AMessage) = 0;
  // Lists of IQ3XConversationMessageInfos; nil without a prepared call.
  virtual Ptr<IQ3XInterfaceList> GetLastMessagesByConversation(int64_t AConversationId, int32_t ANbMsg) = 0;
  virtual Ptr<IQ3XInterfaceList> GetLastMessageForAllConversations() = 0;
  virtual void DeleteMessage(int64_t AMessageId) = 0;
};

struct IQ3XConversationWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XConversationWebService, IQ3XWebService, "{C5814FCB-14E7-4CA0-AF5C-9A1B8C6E2DD1}")
  // An answer without its object fails the call.
  virtual IQ3XConversationMessagesPtr GetPrivateConversationAndMessages(
      const std::vector<std::string>& AEmails) = 0;
  // Cuts the name to 100 and the topic to 500 UTF-16 units in the given
  // object (at a character boundary), then creates; -1 without a call.
  virtual int64_t CreateConversation(const IQ3XConversationInfosPtr& AConversationFullInfos) = 0;
  virtual IQ3XConversationFullInfosPtr GetConversationById(int64_t AId) = 0;
  virtual void DeleteConversation(int64_t AId) = 0;
  // Sends the members' e-mails and the values unchanged (nothing is cut).
  virtual void UpdateConversation(const IQ3XConversationFullInfosPtr& AConversationInfos) = 0;
};

// The services over a SOAP helper (assertions "wsh" and "web service
// helper" when it is nil).
Ptr<IQ3XMessageWebService> CreateMessageWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
Ptr<IQ3XConversationWebService> CreateConversationWebService(
    const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
