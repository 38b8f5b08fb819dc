#include "Common/Q3XJSONGUIOptions.h"

#include <gtest/gtest.h>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::json_gui_options_test {

TEST(JSONGUIOptionsTest, SerializeWritesCompactMembersInOrder) {
  const std::string defaults = R"({"dontShowMeetingWizard":false,"wizardfullname":""})";
  EXPECT_EQ(TQ3XJSonGUIOptions::Serialize(), defaults);
  EXPECT_EQ(TQ3XJSonGUIOptions::Serialize(Make<TQ3XJSonGUIOptions>()), defaults);
  auto o = Make<TQ3XJSonGUIOptions>();
  o->SetDontShowMeetingWizard(true);
  o->SetMeetingSetupFullname("Ann");
  EXPECT_EQ(TQ3XJSonGUIOptions::Serialize(o), R"({"dontShowMeetingWizard":true,"wizardfullname":"Ann"})");
}

TEST(JSONGUIOptionsTest, DeserializeCases) {
  struct TCase {
    std::string Json;
    bool DontShow;
    std::string Name;
  } cases[] = {
      {"", false, ""},
      {"{}", false, ""},
      {R"({"wizardfullname":"Bob"})", false, "Bob"},
      {R"({"dontShowMeetingWizard":true,"other":[1,2],"wizardfullname":"Eve"})", true, "Eve"},
      // Members of another JSON type keep the defaults.
      {R"({"dontShowMeetingWizard":"yes","wizardfullname":null})", false, ""},
      // Escaped non-ASCII text is read as written unescaped.
      {R"({"wizardfullname":"Ren\u00e9"})", false, "René"},
  };
  for (const auto& tc : cases) {
    auto o = TQ3XJSonGUIOptions::Deserialize(tc.Json);
    EXPECT_EQ(o->GetDontShowMeetingWizard(), tc.DontShow) << tc.Json;
    EXPECT_EQ(o->GetMeetingSetupFullname(), tc.Name) << tc.Json;
  }
  for (const char* bad : {"not json", "[1,2]", "\"text\"", "{\"a\":"})
    EXPECT_THROW(TQ3XJSonGUIOptions::Deserialize(bad), EConvertError) << bad;
}

TEST(JSONGUIOptionsTest, RoundTripKeepsQuotesBackslashesAndNonAscii) {
  auto o = Make<TQ3XJSonGUIOptions>();
  const std::string name = "Zoë \"Z\" O'Brien \\ <&> 名前";
  o->SetMeetingSetupFullname(name);
  EXPECT_EQ(TQ3XJSonGUIOptions::Deserialize(TQ3XJSonGUIOptions::Serialize(o))->GetMeetingSetupFullname(),
            name);
}

TEST(JSONGUIOptionsTest, CloneIsIndependentAndAssignCopies) {
  auto o = Make<TQ3XJSonGUIOptions>();
  o->SetMeetingSetupFullname("Ann");
  o->SetDontShowMeetingWizard(true);
  auto c = As<IQ3XGUIOptions>(o->Clone());
  EXPECT_EQ(c->GetMeetingSetupFullname(), "Ann");
  EXPECT_TRUE(c->GetDontShowMeetingWizard());
  c->SetMeetingSetupFullname("Other");
  EXPECT_EQ(o->GetMeetingSetupFullname(), "Ann");

  auto target = Make<TQ3XJSonGUIOptions>();
  target->Assign(nullptr);
  EXPECT_EQ(target->GetMeetingSetupFullname(), "");
  target->Assign(c);
  EXPECT_EQ(target->GetMeetingSetupFullname(), "Other");
  EXPECT_TRUE(target->GetDontShowMeetingWizard());
}

}  // namespace q3x::json_gui_options_test
