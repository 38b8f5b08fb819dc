// The process-wide view toolkit: the one instance of TQ3XStylesHelper that
// every view calls. UIFrameworkInitialize makes it, with the pointer-over
// tracking of list shortcut items, before any view exists;
// UIFrameworkShutdown frees both.
#pragma once

#include "UI/Q3XFMXHelper.h"

namespace q3x {

class TQ3XStylesHelper : public TQ3XFMXHelper {};

// Nil before UIFrameworkInitialize and after UIFrameworkShutdown.
TQ3XStylesHelper* GlobalStylesHelper();

// Starts the UI framework's process-wide parts (main thread, once, before
// the first view). A second call does nothing.
void UIFrameworkInitialize();

namespace detail {
// Frees what UIFrameworkInitialize made (called by UIFrameworkShutdown).
void FinalizeStylesHelper();
}  // namespace detail

}  // namespace q3x
