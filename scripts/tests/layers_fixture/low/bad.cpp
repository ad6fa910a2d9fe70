#include "base.h"
#include <vector>
#include "high/inner.h"
