// What the HTTP client needs of a TLS layer: the OpenSSL context of its
// connections and the set-up of one connection for a host (name check,
// server name indication). The client runs the handshake itself, under its
// own time-outs. Include only in sources: it brings in Boost.Asio SSL.
#pragma once

#include <openssl/ssl.h>

#include <boost/asio/ssl/context.hpp>
#include <string>

namespace q3x {

class IQ3XHttpTlsLayer {
 public:
  virtual ~IQ3XHttpTlsLayer() = default;
  virtual boost::asio::ssl::context& Context() = 0;
  // Called on the new connection's SSL object before the handshake.
  virtual void PrepareConnection(SSL* ASsl, const std::string& AHost) = 0;
};

}  // namespace q3x
