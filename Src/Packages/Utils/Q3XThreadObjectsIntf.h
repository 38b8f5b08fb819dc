// Lock-protected queues that threads hand work through.
#pragma once

#include <vector>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

// The pointer list inside a thread queue.
using TPointerList = std::vector<void*>;

struct IQ3XBaseThreadQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XBaseThreadQueue, IInterface, "{0BB42864-E9AB-4054-98E7-A373A6B754A9}")
  // Takes the queue's lock and returns its list; pair with UnlockList.
  virtual TPointerList& LockList() = 0;
  virtual void UnlockList() = 0;
  virtual bool IsEmpty() = 0;
};

struct IQ3XThreadQueue : virtual IQ3XBaseThreadQueue {
  Q3X_INTERFACE(IQ3XThreadQueue, IQ3XBaseThreadQueue, "{3FB18C51-42A9-47A7-8437-385007737BC0}")
  virtual void Push(void* AItem) = 0;
  virtual void* Pop() = 0;
  virtual void* First() = 0;
  virtual void Clear(bool FreeObjects, bool DisposeOfItems) = 0;
};

struct IQ3XThreadInterfaceQueue : virtual IInterface {
  Q3X_INTERFACE(IQ3XThreadInterfaceQueue, IInterface, "{8347FA1F-F611-4643-A6C3-1E861127457B}")
  virtual bool IsEmpty() = 0;
  virtual void Push(const IInterfacePtr& AInterface) = 0;
  virtual IInterfacePtr Pop() = 0;
  virtual void Clear() = 0;
};

}  // namespace q3x
