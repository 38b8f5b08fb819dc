// The management server's side of uploads: splits a multipart/related
// request into its parts and answers an MTOM upload only when its envelope
// refers to an attachment part that came with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Fixtures/Q3XHttpFixture.h"

namespace q3x::test {

struct TMimePart {
  std::vector<std::pair<std::string, std::string>> Headers;  // in order, as they came
  std::string Body;
  // The first header of that name (letter case ignored), empty when missing.
  std::string Header(const std::string& AName) const;
};

// The parts of a multipart body whose Content-Type (with its boundary
// parameter) is AContentType; empty when it is no well-formed multipart
// body ending with its closing boundary.
std::vector<TMimePart> SplitMultipart(const std::string& AContentType, const std::string& ABody);

// The "href" of the single Include element inside arg0 of a SOAP envelope,
// or empty when arg0 is missing, has an href of its own, or holds anything
// but one Include in the XOP include namespace.
std::string XopIncludeHref(const std::string& AEnvelope);

// Answers the operation of AService with AAnswers when the request is a
// multipart/related body whose first part is the envelope of AOperation and
// whose arg0 refers ("cid:" + Content-ID) to one of the further parts.
void RouteMtomUpload(THttpFixture& AFixture, const std::string& AService, const std::string& AOperation,
                     std::vector<THttpAnswer> AAnswers);

}  // namespace q3x::test
