#include "client/nvrmgmt/sysmgr/sys_mgr_version.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/byte_order.h"
#include "client/core/nc_global.h"
#include "client/nvrmgmt/status/nvr_status_records.h"
#include "client/uikit/data_exchange.h"
#include "client/uikit/uikit_host.h"
#include "nvrlink/core/data/nclib_data.h"
#include "nvrlink/core/dispatch/disp_interfaces.h"

using namespace sysmgr_version;

namespace {

// Offsets of the two forms of the version block.
constexpr size_t kVersionAt = 0, kVersionLen = 16, kBuildAt = 16, kTypeAt = 20, kSerialAt = 24, kSerialLen = 16;
constexpr size_t kOldDateAt = 40, kOldDateLen = 16, kOldFlowAt = 56, kOldFlowLen = 8;
constexpr size_t kNewDateAt = 40, kNewFlowAt = 44, kNewFlowLen = 8;
constexpr int kOwnNumberingFirst = 111, kOwnNumberingLast = 114;
constexpr char kOwnNumberingLabel[] = "V1.0";
constexpr char kInternationalPart[] = "10";
constexpr char kInternationalMark[] = " (i)";
constexpr char kGbPart[] = "gb";
constexpr char kGbMark[] = " GB";

// The releases of the NVR software by the text their version block carries; from
// "nvr50.17" on the NVRs that number their software alone show their own label.
struct TRelease {
    const char* part;
    const char* label;
    bool ownNumbering;
};
const TRelease kReleases[] = {
    {"nvr50.10", "V5.0 R1", false}, {"nvr50.11", "V5.0 R2", false}, {"nvr50.12", "V5.0 R3", false},
    {"nvr50.13", "V5.0 R4", false}, {"nvr50.14", "V5.0 R5", false}, {"nvr50.16", "V5.0 R6", false},
    {"nvr50.17", "V5.0 R7", true},  {"nvr50.18", "V5.0 R8", true},  {"nvr50.19", "V5.0 R9", true},
    {"nvr50.20", "V5.0 R9", true},  {"nvr50.21", "V5.0 R9", true},  {"nvr50.22", "V5.0 R9", true},
    {"nvr50.23", "V5.0 R9", true},  {"nvr50.24", "V5.0 R9", true},  {"nvr50.25", "V5.0 R9", true},
};

// The hardware revision C models, by type code.
const struct {
    uint32_t code;
    const char* model;
} kRevisionCModels[] = {{8656, "NVR2860-C"}, {8657, "NVR2861-C"}, {8658, "NVR2862-C"}, {8659, "NVR2863-C"}};

bool OwnNumbering(int type) { return type >= kOwnNumberingFirst && type <= kOwnNumberingLast; }

std::string Text(const uint8_t* p, size_t len) {
    const char* s = reinterpret_cast<const char*>(p);
    return std::string(s, strnlen(s, len));
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The third dot-separated part of a text, empty when it has none.
std::string ThirdPart(const std::string& text) {
    size_t from = 0;
    for (int i = 0; i < 2; ++i) {
        from = text.find('.', from);
        if (from == std::string::npos) return std::string();
        ++from;
    }
    return text.substr(from, text.find('.', from) - from);
}

std::string Number(const char* format, uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

std::string SysMgrSoftwareLabel(uint16_t version, int typeCode, const std::string& blockText,
                                const std::string& statusText) {
    const std::string text = Lower(blockText);
    if (version >= kStatusLabelVersion) {
        if (OwnNumbering(typeCode)) return kOwnNumberingLabel;
        return statusText.empty() ? text : statusText;
    }
    std::string label = text;
    for (const TRelease& r : kReleases) {
        if (text.find(r.part) == std::string::npos) continue;
        if (r.ownNumbering && OwnNumbering(typeCode)) {
            label = kOwnNumberingLabel;
        } else {
            label = r.label;
            if (ThirdPart(text) == kInternationalPart) label += kInternationalMark;
        }
        break;
    }
    if (text.find(kGbPart) != std::string::npos) label += kGbMark;
    return label;
}

std::string SysMgrDeviceTypeText(uint32_t code, bool hwRevisionC, const std::string& reportedModel,
                                 const std::string& current) {
    if (!hwRevisionC) return reportedModel.empty() ? CNcGlobal::GetNvrModelName(int(code)) : reportedModel;
    for (const auto& m : kRevisionCModels)
        if (m.code == code) return m.model;
    return current;
}

CNcSysMgrVersion::CNcSysMgrVersion(CPaintManagerUI* owner, uint8_t nvrIndex, const TSysMgrTips* tips)
    : INvrDataPage("sysinfoparam", owner, nvrIndex), m_load(owner, "sysinfoparam", tips, nvrIndex) {
    UpdateData(nullptr, false);
}

bool CNcSysMgrVersion::UpdateData(CControlUI*, bool) {
    TDataExchange dx;
    dx.pManager = m_pOwner;
    BindLabel(&dx, "sysinfodevicetype", m_pDevType);
    BindLabel(&dx, "sysinfodeviceserial", m_pSerial);
    BindLabel(&dx, "sysinfodeviceproducedata", m_pProduced);
    BindLabel(&dx, "sysinfoflowcode", m_pFlowCode);
    BindLabel(&dx, "sysinfosoftwareversion", m_pSoftware);
    BindLabel(&dx, "sysinfosoftwarebuildtime", m_pBuildTime);
    BindLabel(&dx, "sysinfohardwareversion", m_pHardware);
    return true;
}

void CNcSysMgrVersion::SetLabel(CLabelUI* label, const std::string& text) {
    if (label) label->SetText(text.c_str());
}

// The model text at the start of the model record the NVR's cache keeps from login.
std::string CNcSysMgrVersion::ReportedModel(IUikitNvr* nvr) {
    const auto* lib = dynamic_cast<const CNCLibData*>(nvr->Cache());
    if (!lib) return {};
    uint8_t record[NCLIB_DEV_MODEL_RECORD_LEN] = {};
    lib->GetDevModelRecord(record);
    return Text(record, NCLIB_NVRINFO_PACKAGE);
}

bool CNcSysMgrVersion::StatusText(INVRDisp* disp, std::string* text) {
    uint8_t status[kNvrStatusLen] = {};
    TNvrStatus read;
    if (!disp || disp->GetNvrStatus(status) != 0 || !ParseNvrStatus(status, sizeof status, &read)) return false;
    // The version text ends with its field, not at the web number after it.
    *text = read.version;
    return true;
}

bool CNcSysMgrVersion::LoadData(CControlUI*) {
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return false;
    const uint16_t v = uint16_t(nvr->GetNvrVersion());
    const int type = nvr->GetNvrType();
    const bool revisionC = nvr->IsHwRevisionC();
    TSysMgrVersionRead state;
    std::memcpy(state.info, m_abyInfo, kAreaLen);
    // The version block, the status and the hardware version wait for the NVR: they are
    // read on the asker's thread.
    m_load.Ask<TSysMgrVersionRead>(
        std::move(state),
        [nvr, v, type](TSysMgrVersionRead& r) {
            INVRDisp* disp = nvr->Dispatcher();
            if (v < kNewFormVersion) {
                r.blockRead = nvr->GetSystemParam(kBlockType, r.info, kOldLen) == 0;
            } else if ((r.blockRead = nvr->GetSystemParam(kBlockType, r.info, kNewLen) == 0)) {
                r.statusRead = v >= kStatusLabelVersion && !OwnNumbering(type) && StatusText(disp, &r.status);
            }
            if (v >= kHardwareVersion) {
                uint8_t* hard = r.info + kOldLen;
                std::memset(hard, 0, kHardLen);
                r.hardRead = disp && disp->GetHardwareVersion(hard, kHardLen) == 0;
            }
        },
        [this, v, type, revisionC](const TSysMgrVersionRead& r) { TakeRead(v, type, revisionC, r); });
    return true;
}

void CNcSysMgrVersion::TakeRead(uint16_t v, int type, bool hwRevisionC, const TSysMgrVersionRead& r) {
    std::memcpy(m_abyInfo, r.info, kAreaLen);
    const uint8_t* const info = m_abyInfo;
    uint32_t typeCode = 0;
    if (v < kNewFormVersion) {
        if (r.blockRead) {
            SetLabel(m_pSoftware, Text(info + kVersionAt, kVersionLen));
            SetLabel(m_pBuildTime, Number("%u", LoadLe32(info + kBuildAt)));
            SetLabel(m_pProduced, Text(info + kOldDateAt, kOldDateLen));
            SetLabel(m_pSerial, Text(info + kSerialAt, kSerialLen));
            SetLabel(m_pFlowCode, Text(info + kOldFlowAt, kOldFlowLen));
        }
    } else if (r.blockRead) {
        const std::string status = r.statusRead ? r.status : std::string();
        SetLabel(m_pSoftware, SysMgrSoftwareLabel(v, type, Text(info + kVersionAt, kVersionLen), status));
        SetLabel(m_pBuildTime, Number("%d", LoadLe32(info + kBuildAt)));
        SetLabel(m_pProduced, Number("%u", LoadLe32(info + kNewDateAt)));
        SetLabel(m_pSerial, Text(info + kSerialAt, kSerialLen));
        SetLabel(m_pFlowCode, Text(info + kNewFlowAt, kNewFlowLen));
        typeCode = LoadLe32(info + kTypeAt);
    }
    // The hardware version comes from its own request on the NVRs that have one.
    CControlUI* row = m_pOwner ? m_pOwner->FindControl("sysinfohorhardwareversion") : nullptr;
    if (v >= kHardwareVersion) {
        if (row) row->SetVisible(true);
        if (!r.hardRead) {
            UikitLogError("获取硬件版本失败\n");
            return;
        }
        SetLabel(m_pHardware, Text(info + kOldLen, kHardLen));
    } else if (row) {
        row->SetVisible(false);
    }
    IUikitNvr* nvr = UikitNvr(m_byNvrIndex);
    if (!nvr) return;
    const std::string current = m_pDevType ? m_pDevType->GetText().GetData() : "";
    SetLabel(m_pDevType, SysMgrDeviceTypeText(typeCode, hwRevisionC, ReportedModel(nvr), current));
}
