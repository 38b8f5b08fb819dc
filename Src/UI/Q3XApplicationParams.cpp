/*
 * Keeps one set of start parameters for the process and gives access to it through a plain
 * pointer. InitializeApplicationParams creates the object, FillIn stores the values, Empty clears
 * the texts and the password, and FinalizeApplicationParams destroys it.
 */
#include "UI/Q3XApplicationParams.h"

#include <memory>

#include "Packages/Utils/Q3XAsciiText.h"

namespace q3x {

namespace app_params_detail {
// Only the holder lives until exit; the object in it is freed by FinalizeApplicationParams.
std::unique_ptr<TQ3XApplicationParams>& ParamsVar() {
  static auto* params = new std::unique_ptr<TQ3XApplicationParams>();
  return *params;
}
std::string Trimmed(const std::string& AText) { return std::string(TrimBlanks(AText)); }
}  // namespace app_params_detail

void TQ3XApplicationParams::FillIn(const std::string& AQ3XUrl, const std::string& AQMDSAddress,
                                   const std::string& ALogin, const TQ3XSecureString& APassword,
                                   const std::string& AMeetingId, const std::string& AShortMeetingId,
                                   const std::string& APinCodeId, const std::string& AAction,
                                   const std::string& ANickname, TQ3XLanguages ALanguage) {
  using app_params_detail::Trimmed;
  FInitialized = true;
  FQ3XUrl = Trimmed(AQ3XUrl);
  // The address and the password are stored exactly as given, while the other texts lose their
  // surrounding blanks.
  FQMDSAddress = AQMDSAddress;
  FLogin = Trimmed(ALogin);
  FPassword = APassword;
  FUniqueMeetingId = Trimmed(AMeetingId);
  FShortMeetingId = Trimmed(AShortMeetingId);
  FPinCodeId = Trimmed(APinCodeId);
  FAction = Trimmed(AAction);
  FNickname = Trimmed(ANickname);
  FLanguage = ALanguage;
}

void TQ3XApplicationParams::Empty() {
  FQ3XUrl.clear();
  FQMDSAddress.clear();
  FLogin.clear();
  FPassword = TQ3XSecureString();
  FUniqueMeetingId.clear();
  FShortMeetingId.clear();
  FPinCodeId.clear();
  FAction.clear();
  FNickname.clear();
}

// Null before initialization and after finalization; a pointer kept across finalization dangles.
TQ3XApplicationParams* GetApplicationParams() { return app_params_detail::ParamsVar().get(); }

namespace detail {
void InitializeApplicationParams() {
  // A repeated call keeps the existing object and its values.
  if (!app_params_detail::ParamsVar())
    app_params_detail::ParamsVar() = std::make_unique<TQ3XApplicationParams>();
}
void FinalizeApplicationParams() { app_params_detail::ParamsVar().reset(); }
}  // namespace detail

}  // namespace q3x
