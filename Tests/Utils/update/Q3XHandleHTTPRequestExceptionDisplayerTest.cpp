// The dialogs of failed HTTP requests under Xvfb: the five texts with their
// buttons (pictures saved), the answer of each, a text that is none of them,
// and the thread displayer waiting for the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XXSession.h"
#include "Utils/update/Q3XHandleHTTPRequestExceptionDisplayer.h"
#include "Utils/update/Q3XUpdateTestSupport.h"

namespace q3x::update_test {

// Each case arms a poller on the GTK main loop, then calls the displayer, whose dialog is answered
// from inside that loop. The poller fills a TDialogSeen with the dialog's text and buttons, and
// the test compares these and the returned answer with the expected ones. Arming must come before
// the call, because the call returns only once the dialog is answered.
class HTTPRequestExceptionDisplayerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(ui::test::StartApp());
    ASSERT_TRUE(FStrings.DataModuleCreate());
    // The expected texts below are English literals, so the language is fixed here.
    SetLanguage(wlEn);
  }
  TStringsModule FStrings;
};

TEST_F(HTTPRequestExceptionDisplayerTest, EachMessageItsTextButtonsAndAnswer) {
  struct TCase {
    const char* key;
    std::vector<std::string> args;
    GtkResponseType click;
    std::string shown;
    bool question;
    // False only when a question is answered No; a plain OK message gives true.
    bool result;
  } cases[] = {
      {"RS_ERR_ACCESS_DENIED",
       {},
       GTK_RESPONSE_OK,
       "The acces to the required destination is forbidden by your proxy server.",
       false,
       true},
      {"RS_ERR_NOT_FOUND",
       {},
       GTK_RESPONSE_OK,
       "Unable to access the required destination. Please, check that you have entered the correct URL.",
       false,
       true},
      {"RS_ERR_RETRY_AUTH",
       {},
       GTK_RESPONSE_YES,
       "Proxy authentication failed. Do you want to try again?",
       true,
       true},
      {"RS_ERR_RETRY_AUTH",
       {},
       GTK_RESPONSE_NO,
       "Proxy authentication failed. Do you want to try again?",
       true,
       false},
      {"RS_ERR_UNKNOWN",
       {"HTTP/1.1 418 <b>teapot</b>"},
       GTK_RESPONSE_OK,
       "Unable to access the required destination: HTTP/1.1 418 <b>teapot</b>",
       false,
       true},
      {"RS_ERROR_SOCKET",
       {"themes.example"},
       GTK_RESPONSE_OK,
       "Unable to connect to the server themes.example.\nPlease check that your proxy and firewall allow the "
       "connection.",
       false,
       true},
  };
  auto displayer = Make<TQ3XHandleHTTPRequestExceptionDisplayer>();
  int n = 0;
  for (const TCase& c : cases) {
    TDialogSeen seen;
    // The counter keeps the pictures apart when a key repeats: the two RS_ERR_RETRY_AUTH cases
    // save under numbers 2 and 3.
    AnswerNextDialog(seen, c.click, std::string("http-request-error-") + std::to_string(n++) + "-" + c.key);
    // The text goes in with its argument still unfilled; the displayer puts in c.args itself.
    EXPECT_EQ(displayer->Display(GetRSText(c.key), c.args), c.result) << c.key;
    EXPECT_TRUE(seen.Shown) << c.key;
    EXPECT_EQ(seen.Text, c.shown) << c.key;
    EXPECT_EQ(seen.HasYes, c.question) << c.key;
    EXPECT_EQ(seen.HasNo, c.question) << c.key;
    EXPECT_EQ(seen.HasOk, !c.question) << c.key;
  }
  // Another text shows nothing.
  EXPECT_TRUE(displayer->Display("Unable to access the required destination: already formatted", {"x"}));
  EXPECT_EQ(VisibleMessageDialog(), nullptr);
}

TEST_F(HTTPRequestExceptionDisplayerTest, TheThreadDisplayerWaitsForTheMainThreadsAnswer) {
  auto displayer = MakeAs<IQ3XDisplayer, TQ3XHandleHTTPRequestExceptionThreadDisplayer>(nullptr);
  // -1 means no answer yet, 0 is false and 1 is true; atomic because the worker writes it while
  // this thread polls it.
  std::atomic<int> result{-1};
  TDialogSeen seen;
  AnswerNextDialog(seen, GTK_RESPONSE_YES, "http-request-error-thread");
  std::thread worker([&] { result = displayer->Display(GetRSText("RS_ERR_RETRY_AUTH"), {}) ? 1 : 0; });
  // The dialog runs on this thread, so it has to keep pumping: joining first would leave both
  // threads waiting for each other.
  EXPECT_TRUE(WaitPumping([&] { return result.load() != -1; }, 20000));
  worker.join();
  EXPECT_TRUE(seen.Shown);
  EXPECT_EQ(result.load(), 1);
}

}  // namespace q3x::update_test
