// The dependency-injection container's vocabulary: lifetimes, strategies,
// request flags, factory functions, the container interface and its errors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

struct TDIClassInfo;

// How strictly classes must declare what is injected into them.
enum class TDIInjectionStrategy : uint8_t { Explicit, Implicit };

// Transient: a new instance for every request. Singleton: one instance per
// container, component class and requested binding name.
enum class TDIBindingScope : uint8_t { Transient, Singleton };

// Construction flags handed down a request.
enum class TResolveFlag : uint8_t { ExplicitConstructor = 1, AllowParentConstructor = 2, NoOwner = 4 };

class TResolveFlags {
 public:
  constexpr TResolveFlags() = default;
  constexpr TResolveFlags(TResolveFlag f) : FBits(static_cast<uint8_t>(f)) {}
  constexpr bool Has(TResolveFlag f) const { return (FBits & static_cast<uint8_t>(f)) != 0; }
  constexpr TResolveFlags& operator|=(TResolveFlags o) {
    FBits |= o.FBits;
    return *this;
  }
  friend constexpr TResolveFlags operator|(TResolveFlags a, TResolveFlags b) { return a |= b; }
  friend constexpr bool operator==(TResolveFlags, TResolveFlags) = default;

 private:
  uint8_t FBits = 0;
};

// The owner an owned component is created with, or nullptr.
using TDIOwner = TObject*;

// Creates an instance for a request: receives the requested binding name
// (empty for an unnamed request) and the owner, or nullptr.
using TDIFactoryFunction = std::function<IInterfacePtr(const std::string& AName, TDIOwner AOwner)>;

// The container's errors derive from the library's root exception.
Q3X_DECLARE_ERROR(EDIError, Exception)
// "ERROR: unknown injectable => interface #{...}"
Q3X_DECLARE_ERROR(EDIInjectableNotFoundException, EDIError)
// "No suitable constructor found for class ...", and the other constructor errors
Q3X_DECLARE_ERROR(EDIConstructorNotFoundException, EDIError)
// "No data to construct key from (%s)"
Q3X_DECLARE_ERROR(EDIComponentFactory, Exception)

// A container: bindings of interfaces (optionally under a name) to component
// classes, factory functions per class, and the singleton caches.
struct IDIComponentFactory : virtual IInterface {
  Q3X_INTERFACE(IDIComponentFactory, IInterface, "{064AB308-140C-4454-B813-95A933B8706E}")
  // An unnamed request.
  virtual IInterfacePtr Resolve(const TGUID& aInterfaceID, TDIOwner aOwner) = 0;
  // A request under a binding name; an empty name is the unnamed request.
  virtual IInterfacePtr Resolve(const TGUID& aInterfaceID, std::string_view aName, TDIOwner aOwner) = 0;
  // Adds or replaces the binding of the interface (under the name).
  virtual void Bind(const TGUID& aInterfaceID, const TDIClassInfo* aComponentType,
                    TDIBindingScope aScope) = 0;
  virtual void Bind(std::string_view aName, const TGUID& aInterfaceID, const TDIClassInfo* aComponentType,
                    TDIBindingScope aScope) = 0;
  // Declares how instances of the class are created (under the name); the
  // first declaration for a class and name wins.
  virtual void DeclareFactoryFunction(const TDIClassInfo* aComponentType,
                                      TDIFactoryFunction aFactoryFunction) = 0;
  virtual void DeclareFactoryFunction(std::string_view aName, const TDIClassInfo* aComponentType,
                                      TDIFactoryFunction aFactoryFunction) = 0;
  virtual void SetFactoryStrategy(TDIInjectionStrategy aStrategy) = 0;
  virtual TDIInjectionStrategy GetFactoryStrategy() = 0;
};

}  // namespace q3x
