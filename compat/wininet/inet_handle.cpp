#include "compat/wininet/inet_handle.h"

#include <algorithm>
#include <unordered_map>

namespace corvane::wininet {
namespace {

struct TEntry {
    std::shared_ptr<CInetObject> object;
    uintptr_t parent = 0;
    std::vector<uintptr_t> children;
};

struct TTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, TEntry> entries;
    uintptr_t next = 0x1000;
};

TTable& Table() {
    static TTable table;
    return table;
}

uintptr_t Key(HINTERNET h) { return reinterpret_cast<uintptr_t>(h); }

// Takes the handle and its descendants out of the table, children first.
void Detach(TTable& t, uintptr_t key, std::vector<std::shared_ptr<CInetObject>>& out) {
    auto it = t.entries.find(key);
    if (it == t.entries.end()) return;
    const std::vector<uintptr_t> children = it->second.children;
    for (uintptr_t child : children) Detach(t, child, out);
    it = t.entries.find(key);
    out.push_back(it->second.object);
    t.entries.erase(it);
}

thread_local TServerReply t_lastResponse;

}  // namespace

HINTERNET RegisterHandle(std::shared_ptr<CInetObject> object, HINTERNET parent) {
    TTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    if (parent) {
        auto p = t.entries.find(Key(parent));
        if (p == t.entries.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    const uintptr_t key = t.next;
    t.next += 4;
    t.entries[key] = TEntry{std::move(object), Key(parent), {}};
    if (parent) t.entries[Key(parent)].children.push_back(key);
    return reinterpret_cast<HINTERNET>(key);
}

std::shared_ptr<CInetObject> LookupHandle(HINTERNET handle, std::initializer_list<EHandleKind> kinds) {
    TTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.entries.find(Key(handle));
    if (it == t.entries.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (std::find(kinds.begin(), kinds.end(), it->second.object->Kind()) == kinds.end()) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return it->second.object;
}

BOOL CloseInetHandle(HINTERNET handle) {
    std::vector<std::shared_ptr<CInetObject>> closed;
    {
        TTable& t = Table();
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.entries.find(Key(handle));
        if (it == t.entries.end()) return Fail(ERROR_INVALID_HANDLE);
        auto parent = t.entries.find(it->second.parent);
        if (parent != t.entries.end()) {
            auto& siblings = parent->second.children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), Key(handle)), siblings.end());
        }
        Detach(t, Key(handle), closed);
    }
    // The handle itself is last in the list; its close result is the call's result.
    BOOL result = TRUE;
    for (auto& object : closed) {
        std::lock_guard<std::mutex> guard(object->m_lock);
        result = object->OnClose();
    }
    return result;
}

void SetLastResponse(const TServerReply& reply) { t_lastResponse = reply; }
const TServerReply& LastResponse() { return t_lastResponse; }

BOOL FailTransfer(const CCurlLink& link, CURLcode code) {
    SetLastResponse(link.Reply());
    return Fail(ErrorForCurl(code));
}

}  // namespace corvane::wininet
