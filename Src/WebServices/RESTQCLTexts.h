// The fixed texts some boxed values of the REST data objects carry: the
// actions that mark activities and the online-status names. Each table
// holds the wire texts in value order. A text the server sends that no
// table holds stays in its boxed value as it came: RESTTextAs then answers
// false and the caller still reads the text.
#pragma once

#include "WebServices/Q3XJX2.h"
#include "WebServices/Q3XSoapRuntime.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x::rest {

// The action of a TPatchActivitiesParamDto: SET_READ and SET_UNREAD mark
// the activities its list names, SET_READ_ALL and SET_UNREAD_ALL all of
// the user's activities.
#define Q3X_PATCH_ACTIVITIES_ACTIONS(X) X(SET_READ) X(SET_UNREAD) X(SET_READ_ALL) X(SET_UNREAD_ALL)
Q3X_SOAP_ENUM(TPatchActivitiesAction, Q3X_PATCH_ACTIVITIES_ACTIONS)
#undef Q3X_PATCH_ACTIVITIES_ACTIONS

// The online status of a user (TPatchUserOnlineStatusDto's status, a
// contact's onlineStatus) uses the names of UserOnlineStatusType: UNKNOWN,
// OFFLINE, AWAY, ONLINE, BUSY, FORCE_AWAY, FORCE_OFFLINE.

// The boxed wire text of a table value.
template <soap::SoapEnum E>
TValue RESTTextOf(E AValue) {
  return TValue(soap::EnumText(AValue));
}

// The table value whose wire text a boxed text is (exact, letter case
// included); false for a value that is not text or a text no table holds.
template <soap::SoapEnum E>
bool RESTTextAs(const TValue& AText, E& AValue) {
  return AText.Kind() == TValue::TKind::Text && soap::EnumFromText(AText.ToString(), AValue);
}

}  // namespace q3x::rest
