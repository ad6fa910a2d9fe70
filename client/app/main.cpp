// corvane_desk: the operator's main client.
#include "client/app/desk_entry.h"

int main() { return WinMain(nullptr, nullptr, nullptr, 1); }
