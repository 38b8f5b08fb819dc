/*
 * Checks the JSON converters one by one, then the mapping that uses them through the key tables of
 * small model classes. Each model lists its keys in JsonFields, and JsonDeserialize, JsonSerialize
 * and JsonClone all work from that list. Most converter tests parse plain JSON, but those that
 * depend on how a number was spelled read through a live document. Two kinds of failure are kept
 * apart: text of the wrong shape raises EQ3XJsonDecodeError, while a value that cannot be
 * converted raises EConvertError. Tests with local times fix the time zone first.
 */
#include "WebServices/RESTCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XTimeZoneGuard.h"

namespace q3x::rest_common_test {

// The order matters: MEETING is first, and the enum test expects JSON values that are neither text
// nor number to read as the first entry.
#define REST_COMMON_TEST_KINDS(X) X(MEETING) X(CONTACT) X(WORKSPACE)
Q3X_SOAP_ENUM(TActivityKind, REST_COMMON_TEST_KINDS)

TJson Parsed(std::string_view AText) { return TJson::parse(AText); }

// Reads AText through a live document, as Deserialize does, so that numbers
// keep their text.
template <class Conv>
auto ReadThrough(std::string_view AText) {
  // The document lives until the conversion has returned, which the number text needs. It is gone
  // afterwards, so the result has to stand on its own.
  const TQ3XJsonDocument doc(AText);
  return Conv::FromJSON(doc.Root());
}

// A wall-clock time that carries no zone. Which instant it means depends on the zone guard active
// in the calling test.
TDateTime Local(int y, int mo, int d, int h, int mi, int s = 0) {
  return EncodeDateTime(uint16_t(y), uint16_t(mo), uint16_t(d), uint16_t(h), uint16_t(mi), uint16_t(s), 0);
}

TEST(RESTConverters, DatesUnderCentralEuropeanRules) {
  // Without the guard the expected texts would depend on the machine's zone. Berlin is two hours
  // ahead of UTC in July, so 12:00 becomes 10:00Z, and one hour ahead in January, so 11:00 becomes
  // 10:00Z.
  const test::TTimeZoneGuard tz(test::kTZBerlin);
  // Writing.
  struct {
    TDateTime Value;
    const char* Iso;  // TDateTimeConv
    int64_t UnixMs;   // TTimestampConv
  } writes[] = {
      {Local(2024, 7, 15, 12, 0), "\"2024-07-15T10:00:00.000Z\"", 1721037600000},  // daylight time
      {Local(2024, 1, 15, 11, 0), "\"2024-01-15T10:00:00.000Z\"", 1705312800000},
      {Local(1970, 1, 1, 1, 0), "\"1970-01-01T00:00:00.000Z\"", 0},
      {Local(1970, 1, 1, 0, 59, 59), "\"1969-12-31T23:59:59.000Z\"", -1000},
  };
  // Each row is checked in both directions. The last one lies a second before the epoch, so the
  // timestamp must go negative, to -1000, instead of stopping at 0.
  for (const auto& w : writes) {
    EXPECT_EQ(TDateTimeConv::ToJSON(w.Value).dump(), w.Iso);
    EXPECT_EQ(TTimestampConv::ToJSON(w.Value).get<int64_t>(), w.UnixMs);
    // The values are floating point, so the way back is compared with a small tolerance.
    EXPECT_NEAR(TDateTimeConv::FromJSON(Parsed(w.Iso)).Value, w.Value.Value, 1e-9) << w.Iso;
    EXPECT_NEAR(TTimestampConv::FromJSON(TJson(w.UnixMs)).Value, w.Value.Value, 1e-9);
  }
  // A value of 0 stands for no date. It is written as null, and null reads back as 0.
  EXPECT_TRUE(TDateTimeConv::ToJSON(TDateTime(0)).is_null());

  // Reading what gives 0.
  for (const char* zero : {"null", "\"\"", "false", "true", "{}", "[]"})
    EXPECT_EQ(TDateTimeConv::FromJSON(Parsed(zero)).Value, 0) << zero;
  // The text "12" is not taken as a number here: it gives 0, not 12 milliseconds.
  for (const char* zero : {"\"12\"", "null", "false", "{}"})
    EXPECT_EQ(TTimestampConv::FromJSON(Parsed(zero)).Value, 0) << zero;

  // Errors of the data: the decoding fails.
  EXPECT_THROW(ReadThrough<TTimestampConv>("1.5"), EConvertError);
  // Refused although it equals 1000: a timestamp must be spelled as a plain integer. This is why
  // the text goes through the live document.
  EXPECT_THROW(ReadThrough<TTimestampConv>("1e3"), EConvertError);
  // Both ends of the 64-bit range parse as integers but lie outside the dates that can be
  // represented, so they must fail and not wrap round.
  EXPECT_THROW(ReadThrough<TTimestampConv>("9223372036854775807"), EConvertError);
  EXPECT_THROW(ReadThrough<TTimestampConv>("-9223372036854775808"), EConvertError);
  EXPECT_THROW(TDateTimeConv::FromJSON(Parsed("\"2024-13-01T00:00:00Z\"")), EConvertError);
  EXPECT_THROW(TDateTimeConv::FromJSON(Parsed("\"yesterday\"")), EConvertError);
  // A local time the clock skips (last Sunday of March, 02:30).
  EXPECT_THROW(TDateTimeConv::ToJSON(Local(2024, 3, 31, 2, 30)), ELocalTimeInvalid);
}

TEST(RESTConverters, NumbersKeepTheirKind) {
  // The spelling decides the kind: 12.0 and 1e3 are whole numbers yet become Double. An integer
  // one above the 64-bit maximum also becomes Double instead of overflowing, and a quoted "12"
  // gives NaN.
  struct {
    const char* Json;
    TNumber::TType Kind;
    double Value;  // NaN: expect NaN
  } cases[] = {
      {"12", TNumber::TType::Int64, 12},
      {"-7", TNumber::TType::Int64, -7},
      {"9223372036854775807", TNumber::TType::Int64, 9223372036854775807.0},
      {"9223372036854775808", TNumber::TType::Double, 9223372036854775808.0},
      {"12.5", TNumber::TType::Double, 12.5},
      {"12.0", TNumber::TType::Double, 12},
      {"1e3", TNumber::TType::Double, 1000},
      {"\"12\"", TNumber::TType::Double, NAN},
      {"null", TNumber::TType::Double, NAN},
  };
  for (const auto& k : cases) {
    const TNumber n = ReadThrough<TNumberConv>(k.Json);
    EXPECT_EQ(n.FType, k.Kind) << k.Json;
    // NaN is not equal to itself, so it needs its own check.
    if (std::isnan(k.Value))
      EXPECT_TRUE(std::isnan(n.AsDouble())) << k.Json;
    else
      EXPECT_EQ(n.AsDouble(), k.Value) << k.Json;
  }
  // As a double the maximum is rounded up to 2^63, so the table cannot tell the two apart. Only
  // the integer reading shows that no digit was lost.
  EXPECT_EQ(ReadThrough<TNumberConv>("9223372036854775807").AsInt64(), INT64_MAX);

  EXPECT_EQ(TNumberConv::ToJSON(TNumber(int64_t{12})).dump(), "12");
  EXPECT_EQ(TNumberConv::ToJSON(TNumber(12.5)).dump(), "12.5");
  TNumber unknown;
  // Forces a kind outside the enum, to show that such a number is written as null and reads as 0.
  unknown.FType = static_cast<TNumber::TType>(7);
  EXPECT_TRUE(TNumberConv::ToJSON(unknown).is_null());
  EXPECT_EQ(unknown.AsInt64(), 0);
  EXPECT_EQ(unknown.AsDouble(), 0);

  // The fraction is cut off towards zero: -2.7 gives -2, where rounding down would give -3.
  EXPECT_EQ(TNumber(-2.7).AsInt64(), -2);
  EXPECT_EQ(TNumber(2.7).AsInt64(), 2);
  EXPECT_EQ(TNumber(int64_t{-3}).AsDouble(), -3.0);

  // Built from any integer type.
  struct {
    TNumber N;
    TNumber::TType Kind;
    double Value;
  } built[] = {
      {TNumber(12), TNumber::TType::Int64, 12},
      {TNumber(12LL), TNumber::TType::Int64, 12},
      {TNumber(5u), TNumber::TType::Int64, 5},
      {TNumber(short{-4}), TNumber::TType::Int64, -4},
      {TNumber(uint64_t{9223372036854775807ULL}), TNumber::TType::Int64, 9223372036854775807.0},
      {TNumber(uint64_t{9223372036854775808ULL}), TNumber::TType::Double, 9223372036854775808.0},
  };
  // An unsigned value up to the signed maximum stays an integer. One more, 2^63, must switch to
  // Double, since a plain cast would make it negative.
  for (const auto& k : built) {
    EXPECT_EQ(k.N.FType, k.Kind) << k.Value;
    EXPECT_EQ(k.N.AsDouble(), k.Value);
  }
  EXPECT_EQ(TNumber(uint64_t{9223372036854775807ULL}).AsInt64(), INT64_MAX);
}

TEST(RESTConverters, Base64InLinesOf76) {
  EXPECT_EQ(TBase64Conv::ToJSON("").dump(), "\"\"");
  // 60 bytes give 80 characters: 76, CR LF, 4.
  const std::string text(60, 'a');
  const std::string written = TBase64Conv::ToJSON(text).get<std::string>();
  ASSERT_EQ(written.size(), 82u);
  EXPECT_EQ(written.substr(76, 2), "\r\n");
  // The search starts at 78, just past the first break, so it would also find a break after the
  // last line. There must be none.
  EXPECT_EQ(written.find("\r\n", 78), std::string::npos);
  // Reading has to accept the line breaks that writing put in.
  EXPECT_EQ(TBase64Conv::FromJSON(TJson(written)), text);
  // UTF-8 text round trip, exactly one line (57 bytes give 76 characters).
  const std::string accents = "\xC3\xA9t\xC3\xA9 " + std::string(51, 'x');
  // The accented letters take two bytes each, so the text is 6 + 51 = 57 bytes. A line that is
  // exactly full gets no break after it.
  const std::string one = TBase64Conv::ToJSON(accents).get<std::string>();
  EXPECT_EQ(one.size(), 76u);
  EXPECT_EQ(TBase64Conv::FromJSON(TJson(one)), accents);
  EXPECT_EQ(TBase64Conv::FromJSON(TJson("")), "");
  EXPECT_THROW(TBase64Conv::FromJSON(TJson("not base64!")), EConvertError);
}

TEST(RESTConverters, EnumsMatchIgnoringCaseAndKeepUnlistedTexts) {
  using C = TEnumConv<TActivityKind>;
  EXPECT_EQ(C::FromJSON(TJson("meeting")), TActivityKind::MEETING);
  EXPECT_EQ(C::FromJSON(TJson("Meeting")), TActivityKind::MEETING);
  EXPECT_EQ(C::FromJSON(TJson("WORKSPACE")), TActivityKind::WORKSPACE);
  // These values count as the first listed entry and are not an error, so a true or a null in this
  // place cannot be told from a real MEETING.
  for (const char* first : {"true", "false", "null", "{}", "[]"})
    EXPECT_EQ(C::FromJSON(Parsed(first)), TActivityKind::MEETING) << first;

  // A number is not used as an index into the list: 3 becomes an unlisted value that equals none
  // of the entries.
  const TEnumValue<TActivityKind> three = C::FromJSON(TJson(3));
  EXPECT_FALSE(three.IsListed());
  for (TActivityKind k : {TActivityKind::MEETING, TActivityKind::CONTACT, TActivityKind::WORKSPACE})
    EXPECT_FALSE(three == k);

  // Unlisted values are written with their text and read back as unlisted.
  const TEnumValue<TActivityKind> other = C::FromJSON(TJson("EVENT"));
  ASSERT_FALSE(other.IsListed());
  const TJson written = C::ToJSON(other);
  EXPECT_EQ(written, TJson("EVENT"));
  const TEnumValue<TActivityKind> again = C::FromJSON(written);
  EXPECT_FALSE(again.IsListed());
  // Two unlisted values that carry the same text are equal, so a value compares the same after
  // being written and read.
  EXPECT_EQ(again, other);
  EXPECT_EQ(C::ToJSON(TEnumValue<TActivityKind>(TActivityKind::CONTACT)), TJson("CONTACT"));
}

TEST(RESTConverters, DictionariesOfTexts) {
  using C = TQ3XDictionnaryConv<TQztUStrUStrMap>;
  // The key "a" comes twice. The later value replaces the earlier one, which leaves three entries.
  const TQ3XJsonDocument doc(R"({"a":"1","b":2,"c":1e3,"a":"later"})");
  const auto dict = C::FromJSON(doc.Root());
  EXPECT_EQ(dict->GetCount(), 3);
  EXPECT_EQ(dict->GetItem("a"), "later");
  EXPECT_EQ(dict->GetItem("b"), "2");
  // A wrong kind of value gives an empty dictionary and not a null pointer, so callers can use the
  // result directly.
  EXPECT_EQ(C::FromJSON(Parsed("[]"))->GetCount(), 0);
  EXPECT_EQ(C::FromJSON(Parsed("null"))->GetCount(), 0);

  // Numbers keep the text they came with.
  const TQ3XJsonDocument floats(R"({"c":1e3,"d":[2.50]})");
  EXPECT_EQ(C::FromJSON(floats.Root())->GetItem("c"), "1e3");
  // The spelling survives inside nested arrays too: the trailing zero of 2.50 would be lost after
  // a conversion to double.
  EXPECT_EQ(JsonText(floats.Root()["d"][0]), "2.50");

  // The number 2 was stored as text and is written as the text "2", so a round trip does not
  // restore its JSON kind.
  const TJson out = C::ToJSON(dict);
  EXPECT_EQ(out["b"], TJson("2"));
  EXPECT_TRUE(C::ToJSON(nullptr).is_null());
}

// A small model: base keys first, every kind of member.
class TModelBase : public TInterfacedObject {
 public:
  std::string FUid;
  // The spaces around the name are deliberate: they are trimmed, and the model is read and written
  // with plain "uid".
  static auto JsonFields() { return std::tuple{JsonKey("  uid ", &TModelBase::FUid)}; }
};

class TModelChild : public TInterfacedObject {
 public:
  int32_t FLevel = 0;
  static auto JsonFields() { return std::tuple{JsonKey("level", &TModelChild::FLevel)}; }
};

class TModel : public TModelBase {
 public:
  // Starts with a text of its own, so the test can tell a member emptied by null from one that was
  // never touched.
  std::string FName = "initial";
  int64_t FCount = 0;
  bool FActive = false;
  // Starts at 0 while its key declares 42, so a result of 42 can only come from the key's default.
  int32_t FDefaulted = 0;
  // This and the next member receive the same JSON text. The plain mapping keeps 10:00 as it
  // stands, while TDateTimeConv shifts the other to 11:00 Berlin time.
  TDateTime FUtc;
  TDateTime FLocal;
  TNumber FNumber;
  TEnumValue<TActivityKind> FKind;
  Ptr<TModelChild> FChild;
  // The base's keys are joined in front, so they are written first. A key without jnOptional is
  // required, which here means "count" and the inherited "uid".
  static auto JsonFields() {
    return std::tuple_cat(
        TModelBase::JsonFields(),
        std::tuple{JsonKey("name", &TModel::FName, jnOptional), JsonKey("count", &TModel::FCount),
                   JsonKey("active", &TModel::FActive, jnOptional),
                   JsonKey("defaulted", &TModel::FDefaulted, jnOptional, 42),
                   JsonKey("utc", &TModel::FUtc, jnOptional),
                   JsonKey<TDateTimeConv>("local", &TModel::FLocal, jnOptional),
                   JsonKey<TNumberConv>("number", &TModel::FNumber, jnOptional),
                   JsonKey<TEnumConv<TActivityKind>>("kind", &TModel::FKind, jnOptional),
                   JsonKey("child", &TModel::FChild, jnOptional)});
  }
};

TEST(JsonMapping, ReadsByTheRulesAndWritesInListOrder) {
  const test::TTimeZoneGuard tz(test::kTZBerlin);
  // The keys come in another order than the list, an unknown one is skipped, and "active" and
  // "defaulted" are left out.
  const Ptr<TModel> m = JsonDeserialize<TModel>(
      R"({"unknown":[1,2],"count":7,"uid":"u1","name":null,"utc":"2024-01-15T10:00:00.000Z",)"
      R"("local":"2024-01-15T10:00:00.000Z","number":1.5,"kind":"EVENT","child":{"level":3}})");
  EXPECT_EQ(m->FUid, "u1");
  EXPECT_EQ(m->FName, "");  // null gives the empty value
  EXPECT_EQ(m->FCount, 7);
  EXPECT_FALSE(m->FActive);
  EXPECT_EQ(m->FDefaulted, 42);                                 // absent: the declared default
  EXPECT_EQ(m->FUtc.Value, Local(2024, 1, 15, 10, 0).Value);    // no zone conversion
  EXPECT_EQ(m->FLocal.Value, Local(2024, 1, 15, 11, 0).Value);  // through the converter
  EXPECT_EQ(m->FNumber.FType, TNumber::TType::Double);
  EXPECT_FALSE(m->FKind.IsListed());
  ASSERT_TRUE(m->FChild);
  EXPECT_EQ(m->FChild->FLevel, 3);

  // Absent members are written as well, with the values they got while reading. Both dates end up
  // as the same text again, as only FLocal is converted back from local time.
  const std::string text = JsonSerialize(*m);
  EXPECT_EQ(text, R"({"uid":"u1","name":"","count":7,"active":false,"defaulted":42,)"
                  R"("utc":"2024-01-15T10:00:00.000Z","local":"2024-01-15T10:00:00.000Z","number":1.5,)"
                  R"("kind":"EVENT","child":{"level":3}})");

  // Clone: written and read back, the unlisted kind stays unlisted.
  const Ptr<TModel> c = JsonClone(*m);
  EXPECT_NE(c.get(), m.get());
  EXPECT_NE(c->FChild.get(), m->FChild.get());
  EXPECT_EQ(JsonSerialize(*c), text);
  EXPECT_FALSE(c->FKind.IsListed());
}

TEST(JsonMapping, DecodingErrors) {
  struct {
    const char* Json;
    // Text that the message must contain, so that an error names the key at fault.
    const char* InMessage;
  } cases[] = {
      {R"({"uid":"u"})", "\"count\""},                   // missing required key, named
      {R"({"count":1})", "\"uid\""},                     // the base's key too
      {R"({"uid":"u","count":"7"})", "\"count\""},       // wrong kind
      {R"({"uid":"u","count":1.5})", "\"count\""},       // not an integer
      {R"({"uid":"u","count":1,"child":[]})", "child"},  // nested object expected
      {R"([1])", "object"},
      {R"({"uid":)", ""},
  };
  for (const auto& k : cases) {
    // Catching by hand gives access to the message. ADD_FAILURE covers the case where nothing is
    // thrown.
    try {
      JsonDeserialize<TModel>(k.Json);
      ADD_FAILURE() << k.Json;
    } catch (const EQ3XJsonDecodeError& e) {
      EXPECT_NE(std::string(e.what()).find(k.InMessage), std::string::npos) << e.what();
    }
  }
  // A malformed date has the right JSON kind, so the error is the converter's own and is not
  // turned into a decode error.
  EXPECT_THROW(JsonDeserialize<TModel>(R"({"uid":"u","count":1,"utc":"noon"})"), EConvertError);
}

// Nesting is refused past a fixed depth before anything walks the tree, so
// a deep text (2 MB of brackets here) fails instead of overflowing the stack.
TEST(JsonMapping, DeepNestingIsADecodingError) {
  const auto nested = [](size_t ADepth, char AOpen, char AClose, const std::string& AInner) {
    return std::string(ADepth, AOpen) + AInner + std::string(ADepth, AClose);
  };
  // The limit itself is still allowed, and the number inside adds no level.
  EXPECT_NO_THROW(TQ3XJsonDocument{nested(KJsonMaxNesting, '[', ']', "1.5")});
  // One level too many, then 1048576 levels, then the same depth under "x", a key the model does
  // not know. The limit applies to parts that would be ignored as well.
  const std::string tooDeep[] = {
      nested(KJsonMaxNesting + 1, '[', ']', "1.5"),
      nested(size_t{1} << 20, '[', ']', "1.5"),
      "{\"uid\":\"u\",\"count\":1,\"x\":" + nested(size_t{1} << 20, '[', ']', "{}") + "}",
  };
  for (const std::string& text : tooDeep) {
    // A failure prints the size, because the text itself can be 2 MB long.
    EXPECT_THROW(TQ3XJsonDocument{text}, EQ3XJsonDecodeError) << text.size();
    EXPECT_THROW(JsonDeserialize<TModel>(text), EQ3XJsonDecodeError) << text.size();
  }
}

struct IThing : virtual IInterface {
  Q3X_INTERFACE(IThing, IInterface, "{0F2B3C4D-5E6F-4A1B-8C2D-3E4F5A6B7C8D}")
  virtual std::string Name() = 0;
};
class TThing : public TInterfacedObject, public IThing {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IThing)
  std::string FName;
  std::string Name() override { return FName; }
  static auto JsonFields() { return std::tuple{JsonKey("name", &TThing::FName)}; }
};
// A paged answer: the cursor from the base, the items of its own.
class TThingPage : public TCursorList {
 public:
  // Stays null until the key is read, which is why GetCount checks it first.
  Ptr<IQ3XInterfaceList> FItems;
  int32_t GetCount() override { return FItems ? FItems->GetCount() : 0; }
  Ptr<IQ3XInterfaceList> GetItems() override { return FItems; }
  // The cursor's key comes from the base. The list converter is given both the interface the
  // elements are used through and the class it creates for each.
  static auto JsonFields() {
    return std::tuple_cat(TCursorList::JsonFields(), std::tuple{JsonKey<TGQ3XListConverter<IThing, TThing>>(
                                                         "items", &TThingPage::FItems)});
  }
};

// Has the same key as TThing but does not implement IThing, so decoding works and the converter
// must refuse the object afterwards.
class TNotAThing : public TInterfacedObject {
 public:
  std::string FName;
  static auto JsonFields() { return std::tuple{JsonKey("name", &TNotAThing::FName)}; }
};

TEST(RESTConverters, InterfacesAndLists) {
  using IC = TInterfaceConv<IThing, TThing>;
  const Ptr<IThing> one = IC::FromJSON(Parsed(R"({"name":"a"})"));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->Name(), "a");
  // A value that is not an object gives a null pointer here, whereas the model's "child" key
  // raises a decode error for one.
  EXPECT_FALSE(IC::FromJSON(Parsed("\"a\"")));
  EXPECT_EQ(IC::ToJSON(one).dump(), R"({"name":"a"})");

  using LC = TGQ3XListConverter<IThing, TThing>;
  // Elements that are not objects leave no gap, so "b" moves from position 2 in the text to index
  // 1.
  const Ptr<IQ3XInterfaceList> list = LC::FromJSON(Parsed(R"([{"name":"a"},3,{"name":"b"},null])"));
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(As<IThing>(list->Get(1))->Name(), "b");
  EXPECT_EQ(LC::ToJSON(list).dump(), R"([{"name":"a"},{"name":"b"}])");
  EXPECT_EQ(LC::FromJSON(Parsed("{}"))->GetCount(), 0);
  const Ptr<ICursorList> page =
      JsonDeserialize<TThingPage, ICursorList>(R"({"nextCursor":"c2","items":[{"name":"a"}]})");
  EXPECT_TRUE(page->HasNextCursor());
  EXPECT_EQ(page->GetNextCursor(), "c2");
  EXPECT_EQ(page->GetCount(), 1);
  // The last page still has to carry the nextCursor key; leaving it out fails the decode below.
  const Ptr<ICursorList> last = JsonDeserialize<TThingPage, ICursorList>(R"({"nextCursor":"","items":[]})");
  EXPECT_FALSE(last->HasNextCursor());
  // The inner parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_THROW((JsonDeserialize<TThingPage, ICursorList>(R"({"items":[]})")), EQ3XJsonDecodeError);

  try {
    // The wrong class is reported when the first element is converted, with a message that names
    // the converter.
    TGQ3XListConverter<IThing, TNotAThing>::FromJSON(Parsed(R"([{"name":"a"}])"));
    ADD_FAILURE();
  } catch (const EQ3XException& e) {
    EXPECT_STREQ(e.what(), "TGQ3XListConverter.FromJSON: ElementClass does not implement ElementInterface");
  }
}

}  // namespace q3x::rest_common_test
