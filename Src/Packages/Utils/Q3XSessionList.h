// The list of the sessions of a connection. Nothing in the program implements
// it: the application context only keeps a reference that a caller sets, so
// the interface is declared without operations of its own.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XSessionList : virtual IInterface {
  Q3X_INTERFACE(IQ3XSessionList, IInterface, "{98B58BB0-EC82-4B74-AE05-49358374CE6B}")
};

}  // namespace q3x
