#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/content/Asset.h"
#include "engine/content/ReadContext.h"
#include "engine/scene/EulerAngles.h"
#include "engine/scene/Object.h"

namespace engine {

class Asset;
class SceneObject;
class Transform;
class Component;

// Reads one field value from content. Specialised per field type; struct
// types registered with TypeRegistry::Struct read as JSON objects. The JSON
// itself is only touched in the out-of-line readers below, so this header (and
// every type registration) needs no more than the JSON forward declarations.
template <class T, class Enable = void>
struct FieldCodec {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx);  // registered structs
};

namespace detail {
void ReadStruct(const std::type_info& type, const nlohmann::json& v, void* out, ReadContext& ctx);
float ReadNumber(const nlohmann::json& v, ReadContext& ctx);
glm::vec4 ReadVector(const nlohmann::json& v, int n, ReadContext& ctx);
SceneObject* ReadObjectRef(const nlohmann::json& v, ReadContext& ctx);
Asset* ReadAssetRef(const nlohmann::json& v, ReadContext& ctx);
std::string TypeNameFor(const std::type_info& type);
bool ReadBool(const nlohmann::json& v, ReadContext& ctx);
// A whole number, or ctx.Fail(what) for anything else.
int64_t ReadWhole(const nlohmann::json& v, const char* what, ReadContext& ctx);
std::string ReadString(const nlohmann::json& v, ReadContext& ctx);
// The size of a list, or ctx.Fail for anything else; ListItem reads its items.
size_t ReadListSize(const nlohmann::json& v, ReadContext& ctx);
const nlohmann::json& ListItem(const nlohmann::json& v, size_t i);
}  // namespace detail

template <class T, class E>
void FieldCodec<T, E>::Read(const nlohmann::json& v, T& out, ReadContext& ctx) {
    detail::ReadStruct(typeid(T), v, &out, ctx);
}

template <>
struct FieldCodec<bool> {
    static void Read(const nlohmann::json& v, bool& out, ReadContext& ctx) { out = detail::ReadBool(v, ctx); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(detail::ReadWhole(v, "expected a whole number", ctx));
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx) {
        out = static_cast<T>(static_cast<int>(detail::ReadWhole(v, "expected a whole number (enum value)", ctx)));
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& v, T& out, ReadContext& ctx) { out = static_cast<T>(detail::ReadNumber(v, ctx)); }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& v, std::string& out, ReadContext& ctx) { out = detail::ReadString(v, ctx); }
};

template <>
struct FieldCodec<glm::vec2> {
    static void Read(const nlohmann::json& v, glm::vec2& out, ReadContext& ctx) { out = glm::vec2(detail::ReadVector(v, 2, ctx)); }
};
template <>
struct FieldCodec<glm::vec3> {
    static void Read(const nlohmann::json& v, glm::vec3& out, ReadContext& ctx) { out = glm::vec3(detail::ReadVector(v, 3, ctx)); }
};
// Colours are vec4: [r, g, b, a], [r, g, b] or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<glm::vec4> {
    static void Read(const nlohmann::json& v, glm::vec4& out, ReadContext& ctx) { out = detail::ReadVector(v, 4, ctx); }
};
// Rotations are Euler angles in degrees: [x, y, z], turned about Z, then X,
// then Y (engine/scene/EulerAngles.h).
template <>
struct FieldCodec<glm::quat> {
    static void Read(const nlohmann::json& v, glm::quat& out, ReadContext& ctx) {
        out = EulerToQuat(glm::vec3(detail::ReadVector(v, 3, ctx)));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& v, std::vector<T>& out, ReadContext& ctx) {
        const size_t n = detail::ReadListSize(v, ctx);
        out.clear();
        out.resize(n);
        for (size_t i = 0; i < n; ++i) FieldCodec<T>::Read(detail::ListItem(v, i), out[i], ctx);
    }
};

// std::vector<bool> hands out proxies, not bool&, so it reads element by element.
template <>
struct FieldCodec<std::vector<bool>> {
    static void Read(const nlohmann::json& v, std::vector<bool>& out, ReadContext& ctx) {
        const size_t n = detail::ReadListSize(v, ctx);
        out.assign(n, false);
        for (size_t i = 0; i < n; ++i) out[i] = detail::ReadBool(detail::ListItem(v, i), ctx);
    }
};

// References to objects of the same file: "#id" or null. Ref<SceneObject>
// takes the object, Ref<Transform> its transform, other types the first
// component of that type on it.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& v, Ref<T>& out, ReadContext& ctx) {
        SceneObject* o = detail::ReadObjectRef(v, ctx);
        if (!o) { out = nullptr; return; }
        T* target = Resolve(*o);
        if (!target) ctx.Fail("the object named there has no " + detail::TypeNameFor(typeid(T)));
        out = target;
    }
    static T* Resolve(SceneObject& o);
};

// References to assets and templates: "@resource/path" or null.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const nlohmann::json& v, T*& out, ReadContext& ctx) {
        Asset* a = detail::ReadAssetRef(v, ctx);
        if (!a) { out = nullptr; return; }
        out = dynamic_cast<T*>(a);
        if (!out) ctx.Fail("the asset named there is not a " + detail::TypeNameFor(typeid(T)));
    }
};

// Plain pointers to components of the same file: "#id" or null. For
// references inside one template or scene, whose objects live and die together.
template <class T>
struct FieldCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const nlohmann::json& v, T*& out, ReadContext& ctx) {
        Ref<T> ref;
        FieldCodec<Ref<T>>::Read(v, ref, ctx);
        out = ref.Get();
    }
};

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {
template <class T>
T* FieldCodec<Ref<T>>::Resolve(SceneObject& o) {
    if constexpr (std::is_same_v<T, SceneObject>) return &o;
    else if constexpr (std::is_same_v<T, Transform>) return &o.GetTransform();
    else return o.GetComponent<T>();
}
}  // namespace engine
