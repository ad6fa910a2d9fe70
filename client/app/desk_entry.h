// The program's start-up, message loop and shut-down (the program entry), and the hosted
// form that runs the client inside a host program's window.
#pragma once

#include <cstdint>

#include "compat/win32/win32_types.h"

int WinMain(HINSTANCE instance, HINSTANCE previous, char* commandLine, int show);
extern "C" int NVR_RUN(HWND parent, const char* nvrAddr, void* unused, uint16_t httpPort, uint16_t nvrPort);
extern "C" HWND GetHwnd_NVR();
