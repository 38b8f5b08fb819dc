#include "Packages/Utils/Q3XSceneModelImpl.h"

namespace q3x {

namespace {
template <class T>
IInterfacePtr AsCloneable(Ptr<T> AObject) {
  return Ptr<IQ3XCloneable>(std::move(AObject));
}
}  // namespace

IInterfacePtr TQ3XWebResult::Clone() { return AsCloneable(Make<TQ3XWebResult>(FURL, FSuccess)); }

TQ3XWebParam::TQ3XWebParam(Ptr<IQ3XString> ATitle, Ptr<IQ3XString> AURL, Ptr<IQ3XString> AScript,
                           Ptr<IQ3XProperties> AParam, Q3XWebViewSurfModeCst ASurfMode)
    : FURL(std::move(AURL)),
      FScript(std::move(AScript)),
      FParam(std::move(AParam)),
      FTitle(std::move(ATitle)),
      FSMode(ASurfMode) {}

IInterfacePtr TQ3XWebParam::Clone() {
  Ptr<TQ3XWebParam> copy = Make<TQ3XWebParam>(FTitle, FURL, FScript, FParam, wmSSO);
  copy->SetProc(FProc);
  return AsCloneable(std::move(copy));
}

IInterfacePtr TQ3XModalParams::Clone() {
  Ptr<TQ3XModalParams> copy = Make<TQ3XModalParams>(FParamIn, FCallback);
  copy->SetParamOut(FParamOut);
  copy->SetScuccess(FSuccess);
  return AsCloneable(std::move(copy));
}

}  // namespace q3x
