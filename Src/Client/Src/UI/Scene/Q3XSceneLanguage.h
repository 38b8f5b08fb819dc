// A view that follows the UI language: its texts set again at each change.
#pragma once

#include <functional>
#include <memory>

#include "Packages/Utils/Q3XObserverIntf.h"

namespace q3x {

// Calls ATranslate at each change of the UI language while *AAlive holds;
// the observer to keep (nil without a language notifier). The notifier may
// keep the observer past the view, hence the flag.
Ptr<IQ3XObserver> FollowUILanguage(std::shared_ptr<bool> AAlive, std::function<void()> ATranslate);

}  // namespace q3x
