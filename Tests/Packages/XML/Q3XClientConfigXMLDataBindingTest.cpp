/*
 * Exercises the typed view of the client configuration: loading, typed reads, writes, list editing
 * and the refusal of bad input. The fixture writes a text to a file in its own directory and loads
 * it, and the getters then walk down from the Config root. Some reads add the nodes they miss, so
 * the order of calls can change the document; the tests compare its XML text to see what an access
 * did.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Packages/XML/Q3XClientConfigXMLDataBinding.h"

namespace q3x::client_config_xml_test {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so no test sees the files of another.
class ClientConfigXMLTest : public ::testing::Test {
 protected:
  ClientConfigXMLTest() {
    // mkdtemp overwrites the X characters in place, so the template must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vexlo-config-xml-XXXXXX";
    FDir = ::mkdtemp(tmpl);
  }
  ~ClientConfigXMLTest() override {
    // With an error code remove_all reports a failed deletion without throwing, which matters in a
    // destructor: an exception leaving it would end the process.
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  Ptr<IXMLConfigType> Loaded(const std::string& AText) {
    const std::string file = (FDir / "Config.xml").string();
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before LoadConfig opens it. A second call in the same test
    // overwrites the file.
    std::ofstream(file, std::ios::binary) << AText;
    return LoadConfig(file);
  }
  fs::path FDir;
};

TEST_F(ClientConfigXMLTest, PlainReadsCreateWhatTheyMiss) {
  Ptr<IXMLConfigType> c = Loaded("<Config/>");
  EXPECT_EQ(c->GetVersion(), "");
  EXPECT_TRUE(c->HasAttribute("version"));
  Ptr<IXMLAvatarType> avatar = c->GetAvatar();
  EXPECT_TRUE(c->HasChildNode("Avatar"));
  // The missing element is created first and then fails to convert, because its text is empty. The
  // call therefore throws and still leaves an empty Selected behind. GetName returns a string, for
  // which empty text is a valid value.
  EXPECT_THROW(avatar->GetSelected(), EXMLBindingError);
  EXPECT_TRUE(avatar->HasChildNode("Selected"));
  EXPECT_EQ(avatar->GetName(), "");
  // Elements appear in the order they were first touched.
  c->GetProxy();
  EXPECT_NE(c->XML().find("<Avatar>\n    <Selected/>\n    <Name/>\n  </Avatar>\n  <Proxy/>"),
            std::string::npos)
      << c->XML();
}

TEST_F(ClientConfigXMLTest, GuardedReadsAnswerDefaultsAndChangeNothing) {
  Ptr<IXMLConfigType> c = Loaded("<Config><Conferencing/><Notification/></Config>");
  Ptr<IXMLConferencingType> conf = c->GetConferencing();
  Ptr<IXMLNotificationType> note = c->GetNotification();
  // Taken after the two section getters, so the comparison at the end covers only the guarded
  // reads in between.
  const std::string before = c->DocumentXML();
  // Song is the one boolean here whose default is true.
  EXPECT_TRUE(note->GetSong());
  EXPECT_FALSE(conf->GetConfSendAudio());
  EXPECT_FALSE(conf->GetConfSendVideo());
  EXPECT_FALSE(conf->GetToolbarAtBottom());
  EXPECT_FALSE(conf->GetBFilterActif());
  EXPECT_FALSE(conf->GetBFilterBlurringMode());
  EXPECT_EQ(conf->GetBFilterRadius(), 3);
  EXPECT_EQ(conf->GetBFilterBackground(), "");
  // The defaults of the limits are crossed: the minimum starts at 255 and the maximum at 0, and
  // the LightBlurring pair does the same.
  EXPECT_EQ(conf->GetBFilterMinUserValue(), 255);
  EXPECT_EQ(conf->GetBFilterMAxBackgroundValue(), 0);
  EXPECT_EQ(conf->GetBFilterMinUserValueLightBlurring(), 255);
  EXPECT_EQ(conf->GetBFilterMAxBackgroundValueLightBlurring(), 0);
  EXPECT_EQ(c->DocumentXML(), before);
}

// Each row is one conversion rule. An empty Song gives its default, true, while an empty Denoise
// is an error. VideoQuality is a signed 32-bit number, so 2147483648, one above the maximum,
// fails. TL is unsigned and takes both -1 and 4294967295, which are the same 32 bits. Booleans
// accept numbers as well as words, so -1 reads as true but "yes" fails.
TEST_F(ClientConfigXMLTest, ValuesConvertByType) {
  struct TCase {
    const char* Element;  // inside <Conferencing> or <Notification>
    // Returns text for every type so that one table can hold them all; to_string turns a bool into
    // "1" or "0".
    std::function<std::string(IXMLConfigType&)> Read;
    const char* Expected;  // "error" when the read fails
  } cases[] = {
      {"<Notification><Song></Song></Notification>",
       [](IXMLConfigType& c) { return std::to_string(c.GetNotification()->GetSong()); }, "1"},
      {"<Notification><Song>false</Song></Notification>",
       [](IXMLConfigType& c) { return std::to_string(c.GetNotification()->GetSong()); }, "0"},
      {"<Notification><Song>FALSE</Song></Notification>",
       [](IXMLConfigType& c) { return std::to_string(c.GetNotification()->GetSong()); }, "0"},
      {"<Notification><Song>0</Song></Notification>",
       [](IXMLConfigType& c) { return std::to_string(c.GetNotification()->GetSong()); }, "0"},
      {"<Notification><Song>1</Song></Notification>",
       [](IXMLConfigType& c) { return std::to_string(c.GetNotification()->GetSong()); }, "1"},
      {"<Notification><Song>maybe</Song></Notification>",
       [](IXMLConfigType& c) { return std::to_string(c.GetNotification()->GetSong()); }, "error"},
      {"<Conferencing><BFilterRadius>12</BFilterRadius></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetBFilterRadius()); }, "12"},
      {"<Conferencing><BFilterRadius>abc</BFilterRadius></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetBFilterRadius()); }, "error"},
      {"<Conferencing><VideoQuality>3.5</VideoQuality></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetVideoQuality()); }, "error"},
      {"<Conferencing><VideoQuality>-1</VideoQuality></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetVideoQuality()); }, "-1"},
      {"<Conferencing><VideoQuality>2147483648</VideoQuality></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetVideoQuality()); }, "error"},
      {"<Conferencing><TL>-1</TL></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetTL()); }, "4294967295"},
      {"<Conferencing><TL>4294967295</TL></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetTL()); }, "4294967295"},
      {"<Conferencing><AEC>yes</AEC></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetAEC()); }, "error"},
      {"<Conferencing><AEC>-1</AEC></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetAEC()); }, "1"},
      {"<Conferencing><Denoise/></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetDenoise()); }, "error"},
      // A value beside a comment, or with a child element, is no single text.
      {"<Conferencing><VideoDevice>cam<!-- x --></VideoDevice></Conferencing>",
       [](IXMLConfigType& c) { return c.GetConferencing()->GetVideoDevice(); }, "error"},
      {"<Conferencing><VideoDevice><![CDATA[a<b]]></VideoDevice></Conferencing>",
       [](IXMLConfigType& c) { return c.GetConferencing()->GetVideoDevice(); }, "a<b"},
      // A namespace prefix does not hide a name.
      {"<Conferencing xmlns:q=\"urn:q\"><q:AutoStart>true</q:AutoStart></Conferencing>",
       [](IXMLConfigType& c) { return std::to_string(c.GetConferencing()->GetAutoStart()); }, "1"},
  };
  for (const TCase& t : cases) {
    // Each row loads its own document, so nodes created by one read cannot affect the next.
    Ptr<IXMLConfigType> c = Loaded(std::string("<Config>") + t.Element + "</Config>");
    std::string got;
    try {
      got = t.Read(*c);
    } catch (const EXMLBindingError&) {
      // Only EXMLBindingError counts as a failed read; another exception type would leave the loop
      // and fail the test.
      got = "error";
    }
    EXPECT_EQ(got, t.Expected) << t.Element;
  }
}

TEST_F(ClientConfigXMLTest, WritesAndReadsBackThroughAFile) {
  Ptr<IXMLConfigType> c = NewConfig();
  c->SetVersion("2.1");
  // The version is stored as an attribute of the root, so setting it adds no child node.
  EXPECT_EQ(c->AttributeCount(), 1);
  EXPECT_EQ(c->ChildNodeCount(), 0);
  // The quotes, ampersand and angle brackets make the value depend on escaping: the saved text
  // must contain "&amp;" and "&lt;tag&gt;", and reading must restore the original string.
  const std::string options = R"({"a":"x & y","b":"<tag>"})";
  c->SetGUIOptions(options);
  // The largest unsigned value is written in signed form, as the "<TL>-1</TL>" expected below, and
  // must read back as 4294967295.
  c->GetConferencing()->SetTL(4294967295u);
  c->GetConferencing()->SetAEC(true);
  c->GetConferencing()->SetDenoise(false);
  c->GetProxy()->SetProxyHost("proxy");
  c->GetProxy()->SetProxyPort(3128);
  c->GetX3D()->SetCompatibilityMode(true);
  c->GetSkinLang()->SetLanguage(2);
  const std::string file = (FDir / "saved.xml").string();
  c->SaveToFile(file);

  // The checks use a second document loaded from the file, so they see what was saved and not what
  // the first object still holds in memory.
  Ptr<IXMLConfigType> back = LoadConfig(file);
  EXPECT_EQ(back->GetVersion(), "2.1");
  EXPECT_EQ(back->GetGUIOptions(), options);
  EXPECT_EQ(back->GetConferencing()->GetTL(), 4294967295u);
  EXPECT_TRUE(back->GetConferencing()->GetAEC());
  EXPECT_FALSE(back->GetConferencing()->GetDenoise());
  EXPECT_EQ(back->GetProxy()->GetProxyPort(), 3128);
  EXPECT_EQ(back->GetSkinLang()->GetLanguage(), 2);
  const std::string text = back->DocumentXML();
  // rfind with position 0 can match only at the start, which makes this a prefix test for the XML
  // declaration.
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << text;
  for (const char* part : {"<TL>-1</TL>", "<AEC>true</AEC>", "<Denoise>false</Denoise>",
                           "<CompatibilityMode>true</CompatibilityMode>", "&amp;", "&lt;tag&gt;"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

TEST_F(ClientConfigXMLTest, ServerListItems) {
  Ptr<IXMLConfigType> c = Loaded(
      "<Config><RSServers UsePublicServer=\"false\"><RSServer><Address>a</Address></RSServer>"
      "<RSServer><Address>b</Address></RSServer><RSServer IsPublic=\"true\"><Address>c</Address></RSServer>"
      "</RSServers></Config>");
  Ptr<IXMLRSServersType> list = c->GetRSServers();
  ASSERT_EQ(list->Count(), 3);
  EXPECT_FALSE(list->GetUsePublicServer());
  // Valid indexes run from 0 to Count() - 1, so with three items 3 is the first one past the end.
  EXPECT_THROW(list->GetRSServer(3), EXMLBindingError);
  EXPECT_THROW(list->GetRSServer(-1), EXMLBindingError);
  EXPECT_TRUE(list->GetRSServer(2)->GetIsPublic());
  // Insert places the new item before the given index and moves the others up, while Add appends:
  // a b c becomes first a b c, then first a b c last.
  list->Insert(0)->SetAddress("first");
  list->Add()->SetAddress("last");
  ASSERT_EQ(list->Count(), 5);
  std::string order;
  for (int32_t i = 0; i < list->Count(); ++i) order += list->GetRSServer(i)->GetAddress() + " ";
  EXPECT_EQ(order, "first a b c last ");
  // Index 1 is now a, because the insertion moved it up; deleting it brings b down to 1.
  list->Delete(1);
  EXPECT_EQ(list->GetRSServer(1)->GetAddress(), "b");
  list->Clear();
  EXPECT_EQ(list->Count(), 0);
}

TEST_F(ClientConfigXMLTest, FilesThatCannotBeViewed) {
  // Well-formed XML, but with the wrong root name. The next text is not well-formed and the last
  // file does not exist; all three give the same exception type.
  EXPECT_THROW(Loaded("<Configuration/>"), EXMLBindingError);
  EXPECT_THROW(Loaded("<Config>"), EXMLBindingError);
  EXPECT_THROW(LoadConfig((FDir / "missing.xml").string()), EXMLBindingError);
  // An entity declared by the file is not substituted, so a value that uses
  // one is no single text; nothing outside the file is read.
  const std::string secret = (FDir / "secret.txt").string();
  // The file really exists with known content, so if the entity were substituted, the text would
  // show up in the search of the whole document below.
  std::ofstream(secret) << "top secret";
  Ptr<IXMLConfigType> c =
      Loaded("<?xml version=\"1.0\"?>\n<!DOCTYPE Config [<!ENTITY e SYSTEM \"file://" + secret +
             "\">]>\n<Config><Proxy><ProxyHost>&e;</ProxyHost></Proxy></Config>");
  EXPECT_THROW(c->GetProxy()->GetProxyHost(), EXMLBindingError);
  EXPECT_EQ(c->DocumentXML().find("top secret"), std::string::npos);
}

}  // namespace q3x::client_config_xml_test
