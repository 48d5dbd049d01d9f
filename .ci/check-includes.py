#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder above its own in .ci/layers.txt.

Usage: check-includes.py [ROOT]        check the tree at ROOT (default: the repository)
       check-includes.py --self-test   check that a planted upward include is caught
"""
import os
import re
import sys
import tempfile

SOURCES = ("platform", "core", "controls", "shell", "accounts", "reports", "tools")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
HERE = os.path.dirname(os.path.abspath(__file__))


def source_files(root):
    files = []
    for top in SOURCES:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    files.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(files)


def read_layers(path):
    """The levels (lists of folder patterns) and the folders with an explicit list of allowed prefixes."""
    levels, restricted = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if ":" in line:
                folder, allowed = line.split(":", 1)
                restricted.append((folder.strip(), allowed.split()))
            else:
                levels.append(line.split())
    return levels, restricted


def matches(pattern, folder):
    if pattern.endswith("/*"):
        return os.path.dirname(folder) == pattern[:-2] or folder.startswith(pattern[:-1])
    return folder == pattern


class Layers:
    def __init__(self, levels, restricted):
        self.levels, self.restricted = levels, restricted

    def rank(self, folder):
        """The level of a folder: an exact name first, then a wildcard line."""
        for exact in (True, False):
            for i, level in enumerate(self.levels):
                for pattern in level:
                    if pattern.endswith("/*") != exact and matches(pattern, folder):
                        return i
        return None

    def allowed(self, frm, header):
        to = os.path.dirname(header)
        if frm == to:
            return True
        for pattern, prefixes in self.restricted:
            if matches(pattern, frm):
                return any(header == p or to == p or to.startswith(p + "/") for p in prefixes)
        a, b = self.rank(frm), self.rank(to)
        return a is not None and b is not None and b < a


def resolve(include, frm, files, by_suffix):
    """The repository files an include can name: beside the includer, else any file ending with it."""
    beside = os.path.normpath(os.path.join(os.path.dirname(frm), include))
    if beside in files:
        return [beside]
    return by_suffix.get(include, [])


def check(root, layers_path):
    layers = Layers(*read_layers(layers_path))
    files = source_files(root)
    present = set(files)
    by_suffix = {}
    for f in files:
        parts = f.split("/")
        for i in range(len(parts)):
            by_suffix.setdefault("/".join(parts[i:]), []).append(f)
    faults = []
    for folder in sorted({os.path.dirname(f) for f in files if not f.startswith("tools/")}):
        if layers.rank(folder) is None:
            faults.append(f"{folder}: not placed in {os.path.relpath(layers_path, root)}")
    for f in files:
        frm = os.path.dirname(f)
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                targets = resolve(m.group(1), f, present, by_suffix)
                if targets and not any(layers.allowed(frm, t) for t in targets):
                    faults.append(f"{f}:{number}: includes {targets[0]}, which is not below {frm}")
    return faults


def self_test():
    tree = {
        "platform/base/Texte.h": "",
        "core/services/Outils.h": '#include "base/Texte.h"\n',
        "core/dossier/Dossier.cpp": '#include "services/Outils.h"\n#include "Dossier.h"\n',
        "core/dossier/Dossier.h": "",
        "shell/ui/Fenetre.h": '#include "dossier/Dossier.h"\n',
        "tools/calc/Calc.cpp": '#include "Fenetre.h"\n#include "base/Texte.h"\n',
    }
    planted = {
        "core/services/Outils.cpp": ('#include "dossier/Dossier.h"\n', "core/services/Outils.cpp:1"),
        "platform/base/Texte.cpp": ('#include "Fenetre.h"\n', "platform/base/Texte.cpp:1"),
        "tools/calc/Main.cpp": ('#include "dossier/Dossier.cpp"\n', "tools/calc/Main.cpp:1"),
    }
    layers = (
        "platform/base\ncore/services\ncore/dossier\nshell/ui\n"
        "tools/*: platform core/services shell/ui core/dossier/Dossier.h\n"
    )
    failures = []
    for plant, (text, where) in [(None, (None, None))] + list(planted.items()):
        with tempfile.TemporaryDirectory() as root:
            files = dict(tree)
            if plant:
                files[plant] = text
            for name, content in files.items():
                os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
                with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                    f.write(content)
            with open(os.path.join(root, "layers.txt"), "w", encoding="utf-8") as f:
                f.write(layers)
            faults = check(root, os.path.join(root, "layers.txt"))
            if plant is None and faults:
                failures.append(f"clean tree reported: {faults}")
            if plant and not any(fault.startswith(where) for fault in faults):
                failures.append(f"planted include in {plant} not reported: {faults}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
    faults = check(root, os.path.join(root, ".ci", "layers.txt"))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
