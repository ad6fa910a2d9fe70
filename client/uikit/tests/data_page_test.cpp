#include "uikit_test_support.h"
