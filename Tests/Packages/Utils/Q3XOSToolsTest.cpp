/*
 * Checks the operating system service on Linux: its names, its fixed answers and how instances are
 * handed out. GetOSTools returns one shared object, while resolving the interface through the
 * component manager builds a new one per call.
 */
#include "Packages/Utils/Q3XOSTools.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "Packages/DI/DIComponentManager.h"
#include "Packages/Utils/impl/Q3XOSToolsImpl.h"

namespace q3x::os_tools_test {

TEST(OSToolsTest, PlatformAndHostName) {
  Ptr<IQ3XOSTools> tools = GetOSTools();
  ASSERT_TRUE(tools);
  EXPECT_EQ(tools->PlatformName(), "Linux");
  EXPECT_EQ(GetPlatformName(), "Linux");
  char host[256] = {};
  ASSERT_EQ(gethostname(host, 255), 0);
  // The buffer is zeroed and one byte longer than the size passed, so the name is terminated even
  // when cut.
  EXPECT_EQ(tools->GetSystemId(), host);
  EXPECT_FALSE(tools->GetSystemId().empty());
}

TEST(OSToolsTest, AccessorCachesOneInstanceWhileTheBindingIsTransient) {
  EXPECT_EQ(GetOSTools().get(), GetOSTools().get());
  Ptr<IQ3XOSTools> a = TGDIComponentManager::Resolve<IQ3XOSTools>();
  Ptr<IQ3XOSTools> b = TGDIComponentManager::Resolve<IQ3XOSTools>();
  ASSERT_TRUE(a && b);
  // Both handles are still held here, so two equal addresses could not come from reused memory.
  EXPECT_NE(a.get(), b.get());
}

TEST(OSToolsTest, FixedAnswersOnThisPlatform) {
  Ptr<IQ3XOSTools> tools = GetOSTools();
  uint64_t out = 7, err = 9;
  tools->GetStandardOutputs(out, err);
  // The odd starting values show that the call leaves its output arguments untouched.
  EXPECT_EQ(out, 7u);
  EXPECT_EQ(err, 9u);
  EXPECT_EQ(tools->GetStandardInput(), 0u);
  EXPECT_FALSE(tools->IsCapsLockOn());
  EXPECT_FALSE(tools->TouchScreenEnabled());
  tools->EnableKeepScreenOn();
  tools->DisableKeepScreenOn();
}

TEST(OSToolsTest, EventParamCarriesItsType) {
  Ptr<IQ3XSystemEventParam> p = MakeAs<IQ3XSystemEventParam, TQ3XSystemEventParam>(stResume);
  EXPECT_EQ(p->GetSystemEventType(), stResume);
}

}  // namespace q3x::os_tools_test
