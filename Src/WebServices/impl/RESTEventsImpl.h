// The event classes: one event and the answer's list (no cursor).
#pragma once

#include <string_view>

#include "Packages/Utils/Q3XCloneable.h"
#include "WebServices/RESTEvents.h"

namespace q3x::rest_events {

class TEvent : public TInterfacedObject, public IEvent, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IEvent, IQ3XCloneable)
  static Ptr<IEvent> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  std::string GetEvent() override { return FEvent; }
  std::string GetTime() override { return FTime; }
  static auto JsonFields() {
    return std::tuple{JsonKey("event", &TEvent::FEvent), JsonKey("timestamp", &TEvent::FTime)};
  }

 private:
  std::string FEvent;
  std::string FTime;
};

class TEventList : public TInterfacedObject, public virtual IRestList, public IQ3XCloneable {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IRestList, IQ3XCloneable)
  using TEventsGenericConv = TGQ3XListConverter<IEvent, TEvent>;
  static Ptr<IRestList> Deserialize(std::string_view AJSON);
  IInterfacePtr Clone() override;
  int32_t GetCount() override { return FItems ? FItems->GetCount() : 0; }
  // A new clone-items list of the events, in answer order.
  Ptr<IQ3XInterfaceList> GetItems() override;
  static auto JsonFields() { return std::tuple{JsonKey<TEventsGenericConv>("items", &TEventList::FItems)}; }

 private:
  Ptr<IQ3XInterfaceList> FItems;
};

}  // namespace q3x::rest_events
