// The IP allow list of an NVR user: entries of four dotted parts separated by ";", the
// first part 1 to 254, the others at most 254 or "*".
#pragma once

#include <string>

bool CheckAllowedIpEntry(const std::string& entry);
// An empty list, or one with any character but digits, "*", "." and ";", is refused; one
// trailing ";" is allowed.
bool CheckAllowedIpList(const std::string& text);
