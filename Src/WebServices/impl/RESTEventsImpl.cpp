#include "WebServices/impl/RESTEventsImpl.h"

#include "WebServices/Q3XRESTWebServiceTypes.h"

namespace q3x::rest_events {

Ptr<IEvent> TEvent::Deserialize(std::string_view AJSON) { return JsonDeserialize<TEvent, IEvent>(AJSON); }
IInterfacePtr TEvent::Clone() { return Ptr<IQ3XCloneable>(JsonClone(*this)); }

Ptr<IRestList> TEventList::Deserialize(std::string_view AJSON) {
  return JsonDeserialize<TEventList, IRestList>(AJSON);
}
IInterfacePtr TEventList::Clone() { return TGQ3XRestListHelper<TEventList>::Clone(*this); }

Ptr<IQ3XInterfaceList> TEventList::GetItems() {
  const Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
  const int32_t n = GetCount();
  for (int32_t i = 0; i < n; ++i) list->Add(FItems->Get(i));
  return list;
}

}  // namespace q3x::rest_events
