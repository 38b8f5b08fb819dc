// The JSON client of who may enter a meeting: a meeting with its attendees
// and waiting room, a meeting found by a link reference and PIN code, the
// join requests of signed-in users and of guests with their status, the
// approval or refusal of waiting requests, changes to attendees, and the
// signed-in user's identity and feature flags; and the result interfaces of
// those calls. Every call blocks and raises what fails; the guest's calls
// and the find-by-PIN carry no credentials.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Packages/Utils/Q3XGenericCollectionsIntf.h"
#include "WebServices/Q3XMeetingAttendeeInfos.h"
#include "WebServices/Q3XMeetingUser.h"
#include "WebServices/Q3XRESTWebServiceHelper.h"

namespace q3x {

// The signed-in user's place in a meeting.
#define Q3X_USER_MEETING_STATUS_VALUES(X) X(NONE) X(WAITING) X(ATTENDEE) X(ORGANIZER)
Q3X_SOAP_ENUM(UserMeetingStatus, Q3X_USER_MEETING_STATUS_VALUES)
#undef Q3X_USER_MEETING_STATUS_VALUES

// The state of a join request.
#define Q3X_WAITING_USER_STATUS_VALUES(X) X(APPROVED) X(REJECTED) X(PENDING)
Q3X_SOAP_ENUM(WaitingUserStatus, Q3X_WAITING_USER_STATUS_VALUES)
#undef Q3X_WAITING_USER_STATUS_VALUES

// One key/value pair of a feature list.
struct IQ3XStrStrValue : virtual IInterface {
  Q3X_INTERFACE(IQ3XStrStrValue, IInterface, "{294DE1B4-23C1-4DC8-A05F-9C8AA3DC5FE5}")
  virtual std::string GetKey() = 0;
  virtual std::string GetValue() = 0;
};

// Tokens handed to a user or a guest.
struct IQ3XUserTokenResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserTokenResult, IInterface, "{7EDF8197-0A1F-4F2F-8F8C-5091D1ADA54F}")
  virtual std::string GetSessionToken() = 0;
  virtual int32_t GetSessionTokenExpiryDelay() = 0;
  virtual std::string GetRefreshToken() = 0;
  virtual int32_t GetRefreshTokenExpiryDelay() = 0;
};

struct IQ3XUserMeResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserMeResult, IInterface, "{131AC3C7-03C1-40EF-8D2B-0A19ED39C54E}")
  virtual std::string getFirstname() = 0;
  virtual std::string getLastname() = 0;
  virtual std::string getEmail() = 0;
  virtual std::string getLanguage() = 0;
  virtual std::string getTimezoneID() = 0;
  // Nil when the answer has none.
  virtual Ptr<IQ3XUserTokenResult> GetUserToken() = 0;
  // A new dictionary of the feature pairs; a key that comes twice keeps its
  // last value.
  virtual IQ3XDictionaryPtr<std::string, std::string> GetFeatures() = 0;
};

struct IQ3XUserMeFeaturesResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XUserMeFeaturesResult, IInterface, "{0569A89A-D795-4260-9AF9-B9D8663F9002}")
  virtual IQ3XDictionaryPtr<std::string, std::string> GetFeatures() = 0;
};

struct IQ3XMeetingUIDResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XMeetingUIDResult, IInterface, "{8871CCBA-7826-483B-8407-5B8511DD3F4F}")
  virtual std::string GetUID() = 0;
};

// A meeting found by its link reference and PIN code.
struct IQ3XExtendedMeetingUIDResult : virtual IQ3XMeetingUIDResult {
  Q3X_INTERFACE(IQ3XExtendedMeetingUIDResult, IQ3XMeetingUIDResult, "{068B167F-7876-45BA-9260-6762BEF7A5B3}")
  virtual std::string GetSubject() = 0;
  // On the local clock.
  virtual TDateTime GetStartDateTime() = 0;
  virtual std::string GetCreatorEmail() = 0;
  // STARTED when the answer gives no state; a text that names no value
  // gives a value outside the enumeration.
  virtual MeetingState GetState() = 0;
};

struct IQ3XAnonymousJoinMeetingResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XAnonymousJoinMeetingResult, IInterface, "{EAB27414-47B4-4190-9F41-3104AC01047B}")
  virtual std::string GetRequestUID() = 0;
  virtual Ptr<IQ3XUserTokenResult> GetUserToken() = 0;
};

struct IQ3XWaitingListResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XWaitingListResult, IInterface, "{5F65F291-2609-49AA-827D-A3FEB1A17043}")
  // The waiting people (IQ3XMeetingUser).
  virtual Ptr<IQ3XInterfaceList> GetItems() = 0;
};

struct IQ3XMyStatusResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XMyStatusResult, IInterface, "{25563487-B8DF-4F23-88CF-3F6660CF9F3E}")
  virtual UserMeetingStatus GetStatus() = 0;
};

struct IQ3XWaitingRequestStatusResult : virtual IInterface {
  Q3X_INTERFACE(IQ3XWaitingRequestStatusResult, IInterface, "{6CAB917E-8FC9-4853-9258-52E1030E5E55}")
  virtual WaitingUserStatus GetStatus() = 0;
};

struct IQ3XMeetingAttendeeWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XMeetingAttendeeWebService, IQ3XWebService, "{459851A6-A3BE-4072-BE30-CC9078FAF31C}")
  virtual IQ3XMeetingAttendeeInfosPtr GetInfos(const std::string& AMeetingUID) = 0;
  // Without credentials.
  virtual Ptr<IQ3XExtendedMeetingUIDResult> GetMeetingUID(const std::string& ASUMI,
                                                          const std::string& APinCode) = 0;
  // The signed-in user's join request.
  virtual void PostJoinMeeting(const std::string& AMeetingUID) = 0;
  // A guest's join request, without credentials; the answer holds the
  // guest's tokens.
  virtual Ptr<IQ3XAnonymousJoinMeetingResult> PostAnonymousJoinMeeting(const std::string& AMeetingUID,
                                                                       const std::string& AFullname) = 0;
  virtual void PatchWaitingUserStatus(const std::string& AMeetingUID, WaitingUserStatus AStatus,
                                      const std::string& ARequestUID) = 0;
  // Sets the attendees' status to NONE.
  virtual void DeleteAttendees(const std::string& AMeetingUID, const std::vector<std::string>& AUserKeys) = 0;
  virtual void PatchAttendeesStatus(const std::string& AMeetingUID, UserMeetingStatus AStatus,
                                    const std::vector<std::string>& AUserKeys) = 0;
  virtual Ptr<IQ3XWaitingListResult> GetWaitingList(const std::string& AMeetingUID) = 0;
  virtual Ptr<IQ3XMyStatusResult> GetMyStatus(const std::string& AMeetingUID) = 0;
  // Without credentials.
  virtual Ptr<IQ3XWaitingRequestStatusResult> GetWaitingRequestStatus(const std::string& ARequestUID) = 0;
  virtual Ptr<IQ3XUserMeResult> GetUserMe() = 0;
  virtual Ptr<IQ3XUserMeFeaturesResult> GetUserMeFeatures() = 0;
};

Ptr<IQ3XMeetingAttendeeWebService> CreateMeetingAttendeeWebService(
    const Ptr<IQ3XRESTWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
