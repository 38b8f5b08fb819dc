/*
 * Checks how command-line arguments become launch parameters and what is logged on the way.
 * ParseParameters turns a list of arguments into switches, link fields and key=value settings,
 * while GetCommandLineParameters drops the program path, logs the rest with link secrets masked
 * and returns them unmasked. Both reach beyond their own objects: "config=" replaces a static ini
 * path, and the debug switch sets the level on the current logger. The fixture therefore restores
 * the path after each test, and tests that install their own logger put the old one back.
 */
#include "Common/CommandLine/Q3XLaunchParameters.h"

#include <gtest/gtest.h>

#include <functional>

#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/Utils/Q3XLogging.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XUrl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::launch_parameters_test {

using test::TLogCapture;
using test::TLoggedLine;
using TParams = TQ3XClientLaunchParameters;

// Records the level set on every sink; everything else is dropped.
class TLevelRecordingLogging : public TInterfacedObject, public IQ3XLogging {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLogging)
  void SetLogLevelToAllSpecificLogger(TQ3XLogLevel level) override { Levels.push_back(level); }
  void EnterMethod(const TObject*, std::string_view) override {}
  void ExitMethod(const TObject*, std::string_view) override {}
  void EnterThread(std::string_view) override {}
  void ExitThread(std::string_view) override {}
  void LogDebug(const TObject*, std::string_view) override {}
  void LogDebug(const TObject*, std::string_view, TFormatArgs) override {}
  void LogInfo(const TObject*, std::string_view) override {}
  void LogInfo(const TObject*, std::string_view, TFormatArgs) override {}
  void LogWarning(const TObject*, std::string_view) override {}
  void LogWarning(const TObject*, std::string_view, TFormatArgs) override {}
  void LogError(const TObject*, std::string_view) override {}
  void LogError(const TObject*, std::string_view, TFormatArgs) override {}
  void LogError(const TObject*, const std::exception*, std::string_view) override {}
  void LogFatal(const TObject*, std::string_view) override {}
  void LogFatal(const TObject*, std::string_view, TFormatArgs) override {}
  void LogFatal(const TObject*, const std::exception*, std::string_view) override {}
  std::string RecttoString(const TRect&) override { return {}; }
  std::string RectFtoString(const TRectF&) override { return {}; }
  std::vector<TQ3XLogLevel> Levels;
};

// Keeps the user config.ini path that "config=" replaces.
class LaunchParametersTest : public testing::Test {
 protected:
  void TearDown() override { TQ3XPathManager::UserConfigIniFile = FSavedIni; }
  // Joins nine fields with eight bars so that one comparison covers them all. Empty fields still
  // leave their bar, so a value left over from an earlier link or put in the wrong field shows up.
  static std::string LinkFields(const TParams& p) {
    return p.RSAddress() + "|" + p.Login() + "|" + static_cast<std::string>(p.Password()) + "|" +
           p.UniqueMeetingId() + "|" + p.ShortMeetingId() + "|" + p.PinCode() + "|" + p.Action() + "|" +
           p.NickName() + "|" + std::to_string(p.Language());
  }

 private:
  // Read when the fixture object is built, before the test body can change the path. Each test
  // gets a new fixture object.
  std::string FSavedIni = TQ3XPathManager::UserConfigIniFile;
};

TEST_F(LaunchParametersTest, ParseParameters) {
  struct TCase {
    std::vector<std::string> Args;
    std::function<void(const TParams&)> Check;
  } cases[] = {
      {{"/SILENT"}, [](const TParams& p) { EXPECT_TRUE(p.SilentMode()); }},
      // Switches are compared on the whole argument.
      {{"/silent "}, [](const TParams& p) { EXPECT_FALSE(p.SilentMode()); }},
      {{"/debugTheme"},
       [](const TParams& p) {
         // "/debugTheme" begins with "/debug" but must not turn on the plain debug switch.
         EXPECT_TRUE(p.DebugTheme());
         EXPECT_FALSE(p.Debug());
       }},
      {{"/debug", "/debugtheme"},
       [](const TParams& p) {
         EXPECT_TRUE(p.Debug());
         EXPECT_TRUE(p.DebugTheme());
       }},
      {{"/StartHidden", "/subprocess", "/NoVideo", "/NOUIRENDERING", "/NoVideoServer",
        "/NoGatewayRemoteControls", "/LogMeetingActivity", "/NoSharingOnPodium", "/noqvm", "unknown"},
       [](const TParams& p) {
         // The unknown argument at the end of the list is passed over without disturbing the
         // switches.
         EXPECT_TRUE(p.StartHidden() && p.SubProcess() && p.NoVideo() && p.NoUIRendering() &&
                     p.NoVideoServer() && p.NoGatewayRemoteControls() && p.LogMeetingActivity() &&
                     p.NoSharingOnPodium() && p.NoQVM());
         EXPECT_FALSE(p.SilentMode() || p.Debug() || p.DebugTheme());
       }},
      {{"Q3X://h:8443/D/?l=L&umi=U"},
       [](const TParams& p) {
         // The link is kept as typed, upper-case scheme included, while the server address is
         // rebuilt with https and keeps its port and path.
         EXPECT_EQ(p.Q3XURL(), "Q3X://h:8443/D/?l=L&umi=U");
         EXPECT_EQ(LinkFields(p), "https://h:8443/D/|L||U|||||0");
       }},
      // No valid link: the argument is kept, the link fields stay empty.
      {{"q3xsomething"},
       [](const TParams& p) {
         EXPECT_EQ(p.Q3XURL(), "q3xsomething");
         EXPECT_EQ(LinkFields(p), "||||||||0");
       }},
      // The last link wins, all its fields.
      {{"q3x://a/x/?l=A&p=pw&pinCode=1&sumi=S&a=otpLogin&nickname=N&language=fr", "/silent", "q3x://b/?l=B"},
       [](const TParams& p) {
         EXPECT_EQ(p.Q3XURL(), "q3x://b/?l=B");
         // The second link carries only a login, so the password, PIN, action, nickname and
         // language of the first must be gone, not merged in.
         EXPECT_EQ(LinkFields(p), "https://b/|B|||||||0");
         EXPECT_TRUE(p.SilentMode());
       }},
      {{"q3x://a/x/?l=A&p=pw&pinCode=1&sumi=S&a=otpLogin&nickname=N&language=fr"},
       [](const TParams& p) { EXPECT_EQ(LinkFields(p), "https://a/x/|A|pw||S|1|otpLogin|N|2"); }},
      {{"config=\"/tmp/my dir/the \"\"best\"\".ini\""},
       [](const TParams& p) {
         // The outer quotes go, each doubled quote inside becomes one, and the spaces in the path
         // stay.
         EXPECT_EQ(p.ConfigFileName(), "/tmp/my dir/the \"best\".ini");
         EXPECT_EQ(TQ3XPathManager::UserConfigIniFile, "/tmp/my dir/the \"best\".ini");
       }},
      {{"CONFIG="},
       [](const TParams& p) {
         // An empty value is applied too: the static path becomes empty and does not keep its
         // former value.
         EXPECT_EQ(p.ConfigFileName(), "");
         EXPECT_EQ(TQ3XPathManager::UserConfigIniFile, "");
       }},
      {{"videobusid=  bus-1\t ", "PresentationToShareBusID=\" p2 \"", "sharetopresentationbusid=s3"},
       [](const TParams& p) {
         // Keys match in any letter case. Spaces and tabs around a value are trimmed, also inside
         // quotes, so " p2 " gives "p2".
         EXPECT_EQ(p.VideoBusID(), "bus-1");
         EXPECT_EQ(p.PresentationToShareBusID(), "p2");
         EXPECT_EQ(p.ShareToPresentationBusID(), "s3");
       }},
  };
  for (const auto& c : cases) {
    // A new object for each case, so no switch carries over. The static ini path does carry over,
    // which is why the cases that set it check it right after their own parse.
    TParams params;
    params.ParseParameters(&c.Args);
    SCOPED_TRACE(c.Args.front());
    c.Check(params);
  }
}

TEST_F(LaunchParametersTest, ParseClearsTheRunFieldsAndLogsThePathReport) {
  TParams params;
  const std::vector<std::string> first = {"/silent", "q3x://h/?l=x", "VideoBusID=b", "/NoVideo"};
  params.ParseParameters(&first);
  // Capturing starts after the first parse, so that only the report of the second one is counted.
  TLogCapture log;
  // A null list counts as no arguments: the fields are cleared and the path report is still
  // logged.
  params.ParseParameters(nullptr);
  EXPECT_FALSE(params.SilentMode() || params.NoVideo());
  EXPECT_EQ(params.Q3XURL() + params.Login() + params.VideoBusID(), "");
  EXPECT_EQ(params.Language(), wlSystem);
  // Only the parser's own lines: a worker left by an earlier test of the
  // same process may log while this one runs.
  std::vector<TLoggedLine> own;
  for (const TLoggedLine& l : log->Lines())
    if (l.Category == "TQ3XClientLaunchParameters") own.push_back(l);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].Level, lvDebug);
  EXPECT_EQ(own[0].Text, TQ3XPathManager::ToString());
}

TEST_F(LaunchParametersTest, DebugSwitchesEverySinkAtOnce) {
  // Holds a reference to the current logger while the recorder stands in for it.
  Ptr<IQ3XLogging> saved(Logging());
  auto recorder = Make<TLevelRecordingLogging>();
  SetLogging(recorder);
  TParams params;
  // Three switches but one expected level change: "/debugTheme" must not cause one, and "/noQVM"
  // after the debug switch must still be parsed.
  const std::vector<std::string> args = {"/debugTheme", "/DEBUG", "/noQVM"};
  params.ParseParameters(&args);
  // Put back before the checks, so the recorder does not stay installed for later tests.
  SetLogging(saved);
  EXPECT_EQ(recorder->Levels, std::vector<TQ3XLogLevel>{lvDebug});
  EXPECT_TRUE(params.NoQVM());
}

TEST_F(LaunchParametersTest, DebugAmongTheArgumentsSwitchesTheSinksBeforeTheyAreLogged) {
  Ptr<IQ3XLogging> saved(Logging());
  auto recorder = Make<TLevelRecordingLogging>();
  SetLogging(recorder);
  // Here "/debug" is only a value inside a link and "/debugTheme" is another switch, so this call
  // must leave the level alone. The single recorded entry belongs to the next call, which needs no
  // ParseParameters to set it.
  GetCommandLineParameters({"/opt/vexlo/vexloclient", "q3x://h/?l=/debug", "/debugTheme"});
  GetCommandLineParameters({"/opt/vexlo/vexloclient", "/Debug"});
  SetLogging(saved);
  EXPECT_EQ(recorder->Levels, std::vector<TQ3XLogLevel>{lvDebug});
}

TEST_F(LaunchParametersTest, CommandLineIsLoggedWithTheLinkSecretsMasked) {
  {
    TLogCapture log(true);  // this thread's lines only
    // The program path alone gives no list and logs nothing.
    EXPECT_FALSE(GetCommandLineParameters({"/opt/vexlo/vexloclient"}).has_value());
    EXPECT_TRUE(log->Lines().empty());
  }
  TLogCapture log(true);  // this thread's lines only
  auto params = GetCommandLineParameters({"/opt/vexlo/vexloclient", "/silent",
                                          "q3x://h:8443/meet/?l=bob&p=s3cr%3Dt&PinCode=987654&umi=U#frag",
                                          "Q3X://h/?P=two"});
  ASSERT_TRUE(params.has_value());
  // Four entries go in and three come out, as the program path is left out.
  EXPECT_EQ(params->size(), 3u);
  // The returned link still has its secrets, since masking applies to the logged text only.
  EXPECT_EQ(params->at(1), "q3x://h:8443/meet/?l=bob&p=s3cr%3Dt&PinCode=987654&umi=U#frag");
  // The mask is five stars whatever the length of the secret: both "s3cr%3Dt" and "two" become
  // *****. Key spelling, login, meeting id and fragment stay readable.
  const std::vector<std::string> expected = {
      "There is 3 parameters on /opt/vexlo/vexloclient command line:",
      "[Parameter #1]: [/silent]",
      "[Parameter #2]: [q3x://h:8443/meet/?l=bob&p=*****&PinCode=*****&umi=U#frag]",
      "[Parameter #3]: [Q3X://h/?P=*****]",
  };
  EXPECT_EQ(log->Texts(), expected);
  for (const auto& line : log->Lines()) {
    EXPECT_EQ(line.Level, lvDebug);
    EXPECT_EQ(line.Category, "-");
  }
}

// Whatever the link reads as its password or PIN, as the meeting link
// parser reads it, no five characters of it reach the log.
TEST_F(LaunchParametersTest, NoPieceOfAParsedLinkSecretIsLogged) {
  // Ways a secret can escape a simple search for "p=": quoted values holding an ampersand, encoded
  // quotes or separators, an encoded equals sign, repeated keys. In the PIN, %39 is 9 and %37 is
  // 7, so "%3982%3754" reads as 982754.
  const char* links[] = {
      "q3x://h.example/?%22p=Zq9&Xw7Kp%22&l=bob",
      "q3x://h.example/?\"p=Zq9&Xw7Kp\"&l=bob",
      "q3x://h.example/?\"p=Zq9\"\"&Xw7Kp\"&l=bob",
      "q3x://h.example/?%22p=Zq9Xw%22%22&Xw7Kp%22",
      "q3x://h.example/?%22p=Zq9Xw7Kp",
      "q3x://h.example/?l=bob%26p=Zq9Xw7Kp",
      "q3x://h.example/?l=bob&%3Fp=Zq9%3FXw7Kp",
      "q3x://h.example/?l=bob&P%3dZq9Xw7Kp&pincode=%3982%3754",
      "q3x://h.example/?p=Zq9%20Xw7Kp&l=bob",
      "q3x://h.example/?p=Zq9Xw7Kp#p=frag",
      "q3x://h.example/?l=bob&p=Zq9Xw7Kp&p=Second1",
  };
  for (const char* link : links) {
    TQ3XMeetingUrl parsed;
    // The secrets are taken from the link parser itself, so the test follows whatever it reads as
    // password or PIN.
    ParseMeetingUrl(link, parsed);
    const std::string secrets[] = {static_cast<std::string>(parsed.Password), parsed.PinCode};
    // A link without either secret would make the search below pass without checking anything.
    ASSERT_FALSE(secrets[0].empty() && secrets[1].empty()) << link;
    TLogCapture log(true);  // this thread's lines only
    GetCommandLineParameters({"/opt/vexlo/vexloclient", link});
    // One line for the count and one for the single argument.
    ASSERT_EQ(log->Texts().size(), 2u) << link << "\n" << testing::PrintToString(log->Texts());
    // Slides a window of five characters over each secret: "Zq9Xw7Kp" has eight, so four pieces
    // from "Zq9Xw" to "Xw7Kp" are looked for. Adding 5 to the index, instead of subtracting it
    // from the size, avoids unsigned wrap-around for shorter secrets, which give no pieces.
    for (const std::string& line : log->Texts())
      for (const std::string& secret : secrets)
        for (size_t i = 0; i + 5 <= secret.size(); ++i)
          EXPECT_EQ(line.find(secret.substr(i, 5)), std::string::npos)
              << "\"" << secret.substr(i, 5) << "\" of " << link << " in " << line;
  }
}

TEST_F(LaunchParametersTest, RegisteredInTheContextAsAPlainObject) {
  Ptr<IQ3XApplicationContext> context = Make<TQ3XApplicationContext>();
  TParams* params = RegisterClientLaunchParameters(context);
  // Compares pointers: the context must hand out the very object that registration returned, so
  // that values parsed into it are seen by whoever asks the context.
  EXPECT_EQ(context->GetContextObject(cCtxLaunchParameters), params);
  EXPECT_FALSE(params->SilentMode());
}

}  // namespace q3x::launch_parameters_test
