#include <emscripten/emscripten.h>

#include <string>

#include "engine/platform/MainLoop.h"

namespace engine {
namespace {

struct LoopState {
    std::function<bool()> frame;
    std::function<void()> done;
    std::function<std::string()> status;
    std::string statusText;
};

LoopState& L() {
    static LoopState s;
    return s;
}

void Tick(void*) {
    if (L().frame()) return;
    emscripten_cancel_main_loop();
    std::function<void()> done = std::move(L().done);
    if (done) done();
}

}  // namespace

void MainLoop::Run(std::function<bool()> frame, std::function<void()> done) {
    L().frame = std::move(frame);
    L().done = std::move(done);
    // 0 frames per second: the page's animation frame calls it. Returning at
    // once leaves the program running in the page after main() returns.
    emscripten_set_main_loop_arg(&Tick, nullptr, 0, false);
}

bool MainLoop::PacedByPlatform() { return true; }

void MainLoop::PublishStatus(std::function<std::string()> status) { L().status = std::move(status); }

}  // namespace engine

// The page reads the running program's status as JSON text (null before there is one).
extern "C" EMSCRIPTEN_KEEPALIVE const char* lr_status_json() {
    auto& l = engine::L();
    l.statusText = l.status ? l.status() : std::string("null");
    return l.statusText.c_str();
}
