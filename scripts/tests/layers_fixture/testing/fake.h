// Shared by tests.
#pragma once
#include "high/inner.h"
