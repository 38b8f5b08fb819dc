/*
 * Checks which addresses the help service builds from the connect infos, which ones it agrees to
 * open, and how it hands them to the desktop. The address tests override OpenURL, the call through
 * which the pages are opened, so they compare plain strings and start no process. The helpers for
 * script strings, allowed schemes and origins are checked directly, the last two with tables. The
 * last two tests run the real OpenURL against a shell script set as the browser. That script and
 * the test talk through files in a temporary directory: "runs" and "done" come from the script,
 * "release" from the fixture's destructor.
 */
#include "Client/Src/Q3XHelpService.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::help_service_test {

using test::TEnvGuard;
using test::TLogCapture;
using test::TTempDir;

// Keeps the addresses instead of opening them.
class TRecordingHelpService : public TQ3XHelpService {
 public:
  using TQ3XHelpService::TQ3XHelpService;
  void OpenURL(const std::string& AUrl) override { Opened.push_back(AUrl); }
  std::vector<std::string> Opened;
};

// The values are chosen to need escaping: "+" and "@" in the e-mail, a backslash and a quote in
// the login, a quote and a line feed in the password. Changing them changes the expected addresses
// and scripts below.
Ptr<IQ3XConnectInfos> HelpConnectInfos(const std::string& AServer) {
  Ptr<IQ3XConnectInfos> infos = CreateConnectInfos();
  infos->SetQMDSAddress(AServer);
  infos->SetEmail("a+b@x.org");
  infos->SetOnlineHelp("https://help.example/start");
  infos->SetLogin("jo\\e\"l");
  infos->SetPassword(TQ3XSecureString(std::string_view("pa\"ss\nword")));
  return infos;
}

TEST(HelpServiceTest, ServerPagesAndScripts) {
  const std::string s = "https://h:8443/meet/";
  // The constructor argument is the base of the two web site pages at the end of the expected
  // list; the other pages come from the connect infos.
  auto help = Make<TRecordingHelpService>("https://www.example.org/");
  // Without connect infos the checked operations do nothing.
  help->OpenQMDSUrl();
  help->ShowHelp();
  help->ContactSupport();
  help->OpenImportContactsPage();
  help->OpenForgotPasswordPage();
  help->OpenDeleteMyAccount();
  EXPECT_FALSE(help->CanOpenQMDSUrl());
  EXPECT_EQ(help->GetJavascriptLogin()->GetValue(), "");
  EXPECT_TRUE(help->Opened.empty());

  help->SetConnectInfos(HelpConnectInfos(s));
  EXPECT_TRUE(help->CanOpenQMDSUrl());
  // The unique id stays one path segment of the recordings page.
  EXPECT_EQ(help->GetMeetingAttachmentsUri("a/b?c#d%e"), "meet/meeting/a%2Fb%3Fc%23d%25e#attachments");
  EXPECT_EQ(help->GetMeetingAttachmentsUri("8f-2e_41"), "meet/meeting/8f-2e_41#attachments");
  help->OpenQmdsURL(help->GetMeetingAttachmentsUri("42"));
  help->OpenQMDSUrl();
  help->ShowHelp();
  help->ContactSupport();
  help->OpenImportContactsPage();
  help->OpenForgotPasswordPage();
  help->OpenDeleteMyAccount();
  help->VisitVexloWebSite();
  {
    // The string module exists only inside this block, so the call that runs with it and with
    // English selected has to stay in here.
    TStringsModule strings;
    ASSERT_TRUE(strings.DataModuleCreate());
    SetLanguage(wlEn);
    help->OpenCreateFreeAccount();
  }
  const std::vector<std::string> expected = {
      "https://h:8443/meet/meeting/42#attachments",
      "https://h:8443",
      "https://help.example/start",
      // The e-mail is a query value: "+" and "@" are encoded.
      "https://h:8443/meet/contactSupport.html?email=a%2Bb%40x.org",
      "https://h:8443/meet/secure/attendee/addContacts.html",
      "https://h:8443/meet/forgot-password?qcl=1",
      "https://h:8443/meet/secure/attendee/deleteAccount.html",
      "https://www.example.org/",
      "https://www.example.org/free-account",
  };
  // The whole list is compared, so the order of the calls above matters, and a page opened twice
  // or not at all fails too.
  EXPECT_EQ(help->Opened, expected);

  auto id = Make<TQ3XString>(std::string("U-1"));
  EXPECT_EQ(help->GetViewRecordingPage(id),
            "https://h:8443/meet/login.html?qcl=1&redirect=/meet/secure/qcl/meetingVideo.html?umi=U-1");
  EXPECT_EQ(help->GetReadTranscriptionPage(id), help->GetViewRecordingPage(id));
  // A unique id is one query value of the page that opens signed in.
  EXPECT_EQ(help->GetViewRecordingPage(Make<TQ3XString>(std::string("U1#x&y=/z?"))),
            "https://h:8443/meet/login.html?qcl=1&redirect=/meet/secure/qcl/"
            "meetingVideo.html?umi=U1%23x%26y%3D%2Fz%3F");

  // Read without the C++ escaping, the login jo\e"l becomes jo\\e\"l, and the line feed in the
  // password becomes a backslash followed by the letter n. A raw line feed would end the script's
  // string literal early.
  EXPECT_EQ(help->GetJavascriptLogin()->GetValue(),
            "enableWebviewMode(\"jo\\\\e\\\"l\", \"pa\\\"ss\\nword\");");
  // Compared character by character, including the runs of spaces. The script yields the value of
  // the element with id "code", or an empty string when the page has none.
  EXPECT_EQ(help->GetJavascriptSso()->GetValue(),
            "function getcode() {  if(document.getElementById(\"code\") != undefined){    "
            "return(document.getElementById(\"code\").value);  } else {    return(\"\");  }}getcode();");
}

TEST(HelpServiceTest, ServerRootKeepsUserAndPortOnly) {
  struct TCase {
    std::string Server;
    std::string Path;
    std::string Opened;
  } cases[] = {
      {"https://u:pw@h.example:444/meet/?x=1#y", "a", "https://u:pw@h.example:444/a"},
      {"https://u@h.example/meet/", "", "https://u@h.example"},
      {"http://h.example/", "b/c", "http://h.example/b/c"},
  };
  for (const auto& c : cases) {
    auto help = Make<TRecordingHelpService>();
    help->SetConnectInfos(HelpConnectInfos(c.Server));
    help->OpenQmdsURL(c.Path);
    EXPECT_EQ(help->Opened, std::vector<std::string>{c.Opened}) << c.Server;
  }
  // An empty server address opens nothing.
  auto help = Make<TRecordingHelpService>();
  help->SetConnectInfos(HelpConnectInfos(""));
  help->OpenQMDSUrl();
  EXPECT_TRUE(help->Opened.empty());
}

TEST(HelpServiceTest, ScriptStringsEscapeEveryLineBreak) {
  EXPECT_EQ(ScriptStringContent("a\\b\"c\r\n\t\x01"), "a\\\\b\\\"c\\r\\n\\u0009\\u0001");
  // The bytes E2 80 A8 and E2 80 A9 are U+2028 and U+2029, which older JavaScript treats as line
  // ends inside a string. C3 A9 shares its last byte with U+2029 but must pass unchanged. In these
  // literals a hex escape must not be followed by a letter from a to f, which would become part of
  // it.
  EXPECT_EQ(ScriptStringContent("x\xE2\x80\xA8y\xE2\x80\xA9z\xC3\xA9"), "x\\u2028y\\u2029z\xC3\xA9");
}

// The scheme is matched as a whole and without regard to letter case: "HTTP" passes, "httpsx" does
// not. "-h" has no scheme and could be read as an option by a command that receives it.
TEST(HelpServiceTest, OnlyWebAndMailAddressesOpen) {
  struct TCase {
    const char* Url;
    bool Openable;
  } cases[] = {
      {"https://h/a", true},
      {"HTTP://h", true},
      {"mailto:a@b.org", true},
      {"file:///etc/passwd", false},
      {"javascript:x", false},
      {"-h", false},
      {"", false},
      {"ftp://h/", false},
      {"smb://h/s", false},
      {"httpsx://h", false},
      {"/home/u/file.html", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.Url), c.Openable) << c.Url;
}

// A page of the signed-in server: scheme, host (letter case ignored) and
// port (the scheme's own when missing) alike.
TEST(HelpServiceTest, SameOriginMeansSchemeHostAndPort) {
  struct TCase {
    const char* Url;
    const char* Server;
    bool Same;
  } cases[] = {
      {"https://h:8443/meet/login.html", "https://h:8443/meet/", true},
      {"HTTPS://H:8443/x", "https://h:8443/meet/", true},
      {"https://h/x", "https://h:443/meet/", true},
      {"https://h:8443/x", "https://h/meet/", false},
      {"http://h:8443/x", "https://h:8443/meet/", false},
      {"https://h.evil:8443/x", "https://h:8443/meet/", false},
      {"https://h@evil:8443/x", "https://h:8443/meet/", false},
      {"login.html?qcl=1", "https://h:8443/meet/", false},
      {"https://h/x", "", false},
      {"", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameOriginUrl(c.Url, c.Server), c.Same) << c.Url << " " << c.Server;
}

// xdg-open of xdg-utils in its fallback mode (no desktop known, no display)
// starts $BROWSER with the address and waits for it: the recorder notes its
// arguments and waits until the test releases it.
class HelpServiceOpenTest : public testing::Test {
 protected:
  HelpServiceOpenTest() {
    // Each run appends its arguments one per line and then "--", so an address split in two would
    // show as two lines. The wait ends after 200 rounds of 0.05 s, about 10 s, even if nobody
    // releases it. The directory is placed in single quotes, so its path must not contain one.
    const std::string script =
        "#!/bin/sh\n"
        "d='" +
        FDir.Path().string() +
        "'\n"
        "{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo --; } >> \"$d/runs\"\n"
        "i=0; while [ ! -e \"$d/release\" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
        "echo x >> \"$d/done\"\n";
    FRecorder = FDir.Write("recorder", script);
    ::chmod(FRecorder.c_str(), 0755);
    FBrowser.emplace("BROWSER", FRecorder.c_str());
  }
  ~HelpServiceOpenTest() override {
    // This must come before the loop below, since the scripts write "done" only after they see the
    // file or give up waiting.
    FDir.Write("release", "");
    // Reap the starters through the main context's child watch.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (FDir.Read("done").size() < FRuns && std::chrono::steady_clock::now() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A script that has written "done" still has to exit, and so does its starter. These 20 short
    // rounds, about 100 ms, give the child watch time to collect them.
    for (int i = 0; i < 20; ++i) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The recorder's notes once ARuns runs have started (real time, bounded).
  std::string AwaitRuns(size_t ARuns) {
    // Kept for the destructor, which skips its first wait when no run was expected.
    FRuns = ARuns;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string runs;
    for (;;) {
      runs = FDir.Read("runs");
      size_t n = 0;
      // Counts the end markers, stepping over the three characters of each one found. The count
      // covers all runs since the test began, so a second call asks for 2 and not for 1 more.
      for (size_t p = runs.find("--\n"); p != std::string::npos; p = runs.find("--\n", p + 3)) ++n;
      // After the time limit the partial notes are returned, so the caller's comparison fails and
      // shows them instead of hanging.
      if (n >= ARuns || std::chrono::steady_clock::now() > until) return runs;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  TTempDir FDir;
  std::string FRecorder;
  size_t FRuns = 0;
  TEnvGuard FDisplay{"DISPLAY", nullptr};
  TEnvGuard FWayland{"WAYLAND_DISPLAY", nullptr};
  TEnvGuard FDesktop{"XDG_CURRENT_DESKTOP", nullptr};
  TEnvGuard FSession{"DESKTOP_SESSION", nullptr};
  TEnvGuard FKde{"KDE_FULL_SESSION", nullptr};
  TEnvGuard FGnome{"GNOME_DESKTOP_SESSION_ID", nullptr};
  TEnvGuard FBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
  // Optional because the script's path is known only once the constructor has written the file.
  std::optional<TEnvGuard> FBrowser;
};

TEST_F(HelpServiceOpenTest, TheAddressIsOneArgumentAndNothingWaits) {
  auto help = Make<TQ3XHelpService>();
  // A shell would expand or split on the quote, "$(id)", the backticks, ";" and "&"; the address
  // must arrive unchanged.
  const std::string url = "https://h/a'b$(id)`id`;x&y";
  help->OpenURL(url);
  EXPECT_EQ(AwaitRuns(1), url + "\n--\n");
  // OpenURL returned while the browser still runs.
  EXPECT_FALSE(FDir.Exists("done"));

  help->SetConnectInfos(HelpConnectInfos("https://h:8443/meet/"));
  // The first script is still waiting here, so this also shows that a running browser does not
  // hold up the next address.
  help->OpenQmdsURL(help->GetMeetingAttachmentsUri("42"));
  EXPECT_EQ(AwaitRuns(2), url + "\n--\nhttps://h:8443/meet/meeting/42#attachments\n--\n");
}

TEST_F(HelpServiceOpenTest, AnotherSchemeIsRefused) {
  auto help = Make<TQ3XHelpService>();
  auto infos = HelpConnectInfos("https://h/meet/");
  infos->SetOnlineHelp("file:///etc/passwd");
  help->SetConnectInfos(infos);
  TLogCapture log;
  help->ShowHelp();
  // An allowed address follows the refused one so that AwaitRuns has a run to wait for; the notes
  // must then contain this run alone.
  help->OpenURL("mailto:support@h.example");
  EXPECT_EQ(AwaitRuns(1), "mailto:support@h.example\n--\n");
  // An assertion that stops the test, because the next lines index the first entry. The allowed
  // address must not log anything.
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Level, lvWarning);
  EXPECT_EQ(log->Lines()[0].Text, "Address not opened, its scheme is not allowed: file:///etc/passwd");
}

}  // namespace q3x::help_service_test
