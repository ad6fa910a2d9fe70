// Under every layer.
#pragma once
