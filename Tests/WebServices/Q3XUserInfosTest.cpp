#include <gtest/gtest.h>

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "WebServices/Q3XUserSoapTypes.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::user_infos_test {

IQ3XUserBaseInfosPtr Base(const std::string& AFirst, const std::string& ALast,
                          const std::string& AEmail = "a@b.c") {
  return MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::DIRECTORY, AEmail, AFirst, ALast, "fr",
                                                      "Europe/Paris");
}

IQ3XUserTokenPtr Token() { return MakeAs<IQ3XUserToken, TQ3XUserToken>("r", 3600, "s", 60, "m"); }

template <class I>
Ptr<I> CloneAs(const Ptr<I>& AObject) {
  return As<I>(As<IQ3XCloneable>(AObject)->Clone());
}

std::string WriteArg(const auto& ARecord) {
  std::string out;
  soap::TQ3XSoapWriter w(out);
  soap::WriteValue(w, "arg0", ARecord);
  return out;
}

TEST(UserBaseInfos, EmailIsNormalisedByTheConstructorOnly) {
  const struct {
    std::string Given, Stored;
  } cases[] = {
      {"  John.DOE@Example.COM\t\r\n", "john.doe@example.com"},
      {"\x01Zoe@X.org", "zoe@x.org"},
      {"\xC3\x89LODIE@\xC3\x89T\xC3\x89.FR", "\xC3\xA9lodie@\xC3\xA9t\xC3\xA9.fr"},  // É
      {"\xC4\xB0PEK@X.TR", "i\xCC\x87pek@x.tr"},                                     // İ: i + dot above
      {"\xCE\xA3\xCE\x91@X.GR", "\xCF\x83\xCE\xB1@x.gr"},                            // ΣΑ
      {"   ", ""},
  };
  for (const auto& c : cases) {
    const IQ3XUserBaseInfosPtr u = Base("", "", c.Given);
    EXPECT_EQ(u->GetEmail(), c.Stored) << c.Given;
    u->SetEmail(c.Given);
    EXPECT_EQ(u->GetEmail(), c.Given);
  }
}

TEST(UserBaseInfos, FullNameOverTheFourNameCases) {
  const struct {
    const char *First, *Last, *Full;
  } cases[] = {{"Ann", "Lee", "Ann Lee"},
               {"Ann", "", "Ann"},
               {"", "Lee", "Lee"},
               {"", "", ""},
               {" Ann", "Lee ", " Ann Lee "}};
  for (const auto& c : cases)
    EXPECT_EQ(Base(c.First, c.Last)->GetFullName(), c.Full) << c.First << "|" << c.Last;
}

TEST(UserInfos, CloneDropsCanAddAsContactAndSharesFeaturesAndToken) {
  IQ3XFeaturesPtr features = NewUStrUStrMap();
  const IQ3XUserInfosPtr u = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      Base("Ann", "Lee"), 7, UserOnlineStatusType::BUSY, Token(), features);
  u->SetCanAddAsContact(true);
  const IQ3XUserInfosPtr c = CloneAs(u);
  EXPECT_FALSE(c->GetCanAddAsContact());
  EXPECT_EQ(c->GetUserId(), 7u);
  EXPECT_EQ(c->GetOnlineStatus(), UserOnlineStatusType::BUSY);
  EXPECT_EQ(c->GetEmail(), "a@b.c");
  EXPECT_EQ(c->GetUserType(), EQ3XUserType::DIRECTORY);
  EXPECT_EQ(c->GetFeatures(), u->GetFeatures());
  EXPECT_EQ(c->GetUserToken(), u->GetUserToken());
  features->Add("k", "v");
  EXPECT_TRUE(c->GetFeatures()->ContainsKey("k"));
  EXPECT_FALSE(Supports<IQ3XMeetingUserInfos>(c));
}

TEST(UserInfos, EachKindClonesItsOwnLevel) {
  const IQ3XUserBaseInfosPtr base = Base("Ann", "Lee");
  const IQ3XUserBaseInfosPtr baseClone = CloneAs(base);
  EXPECT_EQ(baseClone->GetTimeZoneID(), "Europe/Paris");
  EXPECT_FALSE(Supports<IQ3XUserInfos>(baseClone));

  const IQ3XUserEditingInfosPtr editing = MakeAs<IQ3XUserEditingInfos, TQ3XUserEditingInfos>(base, "pw");
  EXPECT_TRUE(CloneAs(editing)->GetPassword() == "pw");

  const IQ3XContactInfosPtr contact = MakeAs<IQ3XContactInfos, TQ3XContactInfos>(
      base, 9, UserOnlineStatusType::AWAY, NewUStrUStrMap(), ContactInfosSource::PERSONAL, true, false, true);
  const IQ3XContactInfosPtr contactClone = CloneAs(contact);
  EXPECT_EQ(contactClone->GetSource(), ContactInfosSource::PERSONAL);
  EXPECT_TRUE(contactClone->GetSourcePersonal());
  EXPECT_FALSE(contactClone->GetSourceSubscription());
  EXPECT_TRUE(contactClone->GetSourceSubscriptionLdap());
  EXPECT_EQ(contactClone->GetUserId(), 9u);
  EXPECT_FALSE(contactClone->GetUserToken());

  const IQ3XMeetingUserInfosPtr meetingUser = MakeAs<IQ3XMeetingUserInfos, TQ3XMeetingUserInfos>(contact);
  meetingUser->SetCallState(MeetingUserCallState::RINGING);
  const IQ3XMeetingUserInfosPtr meetingClone = CloneAs(meetingUser);
  EXPECT_EQ(meetingClone->GetCallState(), MeetingUserCallState::RINGING);
  EXPECT_EQ(meetingClone->GetUserId(), 9u);
  EXPECT_FALSE(Supports<IQ3XContactInfos>(meetingClone));
}

TEST(UserInfos, AssignCopiesOnlyTheLevelsTheSourceHas) {
  const IQ3XUserTokenPtr token = Token();
  const IQ3XFeaturesPtr features = NewUStrUStrMap();
  const IQ3XUserInfosPtr u = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      Base("Ann", "Lee"), 5, UserOnlineStatusType::ONLINE, token, features);
  u->SetCanAddAsContact(true);
  u->Assign(nullptr);
  EXPECT_EQ(u->GetFirstName(), "Ann");

  u->Assign(Base("Bob", "Ray", "bob@x.y"));
  EXPECT_EQ(u->GetFullName(), "Bob Ray");
  EXPECT_EQ(u->GetEmail(), "bob@x.y");
  EXPECT_EQ(u->GetUserId(), 5u);
  EXPECT_EQ(u->GetOnlineStatus(), UserOnlineStatusType::ONLINE);
  EXPECT_EQ(u->GetFeatures(), features);
  EXPECT_EQ(u->GetUserToken(), token);
  EXPECT_TRUE(u->GetCanAddAsContact());
}

TEST(UserInfos, ExplicitArgumentsWinOverTheBaseObject) {
  const IQ3XUserInfosPtr other = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(
      Base("Ann", "Lee"), 5, UserOnlineStatusType::ONLINE, Token(), nullptr);
  const IQ3XUserInfosPtr u =
      MakeAs<IQ3XUserInfos, TQ3XUserInfos>(other, 6, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
  EXPECT_EQ(u->GetUserId(), 6u);
  EXPECT_EQ(u->GetOnlineStatus(), UserOnlineStatusType::OFFLINE);
  EXPECT_FALSE(u->GetUserToken());
  EXPECT_EQ(u->GetFirstName(), "Ann");
}

TEST(MeetingUserInfos, FromAPlainBaseTakesEmptyDefaults) {
  const IQ3XMeetingUserInfosPtr m = MakeAs<IQ3XMeetingUserInfos, TQ3XMeetingUserInfos>(Base("Ann", "Lee"));
  EXPECT_EQ(m->GetUserId(), 0u);
  EXPECT_EQ(m->GetOnlineStatus(), UserOnlineStatusType::UNKNOWN);
  EXPECT_FALSE(m->GetFeatures());
  EXPECT_FALSE(m->GetUserToken());
  EXPECT_EQ(m->GetCallState(), MeetingUserCallState::CONNECTED);
  EXPECT_EQ(m->GetFullName(), "Ann Lee");
}

TEST(UserToken, CleanEmptiesTokensAndSetsDelaysToMinusOne) {
  const IQ3XUserTokenPtr t = Token();
  t->Clean();
  for (const IQ3XUserTokenPtr& x : {t, CloneAs(t)}) {
    EXPECT_EQ(x->GetSessionToken(), "");
    EXPECT_EQ(x->GetRefreshToken(), "");
    EXPECT_EQ(x->GetRememberMeToken(), "");
    EXPECT_EQ(x->GetSessionTokenExpiryDelay(), -1);
    EXPECT_EQ(x->GetRefreshTokenExpiryDelay(), -1);
  }
  t->SetSessionToken("n");
  EXPECT_EQ(t->GetSessionToken(), "n");
}

// An answer's return element, as the server sends it.
template <class R>
R ReadAnswer(const std::string& AInner) {
  return soap::ReadRecord<R>(soap::ParseXml(
      "<return xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" + AInner + "</return>"));
}

TEST(UserSoapTypes, UserInfosAnswerConverts) {
  const IQ3XUserInfosPtr u = UserInfosFromSOAP(ReadAnswer<TUserInfos>(
      "<email> Ann@X.COM </email><firstName>Ann</firstName><lastName xsi:nil=\"true\"/>"
      "<features><entry><key>chat</key><value>1</value></entry><entry><key>rec</key><value>y</value></entry>"
      "<entry><key>chat</key><value>2</value></entry></features>"
      "<onlineStatus>FORCE_AWAY</onlineStatus><userId>4294967297</userId>"
      "<userToken><refreshToken>r</refreshToken><refreshTokenExpiryDelay>86400</refreshTokenExpiryDelay>"
      "<sessionToken xsi:nil=\"true\"/></userToken>"));
  EXPECT_EQ(u->GetUserType(), EQ3XUserType::REGISTERED);
  EXPECT_EQ(u->GetEmail(), "ann@x.com");
  EXPECT_EQ(u->GetFullName(), "Ann");
  EXPECT_EQ(u->GetUserId(), 1u);
  EXPECT_EQ(u->GetOnlineStatus(), UserOnlineStatusType::FORCE_AWAY);
  EXPECT_EQ(u->GetFeatures()->GetCount(), 2);
  EXPECT_EQ(u->GetFeatures()->GetItem("chat"), "2");
  ASSERT_TRUE(u->GetUserToken());
  EXPECT_EQ(u->GetUserToken()->GetRefreshToken(), "r");
  EXPECT_EQ(u->GetUserToken()->GetRefreshTokenExpiryDelay(), 86400);
  EXPECT_EQ(u->GetUserToken()->GetSessionToken(), "");
  EXPECT_EQ(u->GetUserToken()->GetSessionTokenExpiryDelay(), 0);
}

TEST(UserSoapTypes, AbsentOrNilElementsReadAsEmptyValues) {
  for (const char* answer :
       {"", "<features xsi:nil=\"true\"/><userToken xsi:nil=\"true\"/><userType xsi:nil=\"true\"/>"}) {
    const IQ3XUserInfosPtr u = UserInfosFromSOAP(ReadAnswer<TUserInfos>(answer));
    ASSERT_TRUE(u->GetFeatures()) << answer;
    EXPECT_EQ(u->GetFeatures()->GetCount(), 0);
    EXPECT_FALSE(u->GetUserToken());
    EXPECT_EQ(u->GetUserType(), EQ3XUserType::REGISTERED);
    EXPECT_EQ(u->GetEmail(), "");
    EXPECT_EQ(u->GetUserId(), 0u);
  }
}

TEST(UserSoapTypes, ContactAndMeetingUserAnswersConvert) {
  const IQ3XContactInfosPtr c = ContactInfosFromSOAP(ReadAnswer<ContactInfos>(
      "<userType>DIRECTORY</userType><userId>12</userId><userToken><sessionToken>s</sessionToken></userToken>"
      "<source>SUBSCRIPTION_LDAP</source><sourceSubscription>true</sourceSubscription>"
      "<sourceSubscriptionLdap>true</sourceSubscriptionLdap>"));
  EXPECT_EQ(c->GetUserType(), EQ3XUserType::DIRECTORY);
  EXPECT_EQ(c->GetUserId(), 12u);
  EXPECT_FALSE(c->GetUserToken());
  EXPECT_EQ(c->GetSource(), ContactInfosSource::SUBSCRIPTION_LDAP);
  EXPECT_TRUE(c->GetSourceSubscription());
  EXPECT_TRUE(c->GetSourceSubscriptionLdap());
  EXPECT_FALSE(c->GetSourcePersonal());

  const IQ3XMeetingUserInfosPtr m = MeetingUserInfosFromSOAP(ReadAnswer<TMeetingUserInfos>(
      "<userId>3</userId><callState>WAITING_FOR_ATTENDEES_TO_JOIN</callState>"));
  EXPECT_EQ(m->GetUserId(), 3u);
  EXPECT_EQ(m->GetCallState(), MeetingUserCallState::WAITING_FOR_ATTENDEES_TO_JOIN);

  EXPECT_THROW(ReadAnswer<TMeetingUserInfos>("<callState>connected</callState>"), Exception);
}

TEST(UserSoapTypes, RequestsWriteTheBaseElementsWithoutUserType) {
  const IQ3XUserBaseInfosPtr base =
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::DIRECTORY, "a@b.c", "Ann", "", "fr", "UTC");
  EXPECT_EQ(WriteArg(UserBaseInfosToSOAP(base)),
            "<arg0><email>a@b.c</email><firstName>Ann</firstName><lastName></lastName><language>fr</language>"
            "<timeZoneID>UTC</timeZoneID></arg0>");
  EXPECT_EQ(WriteArg(UserEditingInfosToSOAP(MakeAs<IQ3XUserEditingInfos, TQ3XUserEditingInfos>(base, ""))),
            "<arg0><email>a@b.c</email><firstName>Ann</firstName><lastName></lastName><language>fr</language>"
            "<timeZoneID>UTC</timeZoneID><password></password></arg0>");
  const UserEditingInfos withPassword =
      UserEditingInfosToSOAP(MakeAs<IQ3XUserEditingInfos, TQ3XUserEditingInfos>(base, "p<w"));
  EXPECT_NE(WriteArg(withPassword).find("<password>p&lt;w</password>"), std::string::npos);
}

TEST(UserSoapTypes, FeaturesWriteAsEntries) {
  TUserInfos u;
  u.features.Set({});
  u.features.Value->entries.Set({entry::CreateWithValues("a", "1"), entry::CreateWithValues("b", "")});
  u.onlineStatus.Set(UserOnlineStatusType::ONLINE);
  const std::string xml = WriteArg(u);
  EXPECT_EQ(
      xml,
      "<arg0><features><entry><key>a</key><value>1</value></entry><entry><key>b</key><value></value></entry>"
      "</features><onlineStatus>ONLINE</onlineStatus></arg0>");
  const IQ3XUserInfosPtr back = UserInfosFromSOAP(ReadAnswer<TUserInfos>(xml.substr(6, xml.size() - 13)));
  EXPECT_EQ(back->GetFeatures()->GetItem("a"), "1");
  EXPECT_EQ(back->GetOnlineStatus(), UserOnlineStatusType::ONLINE);
}

}  // namespace q3x::user_infos_test
