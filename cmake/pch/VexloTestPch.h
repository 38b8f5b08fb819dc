// The test program's precompiled header: GoogleTest and GoogleMock (the
// heaviest headers of every test file) and the shared set.
#pragma once

#include "VexloStdPch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
