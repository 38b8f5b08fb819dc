#include "Packages/Utils/Q3XIoC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/impl/Q3XIoCImpl.h"
#include "Support/Q3XTestLogHook.h"

namespace q3x {
namespace ioc_test {

class TTarget : public TObject {
 public:
  std::vector<std::string> Seen;
};

class TRecordingInjecter : public TInterfacedObject, public IQ3XDependencyInjecter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XDependencyInjecter)

 public:
  TRecordingInjecter(std::string AName, bool AFails = false) : FName(std::move(AName)), FFails(AFails) {}
  void InjectDependencies(TObject* AObject) override {
    static_cast<TTarget*>(AObject)->Seen.push_back(FName);
    if (FFails) throw EInvalidOperation("injecter " + FName + " failed");
  }

 private:
  std::string FName;
  bool FFails;
};

class IoCManagerTest : public testing::Test {
 protected:
  Ptr<IQ3XIoCManager> FManager = Make<TQ3XIoCManagerImpl>();
  TTarget FTarget;
};

TEST_F(IoCManagerTest, InjectersSeeEveryObjectOnceInRegistrationOrder) {
  FManager->InjectDependencies(&FTarget);  // none registered yet: nothing happens
  EXPECT_TRUE(FTarget.Seen.empty());

  Ptr<IQ3XDependencyInjecter> a = Make<TRecordingInjecter>("A");
  Ptr<IQ3XDependencyInjecter> b = Make<TRecordingInjecter>("B");
  FManager->AddDependencyInjecter(a);
  FManager->AddDependencyInjecter(b);
  FManager->AddDependencyInjecter(a);
  FManager->InjectDependencies(&FTarget);
  EXPECT_EQ(FTarget.Seen, (std::vector<std::string>{"A", "B"}));
}

TEST_F(IoCManagerTest, AnInjecterErrorStopsTheLaterOnes) {
  FManager->AddDependencyInjecter(Make<TRecordingInjecter>("A", true));
  FManager->AddDependencyInjecter(Make<TRecordingInjecter>("B"));
  EXPECT_THROW(FManager->InjectDependencies(&FTarget), EInvalidOperation);
  EXPECT_EQ(FTarget.Seen, (std::vector<std::string>{"A"}));
}

TEST_F(IoCManagerTest, AbsentArgumentsFailTheirAssertions) {
  std::vector<test::TLoggedLine> lines;
  {
    test::TLogCapture log;
    EXPECT_THROW(FManager->InjectDependencies(nullptr), EAbort);
    EXPECT_THROW(FManager->AddDependencyInjecter(nullptr), EAbort);
    lines = log->Lines();
  }
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Level, lvError);
  EXPECT_EQ(lines[0].Text.rfind("[ASSERT] Assertion failure (File: Q3XIoCImpl, Line: 126, Addr: 0x", 0), 0u)
      << lines[0].Text;
  EXPECT_EQ(lines[1].Text.rfind("[ASSERT] Assertion failure (File: Q3XIoCImpl, Line: 91, Addr: 0x", 0), 0u)
      << lines[1].Text;
  FManager->InjectDependencies(&FTarget);  // the failed add left nothing behind
  EXPECT_TRUE(FTarget.Seen.empty());
}

TEST(GetIoCManagerTest, AnswersOneProcessWideManager) {
  Ptr<IQ3XIoCManager> first = GetIoCManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(GetIoCManager(), first);
}

}  // namespace ioc_test
}  // namespace q3x
