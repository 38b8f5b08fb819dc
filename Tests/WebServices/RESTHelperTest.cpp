#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "Common/Q3XTimezoneIANASolver.h"
#include "Packages/UI/Q3XUIBitmap.h"
#include "Packages/Utils/Q3XBase64.h"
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
      {"abc}", false, R"({"installUid":"abc}","type":"Linux","protocolVersion":"17.1.11.4711"})"},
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

// An image file of the given size and format written by gdk-pixbuf.
std::string EncodedImage(int AWidth, int AHeight, const char* AFormat) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, false, 8, AWidth, AHeight);
  gdk_pixbuf_fill(pixbuf, 0x3366CCFF);
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, AFormat, nullptr, nullptr));
  std::string bytes(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

// A PNG whose header claims AWidth x AHeight, followed by a few bytes of
// pixel data only: what a hostile server could send.
std::string PngHeaderClaiming(uint32_t AWidth, uint32_t AHeight) {
  const auto be32 = [](uint32_t AValue) {
    return std::string{char(AValue >> 24), char(AValue >> 16), char(AValue >> 8), char(AValue)};
  };
  const auto chunk = [&](const std::string& AType, const std::string& AData) {
    const std::string typed = AType + AData;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size());
    return be32(static_cast<uint32_t>(AData.size())) + typed + be32(static_cast<uint32_t>(crc));
  };
  const std::string ihdr = be32(AWidth) + be32(AHeight) + std::string("\x08\x06\x00\x00\x00", 5);
  const std::string idat("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9);
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", idat) + chunk("IEND", "");
}

Ptr<ICaptchaDto> Captcha(const std::string& ABase64) {
  auto dto = MakeAs<ICaptchaDto, TCaptchaDto>();
  dto->Setchallenge("ch-1");
  dto->SetcaptchaImageBase64(ABase64);
  return dto;
}

TEST(RESTHelperCaptcha, DecodesTheServersPictureWithinTheSizeLimit) {
  // The smallest GIF: one transparent pixel (gdk-pixbuf writes no GIF).
  const std::string gif = "R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==";
  const struct {
    const char* Name;
    std::string Base64;
    int Width, Height;  // 0 when no bitmap is expected
  } cases[] = {
      {"png", EncodeBase64(EncodedImage(7, 5, "png")), 7, 5},
      {"jpeg", EncodeBase64(EncodedImage(9, 4, "jpeg")), 9, 4},
      {"bmp", EncodeBase64(EncodedImage(3, 2, "bmp")), 3, 2},
      {"gif", gif, 1, 1},
      {"widest accepted", EncodeBase64(EncodedImage(4096, 1, "png")), 4096, 1},
      {"one pixel too wide", EncodeBase64(EncodedImage(4097, 1, "png")), 0, 0},
      {"one pixel too high", EncodeBase64(EncodedImage(1, 4097, "png")), 0, 0},
      {"header claiming 20000 x 20000", EncodeBase64(PngHeaderClaiming(20000, 20000)), 0, 0},
      {"empty text", "", 0, 0},
      {"no Base64", "not base64!", 0, 0},
      {"no image", EncodeBase64("plain text, no picture"), 0, 0},
  };
  for (const auto& c : cases) {
    std::unique_ptr<ui::Bitmap> bitmap = TQ3XRESTHelper::CaptchaBitmapFromCaptchaDto(Captcha(c.Base64));
    if (c.Width == 0) {
      EXPECT_EQ(bitmap, nullptr) << c.Name;
      continue;
    }
    ASSERT_NE(bitmap, nullptr) << c.Name;
    EXPECT_EQ(bitmap->width, c.Width) << c.Name;
    EXPECT_EQ(bitmap->height, c.Height) << c.Name;
    EXPECT_EQ(bitmap->pixels.size(), static_cast<size_t>(c.Width) * c.Height) << c.Name;
  }
  // The colour comes through (the lossless formats exactly).
  auto png = TQ3XRESTHelper::CaptchaBitmapFromCaptchaDto(Captcha(EncodeBase64(EncodedImage(2, 2, "png"))));
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->pixel(1, 1), 0xFF3366CCu);
}

}  // namespace q3x::rest::helper_test
