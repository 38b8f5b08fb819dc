// The sink contract and the sink registry of the log dispatcher.
#pragma once

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XInterfaceList.h"
#include "Packages/Utils/Q3XLogItem.h"
#include "Packages/Utils/Q3XLogLevel.h"

namespace q3x {

struct IQ3XSpecificLogger : virtual IInterface {
  Q3X_INTERFACE(IQ3XSpecificLogger, IInterface, "{C1EFFEE2-D4CC-4BBB-88BD-5E07EF63F542}")
  // The record is borrowed: a sink that keeps it keeps a copy.
  virtual void Log(const TLogItem& ALogItem) = 0;
  virtual TQ3XLogLevel GetLogLevel() = 0;
  virtual void SetLogLevel(TQ3XLogLevel AValue) = 0;
};

struct IQ3XLogDispatcher : virtual IInterface {
  Q3X_INTERFACE(IQ3XLogDispatcher, IInterface, "{99FC4FFB-1873-41FB-BC63-4DB971B996A0}")
  // ALogger must support IQ3XSpecificLogger (else EIntfCastError). The same
  // sink may be added twice and then sees every record twice.
  virtual void AddLogger(const IInterfacePtr& ALogger) = 0;
  // Removes the first occurrence.
  virtual void DeleteLogger(const IInterfacePtr& ALogger) = 0;
  // The dispatcher's own locked list, not a copy.
  virtual Ptr<IQ3XInterfaceList> GetAllLogers() = 0;
};

}  // namespace q3x
