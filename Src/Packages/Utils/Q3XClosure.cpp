#include "Packages/Utils/Q3XClosure.h"

#include <memory>

#include "Packages/Utils/Q3XFormat.h"

namespace q3x {

void TObserverCallback::Update(const IInterfacePtr& AObservable) {
  Ptr<q3x::IQ3XObserver> self(this);  // alive for the whole call
  if (FCallBack) FCallBack(AObservable);
}

bool TObserverCallback::GetAs(const TGUID& AIID, void** AIntf) {
  *AIntf = nullptr;
  return QueryInterface(AIID, AIntf) == S_OK;
}

namespace closure {

namespace {
// The interfaces a binder keeps alive, shared by every copy of the closure.
using TKeepAlive = std::shared_ptr<const std::vector<IInterfacePtr>>;
}  // namespace

TProc Bind(TProc AProc, std::vector<IInterfacePtr> AKeepAlive) {
  return [proc = std::move(AProc),
          keep = TKeepAlive(std::make_shared<const std::vector<IInterfacePtr>>(std::move(AKeepAlive)))]() {
    if (proc) proc();
  };
}

TProcIntf BindIntf(TProcIntf AProc, std::vector<IInterfacePtr> AKeepAlive) {
  return [proc = std::move(AProc), keep = TKeepAlive(std::make_shared<const std::vector<IInterfacePtr>>(
                                       std::move(AKeepAlive)))](const IInterfacePtr& AIntf) {
    if (proc) proc(AIntf);
  };
}

Ptr<q3x::IQ3XObserver> IQ3XObserver(TProcIntf ACallBack, std::vector<IInterfacePtr> AKeepAlive) {
  if (ACallBack) ACallBack = BindIntf(std::move(ACallBack), std::move(AKeepAlive));
  return Ptr<q3x::IQ3XObserver>(Make<TObserverCallback>(std::move(ACallBack)));
}

::q3x::TNotifyEvent TNotifyEvent(std::function<void(TObject*)> AProc) {
  return [proc = std::move(AProc)](TObject* Sender) { proc(Sender); };
}

void RaiseDoesNotImplement(const IInterfacePtr& AObject, std::string_view AInterfaceName) {
  std::string cls = "nil";
  if (auto* obj = dynamic_cast<TObject*>(AObject.get())) cls = obj->ClassName();
  throw EClosure(Format("%s does not implement interface %s", cls, AInterfaceName));
}

}  // namespace closure
}  // namespace q3x
