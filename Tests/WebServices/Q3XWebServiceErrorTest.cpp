/*
 * Builds web-service error objects from hand-made exceptions and checks the text, class name,
 * flags and code they report. Bad-credentials and captcha faults also publish an event, heard at
 * once on the same thread and later by a main-thread subscriber. System events reach the error
 * class through one static observer slot: from a suspend on, errors no longer answer as errors,
 * until a job started by a resume runs a second later. That state is shared by all error objects,
 * so tests that change it must detach the observer and let pending jobs finish.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XLinuxVexloLibBase.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Support/Q3XAuthErrorListener.h"
#include "Support/Q3XFakeOSTools.h"
#include "Support/Q3XMockedLogind.h"
#include "Support/Q3XSimulatedClock.h"
#include "WebServices/Q3XRestExceptions.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x::ws_error_test {

// Stands alone for a refused connection and a WSDL that can't be loaded; other connection failures
// append the class and raw text in brackets.
const std::string KUrlNotGood =
    "Can't connect to the server. Check that the URL you entered is correct.\nIf you use a proxy, check also "
    "your proxy settings.";
// Takes the place of the failure's own text when that is empty or blank.
const std::string KRefused = "The server could not process the request";

using test::TAuthErrorSubscription;

// The program's translation table, English.
class WsErrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FModule.DataModuleCreate());
    SetLanguage(wlEn);
  }
  TStringsModule FModule;
};

// The values are pasted in without XML escaping, so they must not contain markup characters. The
// namespace is a parameter because the mapping depends on it.
std::string Detail(const std::string& ANs, const std::string& AClass, const std::string& AMessage) {
  return "<detail><e:WebServiceExceptionDetails xmlns:e=\"" + ANs + "\"><exceptionClass>" + AClass +
         "</exceptionClass><exceptionMessage>" + AMessage +
         "</exceptionMessage></e:WebServiceExceptionDetails></detail>";
}

TEST_F(WsErrorTest, EachKindOfFailureMapsToItsMessageClassAndFlags) {
  const std::string ns(KWebServiceFaultNs);
  // This text and the next differ only in the reason at the very end, so the mapping has to tell a
  // pin mismatch from a failed verification by that reason.
  const EIdOSSLUnderlyingCryptoError pinned(
      "Error connecting with SSL.\nerror:0A000086:SSL routines::unregistered scheme");
  const EIdOSSLUnderlyingCryptoError tls(
      "Error connecting with SSL.\nerror:0A000086:SSL routines::certificate verify failed");
  struct TCase {
    const char* Name;
    // Points to the exceptions declared below, which live until the test ends. The base type makes
    // the error class find the real one.
    const std::exception* E;
    std::string Msg, Class;
    bool Network, Auth;
    int32_t Code;
    // How many events this failure publishes, each with the raw fault text.
    size_t AuthErrors;
  };
  // The detail names another class and text, but bad credentials win: the message is the fixed one
  // and the class stays that of the exception.
  const ERemotableException badCred("Error: Bad credentials", "soap:Server", Detail(ns, "X", "detail text"));
  // A detail in the namespace followed by a slash is accepted too, and its text and class replace
  // those of the fault.
  const ERemotableException captcha("CAPTCHA NEEDED", "soap:Server",
                                    Detail(ns + "/", "CaptchaException", "need it"));
  // Contains both phrases, the captcha one in lower case. Each publishes an event, so the case
  // expects two, while message and flag follow the bad credentials.
  const ERemotableException both("captcha needed, Bad credentials", "soap:Server", "");
  const ERemotableException authClass("denied", "soap:Server",
                                      Detail(ns, "authenticationfailedexception", "no"));
  const ERemotableException noDetail("plain fault", "soap:Server", "");
  // A detail in a foreign namespace is ignored, and so is one that isn't well-formed XML below;
  // the fault's own text and class are used.
  const ERemotableException otherNs("fault", "soap:Server", Detail("urn:other", "X", "Y"));
  const ERemotableException brokenDetail("fault text", "soap:Server", "<detail><unclosed>");
  // Statuses 0, 403, 407 and 503 have messages of their own and count as network failures. A 500
  // doesn't: its status text is quoted instead.
  const ESOAPHTTPException s0(0, "Connection Closed Gracefully."), s403(403, "HTTP/1.1 403 Forbidden"),
      s407(407, "HTTP/1.1 407 Proxy Authentication Required"), s503(503, "HTTP/1.1 503 Service Unavailable"),
      s500(500, "HTTP/1.1 500 Internal Server Error");
  // The only case with a code of its own: 1031 is reported and also put before the message, while
  // the others give -1.
  const EQ3XJSonExceptionResult json(1031, "bad address");
  const EIdSocketError refused(111, "Connection refused"), unreachable(113, "No route to host");
  const EIdResolveError unresolved(-2, "Host not found: meet.invalid");
  const EIdConnectTimeout connectTimeout;
  const EIdReadTimeout readTimeout;
  // Both have the general class, so they can be recognised only by their text. The WSDL one shows
  // just the standard message, the JWT one appends its own.
  const Exception wsdl("Unable to load WSDL File/Location: https://h/x"), jwt("JWT expired: token");
  // White space alone counts as no text, so the last two give the same message.
  const EQ3XRestException rest("<html>502</html>"), emptyRest(""), blankRest(" \r\n");
  const ESOAPHTTPException emptyStatus(500, "");
  const TCase cases[] = {
      {"bad credentials", &badCred, "Invalid email or password.", "ERemotableException", false, true, -1, 1},
      {"captcha, detail in ns/", &captcha, "need it", "CaptchaException", false, false, -1, 1},
      {"captcha and bad credentials", &both, "Invalid email or password.", "ERemotableException", false, true,
       -1, 2},
      {"auth class any case", &authClass, "no", "authenticationfailedexception", false, true, -1, 0},
      {"no detail", &noDetail, "plain fault", "ERemotableException", false, false, -1, 0},
      {"detail in another ns", &otherNs, "fault", "ERemotableException", false, false, -1, 0},
      {"broken detail", &brokenDetail, "fault text", "ERemotableException", false, false, -1, 0},
      {"status 0", &s0, "(0) : Can't reach the server. If you use a proxy, check your proxy settings.",
       "ESOAPHTTPException", true, false, -1, 0},
      {"403", &s403, "(403) : The access to the server is forbidden by your proxy.", "ESOAPHTTPException",
       true, false, -1, 0},
      {"407", &s407, "(407) : An authentication is required by your proxy.", "ESOAPHTTPException", true,
       false, -1, 0},
      {"503", &s503,
       "(503) : It seems that the domain name of the server to which you try to connect can not be solved by "
       "your proxy.",
       "ESOAPHTTPException", true, false, -1, 0},
      {"500", &s500,
       "A SOAP error has occurred with the following message : HTTP/1.1 500 Internal Server Error",
       "ESOAPHTTPException", false, false, -1, 0},
      {"json", &json, "1031: bad address", "EQ3XJSonExceptionResult", false, false, 1031, 0},
      {"refused", &refused, KUrlNotGood, "EIdSocketError", true, false, -1, 0},
      {"other socket error", &unreachable,
       KUrlNotGood + "\n(EIdSocketError:Socket Error # 113\nNo route to host)", "EIdSocketError", true, false,
       -1, 0},
      {"name not resolved", &unresolved,
       KUrlNotGood + "\n(EIdResolveError:Socket Error # -2\nHost not found: meet.invalid)", "EIdResolveError",
       true, false, -1, 0},
      {"wsdl", &wsdl, KUrlNotGood, "Exception", true, false, -1, 0},
      {"jwt in the head", &jwt, KUrlNotGood + "\n(Exception:JWT expired: token)", "Exception", true, false,
       -1, 0},
      {"connect timeout", &connectTimeout, "connection timeout", "EIdConnectTimeout", true, false, -1, 0},
      {"read timeout", &readTimeout,
       "An unexpected error (EIdReadTimeout) has occurred with the following message : Read timed out.",
       "EIdReadTimeout", false, false, -1, 0},
      {"pinned", &pinned, "Pinned certificate does not match server certificate",
       "EIdOSSLUnderlyingCryptoError", false, false, -1, 0},
      {"tls", &tls, "TLS certificate verification failed.", "EIdOSSLUnderlyingCryptoError", false, false, -1,
       0},
      {"rest body", &rest,
       "An unexpected error (EQ3XRestException) has occurred with the following message : <html>502</html>",
       "EQ3XRestException", false, false, -1, 0},
      // A failure without a text of its own never ends at the colon.
      {"rest, empty body", &emptyRest,
       "An unexpected error (EQ3XRestException) has occurred with the following message : " + KRefused,
       "EQ3XRestException", false, false, -1, 0},
      {"rest, blank body", &blankRest,
       "An unexpected error (EQ3XRestException) has occurred with the following message : " + KRefused,
       "EQ3XRestException", false, false, -1, 0},
      {"500 without text", &emptyStatus, "A SOAP error has occurred with the following message : " + KRefused,
       "ESOAPHTTPException", false, false, -1, 0},
      {"nil", nullptr, "", "", false, false, -1, 0},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    // A new subscription for each case, so the events of earlier cases aren't counted.
    TAuthErrorSubscription sub;
    Ptr<IQ3XWebServiceError> e = MakeAs<IQ3XWebServiceError, TQ3XWebServiceErrorImpl>(k.E);
    EXPECT_EQ(e->GetExceptionMsg(wseNone), k.Msg);
    EXPECT_EQ(e->GetExceptionClass(), k.Class);
    EXPECT_EQ(e->IsNetworkException(), k.Network);
    EXPECT_EQ(e->IsAuthenticationException(), k.Auth);
    EXPECT_EQ(e->GetExceptionJSonCode(), k.Code);
    // For the nil case the cast of a null pointer gives null, which the expression below allows
    // for.
    const auto* fault = dynamic_cast<const ERemotableException*>(k.E);
    // The expected list is the same text repeated AuthErrors times. With 0 it is empty, so the
    // text built for exceptions that aren't faults has no effect.
    EXPECT_EQ(sub.Listener->Texts(),
              std::vector<std::string>(k.AuthErrors, "Ws.AuthError|" + (fault ? fault->Message() : "")));
  }
}

TEST_F(WsErrorTest, CloneCarriesTheComputedAuthenticationFlag) {
  // The flag is passed as false, but the class name, compared without regard to case, makes it an
  // authentication error.
  auto original = Make<TQ3XWebServiceErrorImpl>("no", "AUTHENTICATIONFAILEDEXCEPTION", true, false, 7);
  Ptr<IQ3XWebServiceError> copy = Query<IQ3XWebServiceError>(original->Clone());
  ASSERT_TRUE(copy);
  // The clone must be a second object, unlike that of a success, which returns itself.
  EXPECT_NE(copy.get(), static_cast<IQ3XWebServiceError*>(original.get()));
  EXPECT_TRUE(copy->IsAuthenticationException());
  // The copy holds the flag itself: it stays when the class does not say so.
  auto flagged = Make<TQ3XWebServiceErrorImpl>("m", "Other", false, true, -1);
  // The class name here says nothing about authentication, so the flag can only come from the
  // original.
  EXPECT_TRUE(Query<IQ3XWebServiceError>(flagged->Clone())->IsAuthenticationException());
  EXPECT_EQ(copy->GetExceptionMsg(wseNone), "no");
  EXPECT_EQ(copy->GetExceptionJSonCode(), 7);
  EXPECT_TRUE(copy->IsNetworkException());
}

// The stored message comes back unchanged with wseNone. With wseGeneralTranslate the empty-key
// text, in any case, and known keys are replaced, while other texts pass through. An empty message
// stays empty here, without the substitute used for exceptions.
TEST_F(WsErrorTest, GeneralTranslationTurnsEmptyKeyAndKeysIntoTexts) {
  const struct {
    const char *Msg, *None, *General;
  } cases[] = {
      {"Empty KEY", "Empty KEY", "Your authentication information has changed: you must re-authenticate."},
      {"empty key", "empty key", "Your authentication information has changed: you must re-authenticate."},
      {"RSTimeout", "RSTimeout", "connection timeout"},
      {"an ordinary message", "an ordinary message", "an ordinary message"},
      {"", "", ""},
  };
  for (const auto& k : cases) {
    auto e = Make<TQ3XWebServiceErrorImpl>(k.Msg, "C", false, false, -1);
    EXPECT_EQ(e->GetExceptionMsg(wseNone), k.None);
    EXPECT_EQ(e->GetExceptionMsg(wseGeneralTranslate), k.General);
  }
}

TEST(WsResults, SuccessAndErrorAnswerTheirOwnInterfaceOnly) {
  EXPECT_FALSE(IsWebServiceError(nullptr));
  EXPECT_FALSE(IsWebServiceSuccess(nullptr));
  IInterfacePtr ok = Ptr<IQ3XWebServiceSuccess>(Make<TQ3XWebServiceSuccess>());
  IInterfacePtr err = Ptr<IQ3XWebServiceError>(Make<TQ3XWebServiceErrorImpl>(nullptr));
  EXPECT_TRUE(IsWebServiceSuccess(ok));
  EXPECT_FALSE(IsWebServiceError(ok));
  EXPECT_TRUE(IsWebServiceError(err));
  EXPECT_FALSE(IsWebServiceSuccess(err));
  // Cloning a success gives back the same object.
  EXPECT_EQ(As<IQ3XCloneable>(ok)->Clone(), IInterfacePtr(As<IQ3XCloneable>(ok)));
}

TEST(WsResults, AsyncCallStartsWithSuccessAndLetsTheClosureReplaceItOrRaise) {
  // The result already holds a success when the closure is entered, so one that leaves it alone
  // reports success. The closures here ignore the service, which is why null is enough for the
  // calls.
  Ptr<IQ3XAsyncWSCall> keep = MakeAs<IQ3XAsyncWSCall, TAsyncWSCallCallback>(
      [](const Ptr<IQ3XWebService>&, IInterfacePtr& R) { EXPECT_TRUE(IsWebServiceSuccess(R)); });
  EXPECT_TRUE(IsWebServiceSuccess(keep->CallWS(nullptr)));
  IInterfacePtr data = Ptr<IQ3XString>(MakeAs<IQ3XString, TQ3XString>("x"));
  Ptr<IQ3XAsyncWSCall> replace = MakeAs<IQ3XAsyncWSCall, TAsyncWSCallCallback>(
      [&](const Ptr<IQ3XWebService>&, IInterfacePtr& R) { R = data; });
  EXPECT_EQ(replace->CallWS(nullptr), data);
  Ptr<IQ3XAsyncWSCall> raise = MakeAs<IQ3XAsyncWSCall, TAsyncWSCallCallback>(
      [](const Ptr<IQ3XWebService>&, IInterfacePtr&) { throw EIdConnectTimeout(); });
  // The exception leaves CallWS as it was thrown and isn't turned into an error result, so the
  // caller has to catch it.
  EXPECT_THROW(raise->CallWS(nullptr), EIdConnectTimeout);
}

TEST_F(WsErrorTest, BadCredentialsReachAMainThreadSubscriberWithTheRawText) {
  TAuthErrorSubscription main(true);
  const ERemotableException fault("Bad credentials", "soap:Server", "");
  // The join makes the check below reliable: the error has been built by then, so an empty list
  // means delivery is waiting for the main queue.
  std::thread([&] { Make<TQ3XWebServiceErrorImpl>(&fault); }).join();
  EXPECT_TRUE(main.Listener->Texts().empty()) << "delivered later, on the main thread";
  RunMainContextUntilIdle();
  // Subscribers get the fault's own text, not the translated message that the error object shows.
  EXPECT_EQ(main.Listener->Texts(), std::vector<std::string>{"Ws.AuthError|Bad credentials"});
}

using test::TFakeOSTools;

class WsSuspendTest : public ::testing::Test {
 protected:
  void SetUp() override { TQ3XWebServiceErrorImpl::SetSystemEventObservable(Ptr<IQ3XOSTools>(Tools)); }
  // Detaching comes first, so the closing resume is passed to the error class directly rather than
  // through the fake tools.
  void TearDown() override {
    TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
    // Errors shown again, whatever the test left: no clearing job outlives it.
    TQ3XWebServiceErrorImpl::SysEvents(
        IInterfacePtr(MakeAs<IQ3XSystemEventParam, TQ3XSystemEventParam>(stResume)));
    // Longer than the second a clearing job waits, so the job of this resume and those of earlier
    // ones have all run.
    Sim->Advance(2000);
  }
  // Declared first, so the simulated clock is in place before the other members are built and goes
  // after them.
  test::TSimulatedTime Sim;
  Ptr<TFakeOSTools> Tools = Make<TFakeOSTools>();
  // Built before any suspend, to show that hiding also covers errors that already exist.
  IInterfacePtr Old = Ptr<IQ3XWebServiceError>(Make<TQ3XWebServiceErrorImpl>(nullptr));
};

TEST_F(WsSuspendTest, ErrorsAreHiddenFromSuspendUntilASecondAfterResume) {
  ASSERT_EQ(Tools->Observers.size(), 1u);
  EXPECT_TRUE(IsWebServiceError(Old));
  // Hiding takes effect when an object is asked, not when it is made: the old error and one built
  // during the suspend are both denied.
  Tools->Fire(stSuspend);
  IInterfacePtr fresh = Ptr<IQ3XWebServiceError>(Make<TQ3XWebServiceErrorImpl>(nullptr));
  EXPECT_FALSE(IsWebServiceError(Old));
  EXPECT_FALSE(IsWebServiceError(fresh));
  EXPECT_FALSE(IsWebServiceSuccess(fresh)) << "a hidden error is no success either";
  EXPECT_TRUE(Supports<IQ3XCloneable>(fresh)) << "other queries are answered";
  // A lock between suspend and resume changes nothing; the second is counted from the resume.
  Tools->Fire(stLock);
  Tools->Fire(stResume);
  // Tests the border: still hidden at 999, shown again at 1000.
  Sim->Advance(999);
  EXPECT_FALSE(IsWebServiceError(Old)) << "+999 ms";
  Sim->Advance(1);
  EXPECT_TRUE(IsWebServiceError(Old)) << "+1000 ms";
  EXPECT_TRUE(IsWebServiceError(fresh));
}

// Resumes don't cancel or replace earlier jobs. The first runs at +1000 and the second at +1500,
// and each clears whatever suspend is in force at that moment.
TEST_F(WsSuspendTest, EachResumeClearsWithAJobOfItsOwn) {
  Tools->Fire(stSuspend);
  Tools->Fire(stResume);  // job 1 at +1000
  Sim->Advance(500);
  Tools->Fire(stSuspend);
  Tools->Fire(stResume);  // job 2 at +1500
  Sim->Advance(500);
  EXPECT_TRUE(IsWebServiceError(Old)) << "job 1 clears the later suspend too";
  // Suspends at +1000 with no resume after it. The job left from the second resume still ends it
  // at +1500: hidden at +1499, shown one step later.
  Tools->Fire(stSuspend);
  Sim->Advance(499);
  EXPECT_FALSE(IsWebServiceError(Old));
  Sim->Advance(1);
  EXPECT_TRUE(IsWebServiceError(Old)) << "job 2 ran";
}

TEST_F(WsSuspendTest, ObservingOtherToolsLeavesTheFirstAndNilLeavesAll) {
  auto second = Make<TFakeOSTools>();
  // There is one slot, so observing new tools removes the observer from the old ones; otherwise a
  // suspend from either would hide errors.
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(Ptr<IQ3XOSTools>(second));
  EXPECT_TRUE(Tools->Observers.empty());
  EXPECT_EQ(second->Observers.size(), 1u);
  Tools->Fire(stSuspend);
  EXPECT_TRUE(IsWebServiceError(Old)) << "the old tools are no longer heard";
  // A subject without the event interface is ignored.
  second->Observers[0]->Update(IInterfacePtr(MakeAs<IQ3XString, TQ3XString>("x")));
  EXPECT_TRUE(IsWebServiceError(Old));
  // Null detaches without a successor, so the second tools lose their observer too.
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
  EXPECT_TRUE(second->Observers.empty());
}

}  // namespace q3x::ws_error_test

namespace q3x::ws_error_test {

// The whole road: logind's PrepareForSleep through the sleep watcher and the
// program's OS tools to the error class.
TEST(WsSuspendLogind, SleepHidesErrorsAndWakingShowsThemAgain) {
  test::TMockedLogind logind;
  // Start returns an error text; an empty one means that it worked.
  const std::string failure = logind.Start();
  ASSERT_TRUE(failure.empty()) << failure;
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(GetOSTools());
  IInterfacePtr e = Ptr<IQ3XWebServiceError>(Make<TQ3XWebServiceErrorImpl>(nullptr));
  ASSERT_TRUE(logind.EmitPrepareForSleep(true));
  // The signal comes through another process and the main loop, so the test pumps events until the
  // state changes instead of checking at once.
  EXPECT_TRUE(WaitPumping([&] { return !IsWebServiceError(e); }, 10000));
  ASSERT_TRUE(logind.EmitPrepareForSleep(false));
  // No simulated clock is used here: the second after waking passes in real time, and the limit
  // has to be longer than that.
  EXPECT_TRUE(WaitPumping([&] { return IsWebServiceError(e); }, 10000));
  // The observer is detached before the watcher stops, so the static slot doesn't stay attached to
  // the program's tools after this test.
  TQ3XWebServiceErrorImpl::SetSystemEventObservable(nullptr);
  SleepWatcherStop();
}

}  // namespace q3x::ws_error_test
