#include "WebServices/impl/Q3XDeviceInfosImpl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Support/Q3XDeviceInfosSetup.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::device_infos_test {

// Device infos on a fresh configuration (see TDeviceInfosSetup).
class DeviceInfosTest : public testing::Test {
 protected:
  void TearDown() override { LangUIHook()->UpdateLanguage(wlEn); }
  std::string ConfigText() {
    std::ifstream in(FSetup.Dir.File("Config.xml"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  test::TDeviceInfosSetup FSetup;
};

TEST_F(DeviceInfosTest, TheDocumentInKeyOrderWithoutBraces) {
  LangUIHook()->UpdateLanguage(wlGr);
  test::TLogCapture log;
  const Ptr<IQ3XDeviceInfos> d = GetDeviceInfos();
  EXPECT_FALSE(d->GetMetas());
  const std::string json = d->AsJSON();

  const std::string id = d->GetInstallUUID();
  ASSERT_TRUE(
      std::regex_match(id, std::regex(R"(\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\})")))
      << id;
  const std::string expected = R"({"installUid":")" + id.substr(1, 36) +
                               R"(","type":"Linux","protocolVersion":")" +
                               GetProgramVersion().ToString(true) + R"(","metadata":{"os":")" +
                               GetOSDescription() + R"(","language":"el","timezone":"Europe/Paris"}})";
  EXPECT_EQ(json, expected);
  EXPECT_NE(GetOSDescription(), "");
  ASSERT_TRUE(d->GetMetas());
  EXPECT_EQ(d->GetMetas()->GetTimezone(), "Europe/Paris");

  bool logged = false;
  for (const auto& l : log->Lines())
    logged |= l.Level == lvInfo && l.Text == "TQ3XDeviceInfos:AsJSON = " + json;
  EXPECT_TRUE(logged);

  // Each call refills: a changed language shows in the next document, the
  // installation id stays.
  LangUIHook()->UpdateLanguage(wlCh);
  const std::string second = d->AsJSON();
  EXPECT_NE(second.find(R"("language":"zh")"), std::string::npos) << second;
  EXPECT_NE(second.find(R"("installUid":")" + id.substr(1, 36) + "\""), std::string::npos);
}

TEST_F(DeviceInfosTest, TheInstallationIdIsMadeOnceAndSaved) {
  const Ptr<IQ3XDeviceInfos> d = GetDeviceInfos();
  EXPECT_EQ(FSetup.Config->GetInstallUUID(), "");
  const std::string id = d->GetInstallUUID();
  EXPECT_EQ(id.size(), 38u);
  EXPECT_EQ(FSetup.Config->GetInstallUUID(), id);
  EXPECT_NE(ConfigText().find(id), std::string::npos);
  EXPECT_EQ(d->GetInstallUUID(), id);

  // Gone from the configuration: the next call makes a new one.
  FSetup.Config->SetInstallUUID("");
  const std::string next = d->GetInstallUUID();
  EXPECT_NE(next, id);
  EXPECT_NE(ConfigText().find(next), std::string::npos);
}

TEST_F(DeviceInfosTest, AnUnknownZoneFailsTheDocument) {
  FSetup.Dir.Write("timezone", "Mars/Olympus_Mons\n");
  EXPECT_THROW(GetDeviceInfos()->AsJSON(), ETimeZoneNotFound);
}

TEST_F(DeviceInfosTest, ThreadsEachGetTheWholeDocument) {
  const Ptr<IQ3XDeviceInfos> d = GetDeviceInfos();
  std::vector<std::string> texts(8);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < texts.size(); ++i)
    threads.emplace_back([&, i] {
      for (int k = 0; k < 20; ++k) texts[i] = d->AsJSON();
    });
  for (std::thread& t : threads) t.join();
  for (const std::string& t : texts) EXPECT_EQ(t, texts[0]);
  EXPECT_NE(texts[0].find(R"("timezone":"Europe/Paris"}})"), std::string::npos);
}

}  // namespace q3x::device_infos_test
