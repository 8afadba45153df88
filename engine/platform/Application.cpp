/*
 * Keeps the process-wide lifecycle state in one hidden object that the static methods share.
 * Platform code calls the Notify methods, which run the registered listeners in turn and then
 * flush the file store on focus lost, pause and quit. The remaining methods read or replace single
 * values.
 */
#include "engine/platform/Application.h"

#include "engine/platform/FileStore.h"

namespace engine {
namespace {

struct State {
    std::string dataPath;
    std::vector<Application::Listener> focus, pause;
    std::vector<std::function<void()>> quit;
    int sleepTimeout = Application::kSystemSleep;
    bool splashFinished = true;
};

State& S() {
    // Built on the first call, so code that runs during static initialisation can already register
    // listeners.
    static State s;
    return s;
}

}  // namespace

const std::string& Application::PersistentDataPath() { return S().dataPath; }
void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }
void Application::OnFocusChanged(Listener l) { S().focus.push_back(std::move(l)); }
void Application::OnPauseChanged(Listener l) { S().pause.push_back(std::move(l)); }
void Application::OnQuit(std::function<void()> l) { S().quit.push_back(std::move(l)); }

void Application::NotifyFocus(bool focused) {
    for (size_t i = 0; i < S().focus.size(); ++i) S().focus[i](focused);
    if (!focused) FileStore::Platform().Flush();  // what the listeners saved must last
}
void Application::NotifyPause(bool paused) {
    for (size_t i = 0; i < S().pause.size(); ++i) S().pause[i](paused);
    // Resuming flushes nothing; NotifyQuit has no such condition and flushes on each call.
    if (paused) FileStore::Platform().Flush();
}
void Application::NotifyQuit() {
    for (size_t i = 0; i < S().quit.size(); ++i) S().quit[i]();
    FileStore::Platform().Flush();
}
int Application::SleepTimeout() { return S().sleepTimeout; }
void Application::SetSleepTimeout(int timeout) { S().sleepTimeout = timeout; }
bool Application::IsSplashFinished() { return S().splashFinished; }
void Application::SetSplashFinished(bool finished) { S().splashFinished = finished; }

// The data path, sleep timeout and splash flag keep their values.
void Application::ResetListeners() {
    S().focus.clear();
    S().pause.clear();
    S().quit.clear();
}

}  // namespace engine
