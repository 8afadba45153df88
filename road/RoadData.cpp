/*
 * Registers the road assets with the content system and prepares their shared colour blocks at
 * load time, which Road::ApplyColors later looks up by colour value.
 */
#include "road/RoadData.h"

#include "core/util/MaterialBlockLookup.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"

namespace Generator {

using engine::TypeRegistry;

LR_REGISTER_TYPE(TypeRegistry::Asset<ColorData>("ColorData")
                     .Field("_materialsRoadAsphaltList", &ColorData::_materialsRoadAsphaltList)
                     .Field("_materialsRoadMark", &ColorData::_materialsRoadMark)
                     .Field("_materialsGroundColorList", &ColorData::_materialsGroundColorList));
LR_REGISTER_TYPE(TypeRegistry::Asset<RoadData>("RoadData")
                     .Field("_prefab", &RoadData::_prefab)
                     .Field("_colorData", &RoadData::_colorData)
                     .Field("_minCarsPerSegment", &RoadData::_minCarsPerSegment)
                     .Field("_maxCarsPerSegment", &RoadData::_maxCarsPerSegment));
LR_REGISTER_TYPE(TypeRegistry::Asset<RoadDataList>("RoadDataList").Field("_listRoadSegment", &RoadDataList::_listRoadSegment));

void ColorData::OnLoaded() {
    // Goes through pointers to the three lists, so none is copied. The returned block is dropped
    // on purpose: the call is made for its side effect of creating the block, and a colour that
    // appears in several lists simply asks for the same block again.
    for (const auto* list : {&_materialsRoadAsphaltList, &_materialsRoadMark, &_materialsGroundColorList})
        for (const glm::vec4& c : *list) Utility::MaterialBlockLookup::GetSharedColorBlock(c);
}

}  // namespace Generator
