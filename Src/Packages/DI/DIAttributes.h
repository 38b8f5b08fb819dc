// The markers a class declares in its container metadata, on the class, on
// a constructor or on a field (see DIClassInfo.h for where they go and what
// the container does with them).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace q3x {

enum class TDIMarkerKind : uint8_t {
  IgnoreParentFields,
  ImplicitInjection,
  ExplicitInjection,
  NoOwner,
  ParentConstructor,
  Inject,
  Ignore,
  Lazy,
  Optional,
  Context,
};

// Where a marker may be declared.
inline constexpr uint8_t kDIOnClass = 1;
inline constexpr uint8_t kDIOnConstructor = 2;
inline constexpr uint8_t kDIOnField = 4;

class TCustomAttribute {};
class TEmptyAttribute : public TCustomAttribute {};

#define Q3X_DI_MARKER(NAME, KIND, SITES)                       \
  class NAME : public TEmptyAttribute {                        \
   public:                                                     \
    static constexpr TDIMarkerKind Kind = TDIMarkerKind::KIND; \
    static constexpr uint8_t Sites = SITES;                    \
  };

// Class: the field pass considers only the fields the class declares itself.
Q3X_DI_MARKER(DIFactoryIgnoreParentFieldsAttribute, IgnoreParentFields, kDIOnClass)
// Class: the class's strategy becomes Implicit.
Q3X_DI_MARKER(DIFactoryImplicitInjectionAttribute, ImplicitInjection, kDIOnClass)
// Class: the class's strategy becomes Explicit.
Q3X_DI_MARKER(DIFactoryExplicitInjectionAttribute, ExplicitInjection, kDIOnClass)
// Class: created without owner, and so are its fields' dependencies.
// Field: the field's dependency is created without owner (marks the field).
Q3X_DI_MARKER(DIFactoryNoOwnerAttribute, NoOwner, kDIOnClass | kDIOnField)
// Class: the base classes' constructors become candidates too.
Q3X_DI_MARKER(DIFactoryParentConstructorAttribute, ParentConstructor, kDIOnClass)
// Constructor: preferred when several are eligible. Field: injected under Explicit.
Q3X_DI_MARKER(DIFactoryInjectAttribute, Inject, kDIOnConstructor | kDIOnField)
// Constructor: never used. Field: left alone.
Q3X_DI_MARKER(DIFactoryIgnoreAttribute, Ignore, kDIOnConstructor | kDIOnField)
// Field: left alone.
Q3X_DI_MARKER(DIFactoryLazyAttribute, Lazy, kDIOnField)
// Field: marks it; a field that cannot be resolved stays as it is.
Q3X_DI_MARKER(DIFactoryOptionalAttribute, Optional, kDIOnField)

#undef Q3X_DI_MARKER

// Field: marks it and resolves it under the binding name Name().
class DIFactoryContextAttribute : public TCustomAttribute {
 public:
  static constexpr TDIMarkerKind Kind = TDIMarkerKind::Context;
  static constexpr uint8_t Sites = kDIOnField;

  explicit DIFactoryContextAttribute(std::string aContextName) : FName(std::move(aContextName)) {}
  const std::string& Name() const { return FName; }

 private:
  std::string FName;
};

}  // namespace q3x
