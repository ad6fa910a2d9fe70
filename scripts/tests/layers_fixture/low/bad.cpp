#include "base.h"
#include <vector>
#include "high/inner.h"
#include "shared/common.h"
