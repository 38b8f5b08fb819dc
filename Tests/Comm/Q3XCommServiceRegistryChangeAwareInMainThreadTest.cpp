/*
 * Exercises an adapter that takes service registry notifications on whatever thread they arrive
 * and hands them to a wrapped delegate on the main thread. The first test calls it from a second
 * thread, sees that the delegate has heard nothing, then runs the main queue and finds both calls
 * in order with their arguments intact. The second test covers the ends of the adapter's life and
 * its input checks: a notification still queued at Finalize is dropped, and a malformed
 * asynchronous call raises EAbort and logs an assertion.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Comm/impl/Q3XCommServiceRegistryChangeAwareInMainThreadImpl.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace comm_service_registry_change_aware_in_main_thread_test {

class TRegistryDelegate : public TInterfacedObject, public IQ3XCommServiceRegistryChangeAware {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommServiceRegistryChangeAware)
  void ServiceRegistered(int64_t a, const RawByteString& k, const Ptr<IQ3XProperties>& p) override {
    Calls.push_back({"SR", a, k.str(), p});
    EXPECT_TRUE(IsMainThread());
  }
  void ServiceUnregistered(int64_t a, const RawByteString& k, const Ptr<IQ3XProperties>& p) override {
    Calls.push_back({"SU", a, k.str(), p});
  }
  struct TCall {
    std::string Tag;
    int64_t Address;
    std::string Kind;
    Ptr<IQ3XProperties> Properties;
  };
  std::vector<TCall> Calls;
};

TEST(CommServiceRegistryChangeAwareInMainThreadTest, CarriesBothNotificationsWithTheSameProperties) {
  auto delegate = Make<TRegistryDelegate>();
  auto adapter =
      Make<TQ3XCommServiceRegistryChangeAwareInMainThread>(Ptr<IQ3XCommServiceRegistryChangeAware>(delegate));
  Ptr<IQ3XProperties> props = MakeAs<IQ3XProperties, TQ3XProperties>();
  // The value is 30064771084, too large for 32 bits, so an adapter that cut the address down in
  // transit would fail the comparison below.
  const int64_t address = (int64_t(7) << 32) | 12;  // site 7, object 12
  std::thread framework([&] {
    adapter->ServiceRegistered(address, "MfVP8Encoder"_rb, props);
    adapter->ServiceUnregistered(address, "MfVP8Encoder"_rb, props);
  });
  // Joining first shows that both calls return without the main thread running anything, and
  // leaves no other thread touching Calls when it is read.
  framework.join();
  EXPECT_TRUE(delegate->Calls.empty());
  RunMainContextUntilIdle();
  ASSERT_EQ(delegate->Calls.size(), 2u);
  EXPECT_EQ(delegate->Calls[0].Tag, "SR");
  EXPECT_EQ(delegate->Calls[1].Tag, "SU");
  EXPECT_EQ(delegate->Calls[0].Address, address);
  EXPECT_EQ(delegate->Calls[0].Kind, "MfVP8Encoder");
  EXPECT_EQ(delegate->Calls[0].Properties, props) << "the same properties object";
  adapter->Finalize();
}

TEST(CommServiceRegistryChangeAwareInMainThreadTest, FinalizedOrMalformedNotificationsAreDropped) {
  auto delegate = Make<TRegistryDelegate>();
  auto adapter =
      Make<TQ3XCommServiceRegistryChangeAwareInMainThread>(Ptr<IQ3XCommServiceRegistryChangeAware>(delegate));
  // This call is still waiting in the main queue when Finalize runs, so the queue has something to
  // drop.
  adapter->ServiceRegistered(1, "x"_rb, nullptr);
  adapter->Finalize();
  RunMainContextUntilIdle();
  EXPECT_TRUE(delegate->Calls.empty());
  // One reference is the test's own pointer, so Finalize has let go of the delegate although the
  // adapter object still exists.
  EXPECT_EQ(delegate->RefCount(), 1);

  test::TLogCapture log;
  auto fresh =
      Make<TQ3XCommServiceRegistryChangeAwareInMainThread>(Ptr<IQ3XCommServiceRegistryChangeAware>(delegate));
  // A known tag without its three arguments fails; the next call has the right number of arguments
  // but a tag that is neither SR nor SU.
  EXPECT_THROW(fresh->ReceiveAsyncCall({TQ3XVariant("SR")}), EAbort);
  EXPECT_THROW(fresh->ReceiveAsyncCall({TQ3XVariant("XX"), TQ3XVariant(int64_t(1)), TQ3XVariant("k"_rb),
                                        TQ3XVariant(IInterfacePtr())}),
               EAbort);
  auto texts = log->Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].rfind("[ASSERT] l ", 0), 0u);
  EXPECT_EQ(texts[1].rfind("[ASSERT] XX ", 0), 0u) << "the unknown tag is the assertion's text";
  EXPECT_TRUE(delegate->Calls.empty());
  fresh->Finalize();
  EXPECT_THROW(Make<TQ3XCommServiceRegistryChangeAwareInMainThread>(nullptr), EAbort);
}

}  // namespace comm_service_registry_change_aware_in_main_thread_test
}  // namespace q3x
