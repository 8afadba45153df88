#pragma once
#include <cstdint>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "app/Options.h"

namespace Tests {

// Options for a headless run of the real game from the repository's content,
// with its own data folder under the test temporary directory. The folder
// carries the process id: a parallel test pass runs each test of a suite in
// a process of its own, and tests that share a name must not share a folder.
inline App::Options HeadlessOptions(const std::string& dataName) {
    App::Options o;
    o.headless = true;
    o.contentDir = LR_SOURCE_DIR "/content";
    o.dataDir = ::testing::TempDir() + "/laneraider-" + dataName + "-" + std::to_string(::getpid());
    return o;
}

// The same with the bot playing at a seed.
inline App::Options BotOptions(const std::string& dataName, uint64_t seed) {
    App::Options o = HeadlessOptions(dataName);
    o.bot = true;
    o.seed = seed;
    return o;
}

}  // namespace Tests
