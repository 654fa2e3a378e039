#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "wire/WireLayout.h"

// Hexadecimal of a payload with every byte of a secret field shown as "**",
// for dumps, messages and traces. A read reply is laid out from the record's
// offset; a write from after the write prefix.
std::string ReplyHexWithoutSecrets(const WireLayout& layout, std::span<const std::uint8_t> replyPayload);
std::string WriteHexWithoutSecrets(const WireLayout& layout, std::span<const std::uint8_t> writePayload);
