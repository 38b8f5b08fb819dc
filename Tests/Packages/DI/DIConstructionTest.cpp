// How the container builds an instance from declared metadata: the choice of
// factory function, owned-component constructor or declared constructor,
// the constructor's arguments, and the field pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Packages/DI/DIComponentFactory.h"
#include "Packages/DI/DIComponentManager.h"
#include "Packages/DI/DITestSupport.h"

namespace q3x {
namespace di_construction_test {

struct IAlpha : virtual IInterface {
  Q3X_INTERFACE(IAlpha, IInterface, "{89886F66-AD66-494B-8EE0-A784DBD48CC0}")
};
struct IBeta : virtual IInterface {
  Q3X_INTERFACE(IBeta, IInterface, "{14451CDA-6F22-488B-81AE-1E1B94382800}")
};
struct IGamma : virtual IInterface {
  Q3X_INTERFACE(IGamma, IInterface, "{24E368A8-A36E-4112-AC70-610A7E04668E}")
};
struct IUnbound : virtual IInterface {
  Q3X_INTERFACE(IUnbound, IInterface, "{E9E19FA1-D2FF-4129-B8BA-F37C1B4DDA25}")
};

std::vector<std::string> GLog;  // constructions in order
int GLiveAlphas = 0;

class TAlpha : public TInterfacedObject, public IAlpha {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IAlpha)

 public:
  TAlpha() {
    GLog.push_back("Alpha");
    ++GLiveAlphas;
  }
  ~TAlpha() override { --GLiveAlphas; }
  Q3X_DI_CLASS(TAlpha, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

class TBeta : public TInterfacedObject, public IBeta {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBeta)

 public:
  TBeta() { GLog.push_back("Beta"); }
  Q3X_DI_CLASS(TBeta, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

// Two interface parameters; raises from its constructor when asked to.
class TGamma : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  static inline bool Raise = false;
  TGamma(Ptr<IAlpha> AAlpha, Ptr<IBeta> ABeta) : FAlpha(std::move(AAlpha)), FBeta(std::move(ABeta)) {
    GLog.push_back("Gamma");
    if (Raise) throw EInvalidOperation("gamma failed");
  }
  Ptr<IAlpha> FAlpha;
  Ptr<IBeta> FBeta;
  Q3X_DI_CLASS(TGamma, TInterfacedObject, "DITestUnit") {
    b.Constructor(DIParams<Ptr<IAlpha>, Ptr<IBeta>>("AAlpha", "ABeta"));
  }
};

// Declares no constructor.
class TNoCtor : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  Q3X_DI_CLASS(TNoCtor, TInterfacedObject, "DITestUnit") {}
};

// Only the object base's parameterless constructor in its whole hierarchy.
class TParentOnly : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  Q3X_DI_CLASS(TParentOnly, TInterfacedObject, "DITestUnit") {
    b.Attributes(DIFactoryParentConstructorAttribute());
  }
};

// Two eligible constructors; Marks says which carry the inject marker.
enum class TMarks { None, Both, Second, IgnoreFirst };
template <TMarks Marks>
class TTwoCtors : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  explicit TTwoCtors(Ptr<IAlpha> AAlpha) : Used("alpha"), FAlpha(std::move(AAlpha)) {}
  explicit TTwoCtors(Ptr<IBeta> ABeta) : Used("beta"), FBeta(std::move(ABeta)) {}
  std::string Used;
  Ptr<IAlpha> FAlpha;
  Ptr<IBeta> FBeta;
  Q3X_DI_CLASS(TTwoCtors, TInterfacedObject, "DITestUnit") {
    if constexpr (Marks == TMarks::None) {
      b.Constructor(DIParams<Ptr<IAlpha>>("AAlpha"));
      b.Constructor(DIParams<Ptr<IBeta>>("ABeta"));
    } else if constexpr (Marks == TMarks::Both) {
      b.Constructor(DIParams<Ptr<IAlpha>>("AAlpha"), DIFactoryInjectAttribute());
      b.Constructor(DIParams<Ptr<IBeta>>("ABeta"), DIFactoryInjectAttribute());
    } else if constexpr (Marks == TMarks::Second) {
      b.Constructor(DIParams<Ptr<IAlpha>>("AAlpha"));
      b.Constructor(DIParams<Ptr<IBeta>>("ABeta"), DIFactoryInjectAttribute());
    } else {
      b.Constructor(DIParams<Ptr<IAlpha>>("AAlpha"), DIFactoryIgnoreAttribute());
      b.Constructor(DIParams<Ptr<IBeta>>("ABeta"));
    }
  }
};

// Declares only a constructor with parameters, but has a default one too.
class TDefaultToo : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  TDefaultToo() = default;
  explicit TDefaultToo(Ptr<IBeta> ABeta) : FBeta(std::move(ABeta)) {}
  Ptr<IBeta> FBeta;
  Q3X_DI_CLASS(TDefaultToo, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<Ptr<IBeta>>("ABeta")); }
};

// Takes no interfaces; made by factory functions.
template <bool NoOwner>
class TWorker : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  TWorker(int AThreads, std::string ADebugName, TDIOwner AOwner)
      : Threads(AThreads), DebugName(std::move(ADebugName)), Owner(AOwner) {}
  int Threads;
  std::string DebugName;
  TDIOwner Owner;
  Q3X_DI_CLASS(TWorker, TInterfacedObject, "DITestUnit") {
    if constexpr (NoOwner) b.Attributes(DIFactoryNoOwnerAttribute());
    b.Constructor(DIParams<int, std::string, TDIOwner>("AThreads", "ADebugName", "AOwner"));
  }
};

// An owned component.
class TOwned : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  explicit TOwned(TDIOwner AOwner) : Owner(AOwner) {}
  TDIOwner Owner;
  Ptr<IBeta> FBeta;
  Q3X_DI_CLASS(TOwned, TInterfacedObject, "DITestUnit") {
    b.OwnedComponent();
    b.Field(&TOwned::FBeta, "FBeta");
  }
};

// Constructors declared by a base class, used for the derived class.
class TBaseWithCtor : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  explicit TBaseWithCtor(Ptr<IAlpha> AAlpha) : FAlpha(std::move(AAlpha)) {}
  Ptr<IAlpha> FAlpha;
  Q3X_DI_CLASS(TBaseWithCtor, TInterfacedObject, "DITestUnit") {
    b.Attributes(DIFactoryNoOwnerAttribute());  // class markers are not inherited
    b.Constructor(DIParams<Ptr<IAlpha>>("AAlpha"));
  }
};
class TInheritsCtor : public TBaseWithCtor {
 public:
  using TBaseWithCtor::TBaseWithCtor;
  Q3X_DI_CLASS(TInheritsCtor, TBaseWithCtor, "DITestUnit") {
    b.Attributes(DIFactoryParentConstructorAttribute());
  }
};

// Fields under the strategies and markers.
class TFields : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  TFields() : FPreset(Make<TBeta>()), Preset(FPreset.get()) {}
  Ptr<IBeta> FPlain;
  Ptr<IBeta> FPreset;
  Ptr<IBeta> FLazy;
  Ptr<IBeta> FIgnored;
  Ptr<IBeta> FNamed;
  Ptr<IUnbound> FOptional;
  Ptr<IAlpha> FMarked;
  IBeta* Preset;
  Q3X_DI_CLASS(TFields, TInterfacedObject, "DITestUnit") {
    b.Constructor(DIParams<>());
    b.Field(&TFields::FPlain, "FPlain");
    b.Field(&TFields::FPreset, "FPreset");
    b.Field(&TFields::FLazy, "FLazy", DIFactoryLazyAttribute());
    b.Field(&TFields::FIgnored, "FIgnored", DIFactoryInjectAttribute(), DIFactoryIgnoreAttribute());
    b.Field(&TFields::FNamed, "FNamed", DIFactoryContextAttribute("Webservice"));
    b.Field(&TFields::FOptional, "FOptional", DIFactoryOptionalAttribute());
    b.Field(&TFields::FMarked, "FMarked", DIFactoryInjectAttribute());
  }
};

class TMandatoryField : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  Ptr<IUnbound> FNeeded;
  Q3X_DI_CLASS(TMandatoryField, TInterfacedObject, "DITestUnit") {
    b.Constructor(DIParams<>());
    b.Field(&TMandatoryField::FNeeded, "FNeeded", DIFactoryInjectAttribute());
  }
};

// Parent fields, and the strategy markers of a class.
class TFieldsBase : public TInterfacedObject, public IGamma {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IGamma)

 public:
  Ptr<IAlpha> FBaseField;
  Q3X_DI_CLASS(TFieldsBase, TInterfacedObject, "DITestUnit") {
    b.Constructor(DIParams<>());
    b.Field(&TFieldsBase::FBaseField, "FBaseField");
  }
};
template <class... Markers>
class TFieldsChild : public TFieldsBase {
 public:
  Ptr<IBeta> FOwnField;
  Q3X_DI_CLASS(TFieldsChild, TFieldsBase, "DITestUnit") {
    b.Attributes(Markers()...);
    b.Constructor(DIParams<>());
    b.Field(&TFieldsChild::FOwnField, "FOwnField");
  }
};

// Converts nothing: bound to IAlpha by hand although it is no IAlpha.
class TNotAlpha : public TInterfacedObject, public IBeta {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBeta)

 public:
  Q3X_DI_CLASS(TNotAlpha, TInterfacedObject, "DITestUnit") { b.Constructor(DIParams<>()); }
};

class DIConstructionTest : public testing::Test {
 protected:
  void SetUp() override {
    GLog.clear();
    GLiveAlphas = 0;
    TGamma::Raise = false;
    TGDIComponentFactory::Bind<IAlpha, TAlpha>(F, TDIBindingScope::Transient);
    TGDIComponentFactory::Bind<IBeta, TBeta>(F, TDIBindingScope::Transient);
  }
  template <class C>
  Ptr<C> Build(TDIInjectionStrategy AStrategy, std::string_view AName = {}) {
    F->SetFactoryStrategy(AStrategy);
    if (AName.empty())
      TGDIComponentFactory::Bind<IGamma, C>(F, TDIBindingScope::Transient);
    else
      TGDIComponentFactory::Bind<IGamma, C>(F, AName, TDIBindingScope::Transient);
    Ptr<IGamma> g = TGDIComponentFactory::Resolve<IGamma>(F, AName);
    return Ptr<C>(dynamic_cast<C*>(g.get()));
  }
  Ptr<IDIComponentFactory> F = Make<TDIComponentFactory>();
};

TEST_F(DIConstructionTest, ArgumentsAreResolvedUnnamedInOrderBeforeTheInstance) {
  TGDIComponentFactory::Bind<IBeta, TBeta>(F, TDIBindingScope::Singleton);
  Ptr<TGamma> g = Build<TGamma>(TDIInjectionStrategy::Explicit, "Named");
  ASSERT_TRUE(g);
  EXPECT_EQ(GLog, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_TRUE(g->FAlpha && g->FBeta);
  EXPECT_TRUE(SameObject(g->FBeta, TGDIComponentFactory::Resolve<IBeta>(F)));  // the argument's own lifetime
  Ptr<TGamma> second = Build<TGamma>(TDIInjectionStrategy::Explicit, "Named");
  EXPECT_FALSE(SameObject(g->FAlpha, second->FAlpha));
}

TEST_F(DIConstructionTest, FailuresLeaveNothingBehind) {
  // An argument that cannot be resolved: the constructor never runs.
  Ptr<IDIComponentFactory> bare = Make<TDIComponentFactory>();
  bare->SetFactoryStrategy(TDIInjectionStrategy::Explicit);
  TGDIComponentFactory::Bind<IGamma, TGamma>(bare, TDIBindingScope::Singleton);
  EXPECT_EQ(MessageOf<EDIInjectableNotFoundException>([&] { TGDIComponentFactory::Resolve<IGamma>(bare); }),
            "ERROR: unknown injectable => interface #{89886F66-AD66-494B-8EE0-A784DBD48CC0}");
  EXPECT_TRUE(GLog.empty());
  // A constructor that raises: its error reaches the caller, and the
  // half-built instance is gone together with the arguments it held.
  TGamma::Raise = true;
  EXPECT_EQ(MessageOf<EInvalidOperation>([&] { Build<TGamma>(TDIInjectionStrategy::Explicit); }),
            "gamma failed");
  EXPECT_EQ(GLog, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(GLiveAlphas, 0);
  // An argument that does not implement the parameter's interface.
  F->Bind(IAlpha::IID, &ClassInfoOf<TNotAlpha>(), TDIBindingScope::Transient);
  TGamma::Raise = false;
  GLog.clear();
  EXPECT_EQ(MessageOf<EConvertError>([&] { Build<TGamma>(TDIInjectionStrategy::Explicit); }),
            "Failed to convert parameter AAlpha to type IAlpha");
  EXPECT_EQ(GLog, std::vector<std::string>{"Beta"});
}

TEST_F(DIConstructionTest, ConstructorChoiceAndItsErrors) {
  const std::string notFound = "No suitable constructor found for class ";
  const std::string ambiguous = "ERROR: No suitable constructor found for class ";
  EXPECT_EQ(
      MessageOf<EDIConstructorNotFoundException>([&] { Build<TNoCtor>(TDIInjectionStrategy::Explicit); }),
      notFound + "TNoCtor");
  EXPECT_TRUE(Build<TParentOnly>(TDIInjectionStrategy::Explicit));
  EXPECT_EQ(MessageOf<EDIConstructorNotFoundException>(
                [&] { Build<TTwoCtors<TMarks::None>>(TDIInjectionStrategy::Explicit); }),
            ambiguous + "TTwoCtors");
  EXPECT_EQ(MessageOf<EDIConstructorNotFoundException>(
                [&] { Build<TTwoCtors<TMarks::Both>>(TDIInjectionStrategy::Explicit); }),
            ambiguous + "TTwoCtors");
  EXPECT_EQ(Build<TTwoCtors<TMarks::Second>>(TDIInjectionStrategy::Explicit)->Used, "beta");
  EXPECT_EQ(Build<TTwoCtors<TMarks::IgnoreFirst>>(TDIInjectionStrategy::Explicit)->Used, "beta");
  EXPECT_EQ(MessageOf<EDIConstructorNotFoundException>(
                [&] { Build<TWorker<false>>(TDIInjectionStrategy::Explicit); }),
            "Constructor has parameter of unsupported (not interface) type: AThreads");
  Ptr<TInheritsCtor> inherited = Build<TInheritsCtor>(TDIInjectionStrategy::Explicit);
  ASSERT_TRUE(inherited);
  EXPECT_TRUE(inherited->FAlpha);
}

TEST_F(DIConstructionTest, ImplicitStrategyUsesParameterlessConstructionOnly) {
  // Only parameterless constructors are eligible: the declared one with a
  // parameter is passed over for the class's default construction.
  Ptr<TDefaultToo> d = Build<TDefaultToo>(TDIInjectionStrategy::Implicit);
  ASSERT_TRUE(d);
  EXPECT_FALSE(d->FBeta);
  EXPECT_TRUE(Build<TDefaultToo>(TDIInjectionStrategy::Explicit)->FBeta);
  // No parameterless construction at all: nothing can be made, and no
  // argument is resolved for it.
  GLog.clear();
  EXPECT_EQ(
      MessageOf<EDIConstructorNotFoundException>([&] { Build<TGamma>(TDIInjectionStrategy::Implicit); }),
      "No suitable constructor found for class TGamma");
  EXPECT_TRUE(GLog.empty());
}

TEST_F(DIConstructionTest, AFactoryFunctionTakesPrecedenceAndGetsNameAndOwner) {
  TObject owner;
  for (const char* name : {"Default", "Webservice"})
    TGDIComponentFactory::DeclareFactoryFunction<TWorker<false>>(
        F, name, [](const std::string& AName, TDIOwner AOwner) {
          return IInterfacePtr(Make<TWorker<false>>(4, AName, AOwner));
        });
  TGDIComponentFactory::DeclareFactoryFunction<TWorker<true>>(
      F, [](const std::string& AName, TDIOwner AOwner) {
        return IInterfacePtr(Make<TWorker<true>>(1, AName, AOwner));
      });
  F->SetFactoryStrategy(TDIInjectionStrategy::Explicit);
  TGDIComponentFactory::Bind<IGamma, TWorker<false>>(F, "Webservice", TDIBindingScope::Singleton);
  TGDIComponentFactory::Bind<IGamma, TWorker<true>>(F, TDIBindingScope::Transient);
  auto web = TGDIComponentFactory::Resolve<IGamma>(F, "Webservice", &owner);
  auto* w = dynamic_cast<TWorker<false>*>(web.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->DebugName, "Webservice");
  EXPECT_EQ(w->Owner, &owner);
  auto plain = TGDIComponentFactory::Resolve<IGamma>(F, &owner);
  auto* n = dynamic_cast<TWorker<true>*>(plain.get());
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->DebugName, "");
  EXPECT_EQ(n->Owner, nullptr);  // the class declares it takes no owner
}

TEST_F(DIConstructionTest, OwnedComponentsGetTheirOwnerAndOwnTheirFields) {
  TObject owner;
  TGDIComponentFactory::Bind<IGamma, TOwned>(F, TDIBindingScope::Transient);
  Ptr<IGamma> made = TGDIComponentFactory::Resolve<IGamma>(F, &owner);
  auto* o = dynamic_cast<TOwned*>(made.get());
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->Owner, &owner);
  EXPECT_TRUE(o->FBeta);  // Implicit: the empty field was injected
}

TEST_F(DIConstructionTest, FieldPassUnderEachStrategy) {
  TGDIComponentFactory::Bind<IBeta, TBeta>(F, "Webservice", TDIBindingScope::Singleton);
  Ptr<IBeta> named = TGDIComponentFactory::Resolve<IBeta>(F, "Webservice");
  for (TDIInjectionStrategy s : {TDIInjectionStrategy::Explicit, TDIInjectionStrategy::Implicit}) {
    const bool implicit = s == TDIInjectionStrategy::Implicit;
    Ptr<TFields> f = Build<TFields>(s);
    ASSERT_TRUE(f);
    EXPECT_EQ(static_cast<bool>(f->FPlain), implicit);
    EXPECT_EQ(f->FPreset.get(), f->Preset);  // a field already holding a reference keeps it
    EXPECT_FALSE(f->FLazy);
    EXPECT_FALSE(f->FIgnored);
    EXPECT_TRUE(SameObject(f->FNamed, named));
    EXPECT_FALSE(f->FOptional);
    EXPECT_TRUE(f->FMarked);
  }
  EXPECT_EQ(MessageOf<EDIInjectableNotFoundException>(
                [&] { Build<TMandatoryField>(TDIInjectionStrategy::Explicit); }),
            "ERROR: unknown injectable => interface #{E9E19FA1-D2FF-4129-B8BA-F37C1B4DDA25}");
}

TEST_F(DIConstructionTest, ClassMarkersChooseFieldsAndStrategy) {
  // Parent fields are walked too, unless the class ignores them.
  auto all = Build<TFieldsChild<>>(TDIInjectionStrategy::Implicit);
  EXPECT_TRUE(all->FOwnField && all->FBaseField);
  auto own = Build<TFieldsChild<DIFactoryIgnoreParentFieldsAttribute>>(TDIInjectionStrategy::Implicit);
  EXPECT_TRUE(own->FOwnField);
  EXPECT_FALSE(own->FBaseField);
  // The class's strategy marker overrides the container's; the later marker wins.
  auto strict = Build<TFieldsChild<DIFactoryExplicitInjectionAttribute>>(TDIInjectionStrategy::Implicit);
  EXPECT_FALSE(strict->FOwnField || strict->FBaseField);
  auto loose = Build<TFieldsChild<DIFactoryImplicitInjectionAttribute>>(TDIInjectionStrategy::Explicit);
  EXPECT_TRUE(loose->FOwnField && loose->FBaseField);
  auto last = Build<TFieldsChild<DIFactoryExplicitInjectionAttribute, DIFactoryImplicitInjectionAttribute>>(
      TDIInjectionStrategy::Explicit);
  EXPECT_TRUE(last->FOwnField);
}

}  // namespace di_construction_test
}  // namespace q3x
