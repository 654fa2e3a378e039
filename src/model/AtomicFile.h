#pragma once
#include <cstdint>
#include <span>
#include <string>

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`, so a crash or a full disk never leaves a half-written
// file behind. A new file gets the permissions the user's umask allows; a
// replaced file keeps its own. On failure the old file is untouched, the
// temporary file is removed and `error` says why.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string* error);
