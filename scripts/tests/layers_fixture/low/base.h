// The low layer.
#pragma once
