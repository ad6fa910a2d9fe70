// Where the result handlers find the pages they feed: one slot per kind of sink. A page fills
// its slot with a registration member while it lives (or while it can take results) and the
// slot is empty again when the registration ends; a handler finds null when no page is there.
// Registrations nest: the latest one still alive wins, in whatever order they end. A tag
// tells apart slots of one interface that hold different windows.
#pragma once

#include <algorithm>
#include <vector>

template <class TSink, class TTag = TSink>
class CNcSinkSlot {
public:
    static TSink* Get() { return Held().empty() ? nullptr : Held().back(); }

    class Registration {
    public:
        Registration() = default;
        explicit Registration(TSink* sink) { Set(sink); }
        ~Registration() { Clear(); }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

        // Fills the slot with the sink (ending an earlier fill of this registration first).
        void Set(TSink* sink) {
            Clear();
            if (!sink) return;
            m_pSink = sink;
            Held().push_back(sink);
        }
        void Clear() {
            if (!m_pSink) return;
            std::vector<TSink*>& held = Held();
            auto it = std::find(held.rbegin(), held.rend(), m_pSink);
            if (it != held.rend()) held.erase(std::next(it).base());
            m_pSink = nullptr;
        }

    private:
        TSink* m_pSink = nullptr;
    };

private:
    static std::vector<TSink*>& Held() {
        static std::vector<TSink*> held;
        return held;
    }
};
