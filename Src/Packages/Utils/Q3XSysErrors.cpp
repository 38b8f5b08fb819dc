#include "Packages/Utils/Q3XSysErrors.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace q3x {

std::string ExceptionClassName(const std::exception& e) {
  if (auto* obj = dynamic_cast<const TObject*>(&e)) return obj->ClassName();
  int status = 0;
  char* dem = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && dem) ? dem : typeid(e).name();
  std::free(dem);
  return name;
}

}  // namespace q3x
