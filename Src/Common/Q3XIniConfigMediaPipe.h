// The defaults of the [MediaPipe] section of config.ini: those of the
// background-blur settings, so a fresh file and a fresh settings record
// agree.
#pragma once

#include "Common/Q3XIniConfig.h"

namespace q3x::IniConfigMediaPipe {

TQ3XIniConfigMediaPipe Default();

}  // namespace q3x::IniConfigMediaPipe
