#!/usr/bin/env python3
"""Writes the templates of the panels that open over any scene:

  Assets/Prefabs/Menus/SettingsPanel.json  sound, music, vibration, play
                                           statistics, reset of all progress
  Assets/Prefabs/Menus/ConsentPanel.json   the first start's question
  Assets/Prefabs/Menus/Toast.json          a short message that goes by itself

Each has a canvas of its own above the scene's (the game places it with
SettingsPanel::Open, ConsentPanel::Open, MenuToast::Show). Colours and shapes
follow the menus. Run from the repository root: python3 tools/make_panels.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
OUT = os.path.join(ROOT, "Assets", "Prefabs", "Menus")

PANEL = "#1B2250"
BUTTON = "#2B3A86"
DANGER = "#E5484D"
MUTED = "#8A93B8"
SOFT = "#C9D1FF"


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def image(color, shape="RoundedRect", raycast=False, radius=None):
    c = {"type": "Image", "color": color, "shape": shape, "raycastTarget": raycast}
    if radius is not None:
        c["cornerRadius"] = radius
    return c


def text(value, size, color="white", align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def button(calls, pressed="#B8B8B8"):
    return {"type": "Button", "colors": {"pressedColor": pressed, "highlightedColor": "#FFFFFF",
                                         "selectedColor": "#FFFFFF", "fadeDuration": 0.08},
            "onClick": [{"object": o, "component": c, "method": m} for (o, c, m) in calls]}


def obj(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def canvas(order):
    return {"type": "Canvas", "sortingOrder": order, "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}


def pill_button(name, label, pos, size, color, calls, pressed="#B8B8B8", label_color="white", font=36):
    return obj(name, [rect(pos, size), image(color, raycast=True, radius=size[1] / 2), button(calls, pressed)],
               [obj("Label", [rect((0, 0), size), text(label, font, label_color)])])


def dim():
    # Takes every tap over the scene below.
    return obj("Dim", [stretch(), image("#000000B0", "Rectangle", raycast=True)])


def switch_row(root, name, label, setting, y):
    path = f"{root}/Dialog/{name}"
    return obj(name, [rect((0, y), (760, 120)), image("#232C66", raycast=True, radius=28),
                      button([(path, "SettingSwitch", "Toggle")]),
                      {"type": "SettingSwitch", "_setting": setting, "_track": {"ref": f"{path}/Track"},
                       "_knob": {"ref": f"{path}/Track/Knob"}, "_state": {"ref": f"{path}/State"}}],
               [obj("Label", [rect((-110, 0), (500, 100)), text(label, 38, "white", "MiddleLeft")]),
                obj("State", [rect((140, 0), (110, 80)), text("On", 30, MUTED, "MiddleRight")]),
                obj("Track", [rect((295, 0), (150, 76)), image("#43A047", radius=38)],
                    [obj("Knob", [rect((37, 0), (60, 60)), image("white", "Circle")])])])


def settings_panel():
    root = "SettingsPanel"
    rows = [("Sound", "Sound", "Sound", 330), ("Music", "Music", "Music", 190),
            ("Vibration", "Vibration", "Haptics", 50),
            ("Statistics", "Play statistics", "Analytics", -90)]
    dialog = obj("Dialog", [rect((0, 0), (880, 1080)), image(PANEL, raycast=True, radius=48)],
                 [obj("Title", [rect((0, 450), (760, 90)), text("Settings", 58)])] +
                 [switch_row(root, n, label, s, y) for (n, label, s, y) in rows] +
                 [obj("Statistics Note", [rect((0, -180), (760, 50)),
                                          text("Anonymous: which levels are played, won and lost", 26, MUTED)]),
                  pill_button("Reset Progress", "Reset progress", (0, -300), (420, 92), "#232C66",
                              [(root, "SettingsPanel", "AskReset")], label_color=MUTED, font=32),
                  pill_button("Done", "Done", (0, -440), (360, 104), BUTTON, [(root, "SettingsPanel", "Close")])])
    confirm = obj("ConfirmReset", [stretch()], [
        dim(),
        obj("Dialog", [rect((0, 0), (840, 560)), image(PANEL, raycast=True, radius=48)], [
            obj("Title", [rect((0, 170), (760, 70)), text("Reset progress?", 52)]),
            obj("Body", [rect((0, 30), (760, 150)),
                         text("Every star, passed level and unlocked\ngalaxy is erased for good,\nand the game closes.",
                              32, SOFT)]),
            pill_button("Cancel", "Cancel", (-195, -170), (330, 104), BUTTON, [(root, "SettingsPanel", "CancelReset")]),
            obj("Reset", [rect((195, -170), (330, 104)), image(DANGER, raycast=True, radius=52),
                          button([], "#A83236"), {"type": "ResetProgressButton"}],
                [obj("Label", [rect((0, 0), (330, 104)), text("Reset", 36)])]),
        ])], active=False)
    return obj(root, [canvas(90), {"type": "SettingsPanel", "_confirmReset": {"ref": f"{root}/ConfirmReset"}}],
               [dim(), dialog, confirm])


def consent_panel():
    root = "ConsentPanel"
    body = ("Wellflight can send anonymous play statistics:\nwhich levels are started, won and lost.\n"
            "They help make the levels better.\nNo name, no contacts, no location.")
    dialog = obj("Dialog", [rect((0, 0), (900, 860)), image(PANEL, raycast=True, radius=48)], [
        obj("Title", [rect((0, 320), (800, 80)), text("Help improve Wellflight?", 50)]),
        obj("Body", [rect((0, 110), (820, 260)), text(body, 32, SOFT)]),
        obj("Later Note", [rect((0, -80), (820, 50)), text("You can change this at any time in Settings.", 28, MUTED)]),
        pill_button("Decline", "No, thanks", (-205, -280), (360, 110), BUTTON, [(root, "ConsentPanel", "Decline")]),
        pill_button("Agree", "Send statistics", (205, -280), (360, 110), BUTTON, [(root, "ConsentPanel", "Agree")]),
    ])
    return obj(root, [canvas(95), {"type": "ConsentPanel"}], [dim(), dialog])


def toast():
    root = "Toast"
    return obj(root, [canvas(99), {"type": "MenuToast", "_text": {"ref": f"{root}/Pill/Text"}}], [
        obj("Pill", [rect((0, -370), (900, 112), (0.5, 1)), image("#2B3A86F2", radius=56)], [
            obj("Text", [rect((0, 0), (860, 100)), text("", 38, "white")])])])


def write(name, data):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


if __name__ == "__main__":
    write("SettingsPanel", settings_panel())
    write("ConsentPanel", consent_panel())
    write("Toast", toast())
