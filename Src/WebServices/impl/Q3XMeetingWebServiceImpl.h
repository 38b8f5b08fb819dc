// The meeting service client and the conversions between the meeting value
// objects and the records the service sends and answers.
#pragma once

#include <string>

#include "WebServices/Q3XMeetingSoapTypes.h"
#include "WebServices/Q3XMeetingWebService.h"
#include "WebServices/impl/Q3XSoapClientBase.h"

namespace q3x {

class TQ3XMeetingWebService final : public TQ3XSoapClientBase<MeetingServicePortType>,
                                    public IQ3XMeetingWebService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMeetingWebService)

  explicit TQ3XMeetingWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);

  Ptr<IQ3XWebServiceHelper> GetWebServiceHelper() override { return FWebServiceHelper; }
  Ptr<IQ3XInterfaceList> GetMyMeetingsToAttend() override;
  IQ3XPaginedListPtr GetMyMeetingsHistory(int64_t AStartIndex, int64_t ACount) override;
  IQ3XMeetingFullInfosPtr GetMeetingFullInfos(int64_t AMeetingId) override;
  void StopMeeting(int64_t AMeetingId) override;
  void DeleteMeeting(int64_t AMeetingId) override;
  void DeleteMeetingWithoutSendingEmails(int64_t AMeetingId) override;
  void UpdateMeeting(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) override;
  Ptr<IQ3XInteger> CreateMeeting(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) override;
  IQ3XMeetingEditingInfosPtr GetMyDefaultMeetingInfos(const std::string& AEmail,
                                                      const std::string& AFirstName,
                                                      const std::string& ALastName, bool AIsCall) override;
  Ptr<IQ3XInteger> ValidateMeetingInfos(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) override;
  Ptr<IQ3XInteger> ConnectToMeeting(const std::string& AUniqueMeetingId) override;
  void DisconnectFromMeeting(const std::string& AUniqueMeetingId, const std::string& AEmail) override;
  Ptr<IQ3XInteger> MakeCall(const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos) override;
  void RejectCall(int64_t AMeetingId, const std::string& AUserEmail) override;
  void startRecordingMeeting(int64_t AMeetingId) override;
  void stopRecordingMeeting(int64_t AMeetingId) override;

 private:
  // An operation whose one argument is a meeting id and which answers
  // nothing.
  void CallWithMeetingId(std::string_view AOperation, int64_t AMeetingId);
  // createMeeting and makeCall: the answered 64-bit id, boxed.
  Ptr<IQ3XInteger> SendEditingInfosForId(std::string_view AOperation,
                                         const IQ3XMeetingEditingInfosPtr& AMeetingEditingInfos);
};

// Editing infos as the request record: the attendees' e-mails, the start
// date (sent in UTC), and the subject followed by " (audio only)" for an
// audio-only meeting; the infos themselves are not changed.
MeetingEditingInfos MeetingEditingInfosToSOAP(const IQ3XMeetingEditingInfosPtr& AInfos);
// A meeting to attend; time zone and options are left unset. A record
// without its start date raises EConvertError.
IQ3XMeetingListingInfosPtr MeetingToAttendFromSOAP(const MeetingListingInfos& ASoap);
// The meetings to attend of a getMyMeetingsToAttend answer element: the
// items that do not validate are logged (with ALogSender) and left out.
Ptr<IQ3XInterfaceList> MeetingsToAttendFromAnswer(const soap::TSoapNode& AAnswer, const TObject* ALogSender);
IQ3XMeetingFullInfosPtr MeetingFullInfosFromSOAP(const MeetingFullInfos& ASoap);
IQ3XMeetingHistoryInfosPtr MeetingHistoryInfosFromSOAP(const MeetingHistoryInfos& ASoap);

}  // namespace q3x
