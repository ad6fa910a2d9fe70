// The asset list: a text inventory of the logged-in NVRs (name, model, remote address) and
// their front-end devices (name, model, IPv4 address, on-line state), between separator
// lines. The labels are language texts.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

struct TAssetDevice {
    std::string strName;
    std::string strModel;
    uint32_t dwIp = 0;  // network order: the first octet in the lowest byte
    bool bOnline = false;
};

struct TAssetNvr {
    int nNumber = 0;  // 1-based position in the data centre's list
    std::string strName;
    std::string strModel;
    std::string strAddress;
    std::vector<TAssetDevice> vecDevices;
};

void WriteAssetList(std::ostream& out, const std::vector<TAssetNvr>& nvrs);
