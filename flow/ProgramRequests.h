#pragma once

namespace GM {

// What the game asks of the program that runs it: load a scene again by its
// build index (1 is the game scene), or end. Taken by the program after
// each frame, so the frame that asks finishes first.
class ProgramRequests {
public:
    static constexpr int GameScene = 1;

    static void LoadScene(int buildIndex) { scene_ = buildIndex; }
    // The scene asked for since the last call, or -1; clears the request.
    static int TakeSceneRequest() {
        const int i = scene_;
        scene_ = -1;
        return i;
    }
    static int PendingScene() { return scene_; }

    static void Quit() { quit_ = true; }
    static bool QuitRequested() { return quit_; }

    static void ResetForTests() {
        scene_ = -1;
        quit_ = false;
    }

private:
    static inline int scene_ = -1;
    static inline bool quit_ = false;
};

}  // namespace GM
