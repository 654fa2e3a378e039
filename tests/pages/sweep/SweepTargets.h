#pragma once
#include <cstdint>
#include <string>
#include <vector>

class PageRegistry;

// One page class with one parameter the catalogue gives it, and the first
// catalogue row (type and tab) that shows it.
struct SweepTarget {
  std::string pageClass;
  int parameter = 0;
  std::uint16_t typeCode = 0;
  int typePosition = -1;
  std::size_t tabIndex = 0;
};

// Every (class, parameter) pair of the catalogue whose class the registry
// builds, each once, in catalogue order.
std::vector<SweepTarget> SweepTargets(const PageRegistry& registry);
// The targets of the page families this build registers.
std::vector<SweepTarget> BuiltSweepTargets();
