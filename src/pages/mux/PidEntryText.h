#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "wire/FieldResult.h"

// The PID boxes of the PID dialogs: at most 4 hexadecimal digits, below
// 8192. `emptyText` is the message for an empty box ("Please input the old
// PID.").
FieldResult ParsePidEntry(std::string_view text, std::string_view emptyText, std::uint16_t& pid);
