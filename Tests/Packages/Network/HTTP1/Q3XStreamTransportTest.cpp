#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Packages/Network/HTTP1/Q3XStreamTransport.h"

namespace q3x {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// A plain connection over loopback: the transport as client, a bare socket
// as the peer.
struct StreamTransport : ::testing::Test {
  void Connect(TQ3XStreamTransport& ATransport) {
    Acceptor.emplace(Io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    tcp::resolver resolver(Io);
    const auto endpoints = resolver.resolve("127.0.0.1", std::to_string(Acceptor->local_endpoint().port()));
    std::optional<boost::beast::error_code> connected;
    ATransport.AsyncConnect(endpoints, [&](boost::beast::error_code AError) { connected = AError; });
    Acceptor->async_accept(Peer, [](boost::beast::error_code) {});
    Io.run();
    Io.restart();
    ASSERT_TRUE(connected.has_value());
    ASSERT_FALSE(*connected) << connected->message();
    ASSERT_TRUE(Peer.is_open());
  }

  asio::io_context Io;
  std::optional<tcp::acceptor> Acceptor;
  tcp::socket Peer{Io};
};

// More buffers than one write passes on at once, of many sizes: the
// composed write completes them all, every byte once and in order; and a
// read into more buffers than one read takes fills them in order too.
TEST_F(StreamTransport, SequencesOfManyBuffersTravelWholeAndInOrder) {
  TQ3XStreamTransport transport(asio::make_strand(Io));
  Connect(transport);
  if (HasFatalFailure()) return;

  std::vector<std::string> pieces;
  std::string sent;
  for (int i = 0; i < 3 * static_cast<int>(TQ3XStreamTransport::MaxBuffers) + 5; ++i) {
    pieces.emplace_back(static_cast<size_t>(1 + (i * 397) % 5000), static_cast<char>('A' + i % 26));
    sent += pieces.back();
  }
  std::vector<asio::const_buffer> out;
  for (const std::string& p : pieces) out.push_back(asio::buffer(p));
  std::optional<boost::beast::error_code> written;
  size_t writtenBytes = 0;
  asio::async_write(transport, out, [&](boost::beast::error_code AError, size_t AN) {
    written = AError;
    writtenBytes = AN;
  });
  std::string heard(sent.size(), '\0');
  asio::async_read(Peer, asio::buffer(heard), [](boost::beast::error_code, size_t) {});
  Io.run();
  Io.restart();
  ASSERT_TRUE(written.has_value());
  EXPECT_FALSE(*written) << written->message();
  EXPECT_EQ(writtenBytes, sent.size());
  EXPECT_TRUE(heard == sent) << "the bytes differ";

  // The peer's answer read into forty small buffers.
  std::string answer;
  for (int i = 0; i < 40 * 7; ++i) answer += static_cast<char>('a' + i % 26);
  asio::write(Peer, asio::buffer(answer));
  std::vector<std::string> into(40, std::string(7, '\0'));
  std::vector<asio::mutable_buffer> in;
  for (std::string& s : into) in.push_back(asio::buffer(s));
  std::optional<boost::beast::error_code> read;
  asio::async_read(transport, in, [&](boost::beast::error_code AError, size_t) { read = AError; });
  Io.run();
  Io.restart();
  ASSERT_TRUE(read.has_value());
  EXPECT_FALSE(*read) << read->message();
  std::string joined;
  for (const std::string& s : into) joined += s;
  EXPECT_EQ(joined, answer);
}

// A read under a time limit from a peer that says nothing ends with the
// time-out error, and the closed stream ends the peer's wait with the end
// of the stream; a TLS handshake asked before TLS was started fails
// through its handler.
TEST_F(StreamTransport, TimeLimitCloseAndAHandshakeWithoutTls) {
  TQ3XStreamTransport transport(Io.get_executor());
  Connect(transport);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(transport.Tls());
  EXPECT_EQ(transport.NativeHandle(), nullptr);

  transport.ExpiresAfter(std::chrono::milliseconds(50));
  char byte = 0;
  std::optional<boost::beast::error_code> read;
  transport.async_read_some(asio::buffer(&byte, 1),
                            [&](boost::beast::error_code AError, size_t) { read = AError; });
  Io.run();
  Io.restart();
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, boost::beast::error::timeout) << read->message();

  std::optional<boost::beast::error_code> handshake;
  transport.AsyncTlsHandshake(asio::ssl::stream_base::client,
                              [&](boost::beast::error_code AError) { handshake = AError; });
  Io.run();
  Io.restart();
  ASSERT_TRUE(handshake.has_value());
  EXPECT_TRUE(*handshake);

  // The time-out closed the connection: the peer reads its end.
  boost::beast::error_code peerError;
  asio::read(Peer, asio::buffer(&byte, 1), peerError);
  EXPECT_EQ(peerError, asio::error::eof) << peerError.message();
  transport.Close();
}

}  // namespace
}  // namespace q3x
