#include "Packages/Utils/Q3XIoC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XIoCImpl.h"

namespace q3x {
namespace {

class TTarget : public TObject {
 public:
  std::vector<std::string> Seen;
};

class TRecordingInjecter : public TInterfacedObject, public IQ3XDependencyInjecter {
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

// Keeps the ERROR lines logged while it is installed.
class TErrorLines : public TQ3XUtilsLogHook {
 public:
  std::vector<std::string> Lines;
  using TQ3XUtilsLogHook::LogError;
  void LogError(const TObject*, std::string_view Fmt, TFormatArgs Args) override {
    Lines.push_back(FormatArgs(Fmt, Args));
  }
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
  Ptr<TErrorLines> log = Make<TErrorLines>();
  SetLogHook(log);
  EXPECT_THROW(FManager->InjectDependencies(nullptr), EAbort);
  EXPECT_THROW(FManager->AddDependencyInjecter(nullptr), EAbort);
  SetLogHook(nullptr);
  ASSERT_EQ(log->Lines.size(), 2u);
  EXPECT_EQ(log->Lines[0].rfind("[ASSERT] Assertion failure (File: Q3XIoCImpl, Line: 126, Addr: 0x", 0), 0u)
      << log->Lines[0];
  EXPECT_EQ(log->Lines[1].rfind("[ASSERT] Assertion failure (File: Q3XIoCImpl, Line: 91, Addr: 0x", 0), 0u)
      << log->Lines[1];
  FManager->InjectDependencies(&FTarget);  // the failed add left nothing behind
  EXPECT_TRUE(FTarget.Seen.empty());
}

TEST(GetIoCManagerTest, AnswersOneProcessWideManager) {
  Ptr<IQ3XIoCManager> first = GetIoCManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(GetIoCManager(), first);
}

}  // namespace
}  // namespace q3x
