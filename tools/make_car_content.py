#!/usr/bin/env python3
"""Writes the car templates and their body meshes, and points each catalogue
car's `_prefab` at its template.

    tools/make_car_content.py            # rewrite content/cars/templates, meshes, _prefab
    tools/make_car_content.py --check    # exit 1 when the files differ from what it would write

Layout of every template (see content/cars/README.md for the why):
- the root (layer 10, the car layer) carries CarController, LaneHolder, two
  CarLinks (active, old) and the CharacterMover `_cc`; the root's position
  is the middle of the body's footprint, at height 0.8;
- "Body" (layer 10): the MeshCollider of the body box (one per car, so the
  bounds grow by 1.15 once);
- "Model", the root of what is drawn of the car, at road level under the
  root: "BodyMesh" and "Cabin", its two MeshRenderers (the highlight
  renderers); the models are content/models/cars (tools/make_model_content.py).
  The landing shake turns it and the squash scales it, so colliders stay out
  of it;
- on the root also the skid curve (CurveSkidding), the landing shake
  (CarLandingShake) and the squash (CarSquashEffect);
- "Shadow": a BlobShadow on the road under the car;
- "CrashTrigger" (layer 12): a trigger box 0.1 larger than the body on each
  side, a kinematic Rigidbody (so the trigger sees static colliders) and
  the CrashTrigger component;
- "PlayerAttachmentPoint" on the roof, and inactive objects for the
  warning sign (its model), the two new-car labels (text), the skid marks
  (a flat trail behind each rear wheel) and the hook trace;
- "StealCarProgressBar" (inactive until a steal shows it): a canvas and the
  StealProgressBar; below it "Widget", a rectangle that a world anchor keeps
  over the roof, with the bar (a radial fill in a ring and a line fill in a
  track) and the done mark (a check), both inactive; the bar runs out over
  the car's steal time.
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
from content_files import dump, write_or_check  # noqa: E402
CARS = ROOT / "content" / "cars"

BODY_BOTTOM = -0.55   # body underside relative to the root (0.25 above the road at y 0.8)
MOVER_BOTTOM = -0.75  # capsule underside relative to the root (0.05 above the road)
ROOT_HEIGHT = 0.8     # the root rides this far above the road
TRIGGER_MARGIN = 0.1  # crash trigger reach beyond the body, each side
SKID_HEIGHT = 0.08    # skid marks lie this far above the road: over the asphalt (0.05) and its lines (0.07)
CAR_LAYER = 10
TRIGGER_LAYER = 12

# id: (template name, width, height, length, conduct, AI tunables)
CARS_TABLE = {
    "sedan":     ("Sedan",     2.0, 1.40, 4.6, "Evasion",      dict(detect=10)),
    "hatchback": ("Hatchback", 1.9, 1.50, 3.9, "Braking",      dict(detect=10)),
    "taxi":      ("Taxi",      2.0, 1.50, 4.8, "Evasion",      dict(detect=10)),
    "pickup":    ("Pickup",    2.2, 1.80, 5.4, "Braking",      dict(detect=11)),
    "van":       ("Van",       2.2, 2.40, 5.2, "Acceleration", dict(detect=11)),
    "coupe":     ("Coupe",     1.9, 1.15, 4.2, "Evasion",      dict(detect=12)),
    "bus":       ("Bus",       2.6, 3.20, 11.0, "Acceleration", dict(detect=12, penalty=2, retry=0.5)),
    "muscle":    ("Muscle",    2.0, 1.30, 4.9, "Braking",      dict(detect=12)),
}


def r(x):
    return round(x, 4)


def box_mesh(w, h, l):
    x, y, z = w / 2, h / 2, l / 2
    v = [[-x, -y, -z], [x, -y, -z], [x, y, -z], [-x, y, -z],
         [-x, -y, z], [x, -y, z], [x, y, z], [-x, y, z]]
    # Outward-facing triangles (counter-clockwise seen from outside).
    idx = [0, 2, 1, 0, 3, 2,   # back  (-z)
           4, 5, 6, 4, 6, 7,   # front (+z)
           0, 4, 7, 0, 7, 3,   # left  (-x)
           1, 2, 6, 1, 6, 5,   # right (+x)
           0, 1, 5, 0, 5, 4,   # bottom (-y)
           3, 7, 6, 3, 6, 2]   # top (+y)
    return {"asset": "Mesh", "fields": {"vertices": [[r(c) for c in p] for p in v], "indices": idx}}


# The labels and marks drawn by the renderer: the new-car label's text, the
# warning sign's model and the rear wheels' skid trails lying on the road.
NEW_CAR_TEXT = {"type": "TextRenderer", "fields": {"text": "NEW CAR", "characterSize": 0.8, "color": "#ffe14d"}}
# The marks last long enough to show a skid's swing or two behind the car.
SKID_TRAIL = {"type": "TrailRenderer", "fields": {
    "time": 3.0, "startWidth": 0.26, "endWidth": 0.26, "startColor": [0.08, 0.08, 0.09, 0.7],
    "endColor": [0.08, 0.08, 0.09, 0.0], "minVertexDistance": 0.3, "flat": True}}


# The feel of a car (see content/cars/README.md for the measurements).
# Skid: a push to the side that swings from one side to the other and back
# every SKID_PERIOD seconds, looping; the timer of a car goes on from skid to
# skid, so any part of the swing can start a skid.
SKID_PERIOD = 2.0
SKID_POWER = 1.3
SKID_SLOWDOWN = 0.1


def skid_curve(period):
    w = 6.2832 / period  # the slope of a sine of that period at its zero crossings
    q = period / 4
    return {"wrap": "loop", "keys": [
        [0, 1, 0, 0], [r(q), 0, r(-w), r(-w)], [r(2 * q), -1, 0, 0], [r(3 * q), 0, r(w), r(w)], [r(period), 1, 0, 0]]}


# Landing: the model snaps round by up to a few degrees and settles; width
# and height bounce against each other, lowest just after the touch.
SHAKE = {"keys": [[0, 0], [0.08, 0.6], [0.25, -0.4], [0.45, 0.22], [0.65, -0.1], [1, 0]]}
SHAKE_POWER = 10
SHAKE_DURATION = 0.8
SQUASH_X = {"keys": [[0, 1], [0.15, 1.08], [0.4, 0.96], [0.65, 1.02], [1, 1]]}
SQUASH_Y = {"keys": [[0, 1], [0.15, 0.84], [0.4, 1.06], [0.65, 0.98], [1, 1]]}
SQUASH_DURATION = 0.6


def with_components(obj, components):
    obj["components"] = components
    return obj


def plain(name, oid, pos, active=False, children=None):
    o = {"name": name, "id": oid, "position": [r(c) for c in pos]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor_min), "anchorMax": list(anchor_max), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def image(color, shape="rect", fill=None, radius=None):
    fields = {"color": color, "shape": shape}
    if fill:
        fields["fillMethod"] = fill
    if radius is not None:
        fields["cornerRadius"] = radius
    return {"type": "Image", "fields": fields}


def ui(name, oid, components, active=True, children=None):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def steal_bar(top, zc, steal_time):
    # The bar is a screen-space widget of the car's own: a canvas on the root
    # of the widget (hidden until a steal shows it) and below it one
    # rectangle that a world anchor keeps over the head of the character on
    # the roof, so it never hides the character. Every car in the
    # pool carries one, so a steal only switches objects on and off.
    centre = (0.5, 0.5)
    left = (0, 0.5)
    stretch = ((0, 0), (1, 1))
    fill_car = ui("FillCarImage", "fillCarImage", [
        rect(centre, centre, centre, (0, 0), (96, 96)), image("#ffd23f", "circle", "radial")])
    car_ring = ui("CarRing", None, [
        rect(left, left, left, (0, 0), (120, 120)), image("#1b2233e0", "circle")], children=[fill_car])
    fill_line = ui("FillLineImage", "fillLineImage", [
        rect(*stretch, centre, (0, 0), (-16, -16)), image("#ffd23f", "roundedRect", "horizontal", 14)])
    track = ui("Track", None, [
        rect(left, left, left, (96, 0), (224, 52)), image("#1b2233e0", "roundedRect", radius=26)],
        children=[fill_line])
    progress = ui("ProgressBar", "progressBar", [rect(*stretch, centre, (0, 0), (0, 0))],
                  active=False, children=[track, car_ring])
    done = ui("ImageDone", "imageDone", [rect(centre, centre, centre, (0, 0), (120, 120)),
                                         image("#1b2233e0", "circle")], active=False, children=[
        ui("Check", None, [rect(*stretch, centre, (0, 0), (-28, -28)), image("#5ee27a", "check")])])
    widget = ui("Widget", "stealBarWidget", [
        rect((0, 0), (0, 0), (0.5, 0), (0, 0), (320, 120)),
        {"type": "WorldAnchor", "fields": {"target": "#root", "worldPoint": [0, r(top + 2.3), r(zc)],
                                          "margin": 20, "keepOnScreen": False}},
    ], children=[progress, done])
    bar = plain("StealCarProgressBar", "stealCarProgressBar", (0, top + 2.4, zc), children=[widget])
    bar["components"] = [
        {"type": "Canvas", "fields": {"matchWidthOrHeight": 0.5, "sortOrder": -1}},
        {"type": "StealProgressBar", "fields": {
            "_prefab": "#stealCarProgressBar",
            "_progressBar": "#progressBar",
            "_imageDone": "#imageDone",
            "_fillCarImage": {"_image": "#fillCarImage"},
            "_fillLineImage": {"_image": "#fillLineImage"},
            "_fillDuration": steal_time,
        }}]
    return bar


def template(car_id, name, w, h, l, conduct, ai, steal_time):
    zc = 0.0                            # the root is the middle of the body
    yc = BODY_BOTTOM + h / 2            # body centre height
    top = BODY_BOTTOM + h               # roof
    mover_h = top - MOVER_BOTTOM
    mover_r = min(w / 2 - 0.1, mover_h / 2)
    fields = {
        "_carData": f"@cars/{car_id}",
        "_carConductData": f"@cars/conduct/{conduct}",
        "_cc": "#root",
        "_crashTrigger": "#crashTrigger",
        "_playerAttachmentPoint": "#attachmentPoint",
        "_colliders": ["#body"],
        "_highlightRenderers": ["#bodyMesh", "#cabin"],
        "_skidmarks": "#skidmarks",
        "_warning": "#warning",
        "_newCarLabel": "#newCarLabel",
        "_newCarInGalleryLabel": "#newCarInGalleryLabel",
        "_hookTrace": "#hookTrace",
        "_stealCarProgressBar": "#stealCarProgressBar",
        "_curve": "#root",
        "_forwardDetectionDistance": ai.get("detect", 10),
        "_forwardMinDistance": ai.get("minimum", 4),
        "_slowdownSpeed": ai.get("slowdown", 1),
        "_playerMoveDirectionChangeSpeed": 50,
        "_aiMoveDirectionChangeSpeed": ai.get("change", 5),
        "_cornerSpeedPenalty": ai.get("penalty", 1),
        "m_MinManeuveringRetryTime": ai.get("retry", 0.25),
        "_slowdownFactor": 0.05,
    }
    root = {
        "name": name,
        "id": "root",
        "layer": CAR_LAYER,
        "components": [
            {"type": "CarController", "fields": fields},
            {"type": "LaneHolder", "fields": {"m_LaneTolerance": 0.1}},
            {"type": "CarLink", "fields": {"m_LinkId": "active"}},
            {"type": "CarLink", "fields": {"m_LinkId": "old"}},
            {"type": "CharacterMover", "fields": {
                "radius": r(mover_r), "height": r(mover_h),
                "center": [0, r(MOVER_BOTTOM + mover_h / 2), r(zc)],
                "skinWidth": 0.02, "slopeLimit": 45, "minMoveDistance": 0}},
            {"type": "CurveSkidding", "fields": {
                "_lerpCurve": skid_curve(SKID_PERIOD), "_power": SKID_POWER, "_slowdownMultiplier": SKID_SLOWDOWN}},
            {"type": "CarLandingShake", "fields": {
                "_shakeCurve": SHAKE, "_shakePower": SHAKE_POWER, "_animDuration": SHAKE_DURATION,
                "_carController": "#root", "_transform": "#model"}},
            {"type": "CarSquashEffect", "fields": {
                "_duration": SQUASH_DURATION, "_xScale": SQUASH_X, "_yScale": SQUASH_Y,
                "_manipulationObj": "#model", "_carController": "#root"}},
        ],
        "children": [
            {"name": "Body", "id": "body", "layer": CAR_LAYER, "position": [0, r(yc), r(zc)],
             "components": [
                 {"type": "MeshCollider", "fields": {"mesh": f"@cars/meshes/{name}Body", "convex": True}}]},
            {"name": "Model", "id": "model", "position": [0, r(-ROOT_HEIGHT), r(zc)], "children": [
                {"name": "BodyMesh", "id": "bodyMesh", "position": [0, r(yc + ROOT_HEIGHT), 0],
                 "components": [{"type": "MeshRenderer", "fields": {"model": f"@models/cars/{name}Body"}}]},
                {"name": "Cabin", "id": "cabin", "position": [0, r(top + 0.3 + ROOT_HEIGHT), r(-0.1 * l)],
                 "components": [{"type": "MeshRenderer", "fields": {"model": f"@models/cars/{name}Cabin"}}]}]},
            {"name": "Shadow", "id": "shadow", "position": [0, r(-ROOT_HEIGHT), r(zc)],
             "components": [{"type": "BlobShadow", "fields": {"size": [r(w + 0.6), r(l + 0.8)], "opacity": 0.5}}]},
            {"name": "CrashTrigger", "id": "crashTrigger", "layer": TRIGGER_LAYER, "position": [0, r(yc), r(zc)],
             "components": [
                 {"type": "BoxCollider", "fields": {
                     "isTrigger": True,
                     "size": [r(w + 2 * TRIGGER_MARGIN), r(h), r(l + 2 * TRIGGER_MARGIN)]}},
                 {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                 {"type": "CrashTrigger"}]},
            plain("PlayerAttachmentPoint", "attachmentPoint", (0, top, zc), active=True),
            with_components(plain("Warning", "warning", (0, top + 1.2, zc)),
                            [{"type": "MeshRenderer", "fields": {"model": "@models/WarningSign"}}]),
            with_components(plain("NewCarLabel", "newCarLabel", (0, top + 1.8, zc)), [NEW_CAR_TEXT]),
            with_components(plain("NewCarInGalleryLabel", "newCarInGalleryLabel", (0, top + 1.8, zc)), [NEW_CAR_TEXT]),
            plain("Skidmarks", "skidmarks", (0, r(SKID_HEIGHT - ROOT_HEIGHT), 0), children=[
                {"name": f"Skid{side}", "position": [r(sx * (w / 2 - 0.14)), 0, r(-(l / 2 - 0.85))],
                 "components": [SKID_TRAIL]} for side, sx in (("L", -1), ("R", 1))]),
            plain("HookTrace", "hookTrace", (0, top, zc)),
            steal_bar(top, zc, steal_time),
        ],
    }
    return {"template": root}



def with_prefab(car_json, prefab):
    # Keeps the field order of the file; _prefab goes right after _id.
    fields = car_json["fields"]
    out = {}
    for k, v in fields.items():
        if k == "_prefab":
            continue
        out[k] = v
        if k == "_id":
            out["_prefab"] = prefab
    if "_prefab" not in out:
        out["_prefab"] = prefab
    car_json = dict(car_json)
    car_json["fields"] = out
    return car_json


def outputs():
    files = {}
    for car_id, (name, w, h, l, conduct, ai) in CARS_TABLE.items():
        files[CARS / "meshes" / f"{name}Body.json"] = dump(box_mesh(w, h, l))
        car_path = CARS / f"{car_id}.json"
        car = json.loads(car_path.read_text())
        steal_time = car["fields"].get("_stealTime", 0)
        files[CARS / "templates" / f"{name}.json"] = dump(template(car_id, name, w, h, l, conduct, ai, steal_time))
        files[car_path] = dump(with_prefab(car, f"@cars/templates/{name}"))
    return files


def main():
    return write_or_check(outputs())


if __name__ == "__main__":
    sys.exit(main())
