// Container metadata: what a class tells the container about itself, once,
// next to its own declaration. The container reads nothing else: no
// run-time reflection and no registration from static initializers.
//
//   class TQ3XFoo : public TInterfacedObject, public IQ3XFoo {
//     Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFoo)
//    public:
//     TQ3XFoo(Ptr<IQ3XBar> ABar, Ptr<IQ3XBaz> ABaz);
//     Ptr<IQ3XQux> FQux;
//
//     Q3X_DI_CLASS(TQ3XFoo, TInterfacedObject, "Q3XFooImpl") {
//       b.Attributes(DIFactoryNoOwnerAttribute());
//       b.Constructor(DIParams<Ptr<IQ3XBar>, Ptr<IQ3XBaz>>("ABar", "ABaz"), DIFactoryInjectAttribute());
//       b.Field(&TQ3XFoo::FQux, "FQux", DIFactoryOptionalAttribute(),
//       DIFactoryContextAttribute("Webservice"));
//     }
//   };
//
// Q3X_DI_CLASS names the class, its base for the container (the nearest
// base class that has metadata of its own, or the object base) and its unit:
// the class key is "<unit>.<class>". The body lists, in declaration order,
// the class markers, the constructors the container may call (their
// parameter types and names; the class must really have each of them) and
// the interface fields it may inject. A class that is only created by a
// factory function declares nothing: `Q3X_DI_CLASS(...) {}`.
//
// The object base's parameterless constructor, which ends the candidates of
// a class with DIFactoryParentConstructorAttribute, is the class's own
// default construction; a base class's declared constructor is a candidate
// when the class can be constructed from the same parameters.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Packages/DI/DIAttributes.h"
#include "Packages/DI/DIInterfaces.h"

namespace q3x {

struct TDIMarker {
  TDIMarkerKind Kind;
  std::string Name;  // the binding name of DIFactoryContextAttribute
};

struct TDIParamInfo {
  std::string_view Name;
  std::string_view TypeName;           // the interface's name; empty for other types
  const TGUID* InterfaceID = nullptr;  // nullptr: not an interface type
};

struct TDIConstructorInfo {
  std::vector<TDIParamInfo> Params;
  std::vector<TDIMarkerKind> Markers;
  // Converts the resolved arguments (one per parameter, in order) to the
  // parameters' interfaces, then creates the instance with this constructor.
  IInterfacePtr (*Construct)(const TDIConstructorInfo& ACtor,
                             const std::vector<IInterfacePtr>& AArgs) = nullptr;
};

enum class TDIFieldState : uint8_t { NotOfClass, Empty, Set };

struct TDIFieldInfo {
  std::string_view Name;
  std::string_view TypeName;
  TGUID InterfaceID;
  std::vector<TDIMarker> Markers;
  // The field's state in an object (NotOfClass when the object is not of the
  // declaring class).
  std::function<TDIFieldState(TObject& AObject)> State;
  // Stores the value, asked for the field's interface; true when the field
  // holds a reference afterwards.
  std::function<bool(TObject& AObject, const IInterfacePtr& AValue)> Assign;
};

struct TDIClassInfo {
  std::string_view UnitName;
  std::string_view ClassName;
  const TDIClassInfo* Parent = nullptr;  // the base's metadata; nullptr at the object base
  std::vector<TDIMarker> ClassMarkers;
  std::vector<TDIConstructorInfo> Constructors;             // declared by the class
  std::vector<TDIConstructorInfo> ParentConstructors;       // the bases', nearest first, building this class
  std::optional<TDIConstructorInfo> RootConstructor;        // the object base's parameterless construction
  std::vector<TDIFieldInfo> Fields;                         // declared by the class
  IInterfacePtr (*CreateOwned)(TDIOwner AOwner) = nullptr;  // set for owned-component classes
};

// The parameter types of a declared constructor with their names.
template <class... P>
class DIParams {
 public:
  template <size_t... K>
  requires(sizeof...(K) == sizeof...(P)) constexpr DIParams(const char (&... ANames)[K])
      : FNames{std::string_view(ANames, K - 1)...} {}
  constexpr const std::array<std::string_view, sizeof...(P)>& Names() const { return FNames; }

 private:
  std::array<std::string_view, sizeof...(P)> FNames;
};

template <class C>
concept DIDescribedClass = requires {
  typename C::DIClass;
}
&&std::is_same_v<typename C::DIClass, C>;

template <class C>
const TDIClassInfo& ClassInfoOf();

namespace detail {

template <class T>
struct DIParamTraits {
  static constexpr bool IsInterface = false;
};
template <Interface I>
struct DIParamTraits<Ptr<I>> {
  static constexpr bool IsInterface = true;
  using Intf = I;
};
template <class P>
using DIParamIntf = typename DIParamTraits<std::remove_cvref_t<P>>::Intf;

[[noreturn]] void RaiseParamConversionError(const TDIParamInfo& AParam);
[[noreturn]] void RaiseUnsupportedParam(const TDIConstructorInfo& ACtor);

template <class P>
TDIParamInfo ParamInfo(std::string_view AName) {
  using T = DIParamTraits<std::remove_cvref_t<P>>;
  if constexpr (T::IsInterface)
    return {AName, T::Intf::InterfaceName, &T::Intf::IID};
  else
    return {AName, {}, nullptr};
}

template <Interface I>
Ptr<I> ConvertArg(const TDIParamInfo& AParam, const IInterfacePtr& AArg) {
  Ptr<I> r;
  if (AArg && !Supports<I>(AArg, r)) RaiseParamConversionError(AParam);
  return r;
}

template <class C, class... P, size_t... N>
IInterfacePtr ConstructWith([[maybe_unused]] const TDIConstructorInfo& ACtor,
                            [[maybe_unused]] const std::vector<IInterfacePtr>& AArgs,
                            std::index_sequence<N...>) {
  // Every argument is converted before the instance exists.
  std::tuple<Ptr<DIParamIntf<P>>...> args{ConvertArg<DIParamIntf<P>>(ACtor.Params[N], AArgs[N])...};
  return IInterfacePtr(Make<C>(std::get<N>(std::move(args))...));
}

template <class C, class... P>
IInterfacePtr Construct(const TDIConstructorInfo& ACtor, const std::vector<IInterfacePtr>& AArgs) {
  if constexpr ((DIParamTraits<std::remove_cvref_t<P>>::IsInterface && ...))
    return ConstructWith<C, P...>(ACtor, AArgs, std::index_sequence_for<P...>{});
  else
    RaiseUnsupportedParam(ACtor);  // the container refuses such a constructor before calling it
}

template <class A>
TDIMarker ToMarker(const A& AAttr) {
  if constexpr (A::Kind == TDIMarkerKind::Context)
    return {A::Kind, AAttr.Name()};
  else
    return {A::Kind, {}};
}

}  // namespace detail

// Collects the metadata of Declaring for the class Target: its own
// declarations when Declaring is Target, only the constructors that build
// Target when Declaring is one of its bases.
template <class Declaring, class Target>
class TDIClassBuilder {
  static constexpr bool kOwn = std::is_same_v<Declaring, Target>;

 public:
  explicit TDIClassBuilder(TDIClassInfo& AInfo) : FInfo(AInfo) {}

  template <class... A>
  TDIClassBuilder& Attributes(const A&... AAttrs) {
    static_assert(((A::Sites & kDIOnClass) && ...), "marker not allowed on a class");
    if constexpr (kOwn) (FInfo.ClassMarkers.push_back(detail::ToMarker(AAttrs)), ...);
    return *this;
  }

  template <class... P, class... A>
  TDIClassBuilder& Constructor(const DIParams<P...>& AParams, const A&...) {
    static_assert(((A::Sites & kDIOnConstructor) && ...), "marker not allowed on a constructor");
    if constexpr (kOwn)
      static_assert(std::is_constructible_v<Target, P...> || std::is_abstract_v<Target>,
                    "the class has no constructor with the declared parameters");
    if constexpr (std::is_constructible_v<Target, P...>) {
      TDIConstructorInfo c;
      [&]<size_t... N>(std::index_sequence<N...>) {
        (c.Params.push_back(detail::ParamInfo<P>(AParams.Names()[N])), ...);
      }
      (std::index_sequence_for<P...>{});
      (c.Markers.push_back(A::Kind), ...);
      c.Construct = &detail::Construct<Target, P...>;
      (kOwn ? FInfo.Constructors : FInfo.ParentConstructors).push_back(std::move(c));
    }
    return *this;
  }

  template <Interface I, size_t K, class... A>
  TDIClassBuilder& Field(Ptr<I> Declaring::*AField, const char (&AName)[K], const A&... AAttrs) {
    static_assert(((A::Sites & kDIOnField) && ...), "marker not allowed on a field");
    if constexpr (kOwn) {
      TDIFieldInfo f;
      f.Name = std::string_view(AName, K - 1);
      f.TypeName = I::InterfaceName;
      f.InterfaceID = I::IID;
      (f.Markers.push_back(detail::ToMarker(AAttrs)), ...);
      f.State = [AField](TObject& AObject) {
        auto* obj = dynamic_cast<Declaring*>(&AObject);
        if (!obj) return TDIFieldState::NotOfClass;
        return obj->*AField ? TDIFieldState::Set : TDIFieldState::Empty;
      };
      f.Assign = [AField](TObject& AObject, const IInterfacePtr& AValue) {
        auto* obj = dynamic_cast<Declaring*>(&AObject);
        if (!obj) return false;
        obj->*AField = Query<I>(AValue);
        return static_cast<bool>(obj->*AField);
      };
      FInfo.Fields.push_back(std::move(f));
    }
    return *this;
  }

  // An owned component: created with its owner-taking constructor.
  TDIClassBuilder& OwnedComponent() {
    if constexpr (kOwn) {
      static_assert(std::is_constructible_v<Target, TDIOwner>, "an owned component takes its owner");
      FInfo.CreateOwned = [](TDIOwner AOwner) { return IInterfacePtr(Make<Target>(AOwner)); };
    }
    return *this;
  }

 private:
  TDIClassInfo& FInfo;
};

namespace detail {

template <class Target, class B>
void CollectParentConstructors(TDIClassInfo& AInfo) {
  if constexpr (DIDescribedClass<B>) {
    TDIClassBuilder<B, Target> b(AInfo);
    B::DIDescribe(b);
    CollectParentConstructors<Target, typename B::DIBase>(AInfo);
  }
}

template <class C>
TDIClassInfo BuildClassInfo() {
  using B = typename C::DIBase;
  static_assert(std::is_base_of_v<B, C> && !std::is_same_v<B, C>, "the metadata's base is not a base class");
  static_assert(std::is_base_of_v<TObject, C>, "container classes derive from TObject");
  TDIClassInfo info;
  info.UnitName = C::DIUnitName;
  info.ClassName = C::DIClassName;
  if constexpr (DIDescribedClass<B>) info.Parent = &ClassInfoOf<B>();
  TDIClassBuilder<C, C> b(info);
  C::DIDescribe(b);
  CollectParentConstructors<C, B>(info);
  if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
    info.RootConstructor = TDIConstructorInfo{{}, {}, &Construct<C>};
  return info;
}

}  // namespace detail

// The metadata of a class, built once on first use.
template <class C>
const TDIClassInfo& ClassInfoOf() {
  static_assert(DIDescribedClass<C>, "the class declares no container metadata (Q3X_DI_CLASS)");
  static const TDIClassInfo info = detail::BuildClassInfo<C>();
  return info;
}

// Declares a class's container metadata; the body that follows fills the
// builder `b`. Leaves the class's access at public.
#define Q3X_DI_CLASS(CLASS, BASE, UNIT)                   \
 public:                                                  \
  using DIClass = CLASS;                                  \
  using DIBase = BASE;                                    \
  static constexpr std::string_view DIUnitName = UNIT;    \
  static constexpr std::string_view DIClassName = #CLASS; \
  template <class DIBuilder>                              \
  static void DIDescribe([[maybe_unused]] DIBuilder& b)

}  // namespace q3x
