/*
 * Decides whether an HTTP request is a well-formed MTOM upload of one operation. The route's
 * predicate splits the body with the boundary from the Content-Type, reads the first part as the
 * SOAP envelope and compares the href found there with the Content-ID of the later parts. The
 * parsing helpers report malformed input as an empty result, which the predicate turns into "no
 * match".
 */
#include "Fixtures/Q3XMultipartFixture.h"

#include "Fixtures/Q3XSoapFixture.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x::test {

namespace multipart_fixture_detail {

std::string BoundaryOf(const std::string& AContentType) {
  const size_t at = AContentType.find("boundary=");
  if (at == std::string::npos) return {};
  std::string b = AContentType.substr(at + 9);
  if (!b.empty() && b.front() == '"') {
    // A quoted value may itself contain ';', so it ends only at the closing quote; without one it
    // counts as no boundary.
    const size_t end = b.find('"', 1);
    return end == std::string::npos ? std::string() : b.substr(1, end - 1);
  }
  return b.substr(0, b.find(';'));
}

}  // namespace multipart_fixture_detail

std::string TMimePart::Header(const std::string& AName) const {
  for (const auto& [n, v] : Headers)
    if (SameTextAscii(n, AName)) return v;
  return {};
}

std::vector<TMimePart> SplitMultipart(const std::string& AContentType, const std::string& ABody) {
  const std::string boundary = multipart_fixture_detail::BoundaryOf(AContentType);
  if (boundary.empty()) return {};
  const std::string delimiter = "--" + boundary;
  // No preamble is accepted: the first delimiter must open the body. With boundary "b" the first
  // header then starts at 3 + 2 = 5.
  if (!ABody.starts_with(delimiter + "\r\n")) return {};
  std::vector<TMimePart> parts;
  size_t pos = delimiter.size() + 2;
  for (;;) {
    TMimePart part;
    for (;;) {
      const size_t eol = ABody.find("\r\n", pos);
      if (eol == std::string::npos) return {};
      const std::string line = ABody.substr(pos, eol - pos);
      pos = eol + 2;
      if (line.empty()) break;
      const size_t colon = line.find(':');
      if (colon == std::string::npos) return {};
      part.Headers.emplace_back(line.substr(0, colon), std::string(TrimBlanks(line.substr(colon + 1))));
    }
    // The CRLF before a delimiter belongs to the delimiter, so binary content keeps exactly its
    // own bytes, and an empty part still needs that CRLF after its blank line.
    const size_t end = ABody.find("\r\n" + delimiter, pos);
    if (end == std::string::npos) return {};
    part.Body = ABody.substr(pos, end - pos);
    parts.push_back(std::move(part));
    pos = end + 2 + delimiter.size();
    // The closing "--" needs its CRLF and nothing may follow it; an epilogue discards the parts
    // already collected.
    if (ABody.compare(pos, 4, "--\r\n") == 0)
      return pos + 4 == ABody.size() ? parts : std::vector<TMimePart>{};
    if (ABody.compare(pos, 2, "\r\n") != 0) return {};
    pos += 2;
  }
}

std::string XopIncludeHref(const std::string& AEnvelope) {
  try {
    const soap::TSoapNode root = soap::ParseXml(AEnvelope);
    const soap::TSoapNode* body = root.Child("Body");
    if (!body || body->Children.empty()) return {};
    // The front child of Body is the operation element, whatever its name; arg0 is looked up
    // inside it.
    const soap::TSoapNode* arg0 = body->Children.front().Child("arg0");
    if (!arg0 || !arg0->Attribute("href").empty() || arg0->Children.size() != 1) return {};
    const soap::TSoapNode& include = arg0->Children.front();
    if (include.Name != "Include" || include.Ns != "http://www.w3.org/2004/08/xop/include") return {};
    return include.Attribute("href");
  } catch (const std::exception&) {
    return {};
  }
}

void RouteMtomUpload(THttpFixture& AFixture, const std::string& AService, const std::string& AOperation,
                     std::vector<THttpAnswer> AAnswers) {
  AFixture.RouteIf(
      "POST", "/meet/services/" + AService,
      [AOperation](const THttpRecordedRequest& R) {
        if (!R.Header("Content-Type").starts_with("multipart/related")) return false;
        const std::vector<TMimePart> parts = SplitMultipart(R.Header("Content-Type"), R.Body);
        // The size test comes first because a malformed body yields no parts, and parts[0] would
        // not exist.
        if (parts.size() < 2 || ParseSoapRequest(parts[0].Body).Operation != AOperation) return false;
        const std::string href = XopIncludeHref(parts[0].Body);
        for (size_t i = 1; i < parts.size(); ++i) {
          const std::string id = parts[i].Header("Content-ID");
          // "<a@b>" matches the href "cid:a@b". A bare "<>" is excluded, so an href of just "cid:"
          // matches nothing.
          if (id.size() > 2 && id.front() == '<' && id.back() == '>' &&
              href == "cid:" + id.substr(1, id.size() - 2))
            return true;
        }
        return false;
      },
      std::move(AAnswers));
}

}  // namespace q3x::test
