// The management server for tests and the demo: one HTTPS port on 127.0.0.1
// with the routes a client uses from the server selection to the signed-in
// main scene, over the HTTP and SOAP fixtures.
//
//   POST /meet/services/VersionService    version answer ("protocol=…")
//   POST /meet/services/json/login/password and …/v1/login/password
//        200 with the session tokens when "username" is the account's login
//        and "password" its scrypt credential; 401 with code 1014 otherwise
//   POST /meet/services/json/login/refresh-token and …/v1/login/refresh
//   GET  /meet/services/json/users/me     the user, for "Bearer <session token>"
//   POST /meet/services/json/login/sso, …/v1/login/authorization-code,
//        …/login/remember-me-token, …/v1/login/remember-me-token
//        the session tokens for any code, and for the remember-me token
//        of the options (code 1038 when RememberMeExpired)
//   POST /meet/services/json/login/otp/send-request  200, or the code of
//        OtpRefusalCode
//   GET  /meet/services/json/captcha      the captcha picture and challenge
//   GET  /meet/services/json/users/privacy the privacy texts of the options
//   GET  /meet/qcl                        the push channel (WebSocket):
//        "AUTH …" is answered "AUTH_OK", then the pushed events follow
//   POST /meet/services/ContactService, MeetingService, MessageService
//        empty answers to "getMyContactList", "getMyPendingReceivedContact",
//        "getMyMeetingsToAttend" and "getLastMessageForAllConversations"
//        (after the options' MoreRoutes, whose routes come first)
//   An outgoing call (OutgoingCallToBob): the contact list holds one
//   contact, and "getMyDefaultMeetingInfos", "makeCall",
//   "getMyMeetingsToAttend", "getMeetingFullInfos" and "rejectCall" answer
//   the call the user places to it
//
// Every request is logged as one line ("POST /meet/services/json/login/password")
// with what matters of it and never a secret's value. Requests no route
// knows get 404. No GoogleTest in here: the demo program serves it too.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"

namespace q3x::test {

struct TManagementServerOptions {
  // The version answer's protocol: 17.1.x is what this client speaks.
  std::string ProtocolVersion = "17.1.11";
  std::string ServerName = "Vexlo Test Server";
  bool PinCodeEnabled = false;
  bool OTPEnabled = false;
  // The account that signs in.
  std::string Login = "demo@vexlo.invalid";
  std::string Password = "demo";
  std::string FirstName = "Dana";
  std::string LastName = "Demo";
  std::string SessionToken = "S1";
  std::string RefreshToken = "R1";
  // The user's e-mail address (empty: the login).
  std::string Email;
  // The remember-me token of every token answer (empty: none).
  std::string RememberMeToken;
  // While set, the remember-me sign-in is refused with code 1038 (expired);
  // the test may set it between two runs of the client.
  std::shared_ptr<std::atomic<bool>> RememberMeExpired = std::make_shared<std::atomic<bool>>(false);
  // The sign-in by password is refused with this code first (0: never),
  // while the request carries no captcha.
  int PasswordRefusalCode = 0;
  // The code request is refused with this code (0: accepted).
  int OtpRefusalCode = 0;
  // The captcha picture, as PNG bytes (empty: a 40 x 20 picture).
  std::string CaptchaPng;
  // The privacy answer's full text and privacy-policy URL.
  std::string PrivacyFullText = "<p id=\"p1\">Your data stays yours.</p>";
  std::string PrivacyUrl = "https://localhost/meet/privacy";
  // How long the version answer is held back (a server that does not answer).
  int VersionDelayMs = 0;
  // More "key=value" lines of the version answer (a theme's address and
  // signature, say), each ended by "\n".
  std::string MoreVersionLines;
  // More features of the user's answer, beside "chat" and "screenSharing".
  std::vector<std::pair<std::string, std::string>> MoreFeatures;
  // Events sent on the push channel once it is signed in.
  std::vector<std::string> PushEvents;
  // Asked for more events a few times a second while the push channel is
  // signed in (a world that changes by itself); empty: none.
  std::function<std::vector<std::string>()> PushSource;
  // More routes of the same server (the demo's meetings, contacts …),
  // added after the sign-in routes.
  std::function<void(THttpFixture&)> MoreRoutes;
};

class TManagementServerFixture {
 public:
  // Serves over TLS with the chain file (leaf first) and key.
  TManagementServerFixture(const std::string& AChainFile, const std::string& AKeyFile,
                           TManagementServerOptions AOptions = {});
  ~TManagementServerFixture();
  TManagementServerFixture(const TManagementServerFixture&) = delete;
  TManagementServerFixture& operator=(const TManagementServerFixture&) = delete;

  uint16_t Port() const;
  // "localhost:<port>", what a user types.
  std::string Address() const;
  THttpFixture& Http();
  const TManagementServerOptions& Options() const { return FOptions; }
  // One line per request so far, in order: method, target, then for the
  // sign-in calls the login, the credential's kind ("scryptsha1:…") and the
  // Authorization header's scheme ("Bearer …", "none" without one): the
  // credentials stay out of the log (the demo prints it). Which credential a
  // request carried is in Http().Requests().
  std::vector<std::string> Log() const;

 private:
  struct TImpl;
  TManagementServerOptions FOptions;
  std::unique_ptr<TImpl> FImpl;
};

// The JSON of the error answer the server sends: {"exception":{"code":…}}.
THttpAnswer ManagementErrorAnswer(int AStatus, int ACode, const std::string& AMessage = {});

// PIN codes on; the PIN lookup finds the started meeting "3fa2" ("Weekly"),
// whose record names AMeetingServer as its meeting server, and the user's
// features are answered.
TManagementServerOptions StartedMeetingFoundByPin(const std::string& AMeetingServer);

// The user's call to the one contact "Bob Callee" (bob@vexlo.invalid). The
// contact list holds Bob; the default meeting infos are answered;
// "makeCall" answers MeetingId, and from then on the meetings to attend
// hold the call (UniqueId, started, on the meeting server "localhost"); its
// full infos name the user and Bob, who is "RINGING", or "CONNECTED" while
// Answered is set (the test sets it while the client runs); "rejectCall"
// succeeds.
struct TOutgoingCall {
  int64_t MeetingId = 41;
  std::string UniqueId = "call41";
  std::shared_ptr<std::atomic<bool>> Answered = std::make_shared<std::atomic<bool>>(false);
  // Set, the meetings to attend no longer hold the call (no one answered in
  // time) and the push channel says the meetings changed; the next
  // "makeCall" brings the call back.
  std::shared_ptr<std::atomic<bool>> Vanished = std::make_shared<std::atomic<bool>>(false);
  // The "MeetingListingInfos" of another meeting that every list of the
  // meetings to attend holds, before the call (none when empty).
  std::string OtherMeeting;
};
TManagementServerOptions OutgoingCallToBob(const TOutgoingCall& ACall);

}  // namespace q3x::test
