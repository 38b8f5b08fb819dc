// The management server's SOAP side for tests: reads a recorded SOAP
// request (operation, arguments, the Security header as it came) and makes
// the canned answers and faults the server sends.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"

namespace q3x::test {

struct TSoapRequestView {
  bool Valid = false;     // an Envelope with a Body
  std::string Operation;  // local name of the Body's first element
  std::string OperationNs;
  std::vector<std::pair<std::string, std::string>> Args;  // child elements and their texts, in order
  bool HasHeader = false;
  bool HasSecurity = false;
  std::string MustUnderstand;                              // the Security header's attribute
  std::vector<std::pair<std::string, std::string>> Token;  // UsernameToken children and texts, in order
  std::vector<std::string> TokenAttributes;                // attribute names seen on the token's children
  std::string Arg(const std::string& AName) const;
  std::string TokenText(const std::string& AName) const;
};

TSoapRequestView ParseSoapRequest(const std::string& ABody);

// A SOAP answer: <ns:{op}Response><return>AReturnXml</return></ns:{op}Response>.
THttpAnswer SoapAnswer(const std::string& AOperation, const std::string& AReturnXml);
// A fault as the server sends it: HTTP 500 with faultstring and a detail
// naming the exception class.
THttpAnswer SoapFault(const std::string& AFaultString, const std::string& AExceptionClass = {});

// Answers the SOAP operation AOperation of the service AService
// ("MeetingService") with AAnswers in sequence.
void RouteSoap(THttpFixture& AFixture, const std::string& AService, const std::string& AOperation,
               std::vector<THttpAnswer> AAnswers);

}  // namespace q3x::test
