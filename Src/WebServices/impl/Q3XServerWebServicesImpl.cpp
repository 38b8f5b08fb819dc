#include <filesystem>
#include <fstream>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "WebServices/Q3XConversationSoapTypes.h"
#include "WebServices/Q3XPingableQSVIntf.h"
#include "WebServices/Q3XSOAPAttachmentMTOM.h"
#include "WebServices/Q3XServerWebServices.h"
#include "WebServices/impl/Q3XSoapPortCall.h"

namespace q3x {

namespace soap {

TSoapElement TSOAPAttachmentMTOM::ObjectToSOAP(std::string_view AName, TSoapAttachmentList& AAttachments) {
  TSoapElement e = TSOAPAttachment::ObjectToSOAP(AName, AAttachments);
  const std::string href = e.Attribute("href");
  e.RemoveAttribute("href");
  TSoapElement include;
  include.Name = "Include";
  include.DefaultNs = std::string(KXopIncludeNs);
  include.Attributes.emplace_back("href", href);
  e.Children.push_back(std::move(include));
  return e;
}

}  // namespace soap

// One measured point of presence (data namespace); the ping value is always
// written.
struct PingableServer {
  soap::TOpt<std::string> name;
  soap::TOpt<int32_t> pingValue;
  static constexpr auto Fields = std::make_tuple(soap::Field("name", &PingableServer::name, true),
                                                 soap::Field("pingValue", &PingableServer::pingValue));
};
using ArrayOfPingableServer = std::vector<PingableServer>;

namespace server_ws_detail {

// The size of a regular file that can be opened for reading, else -1.
int64_t ReadableFileSize(const std::string& APath) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(APath, ec)) return -1;
  if (!std::ifstream(APath, std::ios::binary)) return -1;
  const uintmax_t size = std::filesystem::file_size(APath, ec);
  return ec ? -1 : static_cast<int64_t>(size);
}

}  // namespace server_ws_detail

// -- points of presence ------------------------------------------------------------

class TQ3XServerWebService final : public TQ3XSoapServiceClient<IQ3XServerWebService, ServerServicePortType> {
 public:
  explicit TQ3XServerWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapServiceClient(AWebServiceHelper, "web service helper") {}

  std::vector<std::string> GetServers() override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return {};
    const soap::TSoapNode answer = port->RIO().Invoke(port->Namespace(), "getServers", {});
    return ReadReturnArray<std::string>(answer, "string");
  }

  void SetPreferredQSV(const std::string& APreferredQSV) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    port->RIO().Invoke(port->Namespace(), "setPreferredQSV",
                       [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", APreferredQSV); });
  }

  void setListPingableQSV(const Ptr<IQ3XInterfaceList>& AListPingableQSV) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    ArrayOfPingableServer servers;
    const int32_t count = AListPingableQSV ? AListPingableQSV->GetCount() : 0;
    servers.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      IQ3XPingableQSVPtr qsv = Query<IQ3XPingableQSV>(AListPingableQSV->Get(i));
      if (!qsv) throw EIntfCastError("Interface not supported");
      PingableServer s;
      s.name.Set(qsv->GetName());
      s.pingValue.Set(qsv->GetPingTime_ms());
      servers.push_back(std::move(s));
    }
    LogHook()->LogInfo(this, "TQ3XServerWebService.setListPingableQSV start WS call");
    port->RIO().Invoke(port->Namespace(), "setListPingableQSV", [&](soap::TQ3XSoapWriter& W) {
      soap::WriteValue(W, "arg0", servers, "PingableServer");
    });
    LogHook()->LogInfo(this, "TQ3XServerWebService.setListPingableQSV WS called");
  }
};

// -- contacts ---------------------------------------------------------------------

class TQ3XContactWebService final
    : public TQ3XSoapServiceClient<IQ3XContactWebService, ContactServicePortType> {
 public:
  explicit TQ3XContactWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapServiceClient(AWebServiceHelper, "web service helper") {}

  bool RequestContact(const std::string& AEmail) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return false;
    return SoapReturnBool(port->RIO().Invoke(port->Namespace(), "requestContact",
                                             [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", AEmail); }));
  }

  Ptr<IQ3XInterfaceList> GetMyContactList() override { return ContactList("getMyContactList"); }
  Ptr<IQ3XInterfaceList> GetMyPendingReceivedContact() override {
    return ContactList("getMyPendingReceivedContact");
  }

  bool RespondToContactRequest(const std::string& AEmail, bool AResponse) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return false;
    return SoapReturnBool(
        port->RIO().Invoke(port->Namespace(), "respondToContactRequest", [&](soap::TQ3XSoapWriter& W) {
          W.Element("arg0", AEmail);
          soap::WriteScalar(W, "arg1", AResponse);
        }));
  }

  void DeleteContact(const std::string& AContactEmail) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return;
    port->RIO().Invoke(port->Namespace(), "deleteContact",
                       [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", AContactEmail); });
  }

 private:
  // The contact list conversion: in array order; an entry that cannot be
  // read or that ContactInfosFromSOAP makes nothing of is dropped.
  Ptr<IQ3XInterfaceList> ContactList(std::string_view AOperation) {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return nullptr;
    const soap::TSoapNode answer = port->RIO().Invoke(port->Namespace(), AOperation, {});
    Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XCloneItemsList>();
    for (const soap::TSoapNode* n : ReturnItemNodes(answer, "ContactInfos")) {
      IQ3XContactInfosPtr contact;
      try {
        contact = ContactInfosFromSOAP(soap::ReadRecord<ContactInfos>(*n));
      } catch (const Exception&) {
        continue;
      }
      if (contact) list->Add(contact);
    }
    return list;
  }
};

// -- application settings ----------------------------------------------------------

class TQ3XAppSettingsWebService final
    : public TQ3XSoapServiceClient<IQ3XAppSettingsWebService, AppSettingsPortType> {
 public:
  explicit TQ3XAppSettingsWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapServiceClient(AWebServiceHelper, "web service helper") {}

  std::string GetValue(const std::string& AKey) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return {};
    return SoapReturnText(port->RIO().Invoke(port->Namespace(), "getAppSetting",
                                             [&](soap::TQ3XSoapWriter& W) { W.Element("arg0", AKey); }));
  }

  bool ChangeValue(const std::string& AKey, const std::string& AValue) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return false;
    return SoapReturnBool(
        port->RIO().Invoke(port->Namespace(), "changeAppSetting", [&](soap::TQ3XSoapWriter& W) {
          W.Element("arg0", AKey);
          W.Element("arg1", AValue);
        }));
  }
};

// -- file upload ---------------------------------------------------------------------

class TQ3XFileWebService final : public TQ3XSoapServiceClient<IQ3XFileWebService, FileServicePortType> {
 public:
  explicit TQ3XFileWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper)
      : TQ3XSoapServiceClient(AWebServiceHelper, "h") {}

  // The client's argument order is path, name, type, checksum, meeting id;
  // the wire's is attachment, name, type, size, checksum, meeting id.
  Ptr<IQ3XString> uploadFileForMeeting(const std::string& filepath, const std::string& filename,
                                       const std::string& fileType, const std::string& checksum,
                                       const std::string& meetingId) override {
    Ptr<IInterface> guard;
    Ptr<IInvokable> port = Prepare(guard);
    if (!port) return nullptr;
    const int64_t size = server_ws_detail::ReadableFileSize(filepath);
    LogHook()->LogDebug(this, "TQ3XUploadFileParameters uploadFileForMeeting file " + filepath + " of size " +
                                  std::to_string(size) + " b");
    soap::TSOAPAttachmentMTOM attachment;
    attachment.TransferEncoding = "binary";
    attachment.ContentType = "application/zip; name=absAttachment.zip";
    attachment.SetSourceFile(filepath);
    const soap::TSoapNode answer = port->RIO().InvokeWithAttachments(
        port->Namespace(), "uploadFileForMeeting",
        [&](soap::TQ3XSoapWriter& W, soap::TSoapAttachmentList& AAttachments) {
          attachment.ObjectToSOAP("arg0", AAttachments).Write(W);
          W.Element("arg1", filename);
          W.Element("arg2", fileType);
          soap::WriteScalar(W, "arg3", size);
          W.Element("arg4", checksum);
          W.Element("arg5", meetingId);
        });
    return Make<TQ3XString>(SoapReturnText(answer));
  }
};

Ptr<IQ3XServerWebService> CreateServerWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XServerWebService, TQ3XServerWebService>(AWebServiceHelper);
}
Ptr<IQ3XContactWebService> CreateContactWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XContactWebService, TQ3XContactWebService>(AWebServiceHelper);
}
Ptr<IQ3XAppSettingsWebService> CreateAppSettingsWebService(
    const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XAppSettingsWebService, TQ3XAppSettingsWebService>(AWebServiceHelper);
}
Ptr<IQ3XFileWebService> CreateFileWebService(const Ptr<IQ3XWebServiceHelper>& AWebServiceHelper) {
  return MakeAs<IQ3XFileWebService, TQ3XFileWebService>(AWebServiceHelper);
}

}  // namespace q3x
