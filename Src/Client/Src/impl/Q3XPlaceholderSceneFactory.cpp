/*
 * Builds scenes that show only their own name, or passes the request to another factory when one
 * was supplied. The factory keeps its name, class and arguments. CreateScene makes a view from the
 * scene's name and the inner name found in the model, then a controller that holds view and model.
 * An argument is either an object, held strongly or weakly, or a literal kept as text, and the
 * factory joins its arguments into a description that reads like a constructor call.
 */
#include "Client/Src/Q3XPlaceholderSceneFactory.h"

#include <utility>

#include "Packages/UI/Q3XUIControl.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "Packages/Utils/Q3XSceneModelList.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The argument holds a strong reference, so the object lives at least as long as the argument or a
// copy of it.
TQ3XSceneFactoryArgument TQ3XSceneFactoryArgument::Object(std::string AName, IInterfacePtr AObject) {
  TQ3XSceneFactoryArgument a;
  a.FName = std::move(AName);
  a.FIsObject = true;
  a.FObject = std::move(AObject);
  return a;
}

// Unlike Object, this does not keep AObject alive; once the object is gone, GetObject yields nil
// while Describe still shows the name.
TQ3XSceneFactoryArgument TQ3XSceneFactoryArgument::WeakObject(std::string AName,
                                                              const IInterfacePtr& AObject) {
  TQ3XSceneFactoryArgument a;
  a.FName = std::move(AName);
  a.FIsObject = true;
  if (AObject) a.FWeakObject = WeakRef(AObject);
  return a;
}

TQ3XSceneFactoryArgument TQ3XSceneFactoryArgument::Boolean(std::string AName, bool AValue) {
  TQ3XSceneFactoryArgument a;
  a.FName = std::move(AName);
  a.FValue = AValue ? "true" : "false";
  return a;
}

TQ3XSceneFactoryArgument TQ3XSceneFactoryArgument::Integer(std::string AName, int32_t AValue) {
  TQ3XSceneFactoryArgument a;
  a.FName = std::move(AName);
  a.FValue = std::to_string(AValue);
  return a;
}

// The quotes mark the value as text for AsText and show up in Describe: Text("Title", "Lobby") is
// described as Title='Lobby'. Inner quotes are kept as they are, since AsText strips just the
// outer pair.
TQ3XSceneFactoryArgument TQ3XSceneFactoryArgument::Text(std::string AName, const std::string& AValue) {
  TQ3XSceneFactoryArgument a;
  a.FName = std::move(AName);
  a.FValue = "'" + AValue + "'";
  return a;
}

// The strong reference goes first, then the weak one. A literal has neither and gives nil. The
// result is itself a strong reference, so a weakly held object stays alive while the caller keeps
// it.
IInterfacePtr TQ3XSceneFactoryArgument::GetObject() const {
  if (FObject) return FObject;
  IInterfacePtr result;
  WeakRefGetAs(FWeakObject, result);
  return result;
}

// Gives 0 for whatever is no number: an object, an empty value, or a literal such as "true" or
// "'12'", on which stol throws. A result of 0 therefore does not tell a stored zero from a wrong
// kind of argument.
int32_t TQ3XSceneFactoryArgument::AsInteger() const {
  if (FIsObject || FValue.empty()) return 0;
  try {
    return static_cast<int32_t>(std::stol(FValue));
  } catch (const std::exception&) {
    return 0;
  }
}

// The size test must come first: front and back need a non-empty string, and a lone quote would
// otherwise count as both ends. An empty text, kept as two quotes, gives the same empty result as
// an argument that is no text.
std::string TQ3XSceneFactoryArgument::AsText() const {
  if (FIsObject || FValue.size() < 2 || FValue.front() != '\'' || FValue.back() != '\'') return {};
  return FValue.substr(1, FValue.size() - 2);
}

std::string TQ3XSceneFactoryArgument::Describe() const { return FIsObject ? FName : FName + "=" + FValue; }

namespace {

// The plain scene's view: the scene's name, and below it the inner scene's
// name when there is one, on a light background.
class TQ3XPlaceholderSceneView : public TFinalizableInterfacedFrame, public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XFmxSceneView)
  TQ3XPlaceholderSceneView(const std::string& ASceneName, const std::string& AInnerSceneName) {
    FScene = new ui::Rectangle(this);
    FScene->setParent(this);
    auto* content = new ui::Rectangle(this);
    content->setParent(FScene);
    // Fills FScene, so the background follows whatever size the scene is given.
    content->setAlign(ui::Align::Client);
    content->setFillColor(0xFFF4F4F4);
    AddLine(content, ASceneName, 24);
    if (!AInnerSceneName.empty()) AddLine(content, AInnerSceneName, 18);
  }
  ui::Rectangle* GetFmxScene() override { return FScene; }

 private:
  void AddLine(ui::Control* AParent, const std::string& AText, float ASize) {
    auto* label = new ui::Label(this);
    label->setParent(AParent);
    label->setAlign(ui::Align::Top);
    label->setMargins({16, 8, 16, 0});
    // Twice the font size leaves room for one line: 48 for the scene's name at 24, 36 for the
    // inner name at 18.
    label->setHeight(ASize * 2);
    label->setFontSize(ASize);
    label->setText(AText);
  }
  ui::Rectangle* FScene;
};

// Holds the view and the model for the life of the scene. Stage changes do nothing here, since the
// view is complete once constructed.
class TQ3XPlaceholderSceneController : public TQ3XFinalizableWeakInterfacedObject,
                                       public IQ3XSceneController,
                                       public IQ3XPlaceholderScene {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XSceneController, IQ3XPlaceholderScene)
  TQ3XPlaceholderSceneController(std::string ASceneName, Ptr<IQ3XSceneView> AView, IInterfacePtr AModel)
      : FSceneName(std::move(ASceneName)), FView(std::move(AView)), FModel(std::move(AModel)) {}
  // The view is finalized along with its controller, so a reference to it kept elsewhere
  // afterwards points to a finalized view.
  ~TQ3XPlaceholderSceneController() override { FinalizeIntf(FView); }
  void Initialize() override {}
  void Activate() override {}
  void Deactivate() override {}
  void StageShow() override {}
  void StageHide() override {}
  Ptr<IQ3XSceneView> GetSceneView() override { return FView; }
  std::string GetSceneName() override { return FSceneName; }
  IInterfacePtr GetSceneModel() override { return FModel; }

 private:
  std::string FSceneName;
  Ptr<IQ3XSceneView> FView;
  IInterfacePtr FModel;
};

}  // namespace

TQ3XPlaceholderSceneFactory::TQ3XPlaceholderSceneFactory(std::string ASceneName, std::string AFactoryClass,
                                                         std::vector<TQ3XSceneFactoryArgument> AArguments,
                                                         Ptr<IQ3XSceneFactory> AMadeFactory)
    : FSceneName(std::move(ASceneName)),
      FFactoryClass(std::move(AFactoryClass)),
      FArguments(std::move(AArguments)),
      FMadeFactory(std::move(AMadeFactory)) {}

Ptr<IQ3XSceneController> TQ3XPlaceholderSceneFactory::CreateScene(
    const IInterfacePtr& ASceneModel, const Ptr<IQ3XStageController>& AStageController) {
  // With a made factory no placeholder is built, and its result is returned as it is; the stage
  // controller is used on this path alone.
  if (FMadeFactory) return FMadeFactory->CreateScene(ASceneModel, AStageController);
  // The inner name is read once, here; a later change in the model does not reach the labels.
  Ptr<IQ3XSceneView> view(
      TInterfacedFrame::Create<TQ3XPlaceholderSceneView>(FSceneName, InnerSceneNameOf(ASceneModel)));
  auto controller =
      MakeAs<IQ3XSceneController, TQ3XPlaceholderSceneController>(FSceneName, view, ASceneModel);
  controller->Initialize();
  return controller;
}

// For class "TLobby" with Integer("Count", 3) and Object("Model", m) the result is
// "TLobby(Count=3, Model)".
std::string TQ3XPlaceholderSceneFactory::Describe() {
  std::string result = FFactoryClass + "(";
  for (size_t i = 0; i < FArguments.size(); ++i) result += (i ? ", " : "") + FArguments[i].Describe();
  return result + ")";
}

// Looks up the entry "SceneName" in a model that is a list of models. A model of another kind, or
// an entry that is no string, gives an empty name, and the view then leaves out its second line.
std::string InnerSceneNameOf(const IInterfacePtr& ASceneModel) {
  Ptr<IQ3XSceneModelList> list = Query<IQ3XSceneModelList>(ASceneModel);
  if (!list) return {};
  Ptr<IQ3XString> name = Query<IQ3XString>(list->GetSceneModel("SceneName"));
  return name ? name->GetValue() : std::string();
}

}  // namespace q3x
