#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// A Wireshark Lua dissector for the device link, generated from the device
// type catalogue and every declared wire layout, so it never drifts from the
// code that speaks to the devices.
struct DissectorFigures {
  std::size_t layouts = 0;  // layouts decoded
  std::size_t fields = 0;   // display-filter fields registered (header and payload)
};

std::string GenerateDissectorScript(DissectorFigures* figures = nullptr);

// "solmaran.<group>.<name>" parts as Wireshark wants them: lower case,
// letters, digits and "_" only ("QamPage-Qpsk" -> "qampage_qpsk").
std::string DissectorNamePart(std::string_view text);
