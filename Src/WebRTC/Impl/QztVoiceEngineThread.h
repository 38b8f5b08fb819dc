// The voice engine's device queries as a blocking facade: each call runs as
// a task on the "Default" pool while the caller waits, so that the engine's
// device calls are never made on the main thread. A task carries its
// parameter bag, asks its operation factory for a fresh operation, runs it
// on the pool thread and keeps the operation's result bag until the caller
// takes it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Media/VoiceEngine/QztVoiceEngineFactory.h"
#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XEvent.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

enum TDeviceType : int32_t { dtPlay = 0, dtRecord = 1 };

struct IQ3XWebRTCOperation : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebRTCOperation, IInterface, "{6F0E8C1A-3B2D-4E57-9A61-2C4D8B7E9F10}")
  // The result bag; nil when the engine failed.
  virtual Ptr<IQ3XProperties> Process(const Ptr<IQ3XProperties>& AParams) = 0;
};

struct IQ3XWebRTCOperationFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebRTCOperationFactory, IInterface, "{0B7D3E52-8C4A-4F19-B2E6-5A9D1C3F7E28}")
  virtual Ptr<IQ3XWebRTCOperation> CreateWebRTCOperation() = 0;
};

struct IQ3XWebRTCTask : virtual IQ3XThreadPoolTask {
  Q3X_INTERFACE(IQ3XWebRTCTask, IQ3XThreadPoolTask, "{9C2A6E14-7D3B-4A85-8F01-E4B6C2D9A357}")
  // Waits without limit until the task has run; nil when it gave no result.
  virtual Ptr<IQ3XProperties> GetResult() = 0;
};

struct IQ3XWebRTCTaskFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XWebRTCTaskFactory, IInterface, "{E3B81F60-2A7C-4D94-A5C3-71F0D8E6B249}")
  virtual Ptr<IQ3XWebRTCTask> CreateWebRTCTask(const Ptr<IQ3XProperties>& AParams) = 0;
};

struct IQztVoiceEngineThread : virtual IInterface {
  Q3X_INTERFACE(IQztVoiceEngineThread, IInterface, "{4A9E2C71-5B3D-4F08-8E16-D2C7A9B3E540}")
  // 0 when the engine fails.
  virtual int32_t GetDevicesCount(TDeviceType ADeviceType) = 0;
  // Both empty when the engine refuses.
  virtual void GetDeviceName(TDeviceType ADeviceType, int32_t AIndex, std::string& ANameUTF8,
                             std::string& AGuidUTF8) = 0;
};

struct IQztVoiceEngineThreadFactory : virtual IInterface {
  Q3X_INTERFACE(IQztVoiceEngineThreadFactory, IInterface, "{B5D04E93-1F6A-4C27-9B8E-3A7C5D1E2F86}")
  virtual Ptr<IQztVoiceEngineThread> CreateQztVoiceEngineThread() = 0;
};

// How long a caller waits for a device task's answer.
inline constexpr uint32_t kWebRTCTaskTimeoutMs = 30000;

class TQ3XWebRTCTask : public TInterfacedObject, public IQ3XWebRTCTask {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebRTCTask)
  TQ3XWebRTCTask(Ptr<IQ3XWebRTCOperationFactory> AWebRTCOperationFactory, Ptr<IQ3XProperties> AParams);
  // On a pool thread; whatever happens, the waiter goes on.
  void Execute() override;
  Ptr<IQ3XProperties> GetResult() override;

 private:
  Ptr<IQ3XWebRTCOperationFactory> FWebRTCOperationFactory;
  Ptr<IQ3XProperties> FParams;
  Ptr<IQ3XProperties> FResults;
  Ptr<IQ3XEvent> FCompletedEvent;
};

class TQ3XWebRTCTaskFactory : public TInterfacedObject, public IQ3XWebRTCTaskFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebRTCTaskFactory)
  explicit TQ3XWebRTCTaskFactory(Ptr<IQ3XWebRTCOperationFactory> AWebRTCOperationFactory);
  Ptr<IQ3XWebRTCTask> CreateWebRTCTask(const Ptr<IQ3XProperties>& AParams) override;

 private:
  Ptr<IQ3XWebRTCOperationFactory> FWebRTCOperationFactory;
};

// The last count result of each device type, shared by the operations of
// one factory: the devices are polled for the program's life, and a missing
// sound server fails every poll, so a failure is logged when it starts (or
// its code changes) and again when it ends, not on every poll.
struct TQ3XDeviceCountResults {
  std::atomic<int32_t> Last[2] = {0, 0};
};

// {"device"} -> {"count"}.
class TQ3XGetDeviceCountOperation : public TInterfacedObject, public IQ3XWebRTCOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebRTCOperation)
  explicit TQ3XGetDeviceCountOperation(Ptr<IQztVoiceEngine> AVoiceEngine,
                                       std::shared_ptr<TQ3XDeviceCountResults> AResults = nullptr);
  Ptr<IQ3XProperties> Process(const Ptr<IQ3XProperties>& AParams) override;

 private:
  Ptr<IQztVoiceEngine> FVoiceEngine;
  std::shared_ptr<TQ3XDeviceCountResults> FResults;
};

// {"device", "index"} -> {"name", "guid"}.
class TQ3XGetDeviceNameOperation : public TInterfacedObject, public IQ3XWebRTCOperation {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebRTCOperation)
  explicit TQ3XGetDeviceNameOperation(Ptr<IQztVoiceEngine> AVoiceEngine);
  Ptr<IQ3XProperties> Process(const Ptr<IQ3XProperties>& AParams) override;

 private:
  Ptr<IQztVoiceEngine> FVoiceEngine;
};

// Makes operations of type O on the engine of its factory.
template <class O>
class TQ3XDeviceOperationFactory : public TInterfacedObject, public IQ3XWebRTCOperationFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWebRTCOperationFactory)
  explicit TQ3XDeviceOperationFactory(Ptr<IQztVoiceEngineFactory> AVoiceEngineFactory);
  Ptr<IQ3XWebRTCOperation> CreateWebRTCOperation() override;

 private:
  Ptr<IQztVoiceEngineFactory> FVoiceEngineFactory;
  std::shared_ptr<TQ3XDeviceCountResults> FCountResults = std::make_shared<TQ3XDeviceCountResults>();
};

using TQ3XGetDeviceCountOperationFactory = TQ3XDeviceOperationFactory<TQ3XGetDeviceCountOperation>;
using TQ3XGetDeviceNameOperationFactory = TQ3XDeviceOperationFactory<TQ3XGetDeviceNameOperation>;

class TQztVoiceEngineThread : public TInterfacedObject, public IQztVoiceEngineThread {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVoiceEngineThread)
  TQztVoiceEngineThread(Ptr<IQ3XWebRTCTaskFactory> AGetDeviceCountTaskFactory,
                        Ptr<IQ3XWebRTCTaskFactory> AGetDeviceNameTaskFactory,
                        Ptr<IQ3XThreadPool> AThreadPool);
  int32_t GetDevicesCount(TDeviceType ADeviceType) override;
  void GetDeviceName(TDeviceType ADeviceType, int32_t AIndex, std::string& ANameUTF8,
                     std::string& AGuidUTF8) override;

 private:
  Ptr<IQ3XProperties> Run(const Ptr<IQ3XWebRTCTaskFactory>& AFactory, const Ptr<IQ3XProperties>& AParams);

  Ptr<IQ3XWebRTCTaskFactory> FGetDeviceCountTaskFactory;
  Ptr<IQ3XWebRTCTaskFactory> FGetDeviceNameTaskFactory;
  Ptr<IQ3XThreadPool> FThreadPool;
};

class TQztVoiceEngineThreadFactory : public TInterfacedObject, public IQztVoiceEngineThreadFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQztVoiceEngineThreadFactory)
  // One engine factory shared by both operations, over the "Default" pool.
  Ptr<IQztVoiceEngineThread> CreateQztVoiceEngineThread() override;
};

// Enters the task and operation interfaces in the invoke registry.
void RegisterVoiceEngineThreadInterfaces();

}  // namespace q3x
