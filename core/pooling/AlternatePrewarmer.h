#pragma once
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "core/pooling/AlternatePrewarmerData.h"
#include "core/pooling/PoolData.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Template;
}

namespace Pooling {

// Fills groups of entries over frames, each group after its own number of
// counted frames and with its own per-visit limit; at most
// m_MaxItemsPerFrame entries are visited per frame. Frames count only while
// PoolingExt::ShouldPreloadOverTime is true. At most one is alive: a second
// one disables itself at creation and does nothing.
class AlternatePrewarmer final : public engine::Component {
public:
    struct SpawnData {
        int SpawnAmount = 0;
        int SkipFrames = 0;
        int PerFrame = 0;
        PoolData Info;
    };

    // Position at which objects are initialized.
    glm::vec3 m_SpawnPosition{0.0f};
    int m_MaxItemsPerFrame = 1;  // 0 or less: no limit
    std::vector<engine::Ref<AlternatePrewarmerData>> m_Data;

    static AlternatePrewarmer* Instance() { return m_Instance.Get(); }
    int PassedFrames() const { return m_PassedFrames; }
    size_t RemainingCount() const { return m_SpawnAccounting.size(); }
    // True once its routine has filled every pool and ended.
    bool Completed() const { return completed_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine Preload();

    static inline engine::Ref<AlternatePrewarmer> m_Instance;
    // Entries still to complete, visited in the order they were added.
    std::vector<std::pair<const engine::Template*, SpawnData>> m_SpawnAccounting;
    std::vector<bool> done_;
    int m_PassedFrames = 0;
    bool duplicate_ = false;
    bool completed_ = false;
};

}  // namespace Pooling
