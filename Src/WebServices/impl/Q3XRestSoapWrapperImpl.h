// One object over a SOAP service S and a JSON service R: their common helper
// (the proxy-settings retriever reaches both halves' helpers, the service
// port the SOAP half's) and web service. Subclasses answer S and R by the
// halves themselves.
#pragma once

#include <utility>

#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

template <Interface S, Interface R>
class TQ3XRestSoapWrapper : public TInterfacedObject,
                            public IQ3XWebServiceHelper,
                            public virtual IQ3XWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebServiceHelper, IQ3XWebService)
  TQ3XRestSoapWrapper(Ptr<S> ASoap, Ptr<R> ARest) : FSoap(std::move(ASoap)), FRest(std::move(ARest)) {}

  void SetServicePort(const std::string& AWSDL) override {
    if (const Ptr<IQ3XWebServiceHelper> helper = HelperOf(FSoap)) helper->SetServicePort(AWSDL);
  }
  void SetProxySettingsRetriever(const Ptr<IQ3XProxySettingsRetriever>& AProxySettingsRetriever) override {
    FProxySettingsRetriever = AProxySettingsRetriever;
    if (const Ptr<IQ3XWebServiceHelper> helper = HelperOf(FSoap))
      helper->SetProxySettingsRetriever(AProxySettingsRetriever);
    if (const Ptr<IQ3XWebServiceHelper> helper = HelperOf(FRest))
      helper->SetProxySettingsRetriever(AProxySettingsRetriever);
  }
  Ptr<IQ3XProxySettingsRetriever> GetProxySettingsRetriever() override { return FProxySettingsRetriever; }
  // The wrapper has no port of its own.
  Ptr<IInterface> PrepareCall(const TGUID&, Ptr<IInterface>& AServicePortType, bool) override {
    AServicePortType = nullptr;
    return nullptr;
  }
  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return Ptr<IQ3XWebServiceHelper>(this); }

 protected:
  template <class T>
  static Ptr<IQ3XWebServiceHelper> HelperOf(const Ptr<T>& AService) {
    Ptr<IQ3XWebService> service;
    if (!AService || !Supports<IQ3XWebService>(AService, service)) return nullptr;
    return service->GetWebServiceHelper();
  }

  Ptr<IQ3XProxySettingsRetriever> FProxySettingsRetriever;
  Ptr<S> FSoap;
  Ptr<R> FRest;
};

}  // namespace q3x
