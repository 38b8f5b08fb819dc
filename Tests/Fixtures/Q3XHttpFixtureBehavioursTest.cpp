/*
 * Checks the HTTP fixture through the real HTTP client over loopback: SOAP requests that share a
 * path are told apart by operation, and special answers reach the client as an echo, an error or
 * raw bytes. Each test sets its routes before the first request.
 */
#include <gtest/gtest.h>

#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Network/HTTP1/Q3XHttpClient.h"

namespace q3x::http_fixture_behaviours_test {

using test::THttpAnswer;

TEST(HttpFixtureBehaviours, SoapRequestsAreDispatchedByOperation) {
  test::THttpFixture server;
  test::RouteSoap(server, "MeetingService", "createMeeting", {test::SoapAnswer("createMeeting", "7")});
  test::RouteSoap(server, "MeetingService", "deleteMeeting", {test::SoapFault("no such meeting")});
  auto envelope = [](const std::string& AOp) {
    return "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><x:" + AOp +
           " xmlns:x=\"urn:x\"><arg0>1</arg0></x:" + AOp + "></e:Body></e:Envelope>";
  };
  TQ3XHttpClient http;
  // The fault comes with status 500. With this option Post returns its body instead of raising, so
  // the text can be checked.
  http.HTTPOptions |= hoNoProtocolErrorException;
  const std::string url = server.Url("/meet/services/MeetingService?wsdl");
  EXPECT_NE(http.Post(url, envelope("createMeeting")).find("<return>7</return>"), std::string::npos);
  EXPECT_NE(http.Post(url, envelope("deleteMeeting")).find("no such meeting"), std::string::npos);
  EXPECT_EQ(http.Response().ResponseCode, 500);
  const test::TSoapRequestView v = test::ParseSoapRequest(server.Requests().back().Body);
  EXPECT_EQ(v.Operation, "deleteMeeting");
  EXPECT_EQ(v.Arg("arg0"), "1");
  EXPECT_FALSE(v.HasHeader);
}

TEST(HttpFixtureBehaviours, EchoResetCloseAfterHeadersAndRawStreams) {
  test::THttpFixture server;
  THttpAnswer echo;
  echo.Echo = true;
  THttpAnswer reset;
  reset.Reset = true;
  // The headers promise 10 bytes of body, then the connection closes, so Get must raise instead of
  // returning an empty text.
  THttpAnswer headersOnly(200, "OK", {}, "never sent");
  headersOnly.CloseAfterHeaders = true;
  server.Route("POST", "/echo", {echo});
  server.Route("GET", "/reset", {reset});
  server.Route("GET", "/headers", {headersOnly});
  // The handler writes the whole answer itself, status line included; the fixture closes the
  // connection when it returns.
  server.RawRoute("GET", "/raw", [](test::THttpRawStream& S, const test::THttpRecordedRequest&) {
    S.Write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nraw");
  });
  TQ3XHttpClient http;
  http.ReadTimeout = 2000;
  EXPECT_EQ(http.Post(server.Url("/echo"), "ping"), "ping");
  EXPECT_THROW(http.Get(server.Url("/reset")), EIdException);
  EXPECT_THROW(http.Get(server.Url("/headers")), EIdException);
  EXPECT_EQ(http.Get(server.Url("/raw")), "raw");
  // A raw route's request is recorded like the others.
  EXPECT_EQ(server.Requests().back().Target, "/raw");
}

}  // namespace q3x::http_fixture_behaviours_test
