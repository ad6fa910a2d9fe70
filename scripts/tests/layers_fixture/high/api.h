// The high layer's door.
#pragma once
#include "low/base.h"
