// "MfFileSenderFilter": a pull source that streams one local file as the
// "FileExchange" stream. Its description names the file (Base64 MIME),
// gives its size and MD5 digest; every tick sends the next chunk of
// byte rate x interval bytes (rounded half to even) and reports progress
// on the main thread, held at 99 until the last byte.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileSenderMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

inline constexpr const char* cFileExchangeFormat = "FileExchange";

class TQ3XFileSenderMediaFilterSource : public TFinalizableInterfacedObject,
                                        public IQ3XFileSenderMediaFilter,
                                        public IQ3XMediaFilterPullSourceImplementor {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFileSenderMediaFilter, IQ3XMediaStreamSource,
                 IQ3XMediaFilterSourceImplementor, IQ3XMediaFilterPullSourceImplementor)
  // Opens the file named by "FilePath"; without that property raises
  // Exception "Invalid file path ". A file that does not open is logged and
  // the source exists without one.
  TQ3XFileSenderMediaFilterSource(const Ptr<IQ3XProperties>& AFilterProperties,
                                  Ptr<IQ3XMediaSampleTimeStamper> ATimeStamper, Ptr<IQ3XCadencer> ACadencer);
  ~TQ3XFileSenderMediaFilterSource() override;
  // Closes the file.
  void Finalize() override;

  void SetBitRateBytePerSec(uint32_t ABitRate) override;
  void SetIntervalBetweenSendFileMS(uint32_t AIntervalBetweenSendFile) override;
  void SetFileSenderMediaFilterCallback(
      const Ptr<IQ3XFileSenderMediaFilterCallBack>& AFileSenderMediaFilterCallBack) override;

  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  Ptr<IQ3XProperties> GetMediaDescription(int32_t AOutputId,
                                          const Ptr<IQ3XMediaSampleQueue>& AInitSamples) override;
  Ptr<IQ3XMediaSample> GenerateSample(int32_t AOutputId) override;

 private:
  void OpenFile();
  // Under FLock.
  void CloseFile();
  // Reads exactly ACount bytes into ABuffer or raises.
  void ReadChunk(uint8_t* ABuffer, int64_t ACount);

  Ptr<IQ3XMediaSampleTimeStamper> FTimeStamper;
  std::recursive_mutex FLock;
  std::string FFileName;
  std::string FFilePath;
  int64_t FFileSize = 0;
  int64_t FRemainingFileSizeToSend = 0;
  int FFileStream = -1;
  uint32_t FBitRateBytePerSec = 0;
  uint32_t FIntervalBetweenSendFileMS = 0;
  Ptr<IQ3XFileSenderMediaFilterCallBack> FFileCallBack;
  Ptr<IQ3XCadencer> FCadencer;
  bool FFirstSample = false;
};

class TQ3XFileSenderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Required (assertion "sf").
  explicit TQ3XFileSenderMediaFilterFactory(Ptr<IQ3XMediaFilterSourceFactory> AMediaFilterSourceFactory);
  // The pull bridge over a new source and a new cadencer (not started);
  // the source is the bridge's implementor.
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XMediaFilterSourceFactory> FMediaFilterSourceFactory;
};

}  // namespace q3x
