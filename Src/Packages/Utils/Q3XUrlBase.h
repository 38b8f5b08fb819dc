// The URI class: splits a URI into protocol, user name, password, host,
// port, path, document, parameters and bookmark, rebuilds it, and decodes or
// encodes percent escapes.
#pragma once

#include <string>

#include "Packages/Utils/Q3XException.h"

namespace q3x {

class EIdURIException : public EQ3XException {
 public:
  using EQ3XException::EQ3XException;
};

enum TIdIPVersion { Id_IPv4, Id_IPv6 };
enum TIdURIOptionalFields { ofAuthInfo = 1, ofBookmark = 2 };
using TIdURIOptionalFieldsSet = int;  // a combination of TIdURIOptionalFields

class TIdURI : public TObject {
 public:
  // A non-empty text is parsed at once.
  explicit TIdURI(const std::string& AURI = {});

  // The URI rebuilt without user part and bookmark (and, with both, kept as
  // the URI); EIdURIException without protocol or host.
  std::string GetURI();
  void SetURI(const std::string& AValue);
  // Raises EIdURIException "RSURINoProto" / "RSURINoHost" without protocol
  // or host.
  std::string GetFullURI(TIdURIOptionalFieldsSet AOptionalFields = ofAuthInfo | ofBookmark) const;
  // Path, document, then "?" + parameters when there are any.
  std::string GetPathAndParams() const;

  const std::string& Protocol() const { return FProtocol; }
  const std::string& Host() const { return FHost; }
  const std::string& Port() const { return FPort; }
  const std::string& Path() const { return Fpath; }
  const std::string& Document() const { return FDocument; }
  const std::string& Params() const { return FParams; }
  const std::string& Bookmark() const { return FBookmark; }
  const std::string& Username() const { return FUserName; }
  const std::string& Password() const { return FPassword; }
  TIdIPVersion IPVersion() const { return FIPVersion; }
  void SetProtocol(const std::string& AValue) { FProtocol = AValue; }
  void SetHost(const std::string& AValue) { FHost = AValue; }
  void SetPort(const std::string& AValue) { FPort = AValue; }
  void SetPath(const std::string& AValue) { Fpath = AValue; }
  void SetDocument(const std::string& AValue) { FDocument = AValue; }
  void SetParams(const std::string& AValue) { FParams = AValue; }
  void SetBookmark(const std::string& AValue) { FBookmark = AValue; }
  void SetUsername(const std::string& AValue) { FUserName = AValue; }
  void SetPassword(const std::string& AValue) { FPassword = AValue; }
  void SetIPVersion(TIdIPVersion AValue) { FIPVersion = AValue; }

  // Turns every "\" into "/" between the scheme (or the start) and the
  // query or bookmark.
  static void NormalizePath(std::string& APath);
  // Percent escapes ("%41", "%u00E9") decoded; every character keeps its
  // UTF-8 bytes; malformed escapes are dropped; "+" stays.
  static std::string URLDecode(const std::string& ASrc);
  static std::string URLEncode(const std::string& ASrc);
  static std::string ParamsEncode(const std::string& ASrc);
  static std::string PathEncode(const std::string& ASrc);

 private:
  void Parse(const std::string& AURI);

  std::string FDocument;
  std::string FProtocol;
  std::string FURI;
  std::string FPort;
  std::string Fpath;
  std::string FHost;
  std::string FBookmark;
  std::string FUserName;
  std::string FPassword;
  std::string FParams;
  TIdIPVersion FIPVersion = Id_IPv4;
};

// Every byte outside "!".."~" and every byte of AEscaped becomes "%" and two
// upper-case hexadecimal digits; with AKeepEscapes a "%" followed by two
// hexadecimal digits is copied as it is.
std::string PercentEncode(const std::string& ASrc, std::string_view AEscaped, bool AKeepEscapes = false);

}  // namespace q3x
