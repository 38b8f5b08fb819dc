#include "WebServices/impl/Q3XRESTEngineImpl.h"

namespace q3x {

TQ3XJX2RequestInfos::TQ3XJX2RequestInfos()
    : FHeaders(NewJX2StrValueDic()),
      FPath(NewJX2StrValueDic()),
      FQuery(NewJX2StrValueDic()),
      FManaged(true) {}

const TJX2ClassInfo& TQ3XJX2RequestInfos::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TQ3XJX2RequestInfos", &jx2detail::NewBare<TQ3XJX2RequestInfos>,
                                  IQ3XJX2RequestInfos::IID};
  return info;
}

const TJX2ClassInfo& TQ3XJX2ResponseInfos::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TQ3XJX2ResponseInfos", &jx2detail::NewBare<TQ3XJX2ResponseInfos>,
                                  IQ3XJX2ResponseInfos::IID};
  return info;
}

const TJX2ClassInfo& TQ3XJX2Request::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TQ3XJX2Request", &jx2detail::NewBare<TQ3XJX2Request>, IQ3XJX2Request::IID};
  return info;
}

TQ3XJX2Response::TQ3XJX2Response() : FInfos(MakeAs<IQ3XJX2ResponseInfos, TQ3XJX2ResponseInfos>()) {}

const TJX2ClassInfo& TQ3XJX2Response::JX2ClassInfo() {
  static const TJX2ClassInfo info{"TQ3XJX2Response", &jx2detail::NewBare<TQ3XJX2Response>,
                                  IQ3XJX2Response::IID};
  return info;
}

void TQ3XJX2Response::JX2CopyTo(TIJX2& ADest) {
  jx2detail::CopyField(FInfos, static_cast<TQ3XJX2Response&>(ADest).FInfos);
}

}  // namespace q3x
