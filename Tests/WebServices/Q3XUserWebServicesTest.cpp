#include <gtest/gtest.h>

#include <functional>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XMeetingInfosImpl.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XDeviceInfos.h"
#include "WebServices/impl/Q3XDeviceInfosImpl.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"
#include "WebServices/impl/Q3XUserWebServicesImpl.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::user_ws_test {

using test::THttpAnswer;
using test::THttpFixture;

constexpr const char* KUserInfos =
    "<userType>REGISTERED</userType><email>Ann@X.org</email><firstName>Ann</firstName><lastName>Lee</"
    "lastName>"
    "<onlineStatus>ONLINE</onlineStatus><userId>12</userId><userToken><refreshToken>R</refreshToken>"
    "<refreshTokenExpiryDelay>60</refreshTokenExpiryDelay><sessionToken>S</sessionToken>"
    "<sessionTokenExpiryDelay>30</sessionTokenExpiryDelay></userToken>";

constexpr const char* KListing =
    "<creatorEmail>boss@x.org</creatorEmail><meetingId>7</meetingId><startDate>2026-07-01T08:00:00Z</"
    "startDate>"
    "<subject>Pin</subject><timeZone>Europe/Paris</timeZone><uniqueId>u7</uniqueId>";

// The four clients against the server's stand-in; the user and device-token
// clients authenticate as ann. The device infos read a fresh configuration.
class UserWs : public testing::Test {
 protected:
  void SetUp() override {
    auto auth = MakeAs<IQ3XWebServiceAuthentication, TQ3XSOAPHeaderWebServiceAuthentication>(
        CreateSecurePasswordStore());
    auth->SetUsername("ann@example.org");
    FUser = CreateUserWebService(CreateSoapWebServiceHelper(auth, NewUserServicePortTypeGetter()));
    FToken = CreateTokenWebService(CreateSoapWebServiceHelper(nullptr, NewTokenServicePortTypeGetter()));
    FPin = CreatePinCodeWebService(CreateSoapWebServiceHelper(nullptr, NewPinCodeServicePortTypeGetter()));
    FDevice =
        CreateDeviceTokenWebService(CreateSoapWebServiceHelper(auth, NewDeviceTokenServicePortTypeGetter()));
  }
  void Bind() {
    for (const Ptr<IQ3XWebService>& s : {Ptr<IQ3XWebService>(FUser), Ptr<IQ3XWebService>(FToken),
                                         Ptr<IQ3XWebService>(FPin), Ptr<IQ3XWebService>(FDevice)})
      s->GetWebServiceHelper()->SetServicePort(FServer.Url("/meet/"));
  }
  void Answer(const std::string& AService, const std::string& AOperation, const std::string& AReturnXml) {
    THttpAnswer a = test::SoapAnswer(AOperation, AReturnXml);
    if (AReturnXml == "-") {
      const std::string empty = "<return>-</return>";
      a.Body.erase(a.Body.find(empty), empty.size());
    }
    test::RouteSoap(FServer, AService, AOperation, {a});
  }

  test::TDeviceInfosSetup FDeviceInfos;

 public:
  THttpFixture FServer;
  IQ3XUserWebServicePtr FUser;
  IQ3XTokenWebServicePtr FToken;
  IQ3XPinCodeWebServicePtr FPin;
  IQ3XDeviceTokenWebServicePtr FDevice;
};

IQ3XUserEditingInfosPtr EditingUser() {
  return MakeAs<IQ3XUserEditingInfos, TQ3XUserEditingInfos>(
      MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, "ann@x.org", "Ann", "Lee", "fr",
                                                   "Europe/Paris"),
      TQ3XSecureString(std::string("pw")));
}

struct TUserWsCase {
  const char *Service, *Operation;
  std::string ReturnXml;  // "-": no return element
  std::function<IInterfacePtr(UserWs&)> Call;
  bool Authenticated;
  std::vector<std::pair<std::string, std::string>> Args;  // "*": text not compared
  std::function<void(const IInterfacePtr&)> Check;
};

TEST_F(UserWs, EveryOperationSendsItsArgumentsWithTheRightHeaderAndConvertsTheAnswer) {
  const auto nil = [](const IInterfacePtr& R) { EXPECT_FALSE(R); };
  const std::vector<TUserWsCase> cases = {
      {"UserService",
       "getMyUserInfos",
       KUserInfos,
       [](UserWs& T) { return IInterfacePtr(T.FUser->GetMyUserInfos()); },
       true,
       {{"arg0", "*"}},
       [](const IInterfacePtr& R) {
         const IQ3XUserInfosPtr u = Query<IQ3XUserInfos>(R);
         ASSERT_TRUE(u);
         EXPECT_EQ(u->GetEmail(), "ann@x.org");
         EXPECT_EQ(u->GetUserId(), 12u);
         ASSERT_TRUE(u->GetUserToken());
         EXPECT_EQ(u->GetUserToken()->GetSessionToken(), "S");
       }},
      {"UserService",
       "addUser",
       "-",
       [](UserWs& T) { return T.FUser->AddUser(EditingUser()), IInterfacePtr(); },
       true,
       {{"arg0", "*"}},
       nil},
      {"UserService",
       "getUserInfosIfExists",
       "-",
       [](UserWs& T) { return IInterfacePtr(T.FUser->GetUserInfosIfExists(" Bob@X.org")); },
       true,
       {{"arg0", " Bob@X.org"}},
       nil},
      {"UserService",
       "updateMyOnlineStatus",
       "-",
       [](UserWs& T) { return T.FUser->UpdateMyOnlineStatus(UserOnlineStatusType::BUSY), IInterfacePtr(); },
       true,
       {{"arg0", "BUSY"}},
       nil},
      {"UserService",
       "updateUser",
       "-",
       [](UserWs& T) { return T.FUser->UpdateUser(EditingUser()), IInterfacePtr(); },
       true,
       {{"arg0", "*"}},
       nil},
      {"TokenService",
       "refreshMyToken",
       "<refreshToken>R2</refreshToken><sessionToken>S2</sessionToken><rememberMeToken>M</rememberMeToken>",
       [](UserWs& T) { return IInterfacePtr(T.FToken->refreshMyToken("old", "ann")); },
       false,
       {{"arg0", "old"}, {"arg1", "ann"}},
       [](const IInterfacePtr& R) {
         const IQ3XUserTokenPtr t = Query<IQ3XUserToken>(R);
         ASSERT_TRUE(t);
         EXPECT_EQ(t->GetRefreshToken(), "R2");
         EXPECT_EQ(t->GetRememberMeToken(), "M");
       }},
      {"PinCodeService",
       "authenticateOnMeetingWithPinCode",
       std::string("<meetingInfos>") + KListing + "</meetingInfos><userInfos>" + KUserInfos + "</userInfos>",
       [](UserWs& T) { return IInterfacePtr(T.FPin->RequestAuth("123 456", "0042")); },
       false,
       {{"arg0", "123 456"}, {"arg1", "0042"}},
       [](const IInterfacePtr& R) {
         const IQ3XPinCodeAuthPtr a = Query<IQ3XPinCodeAuth>(R);
         ASSERT_TRUE(a);
         EXPECT_EQ(a->GetUserInfos()->GetUserToken()->GetRefreshToken(), "R");
         EXPECT_EQ(a->GetMeetingInfos()->GetUniqueMeetingId(), "u7");
         EXPECT_EQ(a->GetMeetingInfos()->GetTimeZone(), "Europe/Paris");
       }},
      {"DeviceTokenService",
       "addDeviceToken",
       "-",
       [](UserWs& T) { return T.FDevice->SendToken(TDeviceType::iOS_voip, "tok"), IInterfacePtr(); },
       true,
       {{"arg0", "*"}},
       nil},
  };
  for (const auto& k : cases) Answer(k.Service, k.Operation, k.ReturnXml);
  Bind();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Operation);
    k.Check(k.Call(*this));
  }
  const auto requests = FServer.Requests();
  ASSERT_EQ(requests.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Operation);
    EXPECT_EQ(requests[i].Target, std::string("/meet/services/") + cases[i].Service + "?wsdl");
    const test::TSoapRequestView r = test::ParseSoapRequest(requests[i].Body);
    EXPECT_EQ(r.Operation, cases[i].Operation);
    EXPECT_EQ(r.HasSecurity, cases[i].Authenticated);
    if (cases[i].Authenticated) {
      EXPECT_EQ(r.TokenText("Username"), "ann@example.org");
    }
    ASSERT_EQ(r.Args.size(), cases[i].Args.size());
    for (size_t a = 0; a < r.Args.size(); ++a) {
      EXPECT_EQ(r.Args[a].first, cases[i].Args[a].first);
      if (cases[i].Args[a].second != "*") {
        EXPECT_EQ(r.Args[a].second, cases[i].Args[a].second);
      }
    }
  }
  // The signed-in user's call carries this installation's description.
  EXPECT_EQ(test::ParseSoapRequest(requests[0].Body).Arg("arg0"), GetDeviceInfos()->AsJSON());
  // The password element of the profile goes along; the user type does not.
  EXPECT_NE(requests[4].Body.find("<password>pw</password>"), std::string::npos) << requests[4].Body;
  EXPECT_EQ(requests[1].Body.find("userType"), std::string::npos);
  // The device type by ordinal, and no device information element.
  EXPECT_NE(requests[7].Body.find("<deviceType>IOS_VOIP</deviceType><token>tok</token>"), std::string::npos)
      << requests[7].Body;
  EXPECT_EQ(requests[7].Body.find("deviceInformation"), std::string::npos);
}

TEST(UserWsDeviceType, EachClientValueMapsToTheWireValueOfItsOrdinal) {
  EXPECT_EQ(soap::EnumText(DeviceTypeToSOAP(TDeviceType::Android)), "ANDROID");
  EXPECT_EQ(soap::EnumText(DeviceTypeToSOAP(TDeviceType::iOS)), "IOS");
  EXPECT_EQ(soap::EnumText(DeviceTypeToSOAP(TDeviceType::iOS_voip)), "IOS_VOIP");
}

TEST_F(UserWs, WithoutPortNothingIsSentAndRequestAuthFailsItsAssertion) {
  EXPECT_FALSE(FUser->GetMyUserInfos());
  EXPECT_FALSE(FUser->GetUserInfosIfExists("a@x"));
  FUser->UpdateMyOnlineStatus(UserOnlineStatusType::AWAY);
  EXPECT_FALSE(FToken->refreshMyToken("r", "u"));
  FDevice->SendToken(TDeviceType::Android, "t");
  test::TLogCapture log;
  EXPECT_THROW(FPin->RequestAuth("1", "2"), EAbort);
  EXPECT_TRUE(LoggedAssert(log, "pca"));
  EXPECT_TRUE(FServer.Requests().empty());
  // A device-token client on no helper at all sends nothing either.
  CreateDeviceTokenWebService(nullptr)->SendToken(TDeviceType::iOS, "t");
}

TEST_F(UserWs, AnIncompletePinCodeAnswerNeverGivesAHalfFilledResult) {
  const struct {
    const char* Return;
    const char* Tag;  // nil: the conversion fails
  } cases[] = {
      {"<userInfos><email>g@x</email></userInfos>", "pm"},
      {"<meetingInfos><meetingId>1</meetingId><startDate>2026-07-01T08:00:00Z</startDate></meetingInfos>",
       "pu"},
      {"-", "pca"},
      {"<meetingInfos><meetingId>1</meetingId><uniqueId>u1</uniqueId></meetingInfos><userInfos><email>g@x</"
       "email></userInfos>",
       nullptr}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Return);
    THttpFixture server;
    THttpAnswer a = test::SoapAnswer("authenticateOnMeetingWithPinCode", k.Return);
    if (std::string(k.Return) == "-") a.Body.erase(a.Body.find("<return>-</return>"), 17);
    test::RouteSoap(server, "PinCodeService", "authenticateOnMeetingWithPinCode", {a});
    FPin->GetWebServiceHelper()->SetServicePort(server.Url("/meet/"));
    test::TLogCapture log;
    IQ3XPinCodeAuthPtr result;
    if (k.Tag) {
      EXPECT_THROW(result = FPin->RequestAuth("1", "2"), EAbort);
      EXPECT_TRUE(LoggedAssert(log, k.Tag));
    } else {
      EXPECT_THROW(result = FPin->RequestAuth("1", "2"), EConvertError);
    }
    EXPECT_FALSE(result);
  }
}

TEST(UserWsPinCodeAuth, ACloneSharesBothObjectsAndEmptyOnesAreRefused) {
  const IQ3XUserInfosPtr user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>();
  const IQ3XMeetingListingInfosPtr meeting = TQ3XMeetingListingInfosImpl::ListingInfosFromSOAP({});
  const IQ3XPinCodeAuthPtr a = MakeAs<IQ3XPinCodeAuth, TQ3XPinCodeAuth>(user, meeting);
  const IQ3XPinCodeAuthPtr c = Query<IQ3XPinCodeAuth>(Query<IQ3XCloneable>(a)->Clone());
  ASSERT_TRUE(c);
  EXPECT_NE(c, a);
  EXPECT_EQ(c->GetUserInfos(), user);
  EXPECT_EQ(c->GetMeetingInfos(), meeting);
  test::TLogCapture log;
  EXPECT_THROW((MakeAs<IQ3XPinCodeAuth, TQ3XPinCodeAuth>(nullptr, meeting)), EAbort);
  EXPECT_THROW((MakeAs<IQ3XPinCodeAuth, TQ3XPinCodeAuth>(user, nullptr)), EAbort);
  EXPECT_THROW(CreateUserWebService(nullptr), EAbort);
  EXPECT_THROW(CreateTokenWebService(nullptr), EAbort);
  EXPECT_THROW(CreatePinCodeWebService(nullptr), EAbort);
  std::vector<std::string> texts;
  for (const std::string& t : log->Texts())
    if (t.starts_with("[ASSERT] ")) texts.push_back(t);
  const char* tags[] = {"pu", "pm", "h", "h", "web service helper"};
  ASSERT_EQ(texts.size(), std::size(tags));
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_TRUE(texts[i].starts_with(std::string("[ASSERT] ") + tags[i] + " (")) << texts[i];
}

TEST_F(UserWs, FaultsReachTheCallerAndMapThroughTheAsyncCall) {
  test::RouteSoap(FServer, "TokenService", "refreshMyToken",
                  {test::SoapFault("Token expired", "TokenException")});
  Bind();
  EXPECT_THROW(FToken->refreshMyToken("r", "u"), ERemotableException);
  const Ptr<IQ3XAsyncWSCall> call = MakeAs<IQ3XAsyncWSCall, TAsyncWSCallCallback>(
      [](const Ptr<IQ3XWebService>& AService, IInterfacePtr& R) {
        R = As<IQ3XTokenWebService>(AService)->refreshMyToken("r", "u");
      });
  try {
    call->CallWS(Ptr<IQ3XWebService>(FToken));
    ADD_FAILURE() << "no error";
  } catch (const std::exception& e) {
    const Ptr<IQ3XWebServiceError> err = MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(&e);
    EXPECT_EQ(err->GetExceptionMsg(wseNone), "Token expired");
    EXPECT_EQ(err->GetExceptionClass(), "TokenException");
  }
}

}  // namespace q3x::user_ws_test
