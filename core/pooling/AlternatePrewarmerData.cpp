/*
 * Registers the group component with its start delay, per-visit limit and entry list, the three
 * values AlternatePrewarmer reads through the getters when it builds its list.
 */
#include "core/pooling/AlternatePrewarmerData.h"

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace Pooling {

LR_REGISTER_TYPE(engine::TypeRegistry::Component<AlternatePrewarmerData>("AlternatePrewarmerData")
                     .Field("m_SkipFrames", &AlternatePrewarmerData::m_SkipFrames)
                     .Field("m_MaxPerFrame", &AlternatePrewarmerData::m_MaxPerFrame)
                     .Field("m_PrewarmObjects", &AlternatePrewarmerData::m_PrewarmObjects));

}  // namespace Pooling
