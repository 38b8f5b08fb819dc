// The classes of the sign-up model. Each lists its JSON keys once
// (JsonFields); Clone writes the object and reads it back.
#pragma once

#include <string>
#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/RESTUserRegistration.h"

namespace q3x {

class TQ3XFieldConstraint : public TInterfacedObject, public IQ3XFieldConstraint {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XFieldConstraint)
  static Ptr<IQ3XFieldConstraint> Deserialize(std::string_view AJSON);
  int32_t GetMinLength() override { return FMinLength; }
  int32_t GetMaxLength() override { return FMaxLength; }
  static auto JsonFields() {
    return std::tuple{JsonKey("minimumSize", &TQ3XFieldConstraint::FMinLength, jnOptional),
                      JsonKey("maxLength", &TQ3XFieldConstraint::FMaxLength, jnOptional)};
  }

 private:
  int32_t FMinLength = 0;
  int32_t FMaxLength = 0;
};

class TQ3XPasswordFieldConstraint : public TInterfacedObject, public IQ3XPasswordFieldConstraint {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPasswordFieldConstraint)
  static Ptr<IQ3XPasswordFieldConstraint> Deserialize(std::string_view AJSON);
  int32_t GetMinLength() override { return FMinLength; }
  int32_t GetMaxLength() override { return FMaxLength; }
  bool GetOneLowercase() override { return FOneLowercase; }
  bool GetOneUppercase() override { return FOneUppercase; }
  bool GetOneSpecialchar() override { return FOneSpecialchar; }
  bool GetOneDigit() override { return FOneDigit; }
  static auto JsonFields() {
    using T = TQ3XPasswordFieldConstraint;
    return std::tuple{JsonKey("minimumSize", &T::FMinLength, jnOptional),
                      JsonKey("maxLength", &T::FMaxLength, jnOptional),
                      JsonKey("oneLowercaseRequired", &T::FOneLowercase, jnOptional),
                      JsonKey("oneUppercaseRequired", &T::FOneUppercase, jnOptional),
                      JsonKey("oneSpecialCharacterRequired", &T::FOneSpecialchar, jnOptional),
                      JsonKey("oneDigitRequired", &T::FOneDigit, jnOptional)};
  }

 private:
  int32_t FMinLength = 0;
  int32_t FMaxLength = 0;
  bool FOneLowercase = false;
  bool FOneUppercase = false;
  bool FOneSpecialchar = false;
  bool FOneDigit = false;
};

// A constraint object as a nested JSON object; any other JSON value reads as
// no constraint, and no constraint is written as null.
using TQ3XFieldConstraintConv = TInterfaceConv<IQ3XFieldConstraint, TQ3XFieldConstraint>;
using TQ3XPasswordFieldConstraintConv =
    TInterfaceConv<IQ3XPasswordFieldConstraint, TQ3XPasswordFieldConstraint>;

class TQ3XJSonConstraintsResult : public TInterfacedObject, public IQ3XConstraints, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConstraints, IQ3XCloneable)
  static Ptr<IQ3XConstraints> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  Ptr<IQ3XFieldConstraint> GetFirstname() override { return FFirstname; }
  Ptr<IQ3XFieldConstraint> GetLastname() override { return FLastname; }
  Ptr<IQ3XPasswordFieldConstraint> GetPassword() override { return FPassword; }
  static auto JsonFields() {
    using T = TQ3XJSonConstraintsResult;
    return std::tuple{JsonKey<TQ3XFieldConstraintConv>("firstname", &T::FFirstname),
                      JsonKey<TQ3XFieldConstraintConv>("lastname", &T::FLastname),
                      JsonKey<TQ3XPasswordFieldConstraintConv>("password", &T::FPassword)};
  }

 private:
  Ptr<IQ3XFieldConstraint> FFirstname;
  Ptr<IQ3XFieldConstraint> FLastname;
  Ptr<IQ3XPasswordFieldConstraint> FPassword;
};

class TQ3XJSonUserRegistrationResult : public TInterfacedObject,
                                       public IQ3XUserRegistration,
                                       public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserRegistration, IQ3XCloneable)
  // An empty text gives a result that is not activated.
  static Ptr<IQ3XUserRegistration> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  bool GetIsUserActivated() override { return FIsUserActivated; }
  static auto JsonFields() {
    return std::tuple{
        JsonKey("isUserActivated", &TQ3XJSonUserRegistrationResult::FIsUserActivated, jnOptional)};
  }

 private:
  bool FIsUserActivated = false;
};

class TQ3XJSonUserActivationResult : public TInterfacedObject,
                                     public IQ3XUserActivation,
                                     public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XUserActivation, IQ3XCloneable)
  static Ptr<IQ3XUserActivation> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetEmail() override { return FEmail; }
  static auto JsonFields() { return std::tuple{JsonKey("email", &TQ3XJSonUserActivationResult::FEmail)}; }

 private:
  std::string FEmail;
};

}  // namespace q3x
