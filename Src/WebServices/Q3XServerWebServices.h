// Four small clients of the management server: the points of presence
// (media servers) the client may use with the report of their ping times,
// the SOAP contact operations, the server-side application settings, and
// the upload of a meeting's zip archive as an MTOM attachment.
//
//   Ptr<IQ3XFileWebService> ws = CreateFileWebService(
//       CreateSoapWebServiceHelper(auth, NewFileServicePortTypeGetter()));
//   ws->GetWebServiceHelper()->SetServicePort("https://h/meet/");
//   Ptr<IQ3XString> answer = ws->uploadFileForMeeting("/tmp/logs.zip", "logs.zip", "zip", sum, id);
#pragma once

#include <string>
#include <vector>

#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "WebServices/Q3XUserInfos.h"
#include "WebServices/Q3XWebServiceHelper.h"

namespace q3x {

// Every operation blocks until the answer is decoded; without a prepared
// call nothing is sent and the empty result comes back.
struct IQ3XServerWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XServerWebService, IQ3XWebService, "{2E6B8D4F-31A7-4C9E-9F05-6B7C8D9E0A12}")
  // The host names of the points of presence; empty without an array.
  virtual std::vector<std::string> GetServers() = 0;
  virtual void SetPreferredQSV(const std::string& APreferredQSV) = 0;
  // AListPingableQSV holds IQ3XPingableQSV items; any other item fails the
  // call before anything is sent.
  virtual void setListPingableQSV(const Ptr<IQ3XInterfaceList>& AListPingableQSV) = 0;
};

struct IQ3XContactWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XContactWebService, IQ3XWebService, "{4A8C0E2B-53C9-4EAF-A127-8D9E0F1A2B34}")
  virtual bool RequestContact(const std::string& AEmail) = 0;
  // Lists of IQ3XContactInfos in the server's order; entries that are no
  // contact are dropped. Nil without a prepared call.
  virtual Ptr<IQ3XInterfaceList> GetMyContactList() = 0;
  virtual Ptr<IQ3XInterfaceList> GetMyPendingReceivedContact() = 0;
  virtual bool RespondToContactRequest(const std::string& AEmail, bool AResponse) = 0;
  virtual void DeleteContact(const std::string& AContactEmail) = 0;
};

// The keys are the server's.
struct IQ3XAppSettingsWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XAppSettingsWebService, IQ3XWebService, "{6CAE2F4D-75EB-4F01-B349-AF0B1C2D3E56}")
  virtual std::string GetValue(const std::string& AKey) = 0;
  virtual bool ChangeValue(const std::string& AKey, const std::string& AValue) = 0;
};

struct IQ3XFileWebService : virtual IQ3XWebService {
  Q3X_INTERFACE(IQ3XFileWebService, IQ3XWebService, "{8E0A4B6F-97FD-4123-C56B-C1D2E3F4A578}")
  // Streams the file at filepath as the attachment part (never held whole)
  // with its size; the server's answer, nil without a prepared call. A file
  // that cannot be read logs the size -1 and fails before the request goes.
  virtual Ptr<IQ3XString> uploadFileForMeeting(const std::string& filepath, const std::string& filename,
                                               const std::string& fileType, const std::string& checksum,
                                               const std::string& meetingId) = 0;
};

// The clients over a SOAP helper (assertions "web service helper", and
// "h" for the file client, when it is nil).
Ptr<IQ3XServerWebService> CreateServerWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
Ptr<IQ3XContactWebService> CreateContactWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
Ptr<IQ3XAppSettingsWebService> CreateAppSettingsWebService(
    const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);
Ptr<IQ3XFileWebService> CreateFileWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper);

}  // namespace q3x
