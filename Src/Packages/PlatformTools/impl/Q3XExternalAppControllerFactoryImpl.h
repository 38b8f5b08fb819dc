// Makes external application controllers, each with two line readers of its
// own (standard output and standard error).
#pragma once

#include "Packages/PlatformTools/Q3XExternalAppController.h"

namespace q3x {

Ptr<IQ3XExternalAppController> NewExternalAppController(const RawByteString& AWorkingDir,
                                                        const RawByteString& AApplicationNameOrCommand,
                                                        const RawByteString& AParams, bool AShowWindow,
                                                        const RawByteString& AEnvironment);

}  // namespace q3x
