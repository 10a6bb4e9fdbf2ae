#include "bench/support/Measure.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

namespace calllog {

void printFigure(std::string_view name, double value) {
    std::printf("%.*s %.6g\n", static_cast<int>(name.size()), name.data(), value);
    std::fflush(stdout);
}

std::size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) {
        return 0;
    }
    unsigned long size = 0;
    unsigned long resident = 0;
    const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace calllog
