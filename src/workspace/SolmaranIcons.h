#pragma once
#include <QIcon>

// An icon of our own set compiled into the program, by file name without
// ".svg": "open", "save", "node", "device", "device-offline", "app", ...
QIcon SolmaranIcon(const char* name);
