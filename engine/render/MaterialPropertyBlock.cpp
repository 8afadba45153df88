/*
 * Keeps property overrides in a small unsorted array searched by id, with each entry tagged as
 * colour or float so that a typed read succeeds only for the kind last written.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include <stdexcept>

namespace engine {

void MaterialPropertyBlock::Set(int id, const glm::vec4& v, bool isColor) {
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == id) {
            // The kind is replaced too: after SetFloat(5, 1) and SetColor(5, c), GetFloat(5)
            // returns false.
            entries_[i] = {id, isColor, v};
            return;
        }
    // Reached only for a new id, so a full block still accepts changes to ids it holds.
    if (count_ == kCapacity) throw std::length_error("MaterialPropertyBlock: more than 8 properties");
    entries_[count_++] = {id, isColor, v};
}

bool MaterialPropertyBlock::GetFloat(int id, float& out) const {
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == id && !entries_[i].isColor) {
            out = entries_[i].value.x;
            return true;
        }
    return false;
}

bool MaterialPropertyBlock::GetColor(int id, glm::vec4& out) const {
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == id && entries_[i].isColor) {
            out = entries_[i].value;
            return true;
        }
    return false;
}

bool MaterialPropertyBlock::HasProperty(int id) const {
    for (int i = 0; i < count_; ++i)
        if (entries_[i].id == id) return true;
    return false;
}

}  // namespace engine
