/*
 * Reads a pool type from JSON and registers PoolData's fields with the type registry, so content
 * can describe prewarm entries.
 */
#include "core/pooling/PoolData.h"

#include <nlohmann/json.hpp>

#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace engine {

void FieldCodec<Pooling::PoolType>::Read(const nlohmann::json& v, Pooling::PoolType& out, ReadContext& ctx) {
    using Pooling::PoolType;
    // Only integers count here: 1 is accepted, while 1.0 is a floating-point value in the JSON
    // library and falls through to the failure at the end.
    if (v.is_number_integer()) {
        const int n = v.get<int>();
        if (n < 0 || n > 2) ctx.Fail("a pool type is 0 (None), 1 (GenericPooler) or 2 (AutoPooler)");
        out = static_cast<PoolType>(n);
        return;
    }
    if (v.is_string()) {
        // The match is exact and case-sensitive, so "autopooler" also reaches the failure below.
        const std::string s = v.get<std::string>();
        if (s == "None") { out = PoolType::None; return; }
        if (s == "GenericPooler") { out = PoolType::GenericPooler; return; }
        if (s == "AutoPooler") { out = PoolType::AutoPooler; return; }
    }
    ctx.Fail("expected a pool type: \"None\", \"GenericPooler\", \"AutoPooler\" or 0..2");
}

}  // namespace engine

namespace Pooling {

LR_REGISTER_TYPE(engine::TypeRegistry::Struct<PoolData>("PoolData")
                     .Field("Prefab", &PoolData::Prefab)
                     .Field("NumberOfObjects", &PoolData::NumberOfObjects)
                     .Field("PoolType", &PoolData::PoolType));

}  // namespace Pooling
