// The tool windows the device tree opens, made by the modules that hold them: the program
// installs one factory per tool kind before the first monitor window opens.
#pragma once

void InstallToolFactories();
