/*
 * Calls `frame` back to back on the calling thread until it returns false, then `done`.
 */
#include "engine/platform/MainLoop.h"

namespace engine {

void MainLoop::Run(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    if (done) done();
}

bool MainLoop::PacedByPlatform() { return false; }

void MainLoop::PublishStatus(std::function<std::string()>) {}

}  // namespace engine
