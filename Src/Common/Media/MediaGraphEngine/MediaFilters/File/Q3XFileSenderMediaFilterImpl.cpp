/*
 * Feeds one local file into a pull-driven stream, one chunk per tick. The constructor opens the
 * file, GetMediaDescription takes its size and digest and resets the count of bytes left, and
 * GenerateSample works out a chunk from rate and interval, reads it and counts down. When nothing
 * is left, the next tick asks the cadencer to stop. The interval must be set before the first
 * tick, and no bytes flow while the rate is 0.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileSenderMediaFilterImpl.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileMD5Sum.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XQueueToMainThread.h"
#include "Packages/MediaGraph/impl/Q3XMediaFilterSourceBridge.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XChronometer.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "Packages/Utils/impl/Q3XCadencerImpl.h"
#include "Packages/Utils/impl/Q3XPropertiesImpl.h"

namespace q3x {

namespace {

// "/home/a/b.pdf" gives "b.pdf"; a path without a slash comes back whole. The local folders thus
// stay out of the description.
std::string FinalPathComponent(const std::string& APath) {
  const size_t slash = APath.rfind('/');
  return slash == std::string::npos ? APath : APath.substr(slash + 1);
}

// Asks the descriptor, not the path, so the answer is about the opened file even after a rename. A
// failed fstat counts as size 0, which GenerateSample takes as nothing left to send.
int64_t OpenFileSize(int AFd) {
  struct stat st {};
  return ::fstat(AFd, &st) == 0 ? static_cast<int64_t>(st.st_size) : 0;
}

}  // namespace

TQ3XFileSenderMediaFilterSource::TQ3XFileSenderMediaFilterSource(const Ptr<IQ3XProperties>& AFilterProperties,
                                                                 Ptr<IQ3XMediaSampleTimeStamper> ATimeStamper,
                                                                 Ptr<IQ3XCadencer> ACadencer)
    : FTimeStamper(std::move(ATimeStamper)), FCadencer(std::move(ACadencer)) {
  Q3X_ASSERT(FTimeStamper != nullptr, "ts");
  Q3X_ASSERT(AFilterProperties != nullptr, "fp");
  if (!AFilterProperties->ContainsParam(RawByteString("FilePath"))) {
    // Nothing was made that needs finalizing.
    FFinalizableDisabled = true;
    throw Exception("Invalid file path " + FFilePath);
  }
  FFilePath = AFilterProperties->GetParam(RawByteString("FilePath")).ToString();
  FFileName = FinalPathComponent(FFilePath);
  OpenFile();
}

TQ3XFileSenderMediaFilterSource::~TQ3XFileSenderMediaFilterSource() {
  if (FFileStream >= 0) ::close(FFileStream);
}

// On failure FFileStream stays -1: the description then carries no size or digest, and the first
// tick with a rate above 0 asks the cadencer to stop.
void TQ3XFileSenderMediaFilterSource::OpenFile() {
  LogHook()->LogDebug(this, "TQ3XFileSenderMediaFilterSource.OpenFile: " + FFilePath);
  Q3X_ASSERT(!FFilePath.empty(), "fp");
  const int fd = ::open(FFilePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    LogHook()->LogError(this, "Open file " + FFilePath + " exception: " + std::strerror(errno));
    return;
  }
  // Writers that take the file's lock wait until the transfer ends.
  ::flock(fd, LOCK_SH | LOCK_NB);
  FFileStream = fd;
  FFileSize = OpenFileSize(fd);
  FRemainingFileSizeToSend = FFileSize;
  FFirstSample = true;
}

void TQ3XFileSenderMediaFilterSource::CloseFile() {
  if (FFileStream < 0) return;
  ::close(FFileStream);
  // With -1 in place, a second call or the destructor does not close a number the system may have
  // given to another file by then.
  FFileStream = -1;
}

void TQ3XFileSenderMediaFilterSource::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  // Waits for a tick that is reading, so the descriptor does not go away under ReadChunk.
  std::lock_guard g(FLock);
  CloseFile();
}

void TQ3XFileSenderMediaFilterSource::SetBitRateBytePerSec(uint32_t ABitRate) {
  std::lock_guard g(FLock);
  FBitRateBytePerSec = ABitRate;
}

void TQ3XFileSenderMediaFilterSource::SetIntervalBetweenSendFileMS(uint32_t AIntervalBetweenSendFile) {
  FIntervalBetweenSendFileMS = AIntervalBetweenSendFile;
}

void TQ3XFileSenderMediaFilterSource::SetFileSenderMediaFilterCallback(
    const Ptr<IQ3XFileSenderMediaFilterCallBack>& AFileSenderMediaFilterCallBack) {
  std::lock_guard g(FLock);
  FFileCallBack = AFileSenderMediaFilterCallBack;
}

Ptr<IQ3XProperties> TQ3XFileSenderMediaFilterSource::GetMediaDescription(int32_t,
                                                                         const Ptr<IQ3XMediaSampleQueue>&) {
  LogHook()->LogDebug(this, "TQ3XFileSenderSource.GetMediaDescription: filename: " + FFilePath);
  std::lock_guard g(FLock);
  Ptr<IQ3XProperties> description = NewProperties()
                                        .Put("Format"_rb, cFileExchangeFormat)
                                        .Put("FileName"_rb, EncodeBase64(FFileName, 76))
                                        .FProperties;
  if (FFileStream >= 0) {
    FRemainingFileSizeToSend = OpenFileSize(FFileStream);
    description->SetParam("FileSize"_rb, FRemainingFileSizeToSend);
    LogHook()->LogDebug(this, "TQ3XFileSenderMediaFilterSource.GetMediaDescription: filename" + FFilePath +
                                  " size: " + std::to_string(FRemainingFileSizeToSend));
    description->SetParam("MD5CheckSum"_rb, GetStreamMD5(FFileStream));
  }
  return description;
}

void TQ3XFileSenderMediaFilterSource::ReadChunk(uint8_t* ABuffer, int64_t ACount) {
  int64_t done = 0;
  // read may return less than asked: of 5000 bytes it can bring 4096, and the next turn asks for
  // the other 904. An interrupting signal is no error, but the end of the file before ACount is.
  while (done < ACount) {
    const ssize_t n = ::read(FFileStream, ABuffer + done, static_cast<size_t>(ACount - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EReadError(std::strerror(errno));
    if (n > ACount - done) throw EReadError("read too much data !");
    if (n == 0) throw EReadError("not enough data read");
    done += n;
  }
}

Ptr<IQ3XMediaSample> TQ3XFileSenderMediaFilterSource::GenerateSample(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "o0");
  Q3X_ASSERT(FIntervalBetweenSendFileMS != 0, "it");
  std::lock_guard g(FLock);
  // Rate 0 is a pause, not an end: the cadencer is not asked to stop, so a rate set later lets the
  // transfer go on.
  if (FBitRateBytePerSec == 0) return nullptr;
  // The last chunk closes the file, so the end is noticed one tick later, here. An empty file ends
  // this way at once, with no sample and no progress report.
  if (FRemainingFileSizeToSend <= 0 || FFileStream < 0) {
    LogHook()->LogDebug(this, "TQ3XFileSenderMediaFilterSource.StopFilter");
    FCadencer->AskToTerminate();
    return nullptr;
  }
  // The product wraps like the unsigned 32-bit value it is; halves round
  // to even (the default rounding mode).
  const uint32_t product = FBitRateBytePerSec * FIntervalBetweenSendFileMS;
  // At 100000 bytes per second and 20 ms this is 2000000 / 1000 = 2000 bytes; at 250 and 10 ms,
  // 2.5 becomes 2.
  int64_t chunk = static_cast<int64_t>(std::nearbyint(static_cast<double>(product) / 1000.0));
  if (chunk > FRemainingFileSizeToSend) chunk = FRemainingFileSizeToSend;
  if (chunk < 1) return nullptr;
  auto sample = MakeAs<IQ3XMediaSample, TQ3XMediaSampleObj>(
      static_cast<int32_t>(chunk), 0, 0, static_cast<uint8_t>(FFirstSample ? msfSyncPoint : 0));
  FTimeStamper->TimeStamp(sample);
  FFirstSample = false;
  bool read = false;
  try {
    ReadChunk(sample->Buffer(), chunk);
    read = true;
  } catch (const std::exception& e) {
    LogHook()->LogError(this, "TQ3XFileSenderSource.GenerateSample: read error: file: " + FFilePath +
                                  " exception: " + e.what());
    // A failed read still sends the sample, but with length 0; the count of bytes left stays as it
    // was, so the progress does not move.
    sample->GetMediaSample()->Infos.Length = 0;
  }
  if (read) FRemainingFileSizeToSend -= chunk;
  if (FRemainingFileSizeToSend <= 0) CloseFile();
  int32_t percent =
      FFileSize > 0
          ? static_cast<int32_t>(std::nearbyint(static_cast<double>(FFileSize - FRemainingFileSizeToSend) *
                                                100.0 / static_cast<double>(FFileSize)))
          : 100;
  // 996 of 1000 bytes is 99.6, which rounds to 100 with 4 bytes still to send, so it is cut to 99.
  if (FRemainingFileSizeToSend > 0 && percent == 100) percent = 99;
  QueueToMainThread(closure::Bind(
      [this, percent] {
        // The callback is looked up when the job runs, so one replaced or cleared meanwhile is
        // respected. It is called after FLock is released, so a slow callback does not hold up
        // GenerateSample. The pointer bound with the job keeps this object alive until then.
        Ptr<IQ3XFileSenderMediaFilterCallBack> callback;
        {
          std::lock_guard cg(FLock);
          callback = FFileCallBack;
        }
        if (callback) callback->UploadProgress(percent);
      },
      {IInterfacePtr(Ptr<IQ3XFileSenderMediaFilter>(this))}));
  return sample;
}

TQ3XFileSenderMediaFilterFactory::TQ3XFileSenderMediaFilterFactory(
    Ptr<IQ3XMediaFilterSourceFactory> AMediaFilterSourceFactory)
    : FMediaFilterSourceFactory(std::move(AMediaFilterSourceFactory)) {
  Q3X_ASSERT(FMediaFilterSourceFactory != nullptr, "sf");
}

IQ3XMediaFilterPtr TQ3XFileSenderMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  // The source and the bridge share this cadencer, so the source can end the ticks itself once the
  // file is sent.
  auto cadencer = MakeAs<IQ3XCadencer, TQ3XCadencer>();
  auto stamper = MakeAs<IQ3XMediaSampleTimeStamper, TQ3XMediaSampleTimeStamper>(
      MakeAs<IQ3XChronometer, TQ3XChronometer>(), 50);
  auto source = MakeAs<IQ3XMediaFilterPullSourceImplementor, TQ3XFileSenderMediaFilterSource>(
      AFilterProperties, stamper, cadencer);
  return FMediaFilterSourceFactory->CreatePullSourceFilter(source, cadencer);
}

}  // namespace q3x
