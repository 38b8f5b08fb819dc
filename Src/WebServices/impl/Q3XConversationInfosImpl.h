// The conversation and message value objects.
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XConversationSoapTypes.h"

namespace q3x {

// One message of a conversation. It has no setters: the constructor supplies the values and the
// getters hand out copies of the texts.
class TQ3XConversationMessageInfosImpl final : public TInterfacedObject,
                                               public IQ3XConversationMessageInfos,
                                               public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationMessageInfos, IQ3XCloneable)

  // The e-mail is stored trimmed of characters at or below the blank and
  // lower-cased.
  TQ3XConversationMessageInfosImpl(int64_t AConversationId, int64_t AMessageId, std::string AMessage,
                                   TDateTime ADate, bool AIsRead, std::string_view ASenderEmail,
                                   std::string ASenderName, std::string AUsersName, std::string AConvName);

  int64_t GetConversationId() override { return FConversationId; }
  int64_t GetMessageId() override { return FMessageId; }
  std::string GetMessage() override { return FMessage; }
  TDateTime GetDate() override { return FDate; }
  bool GetIsRead() override { return FIsRead; }
  // In the trimmed, lower-case form the constructor stores, so bring another address to that form
  // before comparing the two.
  std::string GetSenderEmail() override { return FSenderEmail; }
  std::string GetSenderName() override { return FSenderName; }
  std::string GetUsersName() override { return FUsersName; }
  std::string GetConversationName() override { return FConversationName; }
  IInterfacePtr Clone() override;

 private:
  int64_t FConversationId, FMessageId;
  std::string FMessage;
  TDateTime FDate;
  bool FIsRead;
  std::string FSenderEmail, FSenderName, FUsersName, FConversationName;
};

// The editable description of a conversation and the base of the full one. The id and the creation
// date have no setter; they come from the constructor or from AssignTo. Texts and e-mail lists go
// in and out by value, so changing a returned list leaves the object as it was until the matching
// setter is called.
class TQ3XConversationInfos : public TInterfacedObject, public virtual IQ3XConversationInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationInfos)

  TQ3XConversationInfos() = default;
  // Takes no member e-mails; that list is filled separately through SetMembersEmails.
  TQ3XConversationInfos(int64_t AConversationId, std::string AConversationName, TDateTime ACreationDate,
                        std::string ACreatorEmail, std::vector<std::string> AModeratorsEmails,
                        std::string ATopic);

  int64_t GetConversationId() override { return FConversationId; }
  std::string GetConversationName() override { return FConversationName; }
  TDateTime GetCreationDate() override { return FCreationDate; }
  std::string GetCreatorEmail() override { return FCreatorEmail; }
  std::vector<std::string> GetModeratorsEmails() override { return FModeratorsEmails; }
  std::string GetTopic() override { return FTopic; }
  void SetTopic(const std::string& ATopic) override { FTopic = ATopic; }
  std::vector<std::string> GetMembersEmails() override { return FConversationMembers; }
  void SetMembersEmails(const std::vector<std::string>& AEmails) override { FConversationMembers = AEmails; }
  void SetConversationName(const std::string& AName) override { FConversationName = AName; }
  // Stores the address exactly as given, without the trimming and lower-casing that message
  // senders get.
  void SetCreatorEmail(const std::string& AEmail) override { FCreatorEmail = AEmail; }
  void SetModeratorsEmails(const std::vector<std::string>& AEmails) override { FModeratorsEmails = AEmails; }
  bool Validate(std::string& AErrorMessage) override;

  // Copies all seven fields (the lists by value).
  virtual void AssignTo(TQ3XConversationInfos& ADest) const;

 private:
  // Stays -1 in an object made by the default constructor, whereas TQ3XConversationMessages starts
  // at 0; code that tests for a missing id must know which class it holds.
  int64_t FConversationId = -1;
  std::string FConversationName;
  TDateTime FCreationDate{};
  std::string FCreatorEmail;
  std::vector<std::string> FModeratorsEmails;
  std::string FTopic;
  std::vector<std::string> FConversationMembers;  // member e-mails
};

// Adds the members as objects to the base description. These are held apart from the base's member
// e-mails: setting either list does not update the other, so a caller that changes the membership
// has to set both.
class TQ3XConversationFullInfos final : public TQ3XConversationInfos,
                                        public IQ3XConversationFullInfos,
                                        public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TQ3XConversationInfos, IQ3XConversationFullInfos, IQ3XCloneable)
  using TQ3XConversationInfos::TQ3XConversationInfos;

  // Hands out the list itself, not a copy, so items added through the result show up in this
  // object and in any other that AssignTo gave the same list.
  Ptr<IQ3XInterfaceList> GetConversationMembers() override { return FConversationMembers; }
  void SetConversationMembers(const Ptr<IQ3XInterfaceList>& AMembers) override {
    FConversationMembers = AMembers;
  }
  // The base copy, then the member list reference (shared).
  void AssignTo(TQ3XConversationInfos& ADest) const override;
  IInterfacePtr Clone() override;

 private:
  // The inherited constructors do not fill it, so it is nil until SetConversationMembers or
  // AssignTo supplies a list.
  Ptr<IQ3XInterfaceList> FConversationMembers;  // of IQ3XUserInfos
};

// Ties a list of messages to the id of their conversation. The id has no setter, and SetMessages
// replaces the whole list rather than adding to it.
class TQ3XConversationMessages final : public TInterfacedObject,
                                       public IQ3XConversationMessages,
                                       public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationMessages, IQ3XCloneable)
  TQ3XConversationMessages() = default;
  explicit TQ3XConversationMessages(int64_t AConvId) : FConvId(AConvId) {}

  int64_t GetConversationId() override { return FConvId; }
  // Nil until SetMessages or AssignTo has supplied a list, so callers must test the result before
  // walking it.
  Ptr<IQ3XInterfaceList> GetMessages() override { return FMessages; }
  void SetMessages(const Ptr<IQ3XInterfaceList>& AMessages) override { FMessages = AMessages; }
  // The id and the list reference (shared).
  virtual void AssignTo(TQ3XConversationMessages& ADest) const;
  IInterfacePtr Clone() override;

 private:
  Ptr<IQ3XInterfaceList> FMessages;
  int64_t FConvId = 0;
};

// Turns the messages of a SOAP answer into the kind of list that SetMessages accepts. It keeps no
// state; a text that arrives as "SGk=" is listed as "Hi".
class TQ3XConversationMessagesHelper {
 public:
  // A list (TQ3XCloneItemsList) of IQ3XConversationMessageInfos, in array
  // order: texts decoded from Base64 (line breaks ignored) as UTF-8, dates
  // on the local clock. A message without its date fails.
  static Ptr<IQ3XInterfaceList> GetMessageList(const ArrayOfMessageInfos& AMessageInfosArray);
};

}  // namespace q3x
