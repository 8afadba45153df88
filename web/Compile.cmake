# Compiler and linker options of the browser build's own code (the engine and
# every game layer, through the engine's public options). The game catches
# exceptions (a failing routine or pooled object is logged, the frame goes on),
# so catching is switched on; the libraries compiled from source need none.
target_compile_options(lr_engine PUBLIC -fexceptions)
target_link_options(lr_engine PUBLIC -fexceptions)
# Routines hand over to each other by returning the next coroutine
# (symmetric transfer), which WebAssembly does with tail calls; the coroutine
# types come from std::experimental in this C++ library (web/compat).
target_compile_options(lr_engine PUBLIC -mtail-call -Wno-deprecated-experimental-coroutine)
target_link_options(lr_engine PUBLIC -mtail-call)
