// The sharing receiver's bus message to the viewer scene (the share's style
// and sound), declared with the receiver that sends it.
#pragma once

#include "Common/Media/MediaGraphEngine/MediaFilters/SharingReceiver/Q3XSharingData.h"
