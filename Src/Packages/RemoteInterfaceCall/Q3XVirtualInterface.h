// Virtual interfaces and call descriptors: the description of every
// interface that is called across sites (found by interface ID), an object
// that implements one such interface and turns each call into a call
// descriptor (the base of the proxy clients), the descriptor, the invoker
// that performs a described call on a local object, and the checks that
// decide whether an interface can be called remotely.
#pragma once

#include <string>
#include <vector>

#include "Packages/Comm/Q3XVirtualInterfaceLock.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteValue.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// One call: the method and its arguments. On the calling side the first
// argument is the interface reference itself, then one per parameter; on
// the receiving side one per parameter.
class TCallDescriptor : public TObject {
 public:
  TCallDescriptor(const TRemoteMethodInfo* aMethod, std::vector<TRemoteValue> aArgs)
      : FMethod(aMethod), FArgs(std::move(aArgs)) {}

  const TRemoteMethodInfo* FMethod;
  std::vector<TRemoteValue> FArgs;
  // Remote methods have no result: it stays empty.
  TRemoteValue FResult;
};

// A received call: keeps every interface argument alive until it is freed.
class TQ3XCallDescriptor : public TCallDescriptor {
 public:
  using TCallDescriptor::TCallDescriptor;
  void AddInterface(const IInterfacePtr& AInterface) { FInterfaceList.push_back(AInterface); }

 private:
  std::vector<IInterfacePtr> FInterfaceList;
};

// An object that implements one registered interface at run time: every
// call made on the interface reaches DoInvoke as a call descriptor.
class TQ3XVirtualInterface : public TQ3XWeakInterfacedObject {
 public:
  explicit TQ3XVirtualInterface(const TGUID& AIID) : FIID(AIID) {}
  ~TQ3XVirtualInterface() override;

  // The first query for the interface's ID makes its implementation (when
  // the invoke registry describes it); the class's own interfaces come
  // before it.
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
  const TGUID& InterfaceIID() const { return FIID; }
  // The dynamic implementation as made by the first query; nil before.
  IInterfacePtr Implementation() { return FInterface ? IInterfacePtr(FInterface->Interface()) : nullptr; }

  // Called by the implementation for every call, on the caller's thread.
  void HandleCall(const TRemoteMethodInfo& AMethod, std::vector<TRemoteValue> AArgs);

 protected:
  virtual void DoInvoke(TCallDescriptor& aCall) = 0;

 private:
  TQ3XInternalVirtualInterface* FInterface = nullptr;
  const TGUID FIID;
};

struct IQ3XInterfaceInvoker : virtual IInterface {
  Q3X_INTERFACE(IQ3XInterfaceInvoker, IInterface, "{3C8E5A17-9B42-4F6D-A1E8-7D0C2B5F9E34}")
  // Performs aCall on Obj; errors are logged with the call's arguments
  // ("[INVOKE]") and raised again.
  virtual void Invoke(const IInterfacePtr& Obj, TCallDescriptor& aCall) = 0;
};

class TQ3XInterfaceInvoker : public TInterfacedObject, public IQ3XInterfaceInvoker {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XInterfaceInvoker)
  void Invoke(const IInterfacePtr& Obj, TCallDescriptor& aCall) override;
};

// One line per parameter: "    %-*s %s" with the name and ":", and the
// value's text ("<Value cannot be converted to display string>" without
// one); a secret parameter is written "<secret, n bytes>".
std::string DescribeCallArgs(const TCallDescriptor& aCall);

// The description of a registered remote interface. Raises
// EAssertionFailed "Invalid interface GUID" when the registry does not
// know AIID, "No interface type" when it knows it without a method table.
const TRemoteInterfaceDesc& GetRemoteInterfaceType(const TGUID& AIID);

// Checks every method of an interface for remote calls; raises at the
// first fault: "Invalid interface" (nil), "f %s.%s" (a function),
// "pov %s.%s p=%s" (var or out), assertion "pi" (no type), "pk %s.%s p=%s"
// (a refused kind). The generated interfaces pass by construction; this
// guards descriptions made by hand.
void CheckRemoteInterface(const TRemoteInterfaceDesc* AIntfMD);

// Bytes of a value of the type (integers and enumerations by storage);
// assertion "Unsupported type" and -1 for the refused kinds.
int32_t RemoteParamTypeSize(const TRemoteTypeInfo& AType);

// The ID of the interface through which a reference is held: remote
// arguments are passed as their declared interface type.
template <Interface I>
bool GetInterfaceIID(const Ptr<I>& AIntf, TGUID& AIID) {
  if (!AIntf) return false;
  AIID = I::IID;
  return true;
}

}  // namespace q3x
