#pragma once

// The codes moved to the data layer, below every core library that stores them.
#include "data/Codes.h"
