// What the synopsis view asks of the rest of the client: the NVRs of the data centre and
// their record dispatchers, the user right check, the client's message box and the native
// windows over the page. The main window fills it; tests fill it with lambdas.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/summary/summary_export_wnd.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

struct TSummaryViewEnv {
    // The NVR object of an instance (1 to 128) as the tree nodes keep it; null when absent.
    std::function<void*(int ins)> nvrObject;
    // The instance number of an NVR object given by nvrObject.
    std::function<int(void* nvr)> nvrOfObject;
    // True for the models that make synopses.
    std::function<bool(int ins)> synopsisNvr;
    std::function<std::string(int ins)> nvrName;
    // The address stored as the NVR's remote address.
    std::function<std::string(int ins)> nvrAddress;
    std::function<INVRRecord*(int ins)> record;
    // User right 16 of the NVR's user; shows its own message when missing.
    std::function<bool(int ins)> synopsisRight;
    // The NVR's encoder channels in cache order: display name and (device << 16) + channel.
    std::function<std::vector<std::pair<std::string, uint32_t>>(int ins)> cameras;
    // The client's message box over the main window (caption, style 32 or 36); the answer.
    std::function<int(const std::string& text, const std::string& caption, uint32_t style)> messageBox;
    // Looks into a share folder on the loader thread: true when it holds a file. Empty: the
    // system's file search.
    // no owner: empty, the view's loader runs the system's file search
    std::function<bool(const std::string& folder)> folderHasFile;
    // The system's folder browser over the main window (title text 10206) for a synopsis
    // folder on the local disk; empty when the operator cancels.
    std::function<std::string()> chooseFolder;
    // What the export dialog asks.
    TSummaryExportEnv exportEnv;
    // Hides the player and record pane windows, which lie over the page as native windows.
    std::function<void()> hideNativeWnds;
    // Shows them again over the finished page.
    std::function<void()> showNativeWnds;
};
