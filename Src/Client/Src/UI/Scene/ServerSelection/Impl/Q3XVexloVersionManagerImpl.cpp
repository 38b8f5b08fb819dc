#include "Client/Src/UI/Scene/ServerSelection/Impl/Q3XVexloVersionManagerImpl.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Client/Src/Q3XClientConfig.h"
#include "Client/Src/Q3XTrayIcon.h"
#include "Client/Src/impl/Q3XClientConfigImpl.h"
#include "Common/Q3XFileSystem.h"
#include "Common/Q3XRetryOpenFile.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Core/Q3XServerDefinition.h"
#include "Packages/Network/HTTP1/Q3XProxyManager.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIForm.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XStream.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUITimer.h"
#include "Packages/Utils/Q3XUrlBase.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Security/impl/Q3XDigestVerifyImpl.h"

namespace q3x {

namespace fs = std::filesystem;
using VexloVersionManager::TExitReason;

namespace {

constexpr const char* kVersionManagerTag = "VEXLO VERSION MANAGER";
// The resources of the signature check in the certificate folder.
constexpr const char* kUpdatePubKeyName = "update_pubkey.pem";
constexpr const char* kUpdateSignsName = "update_signs.bin";

class TQ3XVersionManagerError final : public TInterfacedObject, public VexloVersionManager::IError {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, VexloVersionManager::IError)
  TQ3XVersionManagerError(std::string AText, std::function<void()> ACallback)
      : FText(std::move(AText)), FCallback(std::move(ACallback)) {}
  std::string GetString() override { return FText; }
  std::function<void()> GetCallback() override { return FCallback; }

 private:
  std::string FText;
  std::function<void()> FCallback;
};

// A read-only stream over a file, for the signature check.
class TQ3XVersionFileStream final : public TStream {
 public:
  explicit TQ3XVersionFileStream(const std::string& AFile) {
    FFd = open(AFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0) throw EOSError(Format("Cannot open %s", AFile));
  }
  ~TQ3XVersionFileStream() override {
    if (FFd >= 0) close(FFd);
  }
  TQ3XVersionFileStream(const TQ3XVersionFileStream&) = delete;
  TQ3XVersionFileStream& operator=(const TQ3XVersionFileStream&) = delete;
  int32_t Read(void* ABuffer, int32_t ACount) override {
    const ssize_t n = read(FFd, ABuffer, static_cast<size_t>(std::max<int32_t>(ACount, 0)));
    return n < 0 ? 0 : static_cast<int32_t>(n);
  }
  int32_t Write(const void*, int32_t) override { return 0; }
  int32_t Seek(int32_t AOffset, uint16_t AOrigin) override {
    const int whence = AOrigin == soFromBeginning ? SEEK_SET : AOrigin == soFromCurrent ? SEEK_CUR : SEEK_END;
    const off_t r = lseek(FFd, AOffset, whence);
    // The archive's size bound keeps every file of the check below 2 GiB.
    return r < 0 || r > INT32_MAX ? -1 : static_cast<int32_t>(r);
  }
  void SetSize(int32_t) override {}

 private:
  int FFd = -1;
};

// Writes an answer's body into a file from its start.
class TQ3XVersionFileSink final : public IQ3XHttpBodySink {
 public:
  explicit TQ3XVersionFileSink(int AFd) : FFd(AFd) {}
  void Write(const char* AData, size_t ASize) override {
    while (ASize > 0) {
      const ssize_t n = write(FFd, AData, ASize);
      if (n < 0) {
        if (errno == EINTR) continue;
        throw EOSError(Format("Write failed: %s", std::string(strerror(errno))));
      }
      AData += n;
      ASize -= static_cast<size_t>(n);
      FWritten += static_cast<uint64_t>(n);
    }
  }
  uint64_t Written() const { return FWritten; }

 private:
  int FFd;
  uint64_t FWritten = 0;
};

std::string QvmReadWholeFile(const std::string& AFile) {
  std::ifstream in(AFile, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Written whole under a temporary name, then renamed, readable by the user
// only.
void QvmWriteWholeFile(const std::string& AFile, const std::string& AText) {
  const std::string tmp = AFile + ".tmp";
  const int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw EOSError(Format("Cannot create %s", tmp));
  size_t done = 0;
  while (done < AText.size()) {
    const ssize_t n = write(fd, AText.data() + done, AText.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(tmp.c_str());
      throw EOSError(Format("Cannot write %s", tmp));
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  if (rename(tmp.c_str(), AFile.c_str()) != 0) {
    unlink(tmp.c_str());
    throw EOSError(Format("Cannot write %s", AFile));
  }
}

bool QvmHasControlCharacter(const std::string& AText) {
  return std::any_of(AText.begin(), AText.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

}  // namespace

// --- the report of a started build --------------------------------------------------------

void VexloVersionManager::CleanOldInstallAtStart() {
  TQ3XVexloVersionManagerBase::CleanOldInstall(TQ3XPathManager::ProgramFullDir, false);
}

void VexloVersionManager::Disconnected() {
  std::fputs("\n", stderr);
  std::fputs(kDisconnectedReport, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
}

Ptr<VexloVersionManager::IError> VexloVersionManager::MakeError(const std::string& AMessage,
                                                                std::function<void()> ACallback) {
  return MakeAs<IError, TQ3XVersionManagerError>(AMessage, std::move(ACallback));
}

// --- the download ------------------------------------------------------------------------------

int QVMDownloadFile(const std::string& AAddress, const std::string& AFile,
                    const std::function<void(uint8_t)>& AProgress, uint64_t AMaxSize) {
  const std::string etagFile = AFile + ".etag";
  TQ3XProxyManager client;
  client.HTTPOptions |= hoNoProtocolErrorException;
  // The limit holds before the archive is checked, also for a compressed
  // answer once inflated.
  client.MaxDecodedSize = static_cast<size_t>(std::min<uint64_t>(AMaxSize, INT32_MAX));
  client.DecodeContent = false;
  TQ3XDownloadPercent percent(AProgress);
  if (AProgress) {
    client.WorkEvents().OnWorkBegin = [&percent](int64_t AMax) { percent.WorkBegin(AMax); };
    client.WorkEvents().OnWork = [&percent](int64_t ACount) { percent.Work(ACount); };
    client.WorkEvents().OnWorkEnd = [&percent] { percent.WorkEnd(); };
  }
  std::error_code ec;
  if (fs::exists(etagFile, ec)) {
    const std::string etag = QvmReadWholeFile(etagFile);
    // A value that could end the header line is not sent: the archive is
    // fetched anew.
    if (!etag.empty() && !QvmHasControlCharacter(etag))
      client.Request().CustomHeaders.Set("If-None-Match", etag);
  }
  const int fd = open(AFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) throw EOSError(Format("Cannot open %s", AFile));
  TQ3XVersionFileSink sink(fd);
  client.SetBodySink(&sink);
  std::string errorBody;
  try {
    client.DoRequest("GET", AAddress, nullptr, &errorBody);
  } catch (...) {
    client.SetBodySink(nullptr);
    close(fd);
    throw;
  }
  client.SetBodySink(nullptr);
  const int status = client.Response().ResponseCode;
  if (status == 200) {
    if (ftruncate(fd, static_cast<off_t>(sink.Written())) != 0) {
      close(fd);
      throw EOSError(Format("Cannot cut %s", AFile));
    }
    const std::string etag = client.Response().RawHeaders.Value("ETag");
    if (!client.Response().RawHeaders.Has("ETag")) {
      fs::remove(etagFile, ec);
    } else {
      QvmWriteWholeFile(etagFile, etag);
    }
  }
  close(fd);
  client.Disconnect();
  return status;
}

bool QVMVerifyFiles(IQ3XDigestVerify& AVerify, const std::string& AKeyFile, const std::string& AData,
                    const std::string& ASignaturesFile) {
  try {
    TQ3XVersionFileStream key(AKeyFile);
    TQ3XVersionFileStream data(AData);
    TQ3XVersionFileStream signatures(ASignaturesFile);
    return AVerify.Verify(key, data, signatures);
  } catch (const std::exception& e) {
    LogHook()->LogWarning(nullptr, "[%s] signature check: %s",
                          {TFormatArg(kVersionManagerTag), TFormatArg(std::string(e.what()))});
    return false;
  }
}

// --- the manager -----------------------------------------------------------------------------

TQ3XVexloVersionManagerBase::TQ3XVexloVersionManagerBase(
    const Ptr<IQ3XObserver>& AObserver, const Ptr<IQ3XMainFormManager>& AMainFormManager,
    const std::string& AQMDSAddress, const std::string& AUniqueMeetingId, const std::string& AShortMeetingId,
    const std::string& APinCode, bool AAutoUpdate, TDownloadProgress ADownloadProgress)
    : FObserver(AObserver),
      FMainFormManager(AMainFormManager),
      FQMDSAddress(AQMDSAddress),
      FAutoUpdate(AAutoUpdate),
      FDownloadProgress(std::move(ADownloadProgress)),
      FUniqueMeetingId(AUniqueMeetingId),
      FShortMeetingId(AShortMeetingId),
      FPinCode(APinCode) {
  FDigestVerify = MakeAs<IQ3XDigestVerify, TQ3XDigestVerify>();
}

TQ3XVexloVersionManagerBase::~TQ3XVexloVersionManagerBase() {
  // The worker keeps the manager alive until its end: nothing is left to
  // wait for but the thread's last steps.
  FThread.Join();
}

std::string TQ3XVexloVersionManagerBase::VersionsDir() {
  return (fs::path(TQ3XPathManager::CacheDir) / "Versions").string();
}

std::string TQ3XVexloVersionManagerBase::UpdateKeyFile() {
  return UpdatePubKeyFile.empty() ? GetCertificateDir() + kUpdatePubKeyName : UpdatePubKeyFile;
}

bool TQ3XVexloVersionManagerBase::HasUpdateKey() {
  std::error_code ec;
  const std::string key = UpdateKeyFile();
  return fs::is_regular_file(key, ec) && fs::file_size(key, ec) > 0 && !ec;
}

std::string TQ3XVexloVersionManagerBase::ArchiveExtension() {
  return fs::path(ArchiveName()).extension().string();
}

TQ3XProtocolVersion TQ3XVexloVersionManagerBase::ServerVersion() const {
  return FVersionInfos ? FVersionInfos->GetProtocolVersion() : TQ3XProtocolVersion();
}

void TQ3XVexloVersionManagerBase::Update(const IInterfacePtr& ASubject) {
  Ptr<IQ3XVersionInfos> version = Query<IQ3XVersionInfos>(ASubject);
  if (!version) {
    if (FObserver) FObserver->Update(ASubject);
    return;
  }
  LogHook()->LogInfo(
      this, QVMVersionLogText(GetProgramVersion(), version->GetProtocolVersion(), version->GetServerName()));
  Launch(QVMArchiveAddress(version->GetInstallerUrl(), ArchiveName()), version);
}

void TQ3XVexloVersionManagerBase::Launch(const std::string& AAddress,
                                         const Ptr<IQ3XVersionInfos>& AVersionInfos) {
  if (FThread.Joinable()) return;
  FInstallerURL = AAddress;
  FVersionInfos = AVersionInfos;
  // The manager keeps itself alive until the main thread has taken the
  // worker's result, so the scene may drop it meanwhile; the last reference
  // goes on the main thread, never on the worker.
  FSelf = Ptr<IQ3XObserver>(this);
  FThread = TQ3XJoinableThread([this] {
    ThreadProc();
    ForceQueue([this] { ThreadTerminated(); });
  });
}

void TQ3XVexloVersionManagerBase::ThreadTerminated() {
  IInterfacePtr result = FObservable;
  if (!result) {
    // The build's end as a bound object: its exit reason is fixed now, so the
    // result does not depend on the manager that made it.
    const TExitReason reason = FExitReason.load();
    auto bound = Make<TQ3XBind<VexloVersionManager::ISubProcessStopped>>();
    bound->Func<TExitReason>("GetExitReason", [reason] { return reason; });
    result = IInterfacePtr(bound->Intf());
  }
  FObservable = nullptr;
  Ptr<IQ3XObserver> observer = std::move(FObserver);
  if (observer) observer->Update(result);
  Ptr<IQ3XObserver> self = std::move(FSelf);
  ForceQueue([self] {});
}

void TQ3XVexloVersionManagerBase::ThreadProc() {
  try {
    const TQ3XProtocolVersion v = ServerVersion();
    const std::string t = v.ToString(false);
    const fs::path versions = VersionsDir();
    fs::create_directories(versions);
    const fs::path f = versions / t;
    const std::string a = (versions / t).string() + ArchiveExtension();
    std::error_code ec;
    fs::remove(a + ".etag", ec);
    if (fs::exists(f / "ETag", ec)) fs::copy_file(f / "ETag", a + ".etag", ec);
    int status = 0;
    try {
      status = QVMDownloadFile(
          FInstallerURL, a,
          [this, t](uint8_t APercent) {
            TDownloadProgress progress = FDownloadProgress;
            if (progress) ForceQueue([progress, t, APercent] { progress(t, APercent); });
          },
          FArchiveSizeMax);
    } catch (const std::exception& e) {
      LogHook()->LogWarning(this, "[%s] download of %s failed: %s",
                            {TFormatArg(kVersionManagerTag), TFormatArg(LoggableURL(FInstallerURL)),
                             TFormatArg(std::string(e.what()))});
      throw EOSError("Installer download failed.");
    }
    if (status == 200) {
      fs::remove_all(f);
    } else if (status != 304) {
      throw EOSError("Installer download failed.");
    }
    if (!fs::exists(f)) {
      const std::string sign = a + ".sign";
      // The signature of the archive just fetched: nothing left by a failed
      // run may stand for it.
      fs::remove(sign, ec);
      fs::remove(sign + ".etag", ec);
      int signStatus = 0;
      try {
        signStatus = QVMDownloadFile(FInstallerURL + ".sign", sign, nullptr, 1 << 20);
      } catch (const std::exception& e) {
        LogHook()->LogWarning(this, "[%s] no signature file: %s",
                              {TFormatArg(kVersionManagerTag), TFormatArg(std::string(e.what()))});
      }
      if (signStatus != 200 && signStatus != 304) fs::remove(sign, ec);
      const bool verified = QVMVerifyFiles(*FDigestVerify, UpdateKeyFile(), a,
                                           fs::exists(sign, ec)      ? sign
                                           : UpdateSignsFile.empty() ? GetCertificateDir() + kUpdateSignsName
                                                                     : UpdateSignsFile);
      if (!verified) throw EOSError("Signature verification failed.");
      ExtractArchive(a, f.string());
      if (!fs::exists(f)) throw EOSError("Installer unpack failed.");
      if (fs::exists(a + ".etag", ec) && !fs::exists(f / "ETag", ec))
        fs::copy_file(a + ".etag", f / "ETag", ec);
    }
    for (const fs::directory_entry& e : fs::directory_iterator(versions, ec)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(t + ".") && !e.is_directory(ec)) fs::remove(e.path(), ec);
    }
    RegisterServerVersion(TIdURI(FQMDSAddress).Host(), t);
    if (v == GetProgramVersion() && IsCurrentBuild(f.string())) {
      FObservable = IInterfacePtr(FVersionInfos);
      return;
    }
    SetHostAppVisibility(false);
    const std::string link = QVMMeetingLink(FQMDSAddress, FUniqueMeetingId, FShortMeetingId, FPinCode);
    if (FAutoUpdate && v >= GetProgramVersion() && InstallOverCurrent(f.string())) {
      StartInstalledClient({link});
    } else {
      std::vector<std::string> arguments{link, "/SubProcess"};
      BeforeRunSubProcess(f.string(), arguments);
      try {
        FExitReason = RunSubProcess(f.string(), arguments, v);
      } catch (...) {
        AfterRunSubProcess(f.string());
        throw;
      }
      AfterRunSubProcess(f.string());
    }
    if (FExitReason == TExitReason::Disconnected) SetHostAppVisibility(true);
  } catch (const std::exception& e) {
    LogHook()->LogError(this, "[%s] %s", {TFormatArg(kVersionManagerTag), TFormatArg(std::string(e.what()))});
    // The user sees why no build ran; a hidden host shows again.
    if (FExitReason == TExitReason::Quit) {
      FObservable = IInterfacePtr(VexloVersionManager::MakeError(e.what()));
      try {
        SetHostAppVisibility(true);
      } catch (...) {
        // The main thread is gone: the program ends.
      }
    }
  }
}

void TQ3XVexloVersionManagerBase::RegisterServerVersion(const std::string& AHost,
                                                        const std::string& AVersion) {
  const fs::path versions = VersionsDir();
  const std::string file = (versions / "QMDS_versions.txt").string();
  TQ3XServerVersionList list;
  std::error_code ec;
  if (fs::exists(file, ec)) list.LoadFromText(QvmReadWholeFile(file));
  list.SetVersion(AHost, AVersion);
  QvmWriteWholeFile(file, list.SaveToText());
  const std::vector<std::string> kept = list.Versions();
  for (const fs::directory_entry& e : fs::directory_iterator(versions, ec)) {
    if (!e.is_directory(ec)) continue;
    const std::string name = e.path().filename().string();
    if (std::find(kept.begin(), kept.end(), name) != kept.end()) continue;
    LogHook()->LogDebug(this, "[%s] remove unreferenced version %s",
                        {TFormatArg(kVersionManagerTag), TFormatArg(e.path().string())});
    fs::remove_all(e.path(), ec);
  }
}

// --- configuration hand-over ----------------------------------------------------------------------

void TQ3XVexloVersionManagerBase::BeforeRunSubProcess(const std::string& AFolder,
                                                      std::vector<std::string>& AArguments) {
  const TQ3XProtocolVersion v = ServerVersion();
  Ptr<IQ3XClientConfigEx> config = Query<IQ3XClientConfigEx>(IInterfacePtr(ClientConfig()));
  std::string ini;
  if (v >= kQVMIniVersion) {
    ini = (fs::path(AFolder) / "config.ini").string();
    AArguments.push_back("config=" + ini);
  } else {
    const std::string dir = LegacyConfigDir(AFolder, v);
    fs::create_directories(dir);
    ini = (fs::path(dir) / "config.ini").string();
    const std::string xml = (fs::path(AFolder) / "config.xml").string();
    const int xfd = open(xml.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (xfd >= 0) close(xfd);
    chmod(xml.c_str(), 0600);
    if (config) config->SaveConfigXmlAs(xml);
    chmod(xml.c_str(), 0600);
    AArguments.push_back("config=" + xml);
  }
  const std::string user = TQ3XPathManager::UserConfigIniFile;
  std::error_code ec;
  if (!user.empty() && fs::weakly_canonical(user, ec) == fs::weakly_canonical(ini, ec)) {
    // The build reads the host's own file: the host's stays aside until the
    // build has ended, and a program start restores a leftover backup.
    FConfigBackup = user + ".qvm2";
    fs::remove(FConfigBackup, ec);
    if (fs::exists(user, ec)) fs::rename(user, FConfigBackup);
  }
  // Readable by the user only from its first byte on: it may hold secrets.
  const int fd = open(ini.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) close(fd);
  chmod(ini.c_str(), 0600);
  if (config) config->ExportFullIniConfig(ini, v);
  chmod(ini.c_str(), 0600);
}

void TQ3XVexloVersionManagerBase::AfterRunSubProcess(const std::string& AFolder) {
  const TQ3XProtocolVersion v = ServerVersion();
  Ptr<IQ3XClientConfigEx> config = Query<IQ3XClientConfigEx>(IInterfacePtr(ClientConfig()));
  std::error_code ec;
  if (!FConfigBackup.empty()) {
    // The host's file comes back as it was, before anything of the build is
    // saved into it; the build's copy goes.
    const std::string user = TQ3XPathManager::UserConfigIniFile;
    if (fs::exists(FConfigBackup, ec)) fs::rename(FConfigBackup, user, ec);
    FConfigBackup.clear();
  }
  if (v >= kQVMIniVersion) {
    const std::string ini = (fs::path(AFolder) / "config.ini").string();
    if (config && fs::exists(ini, ec)) config->ImportIniConfig(ini, v);
    fs::remove(ini, ec);
  } else {
    const fs::path xml = fs::path(AFolder) / "config.xml";
    ImportServerEntry(xml.string());
    fs::remove(xml, ec);
    // An upgrade of the build's file on reading leaves its backup beside it.
    fs::remove(xml.string() + ".bak", ec);
  }
}

void TQ3XVexloVersionManagerBase::ImportServerEntry(const std::string& AXmlFile) {
  std::error_code ec;
  Ptr<IQ3XClientConfig> host = ClientConfig();
  if (!host || !fs::exists(AXmlFile, ec)) return;
  // The build's file, read only: its own saves write nothing.
  Ptr<TQ3XClientConfig> build;
  try {
    build = Make<TQ3XClientConfig>(
        MakeAs<IQ3XRetryOpenFile, TQ3XRetryOpenFile>(MakeAs<IQ3XFileSystem, TQ3XFileSystem>()), AXmlFile,
        GetConvertDir(), CreateProxySettingsCache(), false);
    build->SetNoSave(true);
    build->Load();
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "The build's configuration %s could not be read: %s",
                          {TFormatArg(AXmlFile), TFormatArg(e.what())});
    return;
  }
  host->Lock();
  try {
    TQ3XRSServers* servers = host->GetRSServers();
    TQ3XRSServer* entry = servers ? servers->GetRSServerByAddress(FQMDSAddress) : nullptr;
    if (servers && !entry) {
      entry = servers->Add();
      entry->SetAddress(FQMDSAddress);
    }
    TQ3XRSServers* theirs = build->GetRSServers();
    const TQ3XRSServer* source = theirs ? theirs->GetRSServerByAddress(FQMDSAddress) : nullptr;
    if (entry && source) {
      // Address, login and password: the XML configuration keeps no more of
      // an entry, so the host's flags stay.
      entry->Assign(*source);
      // A server entry holds a keyring reference or nothing: a password an
      // older build wrote in the clear is not taken over.
      entry->SetPassword(KeyringReferenceOrEmpty(entry->Password()));
      host->TrySave();
    }
  } catch (...) {
    host->Unlock();
    throw;
  }
  host->Unlock();
}

bool TQ3XVexloVersionManagerBase::InstallOverCurrent(const std::string& AFolder) {
  const fs::path current = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  CleanOldInstall(true);
  const std::string install = InstallDir();
  const std::string old = install + ".old";
  int tries = 0;
  while (rename(install.c_str(), old.c_str()) != 0) {
    if (++tries > 50) {
      fs::current_path(current);
      throw EOSError(Format("Rename of %s failed", install));
    }
    usleep(10000);
  }
  if (!CopyToInstallDir(AFolder)) {
    // No half installation: the old one comes back.
    std::error_code ec;
    fs::remove_all(install, ec);
    rename(old.c_str(), install.c_str());
    fs::current_path(current);
    throw EOSError(Format("Copy to %s failed", install));
  }
  fs::current_path(current);
  return true;
}

void TQ3XVexloVersionManagerBase::CleanOldInstall(bool AImmediately) {
  CleanOldInstall(InstallDir(), AImmediately);
}

void TQ3XVexloVersionManagerBase::CleanOldInstall(const std::string& AInstallDir, bool AImmediately) {
  if (AInstallDir.empty()) return;
  const std::string old = AInstallDir + ".old";
  std::error_code ec;
  if (!fs::exists(old, ec)) return;
  if (AImmediately) {
    fs::remove_all(old, ec);
    return;
  }
  ForceQueue([old] {
    // Five seconds after the start, on the main loop's timer.
    auto* timer = new TQ3XUITimer();
    timer->SetInterval(5000);
    timer->SetOnTimer([timer, old](TObject*) {
      std::error_code e;
      fs::remove_all(old, e);
      timer->SetEnabled(false);
      ForceQueue([timer] { delete timer; });
    });
    timer->SetEnabled(true);
  });
}

void TQ3XVexloVersionManagerBase::SetHostAppVisibility(bool AVisible) {
  Ptr<IQ3XMainFormManager> manager = FMainFormManager;
  Synchronize([manager, AVisible] {
    auto* form = dynamic_cast<IInterface*>(ui::App::mainForm());
    Ptr<IQ3XTrayIconController> controller =
        form ? Query<IQ3XTrayIconController>(IInterfacePtr(form)) : nullptr;
    if (!controller) return;
    if (Ptr<IQ3XTrayIcon> tray = controller->GetTrayIcon()) tray->TrayIconVisible(AVisible);
    if (manager) manager->Hide(!AVisible);
  });
}

}  // namespace q3x
