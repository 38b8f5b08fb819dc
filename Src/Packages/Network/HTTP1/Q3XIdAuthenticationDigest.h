// The Digest scheme (RFC 2617, MD5 and MD5-sess) of the HTTP client's
// authentication framework, registered under "Digest" at start-up.
#pragma once

#include <string>
#include <vector>

#include "Packages/Network/HTTP1/Q3XIdAuthentication.h"
#include "Packages/Utils/Q3XThreadBase.h"  // EIdException

namespace q3x {

class EIdInvalidAlgorithm : public EIdException {
 public:
  using EIdException::EIdException;
};

class TQ3XIdDigestAuthentication : public TIdAuthentication {
 public:
  static const TIdAuthenticationClass Class;

  TQ3XIdDigestAuthentication();
  int Steps() const override { return 2; }
  void Reset() override;
  void SetRequest(std::string_view AMethod, std::string_view AUri) override;
  void SetRequestBody(std::string_view ABody) override;
  void ClearRequestBody() override;
  std::string Authentication() override;
  bool KeepAlive() const override { return false; }
  std::string_view SchemeName() const override { return Class.Name; }

  // What the last challenge said.
  const std::string& Realm() const { return FRealm; }
  bool Stale() const { return FStale; }
  const std::string& Opaque() const { return FOpaque; }
  const std::vector<std::string>& Domain() const { return FDomain; }
  const std::string& Nonce() const { return Fnonce; }
  const std::string& Algorithm() const { return FAlgorithm; }
  const std::vector<std::string>& QopOptions() const { return FQopOptions; }
  // The client nonce of the current challenge (a new one for each challenge).
  const std::string& CNonce() const { return FCNonce; }
  int Nc() const { return FNc; }

 protected:
  TIdAuthWhatsNext DoNext() override;

 private:
  void ParseChallenge();

  std::string FMethod;
  std::string FURI;
  std::string FRealm;
  bool FStale = false;
  std::string FOpaque;
  std::vector<std::string> FDomain;
  std::string Fnonce;
  std::string FAlgorithm;
  std::vector<std::string> FQopOptions;
  int FNc = 1;
  std::string FCNonce;
  std::string FBody;
  bool FBodySet = false;
};

// Puts the Digest class into the scheme registry, and takes it out again.
void RegisterDigestAuthentication();
void UnregisterDigestAuthentication();

}  // namespace q3x
