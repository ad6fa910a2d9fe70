#include "testing/fake.h"
#include "high/api.h"
#include "high/inner.h"
