// A nested run of the window thread's messages: a window that must have an answer before it
// goes on keeps every window alive meanwhile instead of blocking the thread.
#pragma once

#include <functional>

// Takes and hands out the calling thread's messages until `done` says so. A request to quit
// that arrives meanwhile is posted again on the way out, for the loop it was meant for.
void UikitRunMessagesUntil(const std::function<bool()>& done);
