// Requests with attachments: a multipart/related body whose first part is
// the SOAP envelope and whose further parts carry files. The bytes of an
// attachment are copied block by block as they are, never decoded or
// re-encoded.
#pragma once

#include <fstream>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Packages/Network/HTTP1/Q3XHttpClient.h"
#include "WebServices/Q3XSoapRuntime.h"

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
                           std::istream& AData, std::string_view ATransferEncoding = "binary");
  // The closing boundary.
  void Finish();

  // The texts around the parts, for writers that send the data themselves:
  // the boundary line and headers of the root part and of an attachment
  // (each ending with the empty line), what ends a part's data, and the
  // closing boundary.
  static std::string RootHead(std::string_view ABoundary);
  static std::string AttachmentHead(std::string_view ABoundary, std::string_view AContentId,
                                    std::string_view AContentType, std::string_view ATransferEncoding);
  static std::string_view PartEnd() { return "\r\n"; }
  static std::string Closing(std::string_view ABoundary);
  static std::string ContentTypeOf(std::string_view ABoundary);
  static std::string NewBoundary();

 private:
  std::ostream& FOut;
  std::string FBoundary;
};

// A new random Content-ID for an attachment: a GUID in upper-case
// hexadecimal, 8-4-4-4-12, without braces.
std::string NewAttachmentContentId();

// A multipart/related request body streamed from its parts: the envelope,
// then each file read from disk block by block while it is sent. The files
// are opened and measured when the body is made; one that cannot be opened
// raises Exception then. The texts it keeps (the envelope may hold a
// password) are wiped when it goes.
class TQ3XMultipartFileBody final : public IQ3XHttpBodySource {
 public:
  TQ3XMultipartFileBody(std::string_view AEnvelope, const TSoapAttachmentList& AAttachments,
                        std::string ABoundary = {});
  ~TQ3XMultipartFileBody() override;
  TQ3XMultipartFileBody(const TQ3XMultipartFileBody&) = delete;
  TQ3XMultipartFileBody& operator=(const TQ3XMultipartFileBody&) = delete;

  std::string ContentType() const;
  uint64_t Size() override { return FSize; }
  void Rewind() override;
  size_t Read(char* AData, size_t ASize) override;

 private:
  // Each segment wipes its own text, so a body whose making fails half way
  // (a file that cannot be read) leaves no copy of the envelope behind.
  struct TSegment {
    std::string Text;                     // a text segment, or
    std::unique_ptr<std::ifstream> File;  // a file segment
    uint64_t Size = 0;

    TSegment() = default;
    TSegment(TSegment&&) noexcept = default;
    TSegment& operator=(TSegment&&) noexcept = default;
    ~TSegment();
  };
  std::string FBoundary;
  std::vector<TSegment> FSegments;
  uint64_t FSize = 0;
  size_t FSegment = 0;
  uint64_t FOffset = 0;  // in the current segment
};

// An element as an attachment serialization makes it, before it is written:
// name, attributes in order, a default namespace declaration (empty: none)
// and children.
struct TSoapElement {
  std::string Name;
  std::string DefaultNs;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::vector<TSoapElement> Children;

  // The value of an attribute, empty when it has none; RemoveAttribute
  // drops every attribute of that name.
  std::string Attribute(std::string_view AName) const;
  void RemoveAttribute(std::string_view AName);
  void Write(TQ3XSoapWriter& AWriter) const;
};

// An attachment argument: a file with its content type and transfer
// encoding, sent as a MIME part of its own.
class TSOAPAttachment {
 public:
  TSOAPAttachment() = default;
  virtual ~TSOAPAttachment() = default;
  TSOAPAttachment(const TSOAPAttachment&) = delete;
  TSOAPAttachment& operator=(const TSOAPAttachment&) = delete;

  std::string ContentType;
  std::string TransferEncoding;
  void SetSourceFile(const std::string& AFileName) { FSourceFile = AFileName; }
  const std::string& SourceFile() const { return FSourceFile; }

  // The argument's element: by default named AName, without type attribute
  // or children, with an href "cid:" + a new content id that is registered
  // with AAttachments.
  virtual TSoapElement ObjectToSOAP(std::string_view AName, TSoapAttachmentList& AAttachments);

 private:
  std::string FSourceFile;
};

}  // namespace q3x::soap
