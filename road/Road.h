#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "core/pooling/GenericPoolElement.h"

namespace engine {
class MeshRenderer;
class MaterialPropertyBlock;
class Renderer;
}  // namespace engine
namespace Generator {
class RoadData;
struct ColorIndexData;
}  // namespace Generator
namespace Spawning {
class CarSpawnBounds;
}
namespace Obstacle {
class ObstacleSpawnBounds;
}

namespace Levels {

class RoadMarkup;

// One straight pooled piece of the endless road. When placed it is
// coloured, its lanes are initialised and chained to the segment behind, its
// obstacles are placed and traffic is requested for it.
class Road final : public Pooling::GenericPoolElement {
public:
    std::vector<engine::MeshRenderer*> _roadLineAsphalt;
    std::vector<engine::MeshRenderer*> _roadMark;
    engine::MeshRenderer* _groundColor = nullptr;
    std::vector<Spawning::CarSpawnBounds*> _carSpawnBounds;
    RoadMarkup* m_RoadMarkup = nullptr;

    const std::vector<engine::MeshRenderer*>& RoadLineAsphalt() const { return _roadLineAsphalt; }
    const std::vector<engine::MeshRenderer*>& RoadMark() const { return _roadMark; }
    engine::MeshRenderer* GroundRenderer() const { return _groundColor; }
    Generator::RoadData* GetRoadData() const { return m_RoadData; }
    glm::vec3 Position() const;
    RoadMarkup* Markup() const { return m_RoadMarkup; }
    Road* Next() const;
    Road* Prev() const;

    void Init(Road* prev, Generator::RoadData* data, const Generator::ColorIndexData& ciData);
    void ApplyColors(const Generator::ColorIndexData& data);
    static void SetPropertyBlock(const std::vector<engine::MeshRenderer*>& renderers,
                                 const engine::MaterialPropertyBlock& block);
    void SetNext(Road* next);
    void SetPrev(Road* prev);

    void Commission() override;
    void Decommission(bool bForce) override;

    // The obstacle placement of this segment, when it has one.
    Obstacle::ObstacleSpawnBounds* ObstacleSpawner() const { return m_ObstacleSpawner; }

protected:
    void Awake() override;

private:
    Generator::RoadData* m_RoadData = nullptr;
    Obstacle::ObstacleSpawnBounds* m_ObstacleSpawner = nullptr;
};

}  // namespace Levels
