// The records of the message and conversation services as they travel
// (elements in table order, a base record's first). Every element is
// optional and written only when it was set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XUserSoapTypes.h"

namespace q3x {

// Fields ties each element name to its member and sets the element order, so a new member needs an
// entry there as well.
struct MessageInfos {
  soap::TOpt<int64_t> conversationId;
  soap::TOpt<std::string> conversationName;
  soap::TOpt<TDateTime> date;
  soap::TOpt<bool> isRead;
  soap::TOpt<std::string> message;  // Base64 of the UTF-8 text
  soap::TOpt<int64_t> messageId;
  soap::TOpt<std::string> senderEmail;
  soap::TOpt<std::string> senderName;
  soap::TOpt<std::string> usersName;
  static constexpr auto Fields = std::make_tuple(
      soap::Field("conversationId", &MessageInfos::conversationId, true),
      soap::Field("conversationName", &MessageInfos::conversationName, true),
      soap::Field("date", &MessageInfos::date, true), soap::Field("isRead", &MessageInfos::isRead, true),
      soap::Field("message", &MessageInfos::message, true),
      soap::Field("messageId", &MessageInfos::messageId, true),
      soap::Field("senderEmail", &MessageInfos::senderEmail, true),
      soap::Field("senderName", &MessageInfos::senderName, true),
      soap::Field("usersName", &MessageInfos::usersName, true));
};
using ArrayOfMessageInfos = std::vector<MessageInfos>;
using ArrayOfString = std::vector<std::string>;
using ArrayOfUserInfos = std::vector<TUserInfos>;

// The part shared by the two records below, which put its Fields in front of their own.
struct ConversationInfo {
  soap::TOpt<int64_t> conversationId;
  soap::TOpt<std::string> conversationName;
  soap::TOpt<TDateTime> creationDate;
  soap::TOpt<std::string> creatorEmail;
  soap::TOpt<ArrayOfString> moderatorsEmails;
  soap::TOpt<std::string> topic;
  // The extra "string" names the item element of the array: each moderator's address is one such
  // child.
  static constexpr auto Fields =
      std::make_tuple(soap::Field("conversationId", &ConversationInfo::conversationId, true),
                      soap::Field("conversationName", &ConversationInfo::conversationName, true),
                      soap::Field("creationDate", &ConversationInfo::creationDate, true),
                      soap::Field("creatorEmail", &ConversationInfo::creatorEmail, true),
                      soap::Field("moderatorsEmails", &ConversationInfo::moderatorsEmails, true, "string"),
                      soap::Field("topic", &ConversationInfo::topic, true));
};

// Members go as bare e-mail addresses here, while ConversationFullInfo carries whole user records.
// This Fields hides the base's, so it must take it in through tuple_cat or the base elements would
// be lost.
struct ConversationEditingInfo : ConversationInfo {
  soap::TOpt<ArrayOfString> membersEmails;
  static constexpr auto Fields = std::tuple_cat(
      ConversationInfo::Fields,
      std::make_tuple(soap::Field("membersEmails", &ConversationEditingInfo::membersEmails, true, "string")));
};

// The six elements of ConversationInfo come first, so conversationMembers is the seventh.
struct ConversationFullInfo : ConversationInfo {
  soap::TOpt<ArrayOfUserInfos> conversationMembers;
  static constexpr auto Fields = std::tuple_cat(
      ConversationInfo::Fields,
      std::make_tuple(
          soap::Field("conversationMembers", &ConversationFullInfo::conversationMembers, true, "UserInfos")));
};

struct ConversationMessages {
  soap::TOpt<int64_t> conversationId;
  soap::TOpt<ArrayOfMessageInfos> messages;
  static constexpr auto Fields =
      std::make_tuple(soap::Field("conversationId", &ConversationMessages::conversationId, true),
                      soap::Field("messages", &ConversationMessages::messages, true, "MessageInfos"));
};

// The item elements of an array answer: the children named AItem of a
// single "return" element, or every "return" element itself when the
// server repeats it. No "return": none.
inline std::vector<const soap::TSoapNode*> ReturnItemNodes(const soap::TSoapNode& AAnswer,
                                                           std::string_view AItem) {
  // The nodes still belong to AAnswer, which must outlive the returned pointers.
  const std::vector<const soap::TSoapNode*> all = AAnswer.ChildrenNamed("return");
  // One return with two MessageInfos children gives those two, while three repeated return
  // elements give those three. Reading all[0] further down relies on this test having turned an
  // empty list away.
  if (!soap::IsArrayWrapper(all, AItem)) return all;
  // A nil wrapper means an empty array, not an array with one nil item.
  if (all[0]->Nil) return {};
  return all[0]->ChildrenNamed(AItem);
}

// Decodes the item nodes in the order found; an answer without items gives an empty vector.
template <class T>
std::vector<T> ReadReturnArray(const soap::TSoapNode& AAnswer, std::string_view AItem) {
  std::vector<T> r;
  for (const soap::TSoapNode* n : ReturnItemNodes(AAnswer, AItem)) {
    // Made anew for each node, so an element missing from one item cannot keep the value of the
    // item before.
    T item{};
    soap::ReadValue(*n, item);
    r.push_back(std::move(item));
  }
  return r;
}

}  // namespace q3x
