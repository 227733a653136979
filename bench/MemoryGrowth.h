#pragma once

#include <fstream>
#include <string>

// How much the process's resident memory grows while a benchmark runs: the high-water mark is
// reset when the benchmark starts (where the kernel allows it), so what ran before plays no
// part. Where it cannot be reset, the growth of the current resident set is reported.
class MemoryGrowth {
public:
    MemoryGrowth() {
        resetPeak_ = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush);
        start_ = StatusKb("VmRSS:");
    }
    // Growth in MiB from the start to the peak seen since (or to now, where the peak is the
    // process's own).
    double MiB() const {
        const long end = resetPeak_ ? StatusKb("VmHWM:") : StatusKb("VmRSS:");
        return static_cast<double>(end - start_) / 1024.0;
    }

private:
    static long StatusKb(const std::string& key) {
        std::ifstream status("/proc/self/status");
        std::string word;
        while (status >> word)
            if (word == key) {
                long kb = 0;
                status >> kb;
                return kb;
            }
        return 0;
    }

    bool resetPeak_ = false;
    long start_ = 0;
};
