#include <gtest/gtest.h>

#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Support/Q3XTempDir.h"
#include "WebServices/Q3XDeviceInfos.h"
#include "WebServices/Q3XRESTHelper.h"
#include "WebServices/impl/RESTQCLImpl.h"

namespace q3x::rest::helper_test {

class TFakeMetas final : public TInterfacedObject, public IQ3XMetaDeviceInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMetaDeviceInfos)
  std::string GetOS() override { return "Debian GNU/Linux 12 (bookworm)"; }
  std::string GetLanguage() override { return "fr"; }
  std::string GetTimezone() override { return "Europe/Paris"; }
};

class TFakeDeviceInfos final : public TInterfacedObject, public IQ3XDeviceInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDeviceInfos)
  TFakeDeviceInfos(std::string AUid, bool AWithMetas)
      : FUid(std::move(AUid)), FMetas(AWithMetas ? MakeAs<IQ3XMetaDeviceInfos, TFakeMetas>() : nullptr) {}
  std::string GetInstallUUID() override { return FUid; }
  std::string GetPlatform() override { return "Linux"; }
  std::string GetProtocolVersion() override { return TQ3XProtocolVersion(0, 171, 11, "4711").ToString(true); }
  Ptr<IQ3XMetaDeviceInfos> GetMetas() override { return FMetas; }
  std::string AsJSON() override { return {}; }

 private:
  std::string FUid;
  Ptr<IQ3XMetaDeviceInfos> FMetas;
};

const std::string kGoldenDir = std::string(VEXLO_SOURCE_DIR) + "/Tests/WebServices/RESTGolden/";
const char kUid[] = "0F6A3C2E-5B7D-4E91-A2C4-6D8E0F1A3B5C";
const char kCredential[] = "scryptsha1:c2NyeXB0IGhhc2g=";

std::string GoldenText(const std::string& AName) {
  std::string text = ReadWholeFile(kGoldenDir + AName);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

Ptr<IQ3XDeviceInfos> Device(const std::string& AUid, bool AWithMetas) {
  return MakeAs<IQ3XDeviceInfos, TFakeDeviceInfos>(AUid, AWithMetas);
}

// The local zone read from a file of our own, so the body does not depend
// on the machine's zone.
class RESTHelper : public testing::Test {
 protected:
  void SetUp() override {
    FSavedPath = TimezoneFilePath();
    SetTimezoneFilePath(FDir.Write("timezone", "Europe/Paris\n"));
    ReleaseTimezoneIANASolver();
  }
  void TearDown() override {
    SetTimezoneFilePath(FSavedPath);
    ReleaseTimezoneIANASolver();
  }
  test::TTempDir FDir;
  std::string FSavedPath;
};

TEST_F(RESTHelper, LoginAndSignUpBodies) {
  auto password = MakeAs<ILoginWithPasswordAndCaptchaDto, TLoginWithPasswordAndCaptchaDto>();
  password->Setusername("ann.lee@example.com");
  password->Setpassword(TQ3XSecureString(kCredential));
  password->Setcaptcha("x7Kp");
  password->Setchallenge("ch-42");
  password->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto(Device(std::string("{") + kUid + "}", true)));

  auto sso = MakeAs<ILoginWithAuthorizationCodeDto, TLoginWithAuthorizationCodeDto>();
  sso->Setcode(TQ3XRESTHelper::EncodeAuthorizationCode(
      "4/0AX4XfWh-sso.authorization.code_ZmFrZS1jb2RlLWZvci10ZXN0cw-1234567890"));
  sso->SetdeviceInfo(TQ3XRESTHelper::GetDeviceInfoDto(Device(kUid, false)));

  auto signUp = TQ3XRESTHelper::NewSignUpUserDto("Ann", "Lee", "ann.lee@example.com",
                                                 TQ3XSecureString(kCredential), Device(kUid, false));

  const std::pair<Ptr<IJX2>, const char*> cases[] = {
      {Ptr<IJX2>(password), "password_login.json"},
      {Ptr<IJX2>(sso), "sso_login.json"},
      {Ptr<IJX2>(signUp), "sign_up_without_metadata.json"},
  };
  for (const auto& [object, golden] : cases) EXPECT_EQ(JX2ToJSON(object), GoldenText(golden)) << golden;
}

TEST_F(RESTHelper, DeviceDescription) {
  const struct {
    std::string Uid;
    bool Metas;
    std::string Expected;
  } cases[] = {
      {std::string("{") + kUid + "}", false,
       std::string(R"({"installUid":")") + kUid + R"(","type":"Linux","protocolVersion":"17.1.11.4711"})"},
      {kUid, false,
       std::string(R"({"installUid":")") + kUid + R"(","type":"Linux","protocolVersion":"17.1.11.4711"})"},
      {"{abc", false, R"({"installUid":"{abc","type":"Linux","protocolVersion":"17.1.11.4711"})"},
      {"{}", true,
       R"j({"installUid":"","type":"Linux","protocolVersion":"17.1.11.4711","metadata":)j"
       R"j({"os":"Debian GNU/Linux 12 (bookworm)","language":"fr","timezone":"Europe/Paris"}})j"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(JX2ToJSON(Ptr<IJX2>(TQ3XRESTHelper::GetDeviceInfoDto(Device(c.Uid, c.Metas)))), c.Expected)
        << c.Uid;
}

TEST_F(RESTHelper, SignUpBodyFromTheDeviceMetadata) {
  auto body = TQ3XRESTHelper::NewSignUpUserDto("Ann", "Lee", "a@x", TQ3XSecureString(kCredential),
                                               Device(kUid, true));
  EXPECT_EQ(
      JX2ToJSON(Ptr<IJX2>(body)),
      R"({"email":"a@x","password":"scryptsha1:c2NyeXB0IGhhc2g=","orBuildFirstname":"Linux","phoneNumber":"",)"
      R"("lastname":"Lee","timezone":"Europe/Paris","company":"","firstname":"Ann","language":"fr",)"
      R"j("orBuildLastname":"Debian GNU/Linux 12 (bookworm)"})j");
  EXPECT_EQ(body->Getpassword().Kind(), TValue::TKind::Secret);
}

}  // namespace q3x::rest::helper_test
