/*
 * Fetches, verifies, unpacks and applies interface themes, and tells listeners when the theme
 * changes. A remote load first tries the archive already on disk; otherwise it hands the URL to a
 * downloader thread, whose end event leads through signature check, storing, unpacking and style
 * generation to the applied theme. One callback at a time waits in FThemeCallback, and
 * SendCallback answers and clears it. The paths in use are kept in fields and partly published
 * through TQ3XPathManager, and debug, local and default themes go through the same fields.
 */
#include "Client/Src/impl/Q3XThemeChangerImpl.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "Client/Src/impl/Q3XThemeArchive.h"
#include "Client/Src/impl/Q3XThemeMakerImpl.h"
#include "Common/Q3XStreamIntf.h"
#include "Communicator/Q3XLogHTTPRequestExceptionDisplayer.h"
#include "Packages/Network/Core/Q3XProxySettings.h"
#include "Packages/Network/Core/Q3XProxySettingsCache.h"
#include "Packages/Network/Security/Q3XSecurePasswordStore.h"
#include "Packages/UI/Q3XUIStyleBook.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XException.h"
#include "Packages/Utils/Q3XPath.h"
#include "Packages/Utils/Q3XProgramVersion.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "UI/Q3XVideoPresenceColor.h"
#include "Utils/update/Q3XHTTPDownloaderThread.h"

namespace q3x {

namespace fs = std::filesystem;

namespace {

constexpr char kZipName[] = "theme.zip";
constexpr char kLogoName[] = "logo.png";
constexpr char kWatermarkName[] = "watermark.png";

std::string Lower(const std::string& AText) { return AsciiLowerCopy(AText); }

std::string ThemeFolder(const std::string& AServerID) {
  return (fs::path(TQ3XPathManager::ThemesDir) / AServerID).string();
}

// The whole file, or nothing when it cannot be read or is larger than
// AMax bytes.
bool ReadSmallFile(const std::string& APath, int64_t AMax, std::string& ABytes, bool& ATooLarge) {
  ATooLarge = false;
  std::error_code ec;
  const auto size = fs::file_size(APath, ec);
  if (ec) return false;
  // The size is tested before the buffer is allocated, and ATooLarge lets the caller tell an
  // oversized file from an unreadable one.
  if (size > static_cast<uintmax_t>(AMax)) {
    ATooLarge = true;
    return false;
  }
  std::ifstream in(APath, std::ios::binary);
  if (!in) return false;
  ABytes.assign(static_cast<size_t>(size), '\0');
  in.read(ABytes.data(), static_cast<std::streamsize>(size));
  // A file that shrank between the size query and the read gives fewer bytes and counts as
  // unreadable.
  return static_cast<size_t>(in.gcount()) == ABytes.size();
}

}  // namespace

TQ3XThemeChanger::TQ3XThemeChanger(
    const Ptr<IQ3XDigestVerify>& ADigestVerify,
    const Ptr<IQ3XProxySettingsRetrieverFactory>& AProxySettingsRetrieverFactory)
    : FDigestVerify(ADigestVerify) {
  FThemeMaker = MakeAs<IQ3XThemeMaker, TQ3XThemeMaker>();
  FStreamList = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  Ptr<IQ3XProxySettingsRetriever> retriever;
  // Without a factory, the downloader gets a retriever over fresh settings that are switched to
  // the system proxy.
  if (AProxySettingsRetrieverFactory) {
    retriever = AProxySettingsRetrieverFactory->CreateProxySettingsRetriever();
  } else {
    Ptr<IQ3XProxySettings> settings = CreateProxySettings(nullptr, CreateSecurePasswordStore());
    settings->SetUseSystemProxySettings(true);
    retriever = CreateProxySettingsRetrieverFactory(settings, CreateProxySettingsCache())
                    ->CreateProxySettingsRetriever();
  }
  FHTTPDownloaderThread = NewThread<TQ3XHTTPDownloaderThread>(
      false, retriever, MakeAs<IQ3XDisplayer, TQ3XLogHTTPRequestExceptionDisplayer>());
  // The downloader and StoreDownload share this list; the stream at index 0 is the downloaded
  // body.
  FHTTPDownloaderThread->SetStreamList(FStreamList);
  // One byte past the largest archive is read, so that the signature check
  // sees an archive too large; the rest is never fetched.
  FHTTPDownloaderThread->SetBodyReadLimit(static_cast<size_t>(KMaxFileSize) + 1);
  // The error handler stays set for the object's whole life, while the end handler is set by each
  // LoadRemoteTheme that has to download. Both capture this, which is why the destructor clears
  // them.
  FHTTPDownloaderThread->SetOnError([this](TObject*) { DownloadFailed(); });
  Q3X_ASSERT(FDigestVerify != nullptr, "dvnil");
}

TQ3XThemeChanger::~TQ3XThemeChanger() {
  ReleaseListeners();
  // Events already queued for the main thread find no handler any more.
  FHTTPDownloaderThread->SetOnError(nullptr);
  FHTTPDownloaderThread->SetOnDownloadEnded(nullptr);
  // The thread goes before the stream list and the verifier are released, since it was given that
  // list to work with.
  FHTTPDownloaderThread.reset();
  FStreamList = nullptr;
  FDigestVerify = nullptr;
}

// The name carries the program version, so a style generated by another version is not found under
// it. LoadRemoteTheme then downloads the theme again and builds a new style.
std::string TQ3XThemeChanger::StyleFileName() {
  return "Vexlo" + GetProgramVersion().ToString(true) + ".style";
}

// The identifier becomes one folder name below the themes folder, so it must be a single path
// component: "abc" passes, while "..", "a/b" and "/abc" do not. The explicit length 2 keeps the
// NUL in the set of refused characters.
bool TQ3XThemeChanger::ValidServerID(const std::string& AServerID) {
  return !AServerID.empty() && AServerID != "." && AServerID != ".." &&
         AServerID.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

void TQ3XThemeChanger::SetServerPaths(const std::string& AServerID) {
  const fs::path folder(ThemeFolder(AServerID));
  FStylePath = (folder / StyleFileName()).string();
  FLogoPath = (folder / kLogoName).string();
  FWatermarkFilePath = (folder / kWatermarkName).string();
}

void TQ3XThemeChanger::LoadRemoteTheme(const std::string& AServerID, const std::string& AThemeURL,
                                       const std::string& AThemeSignature,
                                       const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) {
  Q3X_ASSERT(IsMainThread(), "TQ3XThemeChanger.LoadRemoteTheme");
  // SendCallback takes FLock again on this same thread, so the lock has to be recursive.
  std::lock_guard g(FLock);
  // Refused: the load that waits is answered as failed and cleared; the
  // refused caller is not answered and nothing is stored.
  if (AThemeURL.empty() || FThemeCallback) {
    SendCallback(Q3XThemeChangeStatus::tcsUnknownFailed);
    return;
  }
  Q3X_ASSERT(AThemeCallback != nullptr, "tcnil");
  if (!ValidServerID(AServerID)) {
    // The identifier would name a folder outside the themes folder.
    LogHook()->LogWarning(this, "TQ3XThemeChanger: refused server identifier \"%s\"", {AServerID});
    FThemeCallback = AThemeCallback;
    SendCallback(Q3XThemeChangeStatus::tcsUnknownFailed);
    return;
  }
  FThemeCallback = AThemeCallback;
  FServerID = AServerID;
  FThemeURL = AThemeURL;
  FThemeSignature = AThemeSignature;
  FZipPath = (fs::path(ThemeFolder(AServerID)) / kZipName).string();
  SetServerPaths(AServerID);

  std::string cached;
  bool tooLarge = false;
  std::error_code ec;
  // The stored archive is reused only if it verifies against the signature of this request and its
  // style file exists. A new signature for the same URL therefore leads to a download, as does an
  // archive whose style was never generated.
  if (fs::exists(FZipPath, ec)) {
    const bool read = ReadSmallFile(FZipPath, KMaxFileSize, cached, tooLarge);
    if (tooLarge) {
      LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: > cMaxFileSize");
    } else if (read && CheckBytesSignature(cached, FThemeSignature) && fs::exists(FStylePath, ec)) {
      LogHook()->LogDebug(this, "Load existing style: " + FStylePath);
      ApplyStyle(false);
      ApplyLogo();
      NotifyListeners();
      SendCallback(Q3XThemeChangeStatus::tcsOK);
      return;
    }
  }
  LogHook()->LogDebug(this, "Try download custom style: " + FZipPath);
  FHTTPDownloaderThread->SetOnDownloadEnded([this](TObject*) { DownloadEnded(); });
  // StoreDownload reads index 0, so a stream left by an earlier load must go before the new one
  // arrives.
  if (FStreamList->GetCount() > 0) FStreamList->Delete(0);
  FHTTPDownloaderThread->SetFileUrl(FThemeURL);
  // Signalled last, once the end handler, the emptied list and the URL are all in place for the
  // thread.
  FHTTPDownloaderThread->Event()->SetEvent();
}

// Verifies the download in memory and writes it to FZipPath only after that, so unverified bytes
// do not replace the stored archive. DownloadEnded reports any false as tcsSignatureFailed, a
// failed write included.
bool TQ3XThemeChanger::StoreDownload() {
  Ptr<IQ3XStream> stream;
  if (FStreamList->GetCount() > 0) {
    const IInterfacePtr first = FStreamList->Get(0);
    stream = Query<IQ3XStream>(first);
  }
  try {
    // The signature check covers the bytes from the current position on, so the stream is rewound
    // for it to see the whole body. A missing stream is turned down by the check itself, so the
    // code after it can use the stream freely.
    if (stream) stream->SetPosition(0);
    if (!CheckFileSignature(stream, FThemeSignature)) return false;
    const fs::path zip(FZipPath);
    fs::create_directories(zip.parent_path());
    std::ofstream out(zip, std::ios::binary | std::ios::trunc);
    if (!out) throw EQ3XException("cannot create the file");
    std::vector<char> buffer(1048576);
    stream->SetPosition(0);
    while (stream->Remaining() > 0) {
      // Copies at most 1 MiB per round: a stream of 2500000 bytes goes out as 1048576, 1048576 and
      // 402848.
      const auto n =
          static_cast<int32_t>(std::min<int64_t>(stream->Remaining(), static_cast<int64_t>(buffer.size())));
      stream->ReadBuffer(buffer.data(), n);
      out.write(buffer.data(), n);
    }
    out.close();
    // Tested after close, so that an error while flushing the last bytes is noticed too.
    if (!out) throw EQ3XException("cannot write the file");
    return true;
  } catch (const std::exception&) {
    LogHook()->LogWarning(this, "TQ3XThemeChanger unable to store file " + FZipPath);
    return false;
  }
}

void TQ3XThemeChanger::DownloadEnded() {
  std::lock_guard g(FLock);
  // After a failure the caller has already been answered by DownloadFailed, so the end event that
  // follows is swallowed once and the flag is reset for the next download.
  if (FFailedDownloadEndPending) {
    FFailedDownloadEndPending = false;
    return;
  }
  if (!StoreDownload()) {
    SendCallback(Q3XThemeChangeStatus::tcsSignatureFailed);
    return;
  }
  const std::string folder = ThemeFolder(FServerID);
  LogHook()->LogDebug(this, "[%s] Unziping \"%s\" into \"%s\"", {ClassName(), FZipPath, folder});
  // A newly verified archive replaces everything an earlier one left.
  std::string error;
  // Emptying comes first and spares the archive that is about to be read. If unpacking fails, the
  // folder is emptied again and holds no style file, so the next LoadRemoteTheme downloads even
  // though the archive is still there.
  const bool unpacked =
      EmptyThemeFolder(folder, kZipName) && UnpackThemeArchive(FZipPath, folder, kZipName, error);
  if (!unpacked) {
    // EmptyThemeFolder gives no reason, so an empty text here means that the first step failed and
    // unpacking was not tried.
    if (error.empty()) error = "cannot empty the theme folder";
    LogHook()->LogDebug(this, "[%s] Unzip failed \"%s\" : \"%s\"", {ClassName(), FZipPath, error});
    SendCallback(Q3XThemeChangeStatus::tcsDownloadFailed);
    return;
  }
  // The style file must be generated before ApplyStyle, which loads it from FStylePath. Listeners
  // come after style and logo, so that they see the new theme complete.
  BuildStyleFromTemplate();
  ApplyStyle(false);
  ApplyLogo();
  NotifyListeners();
  LogHook()->LogDebug(this, "[%s] loading style and logo from zip file successfully", {ClassName()});
  SendCallback(Q3XThemeChangeStatus::tcsOK);
}

void TQ3XThemeChanger::DownloadFailed() {
  LogHook()->LogWarning(this, "TQ3XThemeChanger: unable to download file");
  std::lock_guard g(FLock);
  // Tells DownloadEnded to ignore the end event of this failed download; otherwise it would try to
  // store a body that never fully came.
  FFailedDownloadEndPending = true;
  SendCallback(Q3XThemeChangeStatus::tcsDownloadFailed);
}

bool TQ3XThemeChanger::CheckFileSignature(const Ptr<IQ3XStream>& AStream, const std::string& ASign) {
  try {
    if (ASign.empty()) {
      LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: ASign empty");
      return false;
    }
    if (!AStream) {
      LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: AStream = nil");
      return false;
    }
    if (AStream->Remaining() > KMaxFileSize) {
      LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: > cMaxFileSize");
      return false;
    }
    // The position is put back after reading, so the check leaves the stream where the caller had
    // it.
    const int64_t position = AStream->Position();
    std::string data(static_cast<size_t>(AStream->Remaining()), '\0');
    if (!data.empty()) AStream->ReadBuffer(data.data(), static_cast<int32_t>(data.size()));
    AStream->SetPosition(position);
    return CheckBytesSignature(data, ASign);
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: exception: " + std::string(e.what()));
    return false;
  }
}

// Does the verification for both the stored archive and a fresh download. Every obstacle, such as
// an empty signature, an oversized archive, a missing key or an exception, is logged and answered
// with false, so a caller needs no other error path.
bool TQ3XThemeChanger::CheckBytesSignature(const std::string& AData, const std::string& ASign) {
  try {
    if (ASign.empty()) {
      LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: ASign empty");
      return false;
    }
    if (static_cast<int64_t>(AData.size()) > KMaxFileSize) {
      LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: > cMaxFileSize");
      return false;
    }
    std::string key;
    bool keyTooLarge = false;
    // A key file is a few hundred bytes; anything far larger is no key.
    if (!ReadSmallFile(TQ3XPathManager::CAPubKeyFile, 1 << 20, key, keyTooLarge)) key.clear();
    // An absent, unreadable, oversized or empty key file all end here, and without a key nothing
    // verifies.
    if (key.empty()) {
      LogHook()->LogWarning(
          this, "TQ3XThemeChanger.CheckFileSignature: CA not found in: " + TQ3XPathManager::CAPubKeyFile);
      return false;
    }
    std::string signature;
    // Whatever a failed decoding left behind is dropped, so Verify never sees half a signature.
    if (!DecodeBase64(ASign, signature)) signature.clear();
    const bool verified =
        FDigestVerify->Verify(RawByteString(key), RawByteString(AData), RawByteString(signature));
    if (!verified) LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: wrong signature!");
    return verified;
  } catch (const std::exception& e) {
    LogHook()->LogWarning(this, "TQ3XThemeChanger.CheckFileSignature: exception: " + std::string(e.what()));
    return false;
  }
}

void TQ3XThemeChanger::BuildStyleFromTemplate() {
  const fs::path folder(ThemeFolder(FServerID));
  // The tokens file is the last ".json" by name, whatever order the folder
  // lists its files in.
  std::string tokens;
  // Style files are only noted during the listing and removed after it, so the folder does not
  // change under the iterator.
  std::vector<fs::path> styles;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code statError;
    if (!it->is_regular_file(statError)) continue;
    // Extensions are compared in lower case, so "Theme.JSON" counts as a tokens file.
    const std::string extension = Lower(it->path().extension().string());
    if (extension == ".json") {
      const std::string name = it->path().string();
      if (tokens.empty() || name > tokens) tokens = name;
    } else if (extension == ".style") {
      styles.push_back(it->path());
    }
  }
  // Every older style goes before the new one is made, those of other program versions included.
  // If Make then produces no file, ApplyStyle finds none and keeps the current look instead of
  // loading a stale style.
  for (const fs::path& style : styles) fs::remove(style, ec);
  if (!FThemeMaker->Make(tokens, TQ3XPathManager::DefaultStyleFile + ".template", FStylePath, "1.0"))
    LogHook()->LogWarning(this, "Unable to generate custom theme from template");
}

void TQ3XThemeChanger::ApplyStyle(bool AIsLocal) {
  // Set even when loading fails below; ResetDefaultTheme reads this flag to decide whether it may
  // act.
  FStyleIsLocal = AIsLocal;
  LogHook()->LogInfo(this, "Load style file %s", {FStylePath});
  ui::StyleBook book;
  std::string error;
  std::error_code ec;
  if (!fs::is_regular_file(FStylePath, ec) || !book.loadFromFile(FStylePath, &error)) {
    // The interface keeps the style it wears.
    LogHook()->LogWarning(this, "TQ3XThemeChanger: cannot load the style file %s %s", {FStylePath, error});
  } else {
    // Published only after the file has loaded, so StyleFile keeps naming the style in use.
    // ResetDefaultTheme compares against it to see whether a reload is needed.
    TQ3XPathManager::StyleFile = FStylePath;
    ui::StyleBook::switchTo(std::move(book));
  }
  // Runs whether or not the style was loaded.
  ResetVideoPresenceColor();
}

void TQ3XThemeChanger::ApplyLogo() { TQ3XPathManager::LogoFile = FLogoPath; }

void TQ3XThemeChanger::NotifyListeners() {
  // A listener may remove itself while it is told.
  const std::vector<Ptr<IQ3XThemeChangerListener>> listeners = FListeners;
  const IInterfacePtr sender(static_cast<IQ3XThemeChanger*>(this));
  for (const Ptr<IQ3XThemeChangerListener>& listener : listeners)
    if (listener) listener->ThemeChanged(sender);
}

void TQ3XThemeChanger::SendCallback(Q3XThemeChangeStatus AStatus) {
  // Every public operation runs on the main thread, so the answer is given
  // at once.
  Q3X_ASSERT(IsMainThread(), "TQ3XThemeChanger.SendCallback");
  std::lock_guard g(FLock);
  // The callback is taken out of the field before it is called. A callback that starts another
  // LoadRemoteTheme from inside its answer is therefore not refused as a second load, and a
  // further SendCallback with nothing waiting does nothing.
  Ptr<IQ3XThemeChangerCallback> callback = std::move(FThemeCallback);
  FThemeCallback = nullptr;
  if (callback) {
    LogHook()->LogDebug(this, "OnThemeChanged called with status %d", {static_cast<int>(AStatus)});
    callback->OnThemeChanged(AStatus);
  }
}

// Builds the theme from the files already lying in the folder of KDebugServerID, with no download,
// archive or signature involved.
void TQ3XThemeChanger::LoadDebugTheme(const Ptr<IQ3XThemeChangerCallback>& AThemeCallback) {
  Q3X_ASSERT(IsMainThread(), "TQ3XThemeChanger.LoadDebugTheme");
  LogHook()->LogWarning(this, "Debug theme using tsm folder");
  std::lock_guard g(FLock);
  Q3X_ASSERT(AThemeCallback != nullptr, "tcnil");
  FThemeCallback = AThemeCallback;
  FServerID = KDebugServerID;
  SetServerPaths(FServerID);
  std::error_code ec;
  // The old style is removed so that what gets applied comes from the current tokens and template.
  fs::remove(FStylePath, ec);
  LogHook()->LogInfo(this, "Style %s", {FStylePath});
  LogHook()->LogInfo(this, "Logo %s", {FLogoPath});
  LogHook()->LogInfo(this, "Watermark %s", {FWatermarkFilePath});
  BuildStyleFromTemplate();
  ApplyStyle(false);
  ApplyLogo();
  NotifyListeners();
  SendCallback(Q3XThemeChangeStatus::tcsOK);
}

void TQ3XThemeChanger::ResetDefaultTheme() {
  // A local theme stays in force: only LoadLocalTheme with "<default>", or a remote or debug
  // theme, clears the flag.
  if (FStyleIsLocal) return;
  // Must be read before SetDefaultTheme, which may change StyleFile. If the path is the same
  // afterwards, the style is not loaded again, but the presence colour is still reset and the
  // listeners are still told.
  const std::string before = TQ3XPathManager::StyleFile;
  TQ3XPathManager::SetDefaultTheme();
  FWatermarkFilePath.clear();
  FStylePath = TQ3XPathManager::StyleFile;
  if (before != FStylePath) {
    ui::StyleBook book;
    std::string error;
    if (book.loadFromFile(FStylePath, &error))
      ui::StyleBook::switchTo(std::move(book));
    else
      LogHook()->LogWarning(this, "TQ3XThemeChanger: cannot load the style file %s %s", {FStylePath, error});
  }
  ResetVideoPresenceColor();
  NotifyListeners();
}

void TQ3XThemeChanger::LoadLocalTheme(const std::string& ALocalPath) {
  if (Lower(ALocalPath) == "<default>") {
    // Cleared first, because ResetDefaultTheme returns at once while the flag is set. The keyword
    // matches in any letter case, such as "<Default>".
    FStyleIsLocal = false;
    ResetDefaultTheme();
    return;
  }
  // Unlike a server's style, a local one has a fixed name without the program version, and it is
  // loaded as it is, not generated from a template.
  FStylePath = (fs::path(ALocalPath) / "Vexlo.style").string();
  FLogoPath = (fs::path(ALocalPath) / kLogoName).string();
  ApplyLogo();
  ApplyStyle(true);
  NotifyListeners();
}

void TQ3XThemeChanger::ReloadCurrentTheme() {
  ApplyLogo();
  // Passes the flag back in, so that reloading keeps a local theme local and a server theme
  // resettable.
  ApplyStyle(FStyleIsLocal);
  NotifyListeners();
}

bool TQ3XThemeChanger::WatermarkPresent() {
  std::error_code ec;
  // A theme need not bring a watermark, so a path that is set does not prove that the file exists.
  // After a reset to the default theme the path is empty.
  return !FWatermarkFilePath.empty() && fs::exists(FWatermarkFilePath, ec);
}

std::string TQ3XThemeChanger::WatermarkFilePath() { return FWatermarkFilePath; }

void TQ3XThemeChanger::AddListener(const Ptr<IQ3XThemeChangerListener>& AListener) {
  if (!AListener) return;
  // Listeners are compared by object identity, so one object counts as the same listener whichever
  // interface pointer it comes through. Adding it twice keeps one entry, and a single
  // RemoveListener is enough to take it out.
  const IInterfacePtr identity = Identity(AListener);
  for (const Ptr<IQ3XThemeChangerListener>& l : FListeners)
    if (Identity(l) == identity) return;
  FListeners.push_back(AListener);
}

void TQ3XThemeChanger::RemoveListener(const Ptr<IQ3XThemeChangerListener>& AListener) {
  if (!AListener) return;
  const IInterfacePtr identity = Identity(AListener);
  for (auto it = FListeners.begin(); it != FListeners.end(); ++it)
    if (Identity(*it) == identity) {
      // Erasing invalidates the iterator, so the loop is left at once; AddListener admits no
      // duplicates, so there is no second match to look for.
      FListeners.erase(it);
      return;
    }
}

void TQ3XThemeChanger::ReleaseListeners() {
  for (Ptr<IQ3XThemeChangerListener>& l : FListeners) l = nullptr;
  FListeners.clear();
}

}  // namespace q3x
