#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"
#include "Packages/Utils/Q3XUnicode.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::conversation_ws_test {

// A signed-in user on the management server's stand-in and the clients of
// the message and conversation services bound to it.
class ConversationCall : public test::TSoapServiceTest {
 protected:
  void SetUp() override {
    TSoapServiceTest::SetUp();
    Messages = CreateMessageWebService(Helper(NewMessageServicePortTypeGetter()));
    Conversations = CreateConversationWebService(Helper(NewConversationServicePortTypeGetter()));
  }
  test::TSoapRequestView Request(size_t AIndex) {
    const auto r = Server.Requests();
    return AIndex < r.size() ? test::ParseSoapRequest(r[AIndex].Body) : test::TSoapRequestView{};
  }
  Ptr<IQ3XMessageWebService> Messages;
  Ptr<IQ3XConversationWebService> Conversations;
};

std::string MessageXml(const std::string& AConvId, const std::string& AMsgId, const std::string& ABase64,
                       const std::string& AEmail, const char* ADate = "2026-07-01T08:00:00.000Z") {
  return "<MessageInfos><conversationId>" + AConvId +
         "</conversationId><conversationName>Team</conversationName>" +
         (ADate ? std::string("<date>") + ADate + "</date>" : std::string()) +
         "<isRead>true</isRead><message>" + ABase64 + "</message><messageId>" + AMsgId +
         "</messageId><senderEmail>" + AEmail +
         "</senderEmail><senderName>Ann</senderName><usersName>Ann, Bob</usersName></MessageInfos>";
}

TEST_F(ConversationCall, MessageTextsTravelAsBase64LinesAndIdsStayWhole) {
  test::RouteSoap(Server, "MessageService", "sendMessage", {test::SoapAnswer("sendMessage", "")});
  test::RouteSoap(Server, "MessageService", "deleteMessage", {test::SoapAnswer("deleteMessage", "")});
  Messages->SendMessage(4294967297, "\xC3\xA9");
  const std::string longText(120, 'x');
  Messages->SendMessage(7, longText);
  Messages->DeleteMessage(4294967298);
  const test::TSoapRequestView e = Request(0);
  EXPECT_TRUE(e.HasSecurity);
  EXPECT_EQ(e.Arg("arg0"), "4294967297");
  EXPECT_EQ(e.Arg("arg1"), "w6k=");
  const std::string lines = Request(1).Arg("arg1");
  EXPECT_EQ(lines, EncodeBase64(longText, 76));
  EXPECT_EQ(lines.find("\r\n"), 76u);
  EXPECT_EQ(Request(2).Operation, "deleteMessage");
  EXPECT_EQ(Request(2).Arg("arg0"), "4294967298");
}

TEST_F(ConversationCall, MessageListsDecodeTextsKeepIdsAndNormaliseTheSender) {
  const std::string text = std::string(100, 'a') + " \xE2\x82\xAC end";
  const std::string b64 = EncodeBase64(text, 76);
  ASSERT_NE(b64.find("\r\n"), std::string::npos);
  test::RouteSoap(Server, "MessageService", "getLastMessagesByConversation",
                  {test::SoapAnswer("getLastMessagesByConversation",
                                    MessageXml("4294967297", "4294967299", b64, " \tAnn@Example.ORG  ") +
                                        MessageXml("5", "6", "w6k=", "bob@example.org")),
                   test::SoapAnswer("getLastMessagesByConversation", "")});
  Ptr<IQ3XInterfaceList> list = Messages->GetLastMessagesByConversation(4294967297, 20);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->GetCount(), 2);
  auto m = Query<IQ3XConversationMessageInfos>(list->Get(0));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetMessage(), text);
  EXPECT_EQ(m->GetConversationId(), 4294967297);
  EXPECT_EQ(m->GetMessageId(), 4294967299);
  EXPECT_EQ(m->GetSenderEmail(), "ann@example.org");
  EXPECT_EQ(m->GetSenderName(), "Ann");
  EXPECT_EQ(m->GetUsersName(), "Ann, Bob");
  EXPECT_EQ(m->GetConversationName(), "Team");
  EXPECT_TRUE(m->GetIsRead());
  EXPECT_EQ(Query<IQ3XConversationMessageInfos>(list->Get(1))->GetMessage(), "\xC3\xA9");
  EXPECT_EQ(Request(0).Arg("arg0"), "4294967297");
  EXPECT_EQ(Request(0).Arg("arg1"), "20");
  // A clone of the list holds copies of the messages.
  auto copy = Query<IQ3XInterfaceList>(Query<IQ3XCloneable>(list)->Clone());
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->Get(0), list->Get(0));
  EXPECT_EQ(Query<IQ3XConversationMessageInfos>(copy->Get(0))->GetMessageId(), 4294967299);

  Ptr<IQ3XInterfaceList> none = Messages->GetLastMessagesByConversation(1, 20);
  ASSERT_TRUE(none) << "no array gives an empty list";
  EXPECT_EQ(none->GetCount(), 0);
}

TEST_F(ConversationCall, AMessageWithoutItsDateFailsTheList) {
  test::RouteSoap(Server, "MessageService", "getLastMessageForAllConversations",
                  {test::SoapAnswer("getLastMessageForAllConversations",
                                    MessageXml("1", "2", "w6k=", "a@b.c", nullptr))});
  EXPECT_THROW(Messages->GetLastMessageForAllConversations(), Exception);
}

TEST_F(ConversationCall, CreationCutsNameAndTopicInTheCallersObjectAtCharacterBoundaries) {
  const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const struct {
    std::string Name, Topic, SentName, SentTopic;
  } cases[] = {
      {std::string(100, 'n'), std::string(500, 't'), std::string(100, 'n'), std::string(500, 't')},
      {std::string(101, 'n'), std::string(501, 't'), std::string(100, 'n'), std::string(500, 't')},
      {std::string(99, 'n') + emoji, std::string(499, 't') + emoji + "t", std::string(99, 'n'),
       std::string(499, 't')},
      {std::string(98, 'n') + emoji + "x", "", std::string(98, 'n') + emoji, ""},
  };
  test::RouteSoap(Server, "ConversationService", "createConversation",
                  {test::SoapAnswer("createConversation", "4294967297")});
  size_t i = 0;
  for (const auto& c : cases) {
    auto infos = MakeAs<IQ3XConversationInfos, TQ3XConversationInfos>();
    infos->SetConversationName(c.Name);
    infos->SetTopic(c.Topic);
    infos->SetMembersEmails({"bob@example.org", "cy@example.org"});
    EXPECT_EQ(Conversations->CreateConversation(infos), 4294967297) << i;
    ++i;
    const std::string body = Server.Requests().back().Body;
    EXPECT_NE(body.find("<conversationName>" + c.SentName + "</conversationName>"), std::string::npos) << i;
    EXPECT_NE(body.find("<topic>" + c.SentTopic + "</topic>"), std::string::npos) << i;
    EXPECT_NE(body.find("<membersEmails><string>bob@example.org</string><string>cy@example.org</string>"
                        "</membersEmails>"),
              std::string::npos);
    EXPECT_NE(body.find("<conversationId>-1</conversationId>"), std::string::npos);
    EXPECT_EQ(infos->GetConversationName(), c.SentName);
    EXPECT_EQ(infos->GetTopic(), c.SentTopic);
    EXPECT_EQ(MakeValidUtf8(infos->GetConversationName()), infos->GetConversationName());
  }
}

TEST_F(ConversationCall, WithoutAPreparedCallCreationAnswersMinusOneButStillCuts) {
  Ptr<IQ3XConversationWebService> unbound =
      CreateConversationWebService(Helper(NewConversationServicePortTypeGetter(), false));
  Ptr<IQ3XMessageWebService> unboundMessages =
      CreateMessageWebService(Helper(NewMessageServicePortTypeGetter(), false));
  auto infos = MakeAs<IQ3XConversationInfos, TQ3XConversationInfos>();
  infos->SetConversationName(std::string(150, 'n'));
  EXPECT_EQ(unbound->CreateConversation(infos), -1);
  EXPECT_EQ(infos->GetConversationName(), std::string(100, 'n'));
  EXPECT_EQ(unbound->GetConversationById(1), nullptr);
  EXPECT_EQ(unbound->GetPrivateConversationAndMessages({"a@b.c"}), nullptr);
  EXPECT_EQ(unboundMessages->GetLastMessageForAllConversations(), nullptr);
  unboundMessages->SendMessage(1, "x");
  EXPECT_TRUE(Server.Requests().empty());
}

TEST_F(ConversationCall, UpdateSendsMembersAndValuesUncut) {
  test::RouteSoap(Server, "ConversationService", "updateConversation",
                  {test::SoapAnswer("updateConversation", "")});
  auto full = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>(
      4294967297, std::string(150, 'n'), EncodeDateTime(2026, 1, 15, 10, 0, 0, 0), "ann@example.org",
      std::vector<std::string>{"ann@example.org"}, std::string(600, 't'));
  Ptr<IQ3XInterfaceList> members = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (const char* e : {"bob@example.org", "cy@example.org"}) {
    auto u = MakeAs<IQ3XUserInfos, TQ3XUserInfos>();
    u->SetEmail(e);
    members->Add(u);
  }
  full->SetConversationMembers(members);
  full->SetMembersEmails({"ignored@example.org"});
  Conversations->UpdateConversation(full);
  const std::string body = Server.Requests().at(0).Body;
  EXPECT_NE(body.find("<topic>" + std::string(600, 't') + "</topic>"), std::string::npos);
  EXPECT_NE(body.find("<conversationName>" + std::string(150, 'n') + "</conversationName>"),
            std::string::npos);
  EXPECT_NE(body.find("<conversationId>4294967297</conversationId>"), std::string::npos);
  EXPECT_NE(body.find("<membersEmails><string>bob@example.org</string><string>cy@example.org</string>"
                      "</membersEmails>"),
            std::string::npos);
  EXPECT_NE(body.find("<moderatorsEmails><string>ann@example.org</string></moderatorsEmails>"),
            std::string::npos);
  EXPECT_EQ(full->GetTopic(), std::string(600, 't'));
}

TEST_F(ConversationCall, CreationDatesGoAsUtcWithMillisecondsAndASkippedHourFailsFirst) {
  test::TTimeZoneGuard tz(test::kTZBerlin);
  test::RouteSoap(Server, "ConversationService", "createConversation",
                  {test::SoapAnswer("createConversation", "9")});
  const struct {
    TDateTime Local;
    const char* Sent;
  } cases[] = {{EncodeDateTime(2026, 7, 1, 10, 0, 0, 123), "2026-07-01T08:00:00.123Z"},
               {EncodeDateTime(2026, 1, 15, 0, 30, 0, 0), "2026-01-14T23:30:00.000Z"},
               {EncodeDateTime(2026, 10, 25, 2, 30, 0, 0), "2026-10-25T01:30:00.000Z"}};
  for (const auto& c : cases) {
    auto infos = MakeAs<IQ3XConversationInfos, TQ3XConversationFullInfos>(-1, "n", c.Local, "a@b.c",
                                                                          std::vector<std::string>{}, "t");
    EXPECT_EQ(Conversations->CreateConversation(infos), 9);
    EXPECT_NE(Server.Requests().back().Body.find(std::string("<creationDate>") + c.Sent + "</creationDate>"),
              std::string::npos)
        << c.Sent;
  }
  const size_t sent = Server.Requests().size();
  auto skipped = MakeAs<IQ3XConversationFullInfos, TQ3XConversationFullInfos>(
      -1, "n", EncodeDateTime(2026, 3, 29, 2, 30, 0, 0), "a@b.c", std::vector<std::string>{}, "t");
  EXPECT_THROW(Conversations->CreateConversation(skipped), ELocalTimeInvalid);
  EXPECT_THROW(Conversations->UpdateConversation(skipped), ELocalTimeInvalid);
  EXPECT_EQ(Server.Requests().size(), sent);
}

// An answer whose operation element holds no return.
test::THttpAnswer NoReturnAnswer(const std::string& AOperation) {
  return test::THttpAnswer(200, "OK", {{"Content-Type", "text/xml"}},
                           "<?xml version=\"1.0\"?><soap:Envelope "
                           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ns:" +
                               AOperation + "Response xmlns:ns=\"urn:x\"/></soap:Body></soap:Envelope>");
}

TEST_F(ConversationCall, AnswersWithoutTheirObjectFailAndFullAnswersConvert) {
  test::RouteSoap(Server, "ConversationService", "getPrivateConversationAndMessages",
                  {NoReturnAnswer("getPrivateConversationAndMessages"),
                   test::SoapAnswer("getPrivateConversationAndMessages",
                                    "<conversationId>4294967297</conversationId><messages>" +
                                        MessageXml("4294967297", "1", "w6k=", "a@b.c") + "</messages>")});
  test::RouteSoap(
      Server, "ConversationService", "getConversationById",
      {NoReturnAnswer("getConversationById"),
       test::SoapAnswer("getConversationById",
                        "<conversationId>12</conversationId><conversationName>Team</conversationName>"
                        "<creationDate>2026-07-01T08:00:00.000Z</creationDate>"
                        "<creatorEmail>ann@example.org</creatorEmail><moderatorsEmails>"
                        "<string>ann@example.org</string><string>bob@example.org</string>"
                        "</moderatorsEmails><topic>T</topic><conversationMembers><UserInfos>"
                        "<email>Bob@Example.org</email><userId>3</userId></UserInfos><UserInfos>"
                        "<email>cy@example.org</email></UserInfos></conversationMembers>")});
  test::TLogCapture log;
  EXPECT_THROW(Conversations->GetPrivateConversationAndMessages({"bob@example.org"}), EAbort);
  IQ3XConversationMessagesPtr m = Conversations->GetPrivateConversationAndMessages({"bob@example.org"});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetConversationId(), 4294967297);
  ASSERT_EQ(m->GetMessages()->GetCount(), 1);
  EXPECT_NE(Server.Requests()[0].Body.find("<arg0><string>bob@example.org</string></arg0>"),
            std::string::npos);
  auto mc = Query<IQ3XConversationMessages>(Query<IQ3XCloneable>(m)->Clone());
  EXPECT_EQ(mc->GetMessages(), m->GetMessages()) << "a clone shares the message list";

  EXPECT_THROW(Conversations->GetConversationById(12), EAbort);
  IQ3XConversationFullInfosPtr c = Conversations->GetConversationById(12);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetConversationId(), 12);
  EXPECT_EQ(c->GetConversationName(), "Team");
  EXPECT_EQ(c->GetModeratorsEmails(), (std::vector<std::string>{"ann@example.org", "bob@example.org"}));
  EXPECT_EQ(c->GetTopic(), "T");
  ASSERT_EQ(c->GetConversationMembers()->GetCount(), 2);
  EXPECT_EQ(Query<IQ3XUserInfos>(c->GetConversationMembers()->Get(0))->GetEmail(), "bob@example.org");
  auto cc = Query<IQ3XConversationFullInfos>(Query<IQ3XCloneable>(c)->Clone());
  ASSERT_TRUE(cc);
  EXPECT_NE(cc, c);
  EXPECT_EQ(cc->GetConversationMembers(), c->GetConversationMembers()) << "a clone shares the member list";
  EXPECT_EQ(cc->GetTopic(), "T");
}

TEST(ConversationInfos, ValidateWantsANameOnlyAndANewOneHasNoId) {
  TStringsModule strings;
  ASSERT_TRUE(strings.DataModuleCreate());
  SetLanguage(wlEn);
  auto infos = MakeAs<IQ3XConversationInfos, TQ3XConversationInfos>();
  EXPECT_EQ(infos->GetConversationId(), -1);
  std::string message;
  EXPECT_FALSE(infos->Validate(message));
  EXPECT_EQ(message, "Name is missing");
  infos->SetConversationName(" ");
  message.clear();
  EXPECT_TRUE(infos->Validate(message));
  EXPECT_EQ(message, "");
}

TEST(ConversationServices, ANilHelperFailsItsAssertion) {
  test::TLogCapture log;
  EXPECT_THROW(CreateMessageWebService(nullptr), EAbort);
  EXPECT_THROW(CreateConversationWebService(nullptr), EAbort);
  std::vector<std::string> tags;
  for (const std::string& t : log->Texts())
    if (t.starts_with("[ASSERT] ")) tags.push_back(t.substr(9, t.find(" (") - 9));
  EXPECT_EQ(tags, (std::vector<std::string>{"wsh", "web service helper"}));
}

}  // namespace q3x::conversation_ws_test
