// The small UI services: the clipboard as a source of meeting links (set by
// xclip from another process on a private X server), the launch-link
// parameters, and the proxy credential requester with the proxy manager's
// injecter against squid with Basic proxy authentication.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <spawn.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "Support/Q3XChildProcess.h"
#include "Support/Q3XFixedProxyRetriever.h"
#include "Support/Q3XProxyPeers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XXSession.h"
#include "Support/Q3XXclip.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XClipboardHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::ui_services_test {

namespace drv = ui::test;

using test::TXclip;

bool TargetOffered(const char* AType) {
  return gtk_clipboard_wait_is_target_available(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                                                gdk_atom_intern(AType, FALSE));
}

TEST(UIServicesTest, TheClipboardGivesOnlyAMeetingLink) {
  ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
  ASSERT_TRUE(drv::StartApp());
  test::TTempDir dir;
  Ptr<IQ3XClipboard> clipboard = TQ3XClipboard::GetInstance();
  EXPECT_EQ(clipboard.get(), TQ3XClipboard::GetInstance().get());
  struct TCase {
    const char* Text;
    const char* Link;
  } cases[] = {
      {" q3x://a ", "q3x://a"}, {"\tq3x://meet/42\n", "q3x://meet/42"}, {"Q3X://a", ""}, {"see q3x://a", ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TXclip owner(dir, c.Text);
    ASSERT_TRUE(owner.Ok());
    ASSERT_TRUE(drv::PumpUntil([&] { return ui::Clipboard::text() == std::string(c.Text); }, 10000));
    EXPECT_EQ(clipboard->GetText(), c.Link);
  }
  {
    // A picture, no text.
    TXclip owner(dir, "\x89PNG\r\n", "image/png");
    ASSERT_TRUE(owner.Ok());
    ASSERT_TRUE(drv::PumpUntil([] { return TargetOffered("image/png"); }, 10000));
    EXPECT_EQ(clipboard->GetText(), "");
  }
  // What the client puts there itself: a chat message is no link.
  clipboard->SetText("hello q3x://a");
  EXPECT_EQ(ui::Clipboard::text(), "hello q3x://a");
  EXPECT_EQ(clipboard->GetText(), "");
  clipboard->SetText("q3x://b");
  EXPECT_EQ(clipboard->GetText(), "q3x://b");
  clipboard->Clear();
  EXPECT_EQ(ui::Clipboard::text(), "");
  EXPECT_EQ(clipboard->GetText(), "");
}

// A read asked while another one waits for the owner (from a handler that
// the wait's main loop runs) answers nothing at once; the first read still
// gets the owner's text.
TEST(UIServicesTest, AClipboardReadWithinAnotherAnswersNothingAndTheFirstGetsTheText) {
  ASSERT_TRUE(q3x::test::GtkSession().Session.Ready());
  ASSERT_TRUE(drv::StartApp());
  test::TTempDir dir;
  TXclip owner(dir, "q3x://outer");
  ASSERT_TRUE(owner.Ok());
  ASSERT_TRUE(drv::PumpUntil([] { return ui::Clipboard::text() == std::string("q3x://outer"); }, 10000));
  struct TInner {
    bool Ran = false;
    std::optional<std::string> Text;
  } inner;
  // At a high priority, so that it runs before the owner's answer is handled.
  g_idle_add_full(
      G_PRIORITY_HIGH,
      +[](gpointer AData) -> gboolean {
        auto* in = static_cast<TInner*>(AData);
        in->Ran = true;
        in->Text = ui::Clipboard::text();
        return G_SOURCE_REMOVE;
      },
      &inner, nullptr);
  EXPECT_EQ(ui::Clipboard::text(), "q3x://outer");
  ASSERT_TRUE(drv::PumpUntil([&] { return inner.Ran; }, 10000));
  EXPECT_EQ(inner.Text, std::nullopt);
  // Once no read waits, reads answer again.
  EXPECT_EQ(ui::Clipboard::text(), "q3x://outer");
}

std::vector<std::string> GWiped;
void RecordWipe(const void* AData, size_t ASize) {
  GWiped.emplace_back(static_cast<const char*>(AData), ASize);
}

TEST(UIServicesTest, LaunchLinkParametersAreTrimmedAndTheirPasswordWiped) {
  UIFrameworkInitialize();
  // The record stays filled (in French) after Empty: a fresh one is left
  // behind for the scenes that read it later in this process.
  struct TFreshParamsAfter {
    ~TFreshParamsAfter() {
      detail::FinalizeApplicationParams();
      detail::InitializeApplicationParams();
    }
  } freshAfter;
  TQ3XApplicationParams* params = GetApplicationParams();
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params, GetApplicationParams());
  {
    std::string secret = " p w ";
    params->FillIn(" https://srv/ ", " qmds:1 ", " bob ", TQ3XSecureString(secret), " uid ", " 123 ",
                   " 9876 ", " join ", " Bob B ", wlFr);
  }
  EXPECT_TRUE(params->Initialized());
  EXPECT_EQ(params->Q3XUrl(), "https://srv/");
  EXPECT_EQ(params->QMDSAddress(), " qmds:1 ");
  EXPECT_EQ(params->Login(), "bob");
  EXPECT_TRUE(params->Password() == " p w ");
  EXPECT_EQ(params->UniqueMeetingId(), "uid");
  EXPECT_EQ(params->ShortMeetingId(), "123");
  EXPECT_EQ(params->PinCode(), "9876");
  EXPECT_EQ(params->Action(), "join");
  EXPECT_EQ(params->Nickname(), "Bob B");
  EXPECT_EQ(params->Language(), wlFr);

  GWiped.clear();
  SetSecureWipeObserver(&RecordWipe);
  params->Empty();
  SetSecureWipeObserver(nullptr);
  EXPECT_EQ(GWiped, std::vector<std::string>{"$$$$$"});
  EXPECT_TRUE(params->Initialized());
  EXPECT_EQ(params->Language(), wlFr);
  EXPECT_TRUE(params->Password().IsEmpty());
  for (const std::string* text :
       {&params->Q3XUrl(), &params->QMDSAddress(), &params->Login(), &params->UniqueMeetingId(),
        &params->ShortMeetingId(), &params->PinCode(), &params->Action(), &params->Nickname()})
    EXPECT_EQ(*text, "");
}

// Passes each question on to the requester it wraps and records the answer.
class TRecordingRequester final : public TInterfacedObject, public IQ3XLoginPasswordRequester {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLoginPasswordRequester)
  explicit TRecordingRequester(Ptr<IQ3XLoginPasswordRequester> AInner) : FInner(std::move(AInner)) {}
  std::vector<bool> Answers;
  bool Request(const std::string& AMessage, std::string& ALogin, TQ3XSecureString& APassword,
               const Ptr<IQ3XLoginPasswordValidator>& AValidator) override {
    const std::string login = ALogin;
    Answers.push_back(FInner->Request(AMessage, ALogin, APassword, AValidator));
    EXPECT_EQ(ALogin, login);
    return Answers.back();
  }

 private:
  Ptr<IQ3XLoginPasswordRequester> FInner;
};

TEST(UIServicesTest, AProxyThatWantsCredentialsGetsNoneFromTheRequester) {
  test::TProxyPeer squid(test::TProxyPeer::TKind::SquidBasic, "pxuser", "pxpass");
  ASSERT_TRUE(squid.Ok());
  auto retriever = Make<test::TFixedProxyRetriever>();
  retriever->Port = squid.Port();
  auto injecter = Make<TQ3XProxyManagerDepsInjecter>();
  injecter->SetProxySettings(Ptr<IQ3XProxySettingsRetriever>(retriever));
  TQ3XProxyManager manager;
  TQ3XHttpClient other;
  injecter->InjectDependencies(&manager);
  injecter->InjectDependencies(&other);  // not a proxy manager: left alone
  EXPECT_EQ(manager.ProxySettings().get(), static_cast<IQ3XProxySettingsRetriever*>(retriever.get()));
  ASSERT_NE(dynamic_cast<TQ3XLoginPasswordRequester*>(manager.LoginPasswordRequester().get()), nullptr);

  auto recorder = Make<TRecordingRequester>(manager.LoginPasswordRequester());
  manager.SetLoginPasswordRequester(Ptr<IQ3XLoginPasswordRequester>(recorder));
  int status = 0;
  try {
    manager.Get("http://127.0.0.1:9/page");
  } catch (const EIdHTTPProtocolException& e) {
    status = e.ErrorCode();
  }
  EXPECT_EQ(status, 407);
  ASSERT_FALSE(recorder->Answers.empty());
  EXPECT_TRUE(std::none_of(recorder->Answers.begin(), recorder->Answers.end(), [](bool a) { return a; }));

  // Without a validator the requester fails its check.
  std::string login = "bob";
  TQ3XSecureString password("pw");
  EXPECT_ANY_THROW(CreateLoginPasswordRequester()->Request("?", login, password, nullptr));
}

}  // namespace q3x::ui_services_test
