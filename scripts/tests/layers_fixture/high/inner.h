// Inside the high layer.
#pragma once
