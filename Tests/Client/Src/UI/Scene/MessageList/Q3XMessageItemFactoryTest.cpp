// The markup of one message in the message document and the opening of a
// conversation from a notification: escaping and line breaks, placeholders
// filled in one pass (a text holding "$sender" shows as written), the own
// template chosen whatever the letter case, the English and French dates,
// the click binding, and the whole 64-bit conversation id reaching the main
// scene while it lives.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/MessageList/Impl/Q3XFmxSceneMessageItemFactoryImpl.h"
#include "Client/Src/UI/Scene/MessageList/Impl/Q3XMessageListDisplayerImpl.h"
#include "Packages/Utils/Q3XDateTime.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/impl/Q3XClientStringsModule.h"
#include "Support/Q3XFakeCrossElement.h"
#include "Support/Q3XMainSceneFakes.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/impl/Q3XConversationInfosImpl.h"

namespace q3x::message_item_test {

using TTemplateElement = test::TFakeCrossElement;

// Gives a message whose text, sender and date a case may vary while the rest stays fixed. The
// default date, 5 January 2024 at 09:30, is what the markup cases expect as "Jan 5, 2024 09:30
// AM".
IQ3XConversationMessageInfosPtr Message(const std::string& AText,
                                        const std::string& ASenderEmail = "bob@x.org",
                                        const std::string& ASenderName = "Bob",
                                        TDateTime ADate = EncodeDateTime(2024, 1, 5, 9, 30, 0, 0)) {
  return MakeAs<IQ3XConversationMessageInfos, TQ3XConversationMessageInfosImpl>(
      7, 11, AText, ADate, false, ASenderEmail, ASenderName, "", "");
}

class MessageItemFactoryTest : public testing::Test {
 protected:
  // The program directory and the language are shared by the whole process, so the old directory
  // is kept here and TearDown puts both back.
  void SetUp() override {
    FOldProgramDir = TQ3XPathManager::ProgramFullDir;
    TQ3XPathManager::ProgramFullDir = VEXLO_SOURCE_DIR;
    FStrings = std::make_unique<TStringsModule>();
    ASSERT_TRUE(FStrings->DataModuleCreate());
    SetLanguage(wlEn);
    // Each placeholder stands once between bars, and the letter L or R tells which template was
    // chosen, so one comparison shows both the choice and where every value landed.
    Left = Make<TTemplateElement>("leftItem", "L[$sender|$date|$text]");
    Right = Make<TTemplateElement>("rightItem", "R[$sender|$date|$text]");
    FDoc["leftItem"] = Ptr<ICrossElement>(Left);
    FDoc["rightItem"] = Ptr<ICrossElement>(Right);
    // The template element gets the address of FDoc, so the map has to outlive it; the field order
    // sees to that.
    Template = MakeAs<ICrossElement, TTemplateElement>("item", "", &FDoc);
  }
  void TearDown() override {
    Factory->Finalize();
    FDoc.clear();
    SetLanguage(wlEn);
    FStrings.reset();
    TQ3XPathManager::ProgramFullDir = FOldProgramDir;
  }
  // Params is shared by the calls of one test, so the click bindings add up from one item to the
  // next.
  std::string Html(const IQ3XConversationMessageInfosPtr& AMessage, bool AEnabled = true) {
    return Factory->CreateHtmlItem(AMessage, Template, "item_3", AEnabled, Params);
  }

  std::string FOldProgramDir;
  std::unique_ptr<TStringsModule> FStrings;
  std::map<std::string, Ptr<ICrossElement>> FDoc;
  Ptr<TTemplateElement> Left, Right;
  Ptr<ICrossElement> Template;
  Ptr<TQ3XFmxSceneMessageItemFactory> Factory = Make<TQ3XFmxSceneMessageItemFactory>("Me@Example.org");
  TCrossProcParamList Params;
};

TEST_F(MessageItemFactoryTest, TextIsEscapedAndLinesBreak) {
  struct TCase {
    const char* Text;
    const char* Html;
  };
  // A pair "\r\n" makes one break, not two, and a lone "\r" stays. So "\r\n\n\r" gives a break for
  // the pair, one for the "\n", and keeps the last "\r".
  const TCase cases[] = {
      {"a<b & c>\"d\"", "a&lt;b &amp; c&gt;&quot;d&quot;"},
      {"one\r\ntwo", "one<br/>two"},
      {"one\ntwo", "one<br/>two"},
      {"one\rtwo", "one\rtwo"},
      {"\r\n\n\r", "<br/><br/>\r"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
  };
  for (const TCase& c : cases) EXPECT_EQ(MessageTextToHtml(c.Text), c.Html) << c.Text;
}

TEST_F(MessageItemFactoryTest, WholeItemWithOwnAndOthersTemplates) {
  EXPECT_EQ(Html(Message("hi", "bob@x.org", "<b>Bob</b>")),
            "<div >R[&lt;b&gt;Bob&lt;/b&gt;|Jan 5, 2024 09:30 AM|hi]</div>");
  // The same address in other letters is the signed-in user's.
  EXPECT_EQ(Html(Message("mine", "me@example.ORG", "Me")), "<div >L[Me|Jan 5, 2024 09:30 AM|mine]</div>");
  // A disabled item still gets its click binding: the three calls so far leave three entries in
  // Params.
  EXPECT_EQ(Html(Message("off"), false), "<div disabled>R[Bob|Jan 5, 2024 09:30 AM|off]</div>");
  // The templates are read once per factory.
  EXPECT_EQ(Left->Reads, 1);
  EXPECT_EQ(Right->Reads, 1);
  ASSERT_EQ(Params.size(), 3u);
  EXPECT_EQ(Params[0]->ElementId, "item_3");
  EXPECT_EQ(Params[0]->Event, "click");
  EXPECT_TRUE(Supports<IQ3XConversationMessageInfos>(Params[0]->ItemInfos));
}

TEST_F(MessageItemFactoryTest, PlaceholdersInTheTextShowAsWritten) {
  EXPECT_EQ(Html(Message("$sender $date $text", "bob@x.org", "$date")),
            "<div >R[$date|Jan 5, 2024 09:30 AM|$sender $date $text]</div>");
  // The first "$" begins no known placeholder and stays, "$text" becomes "T", and the unknown "$x"
  // and the last "$" stay, which gives "$T$x$".
  EXPECT_EQ(FillMessageTemplate("$$text$x$", "T", "S", "D"), "$T$x$");
  // An inserted value is not scanned again, otherwise a text holding "$text" would be filled once
  // more.
  EXPECT_EQ(FillMessageTemplate("$text$text", "$text", "", ""), "$text$text");
}

TEST_F(MessageItemFactoryTest, DatesInEnglishAndFrench) {
  EXPECT_EQ(MessageDateText(EncodeDateTime(2024, 1, 5, 0, 30, 0, 0)), "Jan 5, 2024 12:30 AM");
  EXPECT_EQ(MessageDateText(EncodeDateTime(2024, 12, 25, 15, 7, 0, 0)), "Dec 25, 2024 03:07 PM");
  SetLanguage(wlFr);
  // The month's name is left open: the checks cover the day in front and the last 11 characters, "
  // 2024 15:07", in the 24-hour form.
  const std::string fr = MessageDateText(EncodeDateTime(2024, 1, 5, 15, 7, 0, 0));
  EXPECT_EQ(fr.substr(0, 2), "5 ") << fr;
  EXPECT_EQ(fr.substr(fr.size() - 11), " 2024 15:07") << fr;
}

TEST_F(MessageItemFactoryTest, AnythingButAMessageGivesNothing) {
  EXPECT_EQ(Factory->CreateHtmlItem(CreateConnectInfos(), Template, "item_0", true, Params), "");
  EXPECT_TRUE(Params.empty());
  // A template without the two elements gives empty markup, not a crash.
  auto bare = Make<TQ3XFmxSceneMessageItemFactory>("me@example.org");
  // Without a document map the template finds neither element, yet the outer div is still written.
  EXPECT_EQ(bare->CreateHtmlItem(Message("x"), MakeAs<ICrossElement, TTemplateElement>("item", ""), "item_0",
                                 true, Params),
            "<div ></div>");
  bare->Finalize();
}

TEST(MessageListDisplayerTest, WholeIdReachesTheLiveMainSceneOnly) {
  auto displayer = MakeAs<IQ3XMessageListDisplayer, TQ3XMessageListDisplayer>(CreateConnectInfos());
  auto calls = MakeAs<IQ3XMessageListDisplayerCallFactory, TQ3XMessageListDisplayerCallFactory>(displayer);
  // Nothing set yet: nothing happens.
  calls->CreateTask(1)->Execute();
  {
    // This block holds the strong reference to the scene, so leaving it ends the scene while the
    // displayer lives on.
    auto main = Make<test::TRecordingMainSceneController>();
    displayer->SetMainSceneController(Ptr<IQ3XMainSceneController>(main));
    // 4294967297 is 2^32 + 1 and would arrive as 1 if cut to 32 bits; 2147483648 is 2^31 and would
    // turn negative in a signed 32-bit value.
    calls->CreateTask(4294967297)->Execute();
    displayer->ShowMessageList(2147483648);
    EXPECT_EQ(main->ConversationIds, (std::vector<int64_t>{4294967297, 2147483648}));
  }
  // The main scene is gone: the weak reference finds nothing.
  calls->CreateTask(5)->Execute();
}

}  // namespace q3x::message_item_test
