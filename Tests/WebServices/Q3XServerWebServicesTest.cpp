/*
 * Drives the server, contact, settings and file web services against a scripted SOAP server,
 * checking both what goes over the wire and what the caller gets back. The service tests script
 * their routes first, build the service from a helper around a port type getter, call it, and then
 * read the recorded requests from Server. The upload tests add a temporary directory and take the
 * multipart body apart into envelope and file. Services built on an unbound helper return false or
 * null and send nothing, while a null helper already fails at creation.
 */
#include <gtest/gtest.h>
#include <openssl/rand.h>

#include <filesystem>
#include <fstream>

#include "Client/Src/Q3XPingableQSV.h"
#include "Fixtures/Q3XHttpFixture.h"
#include "Fixtures/Q3XMultipartFixture.h"
#include "Fixtures/Q3XSoapFixture.h"
#include "Fixtures/Q3XSoapServiceTest.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Support/Q3XTempDir.h"
#include "Support/Q3XTestLogHook.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XSOAPAttachmentMTOM.h"
#include "WebServices/Q3XServerWebServices.h"
#include "WebServices/impl/Q3XSOAPHeaderWebServiceAuthenticationImpl.h"

namespace q3x::server_ws_test {

using ServerServiceCall = test::TSoapServiceTest;

TEST_F(ServerServiceCall, PingReportsWriteEveryEntryAndLogBothLines) {
  // One scripted answer serves both calls below, so the route has to go on answering after its
  // list is used up.
  test::RouteSoap(Server, "ServerService", "setListPingableQSV",
                  {test::SoapAnswer("setListPingableQSV", "")});
  Ptr<IQ3XServerWebService> ws = CreateServerWebService(Helper(NewServerServicePortTypeGetter()));
  test::TLogCapture log;
  // An empty list must still send arg0, as an empty element, which the check of the first request
  // confirms.
  ws->setListPingableQSV(MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>());
  Ptr<IQ3XInterfaceList> list = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  list->Add(MakeAs<IQ3XPingableQSV, TQ3XPingableQSV>("qsv1.example.org", 0));
  list->Add(MakeAs<IQ3XPingableQSV, TQ3XPingableQSV>("qsv2.example.org", 87));
  ws->setListPingableQSV(list);
  const auto r = Server.Requests();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].Target, "/meet/services/ServerService?wsdl");
  EXPECT_NE(r[0].Body.find("<arg0></arg0>"), std::string::npos) << r[0].Body;
  EXPECT_NE(r[1].Body.find("<arg0><PingableServer><name>qsv1.example.org</name><pingValue>0</pingValue>"
                           "</PingableServer><PingableServer><name>qsv2.example.org</name><pingValue>87"
                           "</pingValue></PingableServer></arg0>"),
            std::string::npos)
      << r[1].Body;
  // Lines of other levels are left out, so extra debug output does not break the comparison.
  std::vector<std::string> infos;
  for (const test::TLoggedLine& l : log->Lines())
    if (l.Level == lvInfo) infos.push_back(l.Text);
  const std::vector<std::string> pair = {"TQ3XServerWebService.setListPingableQSV start WS call",
                                         "TQ3XServerWebService.setListPingableQSV WS called"};
  // Each call logs a start line and an end line, so two calls give the pair twice, in order.
  EXPECT_EQ(infos, (std::vector<std::string>{pair[0], pair[1], pair[0], pair[1]}));

  // An item that is no point of presence fails before anything is sent.
  list->Add(Make<TQ3XString>(std::string("x")));
  // The list now holds two good entries and a string in third place. The request count stays at 2,
  // so the cast fails before a partly written envelope can go out.
  EXPECT_THROW(ws->setListPingableQSV(list), EIntfCastError);
  EXPECT_EQ(Server.Requests().size(), 2u);
}

TEST_F(ServerServiceCall, ServersComeInOrderAndNoArrayIsAnEmptyList) {
  // The answers are used in the order listed: the first call gets two names, the second an answer
  // with no elements.
  test::RouteSoap(
      Server, "ServerService", "getServers",
      {test::SoapAnswer("getServers", "<string>a.example.org</string><string>b.example.org</string>"),
       test::SoapAnswer("getServers", "")});
  test::RouteSoap(Server, "ServerService", "setPreferredQSV", {test::SoapAnswer("setPreferredQSV", "")});
  Ptr<IQ3XServerWebService> ws = CreateServerWebService(Helper(NewServerServicePortTypeGetter()));
  EXPECT_EQ(ws->GetServers(), (std::vector<std::string>{"a.example.org", "b.example.org"}));
  EXPECT_TRUE(ws->GetServers().empty());
  ws->SetPreferredQSV("b.example.org");
  // The two getServers calls are requests 0 and 1, so the preferred server is in request 2. If it
  // were missing, at() would throw instead of reading past the end.
  EXPECT_EQ(test::ParseSoapRequest(Server.Requests().at(2).Body).Arg("arg0"), "b.example.org");
}

TEST_F(ServerServiceCall, ContactListsKeepOrderAndDropWhatIsNoContact) {
  // Builds one contact element; the type can be replaced to make an entry the client does not
  // know.
  const auto contact = [](const char* AEmail, const char* AType = "REGISTERED") {
    return std::string("<ContactInfos><userType>") + AType + "</userType><email>" + AEmail +
           "</email><source>PERSONAL</source></ContactInfos>";
  };
  // The middle entry has an unknown user type. It must drop out without failing the call or
  // changing the order of its neighbours.
  test::RouteSoap(
      Server, "ContactService", "getMyContactList",
      {test::SoapAnswer("getMyContactList",
                        contact("a@x.org") + contact("b@x.org", "NO_SUCH_TYPE") + contact("c@x.org"))});
  test::RouteSoap(Server, "ContactService", "getMyPendingReceivedContact",
                  {test::SoapAnswer("getMyPendingReceivedContact", "")});
  test::RouteSoap(Server, "ContactService", "respondToContactRequest",
                  {test::SoapAnswer("respondToContactRequest", "true")});
  test::RouteSoap(Server, "ContactService", "requestContact", {test::SoapAnswer("requestContact", "true")});
  Ptr<IQ3XContactWebService> ws = CreateContactWebService(Helper(NewContactServicePortTypeGetter()));
  Ptr<IQ3XInterfaceList> list = ws->GetMyContactList();
  ASSERT_TRUE(list);
  std::vector<std::string> emails;
  for (int32_t i = 0; i < list->GetCount(); ++i)
    emails.push_back(Query<IQ3XContactInfos>(list->Get(i))->GetEmail());
  EXPECT_EQ(emails, (std::vector<std::string>{"a@x.org", "c@x.org"}));
  Ptr<IQ3XInterfaceList> pending = ws->GetMyPendingReceivedContact();
  ASSERT_TRUE(pending);
  // No contacts means an empty list and not null. Null is the result of the unbound service
  // further down, so callers can tell the two apart.
  EXPECT_EQ(pending->GetCount(), 0);
  EXPECT_TRUE(ws->RespondToContactRequest("b@x.org", false));
  const test::TSoapRequestView r = test::ParseSoapRequest(Server.Requests().back().Body);
  EXPECT_EQ(r.Arg("arg0"), "b@x.org");
  EXPECT_EQ(r.Arg("arg1"), "false");
  EXPECT_TRUE(ws->RequestContact("d@x.org"));

  // The count is taken before the unbound calls, since the tests above have already sent requests
  // through the same server.
  const size_t sent = Server.Requests().size();
  // The false argument gives a helper that is not bound to a server. Its calls must return false
  // or null without raising and without sending.
  Ptr<IQ3XContactWebService> unbound =
      CreateContactWebService(Helper(NewContactServicePortTypeGetter(), false));
  EXPECT_FALSE(unbound->RequestContact("d@x.org"));
  EXPECT_EQ(unbound->GetMyContactList(), nullptr);
  EXPECT_EQ(Server.Requests().size(), sent);
}

TEST_F(ServerServiceCall, AppSettingsRoundTrip) {
  test::RouteSoap(Server, "AppSettingsService", "changeAppSetting",
                  {test::SoapAnswer("changeAppSetting", "true")});
  // The answer is raw XML, so the ampersand is written as an entity here and GetValue has to
  // return it decoded.
  test::RouteSoap(Server, "AppSettingsService", "getAppSetting",
                  {test::SoapAnswer("getAppSetting", "dark &amp; wide")});
  Ptr<IQ3XAppSettingsWebService> ws =
      CreateAppSettingsWebService(Helper(NewAppSettingsServicePortTypeGetter()));
  EXPECT_TRUE(ws->ChangeValue("theme", "dark & wide"));
  // The value is compared after parsing: an unescaped ampersand in the envelope would not be
  // well-formed XML.
  EXPECT_EQ(test::ParseSoapRequest(Server.Requests().at(0).Body).Arg("arg1"), "dark & wide");
  EXPECT_EQ(ws->GetValue("theme"), "dark & wide");
  const auto r = Server.Requests();
  EXPECT_EQ(r.at(0).Target, "/meet/services/AppSettingsService?wsdl");
  EXPECT_EQ(test::ParseSoapRequest(r.at(0).Body).Arg("arg0"), "theme");
  EXPECT_EQ(test::ParseSoapRequest(r.at(1).Body).Arg("arg0"), "theme");
}

TEST(SoapAttachmentMTOM, TheHrefMovesIntoOneXopIncludeAppendedLast) {
  soap::TSOAPAttachmentMTOM a;
  a.ContentType = "application/zip; name=absAttachment.zip";
  a.TransferEncoding = "binary";
  a.SetSourceFile("/tmp/x.zip");
  soap::TSoapAttachmentList parts;
  // The call does two things: it returns the element for the envelope and appends the matching
  // part to the list. The content id is what ties them together.
  const soap::TSoapElement e = a.ObjectToSOAP("arg0", parts);
  ASSERT_EQ(parts.size(), 1u);
  const std::string& id = parts[0].ContentId;
  // The id has the layout of a GUID without braces: 32 upper-case hex digits and 4 dashes make 36
  // characters. The cast to unsigned char matters because isdigit is undefined for negative
  // values.
  EXPECT_EQ(id.size(), 36u);
  for (size_t i = 0; i < id.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23)
      EXPECT_EQ(id[i], '-');
    else
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(id[i])) || (id[i] >= 'A' && id[i] <= 'F')) << id;
  }
  EXPECT_EQ(parts[0].FilePath, "/tmp/x.zip");
  EXPECT_EQ(parts[0].TransferEncoding, "binary");
  std::string out;
  soap::TQ3XSoapWriter w(out);
  e.Write(w);
  // The href holds the same id as the part, prefixed with cid:, and the element carries nothing
  // but the Include.
  EXPECT_EQ(
      out, "<arg0><Include xmlns=\"http://www.w3.org/2004/08/xop/include\" href=\"cid:" + id + "\"/></arg0>");
}

// An upload against the stand-in, which answers only when the envelope's
// Include refers to an attachment part that came with it.
class FileUpload : public ServerServiceCall {
 protected:
  Ptr<IQ3XFileWebService> Ws() { return CreateFileWebService(Helper(NewFileServicePortTypeGetter())); }
  // Binary mode keeps line ends from being translated. The stream is a temporary, so it is closed
  // at the end of the statement and the data is in the file before the path is returned.
  std::string WriteFile(const std::string& AName, const std::string& AData) {
    const std::string path = (std::filesystem::path(Dir.Path()) / AName).string();
    std::ofstream(path, std::ios::binary).write(AData.data(), static_cast<std::streamsize>(AData.size()));
    return path;
  }
  test::TTempDir Dir;
};

TEST_F(FileUpload, TheFileArrivesByteIdenticalInItsOwnPart) {
  // One MiB of random bytes, 1 << 20 = 1048576, makes any text conversion or cut on the way show
  // up as a difference. The same number is expected in arg3 and in the log line.
  std::string data(1 << 20, '\0');
  ASSERT_EQ(RAND_bytes(reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size())), 1);
  const std::string path = WriteFile("logs.zip", data);
  test::RouteMtomUpload(Server, "FileService", "uploadFileForMeeting",
                        {test::SoapAnswer("uploadFileForMeeting", "stored")});
  test::TLogCapture log;
  Ptr<IQ3XString> answer = Ws()->uploadFileForMeeting(path, "logs.zip", "zip", "c0ffee", "812");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->GetValue(), "stored");
  const auto r = Server.Requests();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].Target, "/meet/services/FileService?wsdl");
  const std::vector<test::TMimePart> parts = test::SplitMultipart(r[0].Header("Content-Type"), r[0].Body);
  // The first part is the envelope, the second the file.
  ASSERT_EQ(parts.size(), 2u);
  const test::TSoapRequestView v = test::ParseSoapRequest(parts[0].Body);
  EXPECT_TRUE(v.HasSecurity);
  EXPECT_EQ(v.Operation, "uploadFileForMeeting");
  std::vector<std::string> names;
  for (const auto& [n, t] : v.Args) names.push_back(n);
  // The caller passes five values but six arguments go out: arg0 is the attachment reference and
  // arg3 the file size, which the service works out itself.
  EXPECT_EQ(names, (std::vector<std::string>{"arg0", "arg1", "arg2", "arg3", "arg4", "arg5"}));
  EXPECT_EQ(v.Arg("arg1"), "logs.zip");
  EXPECT_EQ(v.Arg("arg2"), "zip");
  EXPECT_EQ(v.Arg("arg3"), "1048576");
  EXPECT_EQ(v.Arg("arg4"), "c0ffee");
  EXPECT_EQ(v.Arg("arg5"), "812");
  const std::string id = parts[1].Header("Content-ID");
  // The Content-ID header has angle brackets around the id and the href does not. Taking size - 2
  // characters from position 1 strips them, so "<ab>" gives "ab".
  EXPECT_EQ(test::XopIncludeHref(parts[0].Body), "cid:" + id.substr(1, id.size() - 2));
  EXPECT_EQ(parts[1].Header("Content-Type"), "application/zip; name=absAttachment.zip");
  EXPECT_EQ(parts[1].Header("Content-Transfer-Encoding"), "binary");
  // Comparing inside EXPECT_TRUE keeps a megabyte of binary data out of the failure output.
  EXPECT_TRUE(parts[1].Body == data) << "the file part differs from the file";
  bool logged = false;
  for (const test::TLoggedLine& l : log->Lines())
    logged = logged ||
             (l.Level == lvDebug &&
              l.Text == "TQ3XUploadFileParameters uploadFileForMeeting file " + path + " of size 1048576 b");
  EXPECT_TRUE(logged);
}

TEST_F(FileUpload, AnEmptyFileSendsSizeZeroAndAnEmptyPart) {
  const std::string path = WriteFile("empty.zip", "");
  test::RouteMtomUpload(Server, "FileService", "uploadFileForMeeting",
                        {test::SoapAnswer("uploadFileForMeeting", "")});
  // The answer is an empty string, yet the returned object must not be null.
  ASSERT_TRUE(Ws()->uploadFileForMeeting(path, "empty.zip", "zip", "", "1"));
  const auto r = Server.Requests();
  ASSERT_EQ(r.size(), 1u);
  const std::vector<test::TMimePart> parts = test::SplitMultipart(r[0].Header("Content-Type"), r[0].Body);
  // Even with no data the file part must be present, because the Include in the envelope refers to
  // it.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(test::ParseSoapRequest(parts[0].Body).Arg("arg3"), "0");
  EXPECT_EQ(parts[1].Body, "");
}

TEST_F(FileUpload, AnUnreadableFileLogsMinusOneAndSendsNoRequest) {
  test::RouteMtomUpload(Server, "FileService", "uploadFileForMeeting",
                        {test::SoapAnswer("uploadFileForMeeting", "")});
  test::TLogCapture log;
  const std::string missing = (std::filesystem::path(Dir.Path()) / "missing.zip").string();
  // A missing file and a directory both have to raise before anything is sent. The route is
  // scripted, so an upload that did go out would show in the request list.
  EXPECT_THROW(Ws()->uploadFileForMeeting(missing, "m.zip", "zip", "", "1"), Exception);
  EXPECT_THROW(Ws()->uploadFileForMeeting(Dir.Path(), "d.zip", "zip", "", "1"), Exception);
  EXPECT_TRUE(Server.Requests().empty());
  // The size is logged even though the upload fails, with -1 for a size that could not be read.
  bool logged = false;
  for (const std::string& t : log->Texts())
    logged = logged || t == "TQ3XUploadFileParameters uploadFileForMeeting file " + missing + " of size -1 b";
  EXPECT_TRUE(logged);
  Ptr<IQ3XFileWebService> unbound = CreateFileWebService(Helper(NewFileServicePortTypeGetter(), false));
  // The same missing path that raises above gives null here, so the unbound service gives up
  // before the file matters.
  EXPECT_EQ(unbound->uploadFileForMeeting(missing, "m.zip", "zip", "", "1"), nullptr);
}

TEST(ServerServices, ANilHelperFailsItsAssertion) {
  test::TLogCapture log;
  EXPECT_THROW(CreateServerWebService(nullptr), EAbort);
  EXPECT_THROW(CreateContactWebService(nullptr), EAbort);
  EXPECT_THROW(CreateAppSettingsWebService(nullptr), EAbort);
  EXPECT_THROW(CreateFileWebService(nullptr), EAbort);
  std::vector<std::string> tags;
  // The prefix "[ASSERT] " is 9 characters long. The tag runs from there to the " (" that follows,
  // so "[ASSERT] h (" yields "h".
  for (const std::string& t : log->Texts())
    if (t.starts_with("[ASSERT] ")) tags.push_back(t.substr(9, t.find(" (") - 9));
  // The tags come in the order of the four calls; the file service, called last, uses a tag of its
  // own.
  EXPECT_EQ(tags, (std::vector<std::string>{"web service helper", "web service helper", "web service helper",
                                            "h"}));
}

}  // namespace q3x::server_ws_test
