// The asynchronous hand-off of log records: copies go to a callback that
// runs on a single-worker pool of their own, in batches of everything that
// waited.
#pragma once

#include <memory>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XLogItem.h"

namespace q3x {

using TLogItemList = std::vector<std::unique_ptr<TLogItem>>;

struct IQ3XAsyncLog : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncLog, IInterface, "{9F8B76AA-91CC-4D49-8ABF-C365F27691F4}")
  // Keeps a copy of the record; returns at once.
  virtual void AddLog(const TLogItem& ALogItem) = 0;
};

struct IQ3XAsyncCallback : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncCallback, IInterface, "{AA18E5E2-693A-43D3-BDC4-85C176E93BA2}")
  // Oldest first; the list and its records are the caller's and go after
  // the call.
  virtual void DoAsynchronousLog(const TLogItemList& ALogItemList) = 0;
};

}  // namespace q3x
