// The chat's fixed tables and records: the emoji table's order and its two
// lookups, the reactions' texts, matching and pictures (drawn by librsvg),
// and the message record with the shared attendee list.
#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <set>

#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatMessageImpl.h"
#include "Client/Src/UI/Scene/Chat/Impl/Q3XEmojisImpl.h"
#include "Client/Src/UI/Scene/Reactions/Q3XReactions.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::chat_tables_test {

TEST(Emojis, TheTableHoldsThe320CodePointsInRunOrderEachDescribedTwiceAlike) {
  TQ3XEmojis& t = TQ3XEmojis::Instance();
  ASSERT_EQ(t.Count(), 320);
  EXPECT_EQ(&t, &TQ3XEmojis::Instance());
  EXPECT_EQ(t.Items(0)->GetDecimalValue(), 128521);
  EXPECT_EQ(t.Items(319)->GetDecimalValue(), 129495);
  // A few places where the order turns: faces end with 1F92C, the hands
  // start with the thumbs, the drinks with the hot beverage.
  EXPECT_EQ(t.Items(81)->GetHexValue(), "1F92C");
  EXPECT_EQ(t.Items(82)->GetHexValue(), "1F44D");
  EXPECT_EQ(t.Items(84)->GetHexValue(), "270B");
  std::set<int32_t> seen;
  for (int32_t i = 0; i < t.Count(); ++i) {
    const Ptr<IQ3XEmoji> e = t.Items(i);
    seen.insert(e->GetDecimalValue());
    char hex[16];
    std::snprintf(hex, sizeof hex, "%04X", unsigned(e->GetDecimalValue()));
    EXPECT_EQ(e->GetHexValue(), hex) << i;
  }
  EXPECT_EQ(seen.size(), 320u);
  EXPECT_THROW(t.Items(320), EArgumentOutOfRangeException);
  EXPECT_THROW(t.Items(-1), EArgumentOutOfRangeException);
}

TEST(Emojis, LookupsByCodePointAndByTextFindTheEntryOrNothing) {
  TQ3XEmojis& t = TQ3XEmojis::Instance();
  EXPECT_FALSE(t.Get(128512));
  EXPECT_TRUE(SameObject(t.Get(128521), t.Items(0)));
  struct TCase {
    const char* Text;
    int32_t Found;  // 0: nothing
  } cases[] = {
      {"1F609", 0x1F609},
      {"1f609", 0x1F609},
      {"&#x01F609;", 0x1F609},
      {"&#X01f609;", 0x1F609},
      {"&#x1F609;", 0},
      {"270B", 0x270B},
      {"&#x0270B;", 0x270B},
      {"&#x270B;", 0},
      {"&#x0270b", 0},
      {"270b", 0x270B},
      {"01F609", 0},
      {"1F600", 0},
      {"", 0},
  };
  for (const TCase& c : cases) {
    const Ptr<IQ3XEmoji> e = t.Get(std::string(c.Text));
    if (c.Found == 0) {
      EXPECT_FALSE(e) << c.Text;
    } else {
      ASSERT_TRUE(e) << c.Text;
      EXPECT_EQ(e->GetDecimalValue(), c.Found) << c.Text;
    }
  }
  EXPECT_EQ(TQ3XEmoji(0x1F609, "1f609").GetHexValue(), "1F609");
}

TEST(Reactions, TextsTheirWithdrawalsAndOnlyThoseMatchWhole) {
  const char* texts[] = {"clap", "+1", "<3", ":')", "hand", "-1", ":D", ":(", ":)", ":vexlo:"};
  for (int32_t i = 0; i < cReactionCount; ++i) {
    const TQ3XReactionsHelper r{TQ3XReactions(i)};
    EXPECT_EQ(r.ToString(true), texts[i]);
    EXPECT_EQ(r.ToString(false), std::string("!") + texts[i]);
    EXPECT_EQ(ReactionFromString(texts[i]), i) << texts[i];
    EXPECT_EQ(ReactionFromString(std::string("!") + texts[i]), i) << texts[i];
    EXPECT_EQ(r.VisibleOnAudioVideo(), TQ3XReactions(i) == rHand) << texts[i];
  }
  EXPECT_EQ(TQ3XReactionsHelper{rLike}.ToString(false), "!+1");
  for (const char* other : {"+1 ", " +1", "Hand", "!Hand", "!!hand", "!", "", "hand!", "clapclap", ":vexlo"})
    EXPECT_EQ(ReactionFromString(other), -1) << other;
}

TEST(Reactions, EachPictureIsAnSvgDocumentThatLibrsvgDrawsAt36By36) {
  for (int32_t i = 0; i < cReactionCount; ++i) {
    SCOPED_TRACE(i);
    const std::string_view svg = TQ3XReactionsHelper{TQ3XReactions(i)}.ToSvgString();
    EXPECT_NE(svg.find(i == int32_t(rVexlo) ? "viewBox=\"0 0 220 220\"" : "viewBox=\"0 0 128 128\""),
              std::string_view::npos);
    GError* error = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), gsize(svg.size()), &error);
    ASSERT_TRUE(handle) << (error ? error->message : "");
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 36, 36);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, 36, 36};
    const gboolean drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    EXPECT_TRUE(drawn) << (error ? error->message : "");
    cairo_surface_flush(surface);
    // Something was drawn: a good share of the 36 x 36 pixels is opaque.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    int opaque = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x) opaque += data[y * stride + x * 4 + 3] > 200;
    EXPECT_GT(opaque, 36 * 36 / 5);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (error) g_error_free(error);
  }
}

struct ChatMessages : ::testing::Test {
  void TearDown() override { SetChatMessageAttendees({}); }
};

TEST_F(ChatMessages, ANewMessageKeepsItsValuesWithAnEmptySelectionAndNoContinuation) {
  TQ3XChatMessage m("Ann", "hello", TDateTime(46000.5), true);
  EXPECT_EQ(m.GetSenderNickName(), "Ann");
  EXPECT_EQ(m.GetTextContent(), "hello");
  EXPECT_EQ(m.GetSelectedTextContent(), "");
  EXPECT_EQ(double(m.GetTime()), 46000.5);
  EXPECT_TRUE(m.IsReceived());
  EXPECT_FALSE(m.CloseToPrevMessage());
  EXPECT_TRUE(m.GetAttendees().empty());
}

TEST_F(ChatMessages, MessagesMadeBeforeAndAfterAMentionListUpdateBothSeeTheNewList) {
  SetChatMessageAttendees({"Ann", "Bob"});
  auto before = MakeAs<IQ3XChatMessage, TQ3XChatMessage>("Ann", "a", TDateTime(1), false);
  SetChatMessageAttendees({"Bob", "Cyd", "Dee"});
  auto after = MakeAs<IQ3XChatMessage, TQ3XChatMessage>("Bob", "b", TDateTime(2), true);
  const std::vector<std::string> latest{"Bob", "Cyd", "Dee"};
  EXPECT_EQ(before->GetAttendees(), latest);
  EXPECT_EQ(after->GetAttendees(), latest);
}

}  // namespace q3x::chat_tables_test
