#pragma once

#include <cstddef>
#include <string_view>

namespace calllog {

// Figures are printed one a line, "name value", for bench/run.sh to gather.
void printFigure(std::string_view name, double value);

// The process's resident set, in bytes.
std::size_t residentBytes();

// Seconds on a steady clock since an arbitrary start.
double nowSeconds();

}  // namespace calllog
