// The main window's device files: the device-list file (the address book of the current
// local user), exported and imported, and the asset list of the logged-in NVRs and their
// devices.
#pragma once

class CMainFrame;

class CMainDeviceFiles {
public:
    explicit CMainDeviceFiles(CMainFrame* frame) : m_pFrame(frame) {}

    bool ExportDeviceList(const char* path);
    void ImportDeviceList(const char* path);
    // False for a null path or a file that cannot be written.
    bool ExportAssetList(const char* path);

private:
    CMainFrame* m_pFrame;
};
