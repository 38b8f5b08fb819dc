/*
 * Turns a folder of certificate files into a map from host name to SHA-256 fingerprint and answers
 * look-ups against it. LoadCerts walks the folder, LoadCert parses one file and returns its
 * fingerprint, and CheckCert compares a received fingerprint with the stored text. Until LoadCerts
 * has run, CheckCert reports each host as not pinned, and the same holds for a host whose file
 * could not be loaded.
 */
#include "Packages/Network/Security/Q3XPinnedCertsImpl.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <exception>
#include <filesystem>

#include "Packages/Utils/Q3XAnsiEscapes.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFiles.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace pinned_certs_detail {

namespace fs = std::filesystem;

// The text of X509_print, the dates after "Not Before: " and "Not After : "
// coloured red when they make the certificate invalid now, green otherwise.
std::string PrintedCertificate(X509* ACert) {
  std::string text;
  if (BIO* bio = BIO_new(BIO_s_mem())) {
    if (X509_print(bio, ACert) == 1) {
      char* data = nullptr;
      // The pointer leads into the BIO's own memory, so the text is copied before BIO_free.
      const long n = BIO_get_mem_data(bio, &data);
      if (n > 0) text.assign(data, static_cast<size_t>(n));
    }
    BIO_free(bio);
  }
  // The result is positive for a time still to come and negative for one that has passed.
  const bool notYetValid = X509_cmp_current_time(X509_get0_notBefore(ACert)) > 0;
  const bool expired = X509_cmp_current_time(X509_get0_notAfter(ACert)) < 0;
  std::string out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Steps over the newline; a final newline therefore ends the loop and adds no empty line.
    start = end + 1;
    for (auto [label, bad] : {std::pair{std::string_view("Not Before: "), notYetValid},
                              std::pair{std::string_view("Not After : "), expired}}) {
      const size_t at = line.find(label);
      // The label must be the first thing after the indentation, so the same words inside a name
      // or an extension are not coloured.
      if (at != std::string::npos && line.find_first_not_of(' ') == at) {
        const size_t d = at + label.size();
        line = line.substr(0, d) + TAnsiEscapes(line.substr(d)).FG(bad ? 9 : 10).ToString();
      }
    }
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

}  // namespace pinned_certs_detail

// The high four bits come first: 0xAF gives 10 and 15, hence "AF", and the bytes 0x0A, 0xFF give
// "0A:FF". No bytes give an empty string.
std::string HexPairs(const uint8_t* ABytes, size_t ACount) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string r;
  for (size_t i = 0; i < ACount; ++i) {
    if (i) r += ':';
    r += kDigits[ABytes[i] >> 4];
    r += kDigits[ABytes[i] & 15];
  }
  return r;
}

std::string CertDigestText(const x509_st* ACert, const evp_md_st* AMd) {
  if (!ACert || !AMd) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (X509_digest(ACert, AMd, digest, &n) != 1) return {};
  return HexPairs(digest, n);
}

std::string CertFingerPrintSHA256(const x509_st* ACert) { return CertDigestText(ACert, EVP_sha256()); }

// OpenSSL writes into the buffer given, so nothing has to be freed; a name too long for the 512
// bytes is cut short.
std::string OneLineName(const X509_name_st* AName) {
  char buf[512];
  return AName && X509_NAME_oneline(AName, buf, sizeof buf) ? std::string(buf) : std::string();
}

TQ3XPinnedCerts::TQ3XPinnedCerts(std::string AFolder)
    : FFolder(std::move(AFolder)), FFqdnCertFingerPrintMap(NewUStrUStrMap(true)) {
  if (FFolder.empty()) FFolder = TQ3XPathManager::PinnedCertsDir;
  if (!FFolder.empty() && FFolder.back() != '/') FFolder += '/';
}

TQ3XPinnedCerts::~TQ3XPinnedCerts() { FFqdnCertFingerPrintMap->Clear(); }

// Adds to the map without clearing it, so a second call finds new files but does not replace a pin
// already held.
void TQ3XPinnedCerts::LoadCerts() {
  namespace fs = pinned_certs_detail::fs;
  std::error_code ec;
  if (FFolder.empty() || !fs::is_directory(FFolder, ec)) {
    LogHook()->LogWarning(this, "Unable to load pinned certs, dir not existing: " + FFolder);
    return;
  }
  LogHook()->LogInfo(this, "Load pinned certs from dir " + FFolder);
  // With an error code the iterator does not throw: a failed listing ends the loop and keeps the
  // pins made so far. An error from is_regular_file skips just that entry, as increment resets ec
  // before it is tested again.
  for (fs::directory_iterator it(FFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string path = it->path().string();
    LogHook()->LogDebug(this, "Trying load pinned cert from file " + path);
    // Only the last extension is removed: "a.b.pem" pins host "a.b". The extension is lowered
    // below, but the host keeps its letter case, which matters for the exact look-up.
    const std::string host = it->path().stem().string();
    std::string ext = it->path().extension().string();
    for (char& c : ext) c = AsciiLower(c);
    // With both "a.crt" and "a.pem" present, the first one listed that loads wins, and directory
    // order is unspecified.
    if (FFqdnCertFingerPrintMap->ContainsKey(host)) {
      LogHook()->LogWarning(this, "Skip loading file " + path + ": fqdn " + host + " already pinned");
      continue;
    }
    TCertFormat format;
    if (ext == ".crt" || ext == ".cer" || ext == ".der") {
      format = TCertFormat::DER;
    } else if (ext == ".pem") {
      format = TCertFormat::PEM;
    } else {
      LogHook()->LogWarning(this, "Unable to load cert from file " + path +
                                      ": unknown type (allowed extension .pem or .der/.crt/.cer)");
      continue;
    }
    const std::string fingerPrint = LoadCert(path, format);
    if (!fingerPrint.empty()) {
      FFqdnCertFingerPrintMap->AddOrSetValue(host, fingerPrint);
      // The first 32 characters are 11 of the 32 byte pairs with the 10 colons between them.
      LogHook()->LogInfo(this, "Pin cert for FQDN " + host + " with SHA256 fingerprint " +
                                   fingerPrint.substr(0, 32) + "...");
    } else {
      LogHook()->LogWarning(
          this, "Unable to load cert from file " + path + " (allowed format: unencrypted PEM or DER)");
    }
  }
}

// Each failure is logged and gives an empty string, which LoadCerts takes as "do not pin".
std::string TQ3XPinnedCerts::LoadCert(const std::string& APath, TCertFormat AFormat) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(APath);
  } catch (const std::exception&) {
    LogHook()->LogWarning(this, "TQ3XPinnedCerts.LoadCert failed to read filename " + APath);
    return {};
  }
  // The BIO reads from bytes in place, so that string must live until BIO_free.
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  if (!bio) {
    LogHook()->LogWarning(this, "TQ3XPinnedCerts.LoadCert failed to create BIO from filename " + APath);
    return {};
  }
  // Reads one certificate only; from a PEM file holding several, the first is pinned.
  X509* cert = AFormat == TCertFormat::PEM ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)
                                           : d2i_X509_bio(bio, nullptr);
  std::string fingerPrint;
  if (!cert) {
    LogHook()->LogWarning(
        this, "TQ3XPinnedCerts.LoadCert failed to create X509 from filename " + APath +
                  (AFormat == TCertFormat::PEM ? " (trying PEM format)" : " (trying DER format)"));
  } else {
    fingerPrint = CertFingerPrintSHA256(cert);
    LogHook()->LogInfo(this, "[Pinned certificate]\nFile:        %s\n%s",
                       {APath, pinned_certs_detail::PrintedCertificate(cert)});
    // Expiry only causes a warning; the fingerprint is still returned and pinned.
    if (X509_cmp_current_time(X509_get0_notAfter(cert)) < 0)
      LogHook()->LogWarning(this, "Pinned cert of " + OneLineName(X509_get_subject_name(cert)) + " expired");
    X509_free(cert);
  }
  BIO_free(bio);
  return fingerPrint;
}

TQ3XCheckCertResult TQ3XPinnedCerts::CheckCert(const std::string& AFQDN,
                                               const std::string& ACertFingerPrint) {
  TQ3XCheckCertResult result = certNotPinned;
  if (std::string pinned; FFqdnCertFingerPrintMap->TryGetValue(AFQDN, pinned)) {
    LogHook()->LogDebug(this, "Found pinned cert for FQDN " + AFQDN + " fingerprint=" + pinned +
                                  " received=" + ACertFingerPrint);
    // For a pinned host a missing fingerprint counts as a mismatch, not as "not pinned", so the
    // pin cannot be passed over.
    if (ACertFingerPrint.empty()) {
      LogHook()->LogWarning(this, "Given finger print empty");
      result = certPinnedAndWrong;
    } else {
      // Stored values come from CertFingerPrintSHA256, so the caller needs the same form: "0a:ff"
      // does not match "0A:FF".
      result = ACertFingerPrint == pinned ? certPinnedAndOk : certPinnedAndWrong;
    }
  }
  LogHook()->LogDebug(this,
                      "Check pinned cert with FQDN " + AFQDN + " Result=" + std::to_string(int(result)));
  return result;
}

}  // namespace q3x
