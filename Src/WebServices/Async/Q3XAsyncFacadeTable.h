// The tables the asynchronous facades are written from. Each facade lists
// its methods once, one row per method:
//
//   X(Method, Call, Client, ClientMethod, Answer, Tag, (parameters), (arguments))
//
// Method is the facade method, Call the name of its call class after
// "TQ3XCallWS_", Client and ClientMethod the blocking client method it runs,
// Answer what the observer receives on success (Result: the client's
// result object, nil delivering nothing; Success: a TQ3XWebServiceSuccess;
// ResultOrSuccess: the result, or a success object when it is nil; Boolean,
// Int64, StringArray: the result boxed in a TQ3XBoolean, TQ3XInt64 or
// TQ3XStringDynArray; True: a TQ3XBoolean holding True), Tag the assertion
// tag of a missing service ("" for none). A failure reaches the observer as
// an error object. The interface declares its
// methods from the table, the facade's class defines them and makes its
// call objects from the same rows, and the tests walk them.
#pragma once

#include <type_traits>

#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/Q3XWebServiceResult.h"

// A facade method of an interface: it returns a new operation, not started.
#define Q3X_ASYNC_DECLARE(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  virtual Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS = 0;

// The name of a row's method, for walking a table.
#define Q3X_ASYNC_METHOD_NAME(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) #METHOD,

// How the facades over the JSON services are written: each facade lists its
// methods once, in slot order, as rows of an X-macro table
//   X(Name, (parameters), (captures), answer interface, service call)
// from which the interface's slots, the class's overrides and the bodies of
// the calls are all made, so they cannot drift apart. The capture list is a
// lambda capture by value: numbers, texts and enumeration values as they are
// at the method call, interfaces as counted references (the call sees their
// state when it runs), arrays as a copy made at the method call and secure
// strings as secure copies. The service call is an expression over the
// service object `S`, already converted to the facade's client interface;
// its result, if any, becomes the operation's result, a call without result
// leaves the success object the closure adapter presets.

#define Q3X_AF_ARGS(...) __VA_ARGS__

// One slot of the interface.
#define Q3X_AF_DECLARE(Name, Params, Captures, Answer, Call) \
  virtual ::q3x::Ptr<::q3x::IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) = 0;

// Its override in the class.
#define Q3X_AF_OVERRIDE(Name, Params, Captures, Answer, Call) \
  ::q3x::Ptr<::q3x::IQ3XAsyncServiceOperation> Name(Q3X_AF_ARGS Params) override;

// Its signature as text, for the invoke registry.
#define Q3X_AF_SIGNATURE(Name, Params, Captures, Answer, Call) #Name #Params,

// Its body; the implementing unit defines Q3X_AF_CLASS and Q3X_AF_CLIENT
// (the client interface) around the expansion.
#define Q3X_AF_DEFINE(Name, Params, Captures, Answer, Call)                             \
  ::q3x::Ptr<::q3x::IQ3XAsyncServiceOperation> Q3X_AF_CLASS::Name(Q3X_AF_ARGS Params) { \
    return CreateOperation(::q3x::closure::IQ3XAsyncWSCall(                             \
        [Q3X_AF_ARGS Captures](const ::q3x::Ptr<::q3x::IQ3XWebService>& AService,       \
                               ::q3x::IInterfacePtr& AResult) {                         \
          const ::q3x::Ptr<Q3X_AF_CLIENT> S = ::q3x::As<Q3X_AF_CLIENT>(AService);       \
          ::q3x::async_facade::SetCallResult(AResult, [&] { return Call; });            \
        }));                                                                            \
  }

namespace q3x::async_facade {

// Runs ACall; a result replaces the preset success object.
template <class F>
void SetCallResult(IInterfacePtr& AResult, F&& ACall) {
  if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
    ACall();
  } else {
    AResult = IInterfacePtr(ACall());
  }
}

}  // namespace q3x::async_facade
