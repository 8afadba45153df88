/* <execinfo.h> for the browser build: WebAssembly code cannot walk its own
   stack, so traces come back empty (the browser's console shows its own). */
#pragma once

static inline int backtrace(void** frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
static inline char** backtrace_symbols(void* const* frames, int size) {
    (void)frames;
    (void)size;
    return 0;
}
static inline void backtrace_symbols_fd(void* const* frames, int size, int fd) {
    (void)frames;
    (void)size;
    (void)fd;
}
