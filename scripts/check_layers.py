#!/usr/bin/env python3
"""Keeps the build in its layers: every include and every library link points to the same folder or to a
lower layer, so no layer knows the ones above it and the folders form no cycle.

Usage: check_layers.py [ROOT]   (ROOT: the repository, by default the one holding this script)
Prints each offending include or link and exits 1 when there is any.
"""
import os
import re
import sys

# Lowest first. A folder may use its own code and that of the folders listed before it. Engine and
# platform know nothing of the app; the toolkit only the engine and platform; the frame no subsystem;
# the subsystems each other only in this order; the composition all of them; the fronts on top.
LAYERS = [
    "engine",
    "platform",
    "toolkit",
    "app",
    "consent",
    "backend",
    "input",
    "multiplayer",
    "emulation",
    "play/saves",
    "account",
    "engagement",
    "menus",
    "play",
    "devscreen",
    "composition",
    "shell",
    "tools",
]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"ostrine_library\(\s*([A-Za-z0-9_]+)(.*?)\)", re.DOTALL)


def layer_of(path):
    """The layer a repository path belongs to (longest matching folder), or None."""
    best = None
    for index, folder in enumerate(LAYERS):
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(LAYERS[best]):
                best = index
    return best


def product_files(root, suffixes):
    for folder in sorted({layer.split("/")[0] for layer in LAYERS}):
        top = os.path.join(root, folder)
        for directory, _, names in os.walk(top):
            for name in sorted(names):
                if name.endswith(suffixes):
                    full = os.path.join(directory, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def check_includes(root):
    problems = []
    for path, full in product_files(root, SOURCE_SUFFIXES):
        own = layer_of(path)
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            target = layer_of(included)
            if own is not None and target is not None and target > own:
                problems.append(f"{path}: includes {included} ({LAYERS[target]} is above {LAYERS[own]})")
    return problems


def check_links(root):
    libraries = {}  # target name -> (layer index, CMakeLists path, deps)
    for path, full in product_files(root, ("CMakeLists.txt",)):
        with open(full, encoding="utf-8") as f:
            text = f.read()
        for name, args in LIBRARY.findall(text):
            deps = []
            if "DEPS" in args.split():
                words = args.split()
                for word in words[words.index("DEPS") + 1:]:
                    if word == "SOURCES":
                        break
                    deps.append(word)
            libraries[name] = (layer_of(path), path, deps)
    problems = []
    for name, (own, path, deps) in sorted(libraries.items()):
        for dep in deps:
            if dep not in libraries or own is None:
                continue
            target = libraries[dep][0]
            if target is not None and target > own:
                problems.append(f"{path}: {name} links {dep} ({LAYERS[target]} is above {LAYERS[own]})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check_includes(root) + check_links(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} upward dependencies")
        return 1
    print("layer check: every include and link points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
