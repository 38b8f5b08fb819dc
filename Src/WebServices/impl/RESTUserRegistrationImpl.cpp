#include "WebServices/impl/RESTUserRegistrationImpl.h"

namespace q3x {

Ptr<IQ3XFieldConstraint> TQ3XFieldConstraint::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XFieldConstraint, IQ3XFieldConstraint>(AJSON);
}

Ptr<IQ3XPasswordFieldConstraint> TQ3XPasswordFieldConstraint::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XPasswordFieldConstraint, IQ3XPasswordFieldConstraint>(AJSON);
}

Ptr<IQ3XConstraints> TQ3XJSonConstraintsResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonConstraintsResult, IQ3XConstraints>(AJSON);
}
IInterfacePtr TQ3XJSonConstraintsResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XUserRegistration> TQ3XJSonUserRegistrationResult::Deserialize(std::string_view AJSON) {
  if (AJSON.empty()) return MakeAs<IQ3XUserRegistration, TQ3XJSonUserRegistrationResult>();
  return JsonDeserialize<TQ3XJSonUserRegistrationResult, IQ3XUserRegistration>(AJSON);
}
IInterfacePtr TQ3XJSonUserRegistrationResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IQ3XUserActivation> TQ3XJSonUserActivationResult::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TQ3XJSonUserActivationResult, IQ3XUserActivation>(AJSON);
}
IInterfacePtr TQ3XJSonUserActivationResult::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

}  // namespace q3x
