// The explicit teardown step: an owner calls Finalize before it drops its
// last reference; a Finalize override drops the references the object holds.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XIsFinalized : virtual IInterface {
  Q3X_INTERFACE(IQ3XIsFinalized, IInterface, "{F76767F8-220D-4CF9-A11F-17858E82833A}")
  virtual bool IsFinalized() = 0;
};

struct IQ3XFinalizable : virtual IInterface {
  Q3X_INTERFACE(IQ3XFinalizable, IInterface, "{5AC62A86-CCFC-4F8B-B516-D90794177957}")
  virtual void Finalize() = 0;
};

// Calls Finalize when AIntf supports IQ3XFinalizable; nothing otherwise.
template <class P>
void FinalizeIntf(const Ptr<P>& AIntf) {
  if (Ptr<IQ3XFinalizable> f; Supports<IQ3XFinalizable>(AIntf, f)) f->Finalize();
}

// FinalizeIntf, then clears the variable.
template <class P>
void FinalizeAndNil(Ptr<P>& AIntf) {
  FinalizeIntf(AIntf);
  AIntf.reset();
}

// IsFinalized of the IQ3XIsFinalized that AIntf supports; false without one.
template <class P>
bool IsIntfFinalized(const Ptr<P>& AIntf) {
  Ptr<IQ3XIsFinalized> f;
  return Supports<IQ3XIsFinalized>(AIntf, f) && f->IsFinalized();
}

}  // namespace q3x
