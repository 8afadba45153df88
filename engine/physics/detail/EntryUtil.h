#pragma once
// Small helpers the world's implementation files share. Internal to
// engine/physics.
#include <algorithm>
#include <cmath>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>

namespace engine::detail {

// Every object joins every collision group; the pair filter decides.
constexpr int kAllGroups = -1;

template <class T>
void EraseValue(std::vector<T*>& v, const T* item) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it != v.end()) v.erase(it);
}

// Swap-removes an entry that keeps its own index into the vector.
template <class T>
void SwapRemove(std::vector<T*>& v, T& item) {
    const int i = item.liveIndex;
    if (i < 0 || i >= static_cast<int>(v.size()) || v[static_cast<size_t>(i)] != &item) return;
    T* last = v.back();
    v[static_cast<size_t>(i)] = last;
    last->liveIndex = i;
    v.pop_back();
    item.liveIndex = -1;
}

inline bool Close(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() > 1e-8f) return false;
    const btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(qa.dot(qb)) > 1.0f - 1e-7f;
}

inline bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-5f && d.y < 1e-5f && d.z < 1e-5f;
}

}  // namespace engine::detail
