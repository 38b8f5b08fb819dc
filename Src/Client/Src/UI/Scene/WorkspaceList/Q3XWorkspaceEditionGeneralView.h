// The view of the workspace wizard's first page.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "WebServices/RESTWorkspaces.h"

namespace q3x {

struct IQ3XWorkspaceEditionGeneralView : virtual IInterface {
  Q3X_INTERFACE(IQ3XWorkspaceEditionGeneralView, IInterface, "{58E2B7C4-0F91-4A3D-B6E5-C2974D1A803F}")
  virtual void SetErrorMessage(const std::string& AErrorMessage) = 0;
  // Hides the error.
  virtual void SetNormalState() = 0;
  virtual void SetWorkspaceInfos(const Ptr<IWorkspace>& AWorkspaceInfos) = 0;
  // The name used when the name field is left empty, shown as its prompt.
  virtual void SetDefaultName(const std::string& ADefaultName) = 0;
};
using IQ3XWorkspaceEditionGeneralViewPtr = Ptr<IQ3XWorkspaceEditionGeneralView>;

}  // namespace q3x
