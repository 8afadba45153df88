#pragma once
#include "engine/content/FieldCodec.h"

namespace engine {
class Template;
}

namespace Pooling {

// Which pooler an entry of a prewarm list fills.
enum class PoolType : int { None = 0, GenericPooler = 1, AutoPooler = 2 };

// One entry of a prewarm list: how many objects of a template to keep ready.
struct PoolData {
    engine::Template* Prefab = nullptr;
    int NumberOfObjects = 0;
    Pooling::PoolType PoolType = Pooling::PoolType::None;
};

}  // namespace Pooling

namespace engine {
// Content writes a pool type as its name ("GenericPooler") or its number (1).
template <>
struct FieldCodec<Pooling::PoolType> {
    static void Read(const nlohmann::json& v, Pooling::PoolType& out, ReadContext& ctx);
};
}  // namespace engine
