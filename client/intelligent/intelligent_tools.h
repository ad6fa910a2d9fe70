// The intelligent windows as tools of the monitor windows: the area plan of an NVR.
#pragma once

void RegisterIntelligentTools();
