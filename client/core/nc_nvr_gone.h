// The windows that show one NVR's data and close when its connection ends: each registers a
// hook while it lives, and the main window runs every hook with the NVR whose connection ended.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CNcNvrGoneHooks {
public:
    using THook = std::function<void(uint16_t insId)>;

    // A hook may close its window and so end its own or another registration: each runs only
    // while its registration is still there.
    static void Run(uint16_t insId) {
        const std::vector<TEntry> hooks = Held();
        for (const TEntry& e : hooks) {
            const std::vector<TEntry>& now = Held();
            if (std::any_of(now.begin(), now.end(), [&e](const TEntry& h) { return h.id == e.id; })) (*e.hook)(insId);
        }
    }

    class Registration {
    public:
        explicit Registration(THook hook) : m_id(++Serial()) {
            Held().push_back({m_id, std::make_shared<THook>(std::move(hook))});
        }
        ~Registration() {
            std::vector<TEntry>& held = Held();
            held.erase(std::remove_if(held.begin(), held.end(), [this](const TEntry& e) { return e.id == m_id; }),
                       held.end());
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        uint64_t m_id;
    };

private:
    struct TEntry {
        uint64_t id;
        std::shared_ptr<THook> hook;
    };
    static std::vector<TEntry>& Held() {
        static std::vector<TEntry> held;
        return held;
    }
    static uint64_t& Serial() {
        static uint64_t serial = 0;
        return serial;
    }
};
