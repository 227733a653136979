#pragma once

#include <cstdio>
#include <cstdlib>

// A whole non-negative number from a command line, or `fallback` when `text` is none (with an
// error line): the bench tools' counts and seeds.
inline long CountArgument(const char* text, long fallback) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0) {
        std::fprintf(stderr, "\"%s\" is no count; using %ld\n", text, fallback);
        return fallback;
    }
    return value;
}
