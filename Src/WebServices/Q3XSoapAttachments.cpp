#include "WebServices/Q3XSoapAttachments.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace q3x::soap {

namespace soap_attachments_detail {
std::string RandomHex(size_t ABytes) {
  std::array<unsigned char, 32> b{};
  if (ABytes > b.size() || RAND_bytes(b.data(), static_cast<int>(ABytes)) != 1)
    throw std::runtime_error("No random bytes for a MIME boundary");
  std::string r;
  char hex[3];
  for (size_t i = 0; i < ABytes; ++i) {
    snprintf(hex, sizeof hex, "%02x", b[i]);
    r += hex;
  }
  return r;
}
}  // namespace soap_attachments_detail

std::string NewAttachmentContentId() {
  const std::string h = soap_attachments_detail::RandomHex(16);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20);
}

TQ3XMultipartRelatedWriter::TQ3XMultipartRelatedWriter(std::ostream& AOut, std::string ABoundary)
    : FOut(AOut),
      FBoundary(ABoundary.empty() ? "MIME_boundary_" + soap_attachments_detail::RandomHex(16)
                                  : std::move(ABoundary)) {}

std::string TQ3XMultipartRelatedWriter::ContentType() const {
  return "multipart/related; type=\"text/xml\"; start=\"<rootpart>\"; boundary=\"" + FBoundary + "\"";
}

void TQ3XMultipartRelatedWriter::WriteRoot(std::string_view AEnvelope) {
  FOut << "--" << FBoundary << "\r\n"
       << "Content-Type: text/xml; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n"
       << "Content-ID: <rootpart>\r\n\r\n";
  FOut.write(AEnvelope.data(), static_cast<std::streamsize>(AEnvelope.size()));
  FOut << "\r\n";
}

uint64_t TQ3XMultipartRelatedWriter::WriteAttachment(const std::string& AContentId,
                                                     const std::string& AContentType, std::istream& AData) {
  FOut << "--" << FBoundary << "\r\n"
       << "Content-Type: " << AContentType << "\r\nContent-Transfer-Encoding: binary\r\n"
       << "Content-ID: <" << AContentId << ">\r\n\r\n";
  std::array<char, 65536> block;
  uint64_t total = 0;
  while (AData) {
    AData.read(block.data(), block.size());
    const std::streamsize n = AData.gcount();
    if (n <= 0) break;
    FOut.write(block.data(), n);
    total += static_cast<uint64_t>(n);
  }
  if (AData.bad()) throw std::runtime_error("The attachment could not be read");
  FOut << "\r\n";
  return total;
}

void TQ3XMultipartRelatedWriter::Finish() { FOut << "--" << FBoundary << "--\r\n"; }

}  // namespace q3x::soap
