// The scene inputs of the sign-in road: the sign-in choice
// ("connectSwitchScene") and the choice of the way to sign in
// ("authSelectionScene"), each with the action the scene starts by itself,
// and the account activation scenes ("waitingForUserActivationScene",
// "waitingForUserActivationRetroScene") with the sign-up credentials.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSecureString.h"
#include "WebServices/Q3XConnectInfos.h"

namespace q3x {

enum class TQ3XConnectSwitchAutoAction : uint8_t {
  caaNone,
  caaCreateAccount,
  caaLoginWithPassword,
  caaLoginOTP,
  caaLoginSSO,
  caaConnectByPin,
  caaConfirmAccountOtp,
  caaLoginWithRememberMeToken
};
using enum TQ3XConnectSwitchAutoAction;

enum class TQ3XAuthSelectionAutoAction : uint8_t {
  saaNone,
  saaLoginWithPassword,
  saaLoginOTP,
  saaLoginSSO,
  saaConfirmAccountOtp,
  saaAlreadyLoggedIn,
  saaLoginWithRememberMeToken
};
using enum TQ3XAuthSelectionAutoAction;

enum class TQ3XWaitingForUserActivationSceneMode : uint8_t { smSignup, smLogin };
using enum TQ3XWaitingForUserActivationSceneMode;

struct IQ3XConnectSwitchSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectSwitchSceneInfos, IInterface, "{C9508787-C538-4A4F-B869-3D3A0D064242}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual TQ3XConnectSwitchAutoAction GetAutoAction() = 0;
};

// The scene input of a choice scene: the connect infos and the action the
// scene starts by itself.
template <class I, class TAction>
class TQ3XAutoActionSceneInfos : public TInterfacedObject, public I {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, I)
  TQ3XAutoActionSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos, TAction AAutoAction)
      : FConnectInfos(AConnectInfos), FAutoAction(AAutoAction) {}
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  TAction GetAutoAction() override { return FAutoAction; }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  TAction FAutoAction;
};

class TQ3XConnectSwitchSceneInfos final
    : public TQ3XAutoActionSceneInfos<IQ3XConnectSwitchSceneInfos, TQ3XConnectSwitchAutoAction> {
 public:
  using TQ3XAutoActionSceneInfos::TQ3XAutoActionSceneInfos;
};

struct IQ3XAuthSelectionSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XAuthSelectionSceneInfos, IInterface, "{87760C7F-42CA-4241-BE8C-2EE1DB0F5D30}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual TQ3XAuthSelectionAutoAction GetAutoAction() = 0;
};

class TQ3XAuthSelectionSceneInfos final
    : public TQ3XAutoActionSceneInfos<IQ3XAuthSelectionSceneInfos, TQ3XAuthSelectionAutoAction> {
 public:
  using TQ3XAutoActionSceneInfos::TQ3XAutoActionSceneInfos;
};

struct IQ3XWaitingForUserActivationSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XWaitingForUserActivationSceneInfos, IInterface, "{2B60451D-D6EB-4862-B87D-5F7A392A2990}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual std::string GetSignupEmail() = 0;
  // A copy sharing the secret's block, wiped with its last holder.
  virtual TQ3XSecureString GetSignupPassword() = 0;
  virtual TQ3XWaitingForUserActivationSceneMode GetMode() = 0;
  // Replaces all four values.
  virtual void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& ASignupEmail,
                     const TQ3XSecureString& ASignupPassword,
                     TQ3XWaitingForUserActivationSceneMode AMode) = 0;
};

class TQ3XWaitingForUserActivationSceneInfos final : public TInterfacedObject,
                                                     public IQ3XWaitingForUserActivationSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWaitingForUserActivationSceneInfos)
  TQ3XWaitingForUserActivationSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                         const std::string& ASignupEmail,
                                         const TQ3XSecureString& ASignupPassword,
                                         TQ3XWaitingForUserActivationSceneMode AMode) {
    Setup(AConnectInfos, ASignupEmail, ASignupPassword, AMode);
  }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  std::string GetSignupEmail() override { return FSignupEmail; }
  TQ3XSecureString GetSignupPassword() override { return FSignupPassword; }
  TQ3XWaitingForUserActivationSceneMode GetMode() override { return FMode; }
  void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, const std::string& ASignupEmail,
             const TQ3XSecureString& ASignupPassword, TQ3XWaitingForUserActivationSceneMode AMode) override {
    FConnectInfos = AConnectInfos;
    FSignupEmail = ASignupEmail;
    FSignupPassword = ASignupPassword;
    FMode = AMode;
  }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  std::string FSignupEmail;
  TQ3XSecureString FSignupPassword;
  TQ3XWaitingForUserActivationSceneMode FMode = smSignup;
};

// Run by the activation scene once the account is active.
using TQ3XWaitingForUserActivationRetroProc = std::function<void()>;

struct IQ3XWaitingForUserActivationRetroSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XWaitingForUserActivationRetroSceneInfos, IInterface,
                "{A21FBDB9-52FB-46DB-9178-DD065747E980}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual std::string GetSignupEmail() = 0;
  virtual TQ3XSecureString GetSignupPassword() = 0;
  // May be nil.
  virtual TQ3XWaitingForUserActivationRetroProc GetProc() = 0;
};

class TQ3XWaitingForUserActivationRetroSceneInfos final : public TInterfacedObject,
                                                          public IQ3XWaitingForUserActivationRetroSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWaitingForUserActivationRetroSceneInfos)
  TQ3XWaitingForUserActivationRetroSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                              const std::string& ASignupEmail,
                                              const TQ3XSecureString& ASignupPassword,
                                              TQ3XWaitingForUserActivationRetroProc AProc)
      : FConnectInfos(AConnectInfos),
        FSignupEmail(ASignupEmail),
        FSignupPassword(ASignupPassword),
        FProc(std::move(AProc)) {}
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  std::string GetSignupEmail() override { return FSignupEmail; }
  TQ3XSecureString GetSignupPassword() override { return FSignupPassword; }
  TQ3XWaitingForUserActivationRetroProc GetProc() override { return FProc; }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  std::string FSignupEmail;
  TQ3XSecureString FSignupPassword;
  TQ3XWaitingForUserActivationRetroProc FProc;
};

}  // namespace q3x
