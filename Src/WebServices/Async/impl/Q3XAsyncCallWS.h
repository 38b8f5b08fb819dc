// The call objects of the facades, made from the facade's table (see
// Q3XAsyncFacadeTable.h): a class TQ3XCallWS_<Call> per row, holding the
// arguments in order (strings and arrays as copies, numbers as values,
// interfaces as counted references, so an object is read as it is when the
// call runs), or, for the closure facades, a closure capturing the same
// values. When the call runs on a pool thread it converts the service to
// the client interface (an object without it raises, and the observer gets
// the error object), calls the client method with the stored values and
// answers as the row's Answer says.
#pragma once

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "WebServices/Async/Q3XAsyncFacadeTable.h"
#include "WebServices/Q3XWebServiceResult.h"
#include "WebServices/impl/Q3XWebServiceErrorImpl.h"

namespace q3x {

// What the observer receives when the client method returns.
enum class TQ3XCallAnswer {
  Result,           // the method's result object itself (nil delivers nothing)
  Success,          // a new TQ3XWebServiceSuccess (methods without a result)
  ResultOrSuccess,  // the result, or a new TQ3XWebServiceSuccess when it is nil
  Boolean,          // the Boolean result in a new TQ3XBoolean
  Int64,            // the 64-bit result in a new TQ3XInt64
  StringArray,      // the array of texts in a new TQ3XStringDynArray
  True,             // a new TQ3XBoolean holding True (methods without a result)
};

namespace async_call {

template <class M>
struct TClientMethod;

template <class R, class C, class... A>
struct TClientMethod<R (C::*)(A...)> {
  using Client = C;
  using Result = R;
  // The stored values: what the method takes, as owned copies.
  using Fields = std::tuple<std::remove_cvref_t<A>...>;
};

// The service a call is given is required; an empty tag asserts it without
// a tag of its own.
inline void AssertService(const Ptr<IQ3XWebService>& AService, const char* ATag) {
  if (*ATag)
    Q3X_ASSERT(AService, ATag);
  else
    Q3X_ASSERT(AService);
}

template <TQ3XCallAnswer Kind, class R>
IInterfacePtr AnswerOf(R&& AResult) {
  if constexpr (Kind == TQ3XCallAnswer::Result) {
    return IInterfacePtr(std::forward<R>(AResult));
  } else if constexpr (Kind == TQ3XCallAnswer::ResultOrSuccess) {
    if (AResult) return IInterfacePtr(std::forward<R>(AResult));
    return IInterfacePtr(Ptr<IQ3XWebServiceSuccess>(Make<TQ3XWebServiceSuccess>()));
  } else if constexpr (Kind == TQ3XCallAnswer::Boolean) {
    return IInterfacePtr(Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(static_cast<bool>(AResult))));
  } else if constexpr (Kind == TQ3XCallAnswer::Int64) {
    return IInterfacePtr(Ptr<IQ3XInt64>(Make<TQ3XInt64>(static_cast<int64_t>(AResult))));
  } else {
    static_assert(Kind == TQ3XCallAnswer::StringArray, "this answer is for methods without a result");
    return IInterfacePtr(Ptr<IQ3XStringDynArray>(Make<TQ3XStringDynArray>(
        std::make_shared<const std::vector<std::string>>(std::forward<R>(AResult)))));
  }
}

// Converts AService to the method's client, calls the method with AFields
// and answers as Kind says.
template <auto Method, TQ3XCallAnswer Kind>
IInterfacePtr Invoke(const Ptr<IQ3XWebService>& AService,
                     typename TClientMethod<decltype(Method)>::Fields& AFields) {
  using TMethod = TClientMethod<decltype(Method)>;
  const Ptr<typename TMethod::Client> client = As<typename TMethod::Client>(AService);
  if constexpr (std::is_void_v<typename TMethod::Result>) {
    static_assert(Kind == TQ3XCallAnswer::Success || Kind == TQ3XCallAnswer::True,
                  "a method without a result answers Success or True");
    std::apply([&](auto&... AField) { (client.get()->*Method)(AField...); }, AFields);
    if constexpr (Kind == TQ3XCallAnswer::True)
      return IInterfacePtr(Ptr<IQ3XBoolean>(Make<TQ3XBoolean>(true)));
    else
      return IInterfacePtr(Ptr<IQ3XWebServiceSuccess>(Make<TQ3XWebServiceSuccess>()));
  } else {
    return AnswerOf<Kind>(
        std::apply([&](auto&... AField) { return (client.get()->*Method)(AField...); }, AFields));
  }
}

// The common part of the call classes; each row's class adds its declared
// name and its assertion tag.
template <auto Method, TQ3XCallAnswer Kind>
class TQ3XWSCall : public TInterfacedObject, public IQ3XAsyncWSCall {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncWSCall)
  template <class... A>
  explicit TQ3XWSCall(A&&... AArgs) : FFields(std::forward<A>(AArgs)...) {}

 protected:
  IInterfacePtr Run(const Ptr<IQ3XWebService>& AService) { return Invoke<Method, Kind>(AService, FFields); }

 private:
  typename TClientMethod<decltype(Method)>::Fields FFields;
};

// The closure call of a row: captures the values and runs the method in the
// closure adapter, which has preset a success object and turns what the
// method raises into its error object.
template <auto Method, TQ3XCallAnswer Kind>
struct TClosureCall {
  const char* Tag;
  template <class... A>
  Ptr<IQ3XAsyncWSCall> operator()(A&&... AArgs) const {
    return closure::IQ3XAsyncWSCall(
        [tag = Tag, fields = typename TClientMethod<decltype(Method)>::Fields(std::forward<A>(AArgs)...)](
            const Ptr<IQ3XWebService>& AService, IInterfacePtr& AResult) mutable {
          AssertService(AService, tag);
          IInterfacePtr answer = Invoke<Method, Kind>(AService, fields);
          // A method without a result keeps the preset success object.
          if constexpr (Kind != TQ3XCallAnswer::Success) AResult = std::move(answer);
        });
  }
};

}  // namespace async_call

// The same method in the facade's class.
#define Q3X_ASYNC_OVERRIDE(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS override;

// The call class of a row: TQ3XCallWS_<CALL>, whose declared name is what
// the operation-list log prints.
#define Q3X_ASYNC_CALL_CLASS(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS)          \
  class TQ3XCallWS_##CALL final                                                                       \
      : public ::q3x::async_call::TQ3XWSCall<&CLIENT::CLIENT_METHOD, ::q3x::TQ3XCallAnswer::ANSWER> { \
   public:                                                                                            \
    using TQ3XWSCall::TQ3XWSCall;                                                                     \
    Q3X_CLASS_NAME(TQ3XCallWS_##CALL)                                                                 \
    ::q3x::IInterfacePtr CallWS(const ::q3x::Ptr<::q3x::IQ3XWebService>& AService) override {         \
      ::q3x::async_call::AssertService(AService, TAG);                                                \
      return Run(AService);                                                                           \
    }                                                                                                 \
  };

// The facade method of a row over its call class: a new operation, not
// started.
#define Q3X_ASYNC_DEFINE_CALL(CLASS, METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  Ptr<IQ3XAsyncServiceOperation> CLASS::METHOD PARAMS {                                              \
    return CreateOperation(MakeAs<IQ3XAsyncWSCall, TQ3XCallWS_##CALL> ARGS);                         \
  }

// The facade method of a row over a closure call.
#define Q3X_ASYNC_DEFINE_CLOSURE(CLASS, METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS)    \
  Ptr<IQ3XAsyncServiceOperation> CLASS::METHOD PARAMS {                                                    \
    return CreateOperation(                                                                                \
        ::q3x::async_call::TClosureCall<&CLIENT::CLIENT_METHOD, ::q3x::TQ3XCallAnswer::ANSWER>{TAG} ARGS); \
  }

}  // namespace q3x
