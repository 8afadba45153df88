#!/usr/bin/env python3
"""Writes the content of the tasks and the guided first runs.

- content/tasks/*.json: the six task assets (numbers equal to their place in
  the task screen's list);
- content/ui/TaskCar<Name>.json: the flat car pictures the steal-a-car task
  shows in its label, one per car model, and `_modelCarForTask` in each car;
- in content/scenes/game.scene.json: the task panel and the tutorial's hints
  (under ScreenCanvas, below the results), the tutorial's road furniture
  (TutorialArea: the jump trigger and the crates) and its scripted cars
  (SpawnTutorial). Objects of those names are replaced, so running it again
  after an edit of the scene elsewhere keeps that edit.

Run from anywhere: tools/make_task_content.py [--check]
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
from content_files import dump, write_or_check  # noqa: E402
CONTENT = ROOT / "content"
SCENE = CONTENT / "scenes" / "game.scene.json"

DARK = "#1b2233"
SKIN = "#ffd7b0"
SKIN_EDGE = "#7a4a2a"
SLEEVE = "#3d7be0"
GOLD = "#ffc629"

# (file name, asset type, part one, part three, reward, extra fields); the
# middle of each sentence is the task's target, written by the task itself.
TASKS = [
    ("HopOnCars", "ChallengeAttachCar", "Hop on", "cars", 50, {"_stepUp": 1}),
    ("DriveDistance", "ChallengeDriveDistance", "Drive", "m", 60, {"_stepUp": 200}),
    ("StayOnCar", "ChallengeStayOnCar", "Ride one car for", "s", 40, {"_stepUp": 1}),
    ("SmashObstacles", "ChallengeDestroyObstacle", "Smash", "crates or cones", 60, {"_stepUp": 1}),
    ("CrashBarriers", "ChallengeCrashCar", "Crash into", "barriers", 70, {"_stepUp": 1}),
    ("StealCar", "ChallengeUnlockCar", "Steal the", "", 100, {"_allCarsList": "@cars/CarDataList"}),
]

CARS = {  # id: (template name, body colour)
    "sedan": ("Sedan", "#2f7de1"),
    "hatchback": ("Hatchback", "#36b37e"),
    "taxi": ("Taxi", "#ffc61a"),
    "pickup": ("Pickup", "#e04a3a"),
    "van": ("Van", "#f2f2f2"),
    "coupe": ("Coupe", "#ff7a1a"),
    "bus": ("Bus", "#1fb5b0"),
    "muscle": ("Muscle", "#8e44ad"),
}

# The first run: the start car rides between the two middle lanes, on x 0,
# from z 12, at about 29 units/s with the character on it, through two crates
# (smashed, the ride goes on). The steer hint comes 2.5 s after the first
# touch, the jump hint at the trigger some 3.3 s after it. The locked taxi
# drives ahead on the same line, slower, and is about 15 ahead when the jump
# comes: the jump carries the character over it, the hook hint comes as soon
# as it is in reach and the steal hint once the character lands on it. The
# other three ride in the outer lanes, so the road around is busy but the line
# is clear. They all drive on no lane, straight on, up to the first segment
# border (z 100), where they take the lane under them.
TUTORIAL_CARS = [
    ("_firstCar", "@cars/templates/Taxi", [0, 0.8, 64]),
    ("_secondCar", "@cars/templates/Hatchback", [6, 0.8, 110]),
    ("_thirdCar", "@cars/templates/Van", [-6, 0.8, 30]),
    ("_fourthCar", "@cars/templates/Pickup", [6, 0.8, 40]),
]
JUMP_TRIGGER_Z = 110
CRATES = [[0, 0, 40], [0, 0, 55]]
CLEAR_TRAFFIC_UNTIL = 450  # no random traffic or obstacles before it while the tutorial is played
CLEAR_START_UNTIL = 45  # after it runs start at z 20: no obstacle before this, so none under the start car


def r(v):
    return round(v, 4)


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "fields": {
        "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "pivot": list(pivot),
        "anchoredPosition": list(pos), "sizeDelta": list(size)}}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def image(shape, color, **extra):
    f = {"shape": shape, "color": color, "pointerTarget": False}
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(s, size, color="#ffffff", face="label", h="center", **extra):
    # Room for the longest text a task or counter writes, so no layout allocates during a run.
    f = {"text": s, "face": face, "fontSize": size, "color": color, "horizontal": h, "vertical": "center",
         "reserveGlyphs": 40}
    f.update(extra)
    return {"type": "Text", "fields": f}


def obj(name, components, children=None, oid=None, active=True):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def curve(keys, interpolation="linear"):
    return {"interpolation": interpolation, "keys": [[r(t), r(v)] for t, v in keys]}


def clip(name, duration, loop=False, events=None, **channels):
    c = {"name": name, "duration": duration, "loop": loop}
    for k, keys in channels.items():
        c[k] = curve(keys)
    if events:
        c["events"] = [{"time": t, "operation": op} for t, op in events]
    return c


def animator(clips, play_on_enable="", unscaled=True):
    f = {"clips": clips, "unscaledTime": unscaled}
    if play_on_enable:
        f["playOnEnable"] = play_on_enable
    return {"type": "UiAnimator", "fields": f}


# ---- the pointing hand, drawn from the toolkit's shapes ----------------------------------

def hand_piece(name, shape, color, pos, size, radius=None):
    extra = {"cornerRadius": radius} if radius is not None else {}
    return obj(name, [rect((0.5, 0), pos, size), image(shape, color, **extra)])


def hand():
    """A hand pointing up, its fingertip at the top of a 220 x 280 box (bottom-centre origin)."""
    pieces = [  # name, shape, (x, y) centre, (w, h), corner radius
        ("Sleeve", "roundedRect", (4, 14), (136, 44), 14),
        ("Thumb", "roundedRect", (-72, 92), (42, 92), 21),
        ("Palm", "roundedRect", (4, 84), (150, 126), 44),
        ("Knuckle1", "circle", (28, 150), (48, 48), None),
        ("Knuckle2", "circle", (62, 142), (44, 44), None),
        ("Finger", "roundedRect", (-20, 196), (46, 150), 23),
    ]
    children = []
    # An edge behind every piece, then the pieces, so the hand reads on any road.
    for name, shape, pos, size, rad in pieces:
        edge_size = (size[0] + 10, size[1] + 10)
        children.append(hand_piece(f"{name}Edge", shape, SKIN_EDGE if name != "Sleeve" else DARK, pos, edge_size,
                                   None if rad is None else rad + 5))
    for name, shape, pos, size, rad in pieces:
        children.append(hand_piece(name, shape, SLEEVE if name == "Sleeve" else SKIN, pos, size, rad))
    children.append(hand_piece("Nail", "roundedRect", "#fff1e4", (-20, 250), (28, 26), 10))
    return children


def touch_ring(name):
    """A ring that swells and fades at the fingertip: the touch."""
    return obj(name, [rect((0.5, 0), (-20, 268), (120, 120)), {"type": "CanvasGroup", "fields": {"alpha": 0.8,
                                                                 "interactable": False, "blocksPointer": False}},
                      animator([clip("Pulse", 1.0, True, scale=[(0, 0.5), (1, 1.5)], alpha=[(0, 0.9), (1, 0)])],
                               "Pulse")],
               [obj("Ring", [stretch(), image("circle", "#ffffffaa")]),
                obj("Hole", [rect((0.5, 0.5), (0, 0), (84, 84)), image("circle", "#ffffff00")])])


def hint(index, message, hand_clip, bubble_y=190, hand_pos=(0, 330), ring=True):
    hand_obj = obj(f"Hand{index}", [rect((0.5, 0), hand_pos, (220, 280), pivot=(0.5, 0)),
                                    animator([hand_clip], hand_clip["name"])],
                   hand() + ([touch_ring(f"Touch{index}")] if ring else []))
    bubble = obj(f"Bubble{index}", [rect((0.5, 0), (0, bubble_y), (900, 170)),
                                    image("roundedRect", "#1b2233e0", cornerRadius=60)],
                 [obj(f"Message{index}", [stretch(), text(message, 66, outlineWidth=0)])])
    oid = f"tutorialHint{index}"
    return obj(f"Hint{index}", [
        stretch(),
        {"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": False, "blocksPointer": False}},
        {"type": "ABCanvasFader", "fields": {"_cg": f"#{oid}", "_cgGO": f"#{oid}", "_tweenType": 0,
                                             "_durationSpeedToA": 6, "_durationSpeedToB": 6}},
    ], [bubble, hand_obj], oid=oid)


def tutorial_hints():
    hints = [
        hint(0, "Touch and hold to ride", clip("Press", 1.2, True, scale=[(0, 1), (0.3, 0.9), (0.6, 1), (1.2, 1)])),
        hint(1, "Swipe left or right to steer", clip("Swipe", 1.6, True, positionX=[(0, -170), (0.8, 170), (1.6, -170)]),
             ring=False),
        hint(2, "Let go to jump!", clip("Lift", 1.0, True, positionY=[(0, 330), (0.5, 430), (1.0, 330)]), ring=False),
        hint(3, "Touch again to hook that car!", clip("Tap", 0.8, True, scale=[(0, 1), (0.2, 0.88), (0.4, 1), (0.8, 1)])),
        hint(4, "Keep holding to steal it!", clip("Hold", 1.0, True, scale=[(0, 1), (1, 1)])),
    ]
    return obj("TutorialHints", [stretch(), {"type": "Tutorial", "fields": {
        "_spawnPoint": "#spawnPoint", "_gameObjectForTutorial": "#tutorialArea"}}], hints)


# ---- the task panel ------------------------------------------------------------------------

def task_panel():
    ring = [
        obj("RingBack", [rect((0, 0.5), (100, 0), (150, 150)), image("circle", "#0d1220")]),
        obj("RingFill", [rect((0, 0.5), (100, 0), (150, 150)), image("circle", GOLD, fillMethod="radial",
                                                                        fillAmount=0)], oid="taskFill"),
        obj("RingHole", [rect((0, 0.5), (100, 0), (118, 118)), image("circle", "#26324f")]),
        obj("IconDefault", [rect((0, 0.5), (100, 0), (64, 64)), image("check", "#ffffff")], oid="taskIcon"),
        obj("CarAnchor", [rect((0, 0.5), (100, 0), (120, 80))], oid="taskCarAnchor"),
    ]
    sentence = obj("Sentence", [rect((0, 1), (445, -58), (560, 76))], [
        obj("PartOne", [rect((0.5, 0.5), (0, 0), (10, 76)), text("", 60, h="start")], oid="taskPartOne"),
        obj("PartTwo", [rect((0.5, 0.5), (0, 0), (10, 76)), text("", 60, color=GOLD, h="start", face="display")],
            oid="taskPartTwo"),
        obj("PartThree", [rect((0.5, 0.5), (0, 0), (10, 76)), text("", 60, h="start")], oid="taskPartThree"),
    ])
    counter = obj("Counter", [rect((0, 0), (445, 50), (560, 64))], [
        obj("CurrentValue", [rect((0.5, 0.5), (-30, 0), (160, 64), pivot=(1, 0.5)),
                             text("0", 56, face="display", h="end")], oid="taskCurrent"),
        obj("Space", [rect((0.5, 0.5), (0, 0), (50, 64)), text("/", 56, color="#c9d3e8", face="display")],
            oid="taskSpace"),
        obj("DesiredValue", [rect((0.5, 0.5), (30, 0), (80, 64), pivot=(0, 0.5)),
                             text("0", 56, color="#c9d3e8", face="display", h="start")], oid="taskDesired"),
    ])
    reward = obj("Reward", [rect((1, 0.5), (-40, 0), (190, 110), pivot=(1, 0.5)),
                            image("roundedRect", "#0d1220c0", cornerRadius=40)], [
        obj("RewardCoin", [rect((0, 0.5), (46, 0), (64, 64)), image("coin", GOLD)], oid="taskCoin"),
        obj("RewardValue", [rect((0, 0), (40, 0), (-90, 0), anchor_max=(1, 1)),
                            text("0", 58, face="display", h="center")], oid="taskReward"),
    ])
    label = obj("TaskLabel", [stretch(), {"type": "TaskLabel", "fields": {
        "_prefab": "#taskLabel", "_textTaskPartOne": "#taskPartOne", "_textTaskPartTwo": "#taskPartTwo",
        "_textTaskPartThree": "#taskPartThree", "_imageDefault": "#taskIcon", "_coinPrefab": "#taskCoin",
        "_imgCar": "#taskCarAnchor", "_fillCircleImage": "#taskFill", "_textCurrentValue": "#taskCurrent",
        "_textSpace": "#taskSpace", "_textDesiredValue": "#taskDesired", "_taskCurrencyValue": "#taskReward"}}],
        [obj("Card", [stretch(), image("roundedRect", "#1b2233d9", cornerRadius=70)])] + ring +
        [sentence, counter, reward], oid="taskLabel", active=False)
    coins = [obj(f"Coin{i}", [rect((0.5, 0.5), (r(x), r(y)), (54, 54)), image("coin", GOLD)])
             for i, (x, y) in enumerate([(0, 110), (95, 55), (95, -55), (0, -110), (-95, -55), (-95, 55)])]
    burst = obj("CoinBurst", [rect((1, 0.5), (-135, 0), (60, 60)),
                              {"type": "CanvasGroup", "fields": {"alpha": 0, "interactable": False,
                                                                 "blocksPointer": False}},
                              animator([clip("Burst", 0.7, scale=[(0, 0.3), (0.7, 1.8)],
                                             alpha=[(0, 1), (0.45, 1), (0.7, 0)])])], coins, oid="taskCoinBurst")
    done = obj("DonePanel", [rect((0.5, 0), (0, -40), (900, 260), pivot=(0.5, 1))], [
        obj("DoneTitle", [rect((0.5, 1), (0, -10), (900, 110), pivot=(0.5, 1)),
                          text("TASK COMPLETE!", 96, face="display", outlineWidth=5, outlineColor=DARK)]),
        obj("Wallet", [rect((0.5, 0), (0, 20), (420, 120), pivot=(0.5, 0)),
                       image("roundedRect", "#1b2233e0", cornerRadius=60)], [
            obj("WalletCoin", [rect((0, 0.5), (20, 0), (88, 88), pivot=(0, 0.5)), image("coin", GOLD)]),
            obj("WalletText", [rect((0, 0), (50, 0), (-140, 0), anchor_max=(1, 1)),
                               text("0", 84, face="display", h="end", outlineWidth=4, outlineColor=DARK)],
                oid="walletText"),
            obj("WalletCurrency", [{"type": "SoftCurrency", "fields": {"_softCurrencyText": "#walletText"}}],
                oid="walletCurrency"),
        ]),
    ], oid="taskDonePanel", active=False)
    # Over a run the card rests small in the top-left corner, in the strip
    # above everything the camera shows of the character (a jump or a crash
    # throws it high up the screen, but on the road's side, right of the
    # middle, and never into the top strip). It comes in large in the upper
    # middle, then shrinks into its corner; a task done in the run makes it
    # swell within that strip for a moment. After the run it is shown large
    # again over the paused game.
    big_x, big_y = (1080 - 980) / 2, -360
    rest_x, rest_y, rest_scale = 24, -28, 0.56
    clips = [
        clip("ShowTaskOnStart_Animation", 1.9, scale=[(0, 0.6), (0.35, 1.08), (0.6, 1), (1.4, 1), (1.6, 0.7),
                                                      (1.9, rest_scale)],
             alpha=[(0, 0), (0.25, 1)], positionX=[(0, big_x), (1.4, big_x), (1.6, rest_x + 7), (1.9, rest_x)],
             positionY=[(0, big_y), (1.4, big_y), (1.6, rest_y - 22), (1.9, rest_y)]),
        clip("ChallengeDone_InGame_Animation", 1.4, scale=[(0, rest_scale), (0.2, 0.64), (0.4, 0.6), (1.1, 0.6),
                                                           (1.4, rest_scale)],
             positionX=[(0, rest_x), (1.4, rest_x)], positionY=[(0, rest_y), (1.4, rest_y)],
             events=[(0.1, "StartParticleSystem")]),
        clip("ChallengeDone_AfterGame_Animation", 3.2,
             positionX=[(0, big_x), (3.1, big_x), (3.2, rest_x)],
             positionY=[(0, big_y), (0.4, -700), (3.1, -700), (3.2, rest_y)],
             scale=[(0, 0.8), (0.3, 1.06), (0.45, 1), (3.1, 1), (3.2, rest_scale)], alpha=[(0, 0), (0.3, 1)],
             events=[(0, "Show"), (0, "ShowDonePanel"), (0.5, "StartParticleSystem"), (3.1, "HideDonePanel"),
                     (3.1, "Hide"), (3.1, "ShowMainMenu")]),
    ]
    panel = obj("TaskPanel", [
        rect((0, 1), (rest_x, rest_y), (980, 200), pivot=(0, 1)),
        {"type": "CanvasGroup", "fields": {"alpha": 1, "interactable": False, "blocksPointer": False}},
        animator(clips),
        {"type": "TaskScreen", "fields": {
            "_animation": "#taskPanel", "_particleSystem": "#taskCoinBurst",
            "_tasksData": [f"@tasks/{t[0]}" for t in TASKS], "_taskLabelObj": "#taskLabel",
            "_softCurrency": "#walletCurrency", "_donePanel": "#taskDonePanel", "_spawnPoint": "#spawnPoint",
            "_camera": "#gameCamera", "_delayBeforeLerping": 1, "_currencyLerpDuration": 1}},
    ], [label, burst, done], oid="taskPanel")
    # Tutorial runs show the card without its intro: at rest from the start.
    return {"name": panel.pop("name"), "id": panel.pop("id"), "scale": [rest_scale, rest_scale, 1], **panel}


# ---- the tutorial's road furniture and cars ----------------------------------------------

def crate(i, pos):
    tpl = json.loads((CONTENT / "obstacles" / "templates" / "Crate.json").read_text())["template"]
    tpl = json.loads(json.dumps(tpl))
    tpl["name"] = f"TutorialCrate{i}"
    tpl["id"] = f"tutorialCrate{i}"
    tpl["position"] = pos
    return tpl


def tutorial_area():
    crates = [crate(i + 1, p) for i, p in enumerate(CRATES)]
    trigger = {"name": "JumpTrigger", "layer": 13, "position": [0, 1, JUMP_TRIGGER_Z],
               "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [40, 6, 3]}},
                              {"type": "TutorialTriger"}]}
    return {"name": "TutorialArea", "id": "tutorialArea",
            "components": [{"type": "TutorialController",
                            "fields": {"m_Destructables": [f"#{c['id']}" for c in crates],
                                       "_clearTrafficUntil": CLEAR_TRAFFIC_UNTIL,
                                       "_clearStartUntil": CLEAR_START_UNTIL}}],
            "children": [trigger] + crates}


def spawn_tutorial():
    fields = {}
    names = ["First", "Second", "Third", "Fourth"]
    for (field, tpl, _), _n in zip(TUTORIAL_CARS, names):
        fields[field] = tpl
    for (_, _, pos), n in zip(TUTORIAL_CARS, names):
        fields[f"_spawnPos{n}Car"] = pos
    return {"name": "SpawnTutorial", "components": [{"type": "SpawnTutorial", "fields": fields}]}


# ---- files ---------------------------------------------------------------------------------

def task_asset(i, t):
    name, kind, one, three, reward, extra = t
    fields = {"_challengeNumber": i, "_taskReward": reward, "_fontSize": 60, "_textTaskPartOne": one,
              "_textTaskPartThree": three}
    fields.update(extra)
    return {"asset": kind, "fields": fields}


def car_picture(name, color):
    """A side view of a car in the label's car slot: body, cabin, two wheels."""
    return {"template": {"name": f"TaskCar{name}", "components": [stretch()], "children": [
        obj("CabinEdge", [rect((0.5, 0.5), (-6, 16), (70, 36)), image("roundedRect", DARK, cornerRadius=14)]),
        obj("Cabin", [rect((0.5, 0.5), (-6, 16), (62, 30)), image("roundedRect", "#cfe6ff", cornerRadius=11)]),
        obj("BodyEdge", [rect((0.5, 0.5), (0, -6), (120, 36)), image("roundedRect", DARK, cornerRadius=14)]),
        obj("Body", [rect((0.5, 0.5), (0, -6), (112, 28)), image("roundedRect", color, cornerRadius=11)]),
        obj("WheelBack", [rect((0.5, 0.5), (-32, -22), (30, 30)), image("circle", DARK)]),
        obj("WheelFront", [rect((0.5, 0.5), (32, -22), (30, 30)), image("circle", DARK)]),
    ]}}



def replace_named(children, name, new, before=None):
    children[:] = [c for c in children if c.get("name") != name]
    if before:
        for i, c in enumerate(children):
            if c.get("name") == before:
                children.insert(i, new)
                return
    children.append(new)


def compact(o, ind):
    """JSON with short lists and flat objects on one line, as the scene is written."""
    sp = "  " * ind
    if isinstance(o, list):
        if all(not isinstance(v, (dict, list)) for v in o):
            return json.dumps(o)
        inner = [("  " * (ind + 1)) + compact(v, ind + 1) for v in o]
        return "[\n" + ",\n".join(inner) + "\n" + sp + "]"
    if isinstance(o, dict):
        flat = json.dumps(o, separators=(", ", ": "))
        if len(flat) <= 100 and "{" not in flat[1:]:
            return "{ " + flat[1:-1] + " }" if o else "{}"
        inner = [("  " * (ind + 1)) + json.dumps(k) + ": " + compact(v, ind + 1) for k, v in o.items()]
        return "{\n" + ",\n".join(inner) + "\n" + sp + "}"
    return json.dumps(o)


def object_span(txt, name, within=(0, None)):
    """Where the object named `name` stands in the scene text: from its opening
    brace to after its closing one (and the comma before it, if any)."""
    lo, hi = within[0], within[1] if within[1] is not None else len(txt)
    key = '"name": ' + json.dumps(name)
    at = txt.find(key, lo, hi)
    if at < 0:
        return None
    open_at = txt.rfind("{", lo, at)
    depth, i, in_str = 0, open_at, False
    while i < len(txt):
        c = txt[i]
        if in_str:
            if c == "\\":
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
        elif c == "{":
            depth += 1
        elif c == "}":
            depth -= 1
            if depth == 0:
                break
        i += 1
    start = open_at
    j = txt.rfind(",", lo, open_at)
    if j >= 0 and txt[j + 1:open_at].strip() == "":
        start = j
    return start, i + 1


def remove_object(txt, name):
    span = object_span(txt, name)
    if span is None:
        return txt
    s, e = span
    if txt[s] != ",":
        # first in its list: take the comma after it instead
        k = e
        while txt[k] in " \n":
            k += 1
        if txt[k] == ",":
            e = k + 1
        # drop the line break and indentation that led to it
    line_start = txt.rfind("\n", 0, s) + 1
    if txt[line_start:s].strip() == "":
        s = line_start - 1 if txt[s] != "," else s
    return txt[:s] + txt[e:]


def insert_before(txt, name, obj_, ind):
    s, _ = object_span(txt, name)
    s = txt.find("{", s)
    line_start = txt.rfind("\n", 0, s) + 1
    return txt[:line_start] + "  " * ind + compact(obj_, ind) + ",\n" + txt[line_start:]


def append_object(txt, obj_):
    # The scene's object list is the last list in the file.
    end = txt.rstrip().rfind("]")
    body_end = txt.rstrip()[:end].rstrip()
    return body_end + ",\n    " + compact(obj_, 2) + "\n  " + txt.rstrip()[end:] + "\n"


def scene_text():
    txt = SCENE.read_text()
    for name in ("TaskPanel", "TutorialHints", "TutorialArea", "SpawnTutorial"):
        txt = remove_object(txt, name)
    brace = txt.find("{", object_span(txt, "ResultsPanel")[0])
    indent = (brace - txt.rfind("\n", 0, brace) - 1) // 2
    txt = insert_before(txt, "ResultsPanel", task_panel(), indent)
    txt = insert_before(txt, "ResultsPanel", tutorial_hints(), indent)
    txt = append_object(txt, tutorial_area())
    txt = append_object(txt, spawn_tutorial())
    json.loads(txt)  # still one valid scene
    return txt


def car_text(car_id, name):
    path = CONTENT / "cars" / f"{car_id}.json"
    car = json.loads(path.read_text())
    car["fields"]["_modelCarForTask"] = f"@ui/TaskCar{name}"
    return path, dump(car)


def outputs():
    files = {}
    for i, t in enumerate(TASKS):
        files[CONTENT / "tasks" / f"{t[0]}.json"] = dump(task_asset(i, t))
    for car_id, (name, color) in CARS.items():
        files[CONTENT / "ui" / f"TaskCar{name}.json"] = dump(car_picture(name, color))
        path, txt = car_text(car_id, name)
        files[path] = txt
    files[SCENE] = scene_text()
    return files


def main():
    return write_or_check(outputs())


if __name__ == "__main__":
    sys.exit(main())
