#include "Packages/DI/DIComponentFactory.h"

#include <utility>
#include <vector>

namespace q3x {

namespace detail {

void RaiseParamConversionError(const TDIParamInfo& AParam) {
  throw EConvertError("Failed to convert parameter " + std::string(AParam.Name) + " to type " +
                      std::string(AParam.TypeName));
}

void RaiseUnsupportedParam(const TDIConstructorInfo& ACtor) {
  for (const TDIParamInfo& p : ACtor.Params)
    if (!p.InterfaceID)
      throw EDIConstructorNotFoundException(
          "Constructor has parameter of unsupported (not interface) type: " + std::string(p.Name));
  throw EDIConstructorNotFoundException("Constructor has parameter of unsupported (not interface) type: ");
}

}  // namespace detail

namespace {

[[noreturn]] void RaiseNotFound(const TGUID& AInterfaceID) {
  throw EDIInjectableNotFoundException("ERROR: unknown injectable => interface #" + AInterfaceID.ToString());
}

// What a class's own markers make of one creation.
struct TFactoryComponentContext {
  bool IgnoreParentFields = false;
  bool AllowParentConstructor = false;
  bool NoOwner = false;
  TDIInjectionStrategy InjectionStrategy = TDIInjectionStrategy::Implicit;
  const TDIClassInfo* RttiInstanceType = nullptr;

  // The flags the class itself hands down.
  TResolveFlags GetResolveFlags() const {
    TResolveFlags r;
    if (NoOwner) r |= TResolveFlag::NoOwner;
    if (InjectionStrategy == TDIInjectionStrategy::Explicit) {
      r |= TResolveFlag::ExplicitConstructor;
      if (AllowParentConstructor) r |= TResolveFlag::AllowParentConstructor;
    }
    return r;
  }
};

// Class markers in declaration order; of two strategy markers the later wins.
TFactoryComponentContext ReadClassAttributes(const TDIClassInfo& AClass, TDIInjectionStrategy AStrategy) {
  TFactoryComponentContext ctx;
  ctx.InjectionStrategy = AStrategy;
  ctx.RttiInstanceType = &AClass;
  for (const TDIMarker& m : AClass.ClassMarkers) {
    switch (m.Kind) {
      case TDIMarkerKind::IgnoreParentFields:
        ctx.IgnoreParentFields = true;
        break;
      case TDIMarkerKind::ImplicitInjection:
        ctx.InjectionStrategy = TDIInjectionStrategy::Implicit;
        break;
      case TDIMarkerKind::ExplicitInjection:
        ctx.InjectionStrategy = TDIInjectionStrategy::Explicit;
        break;
      case TDIMarkerKind::NoOwner:
        ctx.NoOwner = true;
        break;
      case TDIMarkerKind::ParentConstructor:
        ctx.AllowParentConstructor = true;
        break;
      default:
        break;
    }
  }
  return ctx;
}

struct TDIMethodDef {
  const TDIConstructorInfo* Method;
  bool Inject;
};

std::vector<TDIMethodDef> FindEligibleConstructors(const TDIClassInfo& AClass, TResolveFlags AFlags) {
  std::vector<const TDIConstructorInfo*> candidates;
  for (const TDIConstructorInfo& c : AClass.Constructors) candidates.push_back(&c);
  if (AFlags.Has(TResolveFlag::AllowParentConstructor)) {
    for (const TDIConstructorInfo& c : AClass.ParentConstructors) candidates.push_back(&c);
    if (AClass.RootConstructor) candidates.push_back(&*AClass.RootConstructor);
  }
  const bool anyParams = AFlags.Has(TResolveFlag::ExplicitConstructor);
  std::vector<TDIMethodDef> result;
  for (const TDIConstructorInfo* c : candidates) {
    bool inject = false, ignore = false;
    for (TDIMarkerKind m : c->Markers) {
      if (m == TDIMarkerKind::Inject) inject = true;
      if (m == TDIMarkerKind::Ignore) ignore = true;
    }
    if (ignore) continue;
    if (anyParams || c->Params.empty()) result.push_back({c, inject});
  }
  return result;
}

const TDIConstructorInfo* FindConstructor(const TDIClassInfo& AClass, TResolveFlags AFlags) {
  std::vector<TDIMethodDef> candidates = FindEligibleConstructors(AClass, AFlags);
  if (candidates.empty()) return nullptr;
  const TDIConstructorInfo* chosen = nullptr;
  if (candidates.size() == 1) {
    chosen = candidates[0].Method;
  } else {
    int marked = 0;
    for (const TDIMethodDef& d : candidates)
      if (d.Inject) {
        ++marked;
        chosen = d.Method;
      }
    if (marked != 1)
      throw EDIConstructorNotFoundException("ERROR: No suitable constructor found for class " +
                                            std::string(AClass.ClassName));
  }
  // Only interfaces can be resolved for a constructor.
  for (const TDIParamInfo& p : chosen->Params)
    if (!p.InterfaceID) detail::RaiseUnsupportedParam(*chosen);
  return chosen;
}

struct TFactoryFieldContext {
  std::string FContextName;
  bool Ignore = false;
  bool Optional = false;
  bool NoOwner = false;
  bool Marked = false;
};

TFactoryFieldContext ReadFieldAttributes(const TDIFieldInfo& AField) {
  TFactoryFieldContext f;
  for (const TDIMarker& m : AField.Markers) {
    switch (m.Kind) {
      case TDIMarkerKind::Optional:
        f.Optional = f.Marked = true;
        break;
      case TDIMarkerKind::Lazy:
      case TDIMarkerKind::Ignore:
        f.Ignore = true;
        break;
      case TDIMarkerKind::NoOwner:
        f.NoOwner = f.Marked = true;
        break;
      case TDIMarkerKind::Context:
        f.FContextName = m.Name;
        f.Marked = true;
        break;
      case TDIMarkerKind::Inject:
        f.Marked = true;
        break;
      default:
        break;
    }
  }
  return f;
}

// The GUID's braced upper-case text, written straight into the key: every
// request builds one.
void AppendGuidText(std::string& out, const TGUID& g) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  auto hex = [&](uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) out += kHex[(v >> (4 * i)) & 0xF];
  };
  out += '{';
  hex(g.D1, 8);
  out += '-';
  hex(g.D2, 4);
  out += '-';
  hex(g.D3, 4);
  out += '-';
  hex(g.D4[0], 2);
  hex(g.D4[1], 2);
  out += '-';
  for (int i = 2; i < 8; ++i) hex(g.D4[i], 2);
  out += '}';
}

}  // namespace

std::string DIBindingKey(const TGUID& AInterfaceID, std::string_view AName) {
  std::string key;
  key.reserve(AName.size() + 2 + 38);
  if (!AName.empty()) {
    key = AName;
    key += "::";
  }
  AppendGuidText(key, AInterfaceID);
  return key;
}

std::string DIClassKey(const TDIClassInfo* AClass, std::string_view AName) {
  if (!AClass) throw EDIComponentFactory("No data to construct key from (" + std::string(AName) + ")");
  std::string key;
  if (!AName.empty()) {
    key = AName;
    key += "::";
  }
  key += AClass->UnitName;
  key += '.';
  key += AClass->ClassName;
  return key;
}

TDIComponentFactory::~TDIComponentFactory() {
  // The binding table first, then the unnamed and the named singletons, then
  // the factory functions. Each cache is moved out before it is emptied, so
  // a singleton's destructor never meets a table half cleared.
  FComponentDefaultBindings.clear();
  auto singletons = std::move(FSingletonInstances);
  FSingletonInstances.clear();
  singletons.clear();
  auto named = std::move(FNamedSingletonInstances);
  FNamedSingletonInstances.clear();
  named.clear();
  FComponentFactoryFunctionBindings.clear();
}

IInterfacePtr TDIComponentFactory::Resolve(const TGUID& aInterfaceID, TDIOwner aOwner) {
  return Resolve(aInterfaceID, std::string_view(), aOwner);
}

IInterfacePtr TDIComponentFactory::Resolve(const TGUID& aInterfaceID, std::string_view aName,
                                           TDIOwner aOwner) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  TResolveInfo request;
  request.InitialFactory = this;
  request.InterfaceID = aInterfaceID;
  request.Context = aName;
  request.Owner = aOwner;
  if (FInjectionFactoryStrategy == TDIInjectionStrategy::Explicit)
    request.Flags = TResolveFlag::ExplicitConstructor;
  return DoResolve(request);
}

void TDIComponentFactory::Bind(const TGUID& aInterfaceID, const TDIClassInfo* aComponentType,
                               TDIBindingScope aScope) {
  Bind(std::string_view(), aInterfaceID, aComponentType, aScope);
}

void TDIComponentFactory::Bind(std::string_view aName, const TGUID& aInterfaceID,
                               const TDIClassInfo* aComponentType, TDIBindingScope aScope) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FComponentDefaultBindings.insert_or_assign(
      DIBindingKey(aInterfaceID, aName),
      TFactoryBindInfos{aInterfaceID, std::string(aName), aComponentType, aScope});
}

void TDIComponentFactory::DeclareFactoryFunction(const TDIClassInfo* aComponentType,
                                                 TDIFactoryFunction aFactoryFunction) {
  DeclareFactoryFunction(std::string_view(), aComponentType, std::move(aFactoryFunction));
}

void TDIComponentFactory::DeclareFactoryFunction(std::string_view aName, const TDIClassInfo* aComponentType,
                                                 TDIFactoryFunction aFactoryFunction) {
  std::string key = DIClassKey(aComponentType, aName);
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FComponentFactoryFunctionBindings.try_emplace(
      std::move(key), TDIFactoryFunctionInfo{std::move(aFactoryFunction), std::string(aName)});
}

void TDIComponentFactory::SetFactoryStrategy(TDIInjectionStrategy aStrategy) {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  FInjectionFactoryStrategy = aStrategy;
}

TDIInjectionStrategy TDIComponentFactory::GetFactoryStrategy() {
  std::lock_guard<std::recursive_mutex> lock(FLock);
  return FInjectionFactoryStrategy;
}

IInterfacePtr TDIComponentFactory::DoResolve(const TResolveInfo& ARequest) {
  auto it = FComponentDefaultBindings.find(DIBindingKey(ARequest.InterfaceID, ARequest.Context));
  if (it == FComponentDefaultBindings.end()) RaiseNotFound(ARequest.InterfaceID);
  // A copy: a constructor may bind again and so rehash the table.
  const TFactoryBindInfos binding = it->second;
  if (binding.FScope == TDIBindingScope::Transient) return ResolveInstance(binding, ARequest);

  std::string key = DIClassKey(binding.FTypeInfo, ARequest.Context);
  auto& cache = ARequest.Context.empty() ? FSingletonInstances : FNamedSingletonInstances;
  if (auto hit = cache.find(key); hit != cache.end()) return hit->second;
  IInterfacePtr instance = ResolveInstance(binding, ARequest);
  if (instance) cache.emplace(std::move(key), instance);
  return instance;
}

IInterfacePtr TDIComponentFactory::ResolveInstance(const TFactoryBindInfos& ABinding,
                                                   const TResolveInfo& ARequest) {
  if (!ABinding.FTypeInfo) throw EDIComponentFactory("No data to construct key from ()");
  IInterfacePtr instance = CreateInstance(*ABinding.FTypeInfo, ARequest);
  if (instance) Inject(instance, *ABinding.FTypeInfo, ARequest);
  return instance;
}

IInterfacePtr TDIComponentFactory::CreateInstance(const TDIClassInfo& AClass, const TResolveInfo& ARequest) {
  auto fn = FComponentFactoryFunctionBindings.find(DIClassKey(&AClass, ARequest.Context));
  const TFactoryComponentContext ctx = ReadClassAttributes(AClass, FInjectionFactoryStrategy);
  TResolveFlags flags = ctx.GetResolveFlags() | ARequest.Flags;
  const TDIOwner owner = flags.Has(TResolveFlag::NoOwner) ? nullptr : ARequest.Owner;

  if (fn != FComponentFactoryFunctionBindings.end()) {
    const TDIFactoryFunction factory =
        fn->second.FactoryFunction;  // a copy, as the table may change meanwhile
    return factory(ARequest.Context, owner);
  }
  if (AClass.CreateOwned) return AClass.CreateOwned(owner);

  if (ctx.AllowParentConstructor) flags |= TResolveFlag::AllowParentConstructor;
  if (const TDIConstructorInfo* ctor = FindConstructor(AClass, flags))
    return ConstructInstance(*ctor, ARequest);
  // No eligible constructor and no explicit request: the class's plain
  // default construction. A class that has none cannot be made at all (an
  // object whose own constructors never ran is not a usable object).
  if (!ARequest.Flags.Has(TResolveFlag::ExplicitConstructor) && AClass.RootConstructor)
    return ConstructInstance(*AClass.RootConstructor, ARequest);
  throw EDIConstructorNotFoundException("No suitable constructor found for class " +
                                        std::string(AClass.ClassName));
}

IInterfacePtr TDIComponentFactory::ConstructInstance(const TDIConstructorInfo& AConstructor,
                                                     const TResolveInfo& ARequest) {
  // Arguments are resolved unnamed, with the request's owner and flags,
  // before the instance exists.
  std::vector<IInterfacePtr> args;
  args.reserve(AConstructor.Params.size());
  for (const TDIParamInfo& p : AConstructor.Params) {
    TResolveInfo nested;
    nested.InitialFactory = ARequest.InitialFactory;
    nested.InterfaceID = *p.InterfaceID;
    nested.Owner = ARequest.Owner;
    nested.Flags = ARequest.Flags;
    args.push_back(ARequest.InitialFactory->DoResolve(nested));
  }
  return AConstructor.Construct(AConstructor, args);
}

void TDIComponentFactory::Inject(const IInterfacePtr& AInstance, const TDIClassInfo& AClass,
                                 const TResolveInfo& ARequest) {
  TObject* object = dynamic_cast<TObject*>(AInstance.get());
  if (!object) return;
  const TFactoryComponentContext ctx = ReadClassAttributes(AClass, FInjectionFactoryStrategy);
  const TResolveFlags fieldFlags = ctx.GetResolveFlags();
  for (const TDIClassInfo* cls = &AClass; cls; cls = cls->Parent) {
    if (ctx.IgnoreParentFields && cls != &AClass) break;
    for (const TDIFieldInfo& field : cls->Fields) {
      TFactoryFieldContext f = ReadFieldAttributes(field);
      TDIFieldState state = field.State(*object);
      if (state == TDIFieldState::NotOfClass) continue;  // a factory function made an object of another class
      if (state == TDIFieldState::Set) f.Ignore = true;
      if (ctx.InjectionStrategy == TDIInjectionStrategy::Explicit && !f.Marked) f.Ignore = true;
      if (f.Ignore) continue;

      TResolveInfo nested;
      nested.InitialFactory = ARequest.InitialFactory;
      nested.InterfaceID = field.InterfaceID;
      nested.Context = f.FContextName;
      nested.Owner = f.NoOwner ? nullptr : AClass.CreateOwned ? object : ARequest.Owner;
      nested.Flags = fieldFlags;
      bool assigned;
      try {
        assigned = field.Assign(*object, ARequest.InitialFactory->DoResolve(nested));
      } catch (const std::exception&) {
        if (f.Optional) continue;
        throw;
      }
      if (!assigned && !f.Optional) RaiseNotFound(field.InterfaceID);
    }
  }
}

}  // namespace q3x
