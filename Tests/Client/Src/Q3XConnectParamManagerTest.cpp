// The connection parameters taken from the program's first argument or,
// when it has none, from the X clipboard (owned by xclip in another process
// on a private X server), and the observers told when they register.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Client/Src/Q3XConnectParamManager.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XXSession.h"
#include "Support/Q3XXclip.h"
#include "UI/Q3XApplicationParams.h"
#include "UI/Q3XSceneRouting.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x::connect_param_manager_test {

namespace drv = ui::test;

const char* const kClipboardLink =
    "q3x://meet.example.org:8443/meet/?l=alice%40example.org&p=S3cret&umi=U-1&sumi=123456&pinCode=4321"
    "&a=otpLogin&nickname=Alice&language=fr";
const char* const kArgumentLink = "q3x://other.example.org/?l=bob@example.org";

// Records each update: the subject and whether the parameters were filled
// by then.
class TRecordingObserver final : public TQ3XWeakInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XObserver)
  explicit TRecordingObserver(bool* ADestroyed = nullptr) : FDestroyed(ADestroyed) {}
  ~TRecordingObserver() override {
    if (FDestroyed) *FDestroyed = true;
  }
  void Update(const IInterfacePtr& AObservable) override {
    Subjects.push_back(AObservable);
    FilledWhenUpdated.push_back(GetApplicationParams()->Initialized());
  }
  std::vector<IInterfacePtr> Subjects;
  std::vector<bool> FilledWhenUpdated;

 private:
  bool* FDestroyed;
};

class ConnectParamManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    FreshParameters();
  }
  // A parameters record that nothing has filled yet, and a clipboard
  // object made after the toolkit started.
  static void FreshParameters() {
    UIFrameworkShutdown();
    UIFrameworkInitialize();
  }
  // The clipboard owned by xclip with AText until the returned owner goes.
  std::unique_ptr<test::TXclip> OwnClipboard(const std::string& AText) {
    auto owner = std::make_unique<test::TXclip>(FDir, AText);
    EXPECT_TRUE(owner->Ok());
    EXPECT_TRUE(drv::PumpUntil([&] { return ui::Clipboard::text() == AText; }, 10000));
    return owner;
  }

  test::TTempDir FDir;
};

TEST_F(ConnectParamManagerTest, AClipboardLinkFillsTheParametersWithoutArguments) {
  auto owner = OwnClipboard(kClipboardLink);
  Ptr<IQ3XConnectParamManager> manager = TQ3XConnectParamManager::Create({});
  const TQ3XApplicationParams* params = GetApplicationParams();
  ASSERT_TRUE(params->Initialized());
  EXPECT_EQ(params->Q3XUrl(), kClipboardLink);
  EXPECT_EQ(params->QMDSAddress(), "https://meet.example.org:8443/meet/");
  EXPECT_EQ(params->Login(), "alice@example.org");
  EXPECT_TRUE(params->Password() == "S3cret");
  EXPECT_EQ(params->UniqueMeetingId(), "U-1");
  EXPECT_EQ(params->ShortMeetingId(), "123456");
  EXPECT_EQ(params->PinCode(), "4321");
  EXPECT_EQ(params->Action(), "otpLogin");
  EXPECT_EQ(params->Nickname(), "Alice");
  EXPECT_EQ(params->Language(), wlFr);

  // Registered later, told at once with the manager as the subject; held
  // weakly, so releasing it destroys it.
  bool destroyed = false;
  {
    Ptr<TRecordingObserver> observer = Make<TRecordingObserver>(&destroyed);
    manager->AddObserver(Ptr<IQ3XObserver>(observer));
    ASSERT_EQ(observer->Subjects.size(), 1u);
    EXPECT_TRUE(SameObject(observer->Subjects[0], manager));
    EXPECT_EQ(observer->FilledWhenUpdated, std::vector<bool>{true});
  }
  EXPECT_TRUE(destroyed);
  manager->AddObserver(nullptr);
  manager->RemoveObserver(nullptr);
}

TEST_F(ConnectParamManagerTest, OnlyTheFirstArgumentOrAClipboardLinkIsTaken) {
  struct TCase {
    const char* Name;
    const char* Clipboard;
    std::vector<std::string> Arguments;
    const char* Login;  // null: nothing filled
  } cases[] = {
      {"a link as the first argument wins over the clipboard",
       kClipboardLink,
       {kArgumentLink, "/silent"},
       "bob@example.org"},
      {"a switch first, the link second", kClipboardLink, {"/silent", kArgumentLink}, nullptr},
      {"a clipboard text that is no link", "see you at ten", {}, nullptr},
      {"a clipboard link without a server", "q3x:?l=carol@example.org", {}, nullptr},
      {"another scheme as the first argument", kClipboardLink, {"https://meet.example.org/?l=bob"}, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FreshParameters();
    auto owner = OwnClipboard(c.Clipboard);
    Ptr<IQ3XConnectParamManager> manager = TQ3XConnectParamManager::Create(c.Arguments);
    const TQ3XApplicationParams* params = GetApplicationParams();
    EXPECT_EQ(params->Initialized(), c.Login != nullptr);
    EXPECT_EQ(params->Login(), c.Login ? c.Login : "");
    Ptr<TRecordingObserver> observer = Make<TRecordingObserver>();
    manager->AddObserver(Ptr<IQ3XObserver>(observer));
    EXPECT_EQ(observer->Subjects.size(), 1u);
    manager->RemoveObserver(Ptr<IQ3XObserver>(observer));
  }
}

}  // namespace q3x::connect_param_manager_test
