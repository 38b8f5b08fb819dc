#include "Packages/Utils/Q3XSysErrors.h"

#include <typeinfo>

namespace q3x {

std::string ListIndexOutOfBoundsText(int32_t AIndex) {
  return "List index out of bounds (" + std::to_string(AIndex) + ")";
}

std::string ExceptionClassName(const std::exception& e) {
  if (auto* obj = dynamic_cast<const TObject*>(&e)) return obj->ClassName();
  return TypeNameWithoutNamespaces(typeid(e));
}

}  // namespace q3x
