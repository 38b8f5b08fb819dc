/*
 * Holds media samples and their queue, writes both to bytes and reads them back, stamps samples
 * with times and registers the types. A filled sample owns its bytes, and FMediaSample.Buffer
 * points to them. The byte form is little-endian: a queue is a count followed by length-prefixed
 * samples, each a header and its payload. The readers check a length before using it and build the
 * new content aside, so bad input throws EReadError and leaves the target as it was.
 */
#include <cstring>

#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XSvcVp8BitrateAdjuster.h"
#include "Packages/MediaGraph/Q3XVP8Filters.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XInvokeRegistry.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

namespace {

// The unsigned type keeps the shifts well defined for negative values, and writing byte by byte
// gives the same result on any machine. The 32-bit value 258 becomes 02 01 00 00.
template <class T>
void PutLE(RawByteString& AOut, T AValue) {
  using U = std::make_unsigned_t<T>;
  U v = static_cast<U>(AValue);
  char b[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  AOut.append(b, sizeof(T));
}

template <class T>
T GetLE(const char* AData) {
  using U = std::make_unsigned_t<T>;
  U v = 0;
  // The step through uint8_t stops a signed char such as 0xFF from spreading ones into the higher
  // bytes; widening to U before the shift keeps the upper bytes from being lost.
  for (size_t i = 0; i < sizeof(T); ++i) v |= U(static_cast<uint8_t>(AData[i])) << (8 * i);
  return static_cast<T>(v);
}

[[noreturn]] void StreamReadError() { throw EReadError("Stream read error"); }

}  // namespace

TQ3XMediaSampleObj::TQ3XMediaSampleObj() = default;

TQ3XMediaSampleObj::TQ3XMediaSampleObj(int32_t ALength, int64_t ASampleTime, int64_t AEndTime,
                                       uint8_t AFlags) {
  Q3X_ASSERT(ALength >= 1, "Length");
  // The bytes start uninitialized; whoever creates the sample has to fill them before it is read
  // or serialized.
  FData = std::make_unique_for_overwrite<uint8_t[]>(size_t(ALength));
  FMediaSample.Infos = {ASampleTime, AEndTime, AFlags, ALength};
  FMediaSample.Buffer = FData.get();
}

RawByteString TQ3XMediaSampleObj::Serialize() {
  const TQ3XMediaSampleInfos& i = FMediaSample.Infos;
  RawByteString out;
  const int32_t length = i.Length;  // a packed field: no reference to it
  out.reserve(MediaSampleHeaderSize + size_t(length > 0 ? length : 0));
  // The order fixes the offsets Unserialize reads: times at 0 and 8, flags at 16, length at 17,
  // which makes 21 bytes before the payload.
  PutLE<int64_t>(out, i.SampleTime);
  PutLE<int64_t>(out, i.EndTime);
  out += static_cast<char>(i.Flags);
  PutLE<int32_t>(out, i.Length);
  if (i.Length > 0 && FMediaSample.Buffer) out.append(FMediaSample.Buffer, size_t(i.Length));
  return out;
}

void TQ3XMediaSampleObj::Unserialize(const RawByteString& AData) {
  // The length is checked against the bytes that follow before anything
  // is allocated: content from another site may announce any size.
  if (AData.size() < MediaSampleHeaderSize) StreamReadError();
  const char* p = AData.data();
  const int32_t length = GetLE<int32_t>(p + 17);
  // The subtraction can't wrap, as the size was checked above. With 10 bytes after the header a
  // length of 10 passes, while 11, 0 and negative ones throw. Bytes beyond the length are ignored.
  if (length <= 0 || uint64_t(length) > AData.size() - MediaSampleHeaderSize) StreamReadError();
  auto data = std::make_unique_for_overwrite<uint8_t[]>(size_t(length));
  std::memcpy(data.get(), p + MediaSampleHeaderSize, size_t(length));
  FMediaSample.Infos = {GetLE<int64_t>(p), GetLE<int64_t>(p + 8), static_cast<uint8_t>(p[16]), length};
  // The old buffer is freed here, so Buffer is repointed at once; the steps that can throw come
  // before.
  FData = std::move(data);
  FMediaSample.Buffer = FData.get();
}

Ptr<IQ3XMediaSample> TQ3XMediaSampleFactory::CreateMediaSample() { return Make<TQ3XMediaSampleObj>(); }

Ptr<IQ3XMediaSample> TQ3XMediaSampleFactory::CreateMediaSample(int32_t ALength, int64_t ASampleTime,
                                                               int64_t AEndTime, uint8_t AFlags) {
  return Make<TQ3XMediaSampleObj>(ALength, ASampleTime, AEndTime, AFlags);
}

IInterfacePtr TQ3XMediaSampleFactory::CreateObject(const RawByteString& ASerializedContent) {
  Ptr<IQ3XMediaSample> s = CreateMediaSample();
  As<IQ3XSerializable>(s)->Unserialize(ASerializedContent);
  return s;
}

TQ3XMediaSampleQueue::TQ3XMediaSampleQueue(Ptr<IQ3XUnserializedObjectFactory> AMediaSampleFactory)
    : FMediaSampleFactory(std::move(AMediaSampleFactory)) {}

Ptr<IQ3XMediaSample> TQ3XMediaSampleQueue::Pop() {
  std::lock_guard g(FLock);
  if (FHead >= FList.size()) return nullptr;
  // Slots before FHead are already popped, so the other methods count from FHead. With four items
  // the first Pop leaves FHead at 1; the second makes it 2, erases two slots and sets it back to
  // 0.
  Ptr<IQ3XMediaSample> r = std::move(FList[FHead++]);
  // Compact once half the vector is popped, so Pop stays amortized O(1).
  if (FHead * 2 >= FList.size()) {
    FList.erase(FList.begin(), FList.begin() + ptrdiff_t(FHead));
    FHead = 0;
  }
  return r;
}

void TQ3XMediaSampleQueue::Push(const Ptr<IQ3XMediaSample>& AMediaSample) {
  std::lock_guard g(FLock);
  FList.push_back(AMediaSample);
}

void TQ3XMediaSampleQueue::Clear() {
  std::lock_guard g(FLock);
  FList.clear();
  FHead = 0;
}

int32_t TQ3XMediaSampleQueue::Count() {
  std::lock_guard g(FLock);
  return int32_t(FList.size() - FHead);
}

// Index 0 is the item Pop would return next; nothing is removed.
Ptr<IQ3XMediaSample> TQ3XMediaSampleQueue::GetItem(int32_t AIndex) {
  std::lock_guard g(FLock);
  if (AIndex < 0 || size_t(AIndex) >= FList.size() - FHead)
    throw EListError(ListIndexOutOfBoundsText(AIndex));
  return FList[FHead + size_t(AIndex)];
}

RawByteString TQ3XMediaSampleQueue::Serialize() {
  std::lock_guard g(FLock);
  RawByteString out;
  PutLE<int32_t>(out, int32_t(FList.size() - FHead));
  for (size_t i = FHead; i < FList.size(); ++i) {
    const RawByteString item = As<IQ3XSerializable>(FList[i])->Serialize();
    PutLE<int32_t>(out, int32_t(item.size()));
    out += item;
  }
  return out;
}

// Adds to what the queue already holds instead of replacing it.
void TQ3XMediaSampleQueue::Unserialize(const RawByteString& AData) {
  std::lock_guard g(FLock);
  if (AData.size() < 4) StreamReadError();
  const char* p = AData.data();
  const int32_t count = GetLE<int32_t>(p);
  size_t pos = 4;
  // Every item takes at least its four length bytes.
  if (count < 0 || uint64_t(count) * 4 > AData.size() - pos) StreamReadError();
  std::vector<Ptr<IQ3XMediaSample>> items;
  // The check above bounds this: a count of 3 needs at least 12 more bytes, so a short input can't
  // reserve room for millions of items.
  items.reserve(size_t(count));
  for (int32_t i = 0; i < count; ++i) {
    if (AData.size() - pos < 4) StreamReadError();
    const int32_t m = GetLE<int32_t>(p + pos);
    pos += 4;
    if (m <= 0 || uint64_t(m) > AData.size() - pos) StreamReadError();
    IInterfacePtr obj = FMediaSampleFactory->CreateObject(RawByteString(p + pos, size_t(m)));
    pos += size_t(m);
    Ptr<IQ3XMediaSample> s = Query<IQ3XMediaSample>(obj);
    if (!s) StreamReadError();
    items.push_back(std::move(s));
  }
  // Nothing is appended unless the whole content was read.
  for (Ptr<IQ3XMediaSample>& s : items) FList.push_back(std::move(s));
}

Ptr<IQ3XMediaSampleQueue> TQ3XMediaSampleQueueFactory::CreateMediaSampleQueue() {
  return Make<TQ3XMediaSampleQueue>(Make<TQ3XMediaSampleFactory>());
}

// Content that can't be read throws and the new queue is dropped, so the caller gets a whole queue
// or none.
IInterfacePtr TQ3XMediaSampleQueueFactory::CreateObject(const RawByteString& ASerializedContent) {
  Ptr<IQ3XMediaSampleQueue> q = CreateMediaSampleQueue();
  As<IQ3XSerializable>(q)->Unserialize(ASerializedContent);
  return q;
}

TQ3XMediaSampleTimeStamper::TQ3XMediaSampleTimeStamper(Ptr<IQ3XChronometer> AChronometer,
                                                       int32_t ASampleDurationMs)
    : FChronometer(std::move(AChronometer)) {
  Q3X_ASSERT(FChronometer, "Chronometer");
  Q3X_ASSERT(ASampleDurationMs >= 1, "SampleDuration");
  // Times count 10000 units per millisecond: 40 ms is stored as 400000.
  FSampleDuration = int32_t(int64_t(ASampleDurationMs) * 10000);
  FChronometer->Start();
}

void TQ3XMediaSampleTimeStamper::SetSampleDuration(int64_t ADurationMs) {
  Q3X_ASSERT(ADurationMs >= 1, "SampleDuration");
  std::lock_guard g(FLock);
  FSampleDuration = int32_t(ADurationMs * 10000);
}

void TQ3XMediaSampleTimeStamper::TimeStamp(const Ptr<IQ3XMediaSample>& ASample) {
  Q3X_ASSERT(ASample, "Sample");
  std::lock_guard g(FLock);
  int64_t t = int64_t(FChronometer->GetElapsedTime()) * 10000;
  // Keeps the times strictly increasing when the clock has not moved: two samples at 5 ms get
  // 50000 and 50001. The end time is counted from the adjusted start.
  if (t <= FLastSampleTime) t = FLastSampleTime + 1;
  FLastSampleTime = t;
  PQ3XMediaSample s = ASample->GetMediaSample();
  s->Infos.SampleTime = t;
  s->Infos.EndTime = t + FSampleDuration;
}

// Makes samples and queues buildable from bytes under their interface names. It ends with the
// registrations of the VP8 filters and the adjuster, so one call covers those too.
void RegisterMediaGraphTypes() {
  RegisterUnserializedObjectFactory(RawByteString("IQ3XMediaSample"), Make<TQ3XMediaSampleFactory>());
  RegisterUnserializedObjectFactory(RawByteString("IQ3XMediaSampleQueue"),
                                    Make<TQ3XMediaSampleQueueFactory>());
  RegisterRemoteInterface<IQ3XStreamClient>("Q3XMediaStreams");
  RegisterRemoteInterface<IQ3XStreamServer>("Q3XMediaStreams");
  RegisterRemoteInterface<IQ3XSampleGeneratedCallback>("Q3XVideoFilters");
  RegisterRemoteInterface<IQ3XImageToGrayMediaFilter>("Q3XVideoFilters");
  InvokeRegistry().RegisterInterface(
      InterfaceTypeInfo<IQ3XMediaFilterPublicationListener>("Q3XPublishedMediaFilterList"));
  RegisterVP8FilterTypes();
  RegisterSvcVp8AdjusterTypes();
}

}  // namespace q3x
