#pragma once
#include <span>
#include <string>
#include <string_view>

// The fixed parts of the generated Lua dissector. The prologue creates the
// protocol and the header fields; the generated tables (TYPES,
// LINK_COMMANDS, LAYOUTS, BY_COMMAND, BY_TYPE) follow it; the runtime
// decodes frames with them and registers the dissector.
std::string DissectorPrologue();
std::string_view DissectorRuntime();
// The display-filter and expert names the prologue takes, so generated names avoid them.
std::span<const std::string_view> DissectorHeaderAbbreviations();
