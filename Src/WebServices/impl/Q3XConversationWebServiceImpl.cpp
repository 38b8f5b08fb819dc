#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XSoapNamespaces.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XSoapPortCall.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace conversation_ws_detail {

constexpr size_t KMaxNameUnits = 100;
constexpr size_t KMaxTopicUnits = 500;

std::string DecodeMessageText(const std::string& ABase64) {
  std::string bytes;
  if (!DecodeBase64(ABase64, bytes)) throw EConvertError("The message text is not valid Base64");
  return MakeValidUtf8(bytes);
}

// The base elements of a conversation, each marked as set; a creation date
// that never occurs on the local clock raises before anything is sent.
void FillConversationInfo(const IQ3XConversationInfosPtr& AInfos, ConversationInfo& ADest) {
  ADest.conversationId.Set(AInfos->GetConversationId());
  ADest.conversationName.Set(AInfos->GetConversationName());
  ADest.creationDate.Set(AInfos->GetCreationDate());
  (void)LocalToUTC(AInfos->GetCreationDate());
  ADest.creatorEmail.Set(AInfos->GetCreatorEmail());
  ADest.moderatorsEmails.Set(AInfos->GetModeratorsEmails());
  ADest.topic.Set(AInfos->GetTopic());
}

}  // namespace conversation_ws_detail

// -- value objects --------------------------------------------------------------

TQ3XConversationMessageInfosImpl::TQ3XConversationMessageInfosImpl(
    int64_t AConversationId, int64_t AMessageId, std::string AMessage, TDateTime ADate, bool AIsRead,
    std::string_view ASenderEmail, std::string ASenderName, std::string AUsersName, std::string AConvName)
    : FConversationId(AConversationId),
      FMessageId(AMessageId),
      FMessage(std::move(AMessage)),
      FDate(ADate),
      FIsRead(AIsRead),
      FSenderEmail(NormalizeUserEmail(ASenderEmail)),
      FSenderName(std::move(ASenderName)),
      FUsersName(std::move(AUsersName)),
      FConversationName(std::move(AConvName)) {}

IInterfacePtr TQ3XConversationMessageInfosImpl::Clone() {
  return Ptr<IQ3XCloneable>(Make<TQ3XConversationMessageInfosImpl>(FConversationId, FMessageId, FMessage,
                                                                   FDate, FIsRead, FSenderEmail, FSenderName,
                                                                   FUsersName, FConversationName));
}

TQ3XConversationInfos::TQ3XConversationInfos(int64_t AConversationId, std::string AConversationName,
                                             TDateTime ACreationDate, std::string ACreatorEmail,
                                             std::vector<std::string> AModeratorsEmails, std::string ATopic)
    : FConversationId(AConversationId),
      FConversationName(std::move(AConversationName)),
      FCreationDate(ACreationDate),
      FCreatorEmail(std::move(ACreatorEmail)),
      FModeratorsEmails(std::move(AModeratorsEmails)),
      FTopic(std::move(ATopic)) {}

bool TQ3XConversationInfos::Validate(std::string& AErrorMessage) {
  if (!FConversationName.empty()) return true;
  AErrorMessage = GetRSText("RS_MESSAGE_NAME_IS_EMPTY");
  return false;
}

void TQ3XConversationInfos::AssignTo(TQ3XConversationInfos& ADest) const {
  ADest.FConversationId = FConversationId;
  ADest.FConversationName = FConversationName;
  ADest.FCreationDate = FCreationDate;
  ADest.FCreatorEmail = FCreatorEmail;
  ADest.FModeratorsEmails = FModeratorsEmails;
  ADest.FTopic = FTopic;
  ADest.FConversationMembers = FConversationMembers;
}

void TQ3XConversationFullInfos::AssignTo(TQ3XConversationInfos& ADest) const {
  TQ3XConversationInfos::AssignTo(ADest);
  if (auto* full = dynamic_cast<TQ3XConversationFullInfos*>(&ADest))
    full->FConversationMembers = FConversationMembers;
}

IInterfacePtr TQ3XConversationFullInfos::Clone() {
  auto copy = Make<TQ3XConversationFullInfos>();
  AssignTo(*copy);
  return Ptr<IQ3XCloneable>(copy);
}

void TQ3XConversationMessages::AssignTo(TQ3XConversationMessages& ADest) const {
  ADest.FConvId = FConvId;
  ADest.FMessages = FMessages;
}

IInterfacePtr TQ3XConversationMessages::Clone() {
  auto copy = Make<TQ3XConversationMessages>();
  AssignTo(*copy);
  return Ptr<IQ3XCloneable>(copy);
}

Ptr<IQ3XInterfaceList> TQ3XConversationMessagesHelper::GetMessageList(
    const ArrayOfMessageInfos& AMessageInfosArray) {
  Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  for (const MessageInfos& m : AMessageInfosArray) {
    if (!m.date.Value) throw Exception("A message of the answer has no date");
    list->Add(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
        m.conversationId.Get(), m.messageId.Get(), conversation_ws_detail::DecodeMessageText(m.message.Get()),
        *m.date.Value, m.isRead.Get(), m.senderEmail.Get(), m.senderName.Get(), m.usersName.Get(),
        m.conversationName.Get()));
  }
  return list;
}

// -- the message service ----------------------------------------------------------

class TQ3XMessageWebService final
    : public TQ3XSoapServiceClient<IQ3XMessageWebService, MessageServicePortType> {
 public:
  explicit TQ3XMessageWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapServiceClient(AWebServiceHelper, "wsh") {}

  void SendMessage(int64_t AConversationId, const std::string& AMessage) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    const std::string text = EncodeBase64(AMessage, 76);
    port->RIO().Invoke(port->Namespace(), "sendMessage", [&](soap::TQ3XSoapWriter& W) {
      soap::WriteScalar(W, "arg0", AConversationId);
      W.Element("arg1", text);
    });
  }

  Ptr<IQ3XInterfaceList> GetLastMessagesByConversation(int64_t AConversationId, int32_t ANbMsg) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return nullptr;
    const soap::TSoapNode answer =
        port->RIO().Invoke(port->Namespace(), "getLastMessagesByConversation", [&](soap::TQ3XSoapWriter& W) {
          soap::WriteScalar(W, "arg0", AConversationId);
          soap::WriteScalar(W, "arg1", ANbMsg);
        });
    return TQ3XConversationMessagesHelper::GetMessageList(
        ReadReturnArray<MessageInfos>(answer, "MessageInfos"));
  }

  Ptr<IQ3XInterfaceList> GetLastMessageForAllConversations() override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return nullptr;
    const soap::TSoapNode answer =
        port->RIO().Invoke(port->Namespace(), "getLastMessageForAllConversations", {});
    return TQ3XConversationMessagesHelper::GetMessageList(
        ReadReturnArray<MessageInfos>(answer, "MessageInfos"));
  }

  void DeleteMessage(int64_t AMessageId) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    port->RIO().Invoke(port->Namespace(), "deleteMessage",
                       [&](soap::TQ3XSoapWriter& W) { soap::WriteScalar(W, "arg0", AMessageId); });
  }
};

// -- the conversation service -----------------------------------------------------

class TQ3XConversationWebService final
    : public TQ3XSoapServiceClient<IQ3XConversationWebService, ConversationServicePortType> {
 public:
  explicit TQ3XConversationWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapServiceClient(AWebServiceHelper, "web service helper") {}

  IQ3XConversationMessagesPtr GetPrivateConversationAndMessages(
      const std::vector<std::string>& AEmails) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return nullptr;
    const soap::TSoapNode answer =
        port->RIO().Invoke(port->Namespace(), "getPrivateConversationAndMessages",
                           [&](soap::TQ3XSoapWriter& W) { soap::WriteValue(W, "arg0", AEmails, "string"); });
    const soap::TSoapNode* ret = answer.Child("return");
    Q3X_ASSERT(ret && !ret->Nil);
    const ConversationMessages m = soap::ReadRecord<ConversationMessages>(*ret);
    auto result = MakeAs<IQ3XConversationMessages, TQ3XConversationMessages>(m.conversationId.Get());
    result->SetMessages(TQ3XConversationMessagesHelper::GetMessageList(m.messages.Get()));
    return result;
  }

  int64_t CreateConversation(const IQ3XConversationInfosPtr& AConversationFullInfos) override {
    using namespace conversation_ws_detail;
    int64_t result = -1;
    // Cut at a character boundary: never between the halves of a pair.
    const std::string name = AConversationFullInfos->GetConversationName();
    if (Utf16Length(name) > KMaxNameUnits)
      AConversationFullInfos->SetConversationName(std::string(Utf8Truncate(name, KMaxNameUnits)));
    const std::string topic = AConversationFullInfos->GetTopic();
    if (Utf16Length(topic) > KMaxTopicUnits)
      AConversationFullInfos->SetTopic(std::string(Utf8Truncate(topic, KMaxTopicUnits)));
    ConversationEditingInfo info;
    info.membersEmails.Set(AConversationFullInfos->GetMembersEmails());
    FillConversationInfo(AConversationFullInfos, info);
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return result;
    const soap::TSoapNode answer = port->RIO().Invoke(
        port->Namespace(), "createConversation",
        [&](soap::TQ3XSoapWriter& W) { soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, info); });
    if (const soap::TSoapNode* ret = answer.Child("return"); ret && !ret->Nil) soap::ReadScalar(*ret, result);
    return result;
  }

  IQ3XConversationFullInfosPtr GetConversationById(int64_t AId) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return nullptr;
    const soap::TSoapNode answer =
        port->RIO().Invoke(port->Namespace(), "getConversationById",
                           [&](soap::TQ3XSoapWriter& W) { soap::WriteScalar(W, "arg0", AId); });
    const soap::TSoapNode* ret = answer.Child("return");
    Q3X_ASSERT(ret && !ret->Nil);
    const ConversationFullInfo c = soap::ReadRecord<ConversationFullInfo>(*ret);
    if (!c.creationDate.Value) throw Exception("The conversation of the answer has no creation date");
    auto full = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>(
        c.conversationId.Get(), c.conversationName.Get(), *c.creationDate.Value, c.creatorEmail.Get(),
        c.moderatorsEmails.Get(), c.topic.Get());
    Ptr<IQ3XInterfaceList> members = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
    for (const TUserInfos& u : c.conversationMembers.Get())
      if (IQ3XUserInfosPtr user = UserInfosFromSOAP(u)) members->Add(user);
    full->SetConversationMembers(members);
    return full;
  }

  void DeleteConversation(int64_t AId) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    port->RIO().Invoke(port->Namespace(), "deleteConversation",
                       [&](soap::TQ3XSoapWriter& W) { soap::WriteScalar(W, "arg0", AId); });
  }

  void UpdateConversation(const IQ3XConversationFullInfosPtr& AConversationInfos) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    ConversationEditingInfo info;
    std::vector<std::string> emails;
    if (Ptr<IQ3XInterfaceList> members = AConversationInfos->GetConversationMembers())
      for (int32_t i = 0; i < members->GetCount(); ++i) {
        IQ3XUserInfosPtr user = Query<IQ3XUserInfos>(members->Get(i));
        Q3X_ASSERT(user, "intf not supported");
        emails.push_back(user->GetEmail());
      }
    info.membersEmails.Set(std::move(emails));
    conversation_ws_detail::FillConversationInfo(AConversationInfos, info);
    port->RIO().Invoke(port->Namespace(), "updateConversation", [&](soap::TQ3XSoapWriter& W) {
      soap::WriteQualifiedRecord(W, "arg0", soap_ns::KData, info);
    });
  }
};

Ptr<IQ3XMessageWebService> CreateMessageWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XMessageWebService, TQ3XMessageWebService>(AWebServiceHelper);
}

Ptr<IQ3XConversationWebService> CreateConversationWebService(
    const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XConversationWebService, TQ3XConversationWebService>(AWebServiceHelper);
}

}  // namespace q3x
