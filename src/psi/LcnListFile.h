#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "psi/NitDescriptors.h"

// LCN list files: a first line starting "LCN List", then lines
// "@lcn:SID:LCN:" (or ending '#'), "@end" to stop; numbers are hexadecimal
// with "0x"/"0X", else decimal. Other lines are skipped.
struct LcnListRead {
  std::string error;  // the operator's message ("Error benter!", "Error config.:...")
  std::vector<NitLcnEntry> entries;
  std::size_t skipped = 0;    // "@lcn" lines whose numbers do not fit
  std::string firstSkipped;   // the first of them, for the message
};

// `maxLcn`: 0x3FF, or 0x3FFF for 14-bit LCNs.
LcnListRead ParseLcnList(std::string_view text, unsigned maxLcn);
LcnListRead LoadLcnListFile(const std::string& path, unsigned maxLcn);
