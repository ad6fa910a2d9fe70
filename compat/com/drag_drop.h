// In-process drag and drop on the window layer: drop targets registered per window and the
// modal drag loop that follows the mouse messages of this thread.
#pragma once

#include "compat/com/ole_data.h"

HRESULT OleInitialize(void* reserved);
void OleUninitialize();
// The window's drop target (a reference is kept until RevokeDragDrop or the window ends).
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
// Runs the drag until the source drops or cancels. Mouse and key messages of the thread
// drive it (they are consumed); other messages are dispatched as usual. Returns
// DRAGDROP_S_DROP or DRAGDROP_S_CANCEL with the final effect (0 when nothing was dropped),
// or a failure of the source.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);
