#include "WebServices/impl/Q3XDeviceInfosImpl.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XSingleton.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x::device_infos_test {

using test::TTempDir;

class TNoProxyCache : public TInterfacedObject, public IQ3XProxySettingsCache {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XProxySettingsCache)
  void Clear() override {}
  void Add(const std::string&, const Ptr<IQ3XProxySettings>&) override {}
  void Remove(const std::string&) override {}
};

// A fresh Config.xml in a temporary folder, "/etc/timezone" naming
// Europe/Paris, and new device infos and local-zone solver.
class DeviceInfosTest : public testing::Test {
 protected:
  void SetUp() override {
    FConfig = Make<TQ3XClientConfig>(Make<TQ3XRetryOpenFile>(Make<TQ3XFileSystem>()), FDir.File("Config.xml"),
                                     GetConvertDir(), MakeAs<IQ3XProxySettingsCache, TNoProxyCache>(), true);
    SetDeviceInfosConfig(Ptr<IQ3XBaseConfig>(FConfig));
    FSavedTimezoneFile = TimezoneFilePath();
    FDir.Write("timezone", "Europe/Paris\n");
    SetTimezoneFilePath(FDir.File("timezone"));
    ReleaseTimezoneIANASolver();
    TQ3XSingleton<TQ3XDeviceInfos>::ReleaseInstance();
  }
  void TearDown() override {
    TQ3XSingleton<TQ3XDeviceInfos>::ReleaseInstance();
    SetDeviceInfosConfig(nullptr);
    SetTimezoneFilePath(FSavedTimezoneFile);
    ReleaseTimezoneIANASolver();
    LangUIHook()->UpdateLanguage(wlEn);
  }
  std::string ConfigText() {
    std::ifstream in(FDir.File("Config.xml"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TTempDir FDir;
  Ptr<TQ3XClientConfig> FConfig;
  std::string FSavedTimezoneFile;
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
  EXPECT_EQ(FConfig->GetInstallUUID(), "");
  const std::string id = d->GetInstallUUID();
  EXPECT_EQ(id.size(), 38u);
  EXPECT_EQ(FConfig->GetInstallUUID(), id);
  EXPECT_NE(ConfigText().find(id), std::string::npos);
  EXPECT_EQ(d->GetInstallUUID(), id);

  // Gone from the configuration: the next call makes a new one.
  FConfig->SetInstallUUID("");
  const std::string next = d->GetInstallUUID();
  EXPECT_NE(next, id);
  EXPECT_NE(ConfigText().find(next), std::string::npos);
}

TEST_F(DeviceInfosTest, AnUnknownZoneFailsTheDocument) {
  FDir.Write("timezone", "Mars/Olympus_Mons\n");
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
