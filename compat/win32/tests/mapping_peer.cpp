// The second process of the shared-memory tests, and an argument echo for the process
// tests. "map NAME": opens the mapping, checks the parent's text, answers, and waits for the
// parent's go before it closes. "args FILE ...": writes every argument on its own line.
// "hold mutex|map NAME": creates the named object (a mutex it owns), says "held" and waits
// to be killed.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "compat/win32/win32.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "args") {
        FILE* f = fopen(argv[2], "w");
        if (!f) return 2;
        for (int i = 3; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
        fclose(f);
        return 7;
    }
    if (argc == 4 && std::string(argv[1]) == "hold") {
        const bool mutex = std::string(argv[2]) == "mutex";
        HANDLE h = mutex ? CreateMutexA(nullptr, TRUE, argv[3])
                         : CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, argv[3]);
        if (!h || GetLastError() != ERROR_SUCCESS) return 3;
        printf("held\n");
        fflush(stdout);
        // Holds the object until the test kills this process.
        for (;;) pause();
    }
    if (argc != 3 || std::string(argv[1]) != "map") return 2;
    HANDLE m = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, argv[2]);
    if (!m) return 3;
    auto* p = static_cast<char*>(MapViewOfFile(m, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!p || strcmp(p, "hello from the parent") != 0) return 4;
    strcpy(p + 100, "peer was here");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (p[200] != 'g') {
        if (std::chrono::steady_clock::now() > deadline) return 5;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    UnmapViewOfFile(p);
    CloseHandle(m);
    return 0;
}
