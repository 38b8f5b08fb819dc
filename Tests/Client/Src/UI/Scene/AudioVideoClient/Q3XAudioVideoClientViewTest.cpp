// A remote participant's tile view: its arithmetic (footer, level ring,
// shown name and initials) without a window, then the tile on a window
// under the private X server: what a state shows, a nickname that looks
// like markup shown as text, and shots of a speaking tile, a bubble and the
// recorder; what a level message repaints.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/AudioVideoClient/Impl/Q3XAudioVideoClientViewImpl.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/UI/Testing/Q3XUITestDriver.h"
#include "Support/Q3XXSession.h"

namespace q3x::audio_video_client_view_test {
namespace {

namespace drv = ui::test;
using namespace avclient;

TEST(AudioVideoClientViewArithmetic, FooterLevelRingNameAndInitials) {
  EXPECT_FLOAT_EQ(FooterHeight(180), 18);
  EXPECT_FLOAT_EQ(FooterHeight(360), 36);
  EXPECT_FLOAT_EQ(FooterHeight(720), 54);
  EXPECT_FLOAT_EQ(FooterHeight(90), 18);
  EXPECT_FLOAT_EQ(FooterHeight(1080), 54);

  EXPECT_FLOAT_EQ(LevelRingOffset(true, 100), 0.2f);
  EXPECT_FLOAT_EQ(LevelRingOffset(true, 50), 0.5f);
  EXPECT_FLOAT_EQ(LevelRingOffset(true, 0), 0.8f);
  EXPECT_FLOAT_EQ(LevelRingOffset(true, 250), 0.2f);
  EXPECT_FLOAT_EQ(LevelRingOffset(false, 100), 0.8f);

  struct TRow {
    TQ3XAudioVideoClientSceneKind Kind;
    const char* Nick;
    const char* Shown;
    const char* Initials;
  } rows[] = {
      {skUser, "Alpha Beta (Gamma)", "Alpha Beta", "AB"},
      {skUser, "Alpha (Beta) Gamma", "Alpha (Beta) Gamma", "A(G"},
      {skUser, "Alpha-Beta Gamma", "Alpha-Beta Gamma", "ABG"},
      {skUser, "Alpha)", "Alpha)", "A"},
      {skUser, "Élodie Über", "Élodie Über", "ÉÜ"},
      {skRoom, "Room SIP Lobby (3)", "Room SIP Lobby (3)", " Lobby (3)"},
      {skRoom, "Room H.323 Hall", "Room H.323 Hall", " Hall"},
      {skTelephone, "Phone 0612345678", "Phone 0612345678", " 0612345678"},
      {skRecorder, "RECORDER VEXLO", "RECORDER VEXLO", ""},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Nick);
    const std::string shown = DisplayedNickname(r.Kind, r.Nick);
    EXPECT_EQ(shown, r.Shown);
    EXPECT_EQ(Initials(r.Kind, shown), r.Initials);
  }
  EXPECT_EQ(ParseColor("#3366CC", 0), 0xFF3366CCu);
  EXPECT_EQ(ParseColor("#803366CC", 0), 0x803366CCu);
  EXPECT_EQ(ParseColor("$FF67B3F4", 0), 0xFF67B3F4u) << "as the group colours are written";
  EXPECT_EQ(ParseColor("no colour", 7), 7u);
}

class TColors final : public TInterfacedObject, public IQ3XBubbleGroupColors {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XBubbleGroupColors)
  void UpdateGroupsId(const IQ3XGroupIds&) override {}
  std::string GetGroupColor(int32_t AGroupId) override { return AGroupId == 3 ? "#3366CC" : "#808080"; }
};

class AudioVideoClientView : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::GtkSession().Session.Ready());
    ASSERT_TRUE(drv::StartApp());
    ui::AnimationClock::instance().setManual(true);
    Form = std::make_unique<ui::Form>();
    Form->setBounds(40, 40, 640, 360);
    View = Ptr<TQ3XAudioVideoClientView>(
        TInterfacedFrame::Create<TQ3XAudioVideoClientView>(MakeAs<IQ3XBubbleGroupColors, TColors>(), false));
    View->GetFmxScene()->setParent(Form.get());
    View->GetFmxScene()->setAlign(ui::Align::Client);
    ASSERT_TRUE(drv::ShowAndFocus(*Form));
  }
  void TearDown() override {
    View->GetFmxScene()->setParent(View.get());
    View.reset();
    ui::Form::HideAll();
    Form.reset();
    ui::AnimationClock::instance().setManual(false);
  }
  ui::Bitmap Shot(const std::string& AName) {
    ui::AnimationClock::instance().advance(1.0);
    drv::WaitFrame(*Form);
    ui::Bitmap shot;
    EXPECT_TRUE(drv::SaveShot(*Form, AName, &shot));
    return shot;
  }
  static bool Near(ui::AlphaColor A, ui::AlphaColor B, int ATolerance = 50) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((A >> shift) & 0xFF) - int((B >> shift) & 0xFF)) > ATolerance) return false;
    return true;
  }

  std::unique_ptr<ui::Form> Form;
  Ptr<TQ3XAudioVideoClientView> View;
};

TEST_F(AudioVideoClientView, WhatEachStateShows) {
  View->SetState(ssVideoSendOnly);
  EXPECT_TRUE(View->VideoLayout->visible());
  EXPECT_FALSE(View->NoVideoLayout->visible());
  EXPECT_TRUE(View->MuteIcon->visible());
  View->SetState(ssAudioSendOnly);
  EXPECT_FALSE(View->VideoLayout->visible());
  EXPECT_TRUE(View->NoVideoLayout->visible());
  EXPECT_FALSE(View->MuteIcon->visible());
  // A name that looks like markup is shown as its characters.
  View->SetNickname("<b>&amp;</b>");
  EXPECT_EQ(View->Fullname->text(), "<b>&amp;</b>");
  View->SetNickname("Alpha Beta (Gamma)");
  EXPECT_EQ(View->Fullname->text(), "Alpha Beta");
  EXPECT_EQ(View->Initials->text(), "AB");
  // The footer follows the tile's height.
  EXPECT_FLOAT_EQ(View->FooterLayout->height(), 36);
  // A gateway shows its buttons outside bubble mode; disabling the remote
  // while its panel is open slides it out.
  View->SetKind(skTelephone);
  EXPECT_TRUE(View->GatewayAdditionalLayout->visible());
  View->EnableGatewayRemote(true);
  View->GatewayRemoteButton->doClick();
  EXPECT_TRUE(View->GatewayRemoteContainer->visible());
  ui::AnimationClock::instance().advance(0.5);
  EXPECT_FLOAT_EQ(View->GatewayRemoteContainer->position().y, 0);
  View->EnableGatewayRemote(false);
  ui::AnimationClock::instance().advance(0.5);
  EXPECT_FLOAT_EQ(View->GatewayRemoteContainer->position().y, -1000);
  EXPECT_FALSE(View->GatewayRemoteContainer->visible());
  // The eject button only inside a group, never as a bubble.
  EXPECT_FALSE(View->EjectButton->visible());
  View->DisableVideoPresenceMode(3);
  EXPECT_TRUE(View->EjectButton->visible());
  // Each kind has its avatar style, also when it turns back into a user.
  for (const auto& [kind, style] :
       {std::pair{skRoom, "roomip_off_panelstyle"}, std::pair{skUser, "video_off_user_panelstyle"},
        std::pair{skTelephone, "phone_panelstyle"}, std::pair{skUser, "video_off_user_panelstyle"}}) {
    View->SetKind(kind);
    EXPECT_EQ(View->AudioLevelIndicator->styleName(), style);
  }
}

TEST_F(AudioVideoClientView, ShotOfASpeakingTile) {
  View->SetState(ssAudioSendOnly);
  View->SetNickname("Alpha Beta");
  View->UpdateAudioInfo(true, 80);
  EXPECT_FLOAT_EQ(View->AudioLevelIndicator->offset(), 0.2f);
  const ui::Bitmap shot = Shot("remote-tile-speaking");
  ASSERT_EQ(shot.width, 640);
  EXPECT_FLOAT_EQ(View->VoiceActivityIndicator->strokeThickness(), 4);
  // The speaking frame along the edge, in the voice colour.
  EXPECT_TRUE(Near(shot.pixel(320, 1), 0xFFFF8C00)) << std::hex << shot.pixel(320, 1);
  // Silent: the frame goes.
  View->UpdateAudioInfo(false, 0);
  EXPECT_FLOAT_EQ(View->AudioLevelIndicator->offset(), 0.8f);
  ui::AnimationClock::instance().advance(1.0);
  EXPECT_FLOAT_EQ(View->VoiceActivityIndicator->strokeThickness(), 0);
}

TEST_F(AudioVideoClientView, ShotOfABubbleInItsGroupColour) {
  View->SetState(ssAudioSendOnly);
  View->SetNickname("Alpha Beta");
  View->EnableVideoPresenceMode(3);
  EXPECT_TRUE(View->FusionLayout->visible());
  EXPECT_FALSE(View->NormalLayout->visible());
  EXPECT_EQ(View->FusionName->text(), "Alpha Beta");
  EXPECT_EQ(View->FusionMask->color(), 0xFF3366CCu);
  const ui::Bitmap shot = Shot("remote-tile-bubble");
  const ui::RectF mask = View->FusionMask->absoluteRect();
  // The mask's outline in the group colour.
  EXPECT_TRUE(Near(shot.pixel(int(mask.x + mask.width / 2), int(mask.y + 1)), 0xFF3366CC))
      << std::hex << shot.pixel(int(mask.x + mask.width / 2), int(mask.y + 1));
}

TEST_F(AudioVideoClientView, ShotOfTheRecorderPulsingOnlyWhileRecording) {
  View->SetKind(skRecorder);
  View->SetNickname("RECORDER VEXLO");
  EXPECT_EQ(View->Initials->text(), "");
  EXPECT_TRUE(View->RecorderLayout->visible());
  EXPECT_FALSE(View->AudioVideoLayout->visible());
  EXPECT_FALSE(View->RecorderAnimationW->running());
  View->RecordStateReceived(TQ3XFFmpegControllerState::csRecording);
  EXPECT_TRUE(View->RecorderAnimationW->running());
  EXPECT_EQ(View->CircleInRecord->fillColor(), 0xFFFF0000u);
  const ui::Bitmap shot = Shot("remote-tile-recorder");
  EXPECT_TRUE(Near(shot.pixel(320, 180), 0xFFFF0000)) << std::hex << shot.pixel(320, 180);
  // As a bubble: no pulse, the invitation instead.
  View->EnableVideoPresenceMode(3);
  EXPECT_FALSE(View->RecorderAnimationW->running());
  EXPECT_TRUE(View->RecorderBubbleText->visible());
}

// A level message repaints only the band of the ring between the old and
// the new level, an equal level repaints nothing, several messages before a
// frame make one area, and what is drawn is what a full repaint draws.
TEST_F(AudioVideoClientView, ALevelMessageRepaintsOnlyTheChangedBandOfTheRing) {
  View->SetState(ssAudioSendOnly);
  View->SetNickname("Alpha Beta");
  View->UpdateAudioInfo(true, 60);
  ui::AnimationClock::instance().advance(1.0);
  ASSERT_TRUE(drv::WaitFrame(*Form));
  GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(Form->gtkWindow()));
  ASSERT_NE(window, nullptr);
  // Takes what is waiting to be drawn (nullptr: nothing).
  const auto takeDamage = [window] { return gdk_window_get_update_area(window); };
  if (cairo_region_t* settled = takeDamage()) cairo_region_destroy(settled);

  View->UpdateAudioInfo(true, 60);
  EXPECT_EQ(takeDamage(), nullptr);

  View->UpdateAudioInfo(true, 40);
  View->UpdateAudioInfo(true, 30);
  cairo_region_t* damage = takeDamage();
  ASSERT_NE(damage, nullptr);
  cairo_rectangle_int_t area;
  cairo_region_get_extents(damage, &area);
  const ui::RectF ring = View->AudioLevelIndicator->absoluteRect();
  // From offset 0.4 to 0.7 of the ring's height, a pixel more each side.
  EXPECT_NEAR(area.y, ring.y + 0.4f * ring.height - 1, 1.5);
  EXPECT_NEAR(area.y + area.height, ring.y + 0.7f * ring.height + 1, 1.5);
  EXPECT_GE(area.x, int(ring.x) - 2);
  EXPECT_LE(area.x + area.width, int(ring.x + ring.width) + 2);
  // Drawn as it is, then compared with the whole tile drawn again.
  gdk_window_invalidate_region(window, damage, TRUE);
  cairo_region_destroy(damage);
  ASSERT_TRUE(drv::WaitFrame(*Form));
  ui::Bitmap band;
  ASSERT_TRUE(drv::SaveShot(*Form, "remote-tile-level-band", &band));
  View->FMXScene->repaint();
  ASSERT_TRUE(drv::WaitFrame(*Form));
  ui::Bitmap full;
  ASSERT_TRUE(drv::SaveShot(*Form, "remote-tile-level-full", &full));
  ASSERT_EQ(band.width, full.width);
  ASSERT_EQ(band.height, full.height);
  int differing = 0;
  for (size_t i = 0; i < band.pixels.size(); ++i) differing += band.pixels[i] != full.pixels[i];
  EXPECT_EQ(differing, 0);
  // The ring is coloured up to the new level: in the level colour below
  // its edge, the base colour above it.
  const auto at = [&](float AX, float AY) {
    return band.pixel(int(ring.x + AX * ring.width), int(ring.y + AY * ring.height));
  };
  EXPECT_TRUE(Near(at(0.1f, 0.74f), 0xFFFF8C00)) << std::hex << at(0.1f, 0.74f);
  EXPECT_FALSE(Near(at(0.06f, 0.64f), 0xFFFF8C00)) << std::hex << at(0.06f, 0.64f);
}

}  // namespace
}  // namespace q3x::audio_video_client_view_test
