// The HTTP client's https connections through the program's client secure
// layers: the layer's TLS context, its host check and its verify handler.
#pragma once

#include <memory>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"

namespace q3x {

class TQ3XClientSecureLayer;

// A TLS set-up over a new TQ3XClientSecureLayer, or over its compatibility
// variant when ACompatibility is set.
std::unique_ptr<IQ3XHttpTlsLayer> CreateHttpSecureLayer(bool ACompatibility);

}  // namespace q3x
