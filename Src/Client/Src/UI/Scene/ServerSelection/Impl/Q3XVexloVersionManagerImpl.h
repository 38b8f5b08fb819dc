// The version manager: between the server-version call of the server
// selection scene and that scene. When the server's protocol version needs
// another client build, a worker thread downloads the build archive from
// the folder of the server's installer address (with ETag caching), checks
// its signature, unpacks it into the cache folder "Versions" and runs it as
// a sub-process with the same server and meeting link while this program
// hides; when the running program already is that build, the version
// answer goes on to the scene unchanged.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Client/Src/Q3XMainFormManager.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XBind.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XVersionManagerRules.h"
#include "Client/Src/UI/Scene/ServerSelection/Q3XVexloVersionManager.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Security/Q3XDigestVerify.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

template <>
struct TQ3XBindTable<VexloVersionManager::ISubProcessStopped> {
  static constexpr std::string_view Name = "ISubProcessStopped";
  static std::span<const TQ3XBindMethod> Methods() {
    static const TQ3XBindMethod methods[] = {
        {"GetExitReason", typeid(VexloVersionManager::TExitReason), "function GetExitReason: TExitReason"}};
    return methods;
  }
  struct TDispatch : VexloVersionManager::ISubProcessStopped {
    virtual std::any Invoke(std::string_view AName) = 0;
    VexloVersionManager::TExitReason GetExitReason() override {
      return BindResult<VexloVersionManager::TExitReason>(Invoke("GetExitReason"));
    }
  };
};

// The HTTP status of a GET of AAddress into AFile (see the version
// manager's download): "If-None-Match" from AFile.etag when that file holds
// a value without control characters; on 200 the file is cut at the length
// written and AFile.etag follows the answer's ETag. A body past AMaxSize
// fails the download. Errors of the network raise.
int QVMDownloadFile(const std::string& AAddress, const std::string& AFile,
                    const std::function<void(uint8_t)>& AProgress, uint64_t AMaxSize);

// Whether the file AData carries a signature of the PEM key in AKeyFile
// among those of ASignaturesFile; a file that cannot be read fails.
bool QVMVerifyFiles(IQ3XDigestVerify& AVerify, const std::string& AKeyFile, const std::string& AData,
                    const std::string& ASignaturesFile);

class TQ3XVexloVersionManagerBase : public TInterfacedObject, public IQ3XObserver {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XObserver)
  using TDownloadProgress = std::function<void(const std::string& AVersion, uint8_t APercent)>;

  TQ3XVexloVersionManagerBase(const Ptr<IQ3XObserver>& AObserver,
                              const Ptr<IQ3XMainFormManager>& AMainFormManager,
                              const std::string& AQMDSAddress, const std::string& AUniqueMeetingId,
                              const std::string& AShortMeetingId, const std::string& APinCode,
                              bool AAutoUpdate, TDownloadProgress ADownloadProgress);
  ~TQ3XVexloVersionManagerBase() override;
  std::string ClassName() const override { return "TQ3XVexloVersionManagerBase"; }

  // The version call's result, on the main thread.
  void Update(const IInterfacePtr& ASubject) override;

  // The folder "Versions" of the cache folder.
  static std::string VersionsDir();
  // The resource files of the signature check: the PEM of the key that
  // signs client builds and the raw signatures used when the server offers
  // no signature file; empty: "update_pubkey.pem" and "update_signs.bin"
  // of the program's certificate folder (Res/Certificate).
  static inline std::string UpdatePubKeyFile;
  static inline std::string UpdateSignsFile;
  // The key file the signature check reads, and whether it is there: a
  // program without it can check no build, so it runs no other one.
  static std::string UpdateKeyFile();
  static bool HasUpdateKey();
  // The largest archive a download may bring (2 GiB unless set).
  void SetArchiveSizeMax(uint64_t ABytes) { FArchiveSizeMax = ABytes; }

  // Platform operations.
  virtual std::string ArchiveName() = 0;
  virtual std::string InstallDir() = 0;
  virtual bool IsCurrentBuild(const std::string& AFolder) = 0;
  virtual std::string LegacyConfigDir(const std::string& AFolder, const TQ3XProtocolVersion& AVersion) = 0;
  virtual void ExtractArchive(const std::string& AArchive, const std::string& AFolder) = 0;
  virtual bool CopyToInstallDir(const std::string& AFolder) = 0;
  virtual void StartInstalledClient(const std::vector<std::string>& AArguments) = 0;
  virtual VexloVersionManager::TExitReason RunSubProcess(const std::string& AFolder,
                                                         const std::vector<std::string>& AArguments,
                                                         const TQ3XProtocolVersion& AVersion) = 0;

  // Configuration hand-over around a started build.
  void BeforeRunSubProcess(const std::string& AFolder, std::vector<std::string>& AArguments);
  void AfterRunSubProcess(const std::string& AFolder);
  // Installs AFolder's build in place of the running one.
  bool InstallOverCurrent(const std::string& AFolder);
  // Deletes the old installation folder (the installation folder's path
  // with ".old"), at once or 5000 ms later on the main loop.
  void CleanOldInstall(bool AImmediately);
  static void CleanOldInstall(const std::string& AInstallDir, bool AImmediately);
  void SetHostAppVisibility(bool AVisible);

 protected:
  void Launch(const std::string& AAddress, const Ptr<IQ3XVersionInfos>& AVersionInfos);
  void ThreadProc();
  void ThreadTerminated();
  void RegisterServerVersion(const std::string& AHost, const std::string& AVersion);
  std::string ArchiveExtension();
  // The server version the hand-over is for.
  TQ3XProtocolVersion ServerVersion() const;
  void ImportServerEntry(const std::string& AXmlFile);

  Ptr<IQ3XObserver> FObserver;
  Ptr<IQ3XMainFormManager> FMainFormManager;
  std::string FQMDSAddress;
  bool FAutoUpdate = false;
  TDownloadProgress FDownloadProgress;
  TQ3XJoinableThread FThread;
  std::string FInstallerURL;
  Ptr<IQ3XVersionInfos> FVersionInfos;
  std::atomic<VexloVersionManager::TExitReason> FExitReason{VexloVersionManager::TExitReason::Quit};
  // The worker's result when it is not the build's end: the version answer
  // (the right build runs) or an error.
  IInterfacePtr FObservable;
  Ptr<IQ3XDigestVerify> FDigestVerify;
  std::string FUniqueMeetingId, FShortMeetingId, FPinCode;
  // The backup of the host's config.ini while a build reads that file.
  std::string FConfigBackup;
  uint64_t FArchiveSizeMax = uint64_t{2} << 30;
  // The manager itself while its worker runs.
  Ptr<IQ3XObserver> FSelf;
};

class TQ3XVexloVersionManagerLinux final : public TQ3XVexloVersionManagerBase {
 public:
  using TQ3XVexloVersionManagerBase::TQ3XVexloVersionManagerBase;
  std::string ClassName() const override { return "TQ3XVexloVersionManagerLinux"; }
  std::string ArchiveName() override { return "VexloClient.tgz"; }
  std::string InstallDir() override;
  bool IsCurrentBuild(const std::string& AFolder) override;
  std::string LegacyConfigDir(const std::string& AFolder, const TQ3XProtocolVersion& AVersion) override;
  void ExtractArchive(const std::string& AArchive, const std::string& AFolder) override;
  bool CopyToInstallDir(const std::string& AFolder) override;
  void StartInstalledClient(const std::vector<std::string>& AArguments) override;
  VexloVersionManager::TExitReason RunSubProcess(const std::string& AFolder,
                                                 const std::vector<std::string>& AArguments,
                                                 const TQ3XProtocolVersion& AVersion) override;
};

// The first version with config.ini on the command line and the report.
inline const TQ3XProtocolVersion kQVMIniVersion{0, 171, 0};

}  // namespace q3x
