// The manual snapshot and the picture query windows as tools of the monitor windows.
#pragma once

void RegisterPictureTools();
