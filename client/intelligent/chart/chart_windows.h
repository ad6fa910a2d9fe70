// The chart windows of the live panes' environment sensors, made for the monitor windows
// (the monitor module cannot make them).
#pragma once

// Installs the monitor windows' chart window factory.
void InstallChartWindows();
