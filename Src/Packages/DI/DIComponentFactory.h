// TDIComponentFactory: the container. One binding table keyed by interface
// and binding name (no fall-back between named and unnamed bindings), one
// factory-function table keyed by class and name, and two singleton caches
// keyed by class and requested name. Each request runs under the
// container's re-entrant lock, so constructors and factory functions may
// resolve again from the same container on the same thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Packages/DI/DIClassInfo.h"
#include "Packages/DI/DIInterfaces.h"

namespace q3x {

struct TFactoryBindInfos {
  TGUID FGUID;
  std::string FContext;  // binding name; empty for an unnamed binding
  const TDIClassInfo* FTypeInfo = nullptr;
  TDIBindingScope FScope = TDIBindingScope::Transient;
};

struct TDIFactoryFunctionInfo {
  TDIFactoryFunction FactoryFunction;
  std::string Context;
};

class TDIComponentFactory;

// One request: the top-level one, or a nested one for a constructor
// argument or a field.
struct TResolveInfo {
  TDIComponentFactory* InitialFactory = nullptr;
  TGUID InterfaceID;
  std::string Context;
  TDIOwner Owner = nullptr;
  TResolveFlags Flags;
};

// "{GUID}", or "<name>::{GUID}" for a named binding or request.
std::string DIBindingKey(const TGUID& AInterfaceID, std::string_view AName);
// "<unit>.<class>", or "<name>::<unit>.<class>"; without a class raises
// EDIComponentFactory "No data to construct key from (<name>)".
std::string DIClassKey(const TDIClassInfo* AClass, std::string_view AName);

class TDIComponentFactory : public TInterfacedObject, public IDIComponentFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IDIComponentFactory)

 public:
  TDIComponentFactory() = default;
  ~TDIComponentFactory() override;

  IInterfacePtr Resolve(const TGUID& aInterfaceID, TDIOwner aOwner) override;
  IInterfacePtr Resolve(const TGUID& aInterfaceID, std::string_view aName, TDIOwner aOwner) override;
  void Bind(const TGUID& aInterfaceID, const TDIClassInfo* aComponentType, TDIBindingScope aScope) override;
  void Bind(std::string_view aName, const TGUID& aInterfaceID, const TDIClassInfo* aComponentType,
            TDIBindingScope aScope) override;
  void DeclareFactoryFunction(const TDIClassInfo* aComponentType,
                              TDIFactoryFunction aFactoryFunction) override;
  void DeclareFactoryFunction(std::string_view aName, const TDIClassInfo* aComponentType,
                              TDIFactoryFunction aFactoryFunction) override;
  void SetFactoryStrategy(TDIInjectionStrategy aStrategy) override;
  TDIInjectionStrategy GetFactoryStrategy() override;

 private:
  // Serves one request; the caller holds the lock.
  IInterfacePtr DoResolve(const TResolveInfo& ARequest);
  // A new, injected instance for a binding.
  IInterfacePtr ResolveInstance(const TFactoryBindInfos& ABinding, const TResolveInfo& ARequest);
  IInterfacePtr CreateInstance(const TDIClassInfo& AClass, const TResolveInfo& ARequest);
  IInterfacePtr ConstructInstance(const TDIConstructorInfo& AConstructor, const TResolveInfo& ARequest);
  // The field pass.
  void Inject(const IInterfacePtr& AInstance, const TDIClassInfo& AClass, const TResolveInfo& ARequest);

  TDIInjectionStrategy FInjectionFactoryStrategy = TDIInjectionStrategy::Implicit;
  std::unordered_map<std::string, TFactoryBindInfos> FComponentDefaultBindings;
  std::unordered_map<std::string, IInterfacePtr> FSingletonInstances;
  std::unordered_map<std::string, IInterfacePtr> FNamedSingletonInstances;
  std::unordered_map<std::string, TDIFactoryFunctionInfo> FComponentFactoryFunctionBindings;
  std::recursive_mutex FLock;
};

}  // namespace q3x
