/*
 * Fills object pools a little per frame so that the cost of instantiating is spread out. Start
 * flattens the groups into one list of entries, ordered by start delay, and launches the Preload
 * routine, which alone changes the list from then on. Each pass visits entries whose delay has run
 * out, drops those that PrewarmVisit reports as done, and waits for the end of the frame. The
 * routine ends once the list is empty.
 */
#include "core/pooling/AlternatePrewarmer.h"

#include <algorithm>
#include <cmath>

#include "core/pooling/PoolingExt.h"
#include "core/pooling/PrewarmVisit.h"
#include "engine/Engine.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/log/Log.h"

namespace Pooling {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<AlternatePrewarmer>("AlternatePrewarmer")
                     .Field("m_SpawnPosition", &AlternatePrewarmer::m_SpawnPosition)
                     .Field("m_MaxItemsPerFrame", &AlternatePrewarmer::m_MaxItemsPerFrame)
                     .Field("m_Data", &AlternatePrewarmer::m_Data));

void AlternatePrewarmer::Awake() {
    if (m_Instance && m_Instance.Get() != this) {
        // Components cannot be destroyed one by one here: a disabled one never starts.
        duplicate_ = true;
        SetEnabled(false);
        return;
    }
    m_Instance = this;
}

// The check keeps the destruction of a duplicate from clearing the reference to the instance in
// charge.
void AlternatePrewarmer::OnDestroy() {
    if (m_Instance.Get() == this) m_Instance = nullptr;
}

void AlternatePrewarmer::Start() {
    if (duplicate_) return;
    std::vector<AlternatePrewarmerData*> groups;
    for (const auto& ref : m_Data)
        if (AlternatePrewarmerData* g = ref.Get()) groups.push_back(g);
    // Entries are visited in list order, so groups with shorter delays must come first; the stable
    // sort keeps the m_Data order among equals. Delays 5, 1, 1 become 1, 1, 5.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const AlternatePrewarmerData* a, const AlternatePrewarmerData* b) {
                         return a->SkipFrames() < b->SkipFrames();
                     });
    for (const AlternatePrewarmerData* group : groups) {
        for (const PoolData& entry : group->PrewarmObjects()) {
            // A template is listed once. After the sort the group with the shortest delay wins,
            // and the count of a later duplicate is not added to it.
            const bool known = std::any_of(m_SpawnAccounting.begin(), m_SpawnAccounting.end(),
                                           [&](const auto& e) { return e.first == entry.Prefab; });
            if (known) {
                engine::Log::Errorf("{0} from {1} is already in spawn list",
                                    entry.Prefab ? entry.Prefab->Name() : std::string("(no prefab)"), group->Name());
                continue;
            }
            SpawnData data;
            data.Info = entry;
            data.SpawnAmount = entry.NumberOfObjects;
            // Without the clamp, a delay above INT_MAX would turn negative as an int and the entry
            // would start at once.
            data.SkipFrames = static_cast<int>(std::min<uint32_t>(group->SkipFrames(), INT_MAX));
            data.PerFrame = group->MaxObjectsPerFrame();
            m_SpawnAccounting.emplace_back(entry.Prefab, data);
        }
    }
    StartRoutine(Preload());
}

engine::Routine AlternatePrewarmer::Preload() {
    const double started = GetEngine().GetClock().RealtimeSinceStartup();
    m_PassedFrames = 0;
    for (;;) {
        if (m_SpawnAccounting.empty()) {
            engine::Log::Infof("Preload completed. Time spent: {0}s",
                               std::abs(GetEngine().GetClock().RealtimeSinceStartup() - started));
            completed_ = true;
            co_return;
        }
        // While the switch is off the loop idles here and never reaches the increment at its end,
        // so the delays do not run down.
        if (!PoolingExt::ShouldPreloadOverTime) {
            co_await engine::NextFrame{};
            continue;
        }
        // Finished entries are only flagged during the walk, which keeps the indexes valid;
        // entries not reached because of the break stay false and remain listed.
        done_.assign(m_SpawnAccounting.size(), false);
        int visited = 0;
        for (size_t i = 0; i < m_SpawnAccounting.size(); ++i) {
            const SpawnData& s = m_SpawnAccounting[i].second;
            // With a delay of 1 the entry is passed over while m_PassedFrames is 0 and gets its
            // first turn in the next pass. Waiting entries do not count towards
            // m_MaxItemsPerFrame.
            if (s.SkipFrames > m_PassedFrames) continue;
            done_[i] = PrewarmVisit(s.Info, s.SpawnAmount, s.PerFrame, m_SpawnPosition, *this);
            if (m_MaxItemsPerFrame > 0 && ++visited >= m_MaxItemsPerFrame) break;
        }
        size_t kept = 0;
        for (size_t i = 0; i < m_SpawnAccounting.size(); ++i)
            if (!done_[i]) m_SpawnAccounting[kept++] = std::move(m_SpawnAccounting[i]);
        m_SpawnAccounting.resize(kept);
        co_await engine::WaitForEndOfFrame{};
        ++m_PassedFrames;
    }
}

}  // namespace Pooling
