#!/usr/bin/env python3
"""Checks that every #include "..." of the program's own code points down
the layers of docs/architecture.md, never up. Prints each offending include
and exits 1; prints a one-line summary and exits 0 when there is none.

Usage: check_layers.py REPOSITORY_ROOT
"""
import pathlib
import re
import sys

# Each folder and what it may include (its own folder always). Lowest first.
ALLOWED = {
    "core": set(),
    "engine": {"core"},
    "runtime": {"core"},
    "simulator": {"core", "engine", "runtime"},
    "scripts/primitives": {"runtime", "core"},
    "scripts": {"scripts/primitives", "runtime", "core"},
    "accounts": {"scripts", "runtime", "core"},
    "ui": {"accounts", "scripts", "runtime", "core"},
    "app": {"ui", "accounts", "scripts", "runtime", "engine", "core"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path: str) -> str | None:
    # The most specific folder that has rules.
    best = None
    for folder in ALLOWED:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = []
    files = 0
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".h", ".cpp") or "build" in source.relative_to(root).parts[:1]:
            continue
        relative = source.relative_to(root).as_posix()
        layer = layer_of(relative)
        if layer is None:
            continue  # tools, tests, benchmarks, fuzz targets sit on top
        files += 1
        for number, line in enumerate(source.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = layer_of(match.group(1))
            if target is None or target == layer:
                continue
            if any(target == allowed or target.startswith(allowed + "/") for allowed in ALLOWED[layer]):
                continue
            # A folder may include the folders below its own layer's parent
            # (scripts/battle may include scripts/primitives).
            if layer.startswith(target + "/"):
                continue
            problems.append(f"{relative}:{number}: {layer} includes {match.group(1)} ({target} is not below it)")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"layers: {files} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
