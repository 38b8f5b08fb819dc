/*
 * Plays a management server over TLS on top of the HTTP fixture: version information and lists
 * over SOAP, sign-ins and user data over JSON, and a WebSocket that pushes events. The constructor
 * turns the options into routes, and the order in which it adds them decides which one answers.
 * Two helpers prepare options for whole scenarios, whose routes and push source change with shared
 * flags while the server runs. Log() reports what clients sent, with credentials cut down to their
 * kind.
 */
#include "Fixtures/Q3XManagementServerFixture.h"

#include <openssl/evp.h>

#include <atomic>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include <utility>

#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/Security/Q3XSCrypt.h"
#include "Packages/Utils/Q3XBase64.h"

namespace q3x::test {

namespace {

constexpr const char* kJsonBase = "/meet/services/json";
// The fixed text RFC 6455 has a server append to the client's key before hashing, to prove that it
// speaks WebSocket.
constexpr const char* kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

// Gives an empty string for a body that is not JSON, a missing key and a value that is no string
// alike. Parsing runs with exceptions off, so a malformed request cannot throw on the connection's
// thread.
std::string JsonField(const std::string& ABody, const char* AKey) {
  const nlohmann::json j = nlohmann::json::parse(ABody, nullptr, false);
  if (!j.is_object() || !j.contains(AKey) || !j[AKey].is_string()) return {};
  return j[AKey].get<std::string>();
}

// What a log line shows of a credential: its prefix alone.
std::string CredentialKind(const std::string& AValue) {
  if (AValue.empty()) return "empty";
  const size_t colon = AValue.find(':');
  // "abc:123" is shown as "abc:…", and a value without a colon as "plain". The three escaped bytes
  // are the ellipsis in UTF-8.
  return colon == std::string::npos ? "plain" : AValue.substr(0, colon + 1) + "\xE2\x80\xA6";
}

// An Authorization header as a log shows it: its scheme, never the
// credential after it ("Bearer …"); "none" without one.
std::string AuthorizationKind(const std::string& AValue) {
  if (AValue.empty()) return "none";
  const size_t space = AValue.find(' ');
  // Without a space there is no telling a scheme from a credential, so nothing of the value is
  // shown.
  return space == std::string::npos ? "\xE2\x80\xA6" : AValue.substr(0, space + 1) + "\xE2\x80\xA6";
}

THttpAnswer JsonAnswer(int AStatus, const std::string& AReason, const std::string& ABody) {
  return THttpAnswer(AStatus, AReason, {{"Content-Type", "application/json"}}, ABody);
}

std::string Sha1Base64(const std::string& AText) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(AText.data(), AText.size(), digest, &length, EVP_sha1(), nullptr);
  return EncodeBase64(std::string_view(reinterpret_cast<const char*>(digest), length));
}

// One WebSocket frame from the client (masked); false at the end.
bool ReadFrame(THttpRawStream& AStream, std::string& ABuffer, int& AOpcode, std::string& APayload) {
  // Reads until ABuffer holds at least ASize bytes. It may take in more than that; the surplus
  // stays in ABuffer for the next frame.
  auto need = [&](size_t ASize) {
    char chunk[4096];
    while (ABuffer.size() < ASize) {
      const size_t n = AStream.ReadSome(chunk, sizeof chunk);
      if (n == 0) return false;
      ABuffer.append(chunk, n);
    }
    return true;
  };
  if (!need(2)) return false;
  AOpcode = static_cast<unsigned char>(ABuffer[0]) & 0x0F;
  const bool masked = (static_cast<unsigned char>(ABuffer[1]) & 0x80) != 0;
  uint64_t length = static_cast<unsigned char>(ABuffer[1]) & 0x7F;
  size_t header = 2;
  // Lengths up to 125 stand in the second byte itself; 126 announces two further bytes and 127
  // eight, high byte first. The bytes 0x01 0x2C give 300.
  if (length == 126 || length == 127) {
    const size_t extra = length == 126 ? 2 : 8;
    if (!need(header + extra)) return false;
    length = 0;
    for (size_t i = 0; i < extra; ++i)
      length = (length << 8) | static_cast<unsigned char>(ABuffer[header + i]);
    header += extra;
  }
  // Push lines are short: a frame beyond 1 MiB ends the connection.
  if (length > (1u << 20)) return false;
  // The four mask bytes lie between the length and the payload. Their place is kept because header
  // moves on past them.
  const size_t maskAt = header;
  if (masked) header += 4;
  if (!need(header + length)) return false;
  APayload = ABuffer.substr(header, length);
  // Payload byte i is XORed with mask byte i % 4, which undoes the masking the client must apply.
  if (masked)
    for (size_t i = 0; i < APayload.size(); ++i)
      APayload[i] = static_cast<char>(APayload[i] ^ ABuffer[maskAt + i % 4]);
  // Removes just this frame, since the start of the next one may already be in the buffer.
  ABuffer.erase(0, header + length);
  return true;
}

// Sends one final, unmasked frame, as a server must. A payload of 300 bytes gets the length bytes
// 126, 0x01, 0x2C. Payloads must stay below 65536 bytes, the most this form of the length can
// express.
void WriteFrame(THttpRawStream& AStream, int AOpcode, const std::string& APayload) {
  std::string frame(1, static_cast<char>(0x80 | AOpcode));
  if (APayload.size() < 126) {
    frame += static_cast<char>(APayload.size());
  } else {
    frame += static_cast<char>(126);
    frame += static_cast<char>((APayload.size() >> 8) & 0xFF);
    frame += static_cast<char>(APayload.size() & 0xFF);
  }
  AStream.Write(frame + APayload);
}

}  // namespace

// The search by PIN answers with the uid "3fa2", and the record under that uid names
// AMeetingServer as the place to connect to. The address is captured by value because the routes
// are added later, in the fixture's constructor.
TManagementServerOptions StartedMeetingFoundByPin(const std::string& AMeetingServer) {
  TManagementServerOptions options;
  options.PinCodeEnabled = true;
  options.MoreRoutes = [AMeetingServer](THttpFixture& AHttp) {
    const std::string base = kJsonBase;
    AHttp.Route("GET", base + "/meetings",
                {JsonAnswer(200, "OK",
                            R"({"uid":"3fa2","subject":"Weekly","startDateTime":"2026-12-19T20:00:00.000Z",)"
                            R"("creatorEmail":"host@vexlo.invalid","state":"STARTED"})")});
    const nlohmann::json record = {{"id", "812"},
                                   {"subject", "Weekly"},
                                   {"duration", 30},
                                   {"state", "STARTED"},
                                   {"serverAddress", AMeetingServer}};
    AHttp.Route("GET", base + "/meetings/3fa2", {JsonAnswer(200, "OK", record.dump())});
    AHttp.Route("GET", base + "/users/me/features",
                {JsonAnswer(200, "OK", R"({"features":[{"key":"a","value":"1"}]})")});
  };
  return options;
}

// Plays a call through its stages by flags read at each request: not placed, ringing, answered,
// vanished. ACall.Vanished and ACall.Answered must point to flags, which the test may flip while
// the server runs. The login is copied here, so changing Login in the returned options afterwards
// leaves these answers with the old one.
TManagementServerOptions OutgoingCallToBob(const TOutgoingCall& ACall) {
  TManagementServerOptions options;
  // The call gone from the meetings is pushed once, as the server tells its
  // users of every change of their meetings.
  options.PushSource = [vanished = ACall.Vanished, told = std::make_shared<std::atomic<bool>>(false)] {
    if (!*vanished) {
      *told = false;
      // As long as the call stands, the mark is reset, so that a later disappearance is pushed
      // again.
      return std::vector<std::string>{};
    }
    // exchange() returns the old value: the first poll after the call vanished gets past this
    // line, later ones do not. The mark is shared by the push connections, so just one of them
    // tells the news.
    if (told->exchange(true)) return std::vector<std::string>{};
    return std::vector<std::string>{"UPDATE_MEETINGS"};
  };
  options.MoreRoutes = [ACall, login = options.Login](THttpFixture& AHttp) {
    const std::string id = std::to_string(ACall.MeetingId);
    RouteSoap(AHttp, "ContactService", "getMyContactList",
              {SoapAnswer("getMyContactList",
                          "<ContactInfos><userType>REGISTERED</userType><email>bob@vexlo.invalid</email>"
                          "<firstName>Bob</firstName><lastName>Callee</lastName><userId>5</userId>"
                          "<source>PERSONAL</source></ContactInfos>")});
    RouteSoap(
        AHttp, "MeetingService", "getMyDefaultMeetingInfos",
        {SoapAnswer("getMyDefaultMeetingInfos",
                    "<creatorEmail>" + login +
                        "</creatorEmail><duration>15</duration><startDate>2026-12-20T08:00:00Z</startDate>"
                        "<subject>Default</subject><attendeesEmails><string>" +
                        login + "</string></attendeesEmails>")});
    // The meetings to attend hold the call once it was made: the route of
    // "makeCall" notes it as it takes the request.
    const auto placed = std::make_shared<std::atomic<bool>>(false);
    // Makes a predicate that recognises a SOAP operation from the request body, since the
    // operations of a service share one path.
    const auto operation = [](const char* AOperation) {
      return [AOperation](const THttpRecordedRequest& R) {
        return ParseSoapRequest(R.Body).Operation == AOperation;
      };
    };
    const std::string path = "/meet/services/MeetingService";
    // This predicate changes state on purpose. The operation is tested first, so that other
    // requests leave the flags alone, and a new call clears Vanished and shows up in the list
    // again.
    AHttp.RouteIf(
        "POST", path,
        [placed, vanished = ACall.Vanished, isCall = operation("makeCall")](const THttpRecordedRequest& R) {
          if (!isCall(R)) return false;
          *placed = true;
          *vanished = false;
          return true;
        },
        {SoapAnswer("makeCall", id)});
    // Answers only between the placing of the call and its end. At other times the predicate
    // declines and the list request falls through to the routes added after it.
    AHttp.RouteIf(
        "POST", path,
        [placed, vanished = ACall.Vanished, isList = operation("getMyMeetingsToAttend")](
            const THttpRecordedRequest& R) { return *placed && !*vanished && isList(R); },
        {SoapAnswer("getMyMeetingsToAttend",
                    ACall.OtherMeeting + "<MeetingListingInfos><call>true</call><creatorEmail>" + login +
                        "</creatorEmail><duration>15</duration><meetingId>" + id +
                        "</meetingId><startDate>2026-12-20T08:00:00Z</startDate><started>true</started>"
                        "<subject>Call</subject><serverAddress>localhost</serverAddress><uniqueId>" +
                        ACall.UniqueId + "</uniqueId></MeetingListingInfos>")});
    // Without another meeting no route is added here, and the empty list from the end of the
    // fixture's constructor answers instead.
    if (!ACall.OtherMeeting.empty())
      RouteSoap(AHttp, "MeetingService", "getMyMeetingsToAttend",
                {SoapAnswer("getMyMeetingsToAttend", ACall.OtherMeeting)});
    // Capturing by reference is fine here because the lambda is called only while the routes are
    // being set up; the answers hold finished text.
    const auto full = [&](const char* ABobState) {
      return SoapAnswer(
          "getMeetingFullInfos",
          "<creatorEmail>" + login + "</creatorEmail><duration>15</duration><meetingId>" + id +
              "</meetingId><startDate>2026-12-20T08:00:00Z</startDate><subject>Call</subject>"
              "<attendees><MeetingUserInfos><email>" +
              login +
              "</email><userId>1</userId><callState>CONNECTED</callState></MeetingUserInfos>"
              "<MeetingUserInfos><email>bob@vexlo.invalid</email><userId>5</userId><callState>" +
              ABobState + "</callState></MeetingUserInfos></attendees><uniqueId>" + ACall.UniqueId +
              "</uniqueId>");
    };
    // Must come before the "RINGING" route below, which would otherwise take the request even
    // after the call was answered.
    AHttp.RouteIf("POST", path,
                  [answered = ACall.Answered, isFull = operation("getMeetingFullInfos")](
                      const THttpRecordedRequest& R) { return *answered && isFull(R); },
                  {full("CONNECTED")});
    RouteSoap(AHttp, "MeetingService", "getMeetingFullInfos", {full("RINGING")});
    RouteSoap(AHttp, "MeetingService", "rejectCall", {SoapAnswer("rejectCall", "")});
  };
  return options;
}

// The body has the form {"exception":{"code":1014,"message":"…"}}; the code tells refusals with
// the same HTTP status apart.
THttpAnswer ManagementErrorAnswer(int AStatus, int ACode, const std::string& AMessage) {
  const nlohmann::json body = {{"exception", {{"code", ACode}, {"message", AMessage}}}};
  return JsonAnswer(AStatus, AStatus == 401 ? "Unauthorized" : "Error", body.dump());
}

namespace {

// A 40 x 20 picture.
constexpr const char* kCaptchaPngBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAACgAAAAUCAIAAABwJOjsAAAAJElEQVR4nGM4YWMzIIhh1OJRi0ctHrV41OJRi0ctHrV45FgMAGQL6C7l"
    "1KfNAAAAAElFTkSuQmCC";

// The sign-ins without a password (single sign-on, remember-me token, a
// code by mail), the captcha a refused password sign-in asks for, and the
// public privacy texts.
void RouteOtherSignIns(THttpFixture& AHttp, const TManagementServerOptions& O, const std::string& ATokens) {
  const std::string base = kJsonBase;
  // A request without a captcha is refused even when its password is right. One that brings a
  // captcha passes on to the credential check the constructor adds afterwards; the captcha's text
  // is not compared with anything.
  if (O.PasswordRefusalCode != 0)
    for (const char* path : {"/login/password", "/v1/login/password"})
      AHttp.RouteIf("POST", base + path,
                    [](const THttpRecordedRequest& R) { return JsonField(R.Body, "captcha").empty(); },
                    {ManagementErrorAnswer(401, O.PasswordRefusalCode)});
  for (const char* path : {"/login/sso", "/v1/login/authorization-code"})
    AHttp.Route("POST", base + path, {JsonAnswer(200, "OK", ATokens)});
  const std::string token = O.RememberMeToken;
  // May be null, which means the token does not expire. The flag is read at each request, so a
  // test can let the token expire while the server runs.
  const std::shared_ptr<std::atomic<bool>> expired = O.RememberMeExpired;
  for (const char* path : {"/login/remember-me-token", "/v1/login/remember-me-token"}) {
    AHttp.RouteIf("POST", base + path,
                  [token, expired](const THttpRecordedRequest& R) {
                    // The test for an empty token matters: JsonField gives an empty string for a
                    // missing field, so a request without a token would otherwise match a server
                    // that has none.
                    return !(expired && *expired) && !token.empty() &&
                           JsonField(R.Body, "rememberMeToken") == token;
                  },
                  {JsonAnswer(200, "OK", ATokens)});
    // The fallback for a token that is wrong or expired. Predicate routes are tried before plain
    // ones, so this does not hide the route above.
    AHttp.Route("POST", base + path, {ManagementErrorAnswer(401, 1038)});
  }
  // A refusal code of 0 means the request for a code is accepted, with an empty body.
  AHttp.Route("POST", base + "/login/otp/send-request",
              {O.OtpRefusalCode ? ManagementErrorAnswer(400, O.OtpRefusalCode) : JsonAnswer(200, "OK", "")});
  const std::string picture =
      O.CaptchaPng.empty() ? std::string(kCaptchaPngBase64) : std::string(EncodeBase64(O.CaptchaPng));
  AHttp.Route(
      "GET", base + "/captcha",
      {JsonAnswer(200, "OK", nlohmann::json{{"captchaImageBase64", picture}, {"challenge", "CH1"}}.dump())});
  // The privacy texts travel in Base64.
  AHttp.Route("GET", base + "/users/privacy",
              {JsonAnswer(200, "OK",
                          nlohmann::json{{"gdprText", EncodeBase64("We keep your data.")},
                                         {"gdprFullText", EncodeBase64(O.PrivacyFullText)},
                                         {"privacyUrl", EncodeBase64(O.PrivacyUrl)}}
                              .dump())});
}

}  // namespace

// Lock guards PushLog alone, which the push connections write and Log() reads; Http has a lock of
// its own.
struct TManagementServerFixture::TImpl {
  TImpl(const std::string& AChainFile, const std::string& AKeyFile) : Http(AChainFile, AKeyFile) {}
  THttpFixture Http;
  mutable std::mutex Lock;
  std::vector<std::string> PushLog;
};

TManagementServerFixture::TManagementServerFixture(const std::string& AChainFile, const std::string& AKeyFile,
                                                   TManagementServerOptions AOptions)
    : FOptions(std::move(AOptions)), FImpl(std::make_unique<TImpl>(AChainFile, AKeyFile)) {
  THttpFixture& http = FImpl->Http;
  // A client may ask for pages that have no route here. Such a request gets a 404 and does not
  // fail the running test.
  http.SetLenient(true);
  const TManagementServerOptions& o = FOptions;

  // The version information is a text of key=value lines. The two lines about one-time codes are
  // left out altogether when OTPEnabled is off, and MoreVersionLines comes last.
  const std::string version = "protocol=" + o.ProtocolVersion + "\nserverName=" + o.ServerName +
                              "\nhelpPath=/meet/help/\nsupportPath=https://localhost/meet/support/\n" +
                              "pinCode=" + (o.PinCodeEnabled ? "1" : "0") + "\nfreeRegistration=1\n" +
                              (o.OTPEnabled ? "otp=1\ntotplength=6\n" : "") + "delegate=0\n" +
                              o.MoreVersionLines;
  THttpAnswer versionAnswer = SoapAnswer("getVersionInfosForPlatform", version);
  // Delays only the answer to getVersionInfosForPlatform; getVersionInfos answers at once.
  versionAnswer.DelayMs = o.VersionDelayMs;
  RouteSoap(http, "VersionService", "getVersionInfosForPlatform", {versionAnswer});
  RouteSoap(http, "VersionService", "getVersionInfos", {SoapAnswer("getVersionInfos", version)});

  // The client is expected to send this hash in place of the password. It is worked out once, and
  // a sign-in must match it character for character.
  const std::string credential =
      std::string(HashPasswordScryptSha1(o.Login, TQ3XSecureString(std::string_view(o.Password))));
  const nlohmann::json tokens = {{"sessionToken", o.SessionToken},
                                 {"sessionTokenExpiryDelay", 3600},
                                 {"refreshToken", o.RefreshToken},
                                 {"refreshTokenExpiryDelay", 86400},
                                 {"rememberMeToken", o.RememberMeToken}};
  // Has to run before the password routes below are added: predicates are tried in the order of
  // their adding, and the refusal for a missing captcha must come ahead of the check for the right
  // credential.
  RouteOtherSignIns(http, o, tokens.dump());
  const std::string login = o.Login;
  const auto rightCredential = [login, credential](const THttpRecordedRequest& R) {
    return JsonField(R.Body, "username") == login && JsonField(R.Body, "password") == credential;
  };
  for (const char* path : {"/login/password", "/v1/login/password"}) {
    http.RouteIf("POST", std::string(kJsonBase) + path, rightCredential,
                 {JsonAnswer(200, "OK", tokens.dump())});
    // Takes the sign-ins the predicate above turned down, for a wrong name as well as a wrong
    // password.
    http.Route("POST", std::string(kJsonBase) + path, {ManagementErrorAnswer(401, 1014)});
  }
  // The refresh token sent is not checked; the same tokens are handed out again.
  for (const char* path : {"/login/refresh-token", "/v1/login/refresh"})
    http.Route("POST", std::string(kJsonBase) + path, {JsonAnswer(200, "OK", tokens.dump())});

  const std::string bearer = "Bearer " + o.SessionToken;
  // The account's address falls back on the login name when the options give no Email.
  nlohmann::json me = {{"email", o.Email.empty() ? o.Login : o.Email},
                       {"firstName", o.FirstName},
                       {"lastName", o.LastName},
                       {"language", "en"},
                       {"timeZoneID", "Europe/Paris"},
                       {"features", {{"chat", "true"}, {"screenSharing", "true"}}}};
  // A key that is already there, such as "chat", is overwritten, so a test can switch a default
  // feature off.
  for (const auto& [key, value] : o.MoreFeatures) me["features"][key] = value;
  http.RouteIf("GET", std::string(kJsonBase) + "/users/me",
               [bearer](const THttpRecordedRequest& R) { return R.Header("Authorization") == bearer; },
               {JsonAnswer(200, "OK", me.dump())});
  // Answers when the session token is missing or different.
  http.Route("GET", std::string(kJsonBase) + "/users/me", {ManagementErrorAnswer(401, 1033)});

  // The push handler runs later, on connection threads, so it captures this pointer and copies of
  // the events and the source, not references to the constructor's locals.
  TImpl* impl = FImpl.get();
  const std::vector<std::string> events = o.PushEvents;
  const std::function<std::vector<std::string>()> source = o.PushSource;
  // The push channel: checks the upgrade request, completes the handshake, then reads frames until
  // the client leaves. Returning from the handler closes the connection.
  http.RawRoute(
      "GET", "/meet/qcl", [impl, events, source](THttpRawStream& AStream, const THttpRecordedRequest& R) {
        const std::string key = R.Header("Sec-WebSocket-Key");
        if (key.empty()) {
          AStream.Write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          return;
        }
        // The accept value is the Base64 of the SHA-1 over key and fixed text; a client checks it
        // and gives up on a mismatch.
        AStream.Write(
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: " +
            Sha1Base64(key + kWebSocketGuid) + "\r\n\r\n");
        std::string buffer, payload;
        int opcode = 0;
        bool signedIn = false;
        for (;;) {
          // Signed in, the world's events go out between the client's frames.
          if (signedIn && source && buffer.empty() && !AStream.WaitReadable(250)) {
            // Reached after 250 ms without anything from the client. The test for an empty buffer
            // is needed because bytes already moved there are invisible to WaitReadable, and a
            // complete frame could lie waiting.
            for (const std::string& e : source()) WriteFrame(AStream, 1, e);
            continue;
          }
          if (!ReadFrame(AStream, buffer, opcode, payload)) break;
          // Opcode 8 is a close, answered with a close. Below, 9 is a ping, whose payload goes
          // back in a pong (10), and 1 is text; other frames are ignored.
          if (opcode == 8) {
            WriteFrame(AStream, 8, "");
            return;
          }
          if (opcode == 9) {
            WriteFrame(AStream, 10, payload);
            continue;
          }
          if (opcode != 1) continue;
          {
            std::lock_guard g(impl->Lock);
            // The sign-in line carries a credential, so only its first word is logged. Other lines
            // are cut to 40 bytes.
            impl->PushLog.push_back(payload.starts_with("AUTH") ? "AUTH \xE2\x80\xA6"
                                                                : payload.substr(0, 40));
          }
          if (payload.starts_with("AUTH")) {
            // Whatever follows "AUTH" is accepted. The confirmation goes out before the prepared
            // events, and a client that signs in again gets those events again.
            signedIn = true;
            WriteFrame(AStream, 1, "AUTH_OK");
            for (const std::string& e : events) WriteFrame(AStream, 1, e);
          } else if (payload.starts_with("ONLINE_STATUS")) {
            WriteFrame(AStream, 1, "ONLINE_STATUS_ACK");
          }
        }
      });
  // A plain route added here replaces the fixture's own for the same method and path. A predicate
  // route is tried after the predicates above, so it cannot override the right sign-in or the
  // user's data.
  if (o.MoreRoutes) o.MoreRoutes(http);
  // The lists the signed-in main scene asks for over and over, empty as for
  // a new account. Added after the test's own routes, which therefore come
  // first. Left unanswered, they fail in a row and the main scene rightly
  // signs out after seven failures without a success between, which on a
  // loaded machine came before a road's end.
  RouteSoap(http, "ContactService", "getMyContactList", {SoapAnswer("getMyContactList", "")});
  RouteSoap(http, "ContactService", "getMyPendingReceivedContact",
            {SoapAnswer("getMyPendingReceivedContact", "")});
  RouteSoap(http, "MeetingService", "getMyMeetingsToAttend", {SoapAnswer("getMyMeetingsToAttend", "")});
  RouteSoap(http, "MessageService", "getLastMessageForAllConversations",
            {SoapAnswer("getLastMessageForAllConversations", "")});
}

TManagementServerFixture::~TManagementServerFixture() = default;

uint16_t TManagementServerFixture::Port() const { return FImpl->Http.Port(); }

std::string TManagementServerFixture::Address() const { return "localhost:" + std::to_string(Port()); }

THttpFixture& TManagementServerFixture::Http() { return FImpl->Http; }

// Lists the HTTP requests first and the push lines after them, so the order between the two groups
// says nothing about time.
std::vector<std::string> TManagementServerFixture::Log() const {
  std::vector<std::string> lines;
  for (const THttpRecordedRequest& r : FImpl->Http.Requests()) {
    std::string line = r.Method + " " + r.Target;
    // The JSON interface lies below the same path prefix but carries no SOAP envelope, so it is
    // left out here. A SOAP line ends its target with the operation, as in "POST
    // /meet/services/MeetingService makeCall".
    if (r.Target.starts_with("/meet/services/") && !r.Target.starts_with("/meet/services/json")) {
      line += " " + ParseSoapRequest(r.Body).Operation;
    } else if (r.Target.find("/login/") != std::string::npos) {
      line += " username=" + JsonField(r.Body, "username") +
              " password=" + CredentialKind(JsonField(r.Body, "password"));
    }
    line += " Authorization: " + AuthorizationKind(r.Header("Authorization"));
    lines.push_back(line);
  }
  std::lock_guard g(FImpl->Lock);
  for (const std::string& p : FImpl->PushLog) lines.push_back("push " + p);
  return lines;
}

}  // namespace q3x::test
