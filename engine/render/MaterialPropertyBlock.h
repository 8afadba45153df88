#pragma once
#include <array>
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// Per-renderer overrides of material properties (colours and floats by
// shader property id). Fixed capacity: setting never allocates.
class MaterialPropertyBlock {
public:
    static constexpr int kCapacity = 8;

    void SetFloat(int id, float value) { Set(id, glm::vec4(value, 0, 0, 0), false); }
    void SetColor(int id, const glm::vec4& color) { Set(id, color, true); }
    bool GetFloat(int id, float& out) const;
    bool GetColor(int id, glm::vec4& out) const;
    bool HasProperty(int id) const;
    bool IsEmpty() const { return count_ == 0; }
    int Count() const { return count_; }
    void Clear() { count_ = 0; }

private:
    struct Entry {
        int id;
        bool isColor;
        glm::vec4 value;
    };
    void Set(int id, const glm::vec4& v, bool isColor);
    std::array<Entry, kCapacity> entries_{};
    int count_ = 0;
};

}  // namespace engine
