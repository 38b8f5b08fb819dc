// The authentication framework of the HTTP client: a scheme object answers
// the challenges of one peer (server or proxy) over the rounds of a request,
// and a registry finds a scheme by name (letter case ignored). Basic is
// built in; Digest registers itself at start-up (Q3XIdAuthenticationDigest).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

enum TIdAuthWhatsNext { wnAskTheProgram, wnDoRequest, wnFail };

class TIdAuthentication : public TObject {
 public:
  TIdAuthentication() = default;
  TIdAuthentication(const TIdAuthentication&) = delete;
  TIdAuthentication& operator=(const TIdAuthentication&) = delete;
  virtual ~TIdAuthentication() = default;

  // What to do with the challenge held in AuthParams: ask the program for
  // credentials, repeat the request with Authentication, or give up.
  TIdAuthWhatsNext Next() { return DoNext(); }
  // Number of rounds the scheme needs.
  virtual int Steps() const { return 1; }
  // Starts the exchange over.
  virtual void Reset() { FCurrentStep = 0; }
  // The request the next header value is for.
  virtual void SetRequest(std::string_view AMethod, std::string_view AUri) {
    (void)AMethod;
    (void)AUri;
  }
  // The request body, for schemes that protect it.
  virtual void SetRequestBody(std::string_view ABody) { (void)ABody; }
  // The request body is streamed and not at hand: schemes that protect
  // bodies answer without it.
  virtual void ClearRequestBody() {}
  // The value of the "Authorization" or "Proxy-Authorization" header.
  virtual std::string Authentication() = 0;
  // Whether the connection must stay open between the rounds.
  virtual bool KeepAlive() const { return false; }
  // The scheme token of the challenges it answers ("Basic", "Digest").
  virtual std::string_view SchemeName() const { return {}; }

  const std::string& Username() const { return FUsername; }
  void SetUsername(std::string_view AValue) { FUsername = std::string(AValue); }
  const TQ3XSecureString& Password() const { return FPassword; }
  void SetPassword(const TQ3XSecureString& AValue) { FPassword = AValue; }
  // The challenge header values of the last answer.
  std::vector<std::string>& AuthParams() { return FAuthParams; }
  int CurrentStep() const { return FCurrentStep; }

 protected:
  virtual TIdAuthWhatsNext DoNext() = 0;

  int FCurrentStep = 0;
  std::vector<std::string> FAuthParams;

 private:
  std::string FUsername;
  TQ3XSecureString FPassword;
};

// A scheme "class": its registered name and how to make an object of it.
struct TIdAuthenticationClass {
  std::string_view Name;
  std::unique_ptr<TIdAuthentication> (*Create)();
};

class TIdBasicAuthentication : public TIdAuthentication {
 public:
  static const TIdAuthenticationClass Class;
  std::string Authentication() override;
  std::string_view SchemeName() const override { return Class.Name; }

 protected:
  TIdAuthWhatsNext DoNext() override;
};

// Registry of schemes by name, letter case ignored; a later registration of
// a name replaces the earlier one. Holds Basic from the start.
void RegisterAuthentication(std::string_view AName, const TIdAuthenticationClass* AClass);
void UnregisterAuthentication(std::string_view AName);
const TIdAuthenticationClass* FindAuthClass(std::string_view AName);

}  // namespace q3x
