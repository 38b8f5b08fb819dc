// Opens web pages in the user's browser and builds the server page addresses
// and web-view scripts that the scenes need. Most addresses are built from
// the server address of the signed-in user's connect infos.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSceneModel.h"

namespace q3x {

struct IQ3XConnectInfos;

struct IQ3XHelpService : virtual IInterface {
  Q3X_INTERFACE(IQ3XHelpService, IInterface, "{2A6E9C14-7B3F-4D58-8E01-F5C3B9A2D467}")
  // Opens an http, https or mailto address with xdg-open, without waiting;
  // any other address is refused and logged.
  virtual void OpenURL(const std::string& AUrl) = 0;
  // The root (scheme, user, host, port) of the server address, then "/" and
  // AUrl when AUrl is not empty.
  virtual void OpenQmdsURL(const std::string& AUrl) = 0;
  virtual void OpenQMDSUrl() = 0;
  virtual void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) = 0;
  virtual void ShowHelp() = 0;
  virtual void ContactSupport() = 0;
  virtual void VisitVexloWebSite() = 0;
  virtual void OpenImportContactsPage() = 0;
  virtual void OpenForgotPasswordPage() = 0;
  virtual void OpenCreateFreeAccount() = 0;
  virtual void OpenDeleteMyAccount() = 0;
  virtual bool CanOpenQMDSUrl() = 0;
  virtual std::string GetViewRecordingPage(const Ptr<IQ3XString>& AUniqueID) = 0;
  virtual std::string GetReadTranscriptionPage(const Ptr<IQ3XString>& AUniqueID) = 0;
  virtual std::string GetMeetingAttachmentsUri(const std::string& AUniqueID) = 0;
  // enableWebviewMode("login", "password"); with both as script string
  // content.
  virtual Ptr<IQ3XString> GetJavascriptLogin() = 0;
  // Returns the value of the page element with the id code, or "".
  virtual Ptr<IQ3XString> GetJavascriptSso() = 0;
};

class TQ3XHelpService : public TInterfacedObject, public IQ3XHelpService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XHelpService)
  // The maker's web site, the base of VisitVexloWebSite and
  // OpenCreateFreeAccount.
  static constexpr const char* kDefaultWebSite = "https://www.vexlo.com/";

  explicit TQ3XHelpService(std::string AWebSite = kDefaultWebSite);
  ~TQ3XHelpService() override;

  void OpenURL(const std::string& AUrl) override;
  void OpenQmdsURL(const std::string& AUrl) override;
  void OpenQMDSUrl() override;
  void SetConnectInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos) override;
  void ShowHelp() override;
  void ContactSupport() override;
  void VisitVexloWebSite() override;
  void OpenImportContactsPage() override;
  void OpenForgotPasswordPage() override;
  void OpenCreateFreeAccount() override;
  void OpenDeleteMyAccount() override;
  bool CanOpenQMDSUrl() override;
  std::string GetViewRecordingPage(const Ptr<IQ3XString>& AUniqueID) override;
  std::string GetReadTranscriptionPage(const Ptr<IQ3XString>& AUniqueID) override;
  std::string GetMeetingAttachmentsUri(const std::string& AUniqueID) override;
  Ptr<IQ3XString> GetJavascriptLogin() override;
  Ptr<IQ3XString> GetJavascriptSso() override;

 private:
  // The server address; empty without connect infos.
  std::string ServerAddress();

  std::string FWebSite;
  Ptr<IQ3XConnectInfos> FConnectInfos;
};

// Whether OpenURL hands AUrl to the browser: its scheme is http, https or
// mailto (letter case ignored).
bool IsOpenableUrl(const std::string& AUrl);
// Whether AUrl is a page of the server at AServerAddress: the same scheme,
// host and port (letter case ignored in the first two, a missing port the
// scheme's own). False when either lacks a scheme or a host.
bool IsSameOriginUrl(const std::string& AUrl, const std::string& AServerAddress);
// AText as the content of a double-quoted script string: backslash and
// double quote escaped, line breaks and other control characters written as
// escape sequences.
std::string ScriptStringContent(std::string_view AText);
void AppendScriptStringContent(std::string& AOut, std::string_view AText);

}  // namespace q3x
