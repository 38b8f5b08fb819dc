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

#include "WebServices/Async/Q3XAsyncService.h"

// A facade method of an interface: it returns a new operation, not started.
#define Q3X_ASYNC_DECLARE(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) \
  virtual Ptr<IQ3XAsyncServiceOperation> METHOD PARAMS = 0;

// The name of a row's method, for walking a table.
#define Q3X_ASYNC_METHOD_NAME(METHOD, CALL, CLIENT, CLIENT_METHOD, ANSWER, TAG, PARAMS, ARGS) #METHOD,
