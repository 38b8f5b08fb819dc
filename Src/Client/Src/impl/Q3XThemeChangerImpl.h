// The theme changer: which theme the whole user interface wears. The
// program's default style, the theme a server publishes (downloaded once
// per server, checked against the program's certificate-authority key,
// unpacked into the server's theme folder, built from the style template
// and applied), the debug theme of the "tsm" folder, or a local theme
// chosen in the settings. Main thread only.
//
// A server's theme folder (themes/<host>) holds "theme.zip", the verified
// archive, its extracted members, and the style built for the running
// version, "Vexlo<version>.style". The archive is at most KMaxFileSize
// bytes; its root holds one ".json" tokens file, "logo.png" and an
// optional "watermark.png".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XThemeMaker.h"
#include "Packages/Network/Core/Q3XProxySettingsRetriever.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XThreadBase.h"
#include "Security/Q3XDigestVerify.h"
#include "UI/Q3XThemeChanger.h"

namespace q3x {

class TQ3XHTTPDownloaderThread;
struct IQ3XStream;

class TQ3XThemeChanger : public TInterfacedObject, public IQ3XThemeChanger {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XThemeChanger)
  // A nil factory: the system's proxy settings.
  TQ3XThemeChanger(const Ptr<IQ3XDigestVerify>& ADigestVerify,
                   const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory);
  ~TQ3XThemeChanger() override;
  std::string ClassName() const override { return "TQ3XThemeChanger"; }

  void LoadRemoteTheme(const std::string& AServerID, const std::string& AThemeURL,
                       const std::string& AThemeSignature,
                       const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) override;
  void LoadDebugTheme(const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) override;
  void ResetDefaultTheme() override;
  void LoadLocalTheme(const std::string& ALocalPath) override;
  void ReloadCurrentTheme() override;
  bool WatermarkPresent() override;
  std::string WatermarkFilePath() override;
  void AddListener(const Ptr<IQ3XThemeChangerListener>& AListener) override;
  void RemoveListener(const Ptr<IQ3XThemeChangerListener>& AListener) override;
  void ReleaseListeners() override;

  static constexpr int64_t KMaxFileSize = 10485760;
  // The folder name of the debug theme.
  static constexpr char KDebugServerID[] = "tsm";
  // "Vexlo<program version with its build>.style".
  static std::string StyleFileName();
  // False for "", ".", ".." and names holding "/" or a NUL: a server
  // identifier names one folder inside the themes folder.
  static bool ValidServerID(const std::string& AServerID);

 private:
  void DownloadEnded();
  void DownloadFailed();
  // The signed bytes from the stream's position to its end (the position
  // is restored), checked against the Base64 signature ASign and the
  // certificate-authority key.
  bool CheckFileSignature(const Ptr<IQ3XStream>& AStream, const std::string& ASign);
  bool CheckBytesSignature(const std::string& AData, const std::string& ASign);
  bool StoreDownload();
  void BuildStyleFromTemplate();
  void ApplyStyle(bool AIsLocal);
  void ApplyLogo();
  void NotifyListeners();
  void SendCallback(Q3XThemeChangeStatus AStatus);
  void SetServerPaths(const std::string& AServerID);

  TThreadPtr<TQ3XHTTPDownloaderThread> FHTTPDownloaderThread;
  Ptr<IInterfaceList> FStreamList;
  Ptr<IQ3XDigestVerify> FDigestVerify;
  Ptr<IQ3XThemeChangerCallback> FThemeCallback;
  std::string FServerID;
  std::string FThemeURL;
  std::string FThemeSignature;
  std::string FZipPath;
  std::string FStylePath;
  std::string FLogoPath;
  std::string FWatermarkFilePath;
  std::recursive_mutex FLock;
  bool FStyleIsLocal = false;
  // The download that failed still posts its end: that end brings nothing
  // and must not answer a load made after the failure.
  bool FFailedDownloadEndPending = false;
  std::vector<Ptr<IQ3XThemeChangerListener>> FListeners;
  Ptr<IQ3XThemeMaker> FThemeMaker;
};

}  // namespace q3x
