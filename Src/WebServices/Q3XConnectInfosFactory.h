// The maker of connect infos: each call gives a new, empty instance.
#pragma once

#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

struct IQ3XConnectInfosFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectInfosFactory, IInterface, "{7EC539F9-C7EF-4F70-8E44-2C31CF0A341A}")
  virtual Ptr<IQ3XConnectInfos> CreateConnectInfos() = 0;
};

class TQ3XConnectInfosFactory : public TInterfacedObject, public IQ3XConnectInfosFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConnectInfosFactory)
  Ptr<IQ3XConnectInfos> CreateConnectInfos() override { return q3x::CreateConnectInfos(); }
};

}  // namespace q3x
