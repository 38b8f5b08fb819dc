// The stage controller over recording fakes: pushes and pops, the
// same-name guard, the notifications and the scene registry.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XSysErrors.h"
#include "Support/Q3XTestLogHook.h"
#include "Support/Q3XTestStageView.h"
#include "UI/Q3XGenericSceneFactoryImpl.h"
#include "UI/Q3XSceneStackImpl.h"
#include "UI/Q3XSceneTestFakes.h"
#include "UI/Q3XStageControllerImpl.h"

namespace q3x::stage_controller_test {

using namespace scene_test;

// A stage view that records nothing but its finalizations: the stage only
// stores it.
class TNullStageView : public test::TTestStageView, public IQ3XFinalizable {
 public:
  Q3X_IMPLEMENTS(test::TTestStageView, IQ3XFinalizable)
  void Finalize() override { ++Finalized; }
  int Finalized = 0;
};

struct TStage {
  explicit TStage(bool AAllowPushSameScene = false) {
    for (const char* name : {"A", "B", "C", "N", "x", "X"})
      Ptr<IQ3XPluggableGenericSceneFactory>(Registry)->RegisterFactory(name,
                                                                       Make<TFakeSceneFactory>(name, Log));
    Controller = Make<TQ3XStageController>(View, Make<TQ3XSceneStack>(), Registry,
                                           Make<TRecordingTransitioner>(Log), AAllowPushSameScene);
    Controller->SetObserver(Observer);
  }
  ~TStage() {
    // The scenes go with the stage; finalizing drops the observer, whose
    // last bag refers to the stage.
    Controller->FlushAllScenes();
    if (!Controller->IsFinalized()) Controller->Finalize();
  }
  // Pushes the scenes with the effect of a plain push, then forgets the log.
  void Fill(const std::vector<std::string>& ANames) {
    for (const std::string& n : ANames) Controller->PushScene(n, nullptr, true);
    Log->clear();
  }
  TEventLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<TNullStageView> View = Make<TNullStageView>();
  Ptr<TQ3XGenericSceneFactory> Registry = Make<TQ3XGenericSceneFactory>();
  Ptr<TRecordingStageObserver> Observer = Make<TRecordingStageObserver>(Log);
  Ptr<TQ3XStageController> Controller;
};

using TAction = std::function<Ptr<IQ3XSceneController>(IQ3XStageController&)>;

struct TCase {
  const char* name;
  bool allowSame;
  std::vector<std::string> stack;
  TAction action;
  std::string result;  // name of the returned scene, "nil" for none
  std::vector<std::string> log;
  int32_t count;
};

// The lines logged above debug level (a push logs the scene's name at
// debug level).
std::vector<test::TLoggedLine> Told(test::TLogCapture& ACapture) {
  std::vector<test::TLoggedLine> r;
  for (const auto& l : ACapture->Lines())
    if (l.Level != lvDebug) r.push_back(l);
  return r;
}

TEST(StageControllerTest, NavigationTable) {
  test::TLogCapture capture;
  const std::vector<TCase> cases = {
      {"guard on: same name as the top does nothing",
       false,
       {"A"},
       [](IQ3XStageController& s) { return s.PushScene("A", nullptr, true); },
       "nil",
       {},
       1},
      {"guard off: a second instance is pushed",
       true,
       {"A"},
       [](IQ3XStageController& s) { return s.PushScene("A", nullptr, true); },
       "A",
       {"show A incoming", "PushScene A"},
       2},
      {"the guard compares case-sensitively",
       false,
       {"x"},
       [](IQ3XStageController& s) { return s.PushScene("X", nullptr, false); },
       "X",
       {"show X silent", "PushScene X"},
       2},
      {"push of an empty name on an empty guarded stage does nothing",
       false,
       {},
       [](IQ3XStageController& s) { return s.PushScene("", nullptr, true); },
       "nil",
       {},
       0},
      {"PopScene on one scene asks to leave with that scene",
       false,
       {"A"},
       [](IQ3XStageController& s) { return s.PopScene(); },
       "nil",
       {"AskToLeaveTheStage A"},
       1},
      {"PopScene on no scene asks to leave with nil",
       false,
       {},
       [](IQ3XStageController& s) { return s.PopScene(); },
       "nil",
       {"AskToLeaveTheStage nil"},
       0},
      {"PopScene announces, finalizes, then shows the one below coming back",
       false,
       {"A", "B"},
       [](IQ3XStageController& s) { return s.PopScene(); },
       "A",
       {"PopScene B", "B.Finalize", "show A outcoming"},
       1},
      {"PopUntil of a missing name over three shows the bottom incoming",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) { return s.PopUntil("x", true); },
       "A",
       {"PopScene C", "C.Finalize", "PopScene B", "B.Finalize", "show A incoming"},
       1},
      {"PopUntil without transition shows silently",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) { return s.PopUntil("B", false); },
       "B",
       {"PopScene C", "C.Finalize", "show B silent"},
       2},
      {"PopUntil of the top's name pops nothing and leaves the stage as it is",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) { return s.PopUntil("C", true); },
       "C",
       {},
       3},
      {"PopUntil on one scene returns nil",
       false,
       {"A"},
       [](IQ3XStageController& s) { return s.PopUntil("x", true); },
       "nil",
       {},
       1},
      {"PopUntilAndPush without a match empties the stack, then pushes",
       false,
       {"A", "B"},
       [](IQ3XStageController& s) { return s.PopUntilAndPush("N", nullptr, "x", true); },
       "N",
       {"PopScene B", "B.Finalize", "PopScene A", "A.Finalize", "show N incoming", "PushScene N"},
       1},
      {"PopUntilAndPush keeps the scene of that name",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) { return s.PopUntilAndPush("N", nullptr, "A", false); },
       "N",
       {"PopScene C", "C.Finalize", "PopScene B", "B.Finalize", "show N silent", "PushScene N"},
       2},
      {"PopUntilAndPush of the top's name is refused by the guard",
       false,
       {"A", "N"},
       [](IQ3XStageController& s) { return s.PopUntilAndPush("N", nullptr, "A", true); },
       "nil",
       {},
       2},
      {"PopToFirst on one scene changes nothing",
       false,
       {"A"},
       [](IQ3XStageController& s) { return s.PopToFirst(); },
       "nil",
       {},
       1},
      {"PopToFirst over three shows the bottom coming back",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) { return s.PopToFirst(); },
       "A",
       {"PopScene C", "C.Finalize", "PopScene B", "B.Finalize", "show A outcoming"},
       1},
      {"PopAllAndPush empties the stack, with one transition, the push's",
       false,
       {"A", "B"},
       [](IQ3XStageController& s) { return s.PopAllAndPush("N", nullptr, true); },
       "N",
       {"PopScene B", "B.Finalize", "PopScene A", "A.Finalize", "show N incoming", "PushScene N"},
       1},
      {"PopToFirstAndPush keeps the bottom scene",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) { return s.PopToFirstAndPush("N", nullptr, true); },
       "N",
       {"PopScene C", "C.Finalize", "PopScene B", "B.Finalize", "show N incoming", "PushScene N"},
       2},
      {"FlushAllScenes of three: each Deactivate before its PopScene, top first",
       false,
       {"A", "B", "C"},
       [](IQ3XStageController& s) {
         s.FlushAllScenes();
         return Ptr<IQ3XSceneController>();
       },
       "nil",
       {"C.Deactivate", "PopScene C", "C.Finalize", "B.Deactivate", "PopScene B", "B.Finalize",
        "A.Deactivate", "PopScene A", "A.Finalize", "cancel"},
       0},
      {"FlushAllScenes of none only cancels",
       false,
       {},
       [](IQ3XStageController& s) {
         s.FlushAllScenes();
         return Ptr<IQ3XSceneController>();
       },
       "nil",
       {"cancel"},
       0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TStage stage(c.allowSame);
    stage.Fill(c.stack);
    Ptr<IQ3XSceneController> result = c.action(*stage.Controller);
    EXPECT_EQ(NameOf(result), c.result);
    EXPECT_EQ(*stage.Log, c.log);
    EXPECT_EQ(stage.Controller->GetStackCount(), c.count);
    stage.Log->clear();
  }
  EXPECT_TRUE(Told(capture).empty());
}

TEST(StageControllerTest, UnknownSceneAssertsAndPushesNothing) {
  test::TLogCapture capture;
  TStage stage;
  stage.Fill({"A"});
  EXPECT_THROW(stage.Controller->PushScene("nosuchScene", nullptr, true), EAbort);
  EXPECT_EQ(stage.Controller->GetStackCount(), 1);
  EXPECT_TRUE(stage.Log->empty());
  const auto told = Told(capture);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Level, lvError);
  EXPECT_EQ(told[0].Text.rfind("[ASSERT] sn (File: ", 0), 0u) << told[0].Text;

  // The pops of a pop-and-push stay done when its push is abandoned.
  stage.Fill({"B"});
  EXPECT_THROW(stage.Controller->PopAllAndPush("nosuchScene", nullptr, true), EAbort);
  EXPECT_EQ(stage.Controller->GetStackCount(), 0);
  EXPECT_EQ(*stage.Log, (std::vector<std::string>{"PopScene B", "B.Finalize", "PopScene A", "A.Finalize"}));
}

TEST(StageControllerTest, NotificationBagAndQueries) {
  TStage stage;
  Ptr<IQ3XSceneController> a = stage.Controller->PushScene("A", nullptr, true);
  auto model = Make<TNullStageView>();
  Ptr<IQ3XSceneController> b = stage.Controller->PushScene("B", IInterfacePtr(model), true);

  ASSERT_TRUE(SameObject(stage.Controller->GetLastScene(), b));
  Ptr<IQ3XProperties> bag = stage.Observer->LastBag;
  ASSERT_TRUE(bag);
  EXPECT_TRUE(bag->GetParam(RawByteString("PushScene")).ToBoolean());
  EXPECT_TRUE(SameObject(AsStageController(bag->GetParam(RawByteString("SenderStageController"))),
                         Ptr<IQ3XStageController>(stage.Controller)));
  EXPECT_TRUE(SameObject(AsSceneController(bag->GetParam(RawByteString("SceneController"))), b));
  EXPECT_EQ(bag->GetParams().size(), 3u);
  // A variant without an interface, or with one lacking the contract, reads as nil.
  EXPECT_FALSE(AsSceneController(TQ3XVariant(5)));
  EXPECT_FALSE(AsStageController(TQ3XVariant(IInterfacePtr(model))));

  EXPECT_EQ(stage.Controller->GetLastSceneName(), "B");
  EXPECT_EQ(stage.Controller->GetBehindSceneName(), "A");
  EXPECT_TRUE(stage.Controller->IsSceneExists("A"));
  EXPECT_FALSE(stage.Controller->IsSceneExists("a"));
  stage.Log->clear();
  stage.Controller->Showing();
  stage.Controller->Hidden();
  stage.Controller->AskToLeaveTheStage();
  EXPECT_EQ(*stage.Log, (std::vector<std::string>{"B.StageShow", "B.StageHide", "AskToLeaveTheStage B"}));

  stage.Controller->PopScene();
  EXPECT_EQ(stage.Controller->GetBehindSceneName(), "");
  stage.Controller->FlushAllScenes();
  EXPECT_EQ(stage.Controller->GetLastSceneName(), "");
  EXPECT_FALSE(stage.Controller->GetLastScene());
  EXPECT_FALSE(stage.Controller->IsSceneExists("A"));

  // Finalizing the stage finalizes its view and drops it and the observer,
  // but leaves its scenes.
  stage.Fill({"C"});
  stage.Controller->Finalize();
  EXPECT_EQ(stage.View->Finalized, 1);
  EXPECT_FALSE(stage.Controller->GetStageView());
  EXPECT_EQ(stage.Controller->GetStackCount(), 1);
  stage.Controller->PopScene();
  EXPECT_TRUE(stage.Log->empty());  // no observer any more
  EXPECT_TRUE(stage.Controller->IsFinalized());
}

TEST(StageControllerTest, ConstructionAssertsEachArgument) {
  test::TLogCapture capture;
  auto log = std::make_shared<std::vector<std::string>>();
  Ptr<IQ3XStageView> view = Make<TNullStageView>();
  Ptr<IQ3XSceneStack> stack = Make<TQ3XSceneStack>();
  Ptr<IQ3XGenericSceneFactory> registry = Make<TQ3XGenericSceneFactory>();
  Ptr<IQ3XSceneTransitioner> transitioner = Make<TRecordingTransitioner>(log);
  EXPECT_THROW(Make<TQ3XStageController>(nullptr, stack, registry, transitioner, false), EAbort);
  EXPECT_THROW(Make<TQ3XStageController>(view, nullptr, registry, transitioner, false), EAbort);
  EXPECT_THROW(Make<TQ3XStageController>(view, stack, nullptr, transitioner, false), EAbort);
  EXPECT_THROW(Make<TQ3XStageController>(view, stack, registry, nullptr, false), EAbort);
  std::vector<std::string> tags;
  for (const std::string& t : capture->Texts()) tags.push_back(t.substr(0, t.find(" (File")));
  EXPECT_EQ(tags,
            (std::vector<std::string>{"[ASSERT] sv", "[ASSERT] st", "[ASSERT] gsfna", "[ASSERT] stna"}));
}

TEST(GenericSceneFactoryTest, FirstRegistrationWinsAndNamesAreExact) {
  test::TLogCapture capture;
  auto log = std::make_shared<std::vector<std::string>>();
  auto registry = Make<TQ3XGenericSceneFactory>();
  auto first = Make<TFakeSceneFactory>("mainScene", log);
  auto second = Make<TFakeSceneFactory>("mainScene", log);
  registry->RegisterFactory("mainScene", first);
  registry->RegisterFactory("mainScene", second);
  EXPECT_TRUE(Told(capture).empty());  // ignored without a message

  Ptr<IQ3XSceneController> scene = registry->CreateScene("mainScene", nullptr, nullptr);
  ASSERT_TRUE(scene);
  EXPECT_EQ(first->Created, 1);
  EXPECT_EQ(second->Created, 0);
  EXPECT_EQ(static_cast<TFakeScene*>(static_cast<IQ3XSceneController*>(scene.get()))->FInitialized, 1);
  EXPECT_FALSE(registry->CreateScene("MainScene", nullptr, nullptr));

  EXPECT_THROW(registry->CreateScene("", nullptr, nullptr), EAbort);
  EXPECT_THROW(registry->RegisterFactory("", first), EAbort);
  std::vector<std::string> tags;
  for (const std::string& t : capture->Texts()) tags.push_back(t.substr(0, t.find(" (File")));
  EXPECT_EQ(tags, (std::vector<std::string>{"[ASSERT] sn1", "[ASSERT] sn2"}));
}

TEST(SceneStackTest, PushPopAndItems) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto stack = Make<TQ3XSceneStack>();
  EXPECT_FALSE(stack->Pop());
  Ptr<IQ3XSceneController> a = Make<TFakeScene>("A", log, nullptr), b = Make<TFakeScene>("B", log, nullptr);
  stack->Push(a);
  stack->Push(b);
  EXPECT_EQ(stack->Count(), 2);
  EXPECT_TRUE(SameObject(stack->GetItem(0), a));
  EXPECT_FALSE(stack->GetItem(2));
  EXPECT_FALSE(stack->GetItem(-1));
  EXPECT_TRUE(SameObject(stack->Pop(), b));
  EXPECT_EQ(stack->Count(), 1);
  stack->SetDebugName("Main");
  EXPECT_EQ(stack->DebugName(), "Main");
}

}  // namespace q3x::stage_controller_test
