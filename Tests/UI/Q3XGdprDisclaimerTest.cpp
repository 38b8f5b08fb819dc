// The GDPR disclaimer: the server's text shown with only its first "%s"
// replaced (every other "%" as typed, a text over 64 kB cut); under a
// private X server against the management server's stand-in: the privacy
// request goes without credentials, the height follows the labels, a
// failed answer or a style without one of the labels leaves no gap, each
// style application asks again, and the link reports one click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/MeetingEdition/Q3XMeetingEditionFakes.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Task/impl/Q3XCrossThreadPoolImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Support/Q3XTestLogHook.h"
#include "UI/impl/Q3XGdprDisclaimerControllerImpl.h"
#include "UI/impl/Q3XGdprDisclaimerFactoryImpl.h"
#include "UI/impl/Q3XGdprDisclaimerFmxViewImpl.h"
#include "WebServices/Async/impl/Q3XAsyncUserServiceExImpl.h"
#include "WebServices/impl/Q3XWebServiceFactoryImpl.h"

namespace q3x::gdpr_disclaimer_test {

namespace drv = ui::test;

// The rows pin down the search as a plain, case-sensitive one for the two characters "%s". "%S and
// %%s" becomes "%S and %Go": the capital form is passed over, and in "%%s" the match starts at the
// second percent sign, so "%%" is no escape and the first sign stays.
TEST(GdprDisclaimerText, OnlyTheFirstTextPlaceholderIsReplaced) {
  const struct {
    const char* Text;
    const char* Shown;
  } cases[] = {
      {"By clicking %s you agree.", "By clicking Go you agree."},
      {"%s %s", "Go %s"},
      {"%d of %s", "%d of Go"},
      {"100% sure, %s", "100% sure, Go"},
      {"%n%s%x", "%nGo%x"},
      {"<b>x</b> %s", "<b>x</b> Go"},
      {"no placeholder", "no placeholder"},
      {"%", "%"},
      {"%S and %%s", "%S and %Go"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GdprDisclaimerText(c.Text, "Go"), c.Shown) << c.Text;
}

TEST(GdprDisclaimerText, ATextOver64KBIsCutOnACharacterWithAWarning) {
  test::TLogCapture log;
  // A two-byte character straddles the limit.
  std::string text(kGdprTextMaxBytes - 1, 'a');
  // The character takes the last byte within the limit and the first one beyond it. Cutting
  // between the two would leave invalid UTF-8, so the whole character goes and the result is one
  // byte shorter than the limit. The "%s" lies past the cut, so no "Go" appears either.
  text += "\xC3\xA9%s";
  const std::string shown = GdprDisclaimerText(text, "Go");
  EXPECT_EQ(shown, std::string(kGdprTextMaxBytes - 1, 'a'));
  bool warned = false;
  for (const std::string& line : log->Texts()) warned |= line.find("cut to 65536 bytes") != std::string::npos;
  EXPECT_TRUE(warned);
  test::TLogCapture quiet;
  // A text of exactly the limit is kept whole and logs nothing; the cut starts at one byte more.
  EXPECT_EQ(GdprDisclaimerText(std::string(kGdprTextMaxBytes, 'b'), "Go").size(), kGdprTextMaxBytes);
  for (const std::string& line : quiet->Texts()) EXPECT_EQ(line.find("cut to"), std::string::npos) << line;
}

const std::string KPrivacyPath = "/meet/services/json/users/privacy";

// The server sends its texts in Base64.
test::THttpAnswer Privacy(const std::string& AGdprText) {
  // Base64 output needs no JSON escaping, so the parts can be joined as plain strings even when a
  // text holds quotes, tags or percent signs.
  return test::THttpAnswer(200, "OK", {{"Content-Type", "application/json"}},
                           R"({"gdprText":")" + EncodeBase64(AGdprText) + R"(","gdprFullText":")" +
                               EncodeBase64("Full") + R"(","privacyUrl":")" +
                               EncodeBase64("https://example.org/privacy") + R"("})");
}

// A style book with one more panel style that has the text label only.
const char* const KNoLinkStyle = R"(
object Layout
  StyleName = 'gdpr_nolink_teststyle'
  object Label
    StyleName = 'GdprLabel'
    Align = Top
    Height = 30
  end
end
)";

// Runs a real controller and view against a local HTTP server. Requests run on the fixture's own
// pool while the handlers set in Show record what the controller reports, so a test sets its
// route, calls Show, waits with Until and then reads Updates, Clicks and Resizes.
class GdprDisclaimerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Session.Start());
    Infos = test::SignInSoapTestUser(Server.Url("/meet/"));
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(40, 40, 420, 200);
  }
  void TearDown() override {
    // The controller goes first, while the form, the pool and the counters its handlers write to
    // still exist. View is a bare pointer to a child of the form, so it is cleared before the form
    // is freed.
    if (Controller) FinalizeIntf(Controller);
    Controller.reset();
    View = nullptr;
    ui::Form::HideAll();
    FForm.reset();
    TerminateThreadPool(Pool);
    SetConnectInfos(nullptr);
  }
  // A disclaimer at the top of the window; its view once shown.
  TQ3XGdprDisclaimerFmxView* Show(bool AForSignup) {
    // The handlers are in place before SetParent, so nothing reported from the moment the view
    // joins the window can be missed.
    Controller = Factory->CreateGdprDisclaimer(Infos, AForSignup, "RS_CREATE_MY_ACCOUNT");
    Controller->SetOnLabelClicked([this] { ++Clicks; });
    Controller->SetOnResize([this](ui::Control*) { ++Resizes; });
    Controller->SetOnPrivacyUpdated([this](const Ptr<rest_users::IPrivacy>& P) { Updates.push_back(P); });
    Controller->SetParent(&FForm->root());
    Controller->SetAlign(ui::Align::Top);
    View = nullptr;
    // The controller does not hand out its view, so it is looked up by type among the root's
    // children. The last match wins, which picks the newest one if several are there.
    for (ui::Object* o : FForm->root().children())
      if (auto* v = dynamic_cast<TQ3XGdprDisclaimerFmxView*>(o)) View = v;
    if (!View || !drv::ShowAndFocus(*FForm)) return nullptr;
    return View;
  }
  size_t PrivacyRequests() {
    size_t n = 0;
    // Only the path is compared: "?language=en" is cut off first, and a target without a query is
    // taken whole because find then gives npos.
    for (const test::THttpRecordedRequest& r : Server.Requests())
      n += r.Target.substr(0, r.Target.find('?')) == KPrivacyPath;
    return n;
  }
  // The marker keeps a missing view or label apart from a label whose text is empty.
  std::string Text() { return View && View->GdprLabel() ? View->GdprLabel()->text() : "<none>"; }
  // Runs the main-thread queue before each check, so work handed over by pool threads has taken
  // effect when the condition is read.
  bool Until(const std::function<bool()>& ADone) {
    return drv::PumpUntil(
        [&] {
          ProcessMainThreadQueue();
          return ADone();
        },
        20000);
  }

  meeting_edition_fakes::TSceneTestSession Session;
  test::THttpFixture Server;
  Ptr<IQ3XConnectInfos> Infos;
  // Must stay declared above Factory, whose initializer uses it.
  Ptr<IQ3XThreadPool> Pool = MakeAs<IQ3XThreadPool, TQ3XThreadPool>(2, "GdprDisclaimerTest");
  Ptr<IQ3XGdprDisclaimerFactory> Factory = MakeAs<IQ3XGdprDisclaimerFactory, TQ3XGdprDisclaimerFactory>(
      MakeAs<IQ3XAsyncServiceFactory,
             meeting_edition_fakes::TWebServices<TQ3XAsyncUserServiceEx, TQ3XUserWebServiceFactoryImpl>>(
          Pool));
  std::unique_ptr<ui::Form> FForm;
  Ptr<IQ3XGdprDisclaimerController> Controller;
  TQ3XGdprDisclaimerFmxView* View = nullptr;
  int Clicks = 0, Resizes = 0;
  std::vector<Ptr<rest_users::IPrivacy>> Updates;
};

TEST_F(GdprDisclaimerTest, TheServersTextNamesTheAcceptButtonAndTheRequestCarriesNoCredentials) {
  // The route has to exist before Show, because showing the view already sends the request.
  Server.Route("GET", KPrivacyPath, {Privacy("By clicking %s you agree.")});
  TQ3XGdprDisclaimerFmxView* v = Show(true);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Until([&] { return Text() == "By clicking Create my account you agree."; })) << Text();
  EXPECT_EQ(v->GdprLinkLabel()->text(), "Learn more about Vexlo's processing of my personal data");
  ASSERT_EQ(PrivacyRequests(), 1u);
  const test::THttpRecordedRequest request = Server.Requests().back();
  EXPECT_EQ(request.Target, KPrivacyPath + "?language=en");
  EXPECT_EQ(request.Header("Authorization"), "");
  // The body is searched as well, since an empty Authorization header alone would not rule out
  // credentials sent there.
  EXPECT_EQ(request.Body.find("secret"), std::string::npos);
  ASSERT_EQ(Updates.size(), 1u);
  EXPECT_EQ(Updates[0]->GetPrivacyUrl(), "https://example.org/privacy");
  // Compares pointers: the controller keeps the same object it passed to the handler.
  EXPECT_EQ(Controller->GetPrivacy(), Updates[0]);
  // The height is the two labels with their margins (the sign-up style:
  // 6 + 36 and 18 + 6).
  EXPECT_FLOAT_EQ(v->height(), 66);
  // Only a lower bound, as the number of layout passes is not part of the contract.
  EXPECT_GE(Resizes, 1);
  EXPECT_TRUE(v->visible());
  drv::WaitFrame(*FForm);
  EXPECT_TRUE(drv::SaveShot(*FForm, "gdpr-disclaimer-signup"));

  // A click on the text is no click on the link.
  drv::Click(*v->GdprLabel());
  drv::Click(*v->GdprLinkLabel());
  // The wait ends at the first click reported; the short pump after it gives a second, unwanted
  // one time to arrive before the exact count is checked.
  drv::PumpUntil([&] { return Clicks > 0; }, 3000);
  drv::Pump(50);
  EXPECT_EQ(Clicks, 1);
}

TEST_F(GdprDisclaimerTest, PlaceholdersOtherThanTheFirstTextOneShowAsTyped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%d clicks on %s", "%d clicks on Create my account"},
      {"100% on %s", "100% on Create my account"},
      {"%s %s", "Create my account %s"},
      {"%n", "%n"},
      {"<b>x</b> %s", "<b>x</b> Create my account"},
  };
  // One answer per case in the same order, so the request numbered i + 1 receives the text of
  // cases[i].
  std::vector<test::THttpAnswer> answers;
  for (const auto& c : cases) answers.push_back(Privacy(c.first));
  Server.Route("GET", KPrivacyPath, answers);
  TQ3XGdprDisclaimerFmxView* v = Show(false);
  ASSERT_NE(v, nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    // Each new style application asks the server again.
    if (i > 0) {
      // Marks the style as outdated and applies it at once. The first case skips this because Show
      // has already caused one application.
      v->Panel()->needStyleLookup();
      v->Panel()->applyStyleLookup();
    }
    // The request count rises as soon as the server is reached, before the answer is back. Waiting
    // for Updates too makes sure the label shows this case's text and not the previous one.
    ASSERT_TRUE(Until([&] { return PrivacyRequests() == i + 1 && Updates.size() == i + 1; }));
    EXPECT_EQ(Text(), cases[i].second);
  }
  drv::WaitFrame(*FForm);
  EXPECT_TRUE(drv::SaveShot(*FForm, "gdpr-disclaimer-dialog"));
}

TEST_F(GdprDisclaimerTest, AFailedAnswerOrAStyleWithoutTheLinkLeavesNoGap) {
  // Two failures are queued: one for this disclaimer and one for the second disclaimer created
  // below.
  Server.Route(
      "GET", KPrivacyPath,
      std::vector<test::THttpAnswer>(
          2, test::THttpAnswer(500, "Internal Server Error", {{"Content-Type", "application/json"}}, "{}")));
  TQ3XGdprDisclaimerFmxView* v = Show(true);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(Until([&] { return !v->visible(); }));
  EXPECT_FLOAT_EQ(v->height(), 0);
  EXPECT_EQ(Controller->GetPrivacy(), nullptr);
  EXPECT_TRUE(Updates.empty());

  // A style without the link label: logged and hidden, nothing asked.
  ui::StyleBook book;
  // The extra panel is appended to the default styles, so everything else in the window still
  // finds its style after the switch.
  ASSERT_TRUE(book.loadFromText(std::string(ui::DefaultStyleText()) + KNoLinkStyle));
  ui::StyleBook::switchTo(std::move(book));
  test::TLogCapture log;
  FinalizeIntf(Controller);
  Controller.reset();
  Show(true);
  // The new disclaimer's first style application asks once.
  ASSERT_TRUE(Until([&] { return PrivacyRequests() >= 2 && !View->visible(); }));
  // Lets late deliveries finish, so that the count taken next is a stable baseline.
  drv::Pump(50);
  ProcessMainThreadQueue();
  const size_t before = PrivacyRequests();
  ASSERT_NE(View, nullptr);
  // From here the panel's style has the text label but no link label. Applying it directly runs
  // the check within this call, so the log can be read without pumping.
  View->Panel()->setStyleLookup("gdpr_nolink_teststyle");
  View->Panel()->applyStyleLookup();
  bool logged = false;
  for (const std::string& line : log->Texts())
    logged |= line.find("Could not read GdprLinkLabel from style") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_FALSE(View->visible());
  EXPECT_FLOAT_EQ(View->height(), 0);
  // A request sent by mistake would need time to reach the server; without this pump the
  // comparison below could pass too early.
  drv::Pump(50);
  ProcessMainThreadQueue();
  EXPECT_EQ(PrivacyRequests(), before);
  // The style book is shared by the whole process, so the default one is put back for the tests
  // that follow.
  ui::StyleBook shipped;
  ASSERT_TRUE(shipped.loadFromText(ui::DefaultStyleText()));
  ui::StyleBook::switchTo(std::move(shipped));
}

}  // namespace q3x::gdpr_disclaimer_test
