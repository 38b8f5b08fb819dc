// The modal stage position and the process-wide router and modal stage
// manager.
#include <gtest/gtest.h>

#include "UI/Q3XModalStage.h"
#include "UI/Q3XModalStageManager.h"
#include "UI/Q3XSceneRouting.h"

namespace q3x::modal_stage_test {

// The four margins all differ, so a constructor that swapped two of them fails here. With top and
// right exchanged, GetMarginTop would give 30 where 20 is expected.
TEST(ModalStagePositionTest, MarginsGoInLeftTopRightBottom) {
  Ptr<IQ3XModalStagePosition> p = MakeAs<IQ3XModalStagePosition, TQ3XModalStagePosition>(
      TQ3XModalStageAlignment::Center, 600, 400, 10, 20, 30, 40);
  EXPECT_EQ(p->GetAlign(), TQ3XModalStageAlignment::Center);
  EXPECT_FLOAT_EQ(p->GetMaxWidth(), 600);
  EXPECT_FLOAT_EQ(p->GetMaxHeight(), 400);
  EXPECT_FLOAT_EQ(p->GetMarginLeft(), 10);
  EXPECT_FLOAT_EQ(p->GetMarginTop(), 20);
  EXPECT_FLOAT_EQ(p->GetMarginRight(), 30);
  EXPECT_FLOAT_EQ(p->GetMarginBottom(), 40);
}

// A manager that stores itself as the process's instance, as the real one does.
class TSelfStoringManager : public TInterfacedObject, public IQ3XModalStageManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XModalStageManager)
  explicit TSelfStoringManager(bool& ADestroyed) : FDestroyed(ADestroyed) {
    // The instance is set from inside the constructor, so the process-wide pointer already holds a
    // reference when Make returns.
    SetModalStageManager(Ptr<IQ3XModalStageManager>(static_cast<IQ3XModalStageManager*>(this)));
  }
  ~TSelfStoringManager() override { FDestroyed = true; }
  Ptr<IQ3XStageController> ShowModalScene(const Ptr<IQ3XSceneController>&, const std::string&,
                                          const IInterfacePtr&, const Ptr<IQ3XModalStagePosition>&) override {
    return nullptr;
  }
  void CloseModal(const Ptr<IQ3XStageController>&) override {}
  bool IsModal(const Ptr<IQ3XStageController>&) override { return false; }
  Ptr<IQ3XModalStagePosition> GetPosition(const Ptr<IQ3XStageController>&) override { return nullptr; }
  void SetPosition(const Ptr<IQ3XStageController>&, const Ptr<IQ3XModalStagePosition>&) override {}

 private:
  // Refers to a local of the test, so the manager must be gone before that local leaves scope. The
  // shutdown call in the test sees to this.
  bool& FDestroyed;
};

TEST(UIFrameworkShutdownTest, ClearsTheProcessWideInstances) {
  bool destroyed = false;
  // The returned pointer is dropped at the end of this statement. The object lives on through the
  // reference it stored itself, which is why the flag must still be false below.
  Make<TSelfStoringManager>(destroyed);
  ASSERT_TRUE(ModalStageManager());
  EXPECT_FALSE(destroyed);
  // Dropping the stored reference is the last release, so the destructor has run by the time this
  // call returns.
  UIFrameworkShutdown();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(ModalStageManager());
  EXPECT_FALSE(SceneRouting());
}

}  // namespace q3x::modal_stage_test
