#!/usr/bin/env python3
"""Checks that the code under src/ includes only downward.

  tools/check_layering.py --src DIR --modules a,b,c [--platform-layers x,y,z]

--modules lists the game modules (folders of DIR) from the bottom of the stack
to the top; a module may include itself, a module below it and the engine
layer (platform/), never a module above it nor app/. platform/ includes no game
code at all. With --platform-layers (the engine's folders under platform/,
bottom to top), an engine folder may include only itself and folders below it;
an engine folder outside that list (web/: the page and the web compiler's
compatibility headers) is held only to including no game code. Every game
folder must be in --modules, so a new module gets a place in the stack before
it builds. Only quoted includes count: <...> is the system's.

Prints one line per include that breaks the order, naming the file, its line
and both modules, and exits 1; exits 0 when there is none.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def split_list(text):
    return [name for name in re.split(r"[,;\s]+", text or "") if name]


def sources(folder):
    for root, _dirs, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(root, name)


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True)
    parser.add_argument("--modules", required=True, help="game modules, bottom to top")
    parser.add_argument("--platform-layers", default="", help="engine folders under platform/, bottom to top")
    args = parser.parse_args()

    modules = split_list(args.modules)
    layers = split_list(args.platform_layers)
    game_rank = {m: i for i, m in enumerate(modules)}
    layer_rank = {m: i for i, m in enumerate(layers)}
    errors = []

    def rel(path):
        return os.path.relpath(path, args.src)

    folders = sorted(d for d in os.listdir(args.src) if os.path.isdir(os.path.join(args.src, d)))
    for folder in folders:
        if folder in ("platform", "app"):
            continue
        if folder not in game_rank:
            errors.append(f"src/{folder}/: a game folder that is in no place of the module stack")
            continue
        rank = game_rank[folder]
        for path in sources(os.path.join(args.src, folder)):
            for line, target in includes(path):
                top = target.split("/", 1)[0]
                if top == "app":
                    errors.append(f"src/{rel(path)}:{line}: includes {target}: module {folder} includes the app")
                elif top in game_rank and game_rank[top] > rank:
                    errors.append(f"src/{rel(path)}:{line}: includes {target}: module {folder} "
                                  f"includes {top}, which is above it")

    platform = os.path.join(args.src, "platform")
    if os.path.isdir(platform):
        for path in sources(platform):
            parts = rel(path).split(os.sep)
            here = parts[1] if len(parts) > 2 else None
            for line, target in includes(path):
                top = target.split("/", 1)[0]
                if top == "app" or top in game_rank:
                    errors.append(f"src/{rel(path)}:{line}: includes {target}: the engine layer includes game code")
                elif top == "platform" and layers and here in layer_rank:
                    there = target.split("/")[1] if target.count("/") >= 2 else None
                    if there in layer_rank and layer_rank[there] > layer_rank[here]:
                        errors.append(f"src/{rel(path)}:{line}: includes {target}: engine folder {here} "
                                      f"includes {there}, which is above it")

    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) against the order of the stack", file=sys.stderr)
        return 1
    print(f"layering: {len(modules)} game modules" + (f", {len(layers)} engine folders" if layers else "") +
          ", every include goes downward")
    return 0


if __name__ == "__main__":
    sys.exit(main())
