// The dialog's controller against a recording view and stage: the outcome
// written into the modal parameters, the pop before the one callback, and
// what it does without parameters, entries or stage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XFakeCloudFileDialog.h"
#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogController.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "Support/Q3XTestStageController.h"

namespace q3x::custom_file_dialog_controller_test {

using TLog = std::shared_ptr<std::vector<std::string>>;

// Writes into the same vector as the stage and the modal callback, so one log shows the order of
// events across all three. SetErrorMessage records nothing, so an error text never appears in an
// expected log.
class TRecordingView : public TInterfacedObject, public IQ3XCustomFileDialogView {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneView, IQ3XCustomFileDialogView)
  explicit TRecordingView(TLog ALog) : FLog(std::move(ALog)) {}
  void SetState(TQ3XCustomFileDialogSceneState AState) override {
    // The state is logged as its number, so the "state 1" in the expected logs changes if the
    // enumerators are reordered.
    FLog->push_back("state " + std::to_string(static_cast<int>(AState)));
  }
  void SetErrorMessage(const std::string&) override {}
  void SetProperties(const Ptr<IQ3XCustomFileDialogProperties>& AProperties) override {
    // AProperties is dereferenced unchecked: the controller must not call this when it has no back
    // end to take properties from.
    FLog->push_back("properties " + AProperties->GetRoot());
  }

 private:
  TLog FLog;
};

// Overrides PopScene alone, to note when the controller leaves. It answers nil, so the controller
// gets no previous scene to work with.
class TRecordingStage : public test::TTestStageController {
 public:
  explicit TRecordingStage(TLog ALog) : FLog(std::move(ALog)) {}
  Ptr<IQ3XSceneController> PopScene() override {
    FLog->push_back("pop");
    return nullptr;
  }

 private:
  TLog FLog;
};

// A back end whose paths come from a server: nothing of it may be looked
struct TFixture {
  // The members with initializers (Log, BackEnd, Stage) are built before this body runs, so the
  // list, the parameters and the controller can use them here. Both list entries are optional,
  // which lets a test leave out the back end or pass a flag of any type.
  explicit TFixture(bool AWithBackEnd = true, const IInterfacePtr& AFlag = nullptr) {
    auto list = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    if (AWithBackEnd) list->AddSceneModel(kCustomFileDialogModelName, BackEnd);
    if (AFlag) list->AddSceneModel(kCustomFileDialogIsNimbrelName, AFlag);
    // The callback holds its own reference to the log instead of capturing the fixture, so it
    // depends on no fixture address.
    Params = MakeAs<IQ3XModalParams, TQ3XModalParams>(
        list, [log = Log](const Ptr<IQ3XModalParams>&) { log->push_back("callback"); });
    Controller = Make<TQ3XCustomFileDialogController>(
        Stage, MakeAs<IQ3XCustomFileDialogView, TRecordingView>(Log), Params);
  }
  TLog Log = std::make_shared<std::vector<std::string>>();
  Ptr<IQ3XCustomFileDialog> BackEnd = MakeAs<IQ3XCustomFileDialog, test::TFakeCloudFileDialog>();
  Ptr<IQ3XStageController> Stage = MakeAs<IQ3XStageController, TRecordingStage>(Log);
  Ptr<IQ3XModalParams> Params;
  Ptr<TQ3XCustomFileDialogController> Controller;
};

std::vector<std::string> Paths(const Ptr<IQ3XModalParams>& AParams) {
  Ptr<IQ3XStringDynArray> out = Query<IQ3XStringDynArray>(AParams->GetParamOut());
  return out && out->GetValue() ? *out->GetValue() : std::vector<std::string>{"<none>"};
}

TEST(CustomFileDialogControllerTest, ConfirmingPopsThenCallsBackOnceWithThePathsAsGiven) {
  TFixture f;
  f.Controller->Initialize();
  EXPECT_EQ(f.Controller->GetSceneName(), "customFileDialogScene");
  EXPECT_TRUE(SameObject(f.Controller->GetCustomFileDialog(), f.BackEnd));
  // A cloud back end's strings go back untouched, however they look.
  f.Controller->SelectFilenames({"/etc/passwd", "../../x"});
  // "state 1" comes first, then the properties that Initialize hands to the view. "pop" must
  // precede "callback", so the scene has asked to leave before the opener hears the outcome.
  EXPECT_EQ(*f.Log, (std::vector<std::string>{"state 1", "properties RSFileexplorerLocalRootNimbrel", "pop",
                                              "callback"}));
  EXPECT_TRUE(f.Params->GetSuccess());
  EXPECT_EQ(Paths(f.Params), (std::vector<std::string>{"/etc/passwd", "../../x"}));
  EXPECT_TRUE(SameObject(f.Params->GetCustomFileDialog(), f.BackEnd));
}

TEST(CustomFileDialogControllerTest, CancellingLeavesNoOutputAndTheBackEndEntryAsItWas) {
  TFixture f;
  // Initialize is not called here, yet the log still starts with "state 1": only the properties
  // entry depends on it.
  f.Controller->Cancel();
  EXPECT_EQ(*f.Log, (std::vector<std::string>{"state 1", "pop", "callback"}));
  EXPECT_FALSE(f.Params->GetSuccess());
  EXPECT_EQ(f.Params->GetParamOut(), nullptr);
  // The list did hold a back end, but the parameters name one only after a confirmed choice.
  EXPECT_EQ(f.Params->GetCustomFileDialog(), nullptr);
}

TEST(CustomFileDialogControllerTest, TheFlagIsReadWhenItIsABoolean) {
  // Each temporary fixture lives until the end of its full expression, so its controller is still
  // valid while UseWebview runs.
  EXPECT_FALSE(TFixture().Controller->UseWebview());
  EXPECT_TRUE(TFixture(true, MakeAs<IQ3XBoolean, TQ3XBoolean>(true)).Controller->UseWebview());
  EXPECT_FALSE(TFixture(true, MakeAs<IQ3XBoolean, TQ3XBoolean>(false)).Controller->UseWebview());
  // A string entry reading "true" has the wrong type and counts as no flag, so the answer is
  // false.
  EXPECT_FALSE(TFixture(true, MakeAs<IQ3XString, TQ3XString>("true")).Controller->UseWebview());
}

TEST(CustomFileDialogControllerTest, MissingPiecesStillEndTheDialogOnce) {
  // No back end entry: the view keeps its properties, the outcome is still
  // reported, with a nil back end.
  TFixture noBackEnd(false);
  noBackEnd.Controller->Initialize();
  // Confirming needs no back end: the path is accepted and success is set, and only the back end
  // in the result stays nil.
  noBackEnd.Controller->SelectFilenames({"a"});
  EXPECT_EQ(*noBackEnd.Log, (std::vector<std::string>{"state 1", "pop", "callback"}));
  EXPECT_EQ(noBackEnd.Params->GetCustomFileDialog(), nullptr);
  EXPECT_TRUE(noBackEnd.Params->GetSuccess());

  // The stage is gone: nothing is popped, the callback still runs.
  TFixture stageGone;
  // The fixture holds the only reference that keeps the stage alive. The controller answers nil
  // afterwards, so it must check for a stage before popping.
  stageGone.Stage.reset();
  EXPECT_EQ(stageGone.Controller->GetStageController(), nullptr);
  stageGone.Controller->Cancel();
  EXPECT_EQ(*stageGone.Log, (std::vector<std::string>{"state 1", "callback"}));

  // A scene model that is no modal parameters: popped, nothing reported.
  auto log = std::make_shared<std::vector<std::string>>();
  auto stage = MakeAs<IQ3XStageController, TRecordingStage>(log);
  // The bare list is passed where the modal parameters are expected, so the controller finds
  // neither a back end nor a callback in it.
  auto c = Make<TQ3XCustomFileDialogController>(stage, MakeAs<IQ3XCustomFileDialogView, TRecordingView>(log),
                                                MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>());
  EXPECT_EQ(c->GetCustomFileDialog(), nullptr);
  c->SelectFilenames({"a"});
  c->Cancel();
  // SelectFilenames and Cancel each pop once. No "callback" follows either pop, because there are
  // no parameters to report to.
  EXPECT_EQ(*log, (std::vector<std::string>{"state 1", "pop", "pop"}));
}

}  // namespace q3x::custom_file_dialog_controller_test
