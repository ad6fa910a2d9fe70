// The live source panes of the virtual channel windows in the running client: their world
// taken from the data centre's NVR objects, and the factory that gives the mosaic host
// windows (the editor's containers and the preview) a pane for a source key.
#pragma once

#include <functional>

#include "client/settings/virtual/video_drag_mosaic.h"

class CNcLocalDataCenter;

// The data centre is asked for at every use: it goes before the windows when the client closes.
TDragMosaicEnv DragMosaicEnvOf(std::function<CNcLocalDataCenter*()> center);
void InstallMosaicPanes(std::function<CNcLocalDataCenter*()> center);
