/*
 * Builds multipart/related SOAP messages: an XML envelope as root part, then file attachments.
 * ObjectToSOAP gives an attachment a fresh content id, records its file in the attachment list and
 * returns an element pointing to that id. TQ3XMultipartFileBody lays envelope and list out as text
 * and file segments, adds up the total size and hands the bytes out through Read.
 * TQ3XMultipartRelatedWriter supplies the part heads and can also write to a stream, in the order
 * WriteRoot, WriteAttachment calls, Finish.
 */
#include "WebServices/Q3XSoapAttachments.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "Packages/Utils/Q3XSecureString.h"

namespace q3x::soap {

namespace soap_attachments_detail {
std::string RandomHex(size_t ABytes, const char* AFormat = "%02x") {
  std::array<unsigned char, 32> b{};
  // The size test stands before RAND_bytes so that the call cannot write past the 32-byte buffer.
  // RAND_bytes reports success as 1; anything else raises, so no id or boundary is made from the
  // zeroed buffer.
  if (ABytes > b.size() || RAND_bytes(b.data(), static_cast<int>(ABytes)) != 1)
    throw std::runtime_error("No random bytes for a MIME boundary");
  std::string r;
  char hex[3];
  for (size_t i = 0; i < ABytes; ++i) {
    snprintf(hex, sizeof hex, AFormat, b[i]);
    r += hex;
  }
  return r;
}
}  // namespace soap_attachments_detail

std::string NewAttachmentContentId() {
  const std::string h = soap_attachments_detail::RandomHex(16, "%02X");
  // The 32 digits are split 8-4-4-4-12, the layout of a GUID without braces.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20);
}

std::string TQ3XMultipartRelatedWriter::NewBoundary() {
  return "MIME_boundary_" + soap_attachments_detail::RandomHex(16);
}

TQ3XMultipartRelatedWriter::TQ3XMultipartRelatedWriter(std::ostream& AOut, std::string ABoundary)
    : FOut(AOut), FBoundary(ABoundary.empty() ? NewBoundary() : std::move(ABoundary)) {}

std::string TQ3XMultipartRelatedWriter::ContentTypeOf(std::string_view ABoundary) {
  // The start value must equal the Content-ID that RootHead writes, angle brackets included, or a
  // receiver cannot find the envelope by it.
  return "multipart/related; type=\"text/xml\"; start=\"<rootpart>\"; boundary=\"" + std::string(ABoundary) +
         "\"";
}

std::string TQ3XMultipartRelatedWriter::ContentType() const { return ContentTypeOf(FBoundary); }

std::string TQ3XMultipartRelatedWriter::RootHead(std::string_view ABoundary) {
  return "--" + std::string(ABoundary) +
         "\r\nContent-Type: text/xml; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n"
         "Content-ID: <rootpart>\r\n\r\n";
}

std::string TQ3XMultipartRelatedWriter::AttachmentHead(std::string_view ABoundary,
                                                       std::string_view AContentId,
                                                       std::string_view AContentType,
                                                       std::string_view ATransferEncoding) {
  std::string r = "--" + std::string(ABoundary) + "\r\nContent-Type: " + std::string(AContentType) + "\r\n";
  if (!ATransferEncoding.empty())
    r += "Content-Transfer-Encoding: " + std::string(ATransferEncoding) + "\r\n";
  return r + "Content-ID: <" + std::string(AContentId) + ">\r\n\r\n";
}

std::string TQ3XMultipartRelatedWriter::Closing(std::string_view ABoundary) {
  return "--" + std::string(ABoundary) + "--\r\n";
}

void TQ3XMultipartRelatedWriter::WriteRoot(std::string_view AEnvelope) {
  FOut << RootHead(FBoundary);
  FOut.write(AEnvelope.data(), static_cast<std::streamsize>(AEnvelope.size()));
  FOut << PartEnd();
}

uint64_t TQ3XMultipartRelatedWriter::WriteAttachment(const std::string& AContentId,
                                                     const std::string& AContentType, std::istream& AData,
                                                     std::string_view ATransferEncoding) {
  FOut << AttachmentHead(FBoundary, AContentId, AContentType, ATransferEncoding);
  std::array<char, 65536> block;
  uint64_t total = 0;
  while (AData) {
    AData.read(block.data(), block.size());
    const std::streamsize n = AData.gcount();
    // A short last read sets the end and fail flags yet still delivers bytes, so the count decides
    // here, not the stream state: 70000 bytes go out as 65536 and 4464.
    if (n <= 0) break;
    FOut.write(block.data(), n);
    total += static_cast<uint64_t>(n);
  }
  // Reaching the end sets eof and fail but not bad, so this singles out a real read error; the
  // part then stays without its end.
  if (AData.bad()) throw std::runtime_error("The attachment could not be read");
  FOut << PartEnd();
  return total;
}

void TQ3XMultipartRelatedWriter::Finish() { FOut << Closing(FBoundary); }

TQ3XMultipartFileBody::TQ3XMultipartFileBody(std::string_view AEnvelope,
                                             const TSoapAttachmentList& AAttachments, std::string ABoundary)
    : FBoundary(ABoundary.empty() ? TQ3XMultipartRelatedWriter::NewBoundary() : std::move(ABoundary)) {
  using W = TQ3XMultipartRelatedWriter;
  const auto text = [&](std::string ABefore, std::string_view AMiddle = {}, std::string_view AAfter = {}) {
    TSegment s;
    // Reserving the full length keeps the appends from reallocating and leaving a copy of the
    // envelope in a freed buffer that the segment's destructor cannot reach.
    s.Text.reserve(ABefore.size() + AMiddle.size() + AAfter.size());
    s.Text.append(ABefore).append(AMiddle).append(AAfter);
    s.Size = s.Text.size();
    FSegments.push_back(std::move(s));
  };
  text(W::RootHead(FBoundary), AEnvelope, W::PartEnd());
  for (const TSoapAttachmentPart& a : AAttachments) {
    text(W::AttachmentHead(FBoundary, a.ContentId, a.ContentType, a.TransferEncoding));
    TSegment f;
    std::error_code ec;
    // The error_code overload does not throw, so a missing file and a directory end in the same
    // exception, raised while the body is still being built.
    if (!std::filesystem::is_regular_file(a.FilePath, ec))
      throw Exception("The attachment cannot be read: " + a.FilePath);
    f.File = std::make_unique<std::ifstream>(a.FilePath, std::ios::binary);
    if (!*f.File || !f.File->seekg(0, std::ios::end))
      throw Exception("The attachment cannot be read: " + a.FilePath);
    // The end position is the file's size, fixed from here on: it goes into FSize, and Read hands
    // out no more than that even when the file grows later.
    const std::streamoff end = f.File->tellg();
    if (end < 0) throw Exception("The attachment cannot be read: " + a.FilePath);
    f.Size = static_cast<uint64_t>(end);
    FSegments.push_back(std::move(f));
    text(std::string(W::PartEnd()));
  }
  text(W::Closing(FBoundary));
  for (const TSegment& s : FSegments) FSize += s.Size;
  // Measuring left the files at their ends; without this the first Read of a file would find
  // nothing.
  Rewind();
}

TQ3XMultipartFileBody::TSegment::~TSegment() { NukeString(Text); }

TQ3XMultipartFileBody::~TQ3XMultipartFileBody() = default;

std::string TQ3XMultipartFileBody::ContentType() const {
  return TQ3XMultipartRelatedWriter::ContentTypeOf(FBoundary);
}

void TQ3XMultipartFileBody::Rewind() {
  FSegment = 0;
  FOffset = 0;
  for (TSegment& s : FSegments)
    if (s.File) {
      // A read that ran past the end leaves the fail flag set, and seekg does nothing while it is,
      // so clear must come first.
      s.File->clear();
      s.File->seekg(0);
    }
}

// A file that shrank while it is sent ends the body early; the client then
// fails the request unfinished.
size_t TQ3XMultipartFileBody::Read(char* AData, size_t ASize) {
  while (FSegment < FSegments.size()) {
    TSegment& s = FSegments[FSegment];
    const uint64_t left = s.Size - FOffset;
    if (left == 0) {
      ++FSegment;
      FOffset = 0;
      continue;
    }
    // A call serves one segment at most, so a short count is not the end of the body. With a
    // 100000-byte file and a 65536-byte buffer, full reads return 65536 and 34464; then left is 0
    // and the next segment follows.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, ASize));
    if (!s.File) {
      std::copy_n(s.Text.data() + FOffset, n, AData);
      FOffset += n;
      return n;
    }
    s.File->read(AData, static_cast<std::streamsize>(n));
    const std::streamsize got = s.File->gcount();
    if (got <= 0) return 0;
    FOffset += static_cast<uint64_t>(got);
    return static_cast<size_t>(got);
  }
  return 0;
}

std::string TSoapElement::Attribute(std::string_view AName) const {
  // The first match is returned; a missing attribute and one with an empty value both read as the
  // empty text.
  for (const auto& [n, v] : Attributes)
    if (n == AName) return v;
  return {};
}

void TSoapElement::RemoveAttribute(std::string_view AName) {
  std::erase_if(Attributes, [&](const auto& A) { return A.first == AName; });
}

void TSoapElement::Write(TQ3XSoapWriter& AWriter) const {
  std::string attrs;
  if (!DefaultNs.empty()) attrs += "xmlns=\"" + XmlEscape(DefaultNs) + "\"";
  for (const auto& [n, v] : Attributes) {
    if (!attrs.empty()) attrs += ' ';
    attrs += n + "=\"" + XmlEscape(v) + "\"";
  }
  if (Children.empty()) {
    AWriter.Raw("<");
    AWriter.Raw(Name);
    if (!attrs.empty()) {
      AWriter.Raw(" ");
      AWriter.Raw(attrs);
    }
    AWriter.Raw("/>");
    return;
  }
  AWriter.Open(Name, attrs);
  for (const TSoapElement& c : Children) c.Write(AWriter);
  AWriter.Close(Name);
}

TSoapElement TSOAPAttachment::ObjectToSOAP(std::string_view AName, TSoapAttachmentList& AAttachments) {
  const std::string id = NewAttachmentContentId();
  // The list keeps the bare id, which AttachmentHead puts in angle brackets, and href carries it
  // after "cid:"; they must agree for a receiver to find the part. The file is recorded by its
  // path and not opened here, so it must still exist when the body is built.
  AAttachments.push_back({id, ContentType, TransferEncoding, FSourceFile});
  TSoapElement e;
  e.Name = std::string(AName);
  e.Attributes.emplace_back("href", "cid:" + id);
  return e;
}

}  // namespace q3x::soap
