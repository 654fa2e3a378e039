#pragma once
#include <QString>
#include <cstdint>

// The program trees' name of an elementary stream type ("Mpeg2 Video",
// "User Define:%X" for one they do not know).
QString StreamTypeText(std::uint8_t type);
