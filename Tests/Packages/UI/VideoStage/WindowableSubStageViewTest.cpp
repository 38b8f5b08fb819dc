// Detachable video tiles under the shared X session with openbox: the
// detach button pressed through XTest, the tile's window closed through the
// window manager, gathering all windows, full screen, a tile that goes while
// detached, the bar's sizes and the sub-stage factories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XFullScreenManager.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XXSession.h"
#include "UI/Q3XFMXSubStageFactoryImpl.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XWindowableFMXSubStageViewImpl.h"
#include "UI/Q3XWindowedFmxStageViewer.h"

namespace q3x::test {
namespace {

namespace drv = ui::test;

// Counts what the tiles announce on the bus.
class TWindowMessages final : public TInterfacedObject, public IQ3XBusReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBusReceiver)
  void BusMessageReceived(const IInterfacePtr&, const std::string& ASourceChannel) override {
    // The channel name alone tells the two events apart; the message itself is not looked at.
    if (ASourceChannel == cBusChannel_Gui_UserDetachWindow) ++Detached;
    if (ASourceChannel == cBusChannel_Gui_UserAttachWindow) ++Attached;
  }
  int Detached = 0, Attached = 0;
};

// One tile made by the windowable factory, docked in the test's area.
struct TTile {
  Ptr<IQ3XStageController> Stage;
  // Keeps nothing alive: the view belongs to Stage, so don't use this pointer once Stage has been
  // finalized.
  TQ3XWindowableFMXSubStageView* View = nullptr;
  // Raised by the handler that AddTile installs, once for each change between docked and detached.
  int Changes = 0;
  ui::Control* Root() const { return View->GetFmxRoot(); }
};

class WindowableSubStageViewTest : public testing::Test {
 protected:
  void SetUp() override {
    // The X session has to be ready and the application started before a form can be made, hence
    // the fatal checks first.
    ASSERT_TRUE(GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(Messages), cBusChannel_Gui_UserDetachWindow, false);
    GetBus()->Subscribe(Ptr<IQ3XBusReceiver>(Messages), cBusChannel_Gui_UserAttachWindow, false);
    Form = std::make_unique<ui::Form>();
    Form->setBounds(30, 30, 900, 600);
    Area = new ui::Layout(Form.get());
    Area->setParent(Form.get());
    Area->setBounds({0, 0, 900, 600});
    // The tests keep their own references to both collaborators, to switch full screen on and to
    // let the scene factory go.
    Factory = Make<TQ3XWindowableFMXSubStageFactory>(Ptr<IQ3XGenericSceneFactory>(Scenes), FullScreen);
  }
  void TearDown() override {
    for (TTile& t : Tiles) {
      // The handler goes first: finalizing a detached tile attaches it again, and the handler
      // would then write into an entry that is about to be removed.
      if (t.View) t.View->SetOnWindowedChange(nullptr);
      FinalizeAndNil(t.Stage);
    }
    Tiles.clear();
    // Runs what the tiles left in the queue while the receiver and the form still exist; the form
    // goes last because the tiles were docked in it.
    ProcessMainThreadQueue();
    GetBus()->UnSubscribe(Ptr<IQ3XBusReceiver>(Messages));
    Form.reset();
  }
  TTile& AddTile(const std::string& AID) {
    Tiles.emplace_back();
    // The handler below keeps this reference, so the entry must not move when more tiles are
    // added.
    TTile& t = Tiles.back();
    t.Stage = Factory->CreateStage(320, 240, AID);
    t.View = dynamic_cast<TQ3XWindowableFMXSubStageView*>(t.Stage->GetStageView().get());
    t.View->GetFmxRoot()->setParent(Area);
    // Tiles of 320 stand 330 apart: the first at x = 20, the second at 350.
    t.View->GetFmxRoot()->setPosition({20.f + 330 * (Tiles.size() - 1), 20});
    t.View->SetOnWindowedChange([&t](TObject*) { ++t.Changes; });
    return t;
  }
  // The tile's own window.
  static TQ3XWindowedFmxStageViewer* WindowOf(TTile& ATile) {
    // Works for a docked tile too, as the window is made along with the tile and stays hidden
    // until the first detach.
    return dynamic_cast<TQ3XWindowedFmxStageViewer*>(ATile.View->Window().get());
  }

  Ptr<TWindowMessages> Messages = Make<TWindowMessages>();
  Ptr<TQ3XGenericSceneFactory> Scenes = Make<TQ3XGenericSceneFactory>();
  Ptr<IQ3XFullScreenManager> FullScreen =
      MakeAs<IQ3XFullScreenManager, TQ3XFullScreenManager>(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  Ptr<IQ3XFMXSubStageFactory> Factory;
  std::unique_ptr<ui::Form> Form;
  ui::Layout* Area = nullptr;
  std::deque<TTile> Tiles;  // stable: the tiles' handlers point into it
};

TEST_F(WindowableSubStageViewTest, ANewSubStageIsAttachedWithItsWindowHidden) {
  TTile& t = AddTile("tile-1");
  EXPECT_EQ(t.Root()->width(), 320);
  EXPECT_EQ(t.Root()->height(), 240);
  EXPECT_FALSE(t.View->IsWindowed());
  EXPECT_EQ(t.Root()->parent(), Area);
  ASSERT_NE(WindowOf(t), nullptr);
  EXPECT_FALSE(WindowOf(t)->visible());
  EXPECT_EQ(WindowOf(t)->caption(), "tile-1");
  ASSERT_TRUE(t.View->UndockButton() && t.View->PodiumButton());
  // The attach button doesn't exist before the first detach, so code that uses it has to allow for
  // null.
  EXPECT_EQ(t.View->DockButton(), nullptr);
  EXPECT_EQ(t.View->UndockButton()->styleName(), "undock_buttonstyle");
  EXPECT_EQ(t.View->PodiumButton()->styleName(), "out_podium_buttonstyle");
  EXPECT_TRUE(t.View->Bar()->visible());
  t.View->SetWindowed(false);  // already attached: nothing
  // Asking for the state the tile is already in must neither call the handler nor announce
  // anything.
  EXPECT_EQ(t.Changes, 0);
  EXPECT_EQ(Messages->Attached, 0);
  t.View->SetPodiumState(true);
  EXPECT_EQ(t.View->PodiumButton()->styleName(), "in_podium_buttonstyle");
}

TEST_F(WindowableSubStageViewTest, TheDetachButtonAndClosingTheWindow) {
  TTile& t = AddTile("tile-detach");
  auto* picture = new ui::Rectangle();  // the tile's content, freed with its root
  picture->setParent(t.Root());
  picture->setAlign(ui::Align::Client);
  picture->setFillColor(0xFF3050D0);
  EXPECT_EQ(t.Root()->children().back(), t.View->Bar()) << "content joins under the bar";
  // The click goes through the X server, so the form has to be on screen and in focus before the
  // button can receive it.
  ASSERT_TRUE(drv::ShowAndFocus(*Form));
  drv::Click(*t.View->UndockButton());
  // The press comes back as an X event, so the state changes only while the loop is pumped.
  ASSERT_TRUE(drv::PumpUntil([&] { return t.View->IsWindowed(); }));
  EXPECT_EQ(Messages->Detached, 1);
  EXPECT_EQ(t.Changes, 1);
  TQ3XWindowedFmxStageViewer* window = WindowOf(t);
  EXPECT_EQ(t.Root()->parent(), window->GetFmxRoot());
  EXPECT_TRUE(window->visible());
  // Detached, the root fills its window; once docked it returns to Align::None, so that the area's
  // owner can place it again.
  EXPECT_EQ(t.Root()->align(), ui::Align::Client);
  EXPECT_FALSE(t.View->UndockButton()->visible());
  EXPECT_FALSE(t.View->PodiumButton()->visible());
  ASSERT_TRUE(t.View->DockButton());
  EXPECT_TRUE(t.View->DockButton()->visible());
  // Wait for a drawn frame first: the window gets its real size from the window manager, some time
  // after it is shown.
  ASSERT_TRUE(drv::WaitFrame(*window));
  // The tile fills its window.
  EXPECT_TRUE(drv::PumpUntil([&] { return t.Root()->width() == t.Root()->parentControl()->width(); }));
  drv::SaveShot(*window, "windowable-tile-detached");

  const char* display = std::getenv("DISPLAY");
  // Finds the window by its caption, which is the tile's ID, and asks again until the request
  // succeeds.
  ASSERT_TRUE(drv::PumpUntil([&] { return RequestWindowClose(display ? display : "", "tile-detach"); }));
  ASSERT_TRUE(drv::PumpUntil([&] { return !t.View->IsWindowed(); }));
  EXPECT_EQ(Messages->Attached, 1);
  EXPECT_EQ(Messages->Detached, 1);
  // One change for the detach and one for the attach: closing the window docks the tile instead of
  // destroying it.
  EXPECT_EQ(t.Changes, 2);
  EXPECT_EQ(t.Root()->parent(), Area);
  EXPECT_EQ(t.Root()->align(), ui::Align::None);
  EXPECT_TRUE(t.View->UndockButton()->visible());
  EXPECT_FALSE(window->visible());
}

TEST_F(WindowableSubStageViewTest, GatheringBringsEveryTileBackWithoutAMessage) {
  for (int i = 0; i < 3; ++i) AddTile("gathered-" + std::to_string(i)).View->SetWindowed(true);
  for (TTile& t : Tiles) EXPECT_TRUE(t.View->IsWindowed());
  // One message on the bus reaches all three tiles; the test doesn't touch their views.
  GetBus()->Send(cBusChannel_Gui_UserGatherAllWindows, nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] {
    // The tiles may do the work in the main thread queue, so each poll runs the queue before
    // looking at the state.
    ProcessMainThreadQueue();
    for (TTile& t : Tiles)
      if (t.View->IsWindowed()) return false;
    return true;
  }));
  for (TTile& t : Tiles) {
    // One call for SetWindowed(true) and one for the return: the handler is told about gathering
    // even though the bus is not.
    EXPECT_EQ(t.Changes, 2);
    EXPECT_EQ(t.Root()->parent(), Area);
  }
  EXPECT_EQ(Messages->Attached, 0);
}

TEST_F(WindowableSubStageViewTest, FullScreenAttachesAnnouncedAndHidesTheBar) {
  TTile& t = AddTile("full");
  t.View->SetWindowed(true);
  FullScreen->SetFullScreen(true);
  // Read without pumping: SetFullScreen has to bring the tile back before it returns.
  EXPECT_FALSE(t.View->IsWindowed());
  EXPECT_EQ(Messages->Attached, 1);
  EXPECT_FALSE(t.View->Bar()->visible());
  t.View->ShowButtons();
  // ShowButtons can't override full screen; the bar returns only when full screen ends.
  EXPECT_FALSE(t.View->Bar()->visible());
  FullScreen->SetFullScreen(false);
  EXPECT_TRUE(t.View->Bar()->visible());
  // A toolbar hides the bar whatever ShowButtons said.
  t.View->SetIsToolbar(true);
  EXPECT_FALSE(t.View->Bar()->visible());
  EXPECT_EQ(t.Root()->parent(), Area->parent());  // the strip goes one level up
  EXPECT_EQ(t.Root()->height(), 33);
  t.View->SetIsToolbar(false);
  EXPECT_TRUE(t.View->Bar()->visible());
  // The tile has to remember the parent it had before it became a toolbar, or it would stay one
  // level too high.
  EXPECT_EQ(t.Root()->parent(), Area);
}

TEST_F(WindowableSubStageViewTest, ATileThatGoesWhileDetachedIsAnnouncedAttached) {
  TTile& t = AddTile("leaving");
  t.View->SetWindowed(true);
  // Leaves the bus message as the one trace of the attach that finalizing causes.
  t.View->SetOnWindowedChange(nullptr);
  FinalizeAndNil(t.Stage);
  EXPECT_EQ(Messages->Attached, 1);
  // Empties the list so that TearDown doesn't call through View, whose stage is already gone.
  Tiles.clear();
}

TEST_F(WindowableSubStageViewTest, TheBarSpansTheTileAndGrowsWithIt) {
  // The bar takes a fifth of the tile's height, held between 25 and 33: 100 / 5 = 20 becomes 25,
  // 150 gives 30, and 400 / 5 = 80 becomes 33.
  EXPECT_EQ(SubStageBarHeight(100), 25);
  TTile& t = AddTile("bar");
  // The attach button, made at the first detach, follows the bar as the
  // others do.
  t.View->SetWindowed(true);
  // Attaching hides the button but keeps it, so the loop below can measure it on a docked tile.
  t.View->SetWindowed(false);
  ASSERT_TRUE(t.View->DockButton());
  const struct {
    float Height, Bar;
  } rows[] = {{100, 25}, {110, 25}, {150, 30}, {160, 32}, {165, 33}, {400, 33}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Height);
    t.Root()->setSize({300, row.Height});
    EXPECT_EQ(t.View->Bar()->height(), row.Bar);
    EXPECT_EQ(t.View->Bar()->width(), 300);
    // The bar sits on the bottom edge: in a height of 150 it is 30 high at y = 120, with buttons
    // 30 - 4 = 26 wide.
    EXPECT_EQ(t.View->Bar()->position().y, row.Height - row.Bar);
    EXPECT_EQ(t.View->UndockButton()->width(), row.Bar - 4);
    EXPECT_EQ(t.View->DockButton()->width(), row.Bar - 4);
  }
  t.View->SetButtonsAtTop();
  EXPECT_EQ(t.View->Bar()->position().y, 0);
}

// The bar stays above what joins the tile, and reading the tile's size
// changes nothing on screen.
TEST_F(WindowableSubStageViewTest, ContentJoinsUnderTheBarAndTheSizeGettersChangeNothing) {
  TTile& t = AddTile("z-order");
  auto* scene = new ui::Layout();  // freed with the tile's root
  scene->setParent(t.Root());
  // The last child is drawn in front, so the bar has to move behind nothing when content joins
  // after it.
  EXPECT_EQ(t.Root()->children().back(), t.View->Bar());
  // Something the owner raised on purpose stays in front of the bar.
  auto* overlay = new ui::Rectangle();
  overlay->setParent(t.Root());
  overlay->bringToFront();
  ASSERT_EQ(t.Root()->children().back(), overlay);
  EXPECT_EQ(t.View->GetWidth(), 320);
  EXPECT_EQ(t.View->GetHeight(), 240);
  // A getter that put the bar back in front would cover the overlay just by being asked for a
  // size.
  EXPECT_EQ(t.Root()->children().back(), overlay);
}

TEST_F(WindowableSubStageViewTest, TheFactoriesNeedALiveSceneFactory) {
  {
    TLogCapture log(true);
    // A missing scene factory is refused in the constructor, with a logged assert, and not at the
    // first CreateStage.
    EXPECT_ANY_THROW(Make<TQ3XWindowableFMXSubStageFactory>(nullptr, nullptr));
    EXPECT_TRUE(LoggedAssert(log, "gfna"));
    EXPECT_ANY_THROW(Make<TQ3XFMXSubStageFactory>(nullptr));
  }
  auto plain = MakeAs<IQ3XFMXSubStageFactory, TQ3XFMXSubStageFactory>(Ptr<IQ3XGenericSceneFactory>(Scenes));
  Ptr<IQ3XStageController> menu = plain->CreateStage(320, 640, "ignored");
  ASSERT_TRUE(menu);
  auto view = Query<IQ3XFmxStageView>(menu->GetStageView());
  ASSERT_TRUE(view);
  // The plain factory's tiles can't be detached, so callers must query for the windowable
  // interface and expect that it may be absent.
  EXPECT_FALSE(Supports<IQ3XWindowableFmxSubStageView>(IInterfacePtr(view)));
  EXPECT_EQ(view->GetFmxRoot()->height(), 640);
  FinalizeAndNil(menu);
  // Drops the last strong reference. Both factories then return null, which shows that they don't
  // keep the scene factory alive and that callers of CreateStage must check the result.
  Scenes.reset();
  EXPECT_EQ(plain->CreateStage(320, 240, ""), nullptr);
  EXPECT_EQ(Factory->CreateStage(320, 240, "late"), nullptr);
}

}  // namespace
}  // namespace q3x::test
