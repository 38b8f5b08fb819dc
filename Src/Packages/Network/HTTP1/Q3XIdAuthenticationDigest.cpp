#include "Packages/Network/HTTP1/Q3XIdAuthenticationDigest.h"

#include "Packages/Network/HTTP1/Q3XDigestAuthenticationStringFactory.h"
#include "Packages/Network/HTTP1/Q3XHttpAuthChallenge.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"

namespace q3x::id_authentication_digest_detail {

std::unique_ptr<TIdAuthentication> CreateDigest() { return std::make_unique<TQ3XIdDigestAuthentication>(); }

}  // namespace q3x::id_authentication_digest_detail

namespace q3x {

const TIdAuthenticationClass TQ3XIdDigestAuthentication::Class{
    "Digest", &id_authentication_digest_detail::CreateDigest};

TQ3XIdDigestAuthentication::TQ3XIdDigestAuthentication() {
  FNc = 1;
  FCurrentStep = 0;
}

void TQ3XIdDigestAuthentication::Reset() {
  TIdAuthentication::Reset();
  FNc = 1;
}

void TQ3XIdDigestAuthentication::SetRequest(std::string_view AMethod, std::string_view AUri) {
  FMethod = std::string(AMethod);
  FURI = std::string(AUri);
}

void TQ3XIdDigestAuthentication::SetRequestBody(std::string_view ABody) {
  FBody = std::string(ABody);
  FBodySet = true;
}

void TQ3XIdDigestAuthentication::ClearRequestBody() {
  FBody.clear();
  FBodySet = false;
}

void TQ3XIdDigestAuthentication::ParseChallenge() {
  FDomain.clear();
  FQopOptions.clear();
  TQ3XHttpChallenge digest;
  for (TQ3XHttpChallenge& ch : ParseHttpChallenges(FAuthParams))
    if (SameTextAscii(ch.Scheme, "Digest")) {
      digest = std::move(ch);
      break;
    }
  const std::string oldNonce = Fnonce;
  FRealm = digest.Param("realm");
  Fnonce = digest.Param("nonce");
  FDomain = SplitHttpList(digest.Param("domain"), false);
  FOpaque = digest.Param("opaque");
  FStale = digest.Param("stale") == "true";
  FAlgorithm = digest.Param("algorithm");
  FQopOptions = SplitHttpList(digest.Param("qop"), true);
  // A new challenge gets a new client nonce and starts its own count.
  if (FCNonce.empty() || Fnonce != oldNonce) {
    FCNonce = GenerateCNonce();
    if (Fnonce != oldNonce) FNc = 1;
  }
  const std::string upper = AsciiUpperCopy(FAlgorithm);
  if (upper != "MD5" && upper != "MD5-SESS" && !upper.empty())
    throw EIdInvalidAlgorithm("Unsupported hash algorithm. This implementation supports only MD5 encoding.");
}

TIdAuthWhatsNext TQ3XIdDigestAuthentication::DoNext() {
  ParseChallenge();
  bool usable = true;
  ChooseDigestQop(FQopOptions, FBodySet, &usable);
  // A challenge offering only protections this client cannot give is left
  // unanswered.
  if (!usable) return wnFail;
  switch (FCurrentStep) {
    case 0:
      FCurrentStep = 1;
      return wnDoRequest;
    case 1:
      FCurrentStep = 2;
      return Username().empty() ? wnAskTheProgram : wnDoRequest;
    case 2:
      FCurrentStep = 3;
      return wnDoRequest;
    case 3:
      FCurrentStep = 0;
      return wnFail;
    default:
      return wnDoRequest;
  }
}

std::string TQ3XIdDigestAuthentication::Authentication() {
  std::string options;
  for (size_t i = 0; i < FQopOptions.size(); ++i) options += (i ? "\r\n" : "") + FQopOptions[i];
  if (FCNonce.empty()) FCNonce = GenerateCNonce();
  const std::string nc = Format("%.8x", FNc);
  std::string password(Password());
  const std::string value =
      BuildDigestAuthorization(FAlgorithm, Username(), FRealm, password, Fnonce, FCNonce, FMethod, FURI,
                               options, FBody, nc, FOpaque, FStale ? "True" : "False", FBodySet);
  TQ3XSecureString wipe(password);  // overwrites the plain copy
  ++FNc;
  return value;
}

void RegisterDigestAuthentication() { RegisterAuthentication("Digest", &TQ3XIdDigestAuthentication::Class); }

void UnregisterDigestAuthentication() { UnregisterAuthentication("Digest"); }

}  // namespace q3x
