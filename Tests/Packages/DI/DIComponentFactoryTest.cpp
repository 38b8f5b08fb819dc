// The container's registry: keys, bindings, factory functions, lifetimes,
// the singleton caches, the lock and the root facade.
#include "Packages/DI/DIComponentFactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Packages/DI/DIComponentManager.h"
#include "Packages/DI/DITestSupport.h"

namespace q3x {
namespace di_component_factory_test {

struct IRed : virtual IInterface {
  Q3X_INTERFACE(IRed, IInterface, "{A77F6BE2-EE25-45B3-9A7D-71733AD73E5A}")
};
struct IGreen : virtual IInterface {
  Q3X_INTERFACE(IGreen, IInterface, "{04BD730D-BB27-4DE5-99AD-A09B4B0D24D0}")
};
struct IPool : virtual IInterface {
  Q3X_INTERFACE(IPool, IInterface, "{8315A36D-E203-4FD3-BFEC-DD4B5E0967B5}")
  virtual std::string DebugName() = 0;
};

std::atomic<int> GLive{0};

class TRed : public TInterfacedObject, public IRed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRed)

 public:
  TRed() { ++GLive; }
  ~TRed() override { --GLive; }
  Q3X_DI_CLASS(TRed, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

class TOtherRed : public TInterfacedObject, public IRed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRed)

 public:
  Q3X_DI_CLASS(TOtherRed, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

class TTrafficLight : public TInterfacedObject, public IRed, public IGreen {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRed, IGreen)

 public:
  Q3X_DI_CLASS(TTrafficLight, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

// Created only through factory functions: its constructor takes no interfaces.
class TPool : public TInterfacedObject, public IPool {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IPool)

 public:
  TPool(int AThreadCount, std::string ADebugName)
      : FThreadCount(AThreadCount), FDebugName(std::move(ADebugName)) {}
  std::string DebugName() override { return FDebugName; }
  int ThreadCount() const { return FThreadCount; }
  Q3X_DI_CLASS(TPool, TInterfacedObject, "DITestPools") {
    b.Constructor(DIParams<int, std::string>("AThreadCount", "ADebugName"));
  }

 private:
  int FThreadCount;
  std::string FDebugName;
};

// Fails while GFailures is positive.
std::atomic<int> GFailures{0};
std::atomic<int> GAttempts{0};
class TFlaky : public TInterfacedObject, public IRed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRed)

 public:
  TFlaky() {
    ++GAttempts;
    if (GFailures-- > 0) throw EInvalidOperation("not yet");
    ++GLive;
  }
  ~TFlaky() override { --GLive; }
  Q3X_DI_CLASS(TFlaky, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

// Not a container class at all.
class TNoMetadata : public TInterfacedObject, public IRed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRed)
};

class DIRegistryTest : public testing::Test {
 protected:
  Ptr<IDIComponentFactory> F = Make<TDIComponentFactory>();
};

TEST_F(DIRegistryTest, KeysAreTheGuidTextAndUnitDotClassWithTheNameInFront) {
  EXPECT_EQ(DIBindingKey(IRed::IID, ""), "{A77F6BE2-EE25-45B3-9A7D-71733AD73E5A}");
  EXPECT_EQ(DIBindingKey(IRed::IID, "Webservice"), "Webservice::{A77F6BE2-EE25-45B3-9A7D-71733AD73E5A}");
  EXPECT_EQ(DIClassKey(&ClassInfoOf<TPool>(), ""), "DITestPools.TPool");
  EXPECT_EQ(DIClassKey(&ClassInfoOf<TPool>(), "Default"), "Default::DITestPools.TPool");
  EXPECT_EQ(MessageOf<EDIComponentFactory>([] { DIClassKey(nullptr, "Default"); }),
            "No data to construct key from (Default)");
  EXPECT_EQ(MessageOf<EDIComponentFactory>([&] { F->DeclareFactoryFunction("Pool", nullptr, nullptr); }),
            "No data to construct key from (Pool)");
}

TEST_F(DIRegistryTest, ErrorsDeriveFromTheRootExceptionAndKeepTheirNames) {
  static_assert(std::is_base_of_v<Exception, EDIError>);
  static_assert(std::is_base_of_v<EDIError, EDIInjectableNotFoundException>);
  static_assert(std::is_base_of_v<EDIError, EDIConstructorNotFoundException>);
  static_assert(std::is_base_of_v<Exception, EDIComponentFactory> &&
                !std::is_base_of_v<EDIError, EDIComponentFactory>);
  try {
    TGDIComponentFactory::Resolve<IRed>(F, "Some name");
    ADD_FAILURE();
  } catch (const EDIError& e) {
    EXPECT_EQ(e.ClassName(), "EDIInjectableNotFoundException");
    EXPECT_EQ(e.Message(), "ERROR: unknown injectable => interface #{A77F6BE2-EE25-45B3-9A7D-71733AD73E5A}");
  }
}

TEST_F(DIRegistryTest, NamedAndUnnamedBindingsNeverStandInForEachOther) {
  TGDIComponentFactory::Bind<IRed, TRed>(F, TDIBindingScope::Transient);
  TGDIComponentFactory::Bind<IGreen, TTrafficLight>(F, "Default", TDIBindingScope::Transient);
  EXPECT_TRUE(TGDIComponentFactory::Resolve<IRed>(F));
  EXPECT_TRUE(TGDIComponentFactory::Resolve<IRed>(F, ""));  // the empty name is the unnamed request
  EXPECT_TRUE(TGDIComponentFactory::Resolve<IGreen>(F, "Default"));
  const std::string redMissing = "ERROR: unknown injectable => interface #" + IRed::IID.ToString();
  const std::string greenMissing = "ERROR: unknown injectable => interface #" + IGreen::IID.ToString();
  EXPECT_EQ(
      MessageOf<EDIInjectableNotFoundException>([&] { TGDIComponentFactory::Resolve<IRed>(F, "Default"); }),
      redMissing);
  EXPECT_EQ(MessageOf<EDIInjectableNotFoundException>([&] { TGDIComponentFactory::Resolve<IGreen>(F); }),
            greenMissing);
  EXPECT_EQ(
      MessageOf<EDIInjectableNotFoundException>([&] { TGDIComponentFactory::Resolve<IGreen>(F, "default"); }),
      greenMissing);
}

TEST_F(DIRegistryTest, BindingAgainReplacesAndTheFirstFactoryFunctionStays) {
  TGDIComponentFactory::Bind<IRed, TRed>(F, TDIBindingScope::Transient);
  TGDIComponentFactory::Bind<IRed, TOtherRed>(F, TDIBindingScope::Transient);
  EXPECT_NE(dynamic_cast<TOtherRed*>(TGDIComponentFactory::Resolve<IRed>(F).get()), nullptr);

  TGDIComponentFactory::Bind<IPool, TPool>(F, "Default", TDIBindingScope::Transient);
  TGDIComponentFactory::DeclareFactoryFunction<TPool>(
      F, "Default", [](const std::string& AName, TDIOwner) { return IInterfacePtr(Make<TPool>(1, AName)); });
  TGDIComponentFactory::DeclareFactoryFunction<TPool>(
      F, "Default", [](const std::string&, TDIOwner) { return IInterfacePtr(Make<TPool>(2, "second")); });
  EXPECT_EQ(TGDIComponentFactory::Resolve<IPool>(F, "Default")->DebugName(), "Default");
}

TEST_F(DIRegistryTest, SingletonsAreCachedByClassAndRequestedName) {
  TGDIComponentFactory::Bind<IRed, TTrafficLight>(F, TDIBindingScope::Singleton);
  TGDIComponentFactory::Bind<IGreen, TTrafficLight>(F, TDIBindingScope::Singleton);
  TGDIComponentFactory::Bind<IRed, TTrafficLight>(F, "Night", TDIBindingScope::Singleton);
  TGDIComponentFactory::Bind<IGreen, TTrafficLight>(F, "Night", TDIBindingScope::Singleton);
  TGDIComponentFactory::Bind<IGreen, TTrafficLight>(F, "Day", TDIBindingScope::Singleton);
  Ptr<IRed> red = TGDIComponentFactory::Resolve<IRed>(F);
  EXPECT_TRUE(SameObject(red, TGDIComponentFactory::Resolve<IGreen>(F)));  // one class, one object
  EXPECT_TRUE(SameObject(red, TGDIComponentFactory::Resolve<IRed>(F)));
  Ptr<IRed> night = TGDIComponentFactory::Resolve<IRed>(F, "Night");
  EXPECT_FALSE(SameObject(red, night));
  EXPECT_TRUE(SameObject(night, TGDIComponentFactory::Resolve<IGreen>(F, "Night")));
  EXPECT_FALSE(SameObject(night, TGDIComponentFactory::Resolve<IGreen>(F, "Day")));

  TGDIComponentFactory::Bind<IRed, TRed>(F, "Fresh", TDIBindingScope::Transient);
  EXPECT_FALSE(SameObject(TGDIComponentFactory::Resolve<IRed>(F, "Fresh"),
                          TGDIComponentFactory::Resolve<IRed>(F, "Fresh")));
}

TEST_F(DIRegistryTest, NamedPoolsComeFromTheirFactoryFunctionsOnePerName) {
  for (const char* name : {"Default", "Webservice", "AsyncFilter"}) {
    TGDIComponentFactory::Bind<IPool, TPool>(F, name, TDIBindingScope::Singleton);
    TGDIComponentFactory::DeclareFactoryFunction<TPool>(
        F, name, [](const std::string& AName, TDIOwner) { return IInterfacePtr(Make<TPool>(8, AName)); });
  }
  F->SetFactoryStrategy(TDIInjectionStrategy::Explicit);
  Ptr<IPool> web = TGDIComponentFactory::Resolve<IPool>(F, "Webservice");
  ASSERT_TRUE(web);
  EXPECT_EQ(web->DebugName(), "Webservice");
  EXPECT_EQ(static_cast<TPool*>(web.get())->ThreadCount(), 8);
  EXPECT_EQ(TGDIComponentFactory::Resolve<IPool>(F, "Webservice"), web);
  EXPECT_EQ(TGDIComponentFactory::Resolve<IPool>(F, "AsyncFilter")->DebugName(), "AsyncFilter");
  EXPECT_NE(TGDIComponentFactory::Resolve<IPool>(F, "Default"), web);
  EXPECT_THROW(TGDIComponentFactory::Resolve<IPool>(F, "webservice"), EDIInjectableNotFoundException);
  EXPECT_THROW(TGDIComponentFactory::Resolve<IPool>(F), EDIInjectableNotFoundException);
}

TEST_F(DIRegistryTest, AFailedSingletonIsNotCached) {
  TGDIComponentFactory::Bind<IRed, TFlaky>(F, TDIBindingScope::Singleton);
  GAttempts = 0;
  GFailures = 1;
  EXPECT_THROW(TGDIComponentFactory::Resolve<IRed>(F), EInvalidOperation);
  Ptr<IRed> first = TGDIComponentFactory::Resolve<IRed>(F);
  EXPECT_TRUE(first);
  EXPECT_EQ(TGDIComponentFactory::Resolve<IRed>(F), first);
  EXPECT_EQ(GAttempts, 2);
}

TEST_F(DIRegistryTest, ABindingWithoutClassFailsWhenResolved) {
  F->Bind(IRed::IID, nullptr, TDIBindingScope::Transient);
  F->Bind("Named", IRed::IID, nullptr, TDIBindingScope::Singleton);
  EXPECT_EQ(MessageOf<EDIComponentFactory>([&] { F->Resolve(IRed::IID, nullptr); }),
            "No data to construct key from ()");
  EXPECT_EQ(MessageOf<EDIComponentFactory>([&] { F->Resolve(IRed::IID, "Named", nullptr); }),
            "No data to construct key from (Named)");
}

TEST_F(DIRegistryTest, ResolveAnswersNilWhenTheObjectLacksTheInterface) {
  F->Bind(IGreen::IID, &ClassInfoOf<TRed>(), TDIBindingScope::Transient);
  EXPECT_TRUE(F->Resolve(IGreen::IID, nullptr));
  EXPECT_FALSE(TGDIComponentFactory::Resolve<IGreen>(F));
}

TEST_F(DIRegistryTest, TheContainerReleasesItsSingletonsWhenDestroyed) {
  GLive = 0;
  TGDIComponentFactory::Bind<IRed, TRed>(F, TDIBindingScope::Singleton);
  TGDIComponentFactory::Bind<IRed, TRed>(F, "Named", TDIBindingScope::Singleton);
  TGDIComponentFactory::Resolve<IRed>(F);
  Ptr<IRed> kept = TGDIComponentFactory::Resolve<IRed>(F, "Named");
  EXPECT_EQ(GLive, 2);
  F = nullptr;
  EXPECT_EQ(GLive, 1);  // the one still held elsewhere lives on
  kept = nullptr;
  EXPECT_EQ(GLive, 0);
}

TEST_F(DIRegistryTest, ConcurrentRequestsShareOneSingleton) {
  TGDIComponentFactory::Bind<IRed, TRed>(F, TDIBindingScope::Singleton);
  constexpr int kThreads = 8;
  std::vector<IRed*> seen(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      seen[i] = TGDIComponentFactory::Resolve<IRed>(F).get();
    });
  go = true;
  for (auto& t : threads) t.join();
  for (IRed* r : seen) EXPECT_EQ(r, seen[0]);
}

// Binding a class to an interface it does not implement, or a class without
// container metadata, does not compile:
//   TGDIComponentManager::Bind<IGreen, TRed>(TDIBindingScope::Transient);  // constraints not satisfied
template <class I, class C>
concept CanBind = requires {
  TGDIComponentManager::Bind<I, C>(TDIBindingScope::Transient);
};
template <class C>
concept CanDeclareFactory = requires {
  TGDIComponentManager::DeclareFactoryFunction<C>(TDIFactoryFunction());
};
static_assert(CanBind<IRed, TRed> && CanBind<IRed, TTrafficLight> && CanBind<IGreen, TTrafficLight>);
static_assert(!CanBind<IGreen, TRed>);
static_assert(!CanBind<IRed, TNoMetadata>);
static_assert(CanDeclareFactory<TPool> && !CanDeclareFactory<TNoMetadata>);

// Through the root facade: a constructor that resolves from the root on the
// same thread, while the root's lock is held for the outer request.
struct IOuter : virtual IInterface {
  Q3X_INTERFACE(IOuter, IInterface, "{B7343C63-7592-4F20-9329-4F2C4948DC39}")
  virtual Ptr<IRed> Inner() = 0;
};
struct IInnerRed : virtual IRed {
  Q3X_INTERFACE(IInnerRed, IRed, "{9B854399-B1C7-4B2E-8F67-7982B587C556}")
};
class TInnerRed : public TInterfacedObject, public IInnerRed {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IInnerRed)

 public:
  Q3X_DI_CLASS(TInnerRed, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};
class TOuter : public TInterfacedObject, public IOuter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IOuter)

 public:
  TOuter() : FInner(TGDIComponentManager::Resolve<IInnerRed>()) {}
  Ptr<IRed> Inner() override { return FInner; }
  Q3X_DI_CLASS(TOuter, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }

 private:
  Ptr<IRed> FInner;
};

TEST(DIRootFacadeTest, AConstructorMayResolveFromTheRootAgain) {
  ASSERT_TRUE(TGDIComponentManager::GetFactory());
  TGDIComponentManager::Bind<IInnerRed, TInnerRed>(TDIBindingScope::Singleton);
  TGDIComponentManager::Bind<IOuter, TOuter>(TDIBindingScope::Transient);
  Ptr<IOuter> outer = TGDIComponentManager::Resolve<IOuter>();
  ASSERT_TRUE(outer);
  EXPECT_TRUE(SameObject(outer->Inner(), TGDIComponentManager::Resolve<IInnerRed>()));
}

}  // namespace di_component_factory_test
}  // namespace q3x
