#include "Packages/Utils/Q3XProperties.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XSerializable.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace properties_test {

using testing::StrEq;
using testing::ThrowsMessage;
using testing::UnorderedElementsAre;

// "01 00 00 00 ..." to bytes; blanks are ignored.
RawByteString Hex(std::string_view AText) {
  RawByteString r;
  std::string digits;
  for (char c : AText)
    if (c != ' ') digits += c;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    r += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return r;
}

Ptr<IQ3XProperties> NewBag() { return Make<TQ3XProperties>(); }

RawByteString SerializeOf(const Ptr<IQ3XProperties>& ABag) { return As<IQ3XSerializable>(ABag)->Serialize(); }
void UnserializeInto(const Ptr<IQ3XProperties>& ABag, const RawByteString& AData) {
  As<IQ3XSerializable>(ABag)->Unserialize(AData);
}

// Name -> text of the value, for comparing whole bags.
std::map<std::string, std::string> Contents(const Ptr<IQ3XProperties>& ABag) {
  std::map<std::string, std::string> r;
  for (const std::string& name : ABag->GetParams()) r[name] = ABag->GetParam(RawByteString(name)).ToString();
  return r;
}

// The bag's lock is free: another thread gets through a call.
void ExpectUsableFromAnotherThread(const Ptr<IQ3XProperties>& ABag) {
  auto other = std::async(std::launch::async, [ABag] { ABag->SetParam("ok"_rb, 1); });
  ASSERT_EQ(other.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_TRUE(ABag->ContainsParam("ok"_rb));
}

// Puts the process's format settings back when the test is done.
class TFormatSettingsScope {
 public:
  explicit TFormatSettingsScope(char ADecimalSeparator) : FSaved(FormatSettings()) {
    TFormatSettings fs = FSaved;
    fs.DecimalSeparator = ADecimalSeparator;
    fs.ThousandSeparator = ADecimalSeparator == ',' ? ' ' : ',';
    SetFormatSettings(fs);
  }
  ~TFormatSettingsScope() { SetFormatSettings(FSaved); }

 private:
  TFormatSettings FSaved;
};

TEST(TQ3XPropertiesTest, OneEntryHasTheGoldenBytesAndComesBackAsText) {
  Ptr<IQ3XProperties> bag = NewBag();
  bag->SetParam("Width"_rb, 1280);
  EXPECT_EQ(bag->GetParam("Width"_rb).VarType(), varInteger);
  const RawByteString golden = Hex("01000000 05000000 5769647468 04000000 31323830");
  EXPECT_EQ(SerializeOf(bag), golden);

  Ptr<IQ3XProperties> copy = NewBag();
  UnserializeInto(copy, golden);
  const TQ3XVariant width = copy->GetParam("Width"_rb);
  EXPECT_EQ(width.VarType(), varString);
  EXPECT_EQ(*width.TryGet<RawByteString>(), "1280"_rb);
  EXPECT_EQ(width.ToInteger(), 1280);
  EXPECT_EQ(copy->GetParams(), std::vector<std::string>{"Width"});
}

TEST(TQ3XPropertiesTest, TheEmptyBagIsFourZeroBytesAndClonesEmpty) {
  Ptr<IQ3XProperties> bag = NewBag();
  EXPECT_EQ(SerializeOf(bag), Hex("00000000"));
  Ptr<IQ3XProperties> copy = As<IQ3XProperties>(As<IQ3XCloneable>(bag)->Clone());
  EXPECT_TRUE(copy->GetParams().empty());
  EXPECT_FALSE(SameObject(copy, bag));
}

TEST(TQ3XPropertiesTest, ValuesAreWrittenAsTheirText) {
  TDateTime day = EncodeDate(2024, 3, 1);
  const struct {
    TQ3XVariant value;
    RawByteString text;
  } cases[] = {
      {TQ3XVariant(true), "True"_rb},
      {TQ3XVariant(false), "False"_rb},
      {TQ3XVariant(-42), "-42"_rb},
      {TQ3XVariant(int64_t(-9223372036854775807LL - 1)), "-9223372036854775808"_rb},
      {TQ3XVariant(uint64_t(18446744073709551615ULL)), "18446744073709551615"_rb},
      {TQ3XVariant(uint8_t(255)), "255"_rb},
      {TQ3XVariant(2.5), "2.5"_rb},
      {TQ3XVariant(0.1f), "0.100000001490116"_rb},
      {TQ3XVariant(1e20), "1E20"_rb},
      {TQ3XVariant(TCurrency{125000}), "12.5"_rb},
      {TQ3XVariant(day), "2024-03-01"_rb},
      {TQ3XVariant(), ""_rb},
      {TQ3XVariant("caf\xC3\xA9"), "caf\xC3\xA9"_rb},
      {TQ3XVariant::FromOleStr("\xC3\xA9t\xC3\xA9"), "\xC3\xA9t\xC3\xA9"_rb},
      {TQ3XVariant(RawByteString("\xFF\x00\x01", 3)), RawByteString("\xFF\x00\x01", 3)},
  };
  for (const auto& c : cases) {
    Ptr<IQ3XProperties> bag = NewBag();
    bag->SetParam("v"_rb, c.value);
    RawByteString expected = Hex("01000000 01000000 76");
    const uint32_t n = static_cast<uint32_t>(c.text.size());
    for (int i = 0; i < 4; ++i) expected += static_cast<char>(n >> (8 * i));
    expected += c.text;
    EXPECT_EQ(SerializeOf(bag), expected) << c.text.str();
  }
}

TEST(TQ3XPropertiesTest, FloatsAreWrittenWithTheLanguagesSeparatorAndReadWithEither) {
  Ptr<IQ3XProperties> bag = NewBag();
  {
    TFormatSettingsScope french(',');
    bag->SetParam("Ratio"_rb, 2.5);
    EXPECT_EQ(SerializeOf(bag), Hex("01000000 05000000 526174696F 03000000 322C35"));
    Ptr<IQ3XProperties> copy = As<IQ3XProperties>(As<IQ3XCloneable>(bag)->Clone());
    EXPECT_EQ(PropertyToFloat(copy->GetParam("Ratio"_rb)), 2.5);
    bag = copy;
  }
  // Read back under a language with the other separator.
  EXPECT_EQ(PropertyToFloat(bag->GetParam("Ratio"_rb)), 2.5);
}

TEST(TQ3XPropertiesTest, PropertyToFloatTakesEitherSeparator) {
  for (char sep : {'.', ','}) {
    TFormatSettingsScope settings(sep);
    const struct {
      TQ3XVariant value;
      double expected;
    } cases[] = {
        {TQ3XVariant("2.5"_rb), 2.5},
        {TQ3XVariant("2,5"_rb), 2.5},
        {TQ3XVariant(" -1,5E-3 "_rb), -0.0015},
        {TQ3XVariant("1E20"_rb), 1e20},
        {TQ3XVariant("1280"_rb), 1280},
        {TQ3XVariant("0,25"), 0.25},
        {TQ3XVariant::FromOleStr("0.75"), 0.75},
        {TQ3XVariant("true"_rb), -1},
        {TQ3XVariant(3), 3},
        {TQ3XVariant(0.5), 0.5},
        {TQ3XVariant(), 0},
    };
    for (const auto& c : cases)
      EXPECT_EQ(PropertyToFloat(c.value), c.expected) << sep << " " << c.value.ToString();
  }
  EXPECT_THAT([] { PropertyToFloat(TQ3XVariant("1,5.3"_rb)); },
              ThrowsMessage<EVariantTypeCastError>(
                  StrEq("Could not convert variant of type (String) into type (Double)")));
  EXPECT_THROW(PropertyToFloat(TQ3XVariant("abc")), EVariantTypeCastError);
  EXPECT_THROW(PropertyToFloat(TQ3XVariant::Null()), EVariantTypeCastError);
}

TEST(TQ3XPropertiesTest, AValueWithoutTextStopsSerializeAndReleasesTheLock) {
  for (const TQ3XVariant& bad : {TQ3XVariant::Null(), TQ3XVariant(IInterfacePtr(NewBag()))}) {
    Ptr<IQ3XProperties> bag = NewBag();
    bag->SetParam("bad"_rb, bad);
    EXPECT_THROW(SerializeOf(bag), EVariantTypeCastError);
    EXPECT_THROW(As<IQ3XCloneable>(bag)->Clone(), EVariantTypeCastError);
    ExpectUsableFromAnotherThread(bag);
  }
}

TEST(TQ3XPropertiesTest, UnserializeAddsToWhatIsThere) {
  const RawByteString data = Hex("02000000 01000000 61 01000000 31 01000000 62 00000000");
  Ptr<IQ3XProperties> bag = NewBag();
  bag->SetParam("keep"_rb, 7);
  bag->SetParam("a"_rb, "old");
  UnserializeInto(bag, data);
  UnserializeInto(bag, data);
  EXPECT_EQ(Contents(bag), (std::map<std::string, std::string>{{"a", "1"}, {"b", ""}, {"keep", "7"}}));
  EXPECT_EQ(bag->GetParam("keep"_rb).VarType(), varInteger);
}

TEST(TQ3XPropertiesTest, CloneIsAnIndependentBagOfTexts) {
  Ptr<IQ3XProperties> bag =
      NewProperties().Put("Format"_rb, 3).Put("Crypted"_rb, true).Put("Name"_rb, "cam").FProperties;
  IInterfacePtr cloned = As<IQ3XCloneable>(bag)->Clone();
  ASSERT_TRUE(Supports<IQ3XCloneable>(cloned));
  Ptr<IQ3XProperties> copy = As<IQ3XProperties>(cloned);
  EXPECT_EQ(Contents(copy), Contents(bag));
  for (const char* name : {"Format", "Crypted", "Name"})
    EXPECT_EQ(copy->GetParam(RawByteString(name)).VarType(), varString) << name;
  EXPECT_EQ(copy->GetParam("Format"_rb).ToInteger(), 3);
  EXPECT_TRUE(copy->GetParam("Crypted"_rb).ToBoolean());

  bag->SetParam("Format"_rb, 4);
  copy->SetParam("Extra"_rb, 1);
  EXPECT_EQ(copy->GetParam("Format"_rb).ToInteger(), 3);
  EXPECT_FALSE(bag->ContainsParam("Extra"_rb));
}

TEST(TQ3XPropertiesTest, NamesAreExactBytesAndMustNotBeBlank) {
  test::TLogCapture log;
  Ptr<IQ3XProperties> bag = NewBag();
  for (const RawByteString& blank : {""_rb, " "_rb, RawByteString("\0\t \x20", 4)})
    EXPECT_THROW(bag->SetParam(blank, 1), EAbort);
  ASSERT_EQ(log->Lines().size(), 3u);
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] Assertion failure (File: Q3XPropertiesImpl, Line: ", 0), 0u)
      << log->Lines()[0].Text;
  EXPECT_TRUE(bag->GetParams().empty());

  bag->SetParam(" a"_rb, 1);
  bag->SetParam("Width"_rb, 2);
  bag->SetParam("width"_rb, 3);
  bag->SetParam("Width"_rb, 4);
  EXPECT_THAT(bag->GetParams(), UnorderedElementsAre(" a", "Width", "width"));
  EXPECT_FALSE(bag->ContainsParam("a"_rb));
  EXPECT_EQ(bag->GetParam("Width"_rb).ToInteger(), 4);
  EXPECT_EQ(bag->GetParam("width"_rb).ToInteger(), 3);
}

TEST(TQ3XPropertiesTest, AbsentNamesRaiseOrGiveTheDefault) {
  Ptr<IQ3XProperties> bag = NewProperties().Put("SiteID"_rb, 12).FProperties;
  EXPECT_THAT([&] { bag->GetParam("Height"_rb); }, ThrowsMessage<EListError>(StrEq("Item not found")));
  EXPECT_EQ(bag->GetOptionalParam("Height"_rb, 720).ToInteger(), 720);
  EXPECT_EQ(bag->GetOptionalParam("SiteID"_rb, 720).ToInteger(), 12);
  EXPECT_TRUE(bag->GetOptionalParam("Height"_rb, TQ3XVariant()).IsEmpty());
  bag->Clear();
  EXPECT_FALSE(bag->ContainsParam("SiteID"_rb));
  EXPECT_EQ(SerializeOf(bag), Hex("00000000"));
}

TEST(TQ3XPropertiesTest, UnserializeRefusesTruncatedAndHostileInput) {
  enum TOutcome { kLoads, kReadError, kAborts };
  const struct {
    const char* what;
    const char* hex;
    TOutcome outcome;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"count cut short", "010000", kReadError, {}},
      {"count without entries", "01000000", kReadError, {}},
      {"count beyond the input", "FFFFFF7F 01000000 61 01000000 31", kReadError, {{"a", "1"}}},
      {"count of two, one entry", "02000000 01000000 61 01000000 31", kReadError, {{"a", "1"}}},
      {"negative name length", "01000000 FFFFFFFF 61 01000000 31", kReadError, {}},
      {"huge name length", "01000000 FFFFFF7F 61 01000000 31", kReadError, {}},
      {"name longer than the rest", "01000000 09000000 61 01000000 31", kReadError, {}},
      {"negative value length", "01000000 01000000 61 FFFFFFFF 31", kReadError, {}},
      {"value longer than the rest", "01000000 01000000 61 02000000 31", kReadError, {}},
      {"value length cut short", "01000000 05000000 5769647468 0400", kReadError, {}},
      {"second entry cut short", "02000000 01000000 61 01000000 31 01000000 62 01", kReadError, {{"a", "1"}}},
      {"second value too long",
       "02000000 01000000 61 01000000 31 01000000 62 05000000 32",
       kReadError,
       {{"a", "1"}}},
      {"blank name", "02000000 01000000 61 01000000 31 01000000 20 00000000", kAborts, {{"a", "1"}}},
      {"negative count", "FFFFFFFF 01000000 61", kLoads, {}},
      {"zero count", "00000000", kLoads, {}},
      {"bytes after the last entry", "01000000 01000000 61 01000000 31 FFFF", kLoads, {{"a", "1"}}},
      {"empty name and value bytes kept",
       "01000000 03000000 610062 00000000",
       kLoads,
       {{std::string("a\0b", 3), ""}}},
  };
  test::TLogCapture log;
  for (const auto& c : cases) {
    Ptr<IQ3XProperties> bag = NewBag();
    const RawByteString data = Hex(c.hex);
    switch (c.outcome) {
      case kLoads:
        EXPECT_NO_THROW(UnserializeInto(bag, data)) << c.what;
        break;
      case kReadError:
        EXPECT_THAT([&] { UnserializeInto(bag, data); },
                    ThrowsMessage<EReadError>(StrEq("Stream read error")))
            << c.what;
        break;
      case kAborts:
        EXPECT_THROW(UnserializeInto(bag, data), EAbort) << c.what;
        break;
    }
    EXPECT_EQ(Contents(bag), c.after) << c.what;
  }
}

TEST(TQ3XPropertiesTest, EmptyInputFailsItsAssertionAndLeavesTheBag) {
  test::TLogCapture log;
  Ptr<IQ3XProperties> bag = NewProperties().Put("a"_rb, 1).FProperties;
  EXPECT_THROW(UnserializeInto(bag, RawByteString()), EAbort);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] se (File: Q3XPropertiesImpl, Line: ", 0), 0u)
      << log->Lines()[0].Text;
  EXPECT_EQ(Contents(bag), (std::map<std::string, std::string>{{"a", "1"}}));
}

TEST(TQ3XPropertiesTest, AFailedLoadReleasesTheLock) {
  Ptr<IQ3XProperties> bag = NewBag();
  EXPECT_THROW(UnserializeInto(bag, Hex("01000000 01000000 61 05000000")), EReadError);
  ExpectUsableFromAnotherThread(bag);
}

TEST(TQ3XPropertiesTest, SerializeSeesAWholeLoadOrNone) {
  // One load of 64 entries, cleared and loaded again over and over while
  // another thread serializes: every snapshot holds none or all of them.
  Ptr<IQ3XProperties> source = NewBag();
  for (int i = 0; i < 64; ++i) source->SetParam(RawByteString("k" + std::to_string(i)), i);
  const RawByteString load = SerializeOf(source);
  Ptr<IQ3XProperties> bag = NewBag();
  std::atomic<bool> stop{false};
  std::atomic<int> loads{0};
  std::thread writer([&] {
    while (!stop.load()) {
      bag->Clear();
      UnserializeInto(bag, load);
      ++loads;
    }
  });
  for (int i = 0; i < 5000 || loads.load() < 2000; ++i) {
    const RawByteString bytes = SerializeOf(bag);
    ASSERT_GE(bytes.size(), 4u);
    const int count = static_cast<unsigned char>(bytes[0]);
    if (count != 0 && count != 64) {
      ADD_FAILURE() << "a snapshot of " << count << " entries";
      break;
    }
  }
  stop = true;
  writer.join();
}

TEST(TQ3XPropertiesTest, HelperChainsPutsOnOneBag) {
  Ptr<IQ3XProperties> existing = NewBag();
  TQ3XPropertiesHelper helper = WrapProperties(existing);
  TQ3XPropertiesHelper after = helper.Put("Width"_rb, 640).Put("Height"_rb, 480);
  EXPECT_TRUE(SameObject(after.FProperties, existing));
  EXPECT_TRUE(SameObject(helper.FProperties, existing));
  EXPECT_EQ(Contents(existing), (std::map<std::string, std::string>{{"Height", "480"}, {"Width", "640"}}));

  test::TLogCapture log;
  EXPECT_THROW(WrapProperties(nullptr), EAbort);
  ASSERT_EQ(log->Lines().size(), 1u);
  EXPECT_EQ(log->Lines()[0].Text.rfind("[ASSERT] p (File: Q3XProperties, Line: ", 0), 0u)
      << log->Lines()[0].Text;
}

TEST(TQ3XPropertiesTest, StartUpRegisteredTheInterface) {
  TInterfaceTypeInfo info;
  ASSERT_TRUE(InvokeRegistry().GetInterfaceTypeInfo(IQ3XProperties::IID, info));
  EXPECT_EQ(info.Name, "IQ3XProperties");
  EXPECT_EQ(info.UnitName, "Q3XProperties");
  EXPECT_EQ(info.Guid.ToString(), "{0DB2123E-40F4-4FF7-AD5C-42C3D7D2D8B2}");
}

TEST(TQ3XPropertiesTest, ADictionaryDumpShowsVariantsByKind) {
  auto dict = Make<TQ3XThreadSafeDictionary<RawByteString, TQ3XVariant>>();
  dict->AddOrSetValue("Width"_rb, 1280);
  EXPECT_EQ(dict->ToString(), "Width: (variant)");
}

}  // namespace properties_test
}  // namespace q3x
