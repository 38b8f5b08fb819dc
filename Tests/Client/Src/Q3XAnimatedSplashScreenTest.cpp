// The splash screen: the local engine it runs on, the turning logo's frames
// and its window under the private X server with openbox.
#include <cairo.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstring>

#include "Client/Src/impl/Q3XAnimatedSplashScreenImpl.h"
#include "Common/Media/MediaGraphEngine/Impl/Q3XLocalMediaGraphEngineFactoryImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/AnimatedLogo/Q3XAnimatedLogoMediaFilterImpl.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XXSession.h"

namespace q3x::test::splash_screen_test {

namespace drv = ui::test;

// A 64 x 48 logo that is not symmetric about its centre: a red bar at the
// top left on a half-transparent blue ground.
std::string WriteLogo(const TTempDir& ADir) {
  // The bar must lie off the centre. A logo that looked the same after a small turn would make the
  // frame comparisons below meaningless.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 48);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 2, 2, 30, 8);
  cairo_fill(cr);
  // The drawing context is released before the surface is written, and the surface only after the
  // file has been made from it.
  cairo_destroy(cr);
  const std::string path = ADir.File("logo.png");
  cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  return path;
}

// The settings for a 200 x 200 logo. With an empty name the "FileName" parameter is left out
// altogether rather than set to an empty text.
Ptr<IQ3XProperties> LogoBag(const std::string& AFile) {
  auto bag = Make<TQ3XProperties>();
  bag->SetParam(RawByteString("Format"), 1);
  bag->SetParam(RawByteString("Width"), 200);
  bag->SetParam(RawByteString("Height"), 200);
  if (!AFile.empty()) bag->SetParam(RawByteString("FileName"), AFile);
  return Ptr<IQ3XProperties>(bag);
}

TEST(LocalMediaGraphEngine, KnowsNoFilterUntilOneIsRegisteredAndPublishesNothing) {
  Ptr<IQ3XMediaGraphEngine> engine = CreateLocalMediaGraphEngine();
  // The same name gives a filter further down, once its factory is registered, so the null here
  // comes from the missing registration.
  EXPECT_EQ(engine->CreateFilter("MfAnimatedLogo", LogoBag("")), nullptr) << "no filter registered yet";
  TTempDir dir;
  // The factories are nested: the filter factory gets its sources from the source factory, which
  // in turn is given the factory for local stream servers.
  PluggableFilterFactoryOf(engine)->RegisterFactory(
      "MfAnimatedLogo", MakeAs<IQ3XMediaFilterFactory, TQ3XAnimatedLogoMediaFilterFactory>(
                            MakeAs<IQ3XMediaFilterSourceFactory, TQ3XMediaFilterSourceFactory>(
                                MakeAs<IQ3XStreamServerFactory, TQ3XLocalStreamServerFactory>())));
  IQ3XMediaFilterPtr logo = engine->CreateFilter("MfAnimatedLogo", LogoBag(WriteLogo(dir)));
  // Fatal, because the filter is used in the lines that follow.
  ASSERT_NE(logo, nullptr);
  EXPECT_EQ(engine->PublishRemote(logo, 0, "Logo"), "");
  FinalizeIntf(logo);
  // A logo that cannot be read raises out of the filter's making.
  EXPECT_ANY_THROW(engine->CreateFilter("MfAnimatedLogo", LogoBag(dir.File("missing.png"))));
}

TEST(AnimatedLogo, FramesAreTimedSyncPointsAndAWholeTurnIsNoTurn) {
  TTempDir dir;
  // The 16 given to the time stamper returns below as a frame length of 160000, which is 16 ms in
  // units of 100 ns.
  TQ3XAnimatedLogoMediaFilterSource source(LogoBag(WriteLogo(dir)),
                                           MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
                                               MakeAs<IQ3XChronometer, TQ3XChronometer>(), 16));
  const Ptr<IQ3XProperties> d = source.GetMediaDescription(0, nullptr);
  EXPECT_EQ(d->GetParam(RawByteString("Format")).ToInteger(), 1);
  EXPECT_EQ(d->GetParam(RawByteString("Width")).ToInteger(), 200);
  std::vector<Ptr<IQ3XMediaSample>> frames;
  // At two degrees a frame, 180 frames make the full turn. The two extra ones show the step from
  // 360 to 0 and the first turn after it.
  for (int i = 0; i < 182; ++i) frames.push_back(source.GenerateSample(0));
  // Below any valid time, so a first frame at time 0 passes the check that times increase.
  int64_t last = -1;
  for (const auto& f : frames) {
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->IsSyncPoint());
    EXPECT_EQ(f->Flags(), MediaSampleFlags(true, false, false));
    EXPECT_EQ(f->EndTime() - f->SampleTime(), 160000);
    EXPECT_GT(f->SampleTime(), last);
    // Four bytes for each of the 200 x 200 pixels. That this is also 160000 has nothing to do with
    // the frame length above.
    EXPECT_EQ(f->Length(), 200 * 200 * 4);
    last = f->SampleTime();
  }
  auto same = [](const Ptr<IQ3XMediaSample>& a, const Ptr<IQ3XMediaSample>& b) {
    // Compares as many bytes as the first frame has; the loop above has already checked that all
    // frames are equally long.
    return std::memcmp(a->Buffer(), b->Buffer(), size_t(a->Length())) == 0;
  };
  // Frames 180 and 181 are drawn at 360 and 0 degrees; frame 182 turned on.
  EXPECT_TRUE(same(frames[179], frames[180]));
  EXPECT_FALSE(same(frames[180], frames[181]));
  EXPECT_FALSE(same(frames[0], frames[1]));
  EXPECT_EQ(source.Angle(), 2);
}

// Gives each test a running application with a visible, focused main form, over which the splash
// is to appear. A failed ASSERT in SetUp keeps the test body from running.
struct SplashWindow : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    Main = std::make_unique<ui::Form>();
    Main->setCaption("Splash main form");
    Main->setBounds(120, 80, 640, 480);
    Button = new ui::Button(Main.get());
    Button->setParent(Main.get());
    // In the top left corner, clear of the splash: centred on a 640 x 480 form, a 200 x 200 window
    // starts near (220, 140), while the button ends at (140, 60).
    Button->setBounds({20, 20, 120, 40});
    Button->onClick = [this](ui::Control*) { ++Clicks; };
    ui::App::setMainForm(Main.get());
    ASSERT_TRUE(drv::ShowAndFocus(*Main));
  }
  void TearDown() override {
    // The application is made to forget the form before the form is destroyed, so it is not left
    // with a pointer to it.
    ui::App::setMainForm(nullptr);
    ui::Form::HideAll();
    Main.reset();
  }
  // The window's frame on the screen as the window manager placed it.
  static GdkRectangle Frame(const ui::Form& AForm) {
    // Stays all zero while the form has no window yet, so a caller waiting for a certain size
    // simply goes on waiting.
    GdkRectangle r{};
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(AForm.gtkWindow())))
      gdk_window_get_frame_extents(w, &r);
    return r;
  }
  // The area inside the window manager's decorations, in screen coordinates, where Frame includes
  // the decorations.
  static GdkRectangle Client(const ui::Form& AForm) {
    GdkRectangle r{};
    if (GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(AForm.gtkWindow()))) {
      gdk_window_get_origin(w, &r.x, &r.y);
      r.width = gdk_window_get_width(w);
      r.height = gdk_window_get_height(w);
    }
    return r;
  }
  TTempDir Dir;
  std::unique_ptr<ui::Form> Main;
  ui::Button* Button = nullptr;
  int Clicks = 0;
};

TEST_F(SplashWindow, ShowsAnUndecoratedSquareOverTheMainFormWhichStillTakesInput) {
  auto splash = Make<TQ3XAnimatedSplashScreen>(WriteLogo(Dir));
  splash->Hide();  // never shown: nothing
  splash->Show();
  ASSERT_NE(splash->Window(), nullptr);
  ASSERT_TRUE(drv::PumpUntil([&] {
    const GdkRectangle f = Frame(*splash->Window());
    // The frame is as large as the window itself, so no title bar or border was added. The window
    // manager works on its own time, hence the wait.
    return f.width == 200 && f.height == 200;
  })) << "no frame around the 200 x 200 window";
  const GdkRectangle main = Client(*Main);
  ASSERT_TRUE(drv::PumpUntil([&] {
    const GdkRectangle s = Client(*splash->Window());
    // Adding 100, half the splash's size, gives its centre, which may be up to 30 pixels off. With
    // the form's client area at (120, 80) the centre is (440, 320), so x may run from 310 to 370
    // and y from 190 to 250.
    return std::abs(s.x + 100 - (main.x + main.width / 2)) <= 30 &&
           std::abs(s.y + 100 - (main.y + main.height / 2)) <= 30;
  })) << "centred on the main form";
  EXPECT_EQ(splash->Window()->formStyle(), ui::FormStyle::StayOnTop);
  drv::SaveShot(*splash->Window(), "splash-screen");

  drv::Click(*Button);
  EXPECT_TRUE(drv::PumpUntil([&] { return Clicks == 1; })) << "the main form takes input under the splash";

  splash->Hide();
  // Hiding gives up the window and the logo, not just their visibility, so Show has to build both
  // anew. The second Hide then finds nothing to do.
  EXPECT_EQ(splash->Window(), nullptr);
  EXPECT_EQ(splash->AnimatedLogo(), nullptr);
  splash->Hide();
  // Shown again, the program can still close its main form and quit.
  splash->Show();
  Main->close();
  EXPECT_TRUE(drv::PumpUntil([&] { return !Main->visible(); }));
  // Released while the main form object still exists, as TearDown destroys that only afterwards.
  splash.reset();
}

TEST_F(SplashWindow, ALogoThatCannotBeReadRaisesAndLeavesNothingShown) {
  auto splash = Make<TQ3XAnimatedSplashScreen>(Dir.File("missing.png"));
  // The constructor accepts the missing file; the error comes out of Show, which must leave no
  // half-made window behind.
  EXPECT_ANY_THROW(splash->Show());
  EXPECT_EQ(splash->Window(), nullptr);
}

}  // namespace q3x::test::splash_screen_test
