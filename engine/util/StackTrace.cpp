/*
 * Turns the current call stack into readable text, and picks the stack to report for a caught
 * exception.
 */
#include "engine/util/StackTrace.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>

namespace engine {

std::string CaptureStackTrace(int skip) {
    void* frames[48];
    const int n = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    for (int i = skip; i < n; ++i) {
        std::string line = symbols ? symbols[i] : "?";
        // "binary(mangled+0x12) [0x...]": demangle the function name when possible.
        const auto open = line.find('(');
        const auto plus = line.find('+', open);
        // Demangles only a non-empty name: "binary(+0x12)" has nothing between the marks and keeps
        // its raw line.
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            char* d = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            if (status == 0 && d) line = std::string("  at ") + d;
            std::free(d);
        }
        out += line;
        out += '\n';
    }
    // The symbol array and its strings are one block, so a single free releases them.
    std::free(symbols);
    return out;
}

std::string StackOf(const std::exception& e) {
    if (const auto* err = dynamic_cast<const Error*>(&e)) return err->Stack();
    // Skips CaptureStackTrace and this function, so the text starts near the catch site.
    return CaptureStackTrace(2);
}

}  // namespace engine
