// The facade base, the operation factory and the operation: a pool task and
// an observer in one object, which runs its call through the facade's
// manager helper and passes the answer on to the observer of its latest
// start.
#pragma once

#include <mutex>
#include <string>

#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XClassName.h"
#include "Packages/Utils/Q3XSysErrors.h"
#include "WebServices/Async/Q3XAsyncWebServiceManagerHelper.h"

namespace q3x {

// No web-service client could be created; the message is the server
// address of the failed creation.
class EQ3XWebServiceCreationFailed : public Exception {
 public:
  using Exception::Exception;
  Q3X_CLASS_NAME(EQ3XWebServiceCreationFailed)
};

// The base of every facade: its methods build a call object from their
// arguments and return a new operation over it, not started.
class TQ3XAsyncService : public TInterfacedObject, public virtual IQ3XAsyncService {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncService)
  Q3X_CLASS_NAME(TQ3XAsyncService)
  // Both required (assertions "h", "of").
  TQ3XAsyncService(Ptr<IQ3XAsyncWebServiceManagerHelper> AAsyncWSManagerHelper,
                   Ptr<IQ3XAsyncServiceOperationFactory> AOperationFactory);
  void SetUp(const std::string& ALogin, const TQ3XSecureString& APassword,
             const std::string& AQMDSAddress) override;
  void SetUp(const Ptr<IQ3XBaseConnectInfos>& ABaseConnectInfos) override;
  Ptr<IQ3XAsyncServiceOperation> CreateOperation(const Ptr<IQ3XAsyncWSCall>& ACallback);

 protected:
  Ptr<IQ3XAsyncWebServiceManagerHelper> FHelper;
  Ptr<IQ3XAsyncServiceOperationFactory> FOperationFactory;
};

class TQ3XAsyncServiceOperationFactory final : public TInterfacedObject,
                                               public IQ3XAsyncServiceOperationFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncServiceOperationFactory)
  Q3X_CLASS_NAME(TQ3XAsyncServiceOperationFactory)
  // Both required (assertions "h", "t").
  TQ3XAsyncServiceOperationFactory(Ptr<IQ3XAsyncWebServiceManagerHelper> AAsyncWSManagerHelper,
                                   Ptr<IQ3XThreadPool> AThreadPool);
  Ptr<IQ3XAsyncServiceOperation> CreateOperation(const Ptr<IQ3XAsyncWSCall>& ACallback) override;

 private:
  Ptr<IQ3XAsyncWebServiceManagerHelper> FHelper;
  Ptr<IQ3XThreadPool> FThreadPool;
};

class TQ3XAsyncServiceOperation final : public TQ3XWeakInterfacedObject,
                                        public IQ3XObserver,
                                        public IQ3XThreadPoolTask,
                                        public IQ3XAsyncWebServiceManagerHelperGetter,
                                        public IQ3XAsyncServiceOperation {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XObserver, IQ3XThreadPoolTask,
                 IQ3XAsyncWebServiceManagerHelperGetter, IQ3XAsyncServiceOperation)
  Q3X_CLASS_NAME(TQ3XAsyncServiceOperation)
  // All three required (assertions "h", "t", "FExecCallback").
  TQ3XAsyncServiceOperation(Ptr<IQ3XAsyncWebServiceManagerHelper> AHelper, Ptr<IQ3XThreadPool> AThreadPool,
                            Ptr<IQ3XAsyncWSCall> AExecCallback);

  Ptr<IQ3XAsyncServiceOperation> Start(const Ptr<IQ3XObserver>& AResultCallback) override;
  void Unlink() override;
  Ptr<IQ3XAsyncWebServiceManagerHelper> GetHelper() override { return FHelper; }
  // The pool's entry: runs the call through the helper, with the operation
  // itself as the helper's observer (nothing once unlinked).
  void Execute() override;
  // The helper's answer, on the main thread: handed to the observer of the
  // latest start while the operation's lock is held (a handler may unlink
  // its own operation).
  void Update(const IInterfacePtr& AObservable) override;

  // The declared class name of the call object; empty once unlinked.
  std::string CallClassName();

 private:
  Ptr<IQ3XAsyncWebServiceManagerHelper> FHelper;
  Ptr<IQ3XThreadPool> FThreadPool;
  Ptr<IQ3XAsyncWSCall> FExecCallback;
  Ptr<IQ3XObserver> FResultCallback;
  std::recursive_mutex FLock;
};

}  // namespace q3x
