// Fakes of the conversation scenes' tests: services whose every call is held
// under its name and arguments ("SendMessage 7 hello") until the test
// answers it, a server communication manager whose conversation refresh is
// a periodic list of the test's, and builders of users, conversation
// entries and answers.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "Client/Src/UI/Scene/MeetingList/Q3XMeetingListFakes.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Support/Q3XComMgrStub.h"
#include "Support/Q3XHeldServiceCall.h"
#include "WebServices/Async/Q3XAsyncContactService.h"
#include "WebServices/Async/Q3XAsyncConversationService.h"
#include "WebServices/Async/Q3XAsyncMeetingService.h"
#include "WebServices/Async/Q3XAsyncMessageService.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::conversation_test {

using meeting_list_test::TLog;
using meeting_list_test::TOneServiceFactory;
using meeting_list_test::TTestPeriodicList;
using test::THeldServiceCall;

// The meeting list's recording stage that also logs "PopScene".
class TRecordingStage : public meeting_list_test::TRecordingStage {
 public:
  // The log goes both to the base class and to FPopLog, so pushes and pops end up in one sequence
  // and a test can check their relative order.
  explicit TRecordingStage(TLog* ALog) : meeting_list_test::TRecordingStage(ALog), FPopLog(ALog) {}
  // The pop is only recorded and no controller is returned, so code under test must cope with a
  // null result.
  Ptr<IQ3XSceneController> PopScene() override {
    FPopLog->push_back("PopScene");
    return nullptr;
  }

 private:
  // Not owned: the log belongs to the test and must outlive the stage.
  TLog* FPopLog;
};

// The text of a call's arguments: each number or text after a blank (other
// arguments are left out).
template <typename T>
std::string ArgText(const T& AArg) {
  // The type is stripped of const and reference before the comparison. A bool counts as integral,
  // so true becomes " 1", while floating-point numbers, enums and interface pointers add nothing
  // to the name.
  if constexpr (std::is_same_v<std::decay_t<T>, std::string>)
    return " " + AArg;
  else if constexpr (std::is_integral_v<std::decay_t<T>>)
    return " " + std::to_string(AArg);
  else
    return {};
}

template <typename... A>
std::string ArgsText(const std::tuple<A...>& AArgs) {
  // The fold starts from an empty string, so a call without arguments compiles and gives "". The
  // arguments 7 and "hello" give " 7 hello", in the order they were passed.
  return std::apply([](const auto&... AArg) { return (std::string() + ... + ArgText(AArg)); }, AArgs);
}

// Every call held, in the order asked for.
class TCalls {
 public:
  // The object kept in Held is the same one the caller receives, so answering it from the test
  // completes the caller's own operation.
  Ptr<IQ3XAsyncServiceOperation> Hold(const std::string& AName) {
    auto call = Make<THeldServiceCall>(AName);
    Held.push_back(call);
    return Ptr<IQ3XAsyncServiceOperation>(call);
  }
  // The names include the argument text, so comparing this list checks methods, arguments and
  // order together.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : Held) names.push_back(c->Name);
    return names;
  }
  // The last call of that name.
  Ptr<THeldServiceCall> Last(const std::string& AName) {
    // The search runs from the newest call backwards and needs the full name with arguments.
    // Without a match the result is null, which a test must not answer.
    for (auto it = Held.rbegin(); it != Held.rend(); ++it)
      if ((*it)->Name == AName) return *it;
    return nullptr;
  }
  // The calls whose name starts with APrefix.
  std::vector<Ptr<THeldServiceCall>> Starting(const std::string& APrefix) {
    // This is a plain text prefix: "SendMessage 7" also picks up "SendMessage 70 hello". A
    // trailing blank in the prefix keeps the ids apart.
    std::vector<Ptr<THeldServiceCall>> calls;
    for (const auto& c : Held)
      if (c->Name.starts_with(APrefix)) calls.push_back(c);
    return calls;
  }
  // Answered calls are not removed, so an index into this vector keeps pointing at the same call
  // for the whole test.
  std::vector<Ptr<THeldServiceCall>> Held;
};

// The service tables pass eight fields for each method, and only METHOD, PARAMS and ARGS are used
// here. The last two come with their own parentheses, so PARAMS completes the declaration and ARGS
// becomes the argument list of make_tuple.
#define Q3X_CONVERSATION_TEST_HELD(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override {                                          \
    return C->Hold(#METHOD + ArgsText(std::make_tuple ARGS));                                      \
  }

// A service of interface I whose calls all go to one TCalls.
#define Q3X_CONVERSATION_TEST_SERVICE(NAME, INTF, TABLE)                                    \
  class NAME : public TInterfacedObject, public INTF {                                      \
   public:                                                                                  \
    Q3X_IMPLEMENTS(TInterfacedObject, INTF, IQ3XAsyncService)                               \
    explicit NAME(TCalls* ACalls) : C(ACalls) {}                                            \
    void SetUp(const std::string&, const TQ3XSecureString&, const std::string&) override {} \
    void SetUp(const Ptr<IQ3XBaseConnectInfos>&) override { ++SetUps; }                     \
    TABLE(Q3X_CONVERSATION_TEST_HELD)                                                       \
    int SetUps = 0;                                                                         \
                                                                                            \
   private:                                                                                 \
    TCalls* C;                                                                              \
  };

// Each line defines a whole fake class by running the service's table through the macro above, so
// a method added to a table is held here without further work. SetUps counts only the overload
// taking connect infos; the one with separate strings does nothing. The classes keep a raw pointer
// to the TCalls, which must outlive them.
Q3X_CONVERSATION_TEST_SERVICE(TContactService, IQ3XAsyncContactService, Q3X_ASYNC_CONTACT_SERVICE)
Q3X_CONVERSATION_TEST_SERVICE(TMessageService, IQ3XAsyncMessageService, Q3X_ASYNC_MESSAGE_SERVICE)
Q3X_CONVERSATION_TEST_SERVICE(TConversationService, IQ3XAsyncConversationService,
                              Q3X_ASYNC_CONVERSATION_SERVICE)
Q3X_CONVERSATION_TEST_SERVICE(TMeetingService, IQ3XAsyncMeetingService, Q3X_ASYNC_MEETING_SERVICE)

#undef Q3X_CONVERSATION_TEST_SERVICE
#undef Q3X_CONVERSATION_TEST_HELD

// The conversation refresh is a periodic list of the test's; starts and
// stops are logged ("StartConversationRefresh 7", "StopConversationRefresh").
class TComMgr : public test::TComMgrStub {
 public:
  explicit TComMgr(TLog* ALog) : FLog(ALog) {}
  // The same Refresh object is returned for any id and on every start, so after a restart a test
  // still delivers through it.
  Ptr<IQ3XAsyncServicePeriodicOperation> StartConversationRefresh(int64_t AId) override {
    FLog->push_back("StartConversationRefresh " + std::to_string(AId));
    return Ptr<IQ3XAsyncServicePeriodicOperation>(Refresh);
  }
  // Stopping is only logged; Refresh stays usable, so a test can still deliver a list after the
  // stop.
  void StopConversationRefresh() override { FLog->push_back("StopConversationRefresh"); }
  Ptr<TTestPeriodicList> Refresh = Make<TTestPeriodicList>();

 private:
  TLog* FLog;
};

// Only the login and the full name are filled in, the name as first and last joined by a blank:
// "My" and "Self" give "My Self".
inline Ptr<IQ3XConnectInfos> SignedIn(const std::string& AEmail, const std::string& AFirst,
                                      const std::string& ALast) {
  auto infos = CreateConnectInfos();
  infos->SetLogin(AEmail);
  infos->SetFullname(AFirst + " " + ALast);
  return infos;
}

// An AUserId of 0 stands for a person not yet known, the case in which the conversation helper
// sends a contact request.
inline IInterfacePtr User(const std::string& AEmail, uint32_t AUserId, const std::string& AFirst = "",
                          const std::string& ALast = "") {
  auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType{}, AEmail, AFirst, ALast, "", "");
  auto user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, AUserId, UserOnlineStatusType{}, nullptr, nullptr);
  user->SetEmail(AEmail);  // as given, letter case kept
  return IInterfacePtr(user);
}

// The defaults let a test name just the fields it cares about. Designated initialisers must follow
// the order of declaration, so moving a field here can break the callers. ConversationName starts
// empty, which leaves the users' names as the title.
struct TEntry {
  int64_t ConversationId = 1;
  int64_t MessageId = 1;
  std::string Message = "hello";
  double Date = 45000;
  bool IsRead = true;
  std::string SenderEmail = "a@x.org";
  std::string SenderName = "A";
  std::string UsersName = "A, B";
  std::string ConversationName;
};

// The values are passed by position, with two neighbouring ids and four neighbouring strings of
// the same type, so a swapped pair would still compile.
inline IInterfacePtr Entry(const TEntry& E) {
  return IInterfacePtr(MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
      E.ConversationId, E.MessageId, E.Message, TDateTime(E.Date), E.IsRead, E.SenderEmail, E.SenderName,
      E.UsersName, E.ConversationName));
}

inline IInterfacePtr Success() {
  return IInterfacePtr(MakeAs<IQ3XWebServiceSuccess, TQ3XWebServiceSuccess>());
}

// A failure travels the same way as a result, through Answer or Deliver, and is told apart by the
// error interface it implements. AMessage is the text expected in the logged warning.
inline IInterfacePtr Failure(const std::string& AMessage, const std::string& AClass = "RemoteException") {
  return IInterfacePtr(
      MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(AMessage, AClass, false, false, -1));
}

}  // namespace q3x::conversation_test
