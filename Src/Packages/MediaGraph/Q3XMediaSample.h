// Media samples: one byte buffer with a start and an end time (100 ns
// units) and a flag byte, the ordered queue of initial samples handed out
// with a media change, their factories (which also rebuild samples and
// queues that travelled by content in remote calls) and the time stamper
// that gives source samples strictly increasing times.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "Packages/RemoteInterfaceCall/Q3XUnserializedObjectFactory.h"
#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XChronometerIntf.h"
#include "Packages/Utils/Q3XRawByteString.h"
#include "Packages/Utils/Q3XSerializable.h"

namespace q3x {

#pragma pack(push, 1)
struct TQ3XMediaSampleInfos {
  int64_t SampleTime;
  int64_t EndTime;
  uint8_t Flags;
  int32_t Length;
};
#pragma pack(pop)
static_assert(sizeof(TQ3XMediaSampleInfos) == 21);

struct TQ3XMediaSample {
  TQ3XMediaSampleInfos Infos;
  uint8_t* Buffer;
};
using PQ3XMediaSample = TQ3XMediaSample*;

inline constexpr uint8_t msfSyncPoint = 1;
inline constexpr uint8_t msfRtpPacket = 2;
inline constexpr uint8_t msfVoiceActivity = 4;

constexpr uint8_t MediaSampleFlags(bool ASyncPoint, bool ARtpPacket, bool AVoiceActivity) {
  return uint8_t((ASyncPoint ? msfSyncPoint : 0) + (ARtpPacket ? msfRtpPacket : 0) +
                 (AVoiceActivity ? msfVoiceActivity : 0));
}

// The size of a serialized sample before its buffer.
inline constexpr size_t MediaSampleHeaderSize = 21;

struct IQ3XMediaSample : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaSample, IInterface, "{E4D87CFA-3185-4BC4-A465-D88B2F83F591}")
  virtual uint8_t* Buffer() = 0;
  virtual int32_t Length() = 0;
  virtual int64_t SampleTime() = 0;
  virtual int64_t EndTime() = 0;
  virtual uint8_t Flags() = 0;
  virtual bool IsSyncPoint() = 0;
  // The record itself, for producers that write the buffer and times in place.
  virtual PQ3XMediaSample GetMediaSample() = 0;
};

class TQ3XMediaSampleObj : public TInterfacedObject, public IQ3XSerializable, public IQ3XMediaSample {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSerializable, IQ3XMediaSample)
  // Times 0, flags 0, length 0, no buffer.
  TQ3XMediaSampleObj();
  // ALength >= 1 (assertion); the buffer's bytes are the producer's to write.
  TQ3XMediaSampleObj(int32_t ALength, int64_t ASampleTime, int64_t AEndTime, uint8_t AFlags);

  uint8_t* Buffer() override { return FMediaSample.Buffer; }
  int32_t Length() override { return FMediaSample.Infos.Length; }
  int64_t SampleTime() override { return FMediaSample.Infos.SampleTime; }
  int64_t EndTime() override { return FMediaSample.Infos.EndTime; }
  uint8_t Flags() override { return FMediaSample.Infos.Flags; }
  bool IsSyncPoint() override { return (FMediaSample.Infos.Flags & msfSyncPoint) != 0; }
  PQ3XMediaSample GetMediaSample() override { return &FMediaSample; }

  // 21 + n bytes, little-endian: start, end, flags, length, buffer.
  RawByteString Serialize() override;
  // Content from another site: EReadError "Stream read error" when it is
  // empty, shorter than its header, or announces a length outside
  // 1..bytes left; the sample is unchanged then.
  void Unserialize(const RawByteString& AData) override;

 private:
  TQ3XMediaSample FMediaSample{};
  std::unique_ptr<uint8_t[]> FData;
};

struct IQ3XMediaSampleFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaSampleFactory, IInterface, "{3B0E6F7A-2C51-4D8E-9A14-6F2B7C0D5E93}")
  virtual Ptr<IQ3XMediaSample> CreateMediaSample() = 0;
  virtual Ptr<IQ3XMediaSample> CreateMediaSample(int32_t ALength, int64_t ASampleTime, int64_t AEndTime,
                                                 uint8_t AFlags) = 0;
};

class TQ3XMediaSampleFactory : public TInterfacedObject,
                               public IQ3XMediaSampleFactory,
                               public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaSampleFactory, IQ3XUnserializedObjectFactory)
  Ptr<IQ3XMediaSample> CreateMediaSample() override;
  Ptr<IQ3XMediaSample> CreateMediaSample(int32_t ALength, int64_t ASampleTime, int64_t AEndTime,
                                         uint8_t AFlags) override;
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  TGUID GetGUID() override { return IQ3XMediaSample::IID; }
};

struct IQ3XMediaSampleQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaSampleQueue, IInterface, "{E9370488-9360-46AD-ACAD-534C026C7C05}")
  // The first item, removed; nil when empty.
  virtual Ptr<IQ3XMediaSample> Pop() = 0;
  virtual void Push(const Ptr<IQ3XMediaSample>& AMediaSample) = 0;
  virtual void Clear() = 0;
  virtual int32_t Count() = 0;
  // EListError "List index out of bounds (%d)" outside 0..Count-1.
  virtual Ptr<IQ3XMediaSample> GetItem(int32_t AIndex) = 0;
};

class TQ3XMediaSampleQueue : public TInterfacedObject, public IQ3XSerializable, public IQ3XMediaSampleQueue {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XSerializable, IQ3XMediaSampleQueue)
  explicit TQ3XMediaSampleQueue(Ptr<IQ3XUnserializedObjectFactory> AMediaSampleFactory);

  Ptr<IQ3XMediaSample> Pop() override;
  void Push(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void Clear() override;
  int32_t Count() override;
  Ptr<IQ3XMediaSample> GetItem(int32_t AIndex) override;

  // Count, then each item's length and serialized form.
  RawByteString Serialize() override;
  // Appends the items read to those already held. A count or an item
  // length that the content cannot hold fails with EReadError before
  // anything is allocated or appended.
  void Unserialize(const RawByteString& AData) override;

 private:
  std::recursive_mutex FLock;
  std::vector<Ptr<IQ3XMediaSample>> FList;
  size_t FHead = 0;  // items before it are popped
  Ptr<IQ3XUnserializedObjectFactory> FMediaSampleFactory;
};

struct IQ3XMediaSampleQueueFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaSampleQueueFactory, IInterface, "{7D4A1E2B-9F36-4C05-B8E7-1A3C5D9F0B62}")
  virtual Ptr<IQ3XMediaSampleQueue> CreateMediaSampleQueue() = 0;
};

class TQ3XMediaSampleQueueFactory : public TInterfacedObject,
                                    public IQ3XMediaSampleQueueFactory,
                                    public IQ3XUnserializedObjectFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaSampleQueueFactory, IQ3XUnserializedObjectFactory)
  Ptr<IQ3XMediaSampleQueue> CreateMediaSampleQueue() override;
  IInterfacePtr CreateObject(const RawByteString& ASerializedContent) override;
  TGUID GetGUID() override { return IQ3XMediaSampleQueue::IID; }
};

struct IQ3XMediaSampleTimeStamper : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaSampleTimeStamper, IInterface, "{5C8E2A91-4B7D-4E06-A3F1-8D2B6C9E0A47}")
  // ADurationMs >= 1 (assertion); applies to the following stamps.
  virtual void SetSampleDuration(int64_t ADurationMs) = 0;
  // Start = the stopwatch's milliseconds x 10000, at least one step after
  // the previous stamp; end = start + duration.
  virtual void TimeStamp(const Ptr<IQ3XMediaSample>& ASample) = 0;
};

class TQ3XMediaSampleTimeStamper : public TInterfacedObject, public IQ3XMediaSampleTimeStamper {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaSampleTimeStamper)
  // Starts the chronometer; ASampleDurationMs >= 1.
  TQ3XMediaSampleTimeStamper(Ptr<IQ3XChronometer> AChronometer, int32_t ASampleDurationMs);
  void SetSampleDuration(int64_t ADurationMs) override;
  void TimeStamp(const Ptr<IQ3XMediaSample>& ASample) override;

 private:
  std::mutex FLock;
  Ptr<IQ3XChronometer> FChronometer;
  int32_t FSampleDuration;
  int64_t FLastSampleTime = 0;
};

// Registers the sample and queue factories for content carried in remote
// calls ("IQ3XMediaSample", "IQ3XMediaSampleQueue") and the media graph's
// contracts in the invoke registry. Once, at program start; repeating it
// replaces the same entries.
void RegisterMediaGraphTypes();

}  // namespace q3x
