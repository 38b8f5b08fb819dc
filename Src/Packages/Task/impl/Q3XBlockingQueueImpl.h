// The generic blocking queue of the thread pools. It lives with the one
// worker pool of the program (Q3XWorkerPool), which the scheduler's private
// pool shares with the named pools.
#pragma once

#include "Packages/Utils/Q3XWorkerPool.h"
