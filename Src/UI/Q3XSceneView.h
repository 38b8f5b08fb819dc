// The marker every scene view carries; the controller hands it out and the
// transitioner asks it for the view's surface. Declared with the toolkit's
// views (Packages/UI/Q3XUISceneView.h).
#pragma once

#include "Packages/UI/Q3XUISceneView.h"
