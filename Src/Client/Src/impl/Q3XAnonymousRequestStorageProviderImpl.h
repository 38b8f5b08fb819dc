// Where the program keeps its join requests: the storage file in the
// configuration folder, loaded once per process.
#pragma once

#include <string>

#include "UI/Q3XAnonymousRequestStorage.h"

namespace q3x {

// The provider GetAnonymousRequestStorage asks in the program: none without
// launch parameters or in a silent run (such a run never reads or writes the
// file), else the process-wide storage, loaded on first use from the file
// "anonymousRequestStorage.json" in AConfigDir (the configuration folder
// when empty) with the tokens in the desktop keyring.
TQ3XAnonymousRequestStorageProvider FileAnonymousRequestStorageProvider(
    std::string AConfigDir = std::string());

}  // namespace q3x
