// For network code that runs a TLS handshake through a client secure layer
// on its own Asio stream: the layer's TLS context, and the step that runs
// before each handshake. Include only from network sources.
#pragma once

#include <boost/asio/ssl.hpp>

#include "Packages/Network/Security/Q3XSecureSocket.h"

namespace q3x {

// Build the stream over this context: ssl::stream<...> s(io, SecureLayerContext(layer)).
boost::asio::ssl::context& SecureLayerContext(TQ3XClientSecureLayer& ALayer);
// Sets the server name (SNI) to the layer's checked host name unless it is
// an address, and forgets the intermediates of an earlier handshake.
void PrepareSecureHandshake(TQ3XClientSecureLayer& ALayer, SSL* ASsl);

}  // namespace q3x
