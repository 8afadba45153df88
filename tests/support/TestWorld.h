#pragma once
#include <string>

#include "core/update/UpdateSystem.h"
#include "engine/Engine.h"

#ifndef LR_SOURCE_DIR
#define LR_SOURCE_DIR "."
#endif

namespace Tests {

// A fresh engine with the game's update system hooked in; content is read
// from the repository's content folder unless another root is given.
struct TestWorld {
    engine::Engine engine;

    explicit TestWorld(std::string contentRoot = LR_SOURCE_DIR "/content") : engine(std::move(contentRoot)) {
        UpdateSys::UpdateSystem::ResetForTests();
        UpdateSys::UpdateSystem::Init(engine);
    }
    ~TestWorld() {
        engine.GetScene().DestroyAll();
        UpdateSys::UpdateSystem::ResetForTests();
    }

    void Frames(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.RunFrame(seconds);
    }
    engine::Scene& Scene() { return engine.GetScene(); }
};

}  // namespace Tests
