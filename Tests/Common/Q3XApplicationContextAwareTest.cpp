#include "Common/Q3XApplicationContextAware.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Q3XApplicationContextDepsInjecter.h"
#include "Common/Q3XFoundation.h"
#include "Common/impl/Q3XApplicationContextImpl.h"
#include "Common/impl/Q3XDependenciesInjecterBaseImpl.h"
#include "Packages/Utils/Q3XIoC.h"

namespace q3x {
namespace application_context_aware_test {

// Records the context it already holds when its own constructor runs.
class TAwareProbe : public TQ3XInterfacedApplicationContextAware {
 public:
  TAwareProbe() : SeenInConstructor(FAppCtx) {}
  Ptr<IQ3XApplicationContext> SeenInConstructor;
};

class TPlainObject : public TInterfacedObject {};

Ptr<IQ3XApplicationContext> ContextOf(const Ptr<IQ3XDependencyInjecter>& AInjecter) {
  Ptr<IQ3XApplicationContextAware> aware = Query<IQ3XApplicationContextAware>(AInjecter);
  return aware ? aware->GetApplicationContext() : nullptr;
}

// The program's start-up made the client's context and registered its
// injecter: every context-aware object receives that context.
TEST(ApplicationContextStartUpTest, ContextAwareObjectsReceiveTheClientContextBeforeTheirConstructorRuns) {
  Ptr<IQ3XApplicationContext> process = ContextOf(ApplicationContextInjecter());
  ASSERT_TRUE(process);
  EXPECT_EQ(process->ProgramKind(), pkClient);
  EXPECT_NE(dynamic_cast<TQ3XApplicationContext*>(process.get()), nullptr);

  Ptr<TAwareProbe> probe = Make<TAwareProbe>();
  EXPECT_EQ(probe->SeenInConstructor, process);
  EXPECT_EQ(probe->GetApplicationContext(), process);
}

// Runs each test with an IoC manager of its own, and puts back the state the
// start-up left (a manager holding the program's injecter) afterwards.
class IsolatedIoCManagerTest : public testing::Test {
 protected:
  IsolatedIoCManagerTest() { FinalizeIoCManager(); }
  ~IsolatedIoCManagerTest() override {
    FinalizeIoCManager();
    GetIoCManager()->AddDependencyInjecter(ApplicationContextInjecter());
  }
};

TEST_F(IsolatedIoCManagerTest, TheCreatedInjecterIsRegisteredAndHandsOutItsOwnContext) {
  EXPECT_EQ(Make<TAwareProbe>()->GetApplicationContext(), nullptr);  // nothing registered yet

  Ptr<IQ3XDependencyInjecter> injecter = CreateApplicationContextInjecter(pkServer);
  Ptr<IQ3XApplicationContext> context = ContextOf(injecter);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->ProgramKind(), pkServer);
  EXPECT_NE(context, ContextOf(ApplicationContextInjecter()));

  Ptr<TAwareProbe> probe = Make<TAwareProbe>();
  EXPECT_EQ(probe->SeenInConstructor, context);

  // Each call makes a new context; the injecter registered last hands out its own.
  Ptr<IQ3XDependencyInjecter> second = CreateApplicationContextInjecter(pkClient);
  EXPECT_NE(ContextOf(second), context);
  EXPECT_EQ(Make<TAwareProbe>()->GetApplicationContext(), ContextOf(second));
}

TEST_F(IsolatedIoCManagerTest, ObjectsThatAreNotContextAwareAreLeftAlone) {
  Ptr<IQ3XDependencyInjecter> injecter = CreateApplicationContextInjecter(pkClient);
  TObject plain;
  Ptr<TPlainObject> counted = Make<TPlainObject>();
  injecter->InjectDependencies(&plain);
  injecter->InjectDependencies(counted.get());
  injecter->InjectDependencies(nullptr);
  EXPECT_EQ(counted->RefCount(), 1);

  // Called directly, the injecter replaces whatever context an object had.
  Ptr<TAwareProbe> probe = Make<TAwareProbe>();
  probe->SetApplicationContext(Make<TQ3XApplicationContext>());
  injecter->InjectDependencies(probe.get());
  EXPECT_EQ(probe->GetApplicationContext(), ContextOf(injecter));
}

TEST_F(IsolatedIoCManagerTest, AnInjecterRegistersOnceWhenMade) {
  struct TTarget : TObject {
    int Injections = 0;
  };
  class TCountingInjecter : public TQ3XBaseDependenciesInjecter {
   public:
    void InjectDependencies(TObject* AObject) override {
      if (auto* target = dynamic_cast<TTarget*>(AObject)) ++target->Injections;
    }
  };
  Ptr<TCountingInjecter> injecter = Make<TCountingInjecter>();
  injecter->Register();  // already there: not added twice
  TTarget target;
  GetIoCManager()->InjectDependencies(&target);
  EXPECT_EQ(target.Injections, 1);
}

TEST_F(IsolatedIoCManagerTest, AContextAwareObjectHoldsItsContextUntilItDies) {
  Ptr<TQ3XApplicationContext> context = Make<TQ3XApplicationContext>();
  Ptr<TAwareProbe> probe = Make<TAwareProbe>();
  probe->SetApplicationContext(context);
  EXPECT_EQ(context->RefCount(), 2);
  probe.reset();
  EXPECT_EQ(context->RefCount(), 1);
}

}  // namespace application_context_aware_test
}  // namespace q3x
