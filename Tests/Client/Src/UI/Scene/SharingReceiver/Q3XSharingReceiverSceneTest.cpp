// The viewer's tile of a share: the view on a real window (its toolbar, its
// layers, the mapping of the pointer onto the shared picture, the keys and
// clicks it forwards or keeps), and the controller between the view, the
// video stage, the application bus and the communication groups.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/Q3XMeetingConnectionDoubles.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverFMXSceneViewImpl.h"
#include "Client/Src/UI/Scene/SharingReceiver/Impl/Q3XSharingReceiverSceneControllerImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingData.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XBusClientChannelMapConst.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XBusSimpleImpl.h"
#include "Support/Q3XSimulatedClock.h"

namespace q3x::sharing_receiver_scene_test {
namespace {

namespace drv = ui::test;

// What the view handed to the input listener, one line per call.
class TRecordingListener final : public TInterfacedObject, public IQ3XInputListener {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInputListener)
  void SetEnabled(bool A) override { Enabled = A; }
  // The view reads this flag to tell whether its viewer is in control: while it is true a click
  // moves no podium. The record methods below ignore it, so a test sees forwarded calls even while
  // the flag is false.
  bool IsEnabled() override { return Enabled; }
  // The callback is dropped, so nothing flows back from the listener; tests read Calls instead.
  void SetCallback(const Ptr<IQ3XInputListenerCallback>&) override {}
  // The coordinates are positions on the remote extent of 32768 units, not pixels: the middle of
  // the painted picture arrives as "move 16384 16384".
  void SendMouseMove(int32_t AX, int32_t AY) override { Calls.push_back(Format("move %d %d", AX, AY)); }
  void SendMouseInput(int32_t AX, int32_t AY, ui::MouseButton AButton, bool ADown) override {
    // The button is written as its enum number, so a left press at the picture's top left corner
    // reads "button 0 0 0 down": x, y, button, direction.
    Calls.push_back(Format("button %d %d %d %s", AX, AY, int(AButton), ADown ? "down" : "up"));
  }
  // A wheel call carries no position, so the view itself has to know whether the pointer is over
  // the picture before it makes this call.
  void SendMouseWheel(int32_t ADelta) override { Calls.push_back(Format("wheel %d", ADelta)); }
  // The shift state is not recorded, so no expectation on Calls covers it. The character is
  // written as a decimal code unit: U+00E9 shows as 233, and a key without a character shows as 0.
  void SendKeyboardInput(uint16_t AKey, char16_t AChar, ui::ShiftState, bool ADown) override {
    Calls.push_back(Format("key %d %d %s", int(AKey), int(AChar), ADown ? "down" : "up"));
  }
  bool Enabled = false;
  // Calls of all kinds share one list, so their order can be checked too. Tests clear it after
  // their preparation when they compare counts or whole lists.
  std::vector<std::string> Calls;
};

// Gives distinct colours for group 3, for no group (-1) and for the rest, so that a test can tell
// from the colour which group id the view asked for.
class TViewerColours final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t AGroupId) override {
    // The text is "$" and eight hex digits, alpha first: "$FF2080C0" for group 3 must end up as
    // the colour 0xFF2080C0 on the fusion mask. Group 5, used when presence mode ends, takes the
    // last branch.
    return AGroupId == 3 ? "$FF2080C0" : AGroupId == -1 ? "$FF808080" : "$FFC04020";
  }
};

// What the view asked of its controller.
class TViewerControllerDouble final : public TQ3XWeakInterfacedObject,
                                      public IQ3XSharingReceiverSceneController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XSceneController, IQ3XSharingReceiverSceneController)
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return nullptr; }
  std::string GetSceneName() override { return "sharingReceiverScene"; }
  TQ3XCommAddress GetCommAddress() override { return {}; }
  void SetAspectInfos(float AAspectRatio, float AAdditionalHeight) override {
    // Four decimals for the ratio and none for the height: 1280 × 1024 is recorded as "aspect
    // 1.2500 33". Expectations compare this text exactly, so a change of format breaks them.
    Calls.push_back(Format("aspect %.4f %.0f", AAspectRatio, AAdditionalHeight));
  }
  void TogglePodium() override { Calls.push_back("toggle podium"); }
  void ExclusivePodium() override { Calls.push_back("exclusive podium"); }
  void ApartCommunication() override { Calls.push_back("apart"); }
  std::vector<std::string> Calls;
};

// Keeps the paint callback the view registers, so that a test can say
// where the picture was painted.
class TPaintedRenderer final : public TQ3XWeakInterfacedObject, public IQ3XCrossVideoRenderer {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCrossVideoRendererCallbackAdder, IQ3XCrossVideoRenderer)
  void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>& A) override { Callback = A; }
  // Kept so that a test can check that the picture is drawn inside the view's Viewer control.
  void SetParent(ui::Object* A) override { Parent = A; }
  void SetInputFrameSize(int32_t, int32_t, TQ3XColorFormat) override {}
  void GetInputFrameSize(int32_t& AWidth, int32_t& AHeight) override { AWidth = AHeight = 0; }
  void SetOnInputFrameSizeEvent(const TNotifyEvent&) override {}
  void SetSize(int32_t, int32_t) override {}
  void RenderFrame(const Ptr<IQ3XMediaSample>&) override {}
  // Plays the renderer's part just before it draws: ARect becomes the picture's place in the
  // viewer, against which pointer positions are mapped. Callback must be set, so the view has to
  // be given this renderer first, as SetUp does.
  void Painted(const TRectF& ARect) { Callback->BeforePaint({}, ARect); }
  Ptr<IQ3XCrossVideoRendererCallback> Callback;
  ui::Object* Parent = nullptr;
};

// The real view between doubles: the listener, the controller and the renderer record what the
// view does to them, and tests call the view's handlers directly or click it through the driver.
// Members are destroyed in reverse order, so View goes before the doubles and the window.
struct SharingReceiverView : ::testing::Test {
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once and gtest then skips the test body but still runs
    // TearDown, which is why TearDown checks View for null.
    ASSERT_TRUE(Window.Start(true));
    ASSERT_TRUE(Texts.Loaded);
    // Create hands back a plain pointer; the View reference taken from it next is what the fixture
    // holds the object by. Object serves to reach the controls and handlers that the interface
    // does not offer.
    Object = TInterfacedFrame::Create<TQ3XSharingReceiverFMXSceneView>(
        Ptr<IQ3XInputListener>(Listener), MakeAs<IQ3XBubbleGroupColors, TViewerColours>());
    View = Ptr<IQ3XSharingReceiverSceneView>(static_cast<IQ3XSharingReceiverSceneView*>(Object));
    Object->SetController(Ptr<IQ3XSharingReceiverSceneController>(Controller));
    Object->GetFmxScene()->setParent(Window.Parent);
    Object->GetFmxScene()->setAlign(ui::Align::Client);
    // The view registers its paint callback with the renderer here. Without this step Painted
    // would have no callback to call.
    View->SetRenderer(Ptr<IQ3XCrossVideoRenderer>(Renderer));
    ASSERT_TRUE(Window.Show());
  }
  void TearDown() override {
    // The view is finalized before its reference is dropped, while the window and the doubles
    // still exist. Object must not be used after this.
    if (View) FinalizeIntf(View);
    View = nullptr;
  }
  test::RendererWindow Window;
  test::TEnglishTextsAndToasts Texts;
  Ptr<TRecordingListener> Listener = Make<TRecordingListener>();
  Ptr<TViewerControllerDouble> Controller = Make<TViewerControllerDouble>();
  Ptr<TPaintedRenderer> Renderer = Make<TPaintedRenderer>();
  TQ3XSharingReceiverFMXSceneView* Object = nullptr;
  Ptr<IQ3XSharingReceiverSceneView> View;
};

TEST(SharingViewerMapToRemote, MapsThePaintedPictureOntoTheFullExtent) {
  const TRectF picture{100, 50, 500, 250};  // 400 × 200 at (100, 50)
  struct TCase {
    ui::PointF At;
    TPointF Scale;
    std::optional<std::pair<int32_t, int32_t>> Want;
  };
  // The picture's extent is 32768 on each axis, whatever its size in pixels. For the last pixel,
  // (499 - 100) / 400 × 32768 = 32686.08 and (249 - 50) / 200 × 32768 = 32604.16, hence 32686 and
  // 32604. Left and top edges belong to the picture, right and bottom ones do not. With scale 2
  // the point (150, 75) first becomes (300, 150), the middle.
  const std::vector<TCase> cases = {
      {{100, 50}, {1, 1}, std::pair{0, 0}},           // the left and top edges
      {{300, 150}, {1, 1}, std::pair{16384, 16384}},  // the middle
      {{499, 249}, {1, 1}, std::pair{32686, 32604}},  // the last pixel
      {{500, 150}, {1, 1}, std::nullopt},             // the right edge is outside
      {{99, 150}, {1, 1}, std::nullopt},
      {{300, 250}, {1, 1}, std::nullopt},
      {{150, 75}, {2, 2}, std::pair{16384, 16384}},  // display scale first
      // 100.5 / 400 × 32768 = 8232.96: to the nearest.
      {{200.5f, 50}, {1, 1}, std::pair{8233, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(Format("%.1f,%.1f", c.At.x, c.At.y));
    // Both sides are optionals, so this one comparison covers the position as well as the
    // "outside" answer.
    EXPECT_EQ(SharingViewerMapToRemote(c.At, c.Scale, picture), c.Want);
  }
  // Nothing painted yet: nothing maps.
  EXPECT_EQ(SharingViewerMapToRemote({0, 0}, {1, 1}, TRectF{}), std::nullopt);
}

TEST_F(SharingReceiverView, ToolbarLayersAndFitFollowTheShare) {
  // At first: "Please wait", the fit button of a document share, nobody in
  // control, no sound, no placeholder.
  EXPECT_EQ(Object->SharingNameLabel->text(), "Please wait");
  EXPECT_TRUE(Object->ViewerFitButton->visible());
  EXPECT_FALSE(Object->ControlLayout->visible());
  EXPECT_FALSE(Object->HasSoundPanel->visible());
  EXPECT_FALSE(Object->EncryptedLayout->visible());
  EXPECT_EQ(Object->LoadingLabel->text(), "Loading...");
  // The picture and the pointer handlers share one control, so the painted rectangle and the
  // pointer positions are in the same coordinates.
  EXPECT_EQ(Renderer->Parent, Object->Viewer);
  EXPECT_TRUE(Object->Viewer->HasExclusiveKeyboardAccess());

  View->SetSharingName("Ann - Editor");
  View->SetControllingUserName("Bob");
  EXPECT_EQ(Object->SharingNameLabel->text(), "Ann - Editor");
  // The name goes to two labels, the toolbar's and the fusion's, so that it is already right when
  // presence mode swaps the layouts.
  EXPECT_EQ(Object->FusionName->text(), "Ann - Editor");
  EXPECT_TRUE(Object->ControlLayout->visible());
  EXPECT_EQ(Object->ControllingUserNameLabel->text(), "Bob");
  // An empty name means that nobody controls, and hides the whole layout rather than showing an
  // empty label.
  View->SetControllingUserName("");
  EXPECT_FALSE(Object->ControlLayout->visible());

  // Fit and actual size.
  View->SetRemoteSharingSize(1280, 720);
  // Lets the event loop run so that the layout is settled before the button is clicked at its
  // place on the window.
  drv::Pump(50);
  EXPECT_TRUE(Object->ViewerFit());
  EXPECT_EQ(Object->Viewer->align(), ui::Align::Client);
  // A click through the driver checks that the button is wired to the handler; the way back below
  // calls the handler itself.
  drv::Click(*Object->ViewerFitButton);
  EXPECT_FALSE(Object->ViewerFit());
  EXPECT_EQ(Object->Viewer->align(), ui::Align::None);
  // Out of fit mode the viewer is no longer stretched to its parent but takes the remote size
  // given above, one pixel for one.
  EXPECT_EQ(Object->Viewer->width(), 1280);
  EXPECT_EQ(Object->Viewer->height(), 720);
  Object->ViewerFitButtonClick();
  EXPECT_TRUE(Object->ViewerFit());

  // A multimedia share with sound: no fit button, the sound indicator.
  View->UpdateSharingMode(ssMultimedia, true);
  EXPECT_FALSE(Object->ViewerFitButton->visible());
  EXPECT_TRUE(Object->HasSoundPanel->visible());
  View->UpdateSharingMode(ssDocument, false);
  EXPECT_TRUE(Object->ViewerFitButton->visible());
  EXPECT_FALSE(Object->HasSoundPanel->visible());

  // The placeholder above the picture.
  View->UpdateEncryptionState(true);
  EXPECT_TRUE(Object->EncryptedLayout->visible());
  const auto& kids = Object->Viewer->children();
  // The last child is the topmost one. Were the placeholder earlier in the list, the picture could
  // be drawn over it.
  EXPECT_EQ(kids.back(), Object->EncryptedLayout);
  drv::Pump(50);
  Window.Shot("sharing_receiver_encrypted_placeholder");
  View->UpdateEncryptionState(false);
  EXPECT_FALSE(Object->EncryptedLayout->visible());
}

TEST_F(SharingReceiverView, SizesTellTheControllerOnlyOfNewProportionsAfterTheFirst) {
  View->SetRemoteSharingSize(1920, 1080);
  // The first size only sets the proportions to compare with, 1920 / 1080 = 1.7778, and is not
  // reported.
  EXPECT_TRUE(Controller->Calls.empty());
  View->SetRemoteSharingSize(1280, 1024);
  View->SetRemoteSharingSize(2560, 2048);  // the same proportions
  // A size without area changes nothing.
  View->SetRemoteSharingSize(1280, 0);
  // 1280 / 1024 = 1.25 differs from 1.7778 and is reported; 2560 / 2048 is 1.25 again and is not.
  // The size of height 0 must neither be reported nor be divided by.
  EXPECT_EQ(Controller->Calls, std::vector<std::string>{"aspect 1.2500 33"});
}

TEST_F(SharingReceiverView, PointerEventsGoOnlyOverThePictureAndTheWheelOnlyWhileThere) {
  // Until a picture has been painted no point maps to the remote side, so each event below would
  // be withheld without this call.
  Renderer->Painted({100, 50, 500, 250});
  Object->ViewerMouseMove(0, {300, 150});
  Object->ViewerMouseDown(ui::MouseButton::Left, 0, {100, 50});
  Object->ViewerMouseUp(ui::MouseButton::Left, 0, {100, 50});
  bool handled = false;
  // The wheel handler gets no point: it goes by where the pointer last was, here the picture's top
  // left corner, which counts as inside.
  Object->ViewerMouseWheel(0, 120, handled);
  EXPECT_TRUE(handled);
  // Off the picture (the letterbox beside it): nothing, the wheel neither.
  Object->ViewerMouseMove(0, {50, 150});
  // x = 520 lies beyond the right edge at 500, so the press is withheld, not moved to the nearest
  // point of the picture.
  Object->ViewerMouseDown(ui::MouseButton::Right, 0, {520, 150});
  // Reset, because the first wheel left it true and the check below would then prove nothing.
  handled = false;
  Object->ViewerMouseWheel(0, -120, handled);
  // A wheel off the picture is still marked as handled although it is not forwarded.
  EXPECT_TRUE(handled);
  EXPECT_EQ(Listener->Calls, (std::vector<std::string>{"move 16384 16384", "button 0 0 0 down",
                                                       "button 0 0 0 up", "wheel 120"}));
}

TEST_F(SharingReceiverView, KeyReleasesOfOneCharacterWithin250MsAreWithheld) {
  // Stands in for the clock, so the gaps between releases are exact and the test need not wait.
  test::TSimulatedTime sim;
  auto release = [&](char32_t AChar) {
    // Letters of both cases give the key code of the capital: 'a' is 97 - 32 = 65, the same as
    // 'A'.
    uint16_t key = uint16_t(AChar >= U'a' ? AChar - 32 : AChar);
    char32_t c = AChar;
    Object->ViewerKeyUp(key, c, 0);
  };
  auto press = [&](char32_t AChar) {
    uint16_t key = uint16_t(AChar >= U'a' ? AChar - 32 : AChar);
    char32_t c = AChar;
    Object->ViewerKeyDown(key, c, 0);
  };
  struct TCase {
    const char* Name;
    std::vector<char32_t> Releases;
    int64_t ApartMs;
    size_t Forwarded;
  };
  // Forwarded counts the releases that reach the listener out of two. The limit of 250 ms lies
  // between the tested gaps of 100 and 300. 'A' and 'a' count as one character, while 'a' and 'b'
  // do not hold each other back.
  const std::vector<TCase> cases = {
      {"'a' 100 ms apart", {U'a', U'a'}, 100, 1},
      {"'a' 300 ms apart", {U'a', U'a'}, 300, 2},
      {"'A' then 'a' 100 ms apart", {U'A', U'a'}, 100, 1},
      {"'a' then 'b' 100 ms apart", {U'a', U'b'}, 100, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A press forgets the character's release.
    for (char32_t r : c.Releases) press(r);
    // Drops the presses just recorded, so that the size checked below counts releases alone.
    Listener->Calls.clear();
    release(c.Releases[0]);
    sim->Advance(c.ApartMs);
    release(c.Releases[1]);
    EXPECT_EQ(Listener->Calls.size(), c.Forwarded);
    // Moves well past 250 ms so that the last release of this case cannot withhold one of the
    // next.
    sim->Advance(1000);
  }
  // A press in between: both releases go.
  press(U'a');
  // Cleared after the first press: the three calls expected at the end are release, press,
  // release. The two releases are 100 ms apart, which without the press would leave just one of
  // them.
  Listener->Calls.clear();
  release(U'a');
  sim->Advance(100);
  press(U'a');
  release(U'a');
  EXPECT_EQ(Listener->Calls.size(), 3u);
}

TEST_F(SharingReceiverView, KeysGoAsTheyCameAndACharacterBeyondOneUnitGoesAsNone) {
  uint16_t key = 72;
  char32_t c = U'H';
  Object->ViewerKeyDown(key, c, ui::ssShift);
  key = 13;
  c = U'\r';
  Object->ViewerKeyDown(key, c, 0);
  key = 0;
  c = U'\U0001F600';  // beyond one UTF-16 unit: not truncated into U+F600
  Object->ViewerKeyDown(key, c, 0);
  c = U'\u00E9';
  Object->ViewerKeyDown(key, c, 0);
  // The listener takes a char16_t. U+1F600 does not fit and goes as 0, while U+00E9 fits and goes
  // as 233 although its key code is 0. Return keeps its character, 13.
  EXPECT_EQ(Listener->Calls,
            (std::vector<std::string>{"key 72 72 down", "key 13 13 down", "key 0 0 down", "key 0 233 down"}));
}

// The sharer types a character on its key's release: a release after
// Shift's, which the toolkit reads as "h", still carries the press's "H".
TEST_F(SharingReceiverView, AReleaseCarriesTheCharacterItsPressGave) {
  test::TSimulatedTime sim;
  uint16_t key = 72;
  char32_t c = U'H';
  Object->ViewerKeyDown(key, c, ui::ssShift);
  c = U'h';
  // The character passed in is 'h' (104), yet the record below must say 72, the 'H' remembered
  // from the press of the same key.
  Object->ViewerKeyUp(key, c, 0);
  // Without a press of its own a release goes as it came.
  sim->Advance(1000);
  key = 74;
  c = U'j';
  Object->ViewerKeyUp(key, c, 0);
  // Key 74 was never pressed here, so its release keeps its own character, 'j' (106).
  EXPECT_EQ(Listener->Calls, (std::vector<std::string>{"key 72 72 down", "key 72 72 up", "key 74 106 up"}));
}

TEST_F(SharingReceiverView, ClicksMoveThePodiumOnlyWhileThisViewerDoesNotControl) {
  // A picture from the viewer's origin, so that the driver's click further down falls on it and is
  // forwarded.
  Renderer->Painted({0, 0, 640, 447});
  // The listener's flag is still false, which to the view means not in control: a click toggles
  // the podium and a double click asks for it exclusively.
  Object->ViewerClick();
  Object->ViewerDblClick();
  EXPECT_EQ(Controller->Calls, (std::vector<std::string>{"toggle podium", "exclusive podium"}));
  // In control: a click on the picture goes to the sharer, the podium stays.
  Controller->Calls.clear();
  Listener->Enabled = true;
  // A click through the window, not a direct call of a handler: the toolkit produces the move, the
  // press, the release and the click itself, and the view has to tell them apart.
  drv::Click(*Object->Viewer);
  std::vector<std::string> buttons;
  ASSERT_TRUE(drv::PumpUntil([&] {
    // The condition is polled repeatedly over the whole record, so the list is built anew each
    // time; otherwise one button call would be counted more than once.
    buttons.clear();
    for (const std::string& l : Listener->Calls)
      if (l.starts_with("button ")) buttons.push_back(l);
    return buttons.size() >= 2;
  }));
  EXPECT_TRUE(Controller->Calls.empty());
  // The pointer went there first: every move is forwarded.
  EXPECT_TRUE(Listener->Calls.front().starts_with("move ")) << Listener->Calls.front();
  // Only the end of the line is compared, button 0 and its direction, since the position depends
  // on the size of the window.
  EXPECT_TRUE(buttons[0].ends_with(" 0 down")) << buttons[0];
  EXPECT_TRUE(buttons[1].ends_with(" 0 up")) << buttons[1];
  // Presence mode: the mask's click, not the picture's.
  Listener->Enabled = false;
  View->EnableVideoPresenceMode(3);
  Object->ViewerClick();
  Object->FusionMaskClick();
  // One entry for two clicks: in presence mode the picture's click does nothing, and the mask's
  // click asks the controller to leave the communication group.
  EXPECT_EQ(Controller->Calls, std::vector<std::string>{"apart"});
}

TEST_F(SharingReceiverView, PresenceModeShowsTheFusionFramedInTheGroupColour) {
  EXPECT_EQ(Object->GroupId(), -1);
  EXPECT_EQ(Object->GroupColor(), "$FF808080");
  View->SetSharingName("Ann - Editor");
  View->EnableVideoPresenceMode(3);
  drv::Pump(50);
  EXPECT_TRUE(Object->FusionLayout->visible());
  EXPECT_FALSE(Object->NormalLayout->visible());
  EXPECT_FALSE(Object->ToolBarPanel->visible());
  // The same Viewer control is moved between the two layouts, not duplicated, so the renderer's
  // parent stays valid in both modes.
  EXPECT_EQ(Object->Viewer->parent(), Object->FusionContainer);
  EXPECT_EQ(Object->GroupId(), 3);
  EXPECT_EQ(Object->FusionMask->color(), 0xFF2080C0u);
  EXPECT_EQ(Object->LoadingLabel->text(), "");
  // 16:9 at 90 % of the layout's height, centred.
  const float h = Object->FusionLayout->height();
  // For a layout 400 high the container is 0.9 × 400 = 360 high and 360 × 16 / 9 = 640 wide. The
  // width follows from the height, not from the layout's own width. Half a pixel is allowed for
  // rounding.
  EXPECT_NEAR(Object->FusionContainer->height(), 0.9f * h, 0.5f);
  EXPECT_NEAR(Object->FusionContainer->width(), 0.9f * h * 16 / 9, 0.5f);
  EXPECT_NEAR(Object->FusionContainer->position().x,
              (Object->FusionLayout->width() - Object->FusionContainer->width()) / 2, 0.5f);
  Window.Shot("sharing_receiver_presence_mode");
  // Leaving takes a group id as well: the view keeps 5 as its group and recolours the mask, hidden
  // though it now is.
  View->DisableVideoPresenceMode(5);
  EXPECT_FALSE(Object->FusionLayout->visible());
  EXPECT_TRUE(Object->NormalLayout->visible());
  // The viewer has to return to the scroll box's content, where the actual size mode can scroll
  // it.
  EXPECT_EQ(Object->Viewer->parent(), &Object->ViewerScrollBox->content());
  EXPECT_EQ(Object->GroupId(), 5);
  EXPECT_EQ(Object->FusionMask->color(), 0xFFC04020u);
  EXPECT_EQ(Object->LoadingLabel->text(), "Loading...");
}

// --- The controller ---------------------------------------------------------

class TViewerStage final : public TQ3XWeakInterfacedObject, public IQ3XBrivelStageController {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XBrivelStageController)
  Ptr<IQ3XSceneController> PushScene(const std::string&, const IInterfacePtr&, bool) override {
    return nullptr;
  }
  void RemoveScene(const Ptr<IQ3XSceneController>&) override {}
  Ptr<IQ3XSceneController> GetSceneByIndex(int32_t) override { return nullptr; }
  int32_t Count() override { return 0; }
  void SetAspectInfos(const Ptr<IQ3XSceneController>&, float AAspect, float AAdd) override {
    Calls.push_back(Format("aspect %.4f %.0f", AAspect, AAdd));
  }
  void SetImportance(const Ptr<IQ3XSceneController>&, float) override {}
  void SetPodium(const Ptr<IQ3XSceneController>&, bool A) override {
    // Remembered so that IsOnPodium answers with the last state set; the controller's toggle
    // depends on that answer to go on and then off.
    Podium = A;
    Calls.push_back(A ? "podium on" : "podium off");
  }
  void CarouselNext() override {}
  bool IsOnPodium(const Ptr<IQ3XSceneController>&) override { return Podium; }
  void RemoveAllPodium() override { Calls.push_back("no podium"); }
  void SetIsToolbar(const Ptr<IQ3XSceneController>&, bool) override {}
  void FlushAllScenes() override {}
  void Showing() override {}
  void Hidden() override {}
  void UpdateBrivelViews() override {}
  void TagScene(const Ptr<IQ3XSceneController>&, const std::string& ATag) override {
    Calls.push_back("tag " + ATag);
  }
  void RemoveTagFromScene(const Ptr<IQ3XSceneController>&, const std::string& ATag) override {
    Calls.push_back("untag " + ATag);
  }
  void AddView(const Ptr<IQ3XBrivelStageView>&) override {}
  void Remove(const Ptr<IQ3XBrivelStageView>&) override {}
  Ptr<IQ3XBrivelStageViewList> GetViewList(TQ3XBrivelKindOfView) override { return nullptr; }
  void EnableAnimation(bool) override {}
  void SwitchViewsLocations(int32_t, int32_t) override {}
  void ShowStageButtons(const Ptr<IQ3XSceneController>&) override { Calls.push_back("show buttons"); }
  void HideStageButtons(const Ptr<IQ3XSceneController>&) override { Calls.push_back("hide buttons"); }
  void SetGroupID(const Ptr<IQ3XSceneController>&, int32_t A) override {
    Calls.push_back(Format("group %d", A));
  }
  std::vector<std::string> Calls;
  bool Podium = false;
};

// Stands in for the view in the controller's tests and records the mode and encryption calls;
// names, sizes and the renderer are accepted without a trace.
class TRecordingViewerView final : public TInterfacedObject, public IQ3XSharingReceiverSceneView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XSharingReceiverSceneView)
  void SetControllingUserName(const std::string&) override {}
  void SetSharingName(const std::string&) override {}
  void SetRemoteSharingSize(int32_t, int32_t) override {}
  void SetRenderer(const Ptr<IQ3XCrossVideoRenderer>&) override {}
  void EnableVideoPresenceMode(int32_t A) override { Calls.push_back(Format("presence on %d", A)); }
  void DisableVideoPresenceMode(int32_t A) override { Calls.push_back(Format("presence off %d", A)); }
  void UpdateSharingMode(TQ3XSharingStyle AStyle, bool ASound) override {
    // The style is written as its enum number: a multimedia share with sound reads "mode 1 1".
    Calls.push_back(Format("mode %d %d", int(AStyle), int(ASound)));
  }
  void UpdateEncryptionState(bool A) override { Calls.push_back(A ? "encrypted" : "clear"); }
  std::vector<std::string> Calls;
};

class TRecordingReceiver final : public TInterfacedObject, public IQ3XApplicationSharingReceiver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationSharingReceiver)
  void StartRender(const Ptr<IQ3XProperties>&, int32_t, const Ptr<IQ3XSharingReceiverSceneView>&) override {}
  void SharedAudioManagement(bool A) override { Calls.push_back(A ? "audio on" : "audio off"); }
  std::vector<std::string> Calls;
};

// Keeps nothing of what it is told; it is there because the controller is constructed with a
// service.
class TRecordingReceiverService final : public TInterfacedObject,
                                        public IQ3XApplicationSharingReceiverService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XApplicationSharingReceiverService)
  void SetListenerEnabled(bool) override {}
  void SetControllerUserName(const std::string&) override {}
  void SetSharedApplicationName(const std::string&) override {}
};

class TRecordingComm final : public TInterfacedObject, public IQ3XCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommunicationManager)
  void RegisterListener(const Ptr<IQ3XCommunicationListener>&) override {}
  void UnregisterListener(const Ptr<IQ3XCommunicationListener>&) override {}
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  // A is the viewer's own session and B the sharer's, so "comm 2 9" is viewer 2 joining sharer 9.
  void EnterInComm(TQ3XSessionID A, TQ3XSessionID B) override { Calls.push_back(Format("comm %d %d", A, B)); }
  void OutOfAllComm(TQ3XSessionID) override {}
  void NeedUpdate(const Ptr<IQ3XCommunicationListener>&) override {}
  std::vector<std::string> Calls;
};

// Real controllers over a real bus, with doubles around them. The member Make hides the library's
// function of that name inside the fixture and its tests, which is why the latter is written
// q3x::Make here.
struct SharingReceiverController : ::testing::Test {
  // A viewer of the share of ASite.
  Ptr<TQ3XSharingReceiverSceneController> Make(int32_t ASite, const Ptr<TRecordingViewerView>& AView) {
    TQ3XCommAddress address;
    // The site id identifies the sharer: it comes back as SessionID and is the ending of the bus
    // channels that the controller listens to.
    address.SetSiteId(ASite);
    address.SetObjId(7);
    auto c = q3x::Make<TQ3XSharingReceiverSceneController>(
        Ptr<IQ3XSharingReceiverSceneView>(AView), Ptr<IQ3XApplicationSharingReceiver>(Receiver),
        Ptr<IQ3XApplicationSharingReceiverService>(Service), Ptr<IQ3XBrivelStageController>(Stage), address,
        Ptr<IQ3XCommunicationManager>(Comm), 2, Bus);
    // Kept so that TearDown can finalize each controller, even one whose result the test did not
    // store.
    Made.push_back(c);
    return c;
  }
  void TearDown() override {
    // Finalized while the bus and the doubles are still alive, since members are destroyed after
    // TearDown.
    for (const auto& c : Made) c->Finalize();
  }
  void Send(const std::string& AChannel, const IInterfacePtr& APayload) {
    Bus->Send(AChannel, APayload);
    // The condition never holds, so this runs the event loop for the full 20 ms and gives the
    // message time to arrive. Tests that expect no call need this wait as much as the others.
    drv::PumpUntil([] { return false; }, 20);
  }
  Ptr<IQ3XBus> Bus = MakeAs<IQ3XBus, TQ3XBusSimpleImpl>();
  // The controller does not keep the stage alive: a test can set this to null to have the stage
  // vanish under it.
  Ptr<TViewerStage> Stage = q3x::Make<TViewerStage>();
  Ptr<TRecordingReceiver> Receiver = q3x::Make<TRecordingReceiver>();
  Ptr<TRecordingReceiverService> Service = q3x::Make<TRecordingReceiverService>();
  Ptr<TRecordingComm> Comm = q3x::Make<TRecordingComm>();
  std::vector<Ptr<TQ3XSharingReceiverSceneController>> Made;
};

TEST_F(SharingReceiverController, PresenceModeGivesTheBubbleItsAspectTagAndGroupAndBack) {
  auto view = q3x::Make<TRecordingViewerView>();
  const auto c = Make(9, view);
  EXPECT_EQ(c->SessionID(), 9);
  EXPECT_EQ(c->GetSceneName(), "sharingReceiverScene");
  // The controller keeps these values and also passes them to the stage, hence the clear that
  // follows. They are what it must restore after presence mode.
  c->SetAspectInfos(1.7777778f, 33);
  Stage->Calls.clear();
  c->EnableVideoPresenceMode(4);
  // The bubble has an aspect of its own, 4 / 3 = 1.3333 with no additional height, in place of the
  // share's 1.7778 and 33.
  EXPECT_EQ(Stage->Calls,
            (std::vector<std::string>{"tag bubble", "hide buttons", "aspect 1.3333 0", "group 4"}));
  c->DisableVideoPresenceMode(0);
  // Calls was not cleared, so the first four entries are those of entering. Leaving restores the
  // stored aspect, shows the buttons, sets the group given and takes the tag off last.
  EXPECT_EQ(Stage->Calls,
            (std::vector<std::string>{"tag bubble", "hide buttons", "aspect 1.3333 0", "group 4",
                                      "aspect 1.7778 33", "show buttons", "group 0", "untag bubble"}));
  EXPECT_EQ(view->Calls, (std::vector<std::string>{"presence on 4", "presence off 0"}));
  // The shared sound is off for as long as presence mode lasts.
  EXPECT_EQ(Receiver->Calls, (std::vector<std::string>{"audio off", "audio on"}));
  // Podium twice: as it was; exclusive: all off, then this one.
  Stage->Calls.clear();
  c->TogglePodium();
  c->TogglePodium();
  c->ExclusivePodium();
  EXPECT_EQ(Stage->Calls, (std::vector<std::string>{"podium on", "podium off", "no podium", "podium on"}));
  c->ApartCommunication();
  EXPECT_EQ(Comm->Calls, std::vector<std::string>{"comm 2 9"});
  // The stage gone: only the controller and the view change.
  Stage = nullptr;
  c->SetAspectInfos(1.25f, 33);
  c->TogglePodium();
  c->EnableVideoPresenceMode(1);
  // The new ratio is stored even though there is no stage to pass it to.
  EXPECT_EQ(c->AspectRatio(), 1.25f);
  EXPECT_EQ(view->Calls.back(), "presence on 1");
}

TEST_F(SharingReceiverController, EachViewerHearsOnlyItsSharersChannels) {
  auto nine = q3x::Make<TRecordingViewerView>();
  auto ten = q3x::Make<TRecordingViewerView>();
  // Two controllers on one bus, for sites 9 and 10, so that a message meant for one could wrongly
  // reach the other.
  Make(9, nine);
  Make(10, ten);
  const std::string media = cBusChannel_Mediafilter_SharingReceiverMediaFitler_Changemedia;
  const std::string crypt = cBusChannel_EncryptedMedia_IsEncrypted_For_;
  // The channel name is matched as text between sender and receiver, so its exact spelling is
  // pinned here; changing it on one side alone would stop the messages.
  EXPECT_EQ(media, "Mediafilter.SharingReceiverMediaFitler.Changemedia");
  Send(media + "9", IInterfacePtr(MakeAs<IQ3XSharingData, TQ3BusMessageSharingData>(ssMultimedia, true)));
  Send(crypt + "10", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  // The value already stored changes nothing.
  Send(crypt + "10", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(true)));
  // Not encrypted is the state a controller starts with, so this is no change for site 9 and its
  // view hears nothing.
  Send(crypt + "9", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  // A message without a payload is ignored: it neither fails nor counts as false, or "clear" would
  // already come from here.
  Send(crypt + "10", nullptr);
  Send(crypt + "10", IInterfacePtr(MakeAs<IQ3XBoolean, TQ3XBoolean>(false)));
  EXPECT_EQ(nine->Calls, std::vector<std::string>{"mode 1 1"});
  // Of the four messages for site 10 two changed the stored state, the first true and the last
  // false.
  EXPECT_EQ(ten->Calls, (std::vector<std::string>{"encrypted", "clear"}));
}

}  // namespace
}  // namespace q3x::sharing_receiver_scene_test
