// The JSON model of the signed-in user's recent events: a name and the
// server's time stamp, kept as text. The classes are in
// impl/RESTEventsImpl.h, in a namespace of their own (the event list's
// TEvent is not the synchronisation event of the same name).
#pragma once

#include <string>

#include "WebServices/RESTCommon.h"

namespace q3x::rest_events {

struct IEvent : virtual IInterface {
  Q3X_INTERFACE(IEvent, IInterface, "{4B7E2D91-6A38-4F05-8C1B-9D3E5A7F2C60}")
  virtual std::string GetEvent() = 0;
  virtual std::string GetTime() = 0;
};

}  // namespace q3x::rest_events
