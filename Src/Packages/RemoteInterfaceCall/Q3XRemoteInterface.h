// Declaring an interface that is called across sites. One list names its
// methods in protocol order, each with its typed, named parameters; from it
// come the abstract interface, the method table that the registry holds
// (slot indexes from 3, parameter names, wire types, the "secret" marks and
// the callers the invoker uses) and the implementation that proxy clients
// present, which turns every call into a call descriptor.
//
//   #define Q3X_IQ3XPing_METHODS(M) M(Ping, Q3X_PARAM(int32_t, ACount))
//       M(Login, Q3X_PARAM(std::string, ALogin) Q3X_SECRET(std::string, APassword))
//   (one macro: every line but the last ends with a backslash)
//   Q3X_REMOTE_INTERFACE(IQ3XPing, "{...}", Q3X_IQ3XPing_METHODS)
//
// Remote calls are one way: methods return nothing, and the parameters are
// taken by value or const reference. A parameter type outside the wire
// types (TRemoteTypeOf) does not compile. The interface derives from
// IInterface directly, as the method index on the wire requires.
#pragma once

#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Packages/RemoteInterfaceCall/Q3XVirtualInterface.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"

namespace q3x {

struct TRemoteParamName {
  const char* Name;
  bool Secret;
};

namespace detail {

template <class M>
struct TRemoteMethodTraits;
template <class C, class... A>
struct TRemoteMethodTraits<void (C::*)(A...)> {
  using Interface = C;
  using Args = std::tuple<std::remove_cvref_t<A>...>;
  static constexpr size_t Count = sizeof...(A);
};

template <auto M, class Tuple, size_t... Is>
void CallRemoteMethod(void* AIntf, const TRemoteValue* AArgs, std::index_sequence<Is...>) {
  using C = typename TRemoteMethodTraits<decltype(M)>::Interface;
  const Ptr<C> intf = Ptr<C>::Adopt(static_cast<C*>(AIntf));
  (intf.get()->*M)(TRemoteTypeOf<std::tuple_element_t<Is, Tuple>>::From(AArgs[Is])...);
}

template <auto M>
void CallRemote(void* AIntf, const TRemoteValue* AArgs) {
  using T = TRemoteMethodTraits<decltype(M)>;
  CallRemoteMethod<M, typename T::Args>(AIntf, AArgs, std::make_index_sequence<T::Count>());
}

template <class Tuple, size_t... Is>
std::vector<TRemoteParamInfo> RemoteParams(const std::vector<TRemoteParamName>& ANames,
                                           std::index_sequence<Is...>) {
  return {TRemoteParamInfo{ANames[Is].Name, TRemoteParamMode::pmConst,
                           &TRemoteTypeOf<std::tuple_element_t<Is, Tuple>>::Info, ANames[Is].Secret}...};
}

template <auto M>
TRemoteMethodInfo RemoteMethod(const char* AName, int32_t AIndex, std::vector<TRemoteParamName> ANames) {
  using T = TRemoteMethodTraits<decltype(M)>;
  using C = typename T::Interface;
  TRemoteMethodInfo m;
  m.Name = AName;
  m.Index = AIndex;
  m.Params = RemoteParams<typename T::Args>(ANames, std::make_index_sequence<T::Count>());
  m.Call = &CallRemote<M>;
  m.InterfaceIID = C::IID;
  m.InterfaceName = C::InterfaceName;
  return m;
}

// The base of the generated implementations: references count on the
// owner, queries for other interfaces go to the owner.
template <class I>
class TRemoteVirtualImplBase : public I, public TQ3XInternalVirtualInterface {
 public:
  explicit TRemoteVirtualImplBase(TQ3XVirtualInterface* AOwner) : FOwner(AOwner) {}
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override {
    if (iid == I::IID) {
      *obj = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    return static_cast<IInterface*>(FOwner)->QueryInterface(iid, obj);
  }
  int32_t AddRef() noexcept override { return static_cast<IInterface*>(FOwner)->AddRef(); }
  int32_t Release() noexcept override { return static_cast<IInterface*>(FOwner)->Release(); }
  IInterface* Interface() noexcept override { return static_cast<I*>(this); }

 protected:
  template <class... A>
  void Forward(size_t AMethod, const A&... AArgs) {
    std::vector<TRemoteValue> args;
    args.reserve(sizeof...(A) + 1);
    args.push_back(TRemoteTypeOf<Ptr<I>>::To(Ptr<I>(static_cast<I*>(this))));
    (args.push_back(ToRemoteValue(AArgs)), ...);
    FOwner->HandleCall(I::RemoteDescription().Methods[AMethod], std::move(args));
  }

 private:
  TQ3XVirtualInterface* FOwner;
};

}  // namespace detail

// Parameters of a method in the list.
#define Q3X_PARAM(T, N) (T, N, false)
#define Q3X_SECRET(T, N) (T, N, true)

// Sequence walks over (T, N, S)(T, N, S)...: each element expands to a
// deferred output macro, then the last token is closed with _END.
#define Q3X_RI_EMPTY()
#define Q3X_RI_CAT_(a, b) a##b
#define Q3X_RI_CAT(a, b) Q3X_RI_CAT_(a, b)
#define Q3X_RI_TAIL_(x, ...) __VA_ARGS__
#define Q3X_RI_TAIL(...) Q3X_RI_TAIL_(__VA_ARGS__)

#define Q3X_RI_DECL_OUT(T, N, S) , ::q3x::TRemoteArg<T> N
#define Q3X_RI_DECL_A(T, N, S) Q3X_RI_DECL_OUT Q3X_RI_EMPTY()(T, N, S) Q3X_RI_DECL_B
#define Q3X_RI_DECL_B(T, N, S) Q3X_RI_DECL_OUT Q3X_RI_EMPTY()(T, N, S) Q3X_RI_DECL_A
#define Q3X_RI_DECL_A_END
#define Q3X_RI_DECL_B_END
#define Q3X_RI_DECLS(SEQ) Q3X_RI_TAIL(~Q3X_RI_CAT(Q3X_RI_DECL_A SEQ, _END))

#define Q3X_RI_FWD_OUT(T, N, S) , N
#define Q3X_RI_FWD_A(T, N, S) Q3X_RI_FWD_OUT Q3X_RI_EMPTY()(T, N, S) Q3X_RI_FWD_B
#define Q3X_RI_FWD_B(T, N, S) Q3X_RI_FWD_OUT Q3X_RI_EMPTY()(T, N, S) Q3X_RI_FWD_A
#define Q3X_RI_FWD_A_END
#define Q3X_RI_FWD_B_END
#define Q3X_RI_FWDS(SEQ) Q3X_RI_CAT(Q3X_RI_FWD_A SEQ, _END)

#define Q3X_RI_NAME_OUT(T, N, S) \
  , ::q3x::TRemoteParamName { #N, S }
#define Q3X_RI_NAME_A(T, N, S) Q3X_RI_NAME_OUT Q3X_RI_EMPTY()(T, N, S) Q3X_RI_NAME_B
#define Q3X_RI_NAME_B(T, N, S) Q3X_RI_NAME_OUT Q3X_RI_EMPTY()(T, N, S) Q3X_RI_NAME_A
#define Q3X_RI_NAME_A_END
#define Q3X_RI_NAME_B_END
#define Q3X_RI_NAMES(SEQ) Q3X_RI_TAIL(~Q3X_RI_CAT(Q3X_RI_NAME_A SEQ, _END))

// The passes over the method list.
#define Q3X_RI_M_DECL(NAME, ...) virtual void NAME(Q3X_RI_DECLS(__VA_ARGS__)) = 0;
#define Q3X_RI_M_ENUM(NAME, ...) NAME,
#define Q3X_RI_M_IMPL(NAME, ...)                                     \
  void NAME(Q3X_RI_DECLS(__VA_ARGS__)) override {                    \
    this->Forward(size_t(Q3XMethod::NAME) Q3X_RI_FWDS(__VA_ARGS__)); \
  }
#define Q3X_RI_M_DESC(NAME, ...) \
  d.Methods.push_back(           \
      ::q3x::detail::RemoteMethod<&Q3XSelf::NAME>(#NAME, index++, {Q3X_RI_NAMES(__VA_ARGS__)}));

// The interface NAME with GUIDTEXT and its methods from LIST; its method
// table as NAME::RemoteDescription() (register it at start-up with
// RegisterRemoteInterface<NAME>).
#define Q3X_REMOTE_INTERFACE(NAME, GUIDTEXT, LIST)                                                \
  struct NAME : virtual ::q3x::IInterface {                                                       \
    Q3X_INTERFACE(NAME, ::q3x::IInterface, GUIDTEXT)                                              \
    LIST(Q3X_RI_M_DECL)                                                                           \
    enum class Q3XMethod : size_t { LIST(Q3X_RI_M_ENUM) };                                        \
    static const ::q3x::TRemoteInterfaceDesc& RemoteDescription();                                \
  };                                                                                              \
  class NAME##_VirtualImpl final : public ::q3x::detail::TRemoteVirtualImplBase<NAME> {           \
   public:                                                                                        \
    using Q3XMethod = NAME::Q3XMethod;                                                            \
    using ::q3x::detail::TRemoteVirtualImplBase<NAME>::TRemoteVirtualImplBase;                    \
    LIST(Q3X_RI_M_IMPL)                                                                           \
  };                                                                                              \
  inline const ::q3x::TRemoteInterfaceDesc& NAME::RemoteDescription() {                           \
    static const ::q3x::TRemoteInterfaceDesc desc = [] {                                          \
      using Q3XSelf = NAME;                                                                       \
      ::q3x::TRemoteInterfaceDesc d;                                                              \
      d.Name = #NAME;                                                                             \
      d.IID = NAME::IID;                                                                          \
      int32_t index = 3;                                                                          \
      LIST(Q3X_RI_M_DESC)                                                                         \
      (void)index;                                                                                \
      d.MakeVirtualInterface = [](::q3x::TQ3XVirtualInterface* AOwner) {                          \
        return static_cast<::q3x::TQ3XInternalVirtualInterface*>(new NAME##_VirtualImpl(AOwner)); \
      };                                                                                          \
      return d;                                                                                   \
    }();                                                                                          \
    return desc;                                                                                  \
  }

// Enters the interface and its method table in the invoke registry.
template <class I>
void RegisterRemoteInterface(std::string_view AUnitName) {
  TInterfaceTypeInfo info = InterfaceTypeInfo<I>(AUnitName);
  const TRemoteInterfaceDesc& desc = I::RemoteDescription();
  for (const TRemoteMethodInfo& m : desc.Methods) info.Methods.push_back(m.Name);
  info.Remote = &desc;
  InvokeRegistry().RegisterInterface(info);
}

}  // namespace q3x
