// Requests with attachments: a multipart/related body whose first part is
// the SOAP envelope and whose further parts carry files. The bytes of an
// attachment are copied block by block as they are, never decoded or
// re-encoded.
#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace q3x::soap {

class TQ3XMultipartRelatedWriter {
 public:
  // ABoundary empty: a random one.
  explicit TQ3XMultipartRelatedWriter(std::ostream& AOut, std::string ABoundary = {});
  // The Content-Type header value of the whole body.
  std::string ContentType() const;
  const std::string& Boundary() const { return FBoundary; }
  // The root part (Content-ID "<rootpart>").
  void WriteRoot(std::string_view AEnvelope);
  // An attachment part. AContentId without angle brackets; the envelope
  // refers to it as "cid:" + AContentId. Returns the bytes copied.
  uint64_t WriteAttachment(const std::string& AContentId, const std::string& AContentType,
                           std::istream& AData);
  // The closing boundary.
  void Finish();

 private:
  std::ostream& FOut;
  std::string FBoundary;
};

// A new random Content-ID for an attachment (a GUID text).
std::string NewAttachmentContentId();

}  // namespace q3x::soap
