#pragma once
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "core/pooling/PoolData.h"
#include "core/util/Singleton.h"

namespace Pooling {

// Fills every listed pool at once, in its start frame: each entry brings its
// pool's available objects to NumberOfObjects (entries of type None are
// skipped).
class PoolingPreWarmer final : public Utility::Singleton<PoolingPreWarmer> {
public:
    // Position at which objects are initialized.
    glm::vec3 InitializeAtPos{2000.0f, 2000.0f, 2000.0f};
    std::vector<PoolData> _cookObjects;  // "Prewarm Data"

    // The first entry for the template, or nullptr.
    const PoolData* Find(const engine::Template* prefab) const;

protected:
    void Awake() override;
    void Start() override;

private:
    std::unordered_map<const engine::Template*, PoolData> _lookup;
};

}  // namespace Pooling
