// The visual notification service: a text toast any component may show,
// from any thread, through the one published instance (the client's
// notification services implement it and publish it at start-up).
#pragma once

#include <cstdint>
#include <string>

#include "Packages/Task/Q3XThreadPool.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

enum class TQ3XVisualNotificationType : uint8_t {
  vntWarning,
  vntError,
  vntInformation,
  vntChat,
  vntFileTransfer,
  vntConfigNow
};

// A text toast from any component, callable from any thread (the published
// instance).
struct IQ3XVisualNotification : virtual IInterface {
  Q3X_INTERFACE(IQ3XVisualNotification, IInterface, "{B6B8DFD6-D05B-4BC9-BD56-6B7EB980FE02}")
  virtual void Show(const std::string& AMessage, const std::string& ATitle, TQ3XVisualNotificationType AType,
                    bool APlaySound, const Ptr<IQ3XThreadPoolTask>& ABackgroundCallBack,
                    const Ptr<IQ3XThreadPoolTask>& AButtonCallBack) = 0;
};

// The process-wide visual notification; GetVisualNotification asserts that
// it was published.
void SetVisualNotification(const Ptr<IQ3XVisualNotification>& AValue);
Ptr<IQ3XVisualNotification> GetVisualNotification();

}  // namespace q3x
