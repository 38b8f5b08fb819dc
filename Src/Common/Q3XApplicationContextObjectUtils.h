// Fetching a named interface entry of the application context as a given
// interface, in one step.
#pragma once

#include <string>

#include "Common/Q3XApplicationContext.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// Sets *AIntf to nil, then to the entry registered under AObjectName as
// AIID. False (and nil) when the name is unknown or its entry lacks AIID. A
// nil context fails an assertion.
bool TryGetContextObject(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AObjectName,
                         const TGUID& AIID, void** AIntf);

template <Interface I>
bool TryGetContextObject(const Ptr<IQ3XApplicationContext>& AContext, const std::string& AObjectName,
                         Ptr<I>& AIntf) {
  void* pv = nullptr;
  AIntf.reset();
  bool ok = TryGetContextObject(AContext, AObjectName, I::IID, &pv);
  if (ok) AIntf = Ptr<I>::Adopt(static_cast<I*>(pv));
  return ok;
}

// The entry registered under AName as I; nil when the name is unknown or
// its entry is no I.
template <Interface I>
Ptr<I> ContextObjectAs(const Ptr<IQ3XApplicationContext>& AContext, const char* AName) {
  return Query<I>(AContext->GetContextObjectIntf(AName));
}

}  // namespace q3x
