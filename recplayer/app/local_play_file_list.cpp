// The play list of TLocalPlayContext: entries with growing ids, one current entry, and
// the list's keys in the profile.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "compat/win32/win32.h"
#include "recplayer/app/local_play_context.h"
#include "recplayer/app/nc_data_profile.h"

namespace {

constexpr char kListSection[] = "nvrplayerlist";
constexpr char kRowKey[] = "recfile%d";
constexpr char kRowKeyPrefix[] = "recfile";
// A full list fits: a row takes at most "recfile999=", 259 path characters and a terminator, 271
// bytes, so a thousand rows need no more than 271,000 of these 1,048,576 bytes.
constexpr DWORD kSectionBuffer = 1 << 20;

}  // namespace

int TLocalPlayContext::AddFile(const std::string& path, u32* id) {
    if (path.empty() || path.size() >= sizeof TLocalPlayFile{}.m_szPath) return -1;
    // Paths are told apart by case too: on this system "Clip.asf" and "clip.asf" are two files.
    for (const auto& f : m_vFiles) {
        if (path == f->m_szPath) {
            if (id) *id = f->m_dwId;
            return 0;
        }
    }
    // Tested after the search above, so a path already in a full list still gives 0 and its id.
    if (m_vFiles.size() >= kMaxPlayFiles) return -1;
    auto f = std::make_unique<TLocalPlayFile>();
    // The copy brings no terminator: make_unique zeroes the array, and the length check leaves at
    // least its last byte untouched.
    memcpy(f->m_szPath, path.data(), path.size());
    // Each id is one above the last and entries go in at the back, so the vector stays in id
    // order, which GetNextFileId and SelectPrevFile rely on. Clearing the list does not reset the
    // counter.
    f->m_dwId = m_dwNextId++;
    if (id) *id = f->m_dwId;
    m_vFiles.push_back(std::move(f));
    return 1;
}

// Erasing frees the entry, so pointers to it from FindFile or GetCurrentFile end here. If it was
// the current one, no entry is current until SetCurrentFile is called.
int TLocalPlayContext::RemoveFile(u32 id) {
    auto it = std::find_if(m_vFiles.begin(), m_vFiles.end(), [id](const auto& f) { return f->m_dwId == id; });
    if (it == m_vFiles.end()) return 0;
    m_vFiles.erase(it);
    return 1;
}

int TLocalPlayContext::ClearFileList() {
    m_vFiles.clear();
    return 1;
}

TLocalPlayFile* TLocalPlayContext::FindFile(u32 id) const {
    for (const auto& f : m_vFiles)
        if (f->m_dwId == id) return f.get();
    return nullptr;
}

// An id that is not in the list clears the mark from every entry and gives false.
bool TLocalPlayContext::SetCurrentFile(u32 id) {
    bool found = false;
    for (const auto& f : m_vFiles) {
        f->m_bCurrent = f->m_dwId == id;
        found = found || f->m_bCurrent;
    }
    return found;
}

TLocalPlayFile* TLocalPlayContext::GetCurrentFile() const {
    for (const auto& f : m_vFiles)
        if (f->m_bCurrent) return f.get();
    return nullptr;
}

// `id` need not be in the list: with ids 3, 5 and 9, 4 gives 5, 5 gives 9, and 9 wraps to 3.
bool TLocalPlayContext::GetNextFileId(u32 id, u32* next) const {
    if (m_vFiles.empty()) return false;
    *next = m_vFiles.front()->m_dwId;
    for (const auto& f : m_vFiles) {
        if (f->m_dwId > id) {
            *next = f->m_dwId;
            break;
        }
    }
    return true;
}

bool TLocalPlayContext::SelectFileAfter(u32 id) {
    u32 next = 0;
    return GetNextFileId(id, &next) && SetCurrentFile(next);
}

bool TLocalPlayContext::SelectNextFile() {
    const TLocalPlayFile* cur = GetCurrentFile();
    return cur && SelectFileAfter(cur->m_dwId);
}

bool TLocalPlayContext::SelectFollowingFile() {
    const TLocalPlayFile* cur = GetCurrentFile();
    // The null test must come first: a current entry proves that the list is not empty, which
    // back() needs.
    if (!cur || m_vFiles.back().get() == cur) return false;
    return SelectFileAfter(cur->m_dwId);
}

bool TLocalPlayContext::SelectPrevFile() {
    const TLocalPlayFile* cur = GetCurrentFile();
    if (!cur) return false;
    const TLocalPlayFile* before = nullptr;
    for (const auto& f : m_vFiles) {
        if (f->m_dwId >= cur->m_dwId) break;
        before = f.get();
    }
    return SetCurrentFile(before ? before->m_dwId : m_vFiles.back()->m_dwId);
}

// Empty rows are skipped, so recfile0 and recfile2 become neighbours. No entry is current after
// loading.
void TLocalPlayContext::LoadFileList(const CNcDataProfile& profile) {
    ClearFileList();
    char key[32];
    for (size_t n = 0; n < kMaxPlayFiles; ++n) {
        snprintf(key, sizeof key, kRowKey, int(n));
        const std::string path = profile.GetString(kListSection, key, "");
        if (!path.empty()) AddFile(path, nullptr);
    }
}

// The section is written in one go: its other keys are kept, and every row key of the
// thousand is present, empty past the last entry.
void TLocalPlayContext::SaveFileList(const CNcDataProfile& profile) const {
    std::vector<char> old(kSectionBuffer);
    const DWORD got = GetPrivateProfileSectionA(kListSection, old.data(), kSectionBuffer, profile.Path().c_str());
    std::string section;
    // The section arrives as terminated "key=value" strings, closed by an empty one. Keys that
    // begin with the row prefix, in any letter case, are dropped here and written anew below.
    for (const char* p = old.data(); p < old.data() + got && *p; p += strlen(p) + 1)
        if (strncasecmp(p, kRowKeyPrefix, sizeof kRowKeyPrefix - 1) != 0) section.append(p).push_back('\0');
    char key[32];
    for (size_t n = 0; n < kMaxPlayFiles; ++n) {
        snprintf(key, sizeof key, kRowKey, int(n));
        section.append(key).push_back('=');
        if (n < m_vFiles.size()) section.append(m_vFiles[n]->m_szPath);
        section.push_back('\0');
    }
    section.push_back('\0');
    WritePrivateProfileSectionA(kListSection, section.data(), profile.Path().c_str());
}
