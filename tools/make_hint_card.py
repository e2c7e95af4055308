#!/usr/bin/env python3
"""Writes Assets/Prefabs/Tutorial/LevelHint.json: the one-time hint card of a
level, in the look of the intro popup, with a small picture for each element a
hint can introduce. A scene places the card and overrides LevelHint's Title,
Message and Picture (one of the picture names below)."""
import json
import os


def rect(pos, size, amin=(0.5, 0.5), amax=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def img(name, pos, size, color, shape="Circle", **extra):
    c = {"type": "Image", "shape": shape, "color": color, "raycastTarget": False}
    c.update(extra)
    return {"name": name, "components": [rect(pos, size), c]}


def text(name, pos, size, value, font, color):
    return {"name": name, "components": [rect(pos, size), {"type": "Text", "text": value, "fontSize": font,
            "color": color, "alignment": "MiddleCenter", "raycastTarget": False}]}


def picture(name, parts):
    return {"name": name, "components": [rect((0, 0), (150, 150))], "children": parts}


SHIP = "#FFD54A"
PICTURES = [
    picture("Fuel", [
        img("Canister", (-22, 0), (44, 70), "#3FD6A0", "RoundedRect", cornerRadius=10),
        img("Cap", (-22, 40), (22, 12), "#B8FFE6", "RoundedRect", cornerRadius=4),
        img("Station", (30, -10), (54, 54), "#1E9E78", "Ring", ringWidth=6),
        img("Ship", (30, -10), (18, 18), SHIP),
    ]),
    picture("BlackHole", [
        img("Orbit", (0, 0), (150, 150), "#7FD4FF", "Ring", ringWidth=6),
        img("Glow", (-14, -10), (90, 90), "#7A3CFF70"),
        img("Well", (-14, -10), (56, 56), "#000000"),
        img("Rim", (-14, -10), (64, 64), "#B983FF", "Ring", ringWidth=5),
        img("Ship", (38, 38), (26, 26), SHIP),
        img("Trail 1", (48, 8), (12, 12), "#FFD54AB0"),
        img("Trail 2", (46, -18), (9, 9), "#FFD54A70"),
    ]),
    picture("Hazards", [
        img("Mine Glow", (-30, 10), (70, 70), "#FF2D4D55"),
        img("Mine", (-30, 10), (40, 40), "#C81D3A"),
        img("Mine Core", (-30, 10), (14, 14), "#FFD2D9"),
        img("Kit", (34, -22), (46, 46), "#FFFFFF", "RoundedRect", cornerRadius=10),
        img("Cross H", (34, -22), (30, 10), "#FF3B5C", "Rectangle"),
        img("Cross V", (34, -22), (10, 30), "#FF3B5C", "Rectangle"),
    ]),
    picture("Lane", [
        img("Lane Out", (0, 0), (130, 130), "#7CF9FF60", "Ring", ringWidth=14),
        img("Lane", (0, 0), (130, 130), "#7CF9FF", "Ring", ringWidth=4),
        img("Gap", (52, 40), (34, 34), "#161C45"),
        img("Ship", (-46, -46), (24, 24), SHIP),
    ]),
    picture("Patrol", [
        img("Track", (0, 0), (130, 16), "#FF6B6B40", "RoundedRect", cornerRadius=8),
        img("End L", (-62, 0), (14, 14), "#FF6B6B"),
        img("End R", (62, 0), (14, 14), "#FF6B6B"),
        img("Mine Glow", (20, 0), (70, 70), "#FF2D4D55"),
        img("Mine", (20, 0), (40, 40), "#C81D3A"),
        img("Mine Core", (20, 0), (14, 14), "#FFD2D9"),
        img("Ship", (-30, -50), (24, 24), SHIP),
    ]),
    picture("Drone", [
        img("Reach", (0, 0), (146, 146), "#FF9F4380", "Ring", ringWidth=4),
        img("Drone Glow", (-20, 16), (60, 60), "#FF9F4360"),
        img("Drone", (-20, 16), (34, 34), "#FF7A1A", "RoundedRect", cornerRadius=8),
        img("Eye", (-20, 16), (12, 12), "#FFF1C2"),
        img("Ship", (40, -30), (24, 24), SHIP),
    ]),
    picture("Turret", [
        img("Base", (-34, -30), (56, 56), "#9C5CFF", "RoundedRect", cornerRadius=14),
        img("Core", (-34, -30), (22, 22), "#E6D6FF"),
        img("Shot 1", (0, 0), (18, 18), "#FF5CE1"),
        img("Shot 2", (26, 24), (14, 14), "#FF5CE1A0"),
        img("Ship", (48, 46), (24, 24), SHIP),
    ]),
    picture("Vortex", [
        img("Swirl Out", (0, 0), (146, 146), "#5AC8FF60", "Ring", ringWidth=5),
        img("Swirl Mid", (6, 5), (100, 100), "#8FE8FFA0", "Ring", ringWidth=6),
        img("Swirl In", (10, 8), (56, 56), "#C8F6FF", "Ring", ringWidth=6),
        img("Eye", (12, 10), (18, 18), "#E6FBFF"),
        img("Ship", (-44, -40), (24, 24), SHIP),
        img("Trail 1", (-14, -58), (12, 12), "#FFD54AB0"),
        img("Trail 2", (16, -62), (9, 9), "#FFD54A70"),
    ]),
    picture("Guide", [
        img("Swirl", (-30, 30), (84, 84), "#5AC8FF50", "Ring", ringWidth=5),
        img("Line 1", (-14, -14), (10, 10), "#7CF9FFB0"),
        img("Line 2", (6, 4), (8, 8), "#7CF9FF90"),
        img("Line 3", (24, 20), (6, 6), "#7CF9FF70"),
        img("Guide Glow", (44, 38), (52, 52), "#7CF9FF55"),
        img("Guide", (44, 38), (30, 30), "#B8FCFF", "Ring", ringWidth=4),
        img("Ship", (-36, -34), (26, 26), SHIP),
    ]),
    picture("MovingHole", [
        img("Track", (0, 10), (140, 14), "#B98AFF40", "RoundedRect", cornerRadius=7),
        img("End L", (-64, 10), (14, 14), "#B98AFF"),
        img("End R", (64, 10), (14, 14), "#B98AFF"),
        img("Glow", (-16, 10), (78, 78), "#7A3CFF70"),
        img("Rim", (-16, 10), (50, 50), "#B983FF", "Ring", ringWidth=5),
        img("Well", (-16, 10), (40, 40), "#000000"),
        img("Step 1", (28, 10), (14, 14), "#B983FFB0"),
        img("Step 2", (46, 10), (10, 10), "#B983FF70"),
        img("Ship", (26, -48), (24, 24), SHIP),
    ]),
    picture("Orbit", [
        img("Ring Glow", (0, 0), (120, 120), "#7CF9FF50", "Ring", ringWidth=14),
        img("Ring", (0, 0), (120, 120), "#7CF9FF", "Ring", ringWidth=4),
        img("Centre", (0, 0), (14, 14), "#7CF9FF80"),
        img("Ship", (-42, -42), (24, 24), SHIP),
        img("Away 1", (48, 48), (12, 12), "#FFD54AB0"),
        img("Away 2", (62, 62), (9, 9), "#FFD54A70"),
        img("Star", (26, -52), (18, 18), "#FFD93D"),
    ]),
    picture("Swipe", [
        img("Trail 3", (-54, -40), (12, 12), "#FFFFFF40"),
        img("Trail 2", (-36, -22), (16, 16), "#FFFFFF70"),
        img("Trail 1", (-16, -2), (20, 20), "#FFFFFFB0"),
        img("Finger", (8, 22), (34, 34), "#FFFFFF"),
        img("Ship", (48, -44), (24, 24), SHIP),
        img("Push 1", (58, -30), (10, 10), "#FFD54AB0"),
        img("Push 2", (66, -16), (8, 8), "#FFD54A70"),
    ]),
]


def main():
    card_children = [
        {"name": "Badge", "components": [rect((0, 165), (150, 150)),
                                         {"type": "Image", "shape": "Circle", "color": "#26306B", "raycastTarget": False}],
         "children": [{"name": "Pictures", "components": [rect((0, 0), (150, 150))], "children": PICTURES}]},
        text("Title", (0, 60), (560, 60), "", 46, "white"),
        text("Message", (0, -42), (560, 130), "", 27, "#C8D0E8"),
        {"name": "Close", "components": [
            rect((0, -195), (320, 92)),
            {"type": "Image", "shape": "RoundedRect", "color": "#3FA34D", "raycastTarget": True, "cornerRadius": 46},
            {"type": "Button", "colors": {"pressedColor": "#B0B0B0", "highlightedColor": "#F0F0F0", "fadeDuration": 0.1},
             "onClick": [{"object": "Level Hint", "component": "LevelHint", "method": "Close"}]}],
         "children": [text("Label", (0, 0), (320, 92), "Got it!", 34, "white")]},
    ]
    card_children[-1]["children"][0]["components"][0] = rect((0, 0), (0, 0), (0, 0), (1, 1))
    prefab = {
        "name": "Level Hint",
        "comment": "A level's one-time hint: a card in the look of the intro popup that shows the first time the level is played, blocks the slingshot while open, and is remembered once closed. Override LevelHint's Title, Message and Picture (Fuel, BlackHole, Hazards, Lane, Patrol, Drone, Turret, Vortex, MovingHole, Guide, Orbit or Swipe). The pause panel can show it again.",
        "components": [
            {"type": "Canvas", "sortingOrder": 20, "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5},
            {"type": "LevelHint", "_titleText": {"ref": "Level Hint/Card Rim/Card/Title"},
             "_messageText": {"ref": "Level Hint/Card Rim/Card/Message"},
             "_pictures": [{"ref": "Level Hint/Card Rim/Card/Badge/Pictures/" + p["name"]} for p in PICTURES]},
        ],
        "children": [
            {"name": "Dim", "components": [rect((0, 0), (0, 0), (0, 0), (1, 1)),
                                           {"type": "Image", "shape": "Rectangle", "color": "#04061366", "raycastTarget": True}]},
            {"name": "Card Rim", "components": [rect((0, 150), (608, 568)),
                                                {"type": "Image", "shape": "RoundedRect", "color": "#5D6FD8", "raycastTarget": False, "cornerRadius": 40}],
             "children": [{"name": "Card", "components": [rect((0, 0), (-8, -8), (0, 0), (1, 1)),
                                                          {"type": "Image", "shape": "RoundedRect", "color": "#161C45", "raycastTarget": True, "cornerRadius": 36}],
                           "children": card_children}]},
        ],
    }
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    with open(os.path.join(root, "Assets/Prefabs/Tutorial/LevelHint.json"), "w") as f:
        json.dump(prefab, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
