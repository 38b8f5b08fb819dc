#include "Packages/Network/Core/Q3XServerDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <type_traits>

#include "Packages/Utils/Q3XLockableImpl.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x::server_definition_test {

// Entries with the given addresses, none public.
void Fill(TQ3XRSServers& AList, std::initializer_list<const char*> AAddresses) {
  for (const char* a : AAddresses) AList.Add()->SetAddress(a);
}

std::vector<std::string> Addresses(TQ3XRSServers& AList) {
  std::vector<std::string> r;
  for (int i = 0; i < AList.Count(); ++i) r.push_back(AList.GetItems(i)->Address());
  return r;
}

TEST(ServerListTest, TextsAreTrimmedOfBlanksAndControls) {
  TQ3XRSServers list;
  TQ3XRSServer* s = list.Add();
  s->SetAddress("  https://a.example/\t");
  s->SetLogin(" \x01 ");
  s->SetPassword(TQ3XSecureString(" wc:abc\n"));
  EXPECT_EQ(s->Address(), "https://a.example/");
  EXPECT_EQ(s->Login(), "");
  EXPECT_TRUE(s->Password() == "wc:abc");

  TQ3XServer one;
  one.SetAddress("\thost ");
  EXPECT_EQ(one.Address(), "host");
}

TEST(ServerListTest, AddressLookupFoldsAsciiCaseOnly) {
  TQ3XRSServers list;
  Fill(list, {"https://Srv.example/meet/", "", "https://ÄBC.example/"});
  EXPECT_EQ(list.GetRSServerByAddress("HTTPS://srv.EXAMPLE/meet/"), list.GetItems(0));
  EXPECT_EQ(list.GetRSServerByAddress(" https://srv.example/meet/"), nullptr);
  EXPECT_EQ(list.GetRSServerByAddress(""), list.GetItems(1));
  EXPECT_EQ(list.GetRSServerByAddress("https://äbc.example/"), nullptr);
  EXPECT_EQ(list.GetRSServerByAddress("https://ÄBC.EXAMPLE/"), list.GetItems(2));
}

TEST(ServerListTest, RemoveDeletesEveryMatchAndKeepsTheOrder) {
  TQ3XRSServers list;
  Fill(list, {"a", "X", "b", "x", "c", "x"});
  list.Remove("x");
  EXPECT_EQ(Addresses(list), (std::vector<std::string>{"a", "b", "c"}));
  list.Remove("missing");
  EXPECT_EQ(list.Count(), 3);
}

TEST(ServerListTest, SelectionAndPublicEntry) {
  TQ3XRSServers list;
  TQ3XRSServer* pub = list.Add();
  pub->SetIsPublic(true);
  Fill(list, {"p1", "p2"});
  TQ3XRSServer* p1 = list.GetItems(1);
  TQ3XRSServer* p2 = list.GetItems(2);

  p1->SetIsSelected(true);
  p2->SetIsSelected(true);
  EXPECT_FALSE(p1->IsSelected());
  EXPECT_EQ(list.GetSelectedServer(), p2);
  EXPECT_EQ(list.GetPrivateServer(), p2);

  list.SetUsePublicServer(true);
  EXPECT_TRUE(list.GetUsePublicServer());
  EXPECT_FALSE(p2->IsSelected());
  EXPECT_EQ(list.GetPrivateServer(), nullptr);
  EXPECT_EQ(list.GetFirstPrivateServer(), p1);
  EXPECT_EQ(list.GetPublicServer(), pub);

  list.SetUsePublicServer(false);
  EXPECT_EQ(list.GetSelectedServer(), nullptr);

  TQ3XRSServers privateOnly;
  Fill(privateOnly, {"p"});
  privateOnly.SetUsePublicServer(true);
  EXPECT_FALSE(privateOnly.GetUsePublicServer());
  EXPECT_EQ(privateOnly.GetSelectedServer(), nullptr);
}

TEST(ServerListTest, AssignKeepsTheTargetsFlags) {
  TQ3XRSServers list;
  Fill(list, {"target", "source"});
  TQ3XRSServer* target = list.GetItems(0);
  target->SetIsPublic(true);
  target->SetIsSelected(true);
  target->SetOnlySSO(true);
  TQ3XRSServer* source = list.GetItems(1);
  source->SetLogin("bob");
  source->SetPassword(TQ3XSecureString("wc:x"));
  list.SetItems(0, *source);
  EXPECT_EQ(target->Address(), "source");
  EXPECT_EQ(target->Login(), "bob");
  EXPECT_TRUE(target->Password() == "wc:x");
  EXPECT_TRUE(target->IsPublic());
  EXPECT_TRUE(target->IsSelected());
  EXPECT_TRUE(target->OnlySSO());

  TQ3XServer other;
  EXPECT_THROW(target->Assign(other), EConvertError);
  EXPECT_EQ(target->Address(), "source");

  TQ3XServer from, to;
  from.SetAddress("h");
  from.SetTCPPort(443);
  from.SetUDPPort(5000);
  from.SetPassword("p");
  to.SetOnlySSO(true);
  to.Assign(from);
  EXPECT_EQ(to.Address(), "h");
  EXPECT_EQ(to.TCPPort(), 443);
  EXPECT_EQ(to.UDPPort(), 5000);
  EXPECT_TRUE(to.Password() == "p");
  EXPECT_TRUE(to.OnlySSO());
}

// The password of a definition is a secret: the bytes it held are wiped
// once no definition holds them any more.
std::vector<size_t> GWipedSizes;
void RecordWipedSize(const void*, size_t ASize) { GWipedSizes.push_back(ASize); }

TEST(ServerListTest, TheDefinitionsPasswordIsWipedWhenTheLastCopyGoes) {
  static_assert(std::is_same_v<decltype(TQ3XServer().Password()), const TQ3XSecureString&>);
  GWipedSizes.clear();
  SetSecureWipeObserver(&RecordWipedSize);
  {
    TQ3XServer server;
    server.SetPassword(TQ3XSecureString(std::string_view(" enc:c2VjcmV0 ")));
    TQ3XServer copy;
    copy.Assign(server);
    EXPECT_TRUE(copy.Password() == "enc:c2VjcmV0");
    GWipedSizes.clear();
    server.SetPassword(TQ3XSecureString(std::string_view("x")));
    EXPECT_EQ(std::count(GWipedSizes.begin(), GWipedSizes.end(), 12u), 0) << "the copy still holds it";
  }
  SetSecureWipeObserver(nullptr);
  EXPECT_EQ(std::count(GWipedSizes.begin(), GWipedSizes.end(), 12u), 1);
}

TEST(ServerListTest, IndexOutsideTheListRaises) {
  TQ3XRSServers list;
  Fill(list, {"a"});
  EXPECT_THROW(list.GetItems(1), EListError);
  EXPECT_THROW(list.GetItems(-1), EListError);
  EXPECT_THROW(list.SetItems(1, *list.GetItems(0)), EListError);
}

TEST(ServerListTest, SharedLockIsReentrantAndExcludesOtherThreads) {
  Ptr<IQ3XLockable> lock = MakeAs<IQ3XLockable, TQ3XLockable>();
  TQ3XRSServers list(nullptr, lock);
  Fill(list, {"a"});
  list.GetItems(0)->SetIsSelected(true);
  lock->Lock();
  EXPECT_NE(list.GetSelectedServer(), nullptr);
  std::atomic<bool> done{false};
  std::thread other([&] {
    list.GetSelectedServer();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done);
  lock->Unlock();
  other.join();
  EXPECT_TRUE(done);
}

}  // namespace q3x::server_definition_test
