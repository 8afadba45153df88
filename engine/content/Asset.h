#pragma once
#include <string>

#include "engine/scene/Object.h"

namespace engine {

// A data asset loaded from a content file and shared by everything that
// names it. The asset database owns it for the engine's lifetime.
class Asset : public Object {
public:
    const std::string& Path() const { return path_; }
    // Called once after all fields were read.
    virtual void OnLoaded() {}

private:
    friend class AssetDatabase;
    std::string path_;
};

}  // namespace engine
