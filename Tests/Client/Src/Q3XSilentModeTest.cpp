/*
 * Checks how a client in silent mode turns text lines into actions, first command by command and
 * then through the context that reads those lines from a file descriptor. Fakes write the calls
 * under test as strings into one list per fixture, so a comparison covers arguments, number and
 * order at once. The setup structs place the fakes in an application context, which is where the
 * command managers find the objects they act on. Each struct covers one situation: inside a
 * meeting, on the PIN scene, or the whole silent-mode set-up with a pipe as its input. Captured
 * log lines are the second result checked, since several refusals show up only there.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/Q3XConnectByPinController.h"
#include "Client/Src/Q3XFullScreenManager.h"
#include "Client/Src/Q3XMeetingConnectionService.h"
#include "Client/Src/Q3XSilentModeContext.h"
#include "Client/Src/Q3XUIModalityManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Logging/Q3XLoggingToConsole.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageController.h"
#include "UI/Q3XStageController.h"

namespace q3x::silent_mode_test {

using TCalls = std::vector<std::string>;

// Only AskRight is recorded; GetMyRights answers with whatever a test last stored in Rights, which
// is how the WebRTC cases grant or withhold a permission. The call list belongs to the content
// manager fake and is held by reference, so this object must not be used after that owner is gone.
class TFakeRights final : public TInterfacedObject, public IQ3XInMeetingRightsManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingRightsManager)
  explicit TFakeRights(TCalls& ACalls) : FCalls(ACalls) {}
  TQ3XInMeetingRights GetMyRights() override { return Rights; }
  void AskRight(TQ3XInMeetingRight ARight) override {
    FCalls.push_back("AskRight " + std::to_string(int(ARight)));
  }
  void SetModerateDisplayerCallFactory(const Ptr<IQ3XModerateDisplayerCallFactory>&) override {}
  Ptr<IQ3XAttendee> GetMyAttendee() override { return nullptr; }
  int32_t GetMyID() override { return 0; }
  bool GiveRights(const Ptr<IQ3XAttendee>&, TQ3XInMeetingRights) override { return false; }
  TQ3XAttendees GetAttendeeList() override { return {}; }
  void RegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>&) override {}
  void UnRegisterAsRightsChangeAware(const Ptr<IQ3XInMeetingRightsChangeAware>&) override {}
  void DisconnectAttendee(int32_t) override {}
  bool IsSpecialGatewayUser(int32_t) override { return false; }
  TQ3XInMeetingRights Rights;

 private:
  TCalls& FCalls;
};

// Writes SendText into the same list as the content manager's own calls, with a bar between author
// and text, so that swapped arguments would fail a comparison. The other methods do nothing or
// return empty values.
class TFakeChat final : public TInterfacedObject, public IQ3XChatManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XChatSender, IQ3XChatManager)
  explicit TFakeChat(TCalls& ACalls) : FCalls(ACalls) {}
  void SendText(const std::string& AAuthor, const std::string& AText) override {
    FCalls.push_back("SendText " + AAuthor + "|" + AText);
  }
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>&) override {}
  void SendAcceptFile(const std::string&, const std::string&) override {}
  void SendCancel(const std::string&, const std::string&) override {}
  void SendUploadComplete(const std::string&) override {}
  void SetChatCallBack(const Ptr<IQ3XChatCallBack>&) override {}
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>&) override {}
  void AddChatUserService(const std::string&, int32_t) override {}
  void RemoveChatUserService(const std::string&) override {}
  std::string GetLocalAdressChatService() override { return {}; }
  std::string GetLocalNickname() override { return {}; }
  void RegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>&) override {}
  void UnRegisterAsChatChangeAware(const Ptr<IQ3XChatChangeAware>&) override {}

 private:
  TCalls& FCalls;
};

// Records every call by name, with its argument.
class TFakeContentManager final : public TInterfacedObject, public IQ3XInMeetingContentManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInMeetingContentManager)
  void Sendvideo() override { Calls.push_back("Sendvideo"); }
  void Stopvideo() override { Calls.push_back("Stopvideo"); }
  void SendAudio() override { Calls.push_back("SendAudio"); }
  void StopAudio() override { Calls.push_back("StopAudio"); }
  // The bars keep empty fields visible: type 2 with only a source id of bus-7 gives "Share
  // 2||bus-7|||", that is no name, no audio source, no thumbnail and not shared. The sharing infos
  // are dereferenced at once, so a null argument would crash the test rather than fail it.
  void Share(const Ptr<IQ3XSharingInfos>& S) override {
    Calls.push_back("Share " + std::to_string(int(S->GetType())) + "|" + S->GetName() + "|" +
                    S->GetSourceId() + "|" + S->GetAudioSourceId() + "|" +
                    (S->GetThumbnail() ? "thumb" : "") + "|" + (S->GetShared() ? "shared" : ""));
  }
  void CloseAllSharing() override { Calls.push_back("CloseAllSharing"); }
  void PresentationStarted() override { Calls.push_back("PresentationStarted"); }
  void HandleMessage(const std::string& T) override { Calls.push_back("HandleMessage " + T); }
  void HandleDTMF(const std::string& T) override { Calls.push_back("HandleDTMF " + T); }
  void HandleFECC(const std::string& T) override { Calls.push_back("HandleFECC " + T); }
  void HandleRecorderState(TQ3XFFmpegControllerState S) override {
    Calls.push_back("HandleRecorderState " + std::to_string(int(S)));
  }
  Ptr<IQ3XInMeetingRightsManager> GetInMeetingRightsManager() override { return Rights; }
  Ptr<IQ3XChatManager> GetChatManager() override { return Chat; }
  // Not reached by the commands.
  void Init() override {}
  bool IsInit() override { return true; }
  void CloseAppSharing(const Ptr<IQ3XApplicationSharingSenderSceneController>&) override {}
  Ptr<IQ3XAudioVideoClientController> GetAudioVideoClientControllerBySessionId(int32_t) override {
    return nullptr;
  }
  Ptr<IQ3XInterfaceList> GetSharingsSentList() override { return nullptr; }
  void SendOrStopAudio() override {}
  void SendOrStopVideo() override {}
  void SwitchVideo() override {}
  void RegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>&) override {}
  void UnRegisterAsAudioVideoObserver(const Ptr<IQ3XObserver>&) override {}
  void AskToShare() override {}
  void AskToSendAudioVideo() override {}
  Ptr<IQ3XLocalCommunicationManager> GetLocalCommunicationManager() override { return nullptr; }
  void StartRecord() override {}
  void StopRecord() override {}
  void ResumeRecord() override {}
  void PauseRecord() override {}
  void ChatMessageReceived(const std::string&, const std::string&, TDateTime) override {}
  void RightsReceived(TQ3XInMeetingRights) override {}
  void EnableOrDisableBlurring() override {}
  bool GetWantToBlurring() override { return false; }

  // Has to stay above Rights and Chat. Members are built in order of declaration and destroyed in
  // reverse, so the two fakes that keep a reference to this list are created after it and released
  // before it.
  TCalls Calls;
  Ptr<TFakeRights> Rights = Make<TFakeRights>(Calls);
  Ptr<TFakeChat> Chat = Make<TFakeChat>(Calls);
};

// Runs ALine through the executor that AManager serves for its first word.
void RunCommand(const Ptr<IQ3XCommandLineExecutorGetter>& AManager, const std::string& ALine) {
  // An empty line would give no first word, and at(0) would then throw instead of reading out of
  // range.
  const TQ3XCommandWords words = SplitCommandLineWords(ALine);
  Ptr<IQ3XCommandLineExecutor> executor = AManager->GetExecutor(words.at(0));
  // ASSERT_TRUE leaves only this function, not the calling test, so a missing executor is reported
  // and the test goes on with its other checks. The executor is not called in that case.
  ASSERT_TRUE(executor) << ALine;
  // Success is an empty result string. An exception from Execute is not caught here, which lets
  // the callers wrap Run in EXPECT_THROW.
  EXPECT_EQ(executor->Execute(words), "");
}

// Returns a raw pointer that the caller owns; both uses in member initialisers and the one in
// TSilentSetup hand it straight to a unique_ptr.
TQ3XClientLaunchParameters* NewLaunchParameters(const std::vector<std::string>& AArgs) {
  auto* params = new TQ3XClientLaunchParameters;
  params->ParseParameters(&AArgs);
  return params;
}

// Member order matters: Manager is built from Context and from the raw pointer inside Params, so
// both must be declared before it. In destruction the order turns round and Manager's reference
// goes before Params is deleted.
struct TInMeeting {
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<TFakeContentManager> Content = Make<TFakeContentManager>();
  std::unique_ptr<TQ3XClientLaunchParameters> Params;
  Ptr<TQ3XInMeetingCommandLineManager> Manager;

  explicit TInMeeting(const std::vector<std::string>& AArgs = {"/silent"}, bool AInMeeting = true)
      : Params(NewLaunchParameters(AArgs)),
        Manager(Make<TQ3XInMeetingCommandLineManager>(Context, Params.get())) {
    // With AInMeeting false the fake still exists but is not in the context, so a test can read
    // its empty call list to show that nothing reached it.
    if (AInMeeting) Context->AddContextObject(cCtxInMeetingContentManager, IInterfacePtr(Content));
  }
  void Run(const std::string& ALine) { RunCommand(Manager, ALine); }
  // The payload travels as a single word. Plain JSON holding a text such as "hi there" would be
  // cut at the space when RunCommand splits the line, while Base64 has no spaces.
  void WebRTC(const std::string& AJson) { Run("send_webRTC_command " + EncodeBase64(AJson)); }
};

// Level and text must both match exactly and on the same line, so a right message at the wrong
// level counts as not logged.
bool Logged(test::TLogCapture& ALog, TQ3XLogLevel ALevel, const std::string& AText) {
  for (const test::TLoggedLine& l : ALog->Lines())
    if (l.Level == ALevel && l.Text == AText) return true;
  return false;
}

TEST(InMeetingCommandsTest, EveryCommandReachesItsCall) {
  // Besides the mapping, the rows fix the parsing rules. Command names and state names match in
  // any case; a run of spaces between words comes out as one, while quotes are passed on as typed.
  // A state name that is not known, such as "recording" without its prefix, makes no call and
  // raises no error.
  const std::pair<std::string, TCalls> cases[] = {
      {"start_video", {"Sendvideo"}},
      {"STOP_VIDEO", {"Stopvideo"}},
      {"start_sharing bus-7", {"Share 2||bus-7|||"}},
      {"stop_sharing", {"CloseAllSharing"}},
      {"message hello   world", {"HandleMessage hello world"}},
      {"message \"hello world\"", {"HandleMessage \"hello world\""}},
      {"dtmf 12", {"HandleDTMF 12"}},
      {"fecc left 3", {"HandleFECC left 3"}},
      {"presentation_started", {"PresentationStarted"}},
      {"record_state CSRECORDING", {"HandleRecorderState 2"}},
      {"record_state csInError", {"HandleRecorderState 5"}},
      {"record_state recording", {}},
  };
  for (const auto& [line, expected] : cases) {
    // A new fixture for each row keeps calls from one command out of the next comparison.
    TInMeeting m;
    m.Run(line);
    EXPECT_EQ(m.Content->Calls, expected) << line;
  }
}

// Outside a meeting each of these commands must still finish with an empty result, because
// RunCommand checks for it. They are dropped without an exception, and just one of them leaves the
// warning.
TEST(InMeetingCommandsTest, WithoutAMeetingOnlyStartVideoWarns) {
  for (const char* line : {"start_video", "stop_video", "start_sharing b", "stop_sharing", "message m",
                           "dtmf 1", "fecc f", "presentation_started", "record_state csReady",
                           "send_webRTC_command eyJ0eXBlIjoiZXZlbnRzIiwiZGF0YSI6e319"}) {
    test::TLogCapture log;
    TInMeeting m({"/silent"}, false);
    m.Run(line);
    EXPECT_TRUE(m.Content->Calls.empty()) << line;
    // Comparing two Booleans tests both directions: the warning has to appear for start_video and
    // has to be absent for the other lines.
    EXPECT_EQ(
        Logged(log, lvWarning,
               "TQ3XInMeetingCommandLineManager.Execute_StartVideo LInMeetingContentManager not assigned"),
        std::string(line) == "start_video")
        << line;
  }
}

TEST(InMeetingCommandsTest, StartSharingTakesTheLaunchBusIdFirstAndNeedsOne) {
  // Both sources give an id here, and launch-bus from the parameters wins over argument-bus from
  // the command line. The argument is used only when the launch gave none, as in the
  // "start_sharing bus-7" row above.
  TInMeeting withBus({"/silent", "PresentationToShareBusID=launch-bus"});
  withBus.Run("start_sharing argument-bus");
  EXPECT_EQ(withBus.Content->Calls, (TCalls{"Share 2||launch-bus|||"}));

  test::TLogCapture log;
  TInMeeting none;
  // With no id from either source the command aborts by exception before Share is called, so the
  // list stays empty, and the failed requirement is found in the log as an assert.
  EXPECT_THROW(none.Run("start_sharing"), EAbort);
  EXPECT_TRUE(test::LoggedAssert(log, "videobus id is required"));
  EXPECT_TRUE(none.Content->Calls.empty());
}

TEST(InMeetingCommandsTest, TheManagerServesTheTenCommandsOnly) {
  TInMeeting m;
  for (const char* name : {"start_video", "stop_video", "start_sharing", "stop_sharing", "message", "dtmf",
                           "fecc", "presentation_started", "record_state", "send_webrtc_command"})
    EXPECT_TRUE(m.Manager->GetExecutor(name)) << name;
  // Names that must find no executor: the PIN command and a full-screen command are served by
  // other objects, "start_videos" shows that a matching beginning is not enough, and the empty
  // name must give null rather than fail.
  for (const char* name : {"start_pin_code_process", "enter_fs", "start_videos", ""})
    EXPECT_FALSE(m.Manager->GetExecutor(name)) << name;
}

// Sends one JSON command per row under a given set of rights, then compares the calls and, where a
// text is given, the log. Switching a device on needs its right, switching it off needs none.
TEST(InMeetingCommandsTest, WebRTCCommands) {
  struct TCase {
    const char* Name;
    std::string Json;
    TQ3XInMeetingRights Rights;
    TCalls Expected;
    // Has a meaning only together with a text in Logged. Rows that leave both out check the calls
    // alone, so a message logged there would go unnoticed.
    TQ3XLogLevel Level = lvDebug;
    std::string Logged = {};
  };
  // In the rights rows only a true Boolean asks for a right, so false and the number 1 are passed
  // over. Requests follow the numeric order of the rights, not that of the JSON:
  // crPassiveRemoteRoom comes first in the text, yet the calls are AskRight 0 and then 5. The same
  // "Wrong JSON format" text has two levels: error when a field inside data is missing or of the
  // wrong kind, debug when the text does not parse or has no data.
  const TCase cases[] = {
      {"camera on with the right",
       R"({"type":"events","data":{"device":"camera","enabled":true}})",
       {crCanSendVideo},
       {"Sendvideo"}},
      {"camera on without it",
       R"({"type":"events","data":{"device":"camera","enabled":true}})",
       {crCanSendAudio},
       {}},
      {"camera off whatever the rights",
       R"({"type":"events","data":{"device":"camera","enabled":false}})",
       {},
       {"Stopvideo"}},
      {"microphone on",
       R"({"type":"events","data":{"device":"microphone","enabled":true}})",
       {crCanSendAudio},
       {"SendAudio"}},
      {"microphone off",
       R"({"type":"events","data":{"device":"microphone","enabled":false}})",
       {},
       {"StopAudio"}},
      {"another device",
       R"({"type":"events","data":{"device":"screen","enabled":true}})",
       {crCanSendVideo},
       {}},
      {"enabled is no Boolean",
       R"({"type":"events","data":{"device":"camera","enabled":"yes"}})",
       {crCanSendVideo},
       {},
       lvError,
       "Wrong JSON format"},
      {"only crCanShare",
       R"({"type":"rights","data":{"crCanShare":true,"crCanChat":false,"crCanModerate":1}})",
       {},
       {"AskRight 1"}},
      {"rights in their order",
       R"({"type":"rights","data":{"crPassiveRemoteRoom":true,"crCanModerate":true}})",
       {},
       {"AskRight 0", "AskRight 5"}},
      {"chat allowed",
       R"({"type":"message","data":{"author":"Ann","message":"hi there"}})",
       {crCanChat},
       {"SendText Ann|hi there"}},
      {"chat not allowed",
       R"({"type":"message","data":{"author":"Ann","message":"hi"}})",
       {crCanShare},
       {},
       lvWarning,
       "Chat is not allowed - WebRTC command ignored"},
      {"chat without an author",
       R"({"type":"message","data":{"message":"hi"}})",
       {crCanChat},
       {},
       lvError,
       "Wrong JSON format"},
      {"no JSON", "{\"type\":", {crCanChat}, {}, lvDebug, "Wrong JSON format"},
      {"no data", R"({"type":"events"})", {crCanSendVideo}, {}, lvDebug, "Wrong JSON format"},
      {"an unknown type",
       R"({"type":"other","data":{}})",
       {},
       {},
       lvDebug,
       "JSON \"type\" value not managed"},
      {"the type compared exactly",
       R"({"type":"Events","data":{"device":"camera","enabled":false}})",
       {},
       {},
       lvDebug,
       "JSON \"type\" value not managed"},
  };
  for (const TCase& c : cases) {
    test::TLogCapture log;
    TInMeeting m;
    // Must happen before the command is sent, as the fake hands out this value at the moment it is
    // asked.
    m.Content->Rights->Rights = c.Rights;
    m.WebRTC(c.Json);
    EXPECT_EQ(m.Content->Calls, c.Expected) << c.Name;
    // An empty expected text means that the row makes no claim about the log.
    if (!c.Logged.empty()) {
      EXPECT_TRUE(Logged(log, c.Level, c.Logged)) << c.Name;
    }
  }
}

TEST(InMeetingCommandsTest, AWebRTCCommandThatIsNoObjectFailsAndTextThatIsNoBase64IsNoJSON) {
  test::TLogCapture log;
  TInMeeting m;
  // An array is valid JSON but not an object, and this case leaves by exception instead of being
  // logged and ignored like the other malformed commands.
  EXPECT_THROW(m.WebRTC("[1,2]"), Exception);
  // Has to come before the next command, which writes this very line into the same capture.
  EXPECT_FALSE(Logged(log, lvDebug, "Wrong JSON format"));
  m.Run("send_webRTC_command not*base64");
  EXPECT_TRUE(Logged(log, lvDebug, "Wrong JSON format"));
  EXPECT_TRUE(m.Content->Calls.empty());
}

// Guards the privacy of the log: chat texts, keypad digits and WebRTC commands may appear only as
// a length, while camera control text is still logged in full.
TEST(InMeetingCommandsTest, ChatTextsKeypadDigitsAndWebRTCCommandsAreLoggedAsTheirLength) {
  test::TLogCapture log;
  TInMeeting m;
  m.Run("message \"a secret\"");
  m.Run("dtmf 4711");
  const std::string command = EncodeBase64(R"({"type":"other","data":{}})");
  m.Run("send_webRTC_command " + command);
  m.Run("fecc zoom");
  // The length counts the argument as typed, quotes included: "a secret" is 8 characters plus 2
  // quotes, which makes 10 bytes.
  EXPECT_TRUE(Logged(log, lvDebug, "Read on stdin Message: <hidden, 10 bytes>"));
  EXPECT_TRUE(Logged(log, lvDebug, "Read on stdin DTMF: <hidden, 4 bytes>"));
  EXPECT_TRUE(Logged(log, lvDebug, "Read on stdin WebRTC Command: " + HiddenArgumentText(command)));
  EXPECT_TRUE(Logged(log, lvDebug, "Read on stdin FECC: zoom"));
  // Goes through all captured lines, not only the three above, so that a value leaking through
  // some other message is caught too. The words searched for have to match those sent above, or
  // the loop would prove nothing.
  for (const std::string& t : log->Texts()) {
    EXPECT_EQ(t.find("secret"), std::string::npos) << t;
    EXPECT_EQ(t.find("4711"), std::string::npos) << t;
    EXPECT_EQ(t.find(command), std::string::npos) << t;
  }
}

// ---------------------------------------------------------------------------
// Connect-by-PIN commands
// ---------------------------------------------------------------------------

class TFakeScene : public TInterfacedObject, public virtual IQ3XSceneController {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneController)
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "otherScene"; }
};

// Inherits the name "otherScene" from its base, so the name cannot tell the two fakes apart; what
// differs is the interface offered. It writes into the list of TPinSetup by reference and so
// depends on that struct staying alive.
class TFakePinScene final : public TFakeScene, public IQ3XConnectByPinController {
 public:
  Q3X_IMPLEMENTS(TFakeScene, IQ3XConnectByPinController)
  explicit TFakePinScene(TCalls& ACalls, Ptr<IQ3XUIModalityManager> AModalities)
      : FCalls(ACalls), FModalities(std::move(AModalities)) {}
  void JoinMeeting(const std::string&, const std::string&) override {}
  void PlaySound(TQ3XSIPSound, bool) override {}
  void Back() override {}
  void ShowSelectServer() override {}
  void OpenSignup() override {}
  void OpenSupport() override {}
  void SetTimeOut(int32_t ASeconds) override { FCalls.push_back("SetTimeOut " + std::to_string(ASeconds)); }
  // Records the code point, not the character: the key 1 becomes "EnterKey 49" and # becomes
  // "EnterKey 35".
  void EnterKey(char32_t AKey) override { FCalls.push_back("EnterKey " + std::to_string(uint32_t(AKey))); }
  void StartAudition() override {
    // Looks at the modalities at the moment of the call. The suffix " heard" is added only if
    // vision and audition, and nothing else, are active by then, so the recorded string also
    // proves that sound was enabled before the dialogue started. Without a modality manager the
    // suffix is left out.
    const bool both =
        FModalities && FModalities->GetModalities() ==
                           TQ3XUIModalities{TQ3XUIModality::uimVision, TQ3XUIModality::uimAudition};
    FCalls.push_back(std::string("StartAudition") + (both ? " heard" : ""));
  }

 private:
  TCalls& FCalls;
  Ptr<IQ3XUIModalityManager> FModalities;
};

// A stage that shows one scene.
class TFakeStage final : public test::TTestStageController {
 public:
  // The scene returned by each push, pop and query. No navigation changes it, and when it is null
  // the stack count is 0 and the last scene name is empty.
  Ptr<IQ3XSceneController> Top;
  Ptr<IQ3XSceneController> PushScene(const std::string&, const IInterfacePtr&, bool) override { return Top; }
  Ptr<IQ3XSceneController> PopAllAndPush(const std::string&, const IInterfacePtr&, bool) override {
    return Top;
  }
  Ptr<IQ3XSceneController> PopToFirstAndPush(const std::string&, const IInterfacePtr&, bool) override {
    return Top;
  }
  Ptr<IQ3XSceneController> PopUntil(const std::string&, bool) override { return Top; }
  Ptr<IQ3XSceneController> PopUntilAndPush(const std::string&, const IInterfacePtr&, const std::string&,
                                           bool) override {
    return Top;
  }
  Ptr<IQ3XSceneController> PopToFirst() override { return Top; }
  Ptr<IQ3XSceneController> GetLastScene() override { return Top; }
  std::string GetLastSceneName() override { return Top ? Top->GetSceneName() : ""; }
  int32_t GetStackCount() override { return Top ? 1 : 0; }
  bool IsSceneExists(const std::string&) override { return false; }
};

// Calls comes first because the PIN scene refers to it and is kept alive by Stage, which is
// destroyed earlier. Manager is created before the constructor body fills the context, so it could
// not pick up the stage or the modality manager during its own construction.
struct TPinSetup {
  TCalls Calls;
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<IQ3XUIModalityManager> Modalities = MakeAs<IQ3XUIModalityManager, TQ3XUIModalityManager>();
  Ptr<TFakeStage> Stage = Make<TFakeStage>();
  std::unique_ptr<TQ3XClientLaunchParameters> Params{NewLaunchParameters({"/silent"})};
  Ptr<TQ3XConnectByPinCommandLineManager> Manager =
      Make<TQ3XConnectByPinCommandLineManager>(Context, Params.get());

  explicit TPinSetup(bool APinSceneOnTop = true, bool AModalityManager = true) {
    // The scene gets Modalities directly, even when AModalityManager keeps it out of the context.
    // A test can therefore take the manager away from the command without changing what the scene
    // sees.
    Stage->Top = APinSceneOnTop ? Ptr<IQ3XSceneController>(Make<TFakePinScene>(Calls, Modalities))
                                : Ptr<IQ3XSceneController>(Make<TFakeScene>());
    Context->AddContextObject(cCtxServerSelectionStageController, IInterfacePtr(Stage));
    if (AModalityManager) Context->AddContextObject(cCtxModalityManager, IInterfacePtr(Modalities));
  }
  void Run(const std::string& ALine) { RunCommand(Manager, ALine); }
};

TEST(ConnectByPinCommandsTest, KeysAndTheSpokenDialogueReachThePinScene) {
  test::TLogCapture log;
  TPinSetup pin;
  // Only the first character is entered: "12" gives 49 for the 1 and no 50 for the 2, though the
  // log reports the full 2 bytes. Further down, dtmf without an argument enters no key at all.
  pin.Run("dtmf 12");
  pin.Run("DTMF #");
  pin.Run("dtmf");
  pin.Run("start_pin_code_process");
  EXPECT_EQ(pin.Calls, (TCalls{"EnterKey 49", "EnterKey 35", "SetTimeOut 180", "StartAudition heard"}));
  EXPECT_TRUE(Logged(log, lvDebug, "Read on stdin DTMF: <hidden, 2 bytes>"));
  EXPECT_TRUE(Logged(log, lvDebug, "Starting pin code process"));
  EXPECT_FALSE(pin.Manager->GetExecutor("start_video"));
}

// Two ways to be ineffective, told apart by the log. With the PIN scene on top the manager is
// disabled; without it the manager stays enabled but finds another scene.
TEST(ConnectByPinCommandsTest, NothingHappensWhenDisabledOrWithoutThePinSceneOnTop) {
  for (const bool onTop : {true, false}) {
    test::TLogCapture log;
    TPinSetup pin(onTop);
    // Drops whatever the set-up logged, since the check at the end compares the complete list of
    // texts and not just single lines.
    log->Reset();
    if (onTop) pin.Manager->Disable();
    pin.Run("dtmf 5");
    pin.Run("start_pin_code_process");
    EXPECT_TRUE(pin.Calls.empty()) << onTop;
    // The modalities must still be vision alone, which shows that sound is not switched on for a
    // dialogue that cannot start.
    EXPECT_EQ(pin.Modalities->GetModalities(), TQ3XUIModalities{TQ3XUIModality::uimVision}) << onTop;
    std::vector<std::string> expected = {"TQ3XConnectByPinCommandLineManager.Execute_DTMF"};
    // An enabled manager gets as far as logging the hidden key and the start of the PIN process. A
    // disabled one leaves only the trace of the keypad command, and nothing for
    // start_pin_code_process.
    if (!onTop)
      expected = {expected[0], "Read on stdin DTMF: <hidden, 1 bytes>", "Starting pin code process"};
    EXPECT_EQ(log->Texts(), expected) << onTop;
  }
}

TEST(ConnectByPinCommandsTest, AMissingModalityManagerFailsTheCommandBeforeTheDialogue) {
  TPinSetup pin(true, false);
  EXPECT_THROW(pin.Run("start_pin_code_process"), Exception);
  // The time-out is set before the modality manager is needed, so it is already recorded when the
  // exception comes. StartAudition must be missing, as the dialogue may not begin without sound.
  EXPECT_EQ(pin.Calls, (TCalls{"SetTimeOut 180"}));
}

// ---------------------------------------------------------------------------
// The silent-mode context
// ---------------------------------------------------------------------------

class TFakeMeetingConnectionService final : public TInterfacedObject, public IQ3XMeetingConnectionService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingConnectionService)
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return nullptr; }
  void Connect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  std::string GetMeetingName() override { return {}; }
  std::string GetMeetingCreator() override { return {}; }
  bool GetIsOrganizer() override { return false; }
  bool GetAudioOnly() override { return false; }
  void RegisterObserver(const Ptr<IQ3XObserver>&) override {}
  void UnregisterObserver(const Ptr<IQ3XObserver>&) override {}
  void AsyncConnect(const Ptr<IQ3XMeetingConnectionEssentialInfos>&) override {}
  bool GetConnected() override { return false; }
  bool GetConnecting() override { return false; }
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>&) override {}
  void SetMeetingInfos(int64_t, const std::string&, const std::string&, const std::vector<std::string>&,
                       const std::string&, const std::string&, bool, bool) override {}
  void Connect(const std::string&, const std::string&) override {}
  void AsyncConnect(const std::string&, const std::string&) override {}
  void Retry() override {}
  bool GetIsCall() override { return false; }
  std::string GetUniqueMeetingId() override { return {}; }
  int64_t GetMeetingId() override { return 0; }
  bool Disconnect() override { return true; }
  void SetOutputWriter(const Ptr<IQ3XOutputWriter>& AWriter) override { Writer = AWriter; }
  void SetUINotificationManager(const Ptr<IQ3XUINotificationManager>&) override {}
  void SetMeetingConnector(const Ptr<IQ3XMeetingConnector>&) override {}
  Ptr<IQ3XMeetingConnector> GetMeetingConnector() override { return nullptr; }
  // The one thing this fake remembers, so that a test can check that the set-up handed over the
  // same writer that is registered in the context.
  Ptr<IQ3XOutputWriter> Writer;
};

// Fills the context with the four services that the set-up requires and opens a pipe in place of
// standard input. Create is a separate step so that a test can remove a service first.
struct TSilentSetup {
  Ptr<IQ3XApplicationContext> Context = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  Ptr<TFakeMeetingConnectionService> Connection = Make<TFakeMeetingConnectionService>();
  Ptr<IQ3XOutputWriter> Writer;
  std::unique_ptr<TQ3XClientLaunchParameters> Params;
  // Input[0] is the read end given to the reader factory, Input[1] the write end used by Send. The
  // value -1 marks a descriptor that was never opened.
  int Input[2] = {-1, -1};

  explicit TSilentSetup(const std::vector<std::string>& AArgs) : Params(NewLaunchParameters(AArgs)) {
    Ptr<IQ3XOSTools> os = MakeAs<IQ3XOSTools, TQ3XOSTools>();
    Writer = MakeAs<IQ3XOutputWriter, TQ3XStandardOutputWriter>(os);
    Context->AddContextObject(cCtxMeetingConnectionService, IInterfacePtr(Connection));
    Context->AddContextObject(cCtxOSTools, IInterfacePtr(os));
    Context->AddContextObject(cCtxOutputWriter, IInterfacePtr(Writer));
    Context->AddContextObject(cCtxFullScreenManager,
                              IInterfacePtr(Make<TQ3XFullScreenManager>(Make<TQ3XInterfaceList>())));
    EXPECT_EQ(pipe2(Input, O_CLOEXEC), 0);
  }
  // The tests in which Create succeeds call DestroySilentModeContext first, so the reader leaves
  // the context while its descriptor is still open. Keep that order in new tests.
  ~TSilentSetup() {
    close(Input[0]);
    if (Input[1] >= 0) close(Input[1]);
    // The switch to standard error that Create turns on is not held in this fixture, so it is
    // reset here to keep it from carrying over into later tests.
    SetConsoleLogToStandardError(false);
  }
  void Create() {
    CreateSilentModeContext(Context, Params.get(),
                            MakeAs<IQ3XInputReaderThreadFactory, TQ3XInputReaderThreadFactory>(Input[0]));
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> names =
        As<IQ3XCommandLineMap>(Context->GetContextObjectIntf(cCtxCommandLineMap))->GetCommandList();
    // Sorting lets the tests compare against a fixed alphabetical list without depending on the
    // order in which the map returns its names.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Adds no line end, so the caller writes it as part of ALine. A partial write counts as a
  // failure.
  void Send(const std::string& ALine) {
    ASSERT_EQ(write(Input[1], ALine.data(), ALine.size()), ssize_t(ALine.size()));
  }
};

TEST(SilentModeContextTest, ALoginServesTheInMeetingCommandsReadFromTheInput) {
  // The login in the l parameter of the address is what selects the in-meeting commands here; the
  // next test leaves the address out and gets the PIN commands.
  TSilentSetup s({"/silent", "q3x://127.0.0.1/meet/?l=gw%40test.local"});
  s.Create();
  EXPECT_TRUE(ConsoleLogToStandardError());
  EXPECT_EQ(s.Connection->Writer, s.Writer);
  // The ten in-meeting commands plus the two for full screen. The names are listed in lower case,
  // though a line may spell them differently.
  EXPECT_EQ(s.Commands(),
            (std::vector<std::string>{"dtmf", "enter_fs", "exit_fs", "fecc", "message",
                                      "presentation_started", "record_state", "send_webrtc_command",
                                      "start_sharing", "start_video", "stop_sharing", "stop_video"}));
  EXPECT_TRUE(Query<IQ3XInMeetingCommandLineManager>(
      s.Context->GetContextObjectIntf(cCtxInMeetingCommandLineManager)));
  EXPECT_FALSE(s.Context->GetContextObjectIntf(cCtxConnectByPinCommandLineManager));

  auto content = Make<TFakeContentManager>();
  // Added only after Create, which shows that the commands find a meeting that begins later than
  // the set-up.
  s.Context->AddContextObject(cCtxInMeetingContentManager, IInterfacePtr(content));
  // Two lines in one write, the first ending in CR LF and the second in LF alone: both endings
  // must be accepted, and neither command may swallow the other.
  s.Send("START_VIDEO\r\nstop_sharing\n");
  // The lines pass through the input reader, so checking straight after Send could come too early.
  // The wait ends once both calls are there or the limit is reached.
  EXPECT_TRUE(WaitPumping([&] { return content->Calls.size() == 2; }, 20000));
  EXPECT_EQ(content->Calls, (TCalls{"Sendvideo", "CloseAllSharing"}));

  DestroySilentModeContext(s.Context);
  for (const char* name : {cCtxInputReader, cCtxCommandLineMap, cCtxInMeetingCommandLineManager})
    EXPECT_FALSE(s.Context->GetContextObjectIntf(name)) << name;
}

TEST(SilentModeContextTest, WithoutALoginOnlyTheKeypadAndFullScreenCommandsExist) {
  test::TLogCapture log;
  TSilentSetup s({"/silent"});
  s.Create();
  EXPECT_EQ(s.Commands(),
            (std::vector<std::string>{"dtmf", "enter_fs", "exit_fs", "start_pin_code_process"}));
  EXPECT_TRUE(Query<IQ3XConnectByPinCommandLineManager>(
      s.Context->GetContextObjectIntf(cCtxConnectByPinCommandLineManager)));
  // Builds an interpreter on the map that the set-up filled, so the unknown command is tested
  // directly, without going through the pipe.
  Ptr<IQ3XCommandLineInterpreter> interpreter =
      MakeAs<IQ3XCommandLineInterpreter, TQ3XCommandLineInterpreter>(
          As<IQ3XCommandLineMap>(s.Context->GetContextObjectIntf(cCtxCommandLineMap)));
  EXPECT_THROW(interpreter->Interpret("START_VIDEO"), EQ3XUnknownCommandException);
  DestroySilentModeContext(s.Context);
  EXPECT_FALSE(s.Context->GetContextObjectIntf(cCtxConnectByPinCommandLineManager));
}

// Removes one service per round and expects the set-up to abort with an assert carrying that
// service's tag. The tags are compared as text, so renaming one in the checked code breaks this
// test.
TEST(SilentModeContextTest, MissingServicesFailTheSetUp) {
  const std::pair<const char*, const char*> cases[] = {
      {cCtxMeetingConnectionService, "mcs"},
      {cCtxOSTools, "LOSTools"},
      {cCtxOutputWriter, "LOutputWriter"},
      {cCtxFullScreenManager, "fsm"},
  };
  for (const auto& [name, tag] : cases) {
    test::TLogCapture log;
    TSilentSetup s({"/silent"});
    s.Context->RemoveContextObject(name);
    EXPECT_THROW(s.Create(), EAbort) << name;
    EXPECT_TRUE(test::LoggedAssert(log, tag)) << name;
    // A failed set-up must not leave an input reader registered in the context.
    EXPECT_FALSE(s.Context->GetContextObjectIntf(cCtxInputReader)) << name;
  }
}

}  // namespace q3x::silent_mode_test
