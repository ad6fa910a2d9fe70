// The main window's messages that belong to one page or part of the window: each takes its
// own by a table of rows (message, handler) registered while it lives, and the window hands a
// message to the newest registration alive that has a row for it. A row may take only one
// wParam of its message (a timer of its own). A message nobody registered stays with the window.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "compat/win32/win32_types.h"

class CNcPageMsgs {
public:
    using THandler = std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)>;
    struct TRow {
        UINT msg;
        THandler take;
        std::optional<WPARAM> wParam = std::nullopt;
    };

    // True when a registered row took the message.
    static bool Route(UINT msg, WPARAM wParam, LPARAM lParam) {
        const std::vector<Registration*>& held = Held();
        for (auto it = held.rbegin(); it != held.rend(); ++it)
            for (const TRow& row : (*it)->m_rows)
                if (row.msg == msg && (!row.wParam || *row.wParam == wParam)) {
                    // The handler may end registrations: it works on its own copy.
                    THandler take = row.take;
                    take(msg, wParam, lParam);
                    return true;
                }
        return false;
    }

    class Registration {
    public:
        explicit Registration(std::vector<TRow> rows) : m_rows(std::move(rows)) { Held().push_back(this); }
        ~Registration() {
            std::vector<Registration*>& held = Held();
            held.erase(std::remove(held.begin(), held.end(), this), held.end());
        }
        Registration(const Registration&) = delete;
        Registration& operator=(const Registration&) = delete;

    private:
        friend class CNcPageMsgs;
        std::vector<TRow> m_rows;
    };

private:
    static std::vector<Registration*>& Held() {
        static std::vector<Registration*> held;
        return held;
    }
};
