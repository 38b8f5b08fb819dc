// The connection parameters of the meeting link the client was started
// with, kept process-wide until the connection scenes have used them.
// Main thread.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSecureString.h"

namespace q3x {

class TQ3XApplicationParams : public TObject {
 public:
  // Stores the link's values; the texts are trimmed of blanks and control
  // characters at both ends, except the media server address and the
  // password, which are stored as they are.
  void FillIn(const std::string& AQ3XUrl, const std::string& AQMDSAddress, const std::string& ALogin,
              const TQ3XSecureString& APassword, const std::string& AMeetingId,
              const std::string& AShortMeetingId, const std::string& APinCodeId, const std::string& AAction,
              const std::string& ANickname, TQ3XLanguages ALanguage);
  // Empties the texts (the password is wiped); Initialized and Language
  // keep their values.
  void Empty();

  bool Initialized() const { return FInitialized; }
  const std::string& Q3XUrl() const { return FQ3XUrl; }
  const std::string& QMDSAddress() const { return FQMDSAddress; }
  const std::string& Login() const { return FLogin; }
  const TQ3XSecureString& Password() const { return FPassword; }
  const std::string& UniqueMeetingId() const { return FUniqueMeetingId; }
  const std::string& ShortMeetingId() const { return FShortMeetingId; }
  const std::string& PinCode() const { return FPinCodeId; }
  const std::string& Action() const { return FAction; }
  const std::string& Nickname() const { return FNickname; }
  TQ3XLanguages Language() const { return FLanguage; }

 private:
  bool FInitialized = false;
  std::string FQ3XUrl;
  std::string FQMDSAddress;
  std::string FLogin;
  TQ3XSecureString FPassword;
  std::string FUniqueMeetingId;
  std::string FShortMeetingId;
  std::string FPinCodeId;
  std::string FAction;
  std::string FNickname;
  TQ3XLanguages FLanguage = wlSystem;
};

// The process-wide object (made by UIFrameworkInitialize, freed by
// UIFrameworkShutdown; nil outside them). Not counted: never free it.
TQ3XApplicationParams* GetApplicationParams();

namespace detail {
void InitializeApplicationParams();
void FinalizeApplicationParams();
}  // namespace detail

}  // namespace q3x
