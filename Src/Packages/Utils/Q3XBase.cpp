#include "Packages/Utils/Q3XBase.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

std::string TGUID::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3, D4[0],
                D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
  return buf;
}

void TGUID::ToBytes(uint8_t out[16]) const {
  out[0] = uint8_t(D1);
  out[1] = uint8_t(D1 >> 8);
  out[2] = uint8_t(D1 >> 16);
  out[3] = uint8_t(D1 >> 24);
  out[4] = uint8_t(D2);
  out[5] = uint8_t(D2 >> 8);
  out[6] = uint8_t(D3);
  out[7] = uint8_t(D3 >> 8);
  for (int i = 0; i < 8; ++i) out[8 + i] = D4[i];
}

TGUID TGUID::FromBytes(const uint8_t in[16]) {
  TGUID g;
  g.D1 = uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
  g.D2 = uint16_t(in[4] | in[5] << 8);
  g.D3 = uint16_t(in[6] | in[7] << 8);
  for (int i = 0; i < 8; ++i) g.D4[i] = in[8 + i];
  return g;
}

void RaiseIntfCastError() { throw EIntfCastError("Interface not supported"); }

std::string DemangledName(const char* AMangled, int* AStatus) {
  int status = 0;
  char* dem = abi::__cxa_demangle(AMangled, nullptr, nullptr, &status);
  std::string out = (status == 0 && dem) ? dem : "";
  std::free(dem);
  if (AStatus) *AStatus = status;
  return out;
}

std::string TypeNameWithoutNamespaces(const std::type_info& ATypeInfo) {
  const std::string demangled = DemangledName(ATypeInfo.name());
  const std::string_view full = demangled.empty() ? std::string_view(ATypeInfo.name()) : demangled;
  constexpr std::string_view kAnonymous = "(anonymous namespace)";
  std::string out;
  out.reserve(full.size());
  for (size_t i = 0; i < full.size(); ++i) {
    if (full.compare(i, 2, "::") != 0) {
      out += full[i];
      continue;
    }
    // A qualifier ends here: drop it (the name or "(anonymous namespace)"
    // written just before, with the parameter list of an enclosing function
    // or the arguments of an enclosing template) and the "::".
    if (out.ends_with(kAnonymous)) {
      out.resize(out.size() - kAnonymous.size());
    } else {
      for (int depth = 0; !out.empty(); out.pop_back()) {
        const char c = out.back();
        if (c == ')' || c == '>')
          ++depth;
        else if ((c == '(' || c == '<') && depth > 0)
          --depth;
        else if (depth == 0 && !(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
          break;
      }
    }
    ++i;
  }
  return out;
}

namespace {

struct ClassNameCache {
  std::shared_mutex lock;
  std::unordered_map<std::type_index, std::string> names;
};

ClassNameCache& ClassNameCacheOfProcess() {
  static ClassNameCache* cache = new ClassNameCache;  // lives until exit, also for late loggers
  return *cache;
}

}  // namespace

std::string TObject::ClassName() const {
  const std::type_info& ti = typeid(*this);
  ClassNameCache& c = ClassNameCacheOfProcess();
  {
    std::shared_lock rl(c.lock);
    auto it = c.names.find(ti);
    if (it != c.names.end()) return it->second;
  }
  std::string name = TypeNameWithoutNamespaces(ti);
  std::unique_lock wl(c.lock);
  return c.names.emplace(ti, std::move(name)).first->second;
}

std::string ClassNameOf(const TObject* obj) { return obj ? obj->ClassName() : std::string("-"); }

HRESULT TInterfacedObject::QueryInterface(const TGUID& iid, void** obj) noexcept {
  if (iid == IInterface::IID) {
    *obj = static_cast<IInterface*>(this);
    AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TInterfacedObject::Release() noexcept {
  int32_t n = DecRef();
  if (n == 0) Destroy();
  return n;
}

void TInterfacedObject::Destroy() noexcept {
  BeforeDestruction();
  delete this;
}

}  // namespace q3x
