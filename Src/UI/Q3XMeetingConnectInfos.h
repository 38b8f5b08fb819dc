// The identity of a meeting join request. Its content belongs to the
// connection scenes; the UI framework only passes it through.
#pragma once

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XMeetingConnectInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingConnectInfos, IInterface, "{6A2C8E4F-B1D3-4F75-9C6A-2E8B4D1F7A39}")
};

}  // namespace q3x
