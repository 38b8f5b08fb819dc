// The online status scene made by its factory, in a real window under Xvfb
// and openbox, over a recording main scene: what a click sends, what
// opening the scene checks (and that it sends nothing), the glyph's colour
// read from the shot, and the main scene's later changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusFmxSceneViewImpl.h"
#include "Client/Src/UI/Scene/OnlineStatus/Impl/Q3XOnlineStatusSceneFactoryImpl.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XMainSceneFakes.h"
#include "Support/Q3XTestStageController.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXHelper.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x::online_status_test {

namespace drv = ui::test;
using enum UserOnlineStatusType;

// The main scene: keeps the status, records what is sent, and tells its
// listeners of a change the test makes.
class TPresenceMainScene : public test::TRecordingMainSceneController {
 public:
  Ptr<IQ3XConnectInfos> GetMyConnectInfos() override { return Infos; }
  void SetMyOnlineStatus(UserOnlineStatusType AStatus) override {
    Sent.push_back(AStatus);
    OnlineStatus = AStatus;
  }
  void AddListener(const Ptr<IQ3XOnlineStatusListener>& AListener) override {
    Listeners.push_back(AListener);
  }
  void RemoveListener(const Ptr<IQ3XOnlineStatusListener>& AListener) override {
    std::erase(Listeners, AListener);
  }
  void Change(UserOnlineStatusType AStatus) {
    OnlineStatus = AStatus;
    for (const auto& l : std::vector(Listeners))
      l->OnlineStatusChanged(Ptr<IQ3XMainSceneController>(this), AStatus);
  }
  Ptr<IQ3XConnectInfos> Infos;
  std::vector<UserOnlineStatusType> Sent;
  std::vector<Ptr<IQ3XOnlineStatusListener>> Listeners;
};

class TStageFactory : public TInterfacedObject, public IQ3XWindowedStageFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWindowedStageFactory)
  Ptr<IQ3XStageController> CreateStage(const std::string&, int32_t, int32_t, int32_t, int32_t, bool, bool,
                                       bool, TNotifyEvent, const std::string&,
                                       const Ptr<IQ3XWindowPositionPersistence>&, ui::WindowState) override {
    return nullptr;
  }
  Ptr<IQ3XWindowedStageFormAccessor> GetLastWindowedStageFormAccessor() override { return nullptr; }
};

class OnlineStatusSceneTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    UIFrameworkInitialize();
    ui::StyleBook book;
    ASSERT_TRUE(book.loadFromText(ui::DefaultStyleText()));
    ui::StyleBook::switchTo(std::move(book));
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    Main->Infos = CreateConnectInfos();
    Main->Infos->SetFirstName("Ann");
    Main->Infos->SetLastName("Lee");
  }
  void TearDown() override {
    Close();
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  void Close() {
    if (Controller) FinalizeIntf(Controller);
    Controller.reset();
    ui::Form::HideAll();
    FForm.reset();
    ProcessMainThreadQueue();
  }
  void Open(UserOnlineStatusType AStatus) {
    Main->OnlineStatus = AStatus;
    auto factory =
        Make<TQ3XOnlineStatusSceneFactory>(Ptr<IQ3XWindowedStageFactory>(Make<TStageFactory>()),
                                           Ptr<IQ3XMainMenuManager>(Make<test::TRecordingMenuManager>()),
                                           MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>());
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel("mainScene", Ptr<IQ3XMainSceneController>(Main));
    Controller = factory->CreateScene(model, Ptr<IQ3XStageController>(Make<test::TTestStageController>()));
    ASSERT_TRUE(Controller);
    EXPECT_EQ(Controller->GetSceneName(), "onlineStatusScene");
    View = dynamic_cast<TQ3XOnlineStatusFmxSceneView*>(
        Query<IQ3XFmxSceneView>(Controller->GetSceneView()).get());
    ASSERT_NE(View, nullptr);
    FForm = std::make_unique<ui::Form>();
    FForm->setBounds(80, 80, 360, 420);
    View->GetFmxScene()->setParent(FForm.get());
    ASSERT_TRUE(drv::ShowAndFocus(*FForm));
  }
  std::string Checked() {
    std::string checked;
    for (ui::RadioButton* b : {View->OnlineTabRadioButton, View->BusyTabRadioButton, View->AwayTabRadioButton,
                               View->HiddenTabRadioButton})
      if (b->isChecked()) checked += (checked.empty() ? "" : ",") + b->text();
    return checked;
  }
  // The colour at the glyph's centre in the window's shot, once the window
  // shows it (a window just mapped may still show a blend for a frame).
  ui::AlphaColor GlyphColor(const std::string& AShot, ui::AlphaColor AExpected) {
    ui::AlphaColor seen = 0;
    drv::PumpUntil([&] {
      ui::Bitmap shot;
      if (!drv::WaitFrame(*FForm) || !drv::SaveShot(*FForm, AShot, &shot)) return false;
      const ui::RectF r = View->IdentityGlyph->absoluteRect();
      const int x = static_cast<int>(r.x + r.width / 2), y = static_cast<int>(r.y + r.height / 2);
      if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return false;
      seen = shot.pixel(x, y);
      return seen == AExpected;
    });
    return seen;
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::unique_ptr<ui::Form> FForm;
  Ptr<TPresenceMainScene> Main = Make<TPresenceMainScene>();
  Ptr<IQ3XSceneController> Controller;
  TQ3XOnlineStatusFmxSceneView* View = nullptr;
};

// Opening the scene shows the presence (forced ones as their plain kind)
// with its glyph colour and text, and sends nothing.
TEST_F(OnlineStatusSceneTest, OpeningShowsThePresenceAndSendsNothing) {
  const struct {
    UserOnlineStatusType Status;
    const char* Checked;
    ui::AlphaColor Glyph;
    const char* Shot;
  } cases[] = {
      {ONLINE, "Online", 0xFF189D3D, "online_status_online"},
      {AWAY, "Away", 0xFFF29C64, "online_status_away"},
      {FORCE_AWAY, "Away", 0xFFF29C64, "online_status_force_away"},
      {FORCE_OFFLINE, "Hidden", 0xFFC7C7CA, "online_status_force_offline"},
      {BUSY, "Busy", 0xFFE82B4D, "online_status_busy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Shot);
    Open(c.Status);
    EXPECT_EQ(Checked(), c.Checked);
    EXPECT_EQ(View->IdentityStatusText->text(), c.Checked);
    EXPECT_EQ(View->IdentityName->text(), "Ann Lee");
    drv::Pump(20);
    EXPECT_TRUE(Main->Sent.empty());
    EXPECT_EQ(GlyphColor(c.Shot, c.Glyph), c.Glyph);
    Close();
  }
}

// A click on a choice sends it ("Hidden" is OFFLINE); a change the main
// scene makes shows without being sent back.
TEST_F(OnlineStatusSceneTest, AClickSendsTheChoiceAndAChangeFromTheMainSceneOnlyShows) {
  Open(ONLINE);
  ASSERT_EQ(Main->Listeners.size(), 1u);
  drv::Click(*View->HiddenTabRadioButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return !Main->Sent.empty(); }));
  EXPECT_EQ(Main->Sent, std::vector<UserOnlineStatusType>{OFFLINE});
  Main->Sent.clear();
  Main->Change(FORCE_AWAY);
  EXPECT_EQ(Checked(), "Away");
  EXPECT_EQ(View->DisplayType(), EOnlineStatusDisplayType::osdtAWAY);
  drv::Pump(20);
  EXPECT_TRUE(Main->Sent.empty());
  drv::Click(*View->BusyTabRadioButton);
  ASSERT_TRUE(drv::PumpUntil([&] { return !Main->Sent.empty(); }));
  EXPECT_EQ(Main->Sent, std::vector<UserOnlineStatusType>{BUSY});
  FinalizeIntf(Controller);
  EXPECT_TRUE(Main->Listeners.empty());
}

}  // namespace q3x::online_status_test
