#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/content/Asset.h"

namespace engine {
class Template;
}

namespace Generator {

// Colour lists for segments of one kind; the lists may differ in length.
class ColorData final : public engine::Asset {
public:
    std::vector<glm::vec4> _materialsRoadAsphaltList;
    std::vector<glm::vec4> _materialsRoadMark;
    std::vector<glm::vec4> _materialsGroundColorList;

    const std::vector<glm::vec4>& MaterialsRoadAsphaltList() const { return _materialsRoadAsphaltList; }
    const std::vector<glm::vec4>& MaterialsRoadMark() const { return _materialsRoadMark; }
    const std::vector<glm::vec4>& MaterialsGroundColorList() const { return _materialsGroundColorList; }

    // Makes the shared colour block of every colour now, so that placing a
    // segment during a run never creates one.
    void OnLoaded() override;
};

// Indices into the three lists of a ColorData.
struct ColorIndexData {
    int AsphaltColor = 0;
    int RoadMarkColor = 0;
    int GroundColor = 0;
};

// One kind of road segment: its template, colours and traffic per segment.
class RoadData final : public engine::Asset {
public:
    engine::Template* _prefab = nullptr;
    ColorData* _colorData = nullptr;
    int _minCarsPerSegment = 10;
    int _maxCarsPerSegment = 10;

    engine::Template* Prefab() const { return _prefab; }
    Generator::ColorData* GetColorData() const { return _colorData; }
    int MinCarsPerSegment() const { return _minCarsPerSegment; }
    int MaxCarsPerSegment() const { return _maxCarsPerSegment; }
};

class RoadDataList final : public engine::Asset {
public:
    std::vector<RoadData*> _listRoadSegment;
    const std::vector<RoadData*>& ListRoadSegment() const { return _listRoadSegment; }
};

}  // namespace Generator
