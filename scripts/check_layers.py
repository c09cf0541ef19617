#!/usr/bin/env python3
"""Keeps the build in its layers: every include, every library link and every forward declaration points to
the same folder or to a lower layer, so no layer knows the ones above it and the folders form no cycle; and
no code scans the world for a type the container binds (it is injected).

Usage: check_layers.py [ROOT]   (ROOT: the repository, by default the one holding this script)
Prints each offence and exits 1 when there is any.
"""
import os
import re
import sys


def read_layers(root):
    """The folders in layer order, lowest first, from cmake/layers.txt (the list CMake adds them by): a
    folder may use its own code and that of the folders before it."""
    path = os.path.join(root, "cmake", "layers.txt")
    if not os.path.exists(path):
        path = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "cmake", "layers.txt")
    with open(path, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip() and not line.startswith("#")]


LAYERS = []
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
LIBRARY = re.compile(r"ostrine_library\(\s*([A-Za-z0-9_]+)(.*?)\)", re.DOTALL)
# A binding of the app core's managers: bind<Asked> or bind<Asked, Component>.
BINDING = re.compile(r"\bbind<\s*([\w:]+)\s*(?:,\s*([\w:]+)\s*)?>")
FIND_OBJECT = re.compile(r"\bfindObjectOfType<\s*([\w:]+)\s*>")
NAMESPACE = re.compile(r"^\s*namespace\s+([A-Za-z_]\w*)(?:::\w+)*\s*\{", re.MULTILINE)
# A block that only forward-declares: namespace N { class A; struct B; }
FORWARD_BLOCK = re.compile(
    r"^\s*namespace\s+([A-Za-z_]\w*)(?:::\w+)*\s*\{((?:\s*(?:class|struct|enum\s+class|enum)\s+\w+\s*(?::\s*[\w:]+\s*)?;)+)\s*\}",
    re.MULTILINE)
FORWARD_NAME = re.compile(r"(?:class|struct|enum\s+class|enum)\s+(\w+)")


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


def read_sources(root):
    sources = []
    for path, full in product_files(root, SOURCE_SUFFIXES):
        with open(full, encoding="utf-8", errors="replace") as f:
            sources.append((path, f.read()))
    return sources


def short(name):
    return name.split("::")[-1]


def check_includes(sources):
    problems = []
    for path, text in sources:
        own = layer_of(path)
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


def check_found_bindings(sources):
    """A type the container binds is injected, never looked up by scanning the world."""
    bound = set()
    for _, text in sources:
        for asked, component in BINDING.findall(text):
            bound.update(short(n) for n in (asked, component) if n)
    problems = []
    for path, text in sources:
        for name in FIND_OBJECT.findall(text):
            if short(name) in bound:
                problems.append(f"{path}: findObjectOfType<{name}> on a type the container binds (inject it)")
    return problems


def namespace_homes(sources):
    """Each namespace's layer: the one whose files open it most often with more than forward declarations."""
    counts = {}
    for path, text in sources:
        own = layer_of(path)
        if own is None:
            continue
        forward_only = {m.start() for m in FORWARD_BLOCK.finditer(text)}
        for m in NAMESPACE.finditer(text):
            if m.start() not in forward_only:
                counts.setdefault(m.group(1), {}).setdefault(own, 0)
                counts[m.group(1)][own] += 1
    return {name: max(per.items(), key=lambda kv: (kv[1], -kv[0]))[0] for name, per in counts.items()}


def check_forward_declarations(sources):
    """A forward declaration names a type of the same layer or a lower one, as an include would."""
    homes = namespace_homes(sources)
    problems = []
    for path, text in sources:
        own = layer_of(path)
        if own is None:
            continue
        for m in FORWARD_BLOCK.finditer(text):
            home = homes.get(m.group(1))
            if home is not None and home > own:
                for name in FORWARD_NAME.findall(m.group(2)):
                    problems.append(f"{path}: forward-declares {m.group(1)}::{name} "
                                    f"({LAYERS[home]} is above {LAYERS[own]})")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    LAYERS[:] = read_layers(root)
    sources = read_sources(root)
    problems = (check_includes(sources) + check_links(root) + check_found_bindings(sources) +
                check_forward_declarations(sources))
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} upward dependencies or world scans for bound types")
        return 1
    print("layer check: every include, link and forward declaration points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
