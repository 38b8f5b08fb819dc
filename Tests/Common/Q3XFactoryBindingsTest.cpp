#include "Common/Q3XClientFactoryBindings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "Common/Q3XIniConfig.h"
#include "Packages/DI/DIComponentFactory.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XBus.h"
#include "Packages/Utils/Q3XOSTools.h"
#include "Packages/Utils/Q3XOSUITools.h"
#include "Packages/Utils/Q3XPath.h"
#include "Support/Q3XThreadNames.h"

namespace q3x::factory_bindings_test {

// The test program runs between the foundation's start-up and shutdown, which
// made the client's bindings on the root container.
TEST(FactoryBindingsTest, RootContainerKnowsTheStartUpComponents) {
  using M = TGDIComponentManager;
  EXPECT_EQ(M::GetFactory()->GetFactoryStrategy(), TDIInjectionStrategy::Explicit);

  EXPECT_TRUE(M::Resolve<IQ3XBus>());
  EXPECT_EQ(M::Resolve<IQ3XBus>(), M::Resolve<IQ3XBus>());

  Ptr<IQ3XThreadPool> webservice = M::Resolve<IQ3XThreadPool>("Webservice");
  ASSERT_TRUE(webservice);
  EXPECT_EQ(M::Resolve<IQ3XThreadPool>("Webservice"), webservice);
  EXPECT_NE(M::Resolve<IQ3XThreadPool>("Default"), webservice);
  EXPECT_NE(M::Resolve<IQ3XThreadPool>("AsyncFilter"), webservice);
  EXPECT_ANY_THROW(M::Resolve<IQ3XThreadPool>("webservice"));
  EXPECT_ANY_THROW(M::Resolve<IQ3XThreadPool>());

  Ptr<IQ3XOSTools> tools = M::Resolve<IQ3XOSTools>();
  ASSERT_TRUE(tools);
  EXPECT_NE(M::Resolve<IQ3XOSTools>(), tools);
  Ptr<IQ3XOSUITools> uiTools = M::Resolve<IQ3XOSUITools>();
  ASSERT_TRUE(uiTools);
  EXPECT_NE(M::Resolve<IQ3XOSUITools>(), uiTools);

  Ptr<IQ3XIniConfig> config = M::Resolve<IQ3XIniConfig>();
  ASSERT_TRUE(config);
  EXPECT_EQ(M::Resolve<IQ3XIniConfig>(), config);
  EXPECT_EQ(config->FileName(), TQ3XPathManager::UserConfigIniFile);
}

// Each pool gets twice the online processors as workers, named after the
// binding name it was made for.
TEST(FactoryBindingsTest, PoolsAreNamedAfterTheirBindingWithTwiceTheProcessors) {
  ASSERT_TRUE(TGDIComponentManager::Resolve<IQ3XThreadPool>("AsyncFilter"));
  const auto names = test::ThreadNames();
  const auto workers = std::count_if(names.begin(), names.end(),
                                     [](const std::string& n) { return n.starts_with("AsyncFilter"); });
  EXPECT_EQ(workers, 2 * ::sysconf(_SC_NPROCESSORS_ONLN));
}

// The worker count is asked for when a pool is made, not when it is bound.
TEST(FactoryBindingsTest, PoolFactoriesReadTheWorkerCountWhenTheyRun) {
  Ptr<IDIComponentFactory> container = Make<TDIComponentFactory>();
  int asked = 0;
  BindNamedThreadPools(
      [&asked] {
        ++asked;
        return 1;
      },
      container);
  EXPECT_EQ(asked, 0);
  Ptr<IQ3XThreadPool> pool = TGDIComponentFactory::Resolve<IQ3XThreadPool>(container, "Webservice");
  ASSERT_TRUE(pool);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(TGDIComponentFactory::Resolve<IQ3XThreadPool>(container, "Webservice"), pool);
  EXPECT_EQ(asked, 1);
  TerminateThreadPool(IInterfacePtr(pool));
}

}  // namespace q3x::factory_bindings_test
