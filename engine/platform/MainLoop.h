#pragma once
#include <functional>
#include <string>

namespace engine {

// The windowed program's frame loop. On a desktop it loops in place and
// returns when `frame` says to stop; in a browser the page's animation frame
// calls `frame` and Run returns at once, so whatever the loop uses must live
// on the heap. `done` runs once the loop has stopped, on either platform.
class MainLoop {
public:
    static void Run(std::function<bool()> frame, std::function<void()> done);
    // Whether the platform paces frames itself (the browser's animation
    // frame); otherwise the loop holds the target frame rate by sleeping.
    static bool PacedByPlatform();
    // What the running program shows of itself as JSON to whoever hosts it:
    // the browser page reads it (its tests do); a desktop has no use for it.
    static void PublishStatus(std::function<std::string()> status);
};

}  // namespace engine
