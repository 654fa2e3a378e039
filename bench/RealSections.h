/*
 * Reads every non-empty .bin file under tests/data/psi in the source folder, sorted by file name.
 * The result is empty if the folder is absent. For each SDT it then records the program count of
 * the largest PAT from the same stream, which the SDT parse needs.
 */
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The real PSI/SI sections kept beside the project, read at run time.
struct RealSection {
  std::string name;
  std::vector<std::uint8_t> bytes;
  int patPrograms = 0;  // SDT: programs of the richest PAT of the same stream
};

inline std::vector<RealSection> LoadRealSections() {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(SOLMARAN_SOURCE_DIR) / "tests" / "data" / "psi";
  std::vector<RealSection> sections;
  if (!fs::is_directory(folder)) return sections;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".bin") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    RealSection s{entry.path().filename().string(),
                  {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
    if (!s.bytes.empty()) sections.push_back(std::move(s));
  }
  std::sort(sections.begin(), sections.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // The stream key is the file name up to its second dash, so "a-b-sdt.bin" gives "a-b". With
  // fewer than two dashes, the whole name is the key.
  auto stream = [](const std::string& name) { return name.substr(0, name.find('-', name.find('-') + 1)); };
  for (auto& sdt : sections) {
    if (sdt.bytes[0] != 0x42) continue;
    for (const auto& pat : sections)
      if (pat.bytes[0] == 0x00 && pat.bytes.size() >= 12 && stream(pat.name) == stream(sdt.name))
        sdt.patPrograms = std::max(sdt.patPrograms, int(((pat.bytes[1] & 0x0F) << 8 | pat.bytes[2]) - 9) / 4);
  }
  return sections;
}
