// The root container and the typed facades over containers.
//
// TGDIComponentFactory's operations take the container as their first
// argument; TGDIComponentManager applies the same operations to the root
// container, which exists between InitializeDIComponentManager and
// FinalizeDIComponentManager (the foundation's start-up and shutdown).
//
//   TGDIComponentManager::Bind<IQ3XThreadPool, TQ3XThreadPool>("Webservice", TDIBindingScope::Singleton);
//   TGDIComponentManager::DeclareFactoryFunction<TQ3XThreadPool>(
//       "Webservice", [](const std::string& AName, TDIOwner) -> IInterfacePtr {
//         return Make<TQ3XThreadPool>(2 * OnlineProcessors(), AName);
//       });
//   Ptr<IQ3XThreadPool> pool = TGDIComponentManager::Resolve<IQ3XThreadPool>("Webservice");
//
// Bind<I,C> only compiles when C implements I, and DeclareFactoryFunction<C>
// when C is a counted class; both need C's metadata (Q3X_DI_CLASS).
#pragma once

#include <string_view>
#include <type_traits>
#include <utility>

#include "Packages/DI/DIClassInfo.h"
#include "Packages/DI/DIInterfaces.h"

namespace q3x {

struct IDIComponentManager : virtual IInterface {
  Q3X_INTERFACE(IDIComponentManager, IInterface, "{8B4E6DB6-7DCA-413F-93B9-FE3798243EF3}")
  // The root container.
  virtual Ptr<IDIComponentFactory> GetFactory() = 0;
};

class TDIComponentManager : public TInterfacedObject, public IDIComponentManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IDIComponentManager)

 public:
  // Creates the root container.
  TDIComponentManager();
  Ptr<IDIComponentFactory> GetFactory() override { return FFactory; }

 private:
  Ptr<IDIComponentFactory> FFactory;
};

// A class with metadata that implements interface I (declared by the class
// or by a base class).
template <class C, class I>
concept DIComponentOf = Interface<I> && DIDescribedClass<C> && std::is_base_of_v<I, C>;

class TGDIComponentFactory {
 public:
  // The instance for I (empty when the object does not implement I).
  template <Interface I>
  static Ptr<I> Resolve(const Ptr<IDIComponentFactory>& AFactory, TDIOwner AOwner = nullptr) {
    return Query<I>(AFactory->Resolve(I::IID, AOwner));
  }
  template <Interface I>
  static Ptr<I> Resolve(const Ptr<IDIComponentFactory>& AFactory, std::string_view AName,
                        TDIOwner AOwner = nullptr) {
    return Query<I>(AFactory->Resolve(I::IID, AName, AOwner));
  }

  template <Interface I, class C>
  requires DIComponentOf<C, I>
  static void Bind(const Ptr<IDIComponentFactory>& AFactory, TDIBindingScope AScope) {
    AFactory->Bind(I::IID, &ClassInfoOf<C>(), AScope);
  }
  template <Interface I, class C>
  requires DIComponentOf<C, I>
  static void Bind(const Ptr<IDIComponentFactory>& AFactory, std::string_view AName, TDIBindingScope AScope) {
    AFactory->Bind(AName, I::IID, &ClassInfoOf<C>(), AScope);
  }

  template <class C>
  requires DIComponentOf<C, IInterface>
  static void DeclareFactoryFunction(const Ptr<IDIComponentFactory>& AFactory, TDIFactoryFunction AFunction) {
    AFactory->DeclareFactoryFunction(&ClassInfoOf<C>(), std::move(AFunction));
  }
  template <class C>
  requires DIComponentOf<C, IInterface>
  static void DeclareFactoryFunction(const Ptr<IDIComponentFactory>& AFactory, std::string_view AName,
                                     TDIFactoryFunction AFunction) {
    AFactory->DeclareFactoryFunction(AName, &ClassInfoOf<C>(), std::move(AFunction));
  }
};

class TGDIComponentManager {
 public:
  // The root container (nil before the start-up and after the shutdown).
  static Ptr<IDIComponentFactory> GetFactory();

  template <Interface I>
  static Ptr<I> Resolve(TDIOwner AOwner = nullptr) {
    return TGDIComponentFactory::Resolve<I>(GetFactory(), AOwner);
  }
  template <Interface I>
  static Ptr<I> Resolve(std::string_view AName, TDIOwner AOwner = nullptr) {
    return TGDIComponentFactory::Resolve<I>(GetFactory(), AName, AOwner);
  }
  template <Interface I, class C>
  requires DIComponentOf<C, I>
  static void Bind(TDIBindingScope AScope) { TGDIComponentFactory::Bind<I, C>(GetFactory(), AScope); }
  template <Interface I, class C>
  requires DIComponentOf<C, I>
  static void Bind(std::string_view AName, TDIBindingScope AScope) {
    TGDIComponentFactory::Bind<I, C>(GetFactory(), AName, AScope);
  }
  template <class C>
  requires DIComponentOf<C, IInterface>
  static void DeclareFactoryFunction(TDIFactoryFunction AFunction) {
    TGDIComponentFactory::DeclareFactoryFunction<C>(GetFactory(), std::move(AFunction));
  }
  template <class C>
  requires DIComponentOf<C, IInterface>
  static void DeclareFactoryFunction(std::string_view AName, TDIFactoryFunction AFunction) {
    TGDIComponentFactory::DeclareFactoryFunction<C>(GetFactory(), AName, std::move(AFunction));
  }
};

// Module start: creates the component manager and with it the root
// container, which the facade keeps.
void InitializeDIComponentManager();
// Module end: the facade drops the root and the component manager is
// released; the root container releases its singletons.
void FinalizeDIComponentManager();

}  // namespace q3x
