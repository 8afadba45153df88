#pragma once
#include <string>

#include "engine/Engine.h"

// Tests run with the repository as their working directory (CTest starts them
// there), so paths to content and fixtures are relative to it.
#ifndef LR_SOURCE_DIR
#define LR_SOURCE_DIR "."
#endif

namespace Tests {

// A fresh engine and nothing of the game: for tests of the engine alone.
// Content is read from the repository's content folder unless another root
// is given.
struct EngineWorld {
    engine::Engine engine;

    explicit EngineWorld(std::string contentRoot = LR_SOURCE_DIR "/content") : engine(std::move(contentRoot)) {}

    void Frames(int n, double seconds = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine.RunFrame(seconds);
    }
    engine::Scene& Scene() { return engine.GetScene(); }
};

}  // namespace Tests
