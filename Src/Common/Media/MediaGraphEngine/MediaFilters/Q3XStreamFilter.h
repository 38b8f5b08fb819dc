// The stream plumbing of the media filters: the outputs of a source (a
// fixed number), the one input of a sink (a connectable stream client,
// disconnected when the object goes), both for a filter, the lock that
// guards them, and the announcement of the current description whenever
// an output is set. A filter derives from one of them and writes only what
// it does with the media: ChangeMedia, Receive and, when it describes its
// outputs, Announce.
#pragma once

#include <cstdint>
#include <mutex>

#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The assertion tags of the pin checks: an input id other than 0 in
// GetInput (unused by a source), an output id out of range in GetOuput and
// in SetOutput.
struct TQ3XStreamPinTags {
  const char* Input;
  const char* GetOutput;
  const char* SetOutput;
};

// The lock and the pin tags of a stream object; TObjectBase is the counted
// object it is (TQ3XWeakInterfacedObject or a finalizable one).
template <class TObjectBase>
class TQ3XStreamObject : public TObjectBase {
 protected:
  explicit TQ3XStreamObject(TQ3XStreamPinTags APinTags) : FPinTags(APinTags) {}

  std::recursive_mutex FLock;
  const TQ3XStreamPinTags FPinTags;
};

// The one input of a stream object TBase.
template <class TBase>
class TQ3XStreamInputOf : public TBase, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TBase, IQ3XMediaStreamsReceiver)

  ~TQ3XStreamInputOf() override {
    if (FInput) FInput->Disconnect();
  }

  // Assertion "s" when AInput is no connectable stream client.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput) {
    Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
    Q3X_ASSERT(input != nullptr, "s");
    std::lock_guard g(this->FLock);
    FInput = std::move(input);
  }

  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override {
    Q3X_ASSERT(AInputID == 0, this->FPinTags.Input);
    std::lock_guard g(this->FLock);
    return FInput;
  }

 protected:
  using TBase::TBase;

  Ptr<IQ3XConnectableStreamClient> FInput;
};

// The NOutputs outputs of a stream object TBase.
template <class TBase, int32_t NOutputs>
class TQ3XStreamOutputsOf : public TBase, public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TBase, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)

  // Nothing to ask by default: the object makes no sync points itself.
  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return NOutputs; }

  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override {
    Q3X_ASSERT(AOutputId >= 0 && AOutputId < NOutputs, this->FPinTags.GetOutput);
    std::lock_guard g(this->FLock);
    return FOutputs[AOutputId];
  }

  // May replace the output; announces the current description.
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override {
    Q3X_ASSERT(AOutputId >= 0 && AOutputId < NOutputs, this->FPinTags.SetOutput);
    std::lock_guard g(this->FLock);
    FOutputs[AOutputId] = AOutput;
    Announce();
  }

 protected:
  using TBase::TBase;

  // Under FLock: tells the outputs the current description; nothing by
  // default.
  virtual void Announce() {}

  Ptr<IQ3XStreamClient> FOutputs[NOutputs];
};

// A source of NOutputs outputs, a sink of one input, a filter of both.
template <class TObjectBase, int32_t NOutputs = 1>
using TQ3XStreamSource = TQ3XStreamOutputsOf<TQ3XStreamObject<TObjectBase>, NOutputs>;
template <class TObjectBase>
using TQ3XStreamSink = TQ3XStreamInputOf<TQ3XStreamObject<TObjectBase>>;
template <class TObjectBase, int32_t NOutputs = 1>
using TQ3XStreamFilter = TQ3XStreamOutputsOf<TQ3XStreamSink<TObjectBase>, NOutputs>;

// Under the filter's lock: ADescription, filled with "Format", "Width" and
// "Height", to AOutput with a new empty queue of initial samples.
inline void AnnounceVideoGeometry(const Ptr<IQ3XStreamClient>& AOutput,
                                  const Ptr<IQ3XProperties>& ADescription, int32_t AFormat, int32_t AWidth,
                                  int32_t AHeight, IQ3XMediaSampleQueueFactory& AQueueFactory) {
  ADescription->SetParam(RawByteString("Format"), AFormat);
  ADescription->SetParam(RawByteString("Width"), AWidth);
  ADescription->SetParam(RawByteString("Height"), AHeight);
  AOutput->ChangeMedia(ADescription, AQueueFactory.CreateMediaSampleQueue());
}

// The filter that hands sync-point requests on to the filter before it,
// held weakly: the request is made outside the link's lock.
class TQ3XPreviousFilterLink {
 public:
  // Assertion "pf" for none.
  void Set(const IQ3XMediaFilterPtr& APreviousFilter) {
    Q3X_ASSERT(APreviousFilter != nullptr, "pf");
    Ptr<IQ3XWeakRef> previous = WeakRef(APreviousFilter);
    std::lock_guard g(FLock);
    FPrevious = std::move(previous);
  }
  // Nothing while none is set or it is gone.
  void AskSyncPoint(int32_t AOutputId) {
    Ptr<IQ3XMediaStreamsSource> source;
    {
      std::lock_guard g(FLock);
      WeakRefGetAs(FPrevious, source);
    }
    if (source) source->AskSyncPoint(AOutputId);
  }

 private:
  std::mutex FLock;
  Ptr<IQ3XWeakRef> FPrevious;
};

}  // namespace q3x
