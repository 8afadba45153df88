#!/usr/bin/env python3
"""Writes the low-poly models of the game (content/models/*.json): every
catalogue car (a body and a cabin model per car, in its own colours), the
character's jointed parts and its hook, the road surface, its ground and lane markings, the obstacles
and the landing-area marker.

    tools/make_model_content.py            # rewrite content/models
    tools/make_model_content.py --check    # exit 1 when the files differ from what it would write

A model is a list of parts of built-in unit shapes (box, cylinder, sphere,
cone, disc, ring, wedge; each spans -0.5..0.5), placed in the space of the
renderer's object: "position", "size", "rotation" (degrees), "color",
"emission" and "tint" (the part takes the renderer's colour overrides: the
paint of a car, the colour sets of the road).

The car geometry follows tools/make_car_content.py: the Body renderer sits
at the middle of the body box (width x height x length, underside 0.25
above the road), the Cabin renderer 0.3 above the roof and 0.1 x length
behind the middle. The character stands on the roof, so the cabin is drawn
inside the top of the box, never above it.
"""
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
from content_files import dump, write_or_check  # noqa: E402
MODELS = ROOT / "content" / "models"
from make_car_content import CARS_TABLE, BODY_BOTTOM  # noqa: E402
from make_road_content import GROUND_HALF_WIDTH, GROUND_LIP, LENGTH as SEGMENT_LENGTH  # noqa: E402

ROOT_HEIGHT = 0.8                 # car roots ride at this height
BODY_UNDERSIDE = ROOT_HEIGHT + BODY_BOTTOM  # 0.25 above the road
WHEEL_RADIUS = 0.38

TYRE = "#22252b"
RIM = "#c9ced6"
GLASS = "#2b3d55"
BUMPER = "#3b4048"
HEADLIGHT = "#fff6d0"
TAILLIGHT = "#ff3b30"

# car id: paint, trim, cabin (length fraction, z shift as a fraction of the length,
# height fraction of the body box), extras
LOOKS = {
    "sedan":     dict(paint="#2f7de1", trim="#1c4f94", cabin=(0.46, 0.0, 0.38)),
    "hatchback": dict(paint="#36b37e", trim="#1f7a52", cabin=(0.55, 0.06, 0.42)),
    "taxi":      dict(paint="#ffc61a", trim="#2b2b2b", cabin=(0.46, 0.0, 0.38), roof_sign=True, checker=True),
    "pickup":    dict(paint="#e04a3a", trim="#8f2a20", cabin=(0.32, 0.25, 0.42), bed=True),
    "van":       dict(paint="#f2f2f2", trim="#3478c8", cabin=(0.78, 0.02, 0.5), stripe=True),
    "coupe":     dict(paint="#ff7a1a", trim="#b34a00", cabin=(0.38, 0.05, 0.36), spoiler=True),
    "bus":       dict(paint="#1fb5b0", trim="#f7f3e8", cabin=(0.92, 0.1, 0.5), stripe=True, bus=True),
    "muscle":    dict(paint="#8e44ad", trim="#f2f2f2", cabin=(0.36, -0.02, 0.34), stripes=True),
}


def r(x):
    return round(x, 4)


def part(shape, position, size, color, rotation=None, emission=None, tint=False):
    p = {"shape": shape, "position": [r(c) for c in position], "size": [r(c) for c in size], "color": color}
    if rotation:
        p["rotation"] = [r(c) for c in rotation]
    if emission:
        p["emission"] = emission
    if tint:
        p["tint"] = True
    return p


def model(parts):
    return {"asset": "Model", "fields": {"parts": parts}}


def car_body(car_id, w, h, l):
    look = LOOKS[car_id]
    cabin_frac = look["cabin"][2]
    lower_h = h * (1 - cabin_frac)        # painted lower body, from the underside up
    bottom = -h / 2                         # body underside in the Body's space
    wheel_y = WHEEL_RADIUS - (BODY_UNDERSIDE + h / 2)  # wheel centre on the road, in the Body's space
    parts = [
        part("box", (0, bottom + 0.08 + lower_h / 2, 0), (w, lower_h - 0.16, l), look["paint"], tint=True),
        part("box", (0, bottom + 0.1, 0), (w * 0.96, 0.2, l * 0.97), look["trim"]),  # sill
    ]
    # Bumpers and lights.
    bz = l / 2 + 0.06
    parts += [
        part("box", (0, bottom + 0.22, bz), (w * 1.02, 0.26, 0.16), BUMPER),
        part("box", (0, bottom + 0.22, -bz), (w * 1.02, 0.26, 0.16), BUMPER),
    ]
    ly = bottom + lower_h - 0.28
    for sx in (-1, 1):
        parts.append(part("box", (sx * (w / 2 - 0.3), ly, l / 2 + 0.01), (0.36, 0.18, 0.06), HEADLIGHT,
                          emission="#fff2b0"))
        parts.append(part("box", (sx * (w / 2 - 0.28), ly, -l / 2 - 0.01), (0.32, 0.16, 0.06), TAILLIGHT,
                          emission="#c01810"))
    # Wheels: cylinders turned onto the x axis.
    axles = [l / 2 - 0.85, -(l / 2 - 0.85)]
    if look.get("bus"):
        axles = [l / 2 - 1.6, -(l / 2 - 2.2), -(l / 2 - 3.6)]
    for z in axles:
        for sx in (-1, 1):
            x = sx * (w / 2 - 0.14)
            parts.append(part("cylinder", (x, wheel_y, z), (2 * WHEEL_RADIUS, 0.3, 2 * WHEEL_RADIUS), TYRE,
                              rotation=(0, 0, 90)))
            parts.append(part("cylinder", (x + sx * 0.02, wheel_y, z), (0.36, 0.3, 0.36), RIM, rotation=(0, 0, 90)))
    top_of_lower = bottom + lower_h
    if look.get("bed"):  # the pickup's open bed: side walls behind the cabin
        bed_len = l * 0.42
        bed_z = -l / 2 + bed_len / 2 + 0.1
        for sx in (-1, 1):
            parts.append(part("box", (sx * (w / 2 - 0.06), top_of_lower + 0.2, bed_z), (0.12, 0.4, bed_len),
                              look["paint"], tint=True))
        parts.append(part("box", (0, top_of_lower + 0.2, -l / 2 + 0.16), (w, 0.4, 0.12), look["paint"], tint=True))
        parts.append(part("box", (0, top_of_lower + 0.01, bed_z), (w - 0.3, 0.04, bed_len), "#4a3a30"))
    if look.get("stripe"):
        parts.append(part("box", (0, top_of_lower - 0.35, 0), (w + 0.02, 0.18, l * 0.9), look["trim"]))
    if look.get("stripes"):
        for sx in (-0.25, 0.25):
            parts.append(part("box", (sx, top_of_lower - 0.07, l * 0.22), (0.22, 0.02, l * 0.5), look["trim"]))
    if look.get("checker"):
        for i in range(6):
            parts.append(part("box", (w / 2 + 0.01, top_of_lower - 0.2, -l * 0.3 + i * l * 0.12), (0.02, 0.14, l * 0.06),
                              "#1a1a1a"))
            parts.append(part("box", (-w / 2 - 0.01, top_of_lower - 0.2, -l * 0.3 + i * l * 0.12), (0.02, 0.14, l * 0.06),
                              "#1a1a1a"))
    if look.get("spoiler"):
        parts.append(part("box", (0, top_of_lower + 0.22, -l / 2 + 0.2), (w * 0.9, 0.06, 0.35), look["trim"]))
        for sx in (-1, 1):
            parts.append(part("box", (sx * w * 0.3, top_of_lower + 0.1, -l / 2 + 0.2), (0.08, 0.2, 0.1), look["trim"]))
    return model(parts)


def car_cabin(car_id, w, h, l):
    # The Cabin object sits 0.3 above the roof and 0.1 x l behind the middle.
    look = LOOKS[car_id]
    frac, shift, hfrac = look["cabin"]
    ch = h * hfrac
    cl = l * frac
    cz = shift * l
    centre_y = -0.3 - ch / 2
    parts = [
        part("box", (0, centre_y - 0.02, cz), (w * 0.84, ch - 0.08, cl), GLASS),
        part("box", (0, -0.3 - 0.05, cz), (w * 0.88, 0.1, cl * 1.02), look["paint"], tint=True),  # roof
    ]
    # Pillars between the windows.
    for sx in (-1, 1):
        for z in (cz - cl / 2 + 0.08, cz + cl / 2 - 0.08):
            parts.append(part("box", (sx * w * 0.42, centre_y, z), (0.1, ch - 0.1, 0.12), look["paint"], tint=True))
    if look.get("bus"):
        for i in range(1, 7):
            z = cz - cl / 2 + i * cl / 7
            for sx in (-1, 1):
                parts.append(part("box", (sx * w * 0.42, centre_y, z), (0.1, ch - 0.1, 0.14), look["paint"], tint=True))
    if look.get("roof_sign"):
        parts.append(part("box", (0, -0.3 + 0.15, cz), (0.7, 0.24, 0.3), "#fff3b0", emission="#6a5a10"))
    return model(parts)


# The character's colours and its jointed parts. Each part is a model of its
# own, drawn at a child transform of the player's Figure that sits at the
# part's joint, so the poses in content/player/anim (tools/make_anim_content.py)
# turn limbs about shoulders, hips and knees. The figure faces +z; its feet
# are 1 below the Figure's origin (the bottom of the capsule).
SKIN, JACKET, JEANS, SHOE, HELMET = "#f2c19b", "#ff3d6e", "#2d4fa0", "#1e1e24", "#ffd23f"


def character_parts():
    return {
        # At the hip joint line, 0.2 below the Figure's origin.
        "Hips": model([
            part("box", (0, -0.02, 0), (0.5, 0.22, 0.28), JEANS),
            part("box", (0, 0.08, 0), (0.52, 0.06, 0.3), "#1e1e24"),  # belt
        ]),
        # From the waist up; the head and the arms hang from it.
        "Torso": model([
            part("box", (0, 0.34, 0), (0.58, 0.64, 0.34), JACKET),
            part("box", (0, 0.34, -0.22), (0.36, 0.42, 0.14), "#3a3f55"),  # backpack with the hook's winch
            part("box", (0, 0.64, 0), (0.3, 0.06, 0.26), "#d92e5a"),  # collar
        ]),
        # At the neck.
        "Head": model([
            part("sphere", (0, 0.24, 0), (0.42, 0.44, 0.42), SKIN),
            part("sphere", (0, 0.32, -0.02), (0.46, 0.32, 0.46), HELMET),
            part("box", (0, 0.26, 0.2), (0.3, 0.1, 0.06), "#222a33"),  # visor
        ]),
        # At the shoulder, hanging down: sleeve and hand.
        "Arm": model([
            part("box", (0, -0.28, 0), (0.16, 0.6, 0.18), JACKET),
            part("box", (0, -0.63, 0), (0.14, 0.14, 0.14), SKIN),
        ]),
        # At the hip joint, down to the knee.
        "Thigh": model([part("box", (0, -0.2, 0), (0.22, 0.44, 0.24), JEANS)]),
        # At the knee, down to the sole.
        "Shin": model([
            part("box", (0, -0.17, 0), (0.2, 0.38, 0.22), JEANS),
            part("box", (0, -0.35, 0.05), (0.24, 0.12, 0.34), SHOE),
        ]),
    }


def hook():
    steel = "#d5dbe3"
    return model([
        part("cylinder", (0, 0, 0), (0.12, 0.5, 0.12), steel, rotation=(90, 0, 0)),
        part("cone", (0, 0, 0.3), (0.26, 0.2, 0.26), "#ff9f1c", rotation=(90, 0, 0), emission="#552a00"),
        part("box", (0.12, 0, 0.18), (0.22, 0.06, 0.06), steel, rotation=(0, 30, 0)),
        part("box", (-0.12, 0, 0.18), (0.22, 0.06, 0.06), steel, rotation=(0, -30, 0)),
    ])


def road_surface():
    # One tinted unit box: the road's transforms give the size, its colour sets the colour.
    return model([part("box", (0, 0, 0), (1, 1, 1), "#ffffff", tint=True)])


def road_ground():
    # In the space of the segment's origin, tinted with the road's ground colour: a slab 0.1 thick
    # with its top at the road's level along the segment, and a lip behind it 0.03 lower. Under the
    # previous segment the lip lies below that segment's ground and is never seen; behind a level's
    # first segment it carries the ground on where the camera looks back past the road's start.
    width = 2 * GROUND_HALF_WIDTH
    return model([
        part("box", (0, -0.05, SEGMENT_LENGTH / 2), (width, 0.1, SEGMENT_LENGTH), "#ffffff", tint=True),
        part("box", (0, -0.08, -GROUND_LIP / 2), (width, 0.1, GROUND_LIP), "#ffffff", tint=True),
    ])


def dashed_mark(dashes=20, fill=0.5):
    # Dashes along z over the mark's length (a 100 long segment: 5 long dashes every 5).
    step = 1.0 / dashes
    return model([part("box", (0, 0, -0.5 + step * (i + 0.5)), (1, 1, step * fill), "#ffffff", tint=True)
                  for i in range(dashes)])


def kerb(length=100, stones=50):
    # Along a kerb collider 3 high centred 1.5 above the road: stones at its foot.
    step = length / stones
    return model([part("box", (0, -1.5 + 0.12, -length / 2 + step * (i + 0.5)), (0.6, 0.24, step),
                       "#e8413a" if i % 2 else "#f5f1e6") for i in range(stones)])


def roadside(side, seed, length=100):
    # Trees and rocks on a strip 2 to 27 beside the road edge, away from it on `side` (-1 left,
    # +1 right). A fixed seed per side, so the files stay the same from run to run.
    import random
    rng = random.Random(seed)
    parts = []
    z = rng.uniform(2, 8)
    while z < length - 2:
        # The camera looks from the right: trees there stand back so they never hide the right lane.
        x = side * rng.uniform(0.8 if side < 0 else 5.0, 26.0)
        kind = rng.random()
        if kind < 0.7:  # a tree: trunk and a round or pointed crown
            h = rng.uniform(2.2, 4.0)
            parts.append(part("cylinder", (x, h * 0.25, z), (0.35, h * 0.5, 0.35), "#7a5230"))
            green = rng.choice(["#3f9e4d", "#2f8a44", "#58b04f", "#2a7a5a"])
            if rng.random() < 0.5:
                parts.append(part("sphere", (x, h * 0.5 + 0.9, z), (2.0, 2.0, 2.0), green))
            else:
                parts.append(part("cone", (x, h * 0.5 + 1.1, z), (1.9, 2.8, 1.9), green))
        else:  # a rock
            size = rng.uniform(0.6, 1.4)
            parts.append(part("box", (x, size * 0.3, z), (size, size * 0.6, size * 0.8), "#9b9385",
                              rotation=(0, rng.uniform(0, 90), 0)))
        z += rng.uniform(1.5, 4.5)
    return model(parts)


def crate():
    wood, dark = "#c98a45", "#7a4b22"
    parts = [part("box", (0, 0, 0), (0.94, 0.94, 0.94), wood)]
    t, e = 0.12, 0.47
    for a in (-e, e):
        for b in (-e, e):
            parts.append(part("box", (a, 0, b), (t, 1.0, t), dark))
            parts.append(part("box", (0, a, b), (1.0, t, t), dark))
            parts.append(part("box", (a, b, 0), (t, t, 1.0), dark))
    for side in (-1, 1):  # diagonal braces front and back
        parts.append(part("box", (0, 0, side * 0.48), (1.2, 0.1, 0.04), dark, rotation=(0, 0, 45)))
    return model(parts)


def cone():
    return model([
        part("box", (0, -0.46, 0), (1.0, 0.08, 1.0), "#2a2a2a"),
        part("cone", (0, 0.02, 0), (0.86, 0.9, 0.86), "#ff6a00", emission="#301000"),
        part("cylinder", (0, -0.05, 0), (0.56, 0.14, 0.56), "#ffffff"),
        part("cylinder", (0, 0.2, 0), (0.36, 0.1, 0.36), "#ffffff"),
    ])


def barrel():
    return model([
        part("cylinder", (0, 0, 0), (0.96, 1.0, 0.96), "#d63a2f"),
        part("cylinder", (0, 0.25, 0), (1.0, 0.06, 1.0), "#2b2b2b"),
        part("cylinder", (0, -0.25, 0), (1.0, 0.06, 1.0), "#2b2b2b"),
        part("cylinder", (0, 0.49, 0), (0.8, 0.03, 0.8), "#e8e2d0"),
        part("box", (0, 0.0, 0.49), (0.4, 0.28, 0.02), "#ffd23f"),  # hazard label
    ])


def concrete_block():
    return model([
        part("box", (0, -0.05, 0), (1.0, 0.9, 1.0), "#9a9a96"),
        part("box", (0, 0.45, 0), (0.94, 0.1, 0.94), "#b4b3ad"),
        part("box", (0, -0.1, 0.501), (0.9, 0.16, 0.01), "#ffcc00"),
        part("box", (0, -0.1, -0.501), (0.9, 0.16, 0.01), "#ffcc00"),
    ])


def jersey_barrier():
    concrete = "#dedbd2"
    return model([
        part("box", (0, -0.36, 0), (1.0, 0.28, 1.0), concrete),
        part("box", (0, 0.14, 0), (1.0, 0.72, 0.5), concrete),
        part("box", (0, 0.3, 0.255), (0.98, 0.14, 0.01), "#e23b2e"),
        part("box", (0, 0.3, -0.255), (0.98, 0.14, 0.01), "#e23b2e"),
    ])


def steel_barrier():
    steel, post = "#b8c2cc", "#59636e"
    parts = [
        part("box", (0, 0.22, 0.1), (1.0, 0.24, 0.5), steel),
        part("box", (0, -0.12, 0.1), (1.0, 0.24, 0.5), steel),
    ]
    for x in (-0.42, 0.0, 0.42):
        parts.append(part("box", (x, 0, -0.25), (0.06, 1.0, 0.5), post))
    return model(parts)


def landing_marker():
    # Unit diameter, flat on the ground; the marker's transform scales it to the landing area.
    # A target: an outer ring, an inner ring and a centre dot, the road showing between them.
    return model([
        part("ring", (0, 0.05, 0), (1, 1, 1), "#3dff8a", emission="#1fa85a", tint=True),
        part("ring", (0, 0.05, 0), (0.55, 1, 0.55), "#3dff8a", emission="#1fa85a", tint=True),
        part("disc", (0, 0.05, 0), (0.16, 1, 0.16), "#3dff8a", emission="#1fa85a", tint=True),
    ])


def warning_sign():
    # A yellow diamond with an exclamation mark, facing back towards the camera (-z).
    return model([
        part("box", (0, 0, 0), (0.9, 0.9, 0.08), "#ffcc00", rotation=(0, 0, 45), emission="#604800"),
        part("box", (0, 0, 0.01), (1.05, 1.05, 0.06), "#1e1e1e", rotation=(0, 0, 45)),
        part("box", (0, 0.1, -0.06), (0.12, 0.42, 0.04), "#1e1e1e"),
        part("box", (0, -0.26, -0.06), (0.12, 0.12, 0.04), "#1e1e1e"),
    ])


def distance_marker():
    # The marker lies flat on the road (turned 90 degrees about x): its x-y plane is the
    # road's; a chequered band across all lanes.
    parts = [part("box", (0, 0, 0.005), (16, 1.2, 0.01), "#f5f1e6")]
    for i in range(16):
        parts.append(part("box", (-7.5 + i, 0.3 if i % 2 else -0.3, 0), (1, 0.6, 0.012), "#1e1e1e"))
    return model(parts)



def outputs():
    files = {}
    for car_id, (name, w, h, l, _conduct, _ai) in CARS_TABLE.items():
        files[MODELS / "cars" / f"{name}Body.json"] = dump(car_body(car_id, w, h, l))
        files[MODELS / "cars" / f"{name}Cabin.json"] = dump(car_cabin(car_id, w, h, l))
    for name, m in character_parts().items():
        files[MODELS / "character" / f"{name}.json"] = dump(m)
    files[MODELS / "Hook.json"] = dump(hook())
    files[MODELS / "road" / "Surface.json"] = dump(road_surface())
    files[MODELS / "road" / "Ground.json"] = dump(road_ground())
    files[MODELS / "road" / "DashedMark.json"] = dump(dashed_mark())
    files[MODELS / "road" / "Kerb.json"] = dump(kerb())
    files[MODELS / "road" / "RoadsideL.json"] = dump(roadside(-1, 11))
    files[MODELS / "road" / "RoadsideR.json"] = dump(roadside(1, 23))
    files[MODELS / "obstacles" / "Crate.json"] = dump(crate())
    files[MODELS / "obstacles" / "Cone.json"] = dump(cone())
    files[MODELS / "obstacles" / "Barrel.json"] = dump(barrel())
    files[MODELS / "obstacles" / "ConcreteBlock.json"] = dump(concrete_block())
    files[MODELS / "obstacles" / "JerseyBarrier.json"] = dump(jersey_barrier())
    files[MODELS / "obstacles" / "SteelBarrier.json"] = dump(steel_barrier())
    files[MODELS / "LandingMarker.json"] = dump(landing_marker())
    files[MODELS / "WarningSign.json"] = dump(warning_sign())
    files[MODELS / "DistanceMarker.json"] = dump(distance_marker())
    return files


def main():
    return write_or_check(outputs())


if __name__ == "__main__":
    sys.exit(main())
