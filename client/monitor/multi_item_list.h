// The typed list of the tool windows lives in the window kit; this header keeps the older
// include path of the main window working.
#pragma once

#include "client/uikit/multi_item_list.h"
