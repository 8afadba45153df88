#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The application's lifecycle as the platform reports it: focus, pause and
// quit notifications, and the persistent data folder. The windowed loop
// raises focus and pause from window events; every run raises quit at its end.
class Application {
public:
    static const std::string& PersistentDataPath();
    static void SetPersistentDataPath(std::string path);

    using Listener = std::function<void(bool)>;
    // Listeners live for the program; they are called in the order added.
    static void OnFocusChanged(Listener listener);  // true: focus regained
    static void OnPauseChanged(Listener listener);  // true: paused
    static void OnQuit(std::function<void()> listener);

    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);
    static void NotifyQuit();
    // How long the screen may stay on without input: kNeverSleep keeps it
    // on while the game runs, kSystemSleep leaves it to the system. The
    // window applies it.
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleep = -2;
    static int SleepTimeout();
    static void SetSleepTimeout(int timeout);
    // Whether the platform's own start-up picture (one shown before the
    // game's first frame) has gone. None of ours shows one, so it is
    // finished unless a platform or a test says otherwise.
    static bool IsSplashFinished();
    static void SetSplashFinished(bool finished);

    // Drops every listener (test isolation).
    static void ResetListeners();
};

}  // namespace engine
