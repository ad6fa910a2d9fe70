// CSelfOwnedWnd: a window object that goes with its native window, for windows that leave
// their deletion to whoever made them. Once the window's own end handling has run, the
// closed hook runs with the object (its opener forgets it there) and the object deletes
// itself, so nothing else may delete it after its native window was made.
#pragma once

#include <functional>
#include <utility>

#include "compat/uitk/uitk.h"

template <class W>
class CSelfOwnedWnd final : public W {
public:
    using TClosed = std::function<void(CWindowWnd*)>;

    template <class... A>
    explicit CSelfOwnedWnd(TClosed closed, A&&... args) : W(std::forward<A>(args)...), m_fnClosed(std::move(closed)) {}

    void OnFinalMessage(HWND hWnd) override {
        W::OnFinalMessage(hWnd);
        if (m_fnClosed) m_fnClosed(this);
        delete this;
    }

private:
    TClosed m_fnClosed;
};
