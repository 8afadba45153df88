#!/usr/bin/env python3
"""Writes the road segment templates and road data assets under content/road/.

Segments are 100 long on +Z from their origin, lanes 4 wide side by side on X.
Each segment carries its obstacle places (ObstacleSpawnBounds with its place
markers and counts), the SegmentTrigger that hands cars to the next segment and
the ground collider with GameOver. Layers as in content/physics/README.md.
Run from the repository root: python3 tools/make_road_content.py
"""
import json
import os

# Renderers of the road: the models are tinted unit boxes (content/models/road, written by
# tools/make_model_content.py); the transforms size them and Road colours them from its colour sets.
SURFACE = {"type": "MeshRenderer", "fields": {"model": "@models/road/Surface"}}
DASHED = {"type": "MeshRenderer", "fields": {"model": "@models/road/DashedMark"}}
# The kerbs' low red and white stones, drawn at the foot of their (taller) colliders.
KERB = {"type": "MeshRenderer", "fields": {"model": "@models/road/Kerb"}}

ROOT = os.path.join(os.path.dirname(__file__), "..", "content", "road")
LANE_WIDTH = 4.0
LENGTH = 100.0
GROUND_MARGIN = 60.0  # ground contact beside the road, both sides together
# The drawn ground (model road/Ground, written by tools/make_model_content.py)
# reaches 220 to each side of the road's middle: past the fog's end (190 from
# the camera, where the ground has turned sky colour) wherever the camera
# follows the character, in a window of any shape. Its lip reaches 30 back
# under the previous segment; behind a level's first segment it is the ground
# the camera sees while it waits at the spawn point.
GROUND_HALF_WIDTH = 220.0
GROUND_LIP = 30.0
GROUND = {"type": "MeshRenderer", "fields": {"model": "@models/road/Ground"}}
# Beside the road contact lie wide side pieces, so that a character thrown
# off sideways still lands (a fall that misses the ground never ends). They
# are separate boxes: one huge box under the road makes every car's sweep
# against it dearer (the benchmark's frames took ~80% longer).
SIDE_CONTACT_WIDTH = 1000.0
TRIGGER_WIDTH = 40.0  # the segment trigger's width: the road (4 lanes, 16) and 12 each side

# Layers (content/physics/README.md).
LAYER_GROUND = 9
LAYER_CAR = 10
LAYER_ROAD_TRIGGER = 13
LAYER_ROAD_EDGE = 14
CAR_MASK = 1 << LAYER_CAR


def lane_boxes(split):
    """Boxes of one lane, centre Z relative to the lane object (at the segment origin).

    The centre height 1 lies inside the cars' body boxes (y 0.8 and up): the
    free-lane test uses a flat box at that height.
    """
    if not split:
        return [{"center": [0, 1.0, LENGTH / 2], "extents": [LANE_WIDTH / 2, 1.5, LENGTH / 2]}]
    half = LENGTH / 4
    return [{"center": [0, 1.0, half], "extents": [LANE_WIDTH / 2, 1.5, half]},
            {"center": [0, 1.0, 3 * half], "extents": [LANE_WIDTH / 2, 1.5, half]}]


def segment(name, lanes, split_lanes, destructible, indestructible, counts):
    xs = [(i - (lanes - 1) / 2) * LANE_WIDTH for i in range(lanes)]
    children = []
    lane_ids = [f"lane{i}" for i in range(lanes)]
    for i, x in enumerate(xs):
        boxes = lane_boxes(i in split_lanes)
        for b in boxes:
            b["center"][0] = x  # X and Y are world values; only Z follows the segment
        fields = {"m_LaneSegments": boxes}
        if i > 0:
            fields["m_LeftLane"] = "#" + lane_ids[i - 1]
        if i + 1 < lanes:
            fields["m_RightLane"] = "#" + lane_ids[i + 1]
        children.append({"name": f"Lane{i}", "id": lane_ids[i], "position": [x, 0, 0],
                         "components": [{"type": "RoadLane", "fields": fields}]})
    markup = {"name": "Markup", "id": "markup",
              "components": [{"type": "RoadMarkup", "fields": {
                  "m_MarkupWidth": LANE_WIDTH * lanes, "m_LaneDims": [LANE_WIDTH, LENGTH],
                  "m_MarkupLength": LENGTH, "m_Lanes": ["#" + i for i in lane_ids]}}],
              "children": children}
    width = LANE_WIDTH * lanes
    asphalt = [{"name": f"Asphalt{i}", "id": f"asphalt{i}", "position": [x, 0, LENGTH / 2],
                "scale": [LANE_WIDTH, 0.1, LENGTH], "components": [SURFACE]}
               for i, x in enumerate(xs)]
    marks = [{"name": f"Mark{i}", "id": f"mark{i}", "position": [x - LANE_WIDTH / 2, 0.06, LENGTH / 2],
              "scale": [0.15, 0.02, LENGTH], "components": [DASHED]}
             for i, x in enumerate(xs) if i > 0]
    edges = [{"name": f"Edge{side}", "id": f"edge{side}", "position": [s * width / 2, 0.06, LENGTH / 2],
              "scale": [0.3, 0.02, LENGTH], "components": [SURFACE]}
             for side, s in (("L", -1), ("R", 1))]
    ground = {"name": "Ground", "id": "ground", "components": [GROUND]}
    places = []
    for k, (lane, z) in enumerate(destructible):
        places.append({"name": f"DestructiblePlace{k}", "id": f"dplace{k}", "position": [xs[lane], 0, z],
                       "components": [{"type": "DestructableObstacle"}]})
    for k, (lane, z) in enumerate(indestructible):
        places.append({"name": f"IndestructiblePlace{k}", "id": f"iplace{k}", "position": [xs[lane], 0, z],
                       "components": [{"type": "IndestructableObstacle"}]})
    obstacles = {"name": "ObstaclePlaces", "id": "obstacles", "components": [{"type": "ObstacleSpawnBounds", "fields": {
        "_parent": "#root",
        "_destructableObstacleList": "@obstacles/DestructableObstacleDataList",
        "_indestructableObstacleList": "@obstacles/IndestructableObstacleDataList",
        "_destructablePointsList": [f"#dplace{k}" for k in range(len(destructible))],
        "_indestructablePointsList": [f"#iplace{k}" for k in range(len(indestructible))],
        "_destructableObstacleCount": counts[0], "_indestructableObstacleCount": counts[1]}}],
        "children": places}
    # Covers the segment's length and more than the widest road: a car leaving
    # it at the far end is handed to the next segment's lanes. Lanes meet index
    # by index, so a car from the outer lane of a wider segment drives on
    # beside a narrower one; it must still pass through the trigger.
    trigger = {"name": "SegmentTrigger", "layer": LAYER_ROAD_TRIGGER, "components": [
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [TRIGGER_WIDTH, 4, LENGTH],
                                           "center": [0, 2, LENGTH / 2]}},
        {"type": "SegmentTrigger", "fields": {"m_Road": "#root", "m_Mask": CAR_MASK}}]}
    # The road contact: 2 thick (top at y 0) so a falling character cannot pass through in one step.
    ground_collider = {"name": "GroundCollider", "layer": LAYER_GROUND, "position": [0, -1, LENGTH / 2],
                       "components": [{"type": "BoxCollider", "fields": {"size": [width + GROUND_MARGIN, 2, LENGTH]}}] +
                                     [{"type": "BoxCollider", "fields": {
                                         "size": [SIDE_CONTACT_WIDTH, 2, LENGTH],
                                         "center": [s * ((width + GROUND_MARGIN) / 2 + SIDE_CONTACT_WIDTH / 2), 0, 0]}}
                                      for s in (-1, 1)] +
                                     [{"type": "GameOver"}]}
    # Kerbs along both road edges keep the player's car on the road (they
    # collide with cars only: the character and every trigger pass them).
    kerbs = [{"name": f"RoadEdge{side}", "layer": LAYER_ROAD_EDGE, "position": [s * (width / 2 + 0.3), 1.5, LENGTH / 2],
              "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 3, LENGTH]}},
                             KERB]}
             for side, s in (("L", -1), ("R", 1))]
    # Trees and rocks beside the road (drawn only): they pass by and show the speed.
    scenery = [{"name": f"Roadside{side}", "position": [s * (width / 2 + 1.5), 0, 0],
                "components": [{"type": "MeshRenderer", "fields": {"model": f"@models/road/Roadside{side}"}}]}
               for side, s in (("L", -1), ("R", 1))]
    # Car spawn areas: boxes given by position and scale, cars heading +Z.
    spawns = [{"name": f"CarSpawnArea{k}", "id": f"spawn{k}", "position": [0, 0, z],
               "scale": [width - LANE_WIDTH / 2, 1, LENGTH / 2 - 4],
               "components": [{"type": "CarSpawnBounds"}]} for k, z in enumerate((LENGTH / 4, 3 * LENGTH / 4))]
    root = {"name": name, "id": "root", "components": [{"type": "Road", "fields": {
        "_roadLineAsphalt": ["#" + a["id"] for a in asphalt],
        "_roadMark": ["#" + m["id"] for m in marks + edges],
        "_groundColor": "#ground", "m_RoadMarkup": "#markup",
        "_carSpawnBounds": ["#" + a["id"] for a in spawns]}}],
        "children": [markup] + asphalt + marks + edges + spawns + [ground, ground_collider] + kerbs + [trigger, obstacles]
        + scenery}
    return {"template": root}


# name: (lanes, split lanes, destructible places, indestructible places,
#        (destructible count, indestructible count)); places are (lane, z).
# Every segment has the same four lanes at the same X, so each lane runs on
# into the same lane of the next segment and its chain of cars and obstacles
# with it (a lane that met a segment with fewer or shifted lanes would merge
# its traffic into a neighbour's chain unseen). Segments differ in their lane
# closures (split lanes end at each box's far end), obstacles and colours.
# Counts stay below the lane count, so a segment never has every lane blocked
# at once, and indestructible places of one segment lie on different lanes or
# far apart in z, so traffic always finds a way around.
SEGMENTS = {
    "SegmentOpen": (4, {1}, [(0, 30), (2, 70), (1, 85), (3, 60)], [(1, 55), (2, 20)], (2, 1)),
    "SegmentMixed": (4, {0, 3}, [(1, 20), (2, 60), (3, 85), (0, 75)], [(0, 40), (3, 15), (2, 90)], (2, 1)),
    "SegmentBarriers": (4, {2}, [(0, 25), (3, 50), (1, 80), (3, 10)], [(2, 35), (3, 75), (0, 90)], (2, 2)),
    "SegmentNarrowing": (4, {1, 2}, [(0, 50), (3, 70)], [(3, 30), (1, 65), (2, 90)], (1, 1)),
}

# Colour indices are drawn from the first entry of the list in use and stay in
# force across the switch to the second list, so every ColorData has lists of
# the same lengths.
COLORS = {
    "ColorDataDay": {
        "_materialsRoadAsphaltList": ["#3a3f47", "#44474f", "#353a40", "#4a4d55"],
        "_materialsRoadMark": ["#f5f1e6", "#ffd34d", "#e9eef2"],
        "_materialsGroundColorList": ["#7cc36a", "#a3d36b", "#e0c27a", "#6fb7a8", "#c9a36b"],
    },
    "ColorDataDusk": {
        "_materialsRoadAsphaltList": ["#2e2a3a", "#3a3245", "#26303b", "#33363f"],
        "_materialsRoadMark": ["#ffb347", "#ff6f91", "#f9f871"],
        "_materialsGroundColorList": ["#c06c84", "#6c5b7b", "#355c7d", "#f67280", "#8e7dbe"],
    },
}


def write(path, obj):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(obj, f, indent=2)
        f.write("\n")


def main():
    for name, (lanes, split, d, i, counts) in SEGMENTS.items():
        write(f"segments/{name}.json", segment(name, lanes, split, d, i, counts))
    # The distance marker SpawnPoint lays every 1000 units; its looks and
    # label belong to the distance display.
    write("DistanceMarker.json", {"template": {"name": "DistanceMarker", "components": [
        {"type": "MeshRenderer", "fields": {"model": "@models/DistanceMarker"}}]}})
    for name, lists in COLORS.items():
        write(f"{name}.json", {"asset": "ColorData", "fields": lists})
    data = {
        "RoadDataOpen": ("SegmentOpen", "ColorDataDay", 6, 9),
        "RoadDataMixed": ("SegmentMixed", "ColorDataDay", 8, 11),
        "RoadDataBarriers": ("SegmentBarriers", "ColorDataDay", 9, 13),
        "RoadDataNarrowingFar": ("SegmentNarrowing", "ColorDataDusk", 10, 13),
        "RoadDataBarriersFar": ("SegmentBarriers", "ColorDataDusk", 11, 15),
        "RoadDataOpenFar": ("SegmentOpen", "ColorDataDusk", 8, 11),
    }
    for name, (seg, colors, lo, hi) in data.items():
        write(f"{name}.json", {"asset": "RoadData", "fields": {
            "_prefab": f"@road/segments/{seg}", "_colorData": f"@road/{colors}",
            "_minCarsPerSegment": lo, "_maxCarsPerSegment": hi}})
    # The colours of a stretch come from the first entry of its list.
    write("RoadDataListStart.json", {"asset": "RoadDataList", "fields": {"_listRoadSegment": [
        "@road/RoadDataMixed", "@road/RoadDataOpen", "@road/RoadDataBarriers"]}})
    write("RoadDataListFar.json", {"asset": "RoadDataList", "fields": {"_listRoadSegment": [
        "@road/RoadDataNarrowingFar", "@road/RoadDataBarriersFar", "@road/RoadDataOpenFar"]}})


if __name__ == "__main__":
    main()
