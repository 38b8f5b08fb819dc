#include "Packages/RemoteInterfaceCall/Q3XVirtualInterface.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

double RemoteFloatAsDouble(const TRemoteValue& A) {
  if (const double* d = std::get_if<double>(&A.Value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&A.Value))
    return A.FloatKind == TRemoteFloatType::ftCurr ? static_cast<double>(*i) / 10000.0
                                                   : static_cast<double>(*i);
  return 0.0;
}

bool RemoteValueText(const TRemoteValue& AValue, std::string& AText) {
  if (AValue.IsEmpty()) return false;
  switch (AValue.Type->Kind) {
    case TRemoteTypeKind::tkFloat: {
      char buf[64];
      if (AValue.FloatKind == TRemoteFloatType::ftCurr || AValue.FloatKind == TRemoteFloatType::ftComp ||
          std::holds_alternative<double>(AValue.Value))
        std::snprintf(buf, sizeof buf, "%.15g", RemoteFloatAsDouble(AValue));
      AText = buf;
      return true;
    }
    case TRemoteTypeKind::tkChar:
    case TRemoteTypeKind::tkWChar:
    case TRemoteTypeKind::tkInteger:
    case TRemoteTypeKind::tkEnumeration:
    case TRemoteTypeKind::tkInt64:
      if (const int64_t* i = std::get_if<int64_t>(&AValue.Value)) {
        if (AValue.Type == &TRemoteTypeOf<bool>::Info)
          AText = *i ? "True" : "False";
        else
          AText = std::to_string(*i);
        return true;
      }
      return false;
    case TRemoteTypeKind::tkUString:
      if (const std::string* s = std::get_if<std::string>(&AValue.Value)) {
        AText = *s;
        return true;
      }
      return false;
    case TRemoteTypeKind::tkLString:
      if (const RawByteString* b = std::get_if<RawByteString>(&AValue.Value)) {
        AText = b->str();
        return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {

// Size in bytes of a value as the logs count it.
size_t RemoteValueSize(const TRemoteValue& AValue) {
  if (const std::string* s = std::get_if<std::string>(&AValue.Value)) return s->size();
  if (const RawByteString* b = std::get_if<RawByteString>(&AValue.Value)) return b->size();
  if (AValue.IsEmpty()) return 0;
  return static_cast<size_t>(std::max(RemoteParamTypeSize(*AValue.Type), 0));
}

}  // namespace

// ---------------------------------------------------------------------------
// TQ3XVirtualInterface
// ---------------------------------------------------------------------------

TQ3XVirtualInterface::~TQ3XVirtualInterface() {
  std::lock_guard g(gLockVirtualInterface());
  delete FInterface;
}

HRESULT TQ3XVirtualInterface::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (FInterface == nullptr && iid == FIID) {
    TInterfaceTypeInfo info;
    if (InvokeRegistry().GetInterfaceTypeInfo(iid, info) && info.Remote &&
        info.Remote->MakeVirtualInterface) {
      try {
        FInterface = info.Remote->MakeVirtualInterface(this);
      } catch (const std::bad_alloc&) {
        FInterface = nullptr;
      }
    }
  }
  if (TQ3XWeakInterfacedObject::QueryInterface(iid, obj) == S_OK) return S_OK;
  if (FInterface && iid == FIID) {
    *obj = FInterface->Interface();
    AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

void TQ3XVirtualInterface::HandleCall(const TRemoteMethodInfo& AMethod, std::vector<TRemoteValue> AArgs) {
  TCallDescriptor call(&AMethod, std::move(AArgs));
  DoInvoke(call);
}

// ---------------------------------------------------------------------------
// Invoker
// ---------------------------------------------------------------------------

void TQ3XInterfaceInvoker::Invoke(const IInterfacePtr& Obj, TCallDescriptor& aCall) {
  Q3X_ASSERT(Obj != nullptr, "o");
  Q3X_ASSERT(aCall.FMethod != nullptr, "m");
  const TRemoteMethodInfo& method = *aCall.FMethod;
  const TObject* objClass = dynamic_cast<const TObject*>(Obj.get());
  try {
    void* pv = nullptr;
    if (Obj->QueryInterface(method.InterfaceIID, &pv) != S_OK)
      throw EIntfCastError(Format("Class %s does not implement interface %s", ClassNameOf(objClass),
                                  std::string(method.InterfaceName)));
    if (aCall.FArgs.size() != method.Params.size()) {
      Ptr<IInterface> drop = Ptr<IInterface>::Adopt(Obj.get());  // the query's reference
      (void)drop;
      Q3X_ASSERT(false, "pl");
    }
    // The caller takes over the query's reference.
    method.Call(pv, aCall.FArgs.data());
  } catch (const std::exception& e) {
    if (Q3XUtilsLogHook* hook = LogHook())
      hook->LogError(nullptr, "[INVOKE] %s: %s\n%s.%s(%s)",
                     {ExceptionClassName(e), std::string(e.what()), ClassNameOf(objClass), method.Name,
                      DescribeCallArgs(aCall)});
    throw;
  }
}

std::string DescribeCallArgs(const TCallDescriptor& aCall) {
  if (aCall.FMethod == nullptr) return {};
  const std::vector<TRemoteParamInfo>& params = aCall.FMethod->Params;
  // On the calling side the first argument is the interface itself.
  const size_t offset = aCall.FArgs.size() == params.size() + 1 ? 1 : 0;
  int width = 0;
  for (const TRemoteParamInfo& p : params) width = std::max(width, static_cast<int>(p.Name.size()) + 1);
  std::string out;
  for (size_t i = 0; i < params.size(); ++i) {
    std::string text;
    const TRemoteValue* value = i + offset < aCall.FArgs.size() ? &aCall.FArgs[i + offset] : nullptr;
    if (params[i].Secret)
      text = Format("<secret, %d bytes>", static_cast<int64_t>(value ? RemoteValueSize(*value) : 0));
    else if (!value || !RemoteValueText(*value, text))
      text = "<Value cannot be converted to display string>";
    if (i) out += "\n";
    out += Format("    %-*s %s", width, params[i].Name + ":", text);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Interface checks
// ---------------------------------------------------------------------------

const TRemoteInterfaceDesc& GetRemoteInterfaceType(const TGUID& AIID) {
  TInterfaceTypeInfo info;
  if (!InvokeRegistry().GetInterfaceTypeInfo(AIID, info)) throw EAssertionFailed("Invalid interface GUID");
  if (info.Remote == nullptr) throw EAssertionFailed("No interface type");
  return *info.Remote;
}

namespace {
bool AcceptedKind(TRemoteTypeKind AKind) {
  switch (AKind) {
    case TRemoteTypeKind::tkInteger:
    case TRemoteTypeKind::tkChar:
    case TRemoteTypeKind::tkEnumeration:
    case TRemoteTypeKind::tkFloat:
    case TRemoteTypeKind::tkWChar:
    case TRemoteTypeKind::tkLString:
    case TRemoteTypeKind::tkInterface:
    case TRemoteTypeKind::tkInt64:
    case TRemoteTypeKind::tkUString:
      return true;
    default:
      return false;
  }
}
}  // namespace

void CheckRemoteInterface(const TRemoteInterfaceDesc* AIntfMD) {
  if (AIntfMD == nullptr) throw EAssertionFailed("Invalid interface");
  const std::string intf(AIntfMD->Name);
  for (const TRemoteMethodInfo& m : AIntfMD->Methods) {
    if (m.HasResult) throw EQ3XException(Format("f %s.%s", intf, m.Name));
    for (const TRemoteParamInfo& p : m.Params) {
      if (p.Mode == TRemoteParamMode::pmVar || p.Mode == TRemoteParamMode::pmOut)
        throw EQ3XException(Format("pov %s.%s p=%s", intf, m.Name, p.Name));
      Q3X_ASSERT(p.Type != nullptr, "pi");
      if (!AcceptedKind(p.Type->Kind)) throw EQ3XException(Format("pk %s.%s p=%s", intf, m.Name, p.Name));
    }
  }
}

int32_t RemoteParamTypeSize(const TRemoteTypeInfo& AType) {
  auto ordSize = [](TRemoteOrdType o) {
    switch (o) {
      case TRemoteOrdType::otSByte:
      case TRemoteOrdType::otUByte:
        return 1;
      case TRemoteOrdType::otSWord:
      case TRemoteOrdType::otUWord:
        return 2;
      default:
        return 4;
    }
  };
  switch (AType.Kind) {
    case TRemoteTypeKind::tkInteger:
    case TRemoteTypeKind::tkEnumeration:
    case TRemoteTypeKind::tkSet:
      return ordSize(AType.OrdType);
    case TRemoteTypeKind::tkChar:
      return 1;
    case TRemoteTypeKind::tkWChar:
      return 2;
    case TRemoteTypeKind::tkFloat:
      switch (AType.FloatType) {
        case TRemoteFloatType::ftSingle:
          return 4;
        case TRemoteFloatType::ftDouble:
        case TRemoteFloatType::ftComp:
        case TRemoteFloatType::ftCurr:
          return 8;
        default:
          break;
      }
      break;
    case TRemoteTypeKind::tkMethod:
    case TRemoteTypeKind::tkVariant:
      return 16;
    case TRemoteTypeKind::tkInt64:
      return 8;
    case TRemoteTypeKind::tkArray:
    case TRemoteTypeKind::tkRecord:
      return AType.Size;
    case TRemoteTypeKind::tkString:
    case TRemoteTypeKind::tkClass:
    case TRemoteTypeKind::tkLString:
    case TRemoteTypeKind::tkWString:
    case TRemoteTypeKind::tkInterface:
    case TRemoteTypeKind::tkDynArray:
    case TRemoteTypeKind::tkUString:
    case TRemoteTypeKind::tkClassRef:
      return 8;
    default:
      break;
  }
  Q3X_ASSERT(false, "Unsupported type");
  return -1;
}

}  // namespace q3x
