// The web-service factories, one table over every row: each factory builds
// real clients that reach the loopback fixture, so the table checks what
// their requests carry (no WS-Security header, the header of the user,
// Basic credentials, none, or the challenge as password), that every
// client has a retriever of its own, and the joined user service.
#include <gtest/gtest.h>

#include <functional>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XActivitiesWebService.h"
#include "WebServices/Q3XContactRESTWebService.h"
#include "WebServices/Q3XConversationInfos.h"
#include "WebServices/Q3XEventRESTWebService.h"
#include "WebServices/Q3XMeetingAttendeeWebService.h"
#include "WebServices/Q3XMeetingWebService.h"
#include "WebServices/Q3XNimbrelWebService.h"
#include "WebServices/Q3XServerWebServices.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XStatisticsWebService.h"
#include "WebServices/Q3XUserRegistrationWebService.h"
#include "WebServices/Q3XUserWebServiceEx.h"
#include "WebServices/Q3XUserWebServices.h"
#include "WebServices/Q3XVersionWebService.h"
#include "WebServices/Q3XWebServiceErrorFactoryImpl.h"
#include "WebServices/Q3XWorkspaceRESTWebService.h"
#include "WebServices/impl/Q3XActivityServiceRESTImpl.h"
#include "WebServices/impl/Q3XCaptchaServiceRESTImpl.h"
#include "WebServices/impl/Q3XContactServiceRESTImpl.h"
#include "WebServices/impl/Q3XDeviceTokenServiceRESTImpl.h"
#include "WebServices/impl/Q3XEventServiceRESTImpl.h"
#include "WebServices/impl/Q3XLoginServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingAttendeeRequestServiceRESTImpl.h"
#include "WebServices/impl/Q3XMeetingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSettingServiceRESTImpl.h"
#include "WebServices/impl/Q3XSignUpServiceRESTImpl.h"
#include "WebServices/impl/Q3XStatisticServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserServiceRESTImpl.h"
#include "WebServices/impl/Q3XUserserverQSVServiceRESTImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryHelperImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"
#include "WebServices/impl/Q3XWorkspaceFilesServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspaceServiceRESTImpl.h"
#include "WebServices/impl/Q3XWorkspacemembersServiceRESTImpl.h"

namespace q3x::ws_factory_test {

// Hands out a new recording retriever each time and keeps them all.
class TRetrieverFactory final : public TInterfacedObject, public IQ3XProxySettingsRetrieverFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsRetrieverFactory)
  Ptr<IQ3XProxySettingsRetriever> CreateProxySettingsRetriever() override {
    Made.push_back(MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>());
    return Made.back();
  }
  std::vector<Ptr<IQ3XProxySettingsRetriever>> Made;
};

enum class TKind { SoapPlain, SoapHeader, JsonLogin, JsonNone, Challenge, Joined };

using TMakeFactory = std::function<Ptr<IQ3XWebServiceFactory>(const Ptr<IQ3XWebServiceFactoryHelper>&,
                                                              const Ptr<IQ3XProxySettingsRetrieverFactory>&)>;
using TSupports = std::function<bool(const Ptr<IQ3XWebService>&)>;

struct TFactoryRow {
  const char* Name;
  TMakeFactory Make;
  TSupports Answers;
  TKind Kind;
  // The SOAP service's name on the server and its port.
  const char* Service = "";
  TGUID Port{};
};

#define Q3X_FACTORY(CLASS)                                                 \
#CLASS, [](const auto& h, const auto& r) -> Ptr < IQ3XWebServiceFactory> \
  { return MakeAs<IQ3XWebServiceFactory, CLASS>(h, r); }
#define Q3X_ANSWERS(INTF) [](const Ptr<IQ3XWebService>& s) { return Supports<INTF>(s); }

const std::vector<TFactoryRow>& FactoryRows() {
  using namespace rest;
  static const std::vector<TFactoryRow> rows = {
      {Q3X_FACTORY(TQ3XUserWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XUserWebServiceEx), TKind::Joined,
       "UserService", UserServicePortType::IID},
      {Q3X_FACTORY(TQ3XTokenWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XTokenWebService), TKind::SoapPlain,
       "TokenService", TokenServicePortType::IID},
      {Q3X_FACTORY(TQ3XVersionWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XVersionWebService), TKind::SoapPlain,
       "VersionService", VersionServicePortType::IID},
      {Q3X_FACTORY(TQ3XMeetingWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XMeetingWebService), TKind::SoapHeader,
       "MeetingService", MeetingServicePortType::IID},
      {Q3X_FACTORY(TQ3XMessageWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XMessageWebService), TKind::SoapHeader,
       "MessageService", MessageServicePortType::IID},
      {Q3X_FACTORY(TQ3XServerWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XServerWebService), TKind::SoapHeader,
       "ServerService", ServerServicePortType::IID},
      {Q3X_FACTORY(TQ3XContactWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XContactWebService), TKind::SoapHeader,
       "ContactService", ContactServicePortType::IID},
      {Q3X_FACTORY(TQ3XContactRESTWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XContactRESTWebService),
       TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XAppSettingsWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XAppSettingsWebService),
       TKind::SoapHeader, "AppSettingsService", AppSettingsPortType::IID},
      {Q3X_FACTORY(TQ3XConversationWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XConversationWebService),
       TKind::SoapHeader, "ConversationService", ConversationServicePortType::IID},
      {Q3X_FACTORY(TQ3XFileWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XFileWebService), TKind::SoapHeader,
       "FileService", FileServicePortType::IID},
      {Q3X_FACTORY(TQ3XPinCodeWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XPinCodeWebService), TKind::SoapPlain,
       "PinCodeService", PinCodeServicePortType::IID},
      {Q3X_FACTORY(TQ3XDeviceTokenWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XDeviceTokenWebService),
       TKind::SoapHeader, "DeviceTokenService", DeviceTokenServicePortType::IID},
      {Q3X_FACTORY(TQ3XActivitiesWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XActivitiesWebService),
       TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XStatisticsWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XStatisticsWebService),
       TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XDelUserWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XDelUserWebService), TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XUserRegistrationWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XUserRegistrationWebService),
       TKind::JsonNone},
      {Q3X_FACTORY(TQ3XMeetingAttendeeWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XMeetingAttendeeWebService),
       TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XCaptchaWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XCaptchaWebService), TKind::Challenge},
      {Q3X_FACTORY(TQ3XWorkspaceRESTWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XWorkspaceRESTWebService),
       TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XEventRESTWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XEventRESTWebService),
       TKind::JsonLogin},
      {Q3X_FACTORY(TQ3XNimbrelWebServiceFactoryImpl), Q3X_ANSWERS(IQ3XNimbrelWebService), TKind::Challenge},
      {Q3X_FACTORY(TQ3XActivityServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XActivityServiceREST),
       TKind::Challenge},
      {Q3X_FACTORY(TQ3XCaptchaServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XCaptchaServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XContactServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XContactServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XDeviceTokenServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XDeviceTokenServiceREST),
       TKind::Challenge},
      {Q3X_FACTORY(TQ3XEventServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XEventServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XLoginServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XLoginServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XMeetingServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XMeetingServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XMeetingAttendeeRequestServiceRESTFactoryImpl),
       Q3X_ANSWERS(IQ3XMeetingAttendeeRequestServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XSettingServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XSettingServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XSignUpServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XSignUpServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XStatisticServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XStatisticServiceREST),
       TKind::Challenge},
      {Q3X_FACTORY(TQ3XUserServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XUserServiceREST), TKind::Challenge},
      {Q3X_FACTORY(TQ3XUserserverQSVServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XUserserverQSVServiceREST),
       TKind::Challenge},
      {Q3X_FACTORY(TQ3XWorkspaceServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XWorkspaceServiceREST),
       TKind::Challenge},
      {Q3X_FACTORY(TQ3XWorkspacemembersServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XWorkspacemembersServiceREST),
       TKind::Challenge},
      {Q3X_FACTORY(TQ3XWorkspaceFilesServiceRESTFactoryImpl), Q3X_ANSWERS(IQ3XWorkspaceFilesServiceREST),
       TKind::Challenge},
  };
  return rows;
}

std::string Basic(const std::string& AUserPassword) { return "Basic " + EncodeBase64(AUserPassword); }

class WebServiceFactories : public testing::Test {
 protected:
  // One SOAP call through the service's own port, authenticated as its
  // factory made it.
  test::TSoapRequestView SoapCall(const Ptr<IQ3XWebService>& AService, const TFactoryRow& ARow) {
    Ptr<IInterface> port;
    EXPECT_TRUE(AService->GetWebServiceHelper()->PrepareCall(ARow.Port, port, true));
    const Ptr<IInvokable> invokable = As<IInvokable>(port);
    invokable->RIO().Invoke(invokable->Namespace(), "probe", [](soap::TQ3XSoapWriter&) {});
    return test::ParseSoapRequest(Server.Requests().back().Body);
  }
  // One JSON request on the client that the service's helper prepares.
  std::string JsonAuthorization(const Ptr<IQ3XWebService>& AService) {
    As<IQ3XRESTWebServiceHelper>(AService->GetWebServiceHelper())->PrepareCall(true)->Get("/meet/probe");
    return Server.Requests().back().Header("Authorization");
  }

  test::THttpFixture Server;
  Ptr<TRetrieverFactory> Retrievers = Make<TRetrieverFactory>();
  Ptr<IQ3XWebServiceFactoryHelper> Helper =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
};

TEST_F(WebServiceFactories, EveryRowBuildsItsKindOfClient) {
  for (const TFactoryRow& row : FactoryRows())
    if (*row.Service) test::RouteSoap(Server, row.Service, "probe", {test::SoapAnswer("probe", "")});
  Server.Route("GET", "/meet/probe", {test::THttpAnswer(200, "OK", {}, "{}")});
  const std::string address = Server.Url("/meet/");
  std::string challenge = "chal-7";
  const TQ3XSecureString password("jwt:tok1");

  for (const TFactoryRow& row : FactoryRows()) {
    SCOPED_TRACE(row.Name);
    const Ptr<IQ3XWebServiceFactory> factory =
        row.Make(Helper, Ptr<IQ3XProxySettingsRetrieverFactory>(Retrievers));
    const size_t retrievers = Retrievers->Made.size();
    const Ptr<IQ3XWebService> first =
        factory->CreateWebService("alice", password, "cap-3", challenge, address);
    const Ptr<IQ3XWebService> second =
        factory->CreateWebService("alice", password, "cap-3", challenge, address);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(SameObject(first, second));
    EXPECT_TRUE(row.Answers(first));
    EXPECT_EQ(challenge, "chal-7") << "the caller's challenge stays as it was";

    if (row.Kind == TKind::Joined) {
      // Two sides, each with a retriever of its own.
      const Ptr<IQ3XUserWebService> soap = Query<IQ3XUserWebService>(first);
      const Ptr<IQ3XUserWebServiceEx> json = Query<IQ3XUserWebServiceEx>(first);
      ASSERT_TRUE(soap && json);
      EXPECT_EQ(Retrievers->Made.size(), retrievers + 4);
      EXPECT_EQ(soap->GetWebServiceHelper()->GetProxySettingsRetriever(), Retrievers->Made[retrievers]);
      EXPECT_EQ(json->GetWebServiceHelper()->GetProxySettingsRetriever(), Retrievers->Made[retrievers + 1]);
      const test::TSoapRequestView sent = SoapCall(soap, row);
      EXPECT_TRUE(sent.HasSecurity);
      EXPECT_EQ(sent.TokenText("Username"), "alice");
      EXPECT_EQ(JsonAuthorization(json), Basic("alice:jwt:tok1"));
      continue;
    }
    // A retriever of its own for each client.
    ASSERT_EQ(Retrievers->Made.size(), retrievers + 2);
    EXPECT_EQ(first->GetWebServiceHelper()->GetProxySettingsRetriever(), Retrievers->Made[retrievers]);
    EXPECT_EQ(second->GetWebServiceHelper()->GetProxySettingsRetriever(), Retrievers->Made[retrievers + 1]);
    switch (row.Kind) {
      case TKind::SoapPlain: {
        const test::TSoapRequestView sent = SoapCall(first, row);
        EXPECT_TRUE(sent.Valid);
        EXPECT_FALSE(sent.HasSecurity);
        break;
      }
      case TKind::SoapHeader: {
        const test::TSoapRequestView sent = SoapCall(first, row);
        EXPECT_TRUE(sent.HasSecurity);
        EXPECT_EQ(sent.TokenText("Username"), "alice");
        EXPECT_EQ(sent.TokenText("Password"), "jwt:tok1");
        EXPECT_EQ(sent.TokenText("Captcha"), "cap-3");
        EXPECT_EQ(sent.TokenText("Challenge"), "chal-7");
        break;
      }
      case TKind::JsonLogin:
        EXPECT_EQ(JsonAuthorization(first), Basic("alice:jwt:tok1"));
        break;
      case TKind::JsonNone:
        EXPECT_EQ(JsonAuthorization(first), "");
        break;
      case TKind::Challenge:
        EXPECT_EQ(JsonAuthorization(first), Basic(":chal-7"));
        break;
      case TKind::Joined:
        break;
    }
  }
  EXPECT_EQ(FactoryRows().size(), 38u);
}

TEST_F(WebServiceFactories, TheJoinedUserServiceSetsItsPortOnItsSoapSideOnly) {
  test::THttpFixture other;
  test::RouteSoap(other, "UserService", "probe", {test::SoapAnswer("probe", "")});
  Server.Route("GET", "/meet/probe", {test::THttpAnswer(200, "OK", {}, "{}")});
  const Ptr<IQ3XWebService> joined =
      MakeAs<IQ3XWebServiceFactory, TQ3XUserWebServiceFactoryImpl>(Helper, Retrievers)
          ->CreateWebService("alice", TQ3XSecureString("jwt:tok1"), "", "", Server.Url("/meet/"));
  const Ptr<IQ3XWebServiceHelper> wrapper = joined->GetWebServiceHelper();
  wrapper->SetServicePort(other.Url("/meet/"));
  Ptr<IInterface> port;
  ASSERT_TRUE(Query<IQ3XUserWebService>(joined)->GetWebServiceHelper()->PrepareCall(UserServicePortType::IID,
                                                                                    port, true));
  As<IInvokable>(port)->RIO().Invoke(As<IInvokable>(port)->Namespace(), "probe",
                                     [](soap::TQ3XSoapWriter&) {});
  EXPECT_EQ(other.Requests().size(), 1u);
  As<IQ3XRESTWebServiceHelper>(Query<IQ3XUserWebServiceEx>(joined)->GetWebServiceHelper())
      ->PrepareCall(true)
      ->Get("/meet/probe");
  EXPECT_EQ(Server.Requests().size(), 1u) << "the JSON side kept its address";

  // The retriever given to the joined service reaches both sides.
  const Ptr<IQ3XProxySettingsRetriever> retriever =
      MakeAs<IQ3XProxySettingsRetriever, test::TFixedProxyRetriever>();
  wrapper->SetProxySettingsRetriever(retriever);
  EXPECT_EQ(wrapper->GetProxySettingsRetriever(), retriever);
  EXPECT_EQ(Query<IQ3XUserWebService>(joined)->GetWebServiceHelper()->GetProxySettingsRetriever(), retriever);
  EXPECT_EQ(Query<IQ3XUserWebServiceEx>(joined)->GetWebServiceHelper()->GetProxySettingsRetriever(),
            retriever);
  Ptr<IInterface> none;
  EXPECT_FALSE(wrapper->PrepareCall(UserServicePortType::IID, none, true));
  EXPECT_FALSE(none);
}

// A web service whose helper raises when it is given its address.
class TRefusingHelper final : public TInterfacedObject, public IQ3XWebServiceHelper, public IQ3XWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceHelper, IQ3XWebService)
  void SetServicePort(const std::string&) override { throw EInvalidOperation("bad address"); }
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>&) override {}
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override { return nullptr; }
  Ptr<IInterface> PrepareCall(const TGUID&, Ptr<IInterface>&, bool) override { return nullptr; }
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return Ptr<IQ3XWebServiceHelper>(this); }
};

// Refuses every address, as the helper does when applying it raised.
class TRefusingFactoryHelper final : public TInterfacedObject, public IQ3XWebServiceFactoryHelper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceFactoryHelper)
  Ptr<IQ3XWebServiceAuthentication> CreateWebServiceAuthentication(const std::string&,
                                                                   const TQ3XSecureString&,
                                                                   const std::string&,
                                                                   const std::string&) override {
    return Inner->CreateWebServiceAuthentication("", TQ3XSecureString(), "", "");
  }
  bool SetServerAddress(const Ptr<IQ3XWebService>&, const std::string& AAddress) override {
    return Inner->SetServerAddress(Ptr<IQ3XWebService>(Make<TRefusingHelper>()), AAddress);
  }
  Ptr<IQ3XWebServiceFactoryHelper> Inner =
      MakeAs<IQ3XWebServiceFactoryHelper, TQ3XWebServiceFactoryHelperImpl>();
};

TEST_F(WebServiceFactories, AnAddressThatRaisesGivesNilAndOneDebugLine) {
  test::TLogCapture log;
  EXPECT_FALSE(Helper->SetServerAddress(Ptr<IQ3XWebService>(Make<TRefusingHelper>()), "https://x/meet/"));
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvDebug);
  EXPECT_EQ(log->Lines()[0].Category, "TQ3XWebServiceFactoryHelperImpl");
  EXPECT_EQ(log->Lines()[0].Text, "EInvalidOperation: bad address");

  // A SOAP factory whose address is refused answers nil; a joined user
  // service keeps its other side.
  auto refusing = Make<TRefusingFactoryHelper>();
  const auto meetings = MakeAs<IQ3XWebServiceFactory, TQ3XMeetingWebServiceFactoryImpl>(refusing, Retrievers);
  EXPECT_FALSE(meetings->CreateWebService("alice", TQ3XSecureString("jwt:t"), "", "", Server.Url("/meet/")));
  EXPECT_FALSE(Query<IQ3XUserWebService>(
      MakeAs<IQ3XWebServiceFactory, TQ3XUserWebServiceFactoryImpl>(refusing, Retrievers)
          ->CreateWebService("alice", TQ3XSecureString("jwt:t"), "", "", Server.Url("/meet/"))));
  EXPECT_THROW(Helper->SetServerAddress(nullptr, "https://x/meet/"), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "s"));
  EXPECT_THROW((MakeAs<IQ3XWebServiceFactory, TQ3XTokenWebServiceFactoryImpl>(Helper, nullptr)), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "i"));
}

TEST(WebServiceErrorFactory, MapsTheException) {
  const Ptr<IQ3XWebServiceError> error =
      MakeAs<IQ3XWebServiceErrorFactory, TQ3XWebServiceErrorFactoryImpl>()->CreateWebServiceError(
          EListError("List index out of bounds (3)"));
  EXPECT_EQ(error->GetExceptionClass(), "EListError");
  EXPECT_EQ(error->GetExceptionJSonCode(), -1);
}

}  // namespace q3x::ws_factory_test
