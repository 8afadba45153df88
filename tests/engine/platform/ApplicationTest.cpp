#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/FileStore.h"

namespace {

// The profile saves from the listeners of focus lost, pause and quit; in a
// browser the saved file lasts only once the data folder is flushed, so the
// flush must follow those listeners, and only those.
TEST(Application, FlushesTheDataFolderAfterTheListenersThatSave) {
    struct Case {
        std::string what;
        std::function<void()> notify;
        bool flushes;
    };
    const Case cases[] = {
        {"focus lost", [] { engine::Application::NotifyFocus(false); }, true},
        {"focus regained", [] { engine::Application::NotifyFocus(true); }, false},
        {"paused", [] { engine::Application::NotifyPause(true); }, true},
        {"resumed", [] { engine::Application::NotifyPause(false); }, false},
        {"quit", [] { engine::Application::NotifyQuit(); }, true},
    };
    engine::FileStore& store = engine::FileStore::Platform();
    for (const Case& c : cases) {
        engine::Application::ResetListeners();
        int seenByListener = -1;
        const auto listen = [&] { seenByListener = store.FlushesDone(); };
        engine::Application::OnFocusChanged([&](bool) { listen(); });
        engine::Application::OnPauseChanged([&](bool) { listen(); });
        engine::Application::OnQuit(listen);
        const int before = store.FlushesDone();
        c.notify();
        EXPECT_EQ(seenByListener, before) << c.what << ": the listener ran before any flush";
        EXPECT_EQ(store.FlushesDone(), before + (c.flushes ? 1 : 0)) << c.what;
    }
    engine::Application::ResetListeners();
}

}  // namespace
