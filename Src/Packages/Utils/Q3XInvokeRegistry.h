// The process-wide registry of interface type descriptions, so that an
// interface can be found again by its GUID (the remote calls need it).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XRemoteTypeInfo.h"

namespace q3x {

struct TInterfaceTypeInfo {
  std::string Name;
  TGUID Guid;
  std::string UnitName;
  // The interface's methods, each as its name followed by its parameter
  // list ("GetInfos(const std::string& AUID)"), in slot order; empty where
  // the registering unit gives none.
  std::vector<std::string> Methods;
  // The typed method table of an interface that is called across sites
  // (it lives as long as the program); nil for the others.
  const TRemoteInterfaceDesc* Remote = nullptr;
};

template <Interface I>
TInterfaceTypeInfo InterfaceTypeInfo(std::string_view AUnitName) {
  return {std::string(I::InterfaceName), I::IID, std::string(AUnitName), {}};
}

class IQ3XInvokeRegistry {
 public:
  virtual ~IQ3XInvokeRegistry() = default;
  // Appends the description (registering twice adds it twice).
  virtual void RegisterInterface(const TInterfaceTypeInfo& ATypeInfo) = 0;
  // The newest description registered for the GUID; false when there is none.
  virtual bool GetInterfaceTypeInfo(const TGUID& AGuid, TInterfaceTypeInfo& AInfo) const = 0;
};

// The registry, created on first use.
IQ3XInvokeRegistry& InvokeRegistry();

}  // namespace q3x
