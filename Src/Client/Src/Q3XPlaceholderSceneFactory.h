// The registry's record of one row: the factory class and the constructor
// arguments the registry gives it. Until the scene is built it stands for
// the scene's own factory and makes a plain scene that shows the scene's
// name (and, when its model names an inner scene under "SceneName", that
// name); once built, it hands every scene to the factory made from the row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XSceneFactory.h"

namespace q3x {

// One constructor argument: the name of the value it was given ("F-Version",
// "silent") and the value, an object or a plain value.
class TQ3XSceneFactoryArgument {
 public:
  static TQ3XSceneFactoryArgument Object(std::string AName, IInterfacePtr AObject);
  // Keeps only a weak reference (for the registry itself, which holds the
  // factory).
  static TQ3XSceneFactoryArgument WeakObject(std::string AName, const IInterfacePtr& AObject);
  static TQ3XSceneFactoryArgument Boolean(std::string AName, bool AValue);
  static TQ3XSceneFactoryArgument Integer(std::string AName, int32_t AValue);
  static TQ3XSceneFactoryArgument Text(std::string AName, const std::string& AValue);

  const std::string& Name() const { return FName; }
  bool IsObject() const { return FIsObject; }
  // The object; nil for a plain value, a nil object or a weak one now gone.
  IInterfacePtr GetObject() const;
  // The object as I; nil when it is none.
  template <class I>
  Ptr<I> ObjectAs() const {
    return Query<I>(GetObject());
  }
  // The plain values as they were given (false, 0 and empty for an object).
  bool AsBoolean() const { return FValue == "true"; }
  int32_t AsInteger() const;
  std::string AsText() const;
  // The value's name alone for an object, "name=value" for a plain value
  // (texts in single quotes).
  std::string Describe() const;

 private:
  std::string FName;
  bool FIsObject = false;
  IInterfacePtr FObject;
  Ptr<IQ3XWeakRef> FWeakObject;
  std::string FValue;
};

struct IQ3XPlaceholderSceneFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XPlaceholderSceneFactory, IInterface, "{B1E724D4-B002-4C14-9E74-B640D2F8E480}")
  virtual std::string GetSceneName() = 0;
  virtual std::string GetFactoryClass() = 0;
  virtual const std::vector<TQ3XSceneFactoryArgument>& GetArguments() = 0;
  // "TQ3XWebSceneFactory(bus, debug=false)"; "TQ3XReactionsSceneFactory()"
  // without arguments.
  virtual std::string Describe() = 0;
  // The scene's own factory; nil while the row stands as a placeholder.
  virtual Ptr<IQ3XSceneFactory> GetMadeFactory() = 0;
};

// A scene a placeholder factory made: the model it was pushed with.
struct IQ3XPlaceholderScene : virtual IInterface {
  Q3X_INTERFACE(IQ3XPlaceholderScene, IInterface, "{C1607AE1-E6BB-477F-9D21-0C89EC61046B}")
  virtual IInterfacePtr GetSceneModel() = 0;
};

class TQ3XPlaceholderSceneFactory : public TInterfacedObject,
                                    public IQ3XSceneFactory,
                                    public IQ3XPlaceholderSceneFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSceneFactory, IQ3XPlaceholderSceneFactory)
  TQ3XPlaceholderSceneFactory(std::string ASceneName, std::string AFactoryClass,
                              std::vector<TQ3XSceneFactoryArgument> AArguments,
                              Ptr<IQ3XSceneFactory> AMadeFactory = nullptr);
  // The made factory's scene; without one a plain scene named after this
  // factory's scene; ASceneModel may be nil.
  Ptr<IQ3XSceneController> CreateScene(const IInterfacePtr& ASceneModel,
                                       const Ptr<IQ3XStageController>& AStageController) override;
  std::string GetSceneName() override { return FSceneName; }
  std::string GetFactoryClass() override { return FFactoryClass; }
  const std::vector<TQ3XSceneFactoryArgument>& GetArguments() override { return FArguments; }
  std::string Describe() override;
  Ptr<IQ3XSceneFactory> GetMadeFactory() override { return FMadeFactory; }

 private:
  std::string FSceneName;
  std::string FFactoryClass;
  std::vector<TQ3XSceneFactoryArgument> FArguments;
  Ptr<IQ3XSceneFactory> FMadeFactory;
};

// The inner scene a scene model names under "SceneName" (a string box);
// empty when it names none.
std::string InnerSceneNameOf(const IInterfacePtr& ASceneModel);

}  // namespace q3x
