// One fuzzer: FUZZ_ENTRY names the entry point of targets/FuzzTargets.h it drives.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem =
        fuzztargets::FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
