/*
 * Checks the audio and video settings object: its values before and after a reset, its speaker
 * change event, its link to the configuration and its locking. Most tests build it through a
 * helper that passes no lock and, unless told otherwise, no configuration. A configuration stub
 * counts how often a save reaches it, and the locking test supplies a real lock and a second
 * thread.
 */
#include "Common/Media/Q3XAudioVideoSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Common/Q3XConfig.h"
#include "Packages/Utils/Q3XLockableImpl.h"

namespace q3x::audio_video_settings_test {

// A configuration that counts its saves.
class TSaveCountingConfig : public TQ3XBaseConfig {
 public:
  TSaveCountingConfig() : TQ3XBaseConfig(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), "", "", false) {}
  int Saves = 0;
  IInterfacePtr OpenFile(const std::string&) override { return nullptr; }

 protected:
  std::string GetCurrentConfigFileVersion() override { return "1"; }
  void DoLoad() override {}
  // The count rises only when a save gets through the base class to this hook.
  void DoSave() override { ++Saves; }
  bool IsConfigFileUpToDate(std::string&) override { return true; }
  void UpgradeConfigFile(const std::string&) override {}
};

Ptr<TQ3XAudioVideoSettings> NewSettings(const Ptr<IQ3XBaseConfig>& AConfig = nullptr) {
  return Make<TQ3XAudioVideoSettings>(nullptr, AConfig);
}

TEST(AudioVideoSettingsTest, ZeroUntilResetThenResetValues) {
  auto s = NewSettings();
  EXPECT_EQ(s->GetVideoQuality(), 0);
  EXPECT_FALSE(s->GetAEC());
  s->SetAudioDevice("mic");
  s->SetAudioOnly(true);
  s->Reset();
  EXPECT_TRUE(s->GetAEC());
  EXPECT_TRUE(s->GetDenoise());
  EXPECT_TRUE(s->GetConfSendAudio());
  EXPECT_TRUE(s->GetConfSendVideo());
  EXPECT_FALSE(s->GetAudioOnly());
  EXPECT_EQ(s->GetVideoQuality(), 2);
  EXPECT_TRUE(s->GetGainControl());
  EXPECT_TRUE(s->GetAutoStart());
  EXPECT_EQ(s->GetAudioDevice(), "");
  EXPECT_FALSE(s->GetBFilterActif());
  EXPECT_TRUE(s->GetBFilterBlurringMode());
  EXPECT_EQ(s->GetBFilterRadius(), 5);
  EXPECT_EQ(s->GetBFilterMinUserValue(), 150);
  EXPECT_EQ(s->GetBFilterMAxBackgroundValue(), 17);
  EXPECT_EQ(s->GetBFilterMinUserValueLightBlurring(), 150);
  EXPECT_EQ(s->GetBFilterMAxBackgroundValueLightBlurring(), 17);
}

TEST(AudioVideoSettingsTest, SpeakerChangeEvents) {
  auto s = NewSettings();
  s->SetSpeakerDevice("silent");  // no handler yet: changes quietly
  std::vector<std::string> events;
  s->SetOnSpeakerDeviceChanged([&](const std::string& n) { events.push_back(n); });
  struct TStep {
    bool Force;
    std::string Name;
  } steps[] = {{false, "silent"}, {false, "Silent"}, {true, "Silent"}, {true, "new"}};
  for (const auto& st : steps) st.Force ? s->ForceSpeakerDevice(st.Name) : s->SetSpeakerDevice(st.Name);
  // Setting "silent" again is no change, while "Silent" differs by case and fires. Forcing
  // "Silent" fires although the name is the same, and "new" fires as a change: three events from
  // four steps.
  EXPECT_EQ(events, (std::vector<std::string>{"Silent", "Silent", "new"}));
  EXPECT_EQ(s->GetSpeakerDevice(), "new");

  s->Reset();
  // Reset raises no speaker event and leaves the handler in place.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_TRUE(static_cast<bool>(s->GetOnSpeakerDeviceChanged()));
}

TEST(AudioVideoSettingsTest, SaveReachesTheConfigurationOnlyWhileItLives) {
  auto config = Make<TSaveCountingConfig>();
  auto s = NewSettings(Ptr<IQ3XBaseConfig>(config));
  s->Save();
  EXPECT_EQ(config->Saves, 1);
  // Drops the test's reference; the save that follows must cope with a configuration that is gone,
  // just as the last one copes with none at all.
  config = nullptr;  // the settings do not keep it alive
  s->Save();
  NewSettings()->Save();
}

TEST(AudioVideoSettingsTest, LockHolderIsNotBlockedAndOthersWait) {
  Ptr<IQ3XLockable> lock = MakeAs<IQ3XLockable, TQ3XLockable>();
  auto s = Make<TQ3XAudioVideoSettings>(lock, nullptr);
  s->Lock();
  // Setter and getter are called by the thread that already holds the lock, so the lock has to be
  // re-entrant.
  s->SetBFilterRadius(9);
  EXPECT_EQ(s->GetBFilterRadius(), 9);
  std::atomic<bool> done{false};
  std::thread other([&] {
    s->SetBFilterRadius(1);
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  // Must come before the join: the other thread waits for this lock, and joining first would
  // deadlock.
  s->Unlock();
  other.join();
  EXPECT_EQ(s->GetBFilterRadius(), 1);
}

}  // namespace q3x::audio_video_settings_test
