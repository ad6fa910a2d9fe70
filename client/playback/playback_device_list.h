// The playback tab's device list: one top node per connected NVR with its cameras as
// children. A node's id says what it is: 0x12 <NVR> <0xFF, or 0x81 while deleted devices are
// shown> 0xFF for an NVR, 0x13 <NVR> <device> <channel> for a camera (the packed camera id a
// drop carries), 0x13 <NVR> <device> 0 for the placeholder of a deleted device.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class CPlaybackListUI;
class INCLibData;
struct TreeNode;

constexpr uint32_t PlaybackNvrNodeId(uint8_t nvr, bool deletedShown) {
    return 0x12000000u | uint32_t(nvr) << 16 | (deletedShown ? 0x8100u : 0xFF00u) | 0xFFu;
}
constexpr uint32_t PlaybackCameraNodeId(uint8_t nvr, uint8_t dev, uint8_t chn) {
    return 0x13000000u | uint32_t(nvr) << 16 | uint32_t(dev) << 8 | chn;
}

// Adds the NVR's node with its cameras from the library's cache (none without one), folded.
void AddPlaybackListNvr(CPlaybackListUI* list, uint8_t nvr, const std::string& name, const INCLibData* lib);
// The NVR's row takes the name the operator gave the NVR; false when the list lacks it.
bool RenamePlaybackListNvr(CPlaybackListUI* list, uint8_t nvr, const std::string& name);
// Rebuilds the NVR's cameras when their number changed or deleted devices are shown (then a
// placeholder stands for every slot without a device); keeps the selection. The play marks
// are refreshed afterwards in either case.
void RefreshPlaybackList(CPlaybackListUI* list, uint8_t nvr, const INCLibData* lib,
                         const std::function<void()>& refreshPlayMarks = {});
// Flips the deleted-devices mark of the NVR named by the node id; the NVR number.
uint8_t TogglePlaybackListDeletedDevs(CPlaybackListUI* list, uint32_t nodeId);
void RemovePlaybackListNvr(CPlaybackListUI* list, uint8_t nvr);
// The play marks of the camera rows: label and image by the device's state and whether a
// pane plays that camera. `libOf` gives an NVR's library cache; an NVR without one (or a
// number outside 1..128) ends the refresh, and the result is then false.
bool UpdatePlaybackListPlayMarks(CPlaybackListUI* list,
                                 const std::function<bool(uint8_t nvr, uint8_t dev, uint8_t chn)>& playing,
                                 const std::function<const INCLibData*(uint8_t nvr)>& libOf);
TreeNode* FindPlaybackListNode(CPlaybackListUI* list, uint32_t nodeId);
// Drags a camera row's id (the panes read it back from the dragged text) until the button is
// released. The drag loop takes that release, so the list's window is given it afterwards: the
// row is let go and the hover and cursor follow the pointer again.
void DragPlaybackListCamera(CPlaybackListUI* list, uint32_t cameraId);

// Find next in the device list: the first NVR or camera row from the one after the selected
// row (or from the top) whose name holds the text, lower-cased both. A camera under a folded
// NVR unfolds it and is reported for a retry; the search wraps to the top when the selected
// row matches itself. `nameOf` gives a node's name, false when it is unavailable.
struct TPlaybackListFind {
    enum { kNotFound, kSelected, kUnfolded } result = kNotFound;
    int row = -1;
};
TPlaybackListFind FindNextInPlaybackList(CPlaybackListUI* list, const std::string& text,
                                         const std::function<bool(uint32_t nodeId, std::string* name)>& nameOf);
