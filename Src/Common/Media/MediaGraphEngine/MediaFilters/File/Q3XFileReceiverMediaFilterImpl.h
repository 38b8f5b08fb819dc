// "MfFileReceiverFilter": writes one received "FileExchange" stream into a
// new file of the output folder. The name comes from the other site: only
// its final component is used, and a name that is empty, "." or "..", or
// holds a control character, is refused. The file is created exclusively
// and never through a link; a name already taken gets the next free
// " (n)", and a file already there with the announced size and digest
// skips the download. A sample not later than the last one is a copy and
// is dropped. Once the file is named, a description naming another file,
// size or digest fails the download; the same description again changes
// nothing. With a size limit set by the owner (the offer's size), a
// stream announcing another size, or bringing bytes past it, fails.
// Progress goes out at most every 200 ms (held at 99 until the last
// byte); once all bytes are in, the digest decides between completion
// and failure.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "Common/Media/MediaGraphEngine/MediaFilters/File/Q3XFileReceiverMediaFilter.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaFilterSourceFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Network/Qos/Q3XBandwidthEstimator.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

class TQ3XFileReceiverMediaFilter : public TQ3XFinalizableWeakInterfacedObject,
                                    public IQ3XFileReceiverMediaFilter,
                                    public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XFinalizableWeakInterfacedObject, IQ3XFileReceiverMediaFilter, IQ3XMediaStreamsReceiver)
  // Required (assertion "be"); its window becomes 3000 ms. AChronometer
  // measures the time between progress reports (a new one when nil).
  explicit TQ3XFileReceiverMediaFilter(Ptr<IQ3XBandwidthEstimator> ABandwidthEstimator,
                                       Ptr<IQ3XChronometer> AChronometer = nullptr);
  ~TQ3XFileReceiverMediaFilter() override;
  // Closes the file and releases the callback; the file stays.
  void Finalize() override;

  // Assertion "s" when AInput is no connectable stream client.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  void SetFileReceiverMediaFilterCallback(
      const Ptr<IQ3XFileReceiverMediaFilterCallBack>& AFileReceiverMediaFilterCallBack) override;
  void SetOutPutDirectory(const std::string& AOutputDirectory) override;
  void SetFileSizeLimit(int64_t ASize) override;

  // False when "Format" is another than "FileExchange"; a description
  // without it (an input not fed yet) changes nothing.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

 private:
  // Under FLock.
  void CreateFile(const std::string& ARemoteName);
  void HandleSample(const Ptr<IQ3XMediaSample>& AMediaSample);
  void CloseFile();
  // Closes the file, logs AWhy and reports a failed download; later
  // samples and descriptions are ignored.
  void Fail(const std::string& AWhy);
  bool CheckMD5(const std::string& APath);
  // The job on the main thread, with the callback set when it runs.
  void Queue(std::function<void(IQ3XFileReceiverMediaFilterCallBack&)> AJob);

  Ptr<IQ3XConnectableStreamClient> FInput;
  Ptr<IQ3XFileReceiverMediaFilterCallBack> FFileCallBack;
  std::string FFileFullPath;
  std::string FOutputDirectory;
  int64_t FFileSize = 0;
  int64_t FFileSizeLimit = 0;  // 0: none set
  int64_t FReceivedSize = 0;
  int FFileStream = -1;
  std::string FFileMD5Checksum;
  bool FFirstSample = true;
  bool FFailed = false;
  bool FComplete = false;  // all bytes in: later descriptions are ignored
  // Set once a description's name made the file (or found it already
  // there); FNamedFile is that description's encoded name.
  bool FFileNamed = false;
  std::string FNamedFile;
  // The time of the last sample taken: a sample not later is a copy.
  bool FHasLastSampleTime = false;
  int64_t FLastSampleTime = 0;
  std::recursive_mutex FLock;
  Ptr<IQ3XBandwidthEstimator> FBandwidthEstimator;
  Ptr<IQ3XChronometer> FChronometer;
};

// Reads no property.
class TQ3XFileReceiverMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// Registers "MfFileSenderFilter" (over a source factory on
// AStreamServerFactory) and "MfFileReceiverFilter".
void RegisterFileFilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                 const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory);

// Enters the file filters' callbacks and the chat's file transfer in the
// invoke registry.
void RegisterFileFilterTypes();

}  // namespace q3x
