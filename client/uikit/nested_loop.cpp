#include "client/uikit/nested_loop.h"

#include "compat/uitk/uitk.h"

void UikitRunMessagesUntil(const std::function<bool()>& done) {
    MSG msg{};
    bool quit = false;
    int quitCode = 0;
    while (!done()) {
        if (::GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            quitCode = int(msg.wParam);
            continue;
        }
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    if (quit) ::PostQuitMessage(quitCode);
}
