// The control's type library: its dispatch interface, its event interface and its class, as
// the library exports them and registers them.
#pragma once

#include "compat/com/type_library.h"

namespace webctl {

// {5CD6B1E4-C6EF-4F3B-AC01-613C9FB8C6DD}, version 1.0
constexpr GUID kWebctlTypeLib = {0x5CD6B1E4, 0xC6EF, 0x4F3B, {0xAC, 0x01, 0x61, 0x3C, 0x9F, 0xB8, 0xC6, 0xDD}};
constexpr WORD kWebctlTypeLibMajor = 1, kWebctlTypeLibMinor = 0;

const corvane::com::TTypeLibrary& WebctlTypeLibrary();

}  // namespace webctl
