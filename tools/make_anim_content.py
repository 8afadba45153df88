#!/usr/bin/env python3
"""Writes the character's animation set (content/player/anim/*.json): one clip
per pose of the rider and the controller that moves between them.

    tools/make_anim_content.py            # rewrite content/player/anim
    tools/make_anim_content.py --check    # exit 1 when the files differ from what it would write

The clips key the jointed parts of the player's Figure (its children, built
from the models in content/models/character, tools/make_model_content.py):

    Hips                      at the hip line, 0.2 below the Figure's origin
      Torso                   at the waist
        Head                  at the neck
        ArmL, ArmR            at the shoulders (ArmR on +x, the hook hand's side)
      LegL, LegR              at the hip joints
        ShinL, ShinR          at the knees

Angles are Euler degrees about x, y, z as the engine reads them (about z,
then x, then y). For a limb hanging down, a negative x swings it forward
(+z), a positive one back; a positive x leans the torso or head forward. A
positive z tips the top of a part toward -x, the screen's left as the camera
sees the rider from behind: ArmL spreads out with a negative z, ArmR with a
positive one.

The controller's parameter names are the ones the game sets (player/AnimKey.h,
player/AnimConst.h); "JumpStartTwo" is the state in which the game switches the
motion trail on.
"""
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
from content_files import dump, write_or_check  # noqa: E402
OUT = ROOT / "content" / "player" / "anim"

PATHS = {
    "Hips": "Hips",
    "Torso": "Hips/Torso",
    "Head": "Hips/Torso/Head",
    "ArmL": "Hips/Torso/ArmL",
    "ArmR": "Hips/Torso/ArmR",
    "LegL": "Hips/LegL",
    "LegR": "Hips/LegR",
    "ShinL": "Hips/LegL/ShinL",
    "ShinR": "Hips/LegR/ShinR",
}
# The character's root rests 0.8 above the road after a fall, so the road lies
# 0.8 below the Figure's origin: a body lying on it keeps its hips this high.
LYING_HIPS_Y = -0.52
# On a car the root sits half the character's height (0.5 of its 2) above the
# roof, not the whole half-height of its capsule: the riding poses lift the
# body by the difference so the feet stand on the roof instead of in it.
ROOF_LIFT = 0.5


def pose(hips_y=-0.31 + ROOF_LIFT, hips=(0, 0, 0), torso=(12, 0, 0), head=(-8, 0, 0), arm_l=(-15, 0, -40),
         arm_r=(-15, 0, 40), leg_l=(-35, 0, 0), leg_r=(-35, 0, 0), shin_l=(55, 0, 0), shin_r=(55, 0, 0),
         hips_z=0.0):
    """A whole-body pose; the defaults are the riding crouch: knees bent, the
    feet on the roof, arms spread for balance."""
    return {
        "Hips": (hips, (0, hips_y, hips_z)),
        "Torso": (torso, None), "Head": (head, None),
        "ArmL": (arm_l, None), "ArmR": (arm_r, None),
        "LegL": (leg_l, None), "LegR": (leg_r, None),
        "ShinL": (shin_l, None), "ShinR": (shin_r, None),
    }


def mirror(p):
    """The same pose seen in a mirror across the body's middle (left and right swapped)."""
    swap = {"ArmL": "ArmR", "ArmR": "ArmL", "LegL": "LegR", "LegR": "LegL", "ShinL": "ShinR", "ShinR": "ShinL"}
    out = {}
    for name, (rot, pos) in p.items():
        rx, ry, rz = rot
        m_rot = (rx, -ry, -rz)
        m_pos = None if pos is None else (-pos[0], pos[1], pos[2])
        out[swap.get(name, name)] = (m_rot, m_pos)
    return out


def r(x):
    return round(x, 4)


def clip(length, keys, loop=False, ease="smooth"):
    """keys: [(time, pose)]. Every part gets a rotation track; the hips also a position track."""
    tracks = []
    times = [r(t) for t, _ in keys]
    for name, path in PATHS.items():
        track = {"path": path, "times": times, "rotation": [[r(c) for c in p[name][0]] for _, p in keys]}
        if name == "Hips":
            track["position"] = [[r(c) for c in p[name][1]] for _, p in keys]
        tracks.append(track)
    return {"asset": "AnimationClip", "fields": {"length": length, "loop": loop, "ease": ease, "tracks": tracks}}


RIDE = pose()
RIDE_LOW = pose(hips_y=-0.34 + ROOF_LIFT, leg_l=(-41, 0, 0), leg_r=(-41, 0, 0), shin_l=(63, 0, 0), shin_r=(63, 0, 0),
                arm_l=(-18, 0, -47), arm_r=(-18, 0, 47), torso=(15, 0, 0))
# Leaning into a turn to the left (toward -x): the body tips left, the left
# arm drops, the right one swings up for balance, the inner knee bends more.
LEAN_LEFT = pose(hips=(0, 0, 5), torso=(12, 8, 16), head=(-8, 0, -10), arm_l=(-10, 0, -25), arm_r=(-20, 0, 100),
                 leg_l=(-48, 0, -4), leg_r=(-26, 0, -4), shin_l=(70, 0, 0), shin_r=(42, 0, 0), hips_y=-0.33 + ROOF_LIFT)
LEAN_LEFT_2 = pose(hips=(0, 0, 7), torso=(14, 8, 19), head=(-8, 0, -12), arm_l=(-12, 0, -20), arm_r=(-25, 0, 110),
                   leg_l=(-50, 0, -4), leg_r=(-26, 0, -4), shin_l=(74, 0, 0), shin_r=(42, 0, 0), hips_y=-0.34 + ROOF_LIFT)
# The push off the roof: a deep crouch with the arms thrown back.
CROUCH = pose(hips_y=-0.47, torso=(32, 0, 0), head=(-20, 0, 0), arm_l=(45, 0, -20), arm_r=(45, 0, 20),
              leg_l=(-72, 0, 0), leg_r=(-72, 0, 0), shin_l=(105, 0, 0), shin_r=(105, 0, 0))
# Stretched out of the push: legs long, arms swinging up.
STRETCH = pose(hips_y=-0.2, torso=(-8, 0, 0), head=(-12, 0, 0), arm_l=(-150, 0, -25), arm_r=(-150, 0, 25),
               leg_l=(-8, 0, 0), leg_r=(8, 0, 0), shin_l=(12, 0, 0), shin_r=(20, 0, 0))
# The jump's tuck: knees pulled up and spread (so the camera behind sees
# them beside the body), both arms high over the head.
TUCK = pose(hips_y=-0.05, torso=(14, 0, 0), head=(-14, 0, 0), arm_l=(-10, 0, -158), arm_r=(-10, 0, 158),
            leg_l=(-100, 0, -38), leg_r=(-100, 0, 38), shin_l=(120, 0, 0), shin_r=(120, 0, 0))
# Flying: knees up, arms spread high, a little swimming of arms and legs.
FLY_A = pose(hips_y=-0.1, torso=(6, 0, 0), head=(-12, 0, 0), arm_l=(-20, 0, -128), arm_r=(-5, 0, 138),
             leg_l=(-75, 0, -28), leg_r=(-45, 0, 22), shin_l=(95, 0, 0), shin_r=(70, 0, 0))
FLY_B = mirror(FLY_A)
# Reeling in on the hook: the hook arm (right) reaches ahead and up, the body
# stretches toward the car, the legs trail behind.
HOOK_A = pose(hips_y=-0.15, torso=(24, -8, 0), head=(-25, 0, 0), arm_l=(20, 0, -55), arm_r=(-165, 0, 12),
              leg_l=(18, 0, -4), leg_r=(4, 0, 4), shin_l=(45, 0, 0), shin_r=(65, 0, 0))
HOOK_B = pose(hips_y=-0.15, torso=(30, -10, 0), head=(-28, 0, 0), arm_l=(30, 0, -60), arm_r=(-150, 0, 8),
              leg_l=(28, 0, -4), leg_r=(10, 0, 4), shin_l=(55, 0, 0), shin_r=(75, 0, 0))
# Touch-down on the roof: the knees take it, the arms come forward.
IMPACT = pose(hips_y=-0.5 + ROOF_LIFT, torso=(36, 0, 0), head=(-22, 0, 0), arm_l=(-55, 0, -55), arm_r=(-55, 0, 55),
              leg_l=(-80, 0, 0), leg_r=(-80, 0, 0), shin_l=(112, 0, 0), shin_r=(112, 0, 0))
# Thrown off by a crash: leaning back, arms windmilling, legs kicking.
def crash_key(phase):
    # The arms windmill half a turn apart, each key a quarter turn on.
    swing_l = [-170, -80, 10, -80][phase]
    swing_r = [10, -80, -170, -80][phase]
    spread = [60, 120, 60, 120][phase]
    kick = [(-70, 20), (10, -55), (-60, 15), (15, -65)][phase]
    return pose(hips_y=-0.2, hips=(-25 + 8 * (phase % 2), 0, 14 if phase < 2 else -14), torso=(-22, 0, 0),
                head=(-28, 0, 10 if phase % 2 else -10), arm_l=(swing_l, 0, -spread), arm_r=(swing_r, 0, spread),
                leg_l=(kick[0], 0, -12), leg_r=(kick[1], 0, 12), shin_l=(70, 0, 0), shin_r=(40, 0, 0))


# Falling far: arms flapping over the head, legs running in the air.
FALL_A = pose(hips_y=-0.15, torso=(-12, 0, 0), head=(-20, 0, 0), arm_l=(-10, 0, -150), arm_r=(-10, 0, 105),
              leg_l=(-55, 0, -6), leg_r=(15, 0, 6), shin_l=(80, 0, 0), shin_r=(60, 0, 0))
FALL_B = mirror(FALL_A)
# The road: tipping over forward onto the hands...
HIT_A = pose(hips_y=-0.38, hips=(35, 0, 0), torso=(20, 0, 0), head=(-30, 0, 0), arm_l=(-100, 0, -30),
             arm_r=(-100, 0, 30), leg_l=(-15, 0, 0), leg_r=(-5, 0, 0), shin_l=(40, 0, 0), shin_r=(30, 0, 0))
HIT_B = pose(hips_y=-0.5, hips=(70, 0, 0), torso=(25, 0, 0), head=(-40, 0, 0), arm_l=(-140, 0, -40),
             arm_r=(-140, 0, 40), leg_l=(10, 0, -5), leg_r=(20, 0, 5), shin_l=(50, 0, 0), shin_r=(35, 0, 0))
# ...a tumble head over heels, curled up...
def tumble_key(angle, y):
    return pose(hips_y=y, hips=(angle, 0, 0), torso=(30, 0, 0), head=(20, 0, 0), arm_l=(-60, 0, -30),
                arm_r=(-60, 0, 30), leg_l=(-90, 0, -5), leg_r=(-90, 0, 5), shin_l=(120, 0, 0), shin_r=(120, 0, 0))
# ...and flat on the back, arms and legs spread.
LIE_A = pose(hips_y=LYING_HIPS_Y, hips=(-90, 0, 0), torso=(0, 0, 0), head=(8, 0, 0), arm_l=(0, 0, -105),
             arm_r=(0, 0, 100), leg_l=(0, 0, -22), leg_r=(0, 0, 20), shin_l=(8, 0, 0), shin_r=(12, 0, 0),
             hips_z=0.3)
LIE_B = pose(hips_y=LYING_HIPS_Y, hips=(-90, 0, 0), torso=(0, 0, 0), head=(14, 0, 0), arm_l=(0, 0, -105),
             arm_r=(0, 0, 78), leg_l=(0, 0, -22), leg_r=(0, 0, 20), shin_l=(8, 0, 0), shin_r=(25, 0, 0),
             hips_z=0.3)


def clips():
    return {
        "Idle": clip(1.2, [(0, RIDE), (0.6, RIDE_LOW), (1.2, RIDE)], loop=True),
        "TurnLeft": clip(0.8, [(0, LEAN_LEFT), (0.4, LEAN_LEFT_2), (0.8, LEAN_LEFT)], loop=True),
        "TurnRight": clip(0.8, [(0, mirror(LEAN_LEFT)), (0.4, mirror(LEAN_LEFT_2)), (0.8, mirror(LEAN_LEFT))], loop=True),
        "JumpStart": clip(0.12, [(0, RIDE), (0.12, CROUCH)]),
        "JumpStartTwo": clip(0.36, [(0, STRETCH), (0.18, TUCK), (0.36, TUCK)]),
        "Fly": clip(0.9, [(0, FLY_A), (0.45, FLY_B), (0.9, FLY_A)], loop=True),
        "Hook": clip(0.24, [(0, HOOK_A), (0.24, HOOK_B)]),
        "Land": clip(0.4, [(0, IMPACT), (0.4, RIDE)]),
        "Crash": clip(0.6, [(0, crash_key(0)), (0.15, crash_key(1)), (0.3, crash_key(2)), (0.45, crash_key(3)),
                            (0.6, crash_key(0))], loop=True),
        "ExtraFall": clip(0.5, [(0, FALL_A), (0.25, FALL_B), (0.5, FALL_A)], loop=True),
        "DeathOne": clip(0.3, [(0, HIT_A), (0.3, HIT_B)]),
        "DeathTwo": clip(0.6, [(0, tumble_key(70, -0.5)), (0.2, tumble_key(160, -0.42)), (0.4, tumble_key(250, -0.46)),
                               (0.6, LIE_A)]),
        "DeathThree": clip(1.6, [(0, LIE_A), (0.8, LIE_B), (1.6, LIE_A)], loop=True),
    }


RIDING = ["Idle", "TurnLeft", "TurnRight"]
AIRBORNE = ["JumpStart", "JumpStartTwo", "Fly", "Crash", "ExtraFall"]
ALIVE = RIDING + AIRBORNE + ["Hook", "Land"]
DEATH = ["DeathOne", "DeathTwo", "DeathThree"]


def cond(parameter, mode="if", threshold=None):
    c = {"parameter": parameter, "mode": mode}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def tr(src, dst, conditions=(), duration=0.1, exit_time=None):
    t = {"from": src, "to": dst, "conditions": list(conditions), "duration": duration}
    if exit_time is not None:
        t["exitTime"] = exit_time
    return t


def controller():
    params = [("idle", "bool"), ("isFly", "bool"), ("firstPhaseDied", "bool"), ("secondPhaseDied", "bool"),
              ("thirdPhaseDied", "bool"), ("Exrta Falling", "bool"), ("isTurningLeft", "bool"),
              ("isTurningRight", "bool"), ("hasJumped", "bool"), ("hasLanded", "trigger"), ("hasCrashed", "bool"),
              ("TranslationUp", "float"), ("hitGround", "bool"), ("isExtraFalling", "bool")]
    t = []
    # The road ends everything, whatever the pose.
    t += [tr(s, "DeathOne", [cond("hitGround")], 0.05) for s in ALIVE]
    # Off the roof: a crash throws the rider, a jump pushes off.
    t += [tr(s, "Crash", [cond("hasCrashed")], 0.08) for s in RIDING + ["Land"]]
    t += [tr(s, "JumpStart", [cond("hasJumped")], 0.05) for s in RIDING + ["Land"]]
    # The hook (HookShot) and the landing (AttachmentComplete) both come as hasLanded.
    t += [tr(s, "Hook", [cond("hasLanded")], 0.06) for s in AIRBORNE]
    t += [tr("Hook", "Land", [cond("hasLanded")], 0.0)]
    # A second hasLanded right after a landing (the hook the held touch fires on
    # the next frame) restarts it a frame in, unseen; riding poses take a stray one.
    t += [tr(s, s, [cond("hasLanded")], 0.0 if s == "Land" else 0.15) for s in ["Land"] + RIDING]
    t += [tr("Hook", "Fly", [cond("isFly")], 0.15, exit_time=1)]
    t += [tr("Land", "Idle", [], 0.15, exit_time=1)]
    # Riding: lean into the car's turns.
    t += [tr("Idle", "TurnLeft", [cond("isTurningLeft")], 0.15), tr("Idle", "TurnRight", [cond("isTurningRight")], 0.15),
          tr("TurnLeft", "TurnRight", [cond("isTurningRight")], 0.2), tr("TurnRight", "TurnLeft", [cond("isTurningLeft")], 0.2),
          tr("TurnLeft", "Idle", [cond("isTurningLeft", "ifNot")], 0.2), tr("TurnRight", "Idle", [cond("isTurningRight", "ifNot")], 0.2)]
    # The jump's phases, then the flight; a long drop (sinking more than 0.2 a frame) flails.
    t += [tr("JumpStart", "JumpStartTwo", [], 0.04, exit_time=1), tr("JumpStartTwo", "Fly", [], 0.15, exit_time=1),
          tr("Fly", "ExtraFall", [cond("TranslationUp", "greater", 0.2)], 0.2)]
    # Down on the road: the hit, the tumble, lying still; riding again once attached.
    t += [tr("DeathOne", "DeathTwo", [cond("secondPhaseDied")], 0.05, exit_time=1),
          tr("DeathTwo", "DeathThree", [cond("thirdPhaseDied")], 0.1, exit_time=1)]
    t += [tr(s, "Idle", [cond("idle")], 0.2) for s in DEATH]
    states = [{"name": n, "clip": f"@player/anim/{n}"} for n in clips()]
    return {"asset": "AnimatorController", "fields": {
        "parameters": [{"name": n, "type": k} for n, k in params],
        "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states, "transitions": t}]}}



def outputs():
    files = {OUT / f"{name}.json": dump(c, indent=1) for name, c in clips().items()}
    files[OUT / "PlayerPose.json"] = dump(controller(), indent=1)
    return files


def main():
    return write_or_check(outputs())


if __name__ == "__main__":
    sys.exit(main())
