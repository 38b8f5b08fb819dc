// An object implementing an interface type from named procedures and
// functions, bound at run time. Each interface that may be bound declares,
// next to itself, one table of its methods (TQ3XBindTable<T>): each method's
// name, result type and text form, and a dispatch class implementing T by
// handing every call, by method name, to the binder. A binding is checked
// against the table: a name T lacks, or a result type that differs, is
// logged at ERROR and binds nothing. Names compare without regard to case.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

struct TQ3XBindMethod {
  std::string_view Name;
  std::type_index Result;
  // The method as its declaration reads, for the mismatch message.
  std::string_view Text;
};

// A procedure type's text form, as the mismatch message shows it.
template <class R>
std::string_view BindInvokeText() {
  return "function Invoke: <result>";
}
template <>
inline std::string_view BindInvokeText<void>() {
  return "procedure Invoke";
}

// Specialised for each bindable T:
//   static constexpr std::string_view Name;
//   static std::span<const TQ3XBindMethod> Methods();
//   struct TDispatch : T { virtual std::any Invoke(std::string_view AName) = 0; … T's methods … };
template <class T>
struct TQ3XBindTable;

template <class T>
class TQ3XBind final : public TInterfacedObject, public TQ3XBindTable<T>::TDispatch {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, T)
  using TTable = TQ3XBindTable<T>;

  TQ3XBind& Proc(std::string_view AName, std::function<void()> AProc) {
    if (Fits<void>(AName))
      FFuncs[AsciiLowerCopy(AName)] = [p = std::move(AProc)] {
        p();
        return std::any();
      };
    return *this;
  }
  template <class R>
  TQ3XBind& Func(std::string_view AName, std::function<R()> AFunc) {
    if (Fits<R>(AName)) FFuncs[AsciiLowerCopy(AName)] = [f = std::move(AFunc)] { return std::any(f()); };
    return *this;
  }
  Ptr<T> Intf() { return Ptr<T>(static_cast<T*>(this)); }

  // The bound handler's result for the method AName; empty when none is
  // bound.
  std::any Invoke(std::string_view AName) override {
    auto it = FFuncs.find(AsciiLowerCopy(AName));
    return it == FFuncs.end() ? std::any() : it->second();
  }

 private:
  template <class R>
  bool Fits(std::string_view AName) {
    for (const TQ3XBindMethod& m : TTable::Methods()) {
      if (!SameTextAscii(m.Name, AName)) continue;
      if (m.Result == std::type_index(typeid(R))) return true;
      LogHook()->LogError(this, "[BIND] %s\nintf: %s\nproc: %s",
                          {std::string(TTable::Name), std::string(m.Text), std::string(BindInvokeText<R>())});
      return false;
    }
    LogHook()->LogError(this, "[BIND] %s does not define %s",
                        {std::string(TTable::Name), std::string(AName)});
    return false;
  }

  std::map<std::string, std::function<std::any()>> FFuncs;
};

// The bound result of AName as R: R's empty value when nothing is bound.
template <class R>
R BindResult(const std::any& AValue) {
  const R* r = std::any_cast<R>(&AValue);
  return r ? *r : R{};
}

}  // namespace q3x
