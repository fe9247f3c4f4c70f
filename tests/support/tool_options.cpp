/*
 * Parses whole-number options and reports bad ones for the harness tools.
 */
#include "tests/support/tool_options.h"

#include <cstdio>
#include <cstdlib>

namespace vqtest {

bool ParseInt(const char* text, long long low, long long high, long long* out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    // Empty text, trailing characters or out-of-range values fail leaving *out untouched: "12x"
    // fails.
    if (*text == '\0' || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

int OptionError(const char* program, const char* message, const char* value) {
    // A null value prints only the message.
    std::fprintf(stderr, "%s: %s%s%s\n", program, message, value ? " " : "", value ? value : "");
    return 2;
}

}  // namespace vqtest
