// Combining the slices of a split task: the start and end marker directories of every
// slice are renamed to carry directory identifiers that chain the slices' data
// directories in order, so that the slices read as one task.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "synopsis/motionscan/vs_handle.h"
#include "synopsis/motionscan/vs_md5.h"

namespace {

// Renames the marker directories of a split task so that consecutive slices share an identifier.
// MotCutCombine checks the whole request first, then walks the slices in the given order, deriving
// a start and an end identifier from the data directory names. CombineItem lists one data
// directory and replaces the markers of its slice, making the new directory before removing the
// old one. The identifiers and the count of replaced markers travel from slice to slice in
// TCombineState, so the order of the items decides the result.
const char* const kModule = "vs_extra";
const size_t kMaxMarkerPath = 150;

// Both macros read a local pchFunc, which a function must declare before it logs.
#define LOG_ERR(...) AVPrintf(1, kModule, __LINE__, pchFunc, __VA_ARGS__)
#define LOG_INFO(...) AVPrintf(4, kModule, __LINE__, pchFunc, __VA_ARGS__)

// The sub-directories of a directory, as "dir/name". False when it cannot be listed.
bool GetSubDirs(const std::string& strDir, std::vector<std::string>* pv) {
    std::error_code ec;
    std::filesystem::directory_iterator it(strDir, ec);
    if (ec) {
        AVPrintf(4, "vs_file_windows", __LINE__, "VSGetSubDir", "Wrong File path[%s]\n", strDir.c_str());
        return false;
    }
    // Paths are joined with '/' because CombineItem finds the name by searching for the last '/'.
    // The list is complete before any marker is made or removed, so the iteration never meets
    // those changes.
    const std::string base = strDir.empty() || strDir.back() == '/' ? strDir : strDir + "/";
    for (const auto& e : it)
        if (e.is_directory(ec)) pv->push_back(base + e.path().filename().string());
    return true;
}

// The unsigned decimal number after the last occurrence of pchTag in s; false when absent.
bool NumberAfter(const std::string& s, const char* pchTag, size_t* pAt, unsigned long* pValue) {
    // "_td" does not match inside "_std", so the two tags can be looked up independently. Reading
    // stops at the first non-digit: "_td12_std3" gives 12 for "_td". A tag without digits gives 0.
    const size_t at = s.rfind(pchTag);
    if (at == std::string::npos) return false;
    *pAt = at;
    *pValue = std::strtoul(s.c_str() + at + std::strlen(pchTag), nullptr, 10);
    return true;
}

// For directories A, B, C the start and end identifiers run (A,A)/(A,A), then (A,A)/(A,B), then
// (A,B)/(B,C): a slice starts with the identifier its predecessor ended with.
struct TCombineState {
    std::string strFD, strBD;  // identifiers as text, each byte "%x"
    l32 l32Replaced = 0;
};

std::string DirID(const char* pchA, const char* pchB) {
    u8 id[16] = {};
    std::vector<u8> work(2048);
    VSGenerate2ParaUUID(id, 16, work.data(), l32(work.size()), pchA, l32(strlen(pchA)), pchB, l32(strlen(pchB)));
    return VSHexText(id, 16);
}

// Replaces the start and end markers of one slice in its data directory.
u32 CombineItem(const TMotCutCombineItem& it, const std::string& strDir, TCombineState* st) {
    // An error return undoes nothing: markers already replaced, in this slice or earlier ones,
    // keep their new names.
    const char* pchFunc = "MotCutCombine";
    std::vector<std::string> subs;
    if (!GetSubDirs(strDir, &subs)) {
        LOG_ERR("Dir(%s) doesnot exist\n", strDir.c_str());
        return MOTCUT_ERR_PARAM;
    }
    // An empty directory does not stop the other slices; the caller fails only if no marker was
    // replaced in the whole run.
    if (subs.empty()) {
        LOG_ERR("Dir(%s) have no sub dir\n", strDir.c_str());
        return 0;
    }
    bool bEnd = false, bStart = false;
    for (const std::string& p : subs) {
        // Listing order is unspecified, so either marker may come first; the search ends once both
        // are replaced.
        if (bEnd && bStart) break;
        const std::string name = p.substr(p.rfind('/') + 1);
        size_t td = 0, std_ = 0;
        unsigned long task = 0, split = 0;
        if (!NumberAfter(name, "_td", &td, &task)) {
            LOG_ERR("SubDir[%s] is invalid\n", p.c_str());
            return MOTCUT_ERR_PARAM;
        }
        // A sub-directory of another task fails the whole call, even if it is no marker.
        if (task != it.tSplitInfo.u32TaskID) {
            LOG_ERR("Dir[%s] is invalid\n", strDir.c_str());
            return MOTCUT_ERR_PARAM;
        }
        if (!NumberAfter(name, "_std", &std_, &split)) {
            LOG_ERR("SubDir[%s] is invalid\n", p.c_str());
            return MOTCUT_ERR_PARAM;
        }
        // Must come before the checks for combined markers. When slices share a data directory,
        // the markers renamed for an earlier slice are listed again here and have to be skipped,
        // not reported.
        if (long(split) != it.tSplitInfo.l32SplitID) continue;
        std::string newName;
        bool* pDone = nullptr;
        // The end test goes first because an end marker whose identifier ends in "fd" would also
        // contain "fd_".
        if (name.find("_end") != std::string::npos) {
            if (name.find("bd_") == std::string::npos) {
                LOG_ERR("Input Dir[%s] is invalid\n", p.c_str());
                return MOTCUT_ERR_PARAM;
            }
            // A marker not yet combined begins with "bd_td"; a combined one carries its
            // identifier after "bd_", and an identifier may itself end in "bd".
            if (name.rfind("bd_td", 0) != 0) {
                LOG_ERR("Input Dir has already been combined\n");
                return MOTCUT_ERR_PARAM;
            }
            // td is the position of "_td", so "bd_td12_std3_end" keeps "_td12_std3_end" and the
            // identifier lands after "bd_".
            newName = "bd_" + st->strBD + name.substr(td);
            pDone = &bEnd;
        } else if (name.find("fd_") != std::string::npos) {
            // An untouched start marker has two underscores, unlike the end marker:
            // "fd__td12_std3" becomes "fd_", identifier, "_td12_std3".
            if (name.rfind("fd__td", 0) != 0) {
                LOG_ERR("Input Dir has already been combined\n");
                return MOTCUT_ERR_PARAM;
            }
            newName = "fd_" + st->strFD + name.substr(td);
            pDone = &bStart;
        } else {
            continue;
        }
        const std::string newPath = p.substr(0, p.size() - name.size()) + newName;
        if (newPath.size() > kMaxMarkerPath) {
            LOG_INFO("The length[%d] of as8Tmp is too long\n", int(newPath.size()));
            return MOTCUT_ERR_PROCESS;
        }
        // The new marker is made before the old one goes, so a failure loses no marker.
        std::error_code ec;
        if (VSMakeDir(newPath) != 0) {
            LOG_INFO("VSMakeDir dir[%s] failed, Combine SubTaskID[%d] failed\n", newPath.c_str(),
                     it.tSplitInfo.l32SplitID);
            return MOTCUT_ERR_PROCESS;
        }
        // A failed removal is only logged, and the marker still counts as replaced because the new
        // one exists.
        if (!std::filesystem::remove(p, ec) || ec) {
            AVPrintf(1, "vs_file_windows", __LINE__, "VSRemoveDir", "VSRemoveDir [%s] fail!\n", p.c_str());
            LOG_INFO("VSRemoveDir dir[%s] failed\n", p.c_str());
        }
        *pDone = true;
        ++st->l32Replaced;
    }
    return 0;
}

}  // namespace

MOTCUT_API u32 MotCutCombine(const void* pvIn, void* pvOut) {
    const char* pchFunc = "MotCutCombine";
    const auto* in = static_cast<const TMotCutCombineIn*>(pvIn);
    const auto* out = static_cast<const TMotCutCombineOut*>(pvOut);
    if (!in || !out) {
        LOG_ERR("ptOAExtraCombineIn[%p] || ptOAExtraCombineOut[%p] is NULL\n", pvIn, pvOut);
        return MOTCUT_ERR_PARAM;
    }
    // The sizes must match before further fields are read, since the caller passes untyped
    // pointers. Nothing is written to the output structure.
    if (in->u32StructSize != sizeof(TMotCutCombineIn) || out->u32StructSize != sizeof(TMotCutCombineOut)) {
        LOG_ERR(
            "ptOAExtraCombineIn->u32StructSize[%d] != sizeof(TMotCutCombineIn)[%d] || "
            "ptOAExtraCombineOut->u32StructSize[%d] != sizeof(TMotCutCombineOut)[%d]\n",
            int(in->u32StructSize), int(sizeof(TMotCutCombineIn)), int(out->u32StructSize),
            int(sizeof(TMotCutCombineOut)));
        return MOTCUT_ERR_PARAM;
    }
    // A single slice has nothing to chain, so this succeeds before the item pointer is even looked
    // at.
    if (in->l32SplitInfoNum < 2) return 0;
    const TMotCutCombineItem* items = in->ptSplitInfo;
    if (!items) {
        LOG_ERR("ptOAExtraCombineIn->ptSplitInfo = NULL\n");
        return MOTCUT_ERR_PARAM;
    }
    if (items[0].tSplitInfo.u32TaskID == 0) {
        LOG_ERR("The first SplitInfo taskID == 0\n");
        return MOTCUT_ERR_PARAM;
    }
    // All items are checked in a loop of their own, so a bad one is rejected before any directory
    // is changed.
    for (l32 i = 0; i < in->l32SplitInfoNum; ++i) {
        const TMotCutSplitInfo& si = items[i].tSplitInfo;
        if (si.l32SplitID <= 0) {
            LOG_ERR("The %dth SplitInfo splitID[%d] is invalid\n", i, si.l32SplitID);
            return MOTCUT_ERR_PARAM;
        }
        if (i > 0 && si.u32TaskID != items[0].tSplitInfo.u32TaskID) {
            LOG_ERR("The %dth SplitInfo taskID[%u] is different with the first SplitInfo taskID[%u]\n", i, si.u32TaskID,
                    items[0].tSplitInfo.u32TaskID);
            return MOTCUT_ERR_PARAM;
        }
    }
    // The directory texts are read only up to their 150 bytes, terminated or not.
    auto dirOf = [&](l32 i) { return std::string(items[i].as8DataDir, strnlen(items[i].as8DataDir, 150)); };
    TCombineState st;
    const std::string first = dirOf(0);
    st.strFD = st.strBD = DirID(first.c_str(), first.c_str());
    for (l32 i = 0; i < in->l32SplitInfoNum; ++i) {
        const std::string dir = dirOf(i);
        if (i > 0) {
            // A gap in the split numbers is only logged; the chain follows the order of the items.
            if (items[i].tSplitInfo.l32SplitID != items[i - 1].tSplitInfo.l32SplitID + 1)
                LOG_INFO("The %dth SplitID and the pre SplitID are discontinuous\n", i);
            const std::string prev = dirOf(i - 1);
            // Neighbouring slices with the same directory keep both identifiers unchanged.
            if (dir != prev) {
                // The old end identifier has to be copied before the next line overwrites it.
                st.strFD = st.strBD;
                st.strBD = DirID(prev.c_str(), dir.c_str());
            }
        }
        if (u32 rc = CombineItem(items[i], dir, &st)) return rc;
    }
    return st.l32Replaced > 0 ? 0 : MOTCUT_ERR_PROCESS;
}
