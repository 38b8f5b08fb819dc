// The camera device's preview on its factory's private engine, over a
// synthetic camera, shown under the private X server.
#include <gtest/gtest.h>

#include <set>

#include "Common/Media/Device/impl/Q3XDeviceVideo.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/ImageBlurring/Q3XImageBlurringMediaFilter.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"
#include "Common/Media/Q3XAudioVideoConfigInterfaces.h"
#include "Common/Media/VideoRenderer/Q3XVideoRendererTestKit.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Common/Q3XConfig.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Support/Q3XMediaTestLeftovers.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestEnv.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::test::camera_preview_test {

// The settings controller as the preview reads it.
class TFixedConfig : public TInterfacedObject, public IQ3XAudioVideoConfig {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAudioVideoConfig)
  explicit TFixedConfig(Ptr<IQ3XAudioVideoSettings> ASettings) : FSettings(std::move(ASettings)) {}
  // Hands out the same object on each call, so a value set through another pointer to these
  // settings is seen at the next read.
  Ptr<IQ3XAudioVideoSettings> GetSettings() override { return FSettings; }
  void ReleaseViews() override {}
  void AttachViews(const Ptr<IQ3XSoundPlaybackConfigView>&, const Ptr<IQ3XSoundRecordingConfigView>&,
                   const Ptr<IQ3XWebcamConfigView>&) override {}
  void UpdateAudioPlaybackView() override {}
  void UpdateAudioRecordView() override {}
  bool UpdateSettings() override { return false; }
  void AddObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>&) override {}
  void RemoveObserver(const Ptr<IQ3XAudioVideoSettingChangeAware>&) override {}
  bool HasAudioVideoFeature() override { return true; }
  TQ3XDeviceNameList GetAudioOutputDevices() override { return nullptr; }
  TQ3XDeviceNameList GetAudioInputDevices() override { return nullptr; }
  TQ3XDeviceNameList GetVideoDevices() override { return nullptr; }
  // The three name getters read straight from FSettings without a check, so the object must be
  // built with settings that are not null.
  std::string GetVideoDeviceName() override { return FSettings->GetVideoDevice(); }
  std::string GetSpeakerDeviceName() override { return FSettings->GetSpeakerDevice(); }
  std::string GetAudioDeviceName() override { return FSettings->GetAudioDevice(); }

 private:
  Ptr<IQ3XAudioVideoSettings> FSettings;
};

// Gives each test a camera list of one entry and a fresh application context. Members are
// destroyed in reverse order: Factory, Ctx, Env, Dir and last Leftovers, so Leftovers is still
// there while the objects that may hold media parts go away.
struct CameraPreview : ::testing::Test {
  // The preview's blur filter leaves the process's blur engine, which
  // holds the pixel library.
  TMediaTestLeftovers Leftovers;
  // Declared before Env so that the directory outlives the guard of the variable naming a file in
  // it.
  TTempDir Dir;
  // Held by pointer because the guard needs the path of a file that is not written until SetUp.
  std::unique_ptr<TEnvGuard> Env;
  Ptr<IQ3XApplicationContext> Ctx = MakeAs<IQ3XApplicationContext, TQ3XApplicationContext>();
  void SetUp() override {
    // The list names one camera, id cam0 and name Synthetic, with the single mode 640x480@30. It
    // has to be in place before a test starts a preview; any other id, such as nocam, is missing
    // from it.
    Env = std::make_unique<TEnvGuard>(
        "VEXLO_CAMERA_LIST", Dir.Write("cameras.txt", "camera cam0 Synthetic\ncap 640x480@30\n").c_str());
    InitializeVideoRendererUnit();
  }
  // Builds a new factory over Ctx and asks it for a camera; the name is fixed and the id alone
  // varies. The raw pointer from the cast is put into a Ptr before the temporary returned by
  // CreateDevice releases its reference. A device of another class would come back as null.
  Ptr<TQ3XDeviceVideo> Camera(const std::string& AId) {
    Factory = Make<TQ3XDeviceVideoFactory>(Ctx);
    return Ptr<TQ3XDeviceVideo>(
        dynamic_cast<TQ3XDeviceVideo*>(Factory->CreateDevice("Synthetic", AId).get()));
  }
  // Holds the factory of the latest Camera call; the next call replaces it, while devices made
  // earlier stay with the test.
  Ptr<TQ3XDeviceVideoFactory> Factory;
};

TEST_F(CameraPreview, ThePatternIsShownInTheRenderersWindowAndStopEndsThePreview) {
  RendererWindow window;
  ASSERT_TRUE(window.Start(true));
  Ptr<TQ3XDeviceVideo> camera = Camera("cam0");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->GetDeviceType(), dtVideoDevice);
  EXPECT_EQ(camera->GetVideoRenderer(), nullptr);
  camera->StopVideo();  // nothing to stop

  camera->StartVideo();
  // This reference of the test's own serves for the comparison after the second start and keeps
  // the renderer usable after StopVideo.
  const Ptr<IQ3XCrossVideoRendererMediaFilter> renderer = camera->GetVideoRenderer();
  ASSERT_NE(renderer, nullptr);
  camera->StartVideo();
  EXPECT_EQ(camera->GetVideoRenderer(), renderer) << "a second start builds no second preview";

  renderer->SetVideoRendererParent(window.Parent);
  ASSERT_TRUE(window.Show());
  Ptr<IQ3XCrossVideoRenderer> cross = Query<IQ3XCrossVideoRenderer>(IInterfacePtr(renderer));
  ASSERT_NE(cross, nullptr);
  // Reaches the image behind the renderer to count its frames. The static cast checks nothing, so
  // it holds just as long as the interface is implemented by TQ3XCrossVideoRenderer.
  TQ3XThreadSafeImage* image = static_cast<TQ3XCrossVideoRenderer*>(cross.get())->Wrapper()->Image();
  // Waits for three shown frames before the shot, which could otherwise catch a window with no
  // picture yet.
  ASSERT_TRUE(drv::PumpUntil([&] { return image->shownFrames() >= 3; }));
  const ui::Bitmap shot = window.Shot("camera-preview-synthetic");
  // The picture is cropped to 16:9 and letterboxed in the 640 x 480 parent;
  // the pattern's brightness climbs along each row.
  std::set<ui::AlphaColor> row;
  // Takes 160 samples along the middle row. A 16:9 picture 640 wide is 360 high, so it fills rows
  // 60 to 419 and row 240 lies inside it. A plain fill would give one colour; the climbing pattern
  // has to give more than 40.
  for (int x = 0; x < 640; x += 4) row.insert(shot.pixel(x, 240));
  EXPECT_GT(row.size(), 40u);
  // Row 20 lies in the upper band of 60 rows, (480 - 360) / 2, so two points far apart must match.
  EXPECT_EQ(shot.pixel(320, 20), shot.pixel(10, 20)) << "one colour above the picture's band";

  camera->StopVideo();
  EXPECT_FALSE(camera->IsPlaying());
  EXPECT_EQ(camera->GetVideoRenderer(), nullptr);
  // The renderer outlives the preview through the test's reference, so it is detached here while
  // the window still exists.
  renderer->SetVideoRendererParent(nullptr);
}

TEST_F(CameraPreview, BackgroundSettingsComeFromTheConfigurationOrTheDefaults) {
  // The context holds no configuration yet, so this preview shows the defaults: filter inactive,
  // radius 3.
  Ptr<TQ3XDeviceVideo> plain = Camera("cam0");
  plain->StartVideo();
  auto blur = Query<IQ3XImageBlurringMediaFilter>(plain->ImageBlurring());
  ASSERT_NE(blur, nullptr);
  EXPECT_FALSE(blur->GetActiveFilter());
  EXPECT_EQ(blur->GetBlurringRadius(), 3);
  plain->StopVideo();

  auto settings = MakeAs<IQ3XAudioVideoSettings, TQ3XAudioVideoSettings>(nullptr, nullptr);
  settings->SetBFilterRadius(7);
  settings->SetBFilterBlurringMode(true);
  // Added after the plain preview and before the configured one starts, on the same context.
  // Radius 7 differs from the default 3, so a preview that ignored the configuration would fail
  // below.
  Ctx->AddContextObject(cCtxAudioVideoConfig,
                        IInterfacePtr(MakeAs<IQ3XAudioVideoConfig, TFixedConfig>(settings)));
  Ptr<TQ3XDeviceVideo> configured = Camera("cam0");
  configured->StartVideo();
  blur = Query<IQ3XImageBlurringMediaFilter>(configured->ImageBlurring());
  EXPECT_EQ(blur->GetBlurringRadius(), 7);
  EXPECT_TRUE(blur->GetBlurringMode());
}

TEST_F(CameraPreview, TheDefaultEntryIsPreviewedWithoutItsPrefixAndAMissingCameraRaises) {
  // The list holds cam0 and no default_cam0, so playing at all shows that the prefix was taken off
  // before the lookup.
  Ptr<TQ3XDeviceVideo> byDefault = Camera("default_cam0");
  TLogCapture log;
  byDefault->StartVideo();
  EXPECT_TRUE(byDefault->IsPlaying());
  byDefault->StopVideo();
  const auto texts = log->Texts();
  // Looks for each line anywhere in the log; neither their order nor other lines between them
  // matter.
  for (const char* t :
       {"Enter procedure TQ3XDeviceVideo.StartVideo;", "Exit procedure TQ3XDeviceVideo.StartVideo;",
        "Enter procedure TQ3XDeviceVideo.StopVideo;"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

  Ptr<TQ3XDeviceVideo> missing = Camera("nocam");
  // After the throw the device must look as if it had not been started: not playing and without a
  // renderer.
  EXPECT_ANY_THROW(missing->StartVideo());
  EXPECT_FALSE(missing->IsPlaying());
  EXPECT_EQ(missing->GetVideoRenderer(), nullptr);
}

}  // namespace q3x::test::camera_preview_test
