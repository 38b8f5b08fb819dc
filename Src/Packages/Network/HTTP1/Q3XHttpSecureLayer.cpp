#include "Packages/Network/HTTP1/Q3XHttpSecureLayer.h"

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "Packages/Network/Security/Q3XSecureSocket.h"
#include "Packages/Network/Security/Q3XSecureSocketAsio.h"

namespace q3x::http_secure_layer_detail {

class TSecureLayerTls final : public IQ3XHttpTlsLayer {
 public:
  explicit TSecureLayerTls(Ptr<TQ3XClientSecureLayer> ALayer) : FLayer(std::move(ALayer)) {}
  boost::asio::ssl::context& Context() override { return SecureLayerContext(*FLayer); }
  void PrepareConnection(SSL* ASsl, const std::string& AHost) override {
    // The certificate must name the host of the request.
    FLayer->SetHost(AHost);
    FLayer->SetURIToCheck("https://" + HttpUriHost(AHost) + "/");
    PrepareSecureHandshake(*FLayer, ASsl);
  }
  bool PinRefused() const override { return FLayer->PinRefused(); }

 private:
  Ptr<TQ3XClientSecureLayer> FLayer;
};

}  // namespace q3x::http_secure_layer_detail

namespace q3x {

std::unique_ptr<IQ3XHttpTlsLayer> CreateHttpSecureLayer(bool ACompatibility) {
  Ptr<TQ3XClientSecureLayer> layer;
  if (ACompatibility)
    layer = Make<TQ3XClientSecureLayerCompat>();
  else
    layer = Make<TQ3XClientSecureLayer>();
  return std::make_unique<http_secure_layer_detail::TSecureLayerTls>(std::move(layer));
}

}  // namespace q3x
