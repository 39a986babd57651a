#pragma once
// The icon and the landscape, declared in artwork.h.
#include "artwork.h"
