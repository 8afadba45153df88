#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/FieldCodec.h"
#include "engine/scene/Object.h"

namespace engine {

class ReadContext;

// One edited field of a registered type: its content name and how to read it.
struct FieldInfo {
    std::string name;
    std::function<void(void* object, const nlohmann::json& value, ReadContext& ctx)> read;
};

enum class TypeKind { Component, Asset, Struct };

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    TypeKind kind = TypeKind::Struct;
    std::function<std::unique_ptr<Object>()> create;  // components and assets
    std::vector<FieldInfo> fields;
    std::type_index baseType{typeid(void)};  // fields inherited from a registered base

    const FieldInfo* FindField(std::string_view field) const;
};

template <class T>
class TypeBuilder;

// Every component, asset and struct type that content files may name, with
// its edited fields. Defaults live in the C++ declarations; content only
// overrides. Types register themselves with LR_REGISTER_TYPE in their .cpp.
class TypeRegistry {
public:
    template <class T>
    static TypeBuilder<T> Component(const char* name) { return TypeBuilder<T>(Add<T>(name, TypeKind::Component)); }
    template <class T>
    static TypeBuilder<T> Asset(const char* name) { return TypeBuilder<T>(Add<T>(name, TypeKind::Asset)); }
    template <class T>
    static TypeBuilder<T> Struct(const char* name) { return TypeBuilder<T>(Add<T>(name, TypeKind::Struct)); }

    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    template <class T>
    static const TypeInfo* Find() { return Find(std::type_index(typeid(T))); }
    // Registered name of an object's dynamic type, else its class name.
    static std::string NameOf(const Object& object);
    static std::vector<const TypeInfo*> All();

    // Reads a JSON object's keys into fields of `object`; unknown keys are errors.
    static void ReadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, ReadContext& ctx);

private:
    template <class T>
    static TypeInfo& Add(const char* name, TypeKind kind) {
        TypeInfo& info = Insert(name, std::type_index(typeid(T)), kind);
        if constexpr (std::is_base_of_v<Object, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Object>(new T()); };
        return info;
    }
    static TypeInfo& Insert(const char* name, std::type_index type, TypeKind kind);
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F, class C>
    TypeBuilder& Field(const char* name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name, [member](void* obj, const nlohmann::json& v, ReadContext& ctx) {
                                    FieldCodec<F>::Read(v, static_cast<T*>(obj)->*member, ctx);
                                }});
        return *this;
    }
    // Inherits the fields of a registered base type.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = std::type_index(typeid(B));
        return *this;
    }
    operator bool() const { return true; }

private:
    TypeInfo& info_;
};

#define LR_CONCAT_INNER(a, b) a##b
#define LR_CONCAT(a, b) LR_CONCAT_INNER(a, b)
// Registers a type at program start:
//   LR_REGISTER_TYPE(TypeRegistry::Component<Foo>("Foo").Field("_speed", &Foo::_speed));
#define LR_REGISTER_TYPE(...) \
    static const bool LR_CONCAT(lr_registered_, __COUNTER__) = static_cast<bool>(__VA_ARGS__)

}  // namespace engine
