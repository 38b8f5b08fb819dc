// The screen-cast library's PipeWire stream consumer: its negotiation and
// buffer processing driven in this process over synthetic buffers, and the
// whole consumer (vexlo_pwcast_consumer) against a real pipewire daemon
// with wireplumber and the test producer (vexlo_pwcast_producer) under a
// private headless weston.
#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <spa/pod/iter.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "Fixtures/Q3XPWCastPattern.h"
#include "QztPWCast/Q3XPipewireClient.h"
#include "Support/Q3XPipeWire.h"
#include "Support/Q3XRunCommand.h"

namespace {

using namespace qztpwcast;
using q3x::test::PatternMismatches;
using q3x::test::PatternPixel;
using q3x::test::RunCommand;
using q3x::test::ShellQuote;
using q3x::test::TPipeWireSession;
using q3x::test::TPWCastProducer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Collects log output as flat strings of the form "<kind> <message>", so a test can match kind and
// text together. In the tests' expectations 1 is an error, 2 a warning, 3 information and 4 debug
// output.
struct TLogLines {
  std::vector<std::string> Lines;
  // The signature is that of the capture's log callback. The context pointer carries the TLogLines
  // to append to, and the second pointer is ignored, so a static function is enough.
  static void Add(void* AContext, const void*, TLogKind AKind, std::string_view AMessage) {
    static_cast<TLogLines*>(AContext)->Lines.push_back(std::to_string(int(AKind)) + " " +
                                                       std::string(AMessage));
  }
  // The messages without the object's prefix.
  std::vector<std::string> Texts() const {
    // Returns new strings and leaves Lines as recorded. Tests that care about the instance number
    // compare Lines, the others compare these texts.
    std::vector<std::string> texts;
    for (const std::string& l : Lines) {
      const size_t at = l.find(") : ");
      // Keeps the kind digit and its space, then what follows the first ") : ". "2
      // TPipeWireScreenCapture (3) : passed 5" becomes "2 passed 5", which lets expectations
      // ignore the instance number. The two-character prefix relies on the kind being one digit.
      texts.push_back(l.substr(0, 2) + (at == std::string::npos ? l : l.substr(at + 4)));
    }
    return texts;
  }
};

// A capture whose log is recorded, all kinds.
struct TLoggedCapture {
  // OnLog is given the address of this object's own Log, so a TLoggedCapture has to stay where it
  // was built. A copy would go on logging into the first object's lines.
  TPipeWireScreenCapture Capture;
  TLogLines Log;
  TLoggedCapture() {
    Capture.OnLog = {TLogLines::Add, &Log};
    // Many expectations look for messages of kind 4, which a lower level would filter out before
    // they reach the recorder.
    Capture.LogLevel = lkDebug;
  }
};

// Above the limits 0.3.24, 0.3.33 and 0.3.40 that the tests probe, so the side given this version
// is not the one that decides a case.
constexpr tPipeWireVersion kV0365{0, 3, 65};

// Pins the parser's treatment of odd texts and the ordering that the negotiation rules are built
// on.
TEST(PWCastVersions, TextsAndComparisons) {
  struct {
    const char* Text;
    tPipeWireVersion Expected;
  } const texts[] = {
      {"0.3.65", {0, 3, 65}}, {"1.2.3.4", {1, 2, 3}}, {"0.x.7", {0, 0, 7}},
      {"0.3", {9, 9, 9}},     {"", {9, 9, 9}},
  };
  for (const auto& t : texts) {
    // The 9s show whether the parser wrote anything. Fewer than three parts ("0.3" or an empty
    // text) leave the value as it was, a part that is no number counts as 0, and a fourth part is
    // ignored.
    tPipeWireVersion v{9, 9, 9};
    ParsePipeWireVersion(t.Text, v);
    EXPECT_EQ(v, t.Expected) << t.Text;
  }
  // The order is major, then minor, then micro: 1.0.0 is at least 0.3.40 although its later parts
  // are smaller, and 0.2.99 is below 0.3.24 although its micro is larger. Equal versions count as
  // at least. 0.0.0, an unknown version, lies below the limits.
  struct {
    tPipeWireVersion A, B;
    bool AtLeast;
  } const comparisons[] = {
      {{0, 3, 33}, {0, 3, 33}, true}, {{0, 3, 32}, {0, 3, 33}, false}, {{0, 4, 0}, {0, 3, 33}, true},
      {{1, 0, 0}, {0, 3, 40}, true},  {{0, 2, 99}, {0, 3, 24}, false}, {{0, 0, 0}, {0, 3, 24}, false},
  };
  for (const auto& c : comparisons) EXPECT_EQ(VersionAtLeast(c.A, c.B), c.AtLeast);
}

// What one format offer holds.
struct TOffer {
  // The members start as "absent", so a property missing from the pod leaves its default and can
  // be told from one that was offered.
  uint32_t Format = 0;
  bool HasModifier = false;
  // Tells a list the peer may leave open (mandatory and don't-fixate) from a single required value
  // (mandatory alone).
  uint32_t ModifierFlags = 0;
  bool ModifierIsChoice = false;
  std::vector<uint64_t> Modifiers;  // the choice's values, the default first
  bool FixedSize = false;
  spa_rectangle Size{};
};

// Decodes an offer with SPA's own pod readers instead of comparing bytes, so the layout and order
// of properties do not matter. The checks inside are non-fatal: a wrong pod marks the test as
// failed and the reading goes on.
TOffer ReadOffer(const spa_pod* APod) {
  TOffer offer;
  EXPECT_TRUE(spa_pod_is_object_type(APod, SPA_TYPE_OBJECT_Format));
  // An offer must be an EnumFormat object. The same object type with the id Format is what comes
  // back as the negotiated result, as TFormatPod builds it.
  EXPECT_EQ(reinterpret_cast<const spa_pod_object*>(APod)->body.id, uint32_t(SPA_PARAM_EnumFormat));
  // spa_pod_get_id refuses a value that is not a plain Id, and Format then stays 0. A format
  // wrapped in a choice would therefore show up as 0 in the expectations.
  if (const spa_pod_prop* p = spa_pod_find_prop(APod, nullptr, SPA_FORMAT_VIDEO_format))
    spa_pod_get_id(&p->value, &offer.Format);
  if (const spa_pod_prop* p = spa_pod_find_prop(APod, nullptr, SPA_FORMAT_VIDEO_modifier)) {
    offer.HasModifier = true;
    offer.ModifierFlags = p->flags;
    // Has to be read from the property's own value, because spa_pod_get_values below returns the
    // pod inside the choice, whose type is Long in both cases.
    offer.ModifierIsChoice = p->value.type == SPA_TYPE_Choice;
    uint32_t count = 0, choice = 0;
    // For a choice this gives the inner pod and the number of values, default included. For a
    // plain value it gives the pod itself with a count of 1.
    const spa_pod* values = spa_pod_get_values(&p->value, &count, &choice);
    const auto* longs = static_cast<const int64_t*>(SPA_POD_BODY_CONST(values));
    // A choice's values follow its default.
    const uint32_t total = offer.ModifierIsChoice ? count : 1;
    // SPA carries modifiers as signed 64-bit longs. The cast brings back the same bits as the
    // unsigned DRM value.
    for (uint32_t i = 0; i < total; ++i) offer.Modifiers.push_back(uint64_t(longs[i]));
  }
  if (const spa_pod_prop* p = spa_pod_find_prop(APod, nullptr, SPA_FORMAT_VIDEO_size)) {
    // A bare Rectangle means the caller asked for one size. Otherwise the value must be a range
    // choice, which the else branch checks.
    offer.FixedSize = p->value.type == SPA_TYPE_Rectangle;
    uint32_t count = 0, choice = 0;
    const spa_pod* values = spa_pod_get_values(&p->value, &count, &choice);
    const auto* rects = static_cast<const spa_rectangle*>(SPA_POD_BODY_CONST(values));
    if (offer.FixedSize) {
      // The value was no choice, so there is exactly one rectangle to read.
      offer.Size = rects[0];
      EXPECT_EQ(p->flags, uint32_t(SPA_POD_PROP_FLAG_MANDATORY | SPA_POD_PROP_FLAG_DONT_FIXATE));
    } else {
      // A range holds the default, the minimum and the maximum in that order: here 1x1 as default
      // and minimum, and the largest 32-bit value on both sides as maximum, so any producer size
      // fits.
      EXPECT_EQ(choice, uint32_t(SPA_CHOICE_Range));
      EXPECT_EQ(count, 3u);
      EXPECT_EQ(rects[0].width, 1u);
      EXPECT_EQ(rects[1].height, 1u);
      EXPECT_EQ(rects[2].width, UINT32_MAX);
      EXPECT_EQ(rects[2].height, UINT32_MAX);
    }
  }
  return offer;
}

// Copies the values out of the pods. The pods point into a builder's buffer, so this must run
// before that buffer is used again; the returned offers no longer depend on it.
std::vector<TOffer> ReadOffers(const spa_pod** APods, size_t ACount) {
  std::vector<TOffer> offers;
  for (size_t i = 0; i < ACount; ++i) offers.push_back(ReadOffer(APods[i]));
  return offers;
}

// Checks which offers are made for a pair of versions, in which order, and which modifier list the
// capture remembers afterwards.
TEST(PWCastFormats, InitialOffersFollowTheVersionRules) {
  const uint64_t modA = 0x0100000000000002ull, modB = 0x0100000000000001ull;
  // Each format's own list, so the list kept shows whose it is.
  auto query = [&](uint32_t AFormat) -> std::vector<uint64_t> {
    // RGBx is the last format offered, and its list starts with modB where the others start with
    // modA. The expectation on ModifierList() below can thus tell the last list from an earlier
    // one.
    if (AFormat == kSpaVideoFormatRGBx) return {modB, kDrmFormatModInvalid};
    return {modA, modB, kDrmFormatModInvalid};
  };
  struct TCase {
    const char* Name;
    // Modifiers need 0.3.33 on both sides. Either side at 0.3.32 is enough to switch them off, and
    // so is a server whose version is unknown.
    tPipeWireVersion Library, Server;
    bool Modifiers;
  } const cases[] = {
      {"both 0.3.33", {0, 3, 33}, {0, 3, 33}, true},
      {"library 0.3.32", {0, 3, 32}, kV0365, false},
      {"server 0.3.32", kV0365, {0, 3, 32}, false},
      {"server unknown", kV0365, {0, 0, 0}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPipeWireScreenCapture capture;
    // The versions must be set before the formats are built, since they decide whether offers with
    // modifiers are added at all.
    capture.SetVersions(c.Library, c.Server);
    uint8_t buffer[2048];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    // Room for the largest answer: four formats, each offered once with and once without
    // modifiers.
    const spa_pod* pods[8];
    // BuildInitialFormats runs while the arguments are evaluated, so the array is filled before
    // ReadOffers looks at it. Its return value is the number of pods written.
    const auto offers = ReadOffers(pods, capture.BuildInitialFormats(builder, pods, query));
    std::vector<std::pair<uint32_t, bool>> shape;
    for (const TOffer& o : offers) shape.emplace_back(o.Format, o.HasModifier);
    if (c.Modifiers) {
      // The numbers are SPA format ids: 12 BGRA, 11 RGBA, 8 BGRx, 7 RGBx. Each offer with
      // modifiers stands before the plain one of the same format, so the plain one is the later
      // alternative.
      EXPECT_THAT(shape, ElementsAre(std::pair(12u, true), std::pair(12u, false), std::pair(11u, true),
                                     std::pair(11u, false), std::pair(8u, true), std::pair(8u, false),
                                     std::pair(7u, true), std::pair(7u, false)));
      // An Enum choice: the first entry as default, then the whole list.
      EXPECT_TRUE(offers[0].ModifierIsChoice);
      // Don't-fixate lets the producer answer with a narrowed list instead of having one modifier
      // picked for it, and mandatory stops a match that ignores the modifier.
      EXPECT_EQ(offers[0].ModifierFlags,
                uint32_t(SPA_POD_PROP_FLAG_MANDATORY | SPA_POD_PROP_FLAG_DONT_FIXATE));
      EXPECT_THAT(offers[0].Modifiers, ElementsAre(modA, modA, modB, kDrmFormatModInvalid));
      // The list kept is the last format's.
      EXPECT_THAT(capture.ModifierList(), ElementsAre(modB, kDrmFormatModInvalid));
    } else {
      EXPECT_THAT(shape, ElementsAre(std::pair(12u, false), std::pair(11u, false), std::pair(8u, false),
                                     std::pair(7u, false)));
      // Although the query would return lists, none is kept when modifiers are not offered.
      EXPECT_THAT(capture.ModifierList(), IsEmpty());
    }
    // No size was requested, so the size must be the open range, with or without modifiers.
    for (const TOffer& o : offers) EXPECT_FALSE(o.FixedSize);
  }
}

// Covers the two special shapes of an offer, a single modifier and a single size, and a builder
// that overflows.
TEST(PWCastFormats, AnInvalidOnlyListIsOneMandatoryLongAndARequestedSizeIsFixed) {
  uint8_t buffer[2048];
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const TRectSize size{640, 480};
  const TOffer offer =
      ReadOffer(BuildFormatOffer(builder, kSpaVideoFormatBGRx, {kDrmFormatModInvalid}, &size));
  EXPECT_TRUE(offer.HasModifier);
  EXPECT_FALSE(offer.ModifierIsChoice);
  // With one value there is nothing left to choose, so don't-fixate is not set and the modifier is
  // a plain Long instead of a choice.
  EXPECT_EQ(offer.ModifierFlags, uint32_t(SPA_POD_PROP_FLAG_MANDATORY));
  EXPECT_THAT(offer.Modifiers, ElementsAre(kDrmFormatModInvalid));
  EXPECT_TRUE(offer.FixedSize);
  EXPECT_EQ(offer.Size.width, 640u);
  EXPECT_EQ(offer.Size.height, 480u);
  // A builder without room gives no offer.
  uint8_t small[64];
  // 64 bytes cannot hold even part of the properties: the object head takes 16 bytes, the format
  // 24 and the size range 56, together 96. The result has to be null and not a truncated pod.
  spa_pod_builder tight = SPA_POD_BUILDER_INIT(small, sizeof small);
  EXPECT_EQ(BuildFormatOffer(tight, kSpaVideoFormatBGRx, {}, nullptr), nullptr);
}

// Follows a modifier from the first offer through the accepted format to its removal, then checks
// what is offered next.
TEST(PWCastFormats, DroppingAModifierThenRenegotiatingWithTheRange) {
  const uint64_t modA = 0x0100000000000002ull, modB = 0x0100000000000001ull;
  // The limit is server 0.3.40. From there on a single modifier can be taken out of the list;
  // below it the list is emptied and the next offers carry no modifiers.
  struct TCase {
    tPipeWireVersion Server;
    std::vector<uint64_t> Left;
  } const cases[] = {
      {{0, 3, 40}, {modA, modB}},  // only the last equal entry goes
      {{0, 3, 39}, {}},            // the whole list goes
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Server.Micro);
    TLoggedCapture logged;
    TPipeWireScreenCapture& capture = logged.Capture;
    capture.SetVersions(kV0365, c.Server);
    // A format with modifier A and its list, from the last format offered.
    uint8_t buffer[2048];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* pods[8];
    // modA appears twice on purpose. Removing the last one leaves {modA, modB}; removing the first
    // would leave {modB, modA}, and removing both only {modB}.
    capture.BuildInitialFormats(builder, pods, [&](uint32_t) {
      return std::vector<uint64_t>{modA, modB, modA};
    });
    // Starts again at the front of the same buffer, which overwrites the initial offers. That
    // works because pods is not read again until the renegotiation fills it anew.
    spa_pod_builder fb = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    spa_pod_frame f;
    spa_pod_builder_push_object(&fb, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_Format);
    const spa_rectangle size{640, 480};
    // The builder call takes key and value pairs and stops at the key 0, so the closing 0 must
    // stay. The modifier is one plain Long, as in a format that has been settled.
    spa_pod_builder_add(&fb, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
                        SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
                        SPA_FORMAT_VIDEO_modifier, SPA_POD_Long(int64_t(modA)), 0);
    const auto* format = static_cast<const spa_pod*>(spa_pod_builder_pop(&fb, &f));
    uint8_t paramBuffer[4096];
    spa_pod_builder pb = SPA_POD_BUILDER_INIT(paramBuffer, sizeof paramBuffer);
    const spa_pod* params[5];
    // ApplyFormat is what makes modA the current modifier, and the drop below acts on that one.
    // The five answers are one buffer description and four metadata requests.
    ASSERT_EQ(capture.ApplyFormat(format, pb, params), 5u);
    EXPECT_EQ(capture.CurrentModifier(), modA);

    capture.DropModifierAndRenegotiate();
    EXPECT_EQ(capture.ModifierList(), c.Left);
    // 72057594037927938 is modA in decimal: 0x0100000000000002 is 2 to the power 56,
    // 72057594037927936, plus 2. The prefix is built from InstanceNumber() because the number
    // depends on how many captures this process has made before.
    EXPECT_THAT(logged.Log.Lines,
                Contains("2 TPipeWireScreenCapture (" + std::to_string(capture.InstanceNumber()) +
                         ") : Dropping DMA-BUF modifier: 72057594037927938 and trying to renegotiate stream "
                         "parameters"));
    uint8_t again[2047];
    spa_pod_builder rb = SPA_POD_BUILDER_INIT(again, sizeof again);
    const auto offers = ReadOffers(pods, capture.BuildRenegotiationFormats(rb, pods));
    // Four formats, each twice while modifiers are left, or once when the list is empty.
    ASSERT_EQ(offers.size(), c.Left.empty() ? 4u : 8u);
    for (const TOffer& o : offers) {
      // The stream already had 640x480, yet the new offers go back to the range and do not pin
      // that size.
      EXPECT_FALSE(o.FixedSize);
      if (o.HasModifier) {
        // The two modifiers left come out as three values, because the first is repeated as the
        // choice's default.
        EXPECT_THAT(o.Modifiers, ElementsAre(modA, modA, modB));
      }
    }
  }
}

// A fixed Format object as PipeWire hands it to param_changed.
struct TFormatPod {
  // Pod points into this array, so the object must outlive each use of Pod and must not be copied.
  uint8_t Buffer[512];
  const spa_pod* Pod = nullptr;
  TFormatPod(uint32_t AFormat, uint32_t AWidth, uint32_t AHeight, const uint64_t* AModifier = nullptr) {
    spa_pod_builder b = SPA_POD_BUILDER_INIT(Buffer, sizeof Buffer);
    spa_pod_frame f;
    spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_Format, SPA_PARAM_Format);
    const spa_rectangle size{AWidth, AHeight};
    spa_pod_builder_add(&b, SPA_FORMAT_mediaType, SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
                        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format, SPA_POD_Id(AFormat),
                        SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size), 0);
    // Must come before the pop, which closes the object. Without a modifier the property is left
    // out altogether, which differs from sending the invalid modifier.
    if (AModifier) spa_pod_builder_add(&b, SPA_FORMAT_VIDEO_modifier, SPA_POD_Long(int64_t(*AModifier)), 0);
    Pod = static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f));
  }
};

// Checks the parameters that answer a format change, value by value, and the size limit that comes
// before them.
TEST(PWCastFormats, AFormatChangeAnswersFiveParametersOrIsRefused) {
  const uint64_t modifier = kDrmFormatModInvalid;
  struct TCase {
    const char* Name;
    tPipeWireVersion Server;
    bool WithModifier;
    // A bit mask with one bit per SPA data type: memory pointer 1<<1, memory file 1<<2, DMA-BUF
    // 1<<3. So 6 is 2 + 4, and 14 adds 8. A server below 0.3.24 gets the DMA-BUF bit only when the
    // format carries a modifier; from 0.3.24 on the bit is set without one too.
    uint32_t Types;
  } const cases[] = {
      {"0.3.23 without modifier", {0, 3, 23}, false, 6},
      {"0.3.23 with modifier", {0, 3, 23}, true, 14},
      {"0.3.24 without modifier", {0, 3, 24}, false, 14},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLoggedCapture logged;
    logged.Capture.SetVersions(kV0365, c.Server);
    TFormatPod format(SPA_VIDEO_FORMAT_RGBx, 640, 480, c.WithModifier ? &modifier : nullptr);
    uint8_t buffer[4096];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[5];
    ASSERT_EQ(logged.Capture.ApplyFormat(format.Pod, b, params), 5u);
    EXPECT_EQ(logged.Capture.BufferTypes(), c.Types);
    EXPECT_EQ(logged.Capture.StreamSize(), (TRectSize{640, 480}));
    int32_t size = 0, stride = 0, types = 0;
    uint32_t count = 0, choice = 0;
    spa_pod_get_int(&spa_pod_find_prop(params[0], nullptr, SPA_PARAM_BUFFERS_size)->value, &size);
    spa_pod_get_int(&spa_pod_find_prop(params[0], nullptr, SPA_PARAM_BUFFERS_stride)->value, &stride);
    // Four bytes per pixel without padding: the stride is 640 * 4 = 2560, and 480 rows of it make
    // 1228800 bytes.
    EXPECT_EQ(size, 640 * 480 * 4);
    EXPECT_EQ(stride, 2560);
    const spa_pod_prop* countProp = spa_pod_find_prop(params[0], nullptr, SPA_PARAM_BUFFERS_buffers);
    ASSERT_NE(countProp, nullptr);
    const auto* counts = static_cast<const int32_t*>(
        SPA_POD_BODY_CONST(spa_pod_get_values(&countProp->value, &count, &choice)));
    EXPECT_EQ(choice, uint32_t(SPA_CHOICE_Range));
    // The number of buffers asked for: 8 by default, at least 1 and at most 32.
    EXPECT_THAT(std::vector<int32_t>(counts, counts + count), ElementsAre(8, 1, 32));
    const spa_pod_prop* typeProp = spa_pod_find_prop(params[0], nullptr, SPA_PARAM_BUFFERS_dataType);
    ASSERT_NE(typeProp, nullptr);
    const spa_pod* values = spa_pod_get_values(&typeProp->value, &count, &choice);
    // In a flags choice the value read here is the whole mask, not one alternative of several.
    spa_pod_get_int(values, &types);
    EXPECT_EQ(choice, uint32_t(SPA_CHOICE_Flags));
    EXPECT_EQ(types, int32_t(c.Types));
    // The metadata asked for: type and size (or its default).
    const std::pair<uint32_t, int32_t> metas[] = {{SPA_META_Header, 32},
                                                  {SPA_META_VideoCrop, 16},
                                                  {SPA_META_Cursor, 16432},
                                                  {SPA_META_VideoDamage, 256}};
    for (int i = 0; i < 4; ++i) {
      uint32_t type = 0;
      // params[0] is the buffer description, so the metadata requests start at index 1, in the
      // order of the table above.
      const spa_pod_prop* sizeProp = spa_pod_find_prop(params[i + 1], nullptr, SPA_PARAM_META_size);
      ASSERT_NE(sizeProp, nullptr);
      spa_pod_parse_object(params[i + 1], SPA_TYPE_OBJECT_ParamMeta, nullptr, SPA_PARAM_META_type,
                           SPA_POD_Id(&type));
      int32_t metaSize = 0;
      // Works for a plain size and for a range alike. For a range the first value, its default, is
      // read.
      spa_pod_get_int(spa_pod_get_values(&sizeProp->value, &count, &choice), &metaSize);
      EXPECT_EQ(type, metas[i].first);
      EXPECT_EQ(metaSize, metas[i].second);
    }
    EXPECT_THAT(logged.Log.Texts(), Contains("4 Buffer types is : " + std::to_string(c.Types)));
    EXPECT_THAT(logged.Log.Texts(),
                Contains(c.WithModifier ? "4 Found modifier : True" : "4 Found modifier : False"));
    // Expected in each case: without a modifier in the format, the capture reports the invalid
    // modifier, 2 to the power 56 minus 1, which is also the value sent in the other case.
    EXPECT_THAT(logged.Log.Texts(), Contains("4 Modifier is : 72057594037927935"));
  }
  // A side above 16384 is refused before anything is sized.
  for (const auto& [w, h] :
       std::vector<std::pair<uint32_t, uint32_t>>{{65536, 65536}, {16385, 1}, {1, 16385}}) {
    // At 65536x65536 the byte count is 2 to the power 34, which is 0 in 32 bits, so the limit has
    // to be tested before multiplying. The other two sizes have a small area and show that each
    // side is checked by itself.
    TLoggedCapture logged;
    TFormatPod format(SPA_VIDEO_FORMAT_BGRx, w, h);
    uint8_t buffer[4096];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[5];
    EXPECT_EQ(logged.Capture.ApplyFormat(format.Pod, b, params), 0u);
    // A refused format leaves the stream size unset. Later buffers are then skipped for lack of an
    // accepted format.
    EXPECT_EQ(logged.Capture.StreamSize(), TRectSize{});
    EXPECT_THAT(logged.Log.Texts(), Contains("2 Stream size " + std::to_string(w) + "x" + std::to_string(h) +
                                             " exceeds 16384x16384, format refused"));
  }
  // The limit itself is still accepted: 16384 * 16384 * 4 is 2 to the power 30, which fits the
  // signed 32-bit size in the buffer parameters.
  TLoggedCapture edge;
  TFormatPod format(SPA_VIDEO_FORMAT_BGRx, 16384, 16384);
  uint8_t buffer[4096];
  spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
  const spa_pod* params[5];
  EXPECT_EQ(edge.Capture.ApplyFormat(format.Pod, b, params), 5u);
}

// A stream buffer as the stream hands it over: one data block (plain
// memory unless changed) holding the pattern of frame 7, and the crop and
// cursor metadata.
struct TFakeBuffer {
  // The size the metadata declares: 28 + 20 + 4096 = 4144 bytes for a 32x32 bitmap. The Cursor
  // array is 64 bytes longer, so the cases that place a bitmap header just past the declared end
  // still point into this object.
  static constexpr uint32_t kCursorMetaSize = sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) + 32 * 32 * 4;
  // Buffer, Data and Metas point at other members and into Bytes, so a TFakeBuffer must not be
  // copied or moved. Tests change single members after construction to make variants.
  uint32_t Width, Height;
  std::vector<uint8_t> Bytes;
  spa_chunk Chunk{};
  spa_data Data{};
  // Left at zero, which is a 0x0 region and counts as no crop.
  spa_meta_region Crop{};
  // The alignment is needed because the bytes are also read as spa_meta_cursor. All zero means
  // cursor id 0, which in SPA says that there is no cursor information.
  alignas(8) uint8_t Cursor[kCursorMetaSize + 64] = {};
  spa_meta Metas[2]{};
  spa_buffer Buffer{};

  TFakeBuffer(uint32_t AWidth, uint32_t AHeight, bool ARGB = false, uint32_t AStride = 0)
      : Width(AWidth), Height(AHeight) {
    // A stride of 0 stands for tightly packed rows. A larger one leaves padding after each row.
    const uint32_t stride = AStride ? AStride : AWidth * 4;
    // Padding keeps the value 0xEE, so reading rows at the wrong stride gives pixels that differ
    // from the pattern.
    Bytes.assign(size_t(stride) * AHeight, 0xEE);
    for (uint32_t y = 0; y < AHeight; ++y)
      for (uint32_t x = 0; x < AWidth; ++x) {
        const auto c = q3x::test::PatternColour(7, x, y);
        uint8_t* p = Bytes.data() + size_t(y) * stride + x * 4;
        // Blue comes first in memory for BGRx and red for RGBx. A consumer that does not swap the
        // channels of RGBx then fails the pattern check.
        p[0] = ARGB ? c.Red : c.Blue, p[1] = c.Green, p[2] = ARGB ? c.Blue : c.Red, p[3] = 0xFF;
      }
    // Offset, size, stride, flags. The chunk fills the data exactly, so any larger offset, size or
    // stride set by a test goes past the end.
    Chunk = {0, uint32_t(Bytes.size()), int32_t(stride), 0};
    Data.type = SPA_DATA_MemPtr;
    Data.fd = -1;
    Data.maxsize = uint32_t(Bytes.size());
    Data.data = Bytes.data();
    Data.chunk = &Chunk;
    Metas[0] = {SPA_META_VideoCrop, sizeof Crop, &Crop};
    Metas[1] = {SPA_META_Cursor, kCursorMetaSize, Cursor};
    Buffer.n_metas = 2;
    Buffer.metas = Metas;
    Buffer.n_datas = 1;
    Buffer.datas = &Data;
  }
  spa_meta_cursor& CursorMeta() { return *reinterpret_cast<spa_meta_cursor*>(Cursor); }
  // A 32x32 cursor at (AX, AY): column 0 transparent, the rest 0xFF030201.
  void SetCursor(int32_t AX, int32_t AY) {
    spa_meta_cursor& c = CursorMeta();
    // Any id other than 0 marks the cursor as present.
    c.id = 1;
    c.position = {AX, AY};
    c.bitmap_offset = sizeof(spa_meta_cursor);
    // The last value is the distance from the bitmap header, not from the cursor header, to the
    // pixels. They follow the 20-byte header directly, at 32 * 4 = 128 bytes a row.
    spa_meta_bitmap bitmap{SPA_VIDEO_FORMAT_BGRA, {32, 32}, 128, sizeof(spa_meta_bitmap)};
    std::memcpy(Cursor + c.bitmap_offset, &bitmap, sizeof bitmap);
    uint32_t pixels[32 * 32];
    // Column 0 has the same colour as the rest but alpha 0. If a transparent pixel were drawn, it
    // would raise the count of cursor-coloured pixels in the cursor test.
    for (int i = 0; i < 32 * 32; ++i) pixels[i] = i % 32 == 0 ? 0x00030201u : 0xFF030201u;
    std::memcpy(Cursor + c.bitmap_offset + sizeof bitmap, pixels, sizeof pixels);
  }
};

// A capture with the negotiated format AFormat at AWidth x AHeight.
struct TNegotiated : TLoggedCapture {
  // Brings a capture to the state in which buffers are accepted, without a daemon or a stream, by
  // applying a format directly.
  TNegotiated(uint32_t AWidth, uint32_t AHeight, uint32_t AFormat = SPA_VIDEO_FORMAT_BGRx,
              const uint64_t* AModifier = nullptr) {
    Capture.SetVersions(kV0365, kV0365);
    TFormatPod format(AFormat, AWidth, AHeight, AModifier);
    uint8_t buffer[4096];
    spa_pod_builder b = SPA_POD_BUILDER_INIT(buffer, sizeof buffer);
    const spa_pod* params[5];
    EXPECT_EQ(Capture.ApplyFormat(format.Pod, b, params), 5u);
    // Drops the negotiation messages, so tests can compare the log of a single ProcessBuffer call
    // exactly.
    Log.Lines.clear();
  }
  // The frame published since the last call, or none (counter 0).
  TCaptureFrame Published() {
    // SwapIfNew brings the newest frame to the front and says whether there was one. The frame is
    // returned by value, so drawing on it does not touch the queue's copy.
    if (!Capture.FrameQueue().SwapIfNew()) return {};
    return Capture.FrameQueue().PeekFrontFrame();
  }
};

// Both byte orders must end as the same pixels, and row padding must not reach the frame.
TEST(PWCastBuffers, MemoryBuffersBecomeFramesInBlueGreenRedOrder) {
  for (const bool rgb : {false, true}) {
    SCOPED_TRACE(rgb ? "RGBx" : "BGRx");
    TNegotiated n(64, 48, rgb ? SPA_VIDEO_FORMAT_RGBx : SPA_VIDEO_FORMAT_BGRx);
    TFakeBuffer buffer(64, 48, rgb, 64 * 4 + 32);  // rows with padding
    // The values of -5 show that a failed GetFrameSize leaves its arguments alone, where a 0 could
    // have been written by it.
    int32_t idx = -5, w = -5, h = -5;
    EXPECT_FALSE(n.Capture.GetFrameSize(idx, w, h));
    EXPECT_EQ(idx, -5);
    n.Capture.ProcessBuffer(&buffer.Buffer);
    // Two buffers before the first query: the index read next is 2, so the counter follows the
    // buffers processed and the reader gets the newest.
    n.Capture.ProcessBuffer(&buffer.Buffer);
    ASSERT_TRUE(n.Capture.GetFrameSize(idx, w, h));
    EXPECT_EQ(idx, 2);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // No SwapIfNew is needed here, because GetFrameSize has already brought the new frame to the
    // front.
    const TCaptureFrame& frame = n.Capture.FrameQueue().PeekFrontFrame();
    uint32_t number = 0;
    // Compares with the pattern starting at 0,0 and recovers the frame number from the picture;
    // TFakeBuffer draws number 7.
    EXPECT_EQ(PatternMismatches(frame.Pixels.data(), 64, 48, 0, 0, &number), 0u);
    EXPECT_EQ(number, 7u);
    EXPECT_THAT(n.Log.Texts(), Contains("4 Direct data pointer received"));
    EXPECT_THAT(n.Log.Texts(), Contains("3 Stride : 288 "));
  }
}

// Covers a buffer that arrives as a file descriptor and has to be mapped by the consumer itself.
TEST(PWCastBuffers, MemoryFilesAreMappedAndMustHoldTheirBuffer) {
  TNegotiated n(32, 16);
  TFakeBuffer buffer(32, 16);
  const int fd = memfd_create("vexlo-test-frame", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  // The buffer at offset 4096 of the file.
  ASSERT_EQ(ftruncate(fd, 4096 + off_t(buffer.Bytes.size())), 0);
  ASSERT_EQ(pwrite(fd, buffer.Bytes.data(), buffer.Bytes.size(), 4096), ssize_t(buffer.Bytes.size()));
  // The data pointer is cleared below, so the picture can come only from the file. The map offset
  // must be honoured, since the first 4096 bytes of the file hold no picture.
  buffer.Data.type = SPA_DATA_MemFd;
  buffer.Data.fd = fd;
  buffer.Data.mapoffset = 4096;
  buffer.Data.data = nullptr;
  n.Capture.ProcessBuffer(&buffer.Buffer);
  TCaptureFrame frame = n.Published();
  ASSERT_EQ(frame.Counter, 1);
  EXPECT_EQ(PatternMismatches(frame.Pixels.data(), 32, 16, 0, 0), 0u);
  EXPECT_THAT(n.Log.Texts(), Contains("4 Processing MMap buffer"));
  // A file shorter than its buffer would fault when read past its end.
  ASSERT_EQ(ftruncate(fd, 4096 + 100), 0);
  // Needed for the exact list below, which must hold the messages of the second attempt alone.
  n.Log.Lines.clear();
  n.Capture.ProcessBuffer(&buffer.Buffer);
  // Published() returns counter 0 because the queue has received nothing since the frame taken
  // above.
  EXPECT_EQ(n.Published().Counter, 0);
  EXPECT_THAT(n.Log.Texts(), ElementsAre("4 Processing buffer", "4 Processing MMap buffer",
                                         "2 Memory file is smaller than its buffer",
                                         "1 Did not extract source data from buffer"));
  close(fd);
}

TEST(PWCastBuffers, CropRegions) {
  // A crop is used only if it is narrower than the stream; one of the full width, or of size 0x0,
  // gives the whole picture. A crop wider than the stream or with a negative position gives no
  // frame.
  struct TCase {
    const char* Name;
    spa_region Region;
    uint32_t Width, Height, X, Y;  // the frame and where it starts; width 0: no frame
    const char* Message;
  } const cases[] = {
      {"inside", {{10, 20}, {32, 24}}, 32, 24, 10, 20, nullptr},
      {"equal to the stream", {{0, 0}, {64, 48}}, 64, 48, 0, 0, nullptr},
      {"0x0", {{5, 5}, {0, 0}}, 64, 48, 0, 0, nullptr},
      {"as wide, not as high", {{0, 3}, {64, 24}}, 64, 48, 0, 0, nullptr},
      {"past the right and bottom edges", {{40, 30}, {32, 24}}, 32, 24, 0, 0, nullptr},
      {"wider than the stream", {{0, 0}, {65, 24}}, 0, 0, 0, 0, "1 Stream metadata sizes are wrong"},
      {"negative", {{-1, 4}, {32, 24}}, 0, 0, 0, 0, "2 Crop position -1,4 is negative, buffer skipped"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNegotiated n(64, 48);
    TFakeBuffer buffer(64, 48);
    // A region that sticks out keeps its size but loses its position: 40 + 32 = 72 is past 64, so
    // the 32x24 frame starts at 0,0 and not at 40,30.
    buffer.Crop.region = c.Region;
    n.Capture.ProcessBuffer(&buffer.Buffer);
    const TCaptureFrame frame = n.Published();
    if (c.Width == 0) {
      EXPECT_EQ(frame.Counter, 0);
      EXPECT_THAT(n.Log.Texts(), Contains(c.Message));
      // Leaves the loop body early, as there is no picture to compare.
      continue;
    }
    ASSERT_EQ(frame.Counter, 1);
    EXPECT_EQ(frame.Size, (TRectSize{c.Width, c.Height}));
    EXPECT_EQ(PatternMismatches(frame.Pixels.data(), c.Width, c.Height, c.X, c.Y), 0u);
  }
}

// What the compositor sends is checked before it is read.
TEST(PWCastBuffers, MalformedBuffersAreSkippedWithAWarning) {
  struct TCase {
    const char* Name;
    // Damages one valid buffer in place, so a case fails for the reason it names and not for
    // another.
    std::function<void(TFakeBuffer&)> Break;
    const char* Warning;
  } const cases[] = {
      {"cursor bitmap past its metadata",
       [](TFakeBuffer& b) {
         b.SetCursor(0, 0);
         // 64x64 pixels take 16384 bytes after 48 bytes of headers, but the metadata declares 4144
         // in all.
         spa_meta_bitmap bitmap{SPA_VIDEO_FORMAT_BGRA, {64, 64}, 256, sizeof(spa_meta_bitmap)};
         std::memcpy(b.Cursor + sizeof(spa_meta_cursor), &bitmap, sizeof bitmap);
       },
       "2 Cursor bitmap lies outside its metadata, buffer skipped"},
      {"cursor bitmap header past its metadata",
       [](TFakeBuffer& b) {
         b.SetCursor(0, 0);
         // The header starts at 4140 and takes 20 bytes, so it ends 16 past the declared size. The
         // offset alone is still inside, so the header's full length has to be checked.
         b.CursorMeta().bitmap_offset = TFakeBuffer::kCursorMetaSize - 4;
       },
       "2 Cursor bitmap lies outside its metadata, buffer skipped"},
      {"cursor pixels at an offset past its metadata",
       [](TFakeBuffer& b) {
         b.SetCursor(0, 0);
         // The picture is tiny, but its offset is close to 2 to the power 32. Added to 28 in 32
         // bits it would wrap round to 12 and look valid, so the check has to be made in a wider
         // type or by subtraction.
         spa_meta_bitmap bitmap{SPA_VIDEO_FORMAT_BGRA, {1, 1}, 4, 0xFFFFFFF0u};
         std::memcpy(b.Cursor + sizeof(spa_meta_cursor), &bitmap, sizeof bitmap);
       },
       "2 Cursor bitmap lies outside its metadata, buffer skipped"},
      {"chunk past its buffer", [](TFakeBuffer& b) { b.Chunk.offset = b.Data.maxsize - 64; },
       "2 Buffer chunk lies outside its data, buffer skipped"},
      {"chunk larger than its buffer", [](TFakeBuffer& b) { b.Chunk.size = b.Data.maxsize + 1; },
       "2 Buffer chunk lies outside its data, buffer skipped"},
      {"stride 0", [](TFakeBuffer& b) { b.Chunk.stride = 0; },
       "2 Buffer stride 0 is not positive, buffer skipped"},
      {"negative stride", [](TFakeBuffer& b) { b.Chunk.stride = -256; },
       "2 Buffer stride -256 is not positive, buffer skipped"},
      {"rows past the data", [](TFakeBuffer& b) { b.Chunk.stride = 64 * 4 + 4; },
       "2 Buffer rows lie outside its data, buffer skipped"},
      {"data smaller than the stream",
       [](TFakeBuffer& b) {
         // One row short: 47 * 256 = 12032 bytes for 48 rows. The chunk is shortened with it, so
         // the chunk test passes and the row test has to find the problem.
         b.Data.maxsize = 64 * 4 * 47;
         b.Chunk.size = b.Data.maxsize;
       },
       "2 Buffer rows lie outside its data, buffer skipped"},
      {"empty chunk", [](TFakeBuffer& b) { b.Chunk.size = 0; }, "2 Empty buffer, exiting"},
      {"unknown data type", [](TFakeBuffer& b) { b.Data.type = 9; }, "1 Unknown buffer data type"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TNegotiated n(64, 48);
    TFakeBuffer buffer(64, 48);
    c.Break(buffer);
    n.Capture.ProcessBuffer(&buffer.Buffer);
    EXPECT_EQ(n.Published().Counter, 0);
    EXPECT_THAT(n.Log.Texts(), Contains(c.Warning));
    // A skipped buffer must not leave a cursor behind either. This matters in the cursor cases,
    // where the header itself holds a valid id and position.
    EXPECT_TRUE(n.Capture.GetCursor().IsEmpty());
  }
  // Without an accepted format nothing is read.
  TLoggedCapture refused;
  // The buffer is well formed, so the missing format is the sole reason for skipping it.
  TFakeBuffer buffer(64, 48);
  refused.Capture.ProcessBuffer(&buffer.Buffer);
  EXPECT_THAT(refused.Log.Texts(), Contains("2 Buffer without an accepted format, buffer skipped"));
}

// Checks what is passed to the import, how its result is read, and what follows when it fails.
TEST(PWCastBuffers, DmaBufPicturesAreReadPackedAndAFailedImportDropsTheModifier) {
  const uint64_t modifier = 0x0100000000000002ull;
  TNegotiated n(64, 48, SPA_VIDEO_FORMAT_BGRx, &modifier);
  TFakeBuffer buffer(64, 48, false, 64 * 4 + 256);
  buffer.Data.type = SPA_DATA_DmaBuf;
  // Just a number to recognise in the import call. No such descriptor is opened, as the import is
  // replaced below.
  buffer.Data.fd = 77;
  buffer.Data.data = nullptr;
  // With this offset the chunk ends 12 bytes past maxsize, and the buffer is still taken. The
  // limits tested for plain memory are not applied to DMA-BUFs; the offset goes to the import
  // unchanged.
  buffer.Chunk.offset = 12;
  TPlaneDataArray seen;
  uint64_t seenModifier = 0;
  // The read-back picture is packed at width * 4 whatever the pitch.
  TFakeBuffer packed(64, 48);
  n.Capture.DmaBufImport = [&](TImagePixelData& AResult, const TRectSize& ASize, uint32_t AFormat,
                               const TPlaneDataArray& APlanes, uint64_t AModifier) {
    EXPECT_EQ(ASize, (TRectSize{64, 48}));
    EXPECT_EQ(AFormat, kSpaVideoFormatBGRx);
    seen = APlanes;
    seenModifier = AModifier;
    AResult.assign(packed.Bytes.begin(), packed.Bytes.end());
    // The result has the size of pitch times height, 512 * 48 = 24576 bytes, with the picture in
    // the first 12288. Reading rows at the pitch of 512 would hit the pattern check below.
    AResult.resize(size_t(64 * 4 + 256) * 48);
  };
  n.Capture.ProcessBuffer(&buffer.Buffer);
  const TCaptureFrame frame = n.Published();
  ASSERT_EQ(frame.Counter, 1);
  EXPECT_EQ(PatternMismatches(frame.Pixels.data(), 64, 48, 0, 0), 0u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Fd, 77);
  // The plane reports the buffer's own pitch, as the import needs it to address the rows, even
  // though the picture it returns is packed.
  EXPECT_EQ(seen[0].Stride, 64u * 4 + 256);
  EXPECT_EQ(seen[0].Offset, 12u);
  EXPECT_EQ(seenModifier, modifier);
  EXPECT_THAT(n.Log.Texts(), Contains("4 DMA buffer plane count : 1"));

  // An empty result is how an import reports failure. The capture then drops the modifier and
  // publishes no frame.
  n.Capture.DmaBufImport = [](TImagePixelData& AResult, const TRectSize&, uint32_t, const TPlaneDataArray&,
                              uint64_t) { AResult.clear(); };
  n.Log.Lines.clear();
  n.Capture.ProcessBuffer(&buffer.Buffer);
  EXPECT_EQ(n.Published().Counter, 0);
  EXPECT_THAT(
      n.Log.Texts(),
      ElementsAre(
          "4 Processing buffer", "4 Processing DMA buffer", "4 DMA buffer plane count : 1",
          "2 Dropping DMA-BUF modifier: 72057594037927938 and trying to renegotiate stream parameters",
          "1 Did not extract source data from buffer"));
  // The plane count is tested before the first plane is looked at.
  buffer.Buffer.n_datas = 0;
  n.Log.Lines.clear();
  n.Capture.ProcessBuffer(&buffer.Buffer);
  EXPECT_THAT(n.Log.Texts(), Contains("2 Empty buffer, exiting"));
}

// Counts the cursor pixels at positions inside, across and outside the frame edges, and checks
// that the remaining pixels are unchanged.
TEST(PWCastCursor, DrawnOnlyInsideTheFrameWithoutBlending) {
  struct TCase {
    int32_t X, Y;
    // At -8,-4 the columns 8 to 31 and rows 4 to 31 are visible: 24 * 28. The transparent column 0
    // is cut off there, so nothing more is subtracted. At 62,46 two columns are inside, and one of
    // them is transparent.
    size_t Drawn;  // pixels of the cursor colour in a 64 x 48 frame
  } const cases[] = {
      {10, 10, 31 * 32},  // column 0 is transparent
      {62, 46, 1 * 2},    // only columns 1 of the 2 inside, 2 rows
      {-8, -4, 24 * 28},  // the part inside the frame
      {64, 0, 0},         // just outside
      {-32, -32, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    TNegotiated n(64, 48);
    TFakeBuffer buffer(64, 48);
    buffer.SetCursor(c.X, c.Y);
    n.Capture.ProcessBuffer(&buffer.Buffer);
    const TMouseCursor cursor = n.Capture.GetCursor();
    // The position is kept as sent, also when it is negative or beyond the frame; clipping is left
    // to the drawing.
    EXPECT_EQ(cursor.Position, (TCursorPoint{c.X, c.Y}));
    TCaptureFrame frame = n.Published();
    ASSERT_EQ(frame.Counter, 1);
    // Taken before drawing, to show below that pixels outside the cursor keep their value.
    const TCaptureFrame captured = frame;
    n.Capture.DrawCursor(frame);
    size_t drawn = 0;
    for (uint32_t i = 0; i < frame.Pixels.size(); ++i) {
      // A drawn pixel has the cursor's colour with a top byte of 0: the alpha decides whether to
      // draw and is not stored.
      if (frame.Pixels[i] == 0x00030201u)
        ++drawn;
      else
        EXPECT_EQ(frame.Pixels[i], captured.Pixels[i]) << i;
    }
    EXPECT_EQ(drawn, c.Drawn);
    // The queue's frame stays as captured.
    EXPECT_EQ(PatternMismatches(n.Capture.FrameQueue().PeekFrontFrame().Pixels.data(), 64, 48, 0, 0), 0u);
  }
  // A picture without cursor metadata (the cursor embedded) draws nothing.
  TNegotiated n(64, 48);
  TFakeBuffer buffer(64, 48);
  n.Capture.ProcessBuffer(&buffer.Buffer);
  // The cursor id is 0 here, which must read as an empty cursor and not as one at 0,0.
  EXPECT_TRUE(n.Capture.GetCursor().IsEmpty());
}

// Covers what works without a connection: numbering, names, log filtering and stopping.
TEST(PWCastCapture, LogFormNamesAndStoppingWithoutALoop) {
  TLoggedCapture first;
  TLoggedCapture second;
  const int32_t number = second.Capture.InstanceNumber();
  // Compared with the other object instead of a constant, because earlier tests in the same
  // process have used up numbers.
  EXPECT_EQ(number, first.Capture.InstanceNumber() + 1);
  EXPECT_EQ(second.Capture.StreamName(), "vexlo-stream-" + std::to_string(number));
  EXPECT_EQ(second.Capture.LoopName(), "pipewire-main-loop-" + std::to_string(number));
  // Information ranks below a warning, so the message of kind lkInfo must not reach the recorder,
  // which leaves one line to compare.
  second.Capture.LogLevel = lkWarning;
  second.Capture.Log(lkInfo, "not passed");
  second.Capture.LogFmt(lkWarning, "passed %d", 5);
  EXPECT_THAT(second.Log.Lines,
              ElementsAre("2 TPipeWireScreenCapture (" + std::to_string(number) + ") : passed 5"));
  // Nothing to stop, twice; no frame without a stream.
  second.Capture.StopCapture();
  second.Capture.StopCapture();
  TCaptureFrame frame;
  EXPECT_FALSE(second.Capture.GetFrame(frame));
}

// The consumer against a real daemon.

class PWCastStream : public ::testing::Test {
 protected:
  // One daemon session serves the whole suite. The tests share it, so each has to bring its own
  // producer and address it by node id.
  static void SetUpTestSuite() { GSession = std::make_unique<TPipeWireSession>(); }
  static void TearDownTestSuite() { GSession.reset(); }
  // A fatal failure in SetUp keeps the test body from running, so the bodies can rely on a working
  // session.
  void SetUp() override { ASSERT_TRUE(GSession->Ready()) << "pipewire did not start"; }

  struct TRun {
    std::vector<std::string> Lines;
    std::vector<std::string> Frames;  // the frame lines
    std::string Images;
  };
  // The consumer with AArgs against the node of AProducer.
  static TRun Consume(const TPWCastProducer& AProducer, const std::string& AArgs) {
    TRun run;
    // Leak detection is off, but other sanitizer reports stay on. The redirection at the end
    // brings them into the captured lines, where ExpectPatternFrames looks for them. AArgs goes to
    // the shell as written, so a value with spaces has to bring its own quotes.
    const std::string out = RunCommand("env " + GSession->EnvWords() + "ASAN_OPTIONS=detect_leaks=0 " +
                                       ShellQuote(VEXLO_PWCAST_CONSUMER) + " --node " +
                                       std::to_string(AProducer.NodeId()) + " " + AArgs + " 2>&1");
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      run.Lines.push_back(line);
      // rfind with position 0 tests for a prefix. The trailing space keeps other words that begin
      // with "frame" out.
      if (line.rfind("frame ", 0) == 0) run.Frames.push_back(line);
      if (line.rfind("images", 0) == 0) run.Images = line;
    }
    return run;
  }
  // The result is built directly in the caller's variable, which has to live while the consumer
  // runs, since the consumer connects to this producer's node.
  static TPWCastProducer Producer(const std::vector<std::string>& AArgs) {
    return TPWCastProducer(*GSession, VEXLO_PWCAST_PRODUCER, AArgs);
  }
  // Frame lines: each "frame <counter> <w> <h> <n> <off>" with the counters
  // rising by one from 1 and no pixel off the pattern.
  static void ExpectPatternFrames(const TRun& ARun, int AWidth, int AHeight, size_t AOff = 0) {
    // A fatal check leaves this helper but not the calling test. It also stops a run without
    // frames from passing for want of lines to check.
    ASSERT_FALSE(ARun.Frames.empty());
    int previous = 0;
    for (const std::string& f : ARun.Frames) {
      std::istringstream in(f.substr(6));
      int counter = 0, w = 0, h = 0;
      unsigned n = 0;
      size_t off = 0;
      in >> counter >> w >> h >> n >> off;
      // Asks for rising counters and lets gaps pass. The announcements checked below must have no
      // gaps.
      EXPECT_GT(counter, previous) << f;
      previous = counter;
      EXPECT_EQ(w, AWidth) << f;
      EXPECT_EQ(h, AHeight) << f;
      // AOff is the number of pixels expected to differ from the pattern. It is 0 except where a
      // cursor is drawn over the picture.
      EXPECT_EQ(off, AOff) << f;
    }
    // Every frame announced, in order from 1.
    std::istringstream in(ARun.Images.substr(6));
    int expected = 1;
    for (int i; in >> i; ++expected) EXPECT_EQ(i, expected);
    // expected ends one above the last number read, so 1 would mean that no frame was announced at
    // all.
    EXPECT_GT(expected, 1);
    EXPECT_THAT(ARun.Lines, Not(Contains(HasSubstr("AddressSanitizer"))));
  }

  static std::unique_ptr<TPipeWireSession> GSession;
};

std::unique_ptr<TPipeWireSession> PWCastStream::GSession;

// Runs the ways of handing over plain memory through a real negotiation, combined with the
// formats, the kind of connection and a requested size.
TEST_F(PWCastStream, MemoryBuffersFromTheDaemonAndTheProducer) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Producer;
    std::string Consumer;
    const char* Read;  // how the buffer was read
  } const cases[] = {
      {"daemon's buffers, BGRx, descriptor 0",
       {"--buffers", "daemon"},
       "--fd default",
       "Direct data pointer received"},
      {"own memory files, BGRx", {"--buffers", "memfd"}, "--fd default", "Processing MMap buffer"},
      {"own memory files, RGBx, a socket to the daemon",
       {"--buffers", "memfd", "--format", "RGBx"},
       "--fd socket",
       "Processing MMap buffer"},
      {"daemon's buffers, BGRA, a requested size",
       {"--format", "BGRA"},
       "--size 640x480",
       "Direct data pointer received"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TPWCastProducer producer = Producer(c.Producer);
    ASSERT_GT(producer.NodeId(), 0);
    const TRun run = Consume(producer, "--frames 5 " + c.Consumer);
    EXPECT_THAT(run.Lines, Contains("connected 1"));
    // The consumer is a fresh process each time, so its first capture is number 1 and the prefix
    // can be written out.
    EXPECT_THAT(run.Lines, Contains("log 3 TPipeWireScreenCapture (1) : PipeWire remote opened."));
    EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Found modifier : False"));
    // 14 without a modifier is the answer for servers from 0.3.24 on, so this line depends on the
    // daemon being at least that new.
    EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Buffer types is : 14"));
    EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : " + std::string(c.Read)));
    EXPECT_THAT(run.Lines, Not(Contains(HasSubstr("Params not OK"))));
    ExpectPatternFrames(run, 640, 480);
  }
}

// The whole fallback in one stream: a format with a modifier, a failed import, a new negotiation,
// and frames from memory files.
TEST_F(PWCastStream, AFailedDmaBufImportRenegotiatesWithoutModifiers) {
  TPWCastProducer producer = Producer({"--buffers", "dmabuf"});
  ASSERT_GT(producer.NodeId(), 0);
  const TRun run = Consume(producer, "--frames 3");
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Found modifier : True"));
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Processing DMA buffer"));
  // The number is 2 to the power 56 minus 1, the invalid modifier, which here is the one
  // negotiated.
  EXPECT_THAT(run.Lines,
              Contains("log 2 TPipeWireScreenCapture (1) : Dropping DMA-BUF modifier: 72057594037927935 "
                       "and trying to renegotiate stream parameters"));
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Found modifier : False"));
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Processing MMap buffer"));
  ExpectPatternFrames(run, 640, 480);
  const auto formats = producer.StopAndReadLines();
  ASSERT_FALSE(formats.empty());
  // The producer's own record of the formats it was given. The first must have a modifier, or the
  // fallback was not exercised; 8 is BGRx.
  EXPECT_EQ(formats.front(), "format 8 modifier 1");
  EXPECT_THAT(formats, Contains("format 8 modifier 0"));
}

// Real DMA-BUFs: linear GBM buffers of the render node, imported by the
// consumer without falling back to memory files. It needs a render node
// whose driver makes such buffers and imports them.
TEST_F(PWCastStream, GbmBuffersOfARenderNodeArriveAsFramesEqualToThePattern) {
  if (!std::filesystem::exists("/dev/dri/renderD128")) GTEST_SKIP() << "no render node /dev/dri/renderD128";
  TPWCastProducer producer = Producer({"--buffers", "gbm"});
  // Has to come before the check on the node id, since a producer that cannot make such buffers
  // prints a skip line with its reason. GTEST_SKIP leaves the test at once.
  if (producer.FirstLine().rfind("skip ", 0) == 0) GTEST_SKIP() << producer.FirstLine().substr(5);
  ASSERT_GT(producer.NodeId(), 0);
  const TRun run = Consume(producer, "--frames 3");
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Found modifier : True"));
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (1) : Processing DMA buffer"));
  // Without this check the test could pass through the fallback to memory files, which gives the
  // same correct picture.
  EXPECT_THAT(run.Lines, Not(Contains(HasSubstr("Dropping DMA-BUF modifier"))));
  ExpectPatternFrames(run, 640, 480);
}

TEST_F(PWCastStream, CropMetadata) {
  {
    TPWCastProducer producer = Producer({"--crop", "10,20,320,240"});
    // The origin tells the consumer which part of the pattern to expect, as the frame's first
    // pixel is pattern pixel 10,20.
    ExpectPatternFrames(Consume(producer, "--frames 3 --origin 10,20"), 320, 240);
  }
  {
    TPWCastProducer producer = Producer({"--crop", "0,0,640,480"});
    ExpectPatternFrames(Consume(producer, "--frames 2"), 640, 480);
  }
  TPWCastProducer producer = Producer({"--crop", "0,0,700,240"});
  // 700 is wider than the 640 of the stream, so the crop is an error and no frame can end the run.
  // The message to wait for is in quotes because the shell would split it.
  const TRun run = Consume(producer, "--frames 1 --wait-ms 10000 --until 'Stream metadata sizes are wrong'");
  EXPECT_THAT(run.Lines, Contains("log 1 TPipeWireScreenCapture (1) : Stream metadata sizes are wrong"));
  EXPECT_THAT(run.Frames, IsEmpty());
}

TEST_F(PWCastStream, TheCursorIsDrawnWhileLoopingIntoTheCallersFrameOnly) {
  struct TCase {
    std::string Position;
    std::string Looping;
    // At 630,470 there are 640 - 630 = 10 columns and 480 - 470 = 10 rows inside. Column 0 is
    // transparent, which leaves 9 * 10. At -8,-4 it is 24 * 28, with the transparent column cut
    // off.
    size_t Off;
  } const cases[] = {
      {"630,470", "1", 9 * 10},  // clipped at the right and bottom edges
      {"-8,-4", "1", 24 * 28},   // clipped at the left and top edges
      {"100,100", "0", 0},       // not looping: no cursor
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Position + " looping " + c.Looping);
    TPWCastProducer producer = Producer({"--cursor", c.Position});
    const TRun run = Consume(producer, "--frames 3 --looping " + c.Looping);
    ExpectPatternFrames(run, 640, 480, c.Off);
    std::string position = c.Position;
    // The producer takes the position as "x,y", while the consumer prints it with a space.
    position[position.find(',')] = ' ';
    // Expected without looping as well: the cursor is still received and reported, and just not
    // drawn.
    EXPECT_THAT(run.Lines, Contains("cursor " + position + " 32 32"));
    if (c.Looping == "1") {
      for (const std::string& l : run.Lines) {
        if (l.rfind("plain ", 0) == 0) {
          EXPECT_EQ(l, "plain 0 0");
        }
      }
    }
  }
}

// Repeats the malformed cases with buffers that went through the daemon, each in a run of its own.
// The position of the crop arrives negative and is refused as a whole.
TEST_F(PWCastStream, MalformedBuffersAndFormatsAreSkipped) {
  struct TCase {
    const char* Kind;
    const char* Warning;
  } const cases[] = {
      {"cursor",
       "log 2 TPipeWireScreenCapture (1) : Cursor bitmap lies outside its metadata, buffer skipped"},
      {"chunk", "log 2 TPipeWireScreenCapture (1) : Buffer chunk lies outside its data, buffer skipped"},
      {"crop", "log 2 TPipeWireScreenCapture (1) : Crop position -10,-20 is negative, buffer skipped"},
      {"stride", "log 2 TPipeWireScreenCapture (1) : Buffer stride 0 is not positive, buffer skipped"},
      {"size",
       "log 2 TPipeWireScreenCapture (1) : Stream size 65536x65536 exceeds 16384x16384, format refused"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    TPWCastProducer producer = Producer({"--buffers", "memfd", "--malformed", c.Kind});
    ASSERT_GT(producer.NodeId(), 0);
    const TRun run = Consume(producer, "--frames 1 --wait-ms 10000 --until 'skipped'");
    EXPECT_THAT(run.Lines, Contains(c.Warning));
    EXPECT_THAT(run.Frames, IsEmpty());
    // The line must be there without any number after it: the consumer ran to its end and no frame
    // was announced.
    EXPECT_EQ(run.Images, "images");
    EXPECT_THAT(run.Lines, Not(Contains(HasSubstr("AddressSanitizer"))));
  }
}

// A stop may come before a format has been agreed. It must return promptly, and the log of a
// second capture in the same process must carry its own number.
TEST_F(PWCastStream, StoppingWhileNegotiatingReturnsAndTheSecondObjectSaysTwo) {
  TPWCastProducer producer = Producer({});
  const TRun run = Consume(producer, "--second --stop-early");
  EXPECT_THAT(run.Lines, Contains("log 3 TPipeWireScreenCapture (2) : PipeWire remote opened."));
  EXPECT_THAT(run.Lines, Contains("log 4 TPipeWireScreenCapture (2) : Connecting to pipewire stream " +
                                  std::to_string(producer.NodeId()) + "."));
  // Stays -1 when no "stopped" line was printed, which the lower bound below then reports.
  int stopMs = -1;
  for (const std::string& l : run.Lines)
    if (l.rfind("stopped ", 0) == 0) stopMs = std::stoi(l.substr(8));
  EXPECT_GE(stopMs, 0);
  EXPECT_LT(stopMs, 1000);
}

// Checks that a failed connection is reported as such with its reason, first for the descriptor
// and then for EGL.
TEST_F(PWCastStream, ConnectionFailures) {
  TPWCastProducer producer = Producer({});
  // A descriptor that is not open is not duplicated.
  const TRun closedFd = Consume(producer, "--fd 987 --frames 0 --wait-ms 100");
  EXPECT_THAT(closedFd.Lines, Contains("connected 0"));
  // Error 9 is EBADF: duplicating a descriptor number that is not open fails at once.
  EXPECT_THAT(closedFd.Lines,
              Contains("log 1 TPipeWireScreenCapture (1) : Could not duplicate file descriptor. "
                       "Error 9 : Bad file descriptor"));
  // Without EGL there is no capture; the importer says why.
  const std::string out = RunCommand("env " + GSession->EnvWords() +
                                     "WAYLAND_DISPLAY=vexlo-no-compositor ASAN_OPTIONS=detect_leaks=0 " +
                                     ShellQuote(VEXLO_PWCAST_CONSUMER) + " --node " +
                                     std::to_string(producer.NodeId()) + " --frames 0 --wait-ms 100 2>&1");
  EXPECT_THAT(out, HasSubstr("connected 0"));
  EXPECT_THAT(out, HasSubstr("log 1 TPipeWireScreenCapture (1) : DMABuffer : Error during eglInitialize"));
  // EGL is tried before the PipeWire connection, so a failure there must leave no trace of an
  // opened remote.
  EXPECT_THAT(out, Not(HasSubstr("PipeWire remote opened.")));
}

}  // namespace
