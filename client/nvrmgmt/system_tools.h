// The NVR system windows as tools of the monitor windows: the operation log, the status, the
// network test, the shutdown and restart, and the database backup and restore.
#pragma once

#include <functional>
#include <string>

// `languageNumber` gives the number of the client's language of a profile language name.
void RegisterNvrSystemTools(std::function<int(const std::string& name)> languageNumber);
