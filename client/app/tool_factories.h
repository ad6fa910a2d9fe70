// The tool windows the device tree opens, made by the page folders that hold them: the
// program installs every folder's tools, with what they need of the main window, before the
// first monitor window opens.
#pragma once

void InstallToolFactories();
