#include "Packages/Utils/Q3XCommandLine.h"

#include <gtest/gtest.h>

#include "Support/Q3XTestLogHook.h"

namespace q3x::command_line_test {

using test::TLogCapture;

// Records the words of every call and answers a fixed reply.
class TRecordingExecutor : public TInterfacedObject, public IQ3XCommandLineExecutor {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommandLineExecutor)
  explicit TRecordingExecutor(std::string AReply = {}) : FReply(std::move(AReply)) {}
  std::string Execute(const TQ3XCommandWords& AWords) override {
    Calls.push_back(AWords);
    return FReply;
  }
  std::vector<TQ3XCommandWords> Calls;

 private:
  std::string FReply;
};

TEST(CommandLineWordsTest, SplitAndJoinRoundTrip) {
  struct TCase {
    std::string Line;
    TQ3XCommandWords Words;
    std::string Joined;  // JoinCommandLineWords(Words, 0)
  } cases[] = {
      {"", {}, ""},
      {" \t\r\n", {}, ""},
      {"start_video", {"start_video"}, "start_video"},
      {"  message   hello\tworld  ", {"message", "hello", "world"}, "message hello world"},
      {"message \"hello world\"", {"message", "hello world"}, "message \"hello world\""},
      {"message \"say \"\"hi\"\"\" x", {"message", "say \"hi\"", "x"}, "message \"say \"\"hi\"\"\" x"},
      {"message \"\"", {"message", ""}, "message \"\""},
      // A quoted word ends at its closing quote.
      {"\"ab\"cd", {"ab", "cd"}, "ab cd"},
      // An unterminated quote runs to the end of the line.
      {"message \"open end", {"message", "open end"}, "message \"open end\""},
      // Codes 1 to 32 separate words; UTF-8 text stays whole.
      {"m\x01"
       "caf\xC3\xA9\x1F"
       "b",
       {"m", "caf\xC3\xA9", "b"},
       "m caf\xC3\xA9 b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLineWords(c.Line), c.Words) << c.Line;
    EXPECT_EQ(JoinCommandLineWords(c.Words, 0), c.Joined) << c.Line;
    // Joining and splitting again gives the same words.
    EXPECT_EQ(SplitCommandLineWords(JoinCommandLineWords(c.Words, 0)), c.Words) << c.Line;
  }
  // Executors join from item 1: the arguments after the command name.
  EXPECT_EQ(JoinCommandLineWords({"message", "hello", "world"}), "hello world");
  EXPECT_EQ(JoinCommandLineWords({"message"}), "");
  EXPECT_EQ(JoinCommandLineWords({"message", "a\"b"}), "\"a\"\"b\"");
}

TEST(CommandLineMapTest, NamesIgnoreCaseAndTheFirstExecutorStays) {
  auto map = Make<TQ3XCommandLineMap>();
  auto first = Make<TRecordingExecutor>();
  auto second = Make<TRecordingExecutor>();
  map->AddExecutor("start_video", first);
  map->AddExecutor("START_Video", second);
  map->AddExecutor("Ärger", second);
  EXPECT_EQ(map->GetExecutor("START_VIDEO").get(), static_cast<IQ3XCommandLineExecutor*>(first.get()));
  // Full Unicode lower case, not only A to Z.
  EXPECT_EQ(map->GetExecutor("äRGER").get(), static_cast<IQ3XCommandLineExecutor*>(second.get()));
  EXPECT_EQ(map->GetExecutor("stop_video"), nullptr);
  auto names = map->GetCommandList();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"start_video", "\xC3\xA4rger"}));
}

TEST(CommandLineInterpreterTest, RunsTheExecutorOfTheFirstWord) {
  auto map = Make<TQ3XCommandLineMap>();
  auto video = Make<TRecordingExecutor>();
  auto ask = Make<TRecordingExecutor>("42");
  map->AddExecutor("start_video", video);
  map->AddExecutor("ask", ask);
  auto interpreter = Make<TQ3XCommandLineInterpreter>(map);
  TLogCapture log;

  EXPECT_EQ(interpreter->Interpret("START_VIDEO"), "");
  EXPECT_EQ(interpreter->Interpret("ask \"hello world\" x"), "42");
  EXPECT_EQ(interpreter->Interpret("   "), "");
  ASSERT_EQ(video->Calls.size(), 1u);
  EXPECT_EQ(video->Calls[0], TQ3XCommandWords{"START_VIDEO"});
  ASSERT_EQ(ask->Calls.size(), 1u);
  EXPECT_EQ(ask->Calls[0], (TQ3XCommandWords{"ask", "hello world", "x"}));

  try {
    interpreter->Interpret("Unknown_Cmd arg");
    FAIL() << "an unknown command raises";
  } catch (const EQ3XUnknownCommandException& e) {
    EXPECT_EQ(e.Message(), "Unknown_Cmd");
  }
  // The lock is released after a failure: the next command runs.
  EXPECT_EQ(interpreter->Interpret("ask"), "42");

  std::vector<std::string> expected = {
      "Command line: START_VIDEO", "Command line: ask \"hello world\" x", "Command result: 42",
      "Command line:    ",         "Command line: Unknown_Cmd arg",       "Command line: ask",
      "Command result: 42"};
  EXPECT_EQ(log->Texts(), expected);
  for (const auto& line : log->Lines()) EXPECT_EQ(line.Level, lvInfo);
  EXPECT_EQ(log->Lines()[0].Category, "TQ3XCommandLineInterpreter");
}

TEST(CommandLineInterpreterTest, AnExecutorMayInterpretTheNextLineOnItsOwnThread) {
  // As an executor running a nested main loop does.
  auto map = Make<TQ3XCommandLineMap>();
  auto ask = Make<TRecordingExecutor>("42");
  map->AddExecutor("ask", ask);
  auto interpreter = Make<TQ3XCommandLineInterpreter>(map);
  map->AddExecutor("nested", Method2CmdLineExecutor([&interpreter](const TQ3XCommandWords&) {
                     return "inner " + interpreter->Interpret("ask");
                   }));
  TLogCapture log;
  EXPECT_EQ(interpreter->Interpret("nested"), "inner 42");
  EXPECT_EQ(ask->Calls.size(), 1u);
}

TEST(CommandLineInterpreterTest, SecretArgumentsAreNotLogged) {
  const std::string webrtcMessage =
      "webrtc_command eyJ0eXBlIjoibWVzc2FnZSIsImRhdGEiOnsiYXV0aG9yIjoiQm9iIiwibWVzc2FnZSI6ImhpIn19";
  struct TCase {
    std::string Line;
    std::string Logged;
  } cases[] = {
      // The keypad digits are the meeting ID and PIN.
      {"dtmf 123456#9876", "dtmf <hidden, 11 bytes>"},
      {"DTMF 1", "DTMF <hidden, 1 bytes>"},
      {"  message  \"my secret chat\"", "message <hidden, 16 bytes>"},
      {"send_webRTC_command eyJ0eXBlIjoibWVzc2FnZSJ9", "send_webRTC_command <hidden, 24 bytes>"},
      {"dtmf", "dtmf"},
      // The name as the interpreter reads it, quoted or not.
      {"\"dtmf\" 123456#9876", "dtmf <hidden, 11 bytes>"},
      {"\"Message\"hello", "Message <hidden, 5 bytes>"},
      // The chat output line of a WebRTC gateway: the fixed anonymised line.
      {webrtcMessage, std::string(kAnonymizedWebRTCLine)},
      // Case-sensitive prefix: another "type" is logged as it is.
      {"webrtc_command eyJ0eXBlIjoicmlnaHRzIn0=", "webrtc_command eyJ0eXBlIjoicmlnaHRzIn0="},
      {"start_sharing bus1", "start_sharing bus1"},
      {"dtmfx 12", "dtmfx 12"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandLineLogText(c.Line), c.Logged) << c.Line;

  // Its Base64 part reads {"type":"message","data":{"author":"ANONYMIZED",
  // "message":"ANONYMIZED","date":"ANONYMIZED"}}.
  EXPECT_EQ(kAnonymizedWebRTCLine,
            "webrtc_command "
            "eyJ0eXBlIjoibWVzc2FnZSIsImRhdGEiOnsiYXV0aG9yIjoiQU5PTllNSVpFRCIsIm1lc3NhZ2UiOiJBTk9OWU1JWkVE"
            "IiwiZGF0ZSI6IkFOT05ZTUlaRUQifX0=");

  auto map = Make<TQ3XCommandLineMap>();
  auto dtmf = Make<TRecordingExecutor>();
  map->AddExecutor("dtmf", dtmf);
  auto interpreter = Make<TQ3XCommandLineInterpreter>(map);
  TLogCapture log;
  interpreter->Interpret("dtmf 4711");
  EXPECT_EQ(dtmf->Calls.at(0), (TQ3XCommandWords{"dtmf", "4711"}));
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"Command line: dtmf <hidden, 4 bytes>"});
  // The anonymised line is still interpreted unchanged: an unknown command.
  log->Reset();
  EXPECT_THROW(interpreter->Interpret(webrtcMessage), EQ3XUnknownCommandException);
  EXPECT_EQ(log->Texts(), std::vector<std::string>{"Command line: " + std::string(kAnonymizedWebRTCLine)});
}

}  // namespace q3x::command_line_test
