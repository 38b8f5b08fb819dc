// The e-mail syntax check and split, and the user-infos utility: display
// names of address-only and gateway users, records made from an address,
// and the case-insensitive lookup by e-mail.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x::user_infos_util_test {

// Texts placed at the end of a readable page followed by an unreadable one,
// so that reading one byte too far faults.
class UserInfosUtilGuardedText {
 public:
  UserInfosUtilGuardedText() : FPage(static_cast<size_t>(sysconf(_SC_PAGESIZE))) {
    void* map = mmap(nullptr, 2 * FPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap");
    FBase = static_cast<char*>(map);
    mprotect(FBase + FPage, FPage, PROT_NONE);
  }
  ~UserInfosUtilGuardedText() { munmap(FBase, 2 * FPage); }
  std::string_view Put(const std::string& AText) {
    char* start = FBase + FPage - AText.size();
    std::copy(AText.begin(), AText.end(), start);
    return {start, AText.size()};
  }

 private:
  size_t FPage;
  char* FBase = nullptr;
};

TEST(EmailUtilsTest, ValidityTable) {
  UserInfosUtilGuardedText guarded;
  const std::string label63(63, 'a'), label64(64, 'a');
  const struct {
    std::string email;
    bool valid;
  } cases[] = {
      {"John.Doe@Example.COM", true},   // lower-cased before matching
      {"jérôme@example.com", false},    // non-ASCII letter
      {"a@localhost", true},            // one label, no dot
      {".a..b.@x.org", true},           // dots anywhere in the local part
      {"a@" + label63 + ".com", true},  // 63-character label
      {"a@" + label64 + ".com", false},
      {"a@-x.com", false},
      {"a@x-.com", false},
      {"a@x..com", false},
      {"a@x.com\n", false},  // a line end after the address is not part of it
      {"a@x.com\r", false},
      {"a@x.com\r\n", false},
      {"a@x.com ", false},
      {"a@x.com\n\n", false},
      {"@x.com", false},
      {"a@", false},
      {"", false},
      {"a!#$%&'*+/=?^_`{|}~-@x.y", true},
      {"a@x.com\xF0", false},  // a character cut off at the end
      {"a\xC3@x.com", false},  // a byte that starts no character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidEmail(c.email), c.valid) << "[" << c.email << "]";
    // The same bytes right before an unreadable page: the check never
    // reads past the text.
    EXPECT_EQ(IsValidEmail(guarded.Put(c.email)), c.valid) << "[" << c.email << "]";
  }
}

TEST(EmailUtilsTest, SplitKeepsTheAtSignOnTheDomainAndIsEmptyForInvalid) {
  EXPECT_EQ(GetEmailLocalPart("Ann.Lee@Mail.Example.org"), "Ann.Lee");
  EXPECT_EQ(GetEmailDomainPart("Ann.Lee@Mail.Example.org"), "@Mail.Example.org");
  EXPECT_EQ(GetEmailLocalPart("not an address"), "");
  EXPECT_EQ(GetEmailDomainPart("not an address"), "");
}

class UserInfosUtilTest : public testing::Test {
 protected:
  Ptr<IQ3XUserInfosUtil> FUtil = MakeAs<IQ3XUserInfosUtil, TQ3XUserInfosUtil>();
};

TEST_F(UserInfosUtilTest, CreateUserInfosTakesNamesFromTheAddressWhenOneIsBlank) {
  auto u = FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "Ann.Lee@Example.org", "Ann", "  ");
  EXPECT_EQ(u->GetFirstName(), "Ann.Lee");
  EXPECT_EQ(u->GetLastName(), "@Example.org");
  EXPECT_EQ(u->GetEmail(), "Ann.Lee@Example.org");  // as given, not lower-cased
  EXPECT_EQ(u->GetUserId(), 0u);
  EXPECT_EQ(u->GetOnlineStatus(), UserOnlineStatusType::OFFLINE);
  EXPECT_FALSE(u->GetUserToken());

  auto named = FUtil->CreateUserInfos(EQ3XUserType::DIRECTORY, "x@y.z", "  Ann ", "\tLee ");
  EXPECT_EQ(named->GetFirstName(), "Ann");
  EXPECT_EQ(named->GetLastName(), "Lee");
  EXPECT_EQ(named->GetUserType(), EQ3XUserType::DIRECTORY);

  auto invalid = FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "no address", "", "");
  EXPECT_EQ(invalid->GetFirstName(), "");
  EXPECT_EQ(invalid->GetLastName(), "");
}

TEST_F(UserInfosUtilTest, DisplayNameOfAddressOnlyGatewayAndNamedUsers) {
  const std::string phone = GatewaySuffixes().Phone;
  EXPECT_EQ(FUtil->DisplayName(FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "a@b.c", "", "")), "a@b.c");
  EXPECT_EQ(
      FUtil->DisplayName(FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "GEZDG" + phone, "123", "Phone")),
      "123");
  // The suffix is compared with its letter case.
  std::string upper = phone;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(
      FUtil->DisplayName(FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "GEZDG" + upper, "123", "Phone")),
      "123 Phone");
  EXPECT_EQ(FUtil->DisplayName(FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "a@b.c", "Ann", "Lee")),
            "Ann Lee");
}

TEST_F(UserInfosUtilTest, ContainsIgnoresAsciiCaseAndAssertsItsArguments) {
  auto list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(FUtil->CreateUserInfos(EQ3XUserType::REGISTERED, "Ann@Example.org", "Ann", "Lee"));
  EXPECT_TRUE(FUtil->Contains(list, "ann@EXAMPLE.org"));
  EXPECT_FALSE(FUtil->Contains(list, "bob@example.org"));
  EXPECT_ANY_THROW(FUtil->Contains(nullptr, "a@b.c"));
  EXPECT_ANY_THROW(FUtil->Contains(list, ""));
}

}  // namespace q3x::user_infos_util_test
