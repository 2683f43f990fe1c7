#!/usr/bin/env python3
"""Checks that includes point down the layers of the game.

Every folder has a rank: platform 0; foundation 1; data, startup and tutorial 2; battle and
match 3; shell 4; collection 5; tutorial/scripts 6. A file may include files of its own rank or
below, never above. Client code never includes server/ or app/; server/ includes only platform/
and server/; app/ (the composition root and the executables) may include everything. Folders of
one rank may include each other, but never in a cycle (the layers of platform/ count as folders
of their own here, so they must not form a cycle either).

An include listed in the allow-list file ("<file> -> <included file>" per line, # comments) is
let through; an entry that no longer matches an include fails the check, so the list can only
shrink.

usage: check_include_order.py ROOT [--allow FILE]
Prints one line per fault and exits 1 when there is any.
"""

import argparse
import os
import re
import sys

RANKS = {
    "platform": 0,
    "foundation": 1,
    "data": 2,
    "startup": 2,
    "tutorial": 2,
    "battle": 3,
    "match": 3,
    "shell": 4,
    "collection": 5,
    "tutorial/scripts": 6,
}
APART = ("server", "app")
SOURCE_FOLDERS = list(dict.fromkeys([k.split("/")[0] for k in RANKS])) + list(APART)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def unit_of(path):
    """The folder a path belongs to for ranks and cycles, or None when it is outside them."""
    parts = path.split("/")
    top = parts[0]
    if top == "tutorial" and len(parts) > 2 and parts[1] == "scripts":
        return "tutorial/scripts"
    if top == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    if top in RANKS or top in APART:
        return top
    return None


def rank_of(unit):
    if unit in APART:
        return None
    return RANKS[unit.split("/")[0] if unit.startswith("platform/") else unit]


def sources(root):
    for folder in SOURCE_FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                    full = os.path.join(dirpath, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/"), full


def read_allow(path):
    entries = set()
    if not path or not os.path.exists(path):
        return entries
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if "->" not in line:
                raise SystemExit(f"{path}: not an entry: {line}")
            a, b = (part.strip() for part in line.split("->", 1))
            entries.add((a, b))
    return entries


def fault(source, target, src_unit, dst_unit):
    """The reason an include is not allowed, or None."""
    if src_unit == "app":
        return None
    if src_unit == "server":
        if dst_unit == "server" or dst_unit.startswith("platform/"):
            return None
        return "server/ may include only platform/ and server/"
    if dst_unit in APART:
        return f"client code may not include {dst_unit}/"
    src_rank, dst_rank = rank_of(src_unit), rank_of(dst_unit)
    if dst_rank > src_rank:
        return f"{src_unit} (rank {src_rank}) includes {dst_unit} (rank {dst_rank})"
    return None


def cycles(edges):
    """Strongly connected groups of more than one folder, each as a sorted list."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                out.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def check(root, allow):
    faults = []
    used = set()
    same_rank = {}  # (unit, unit) -> an example include
    for rel, full in sources(root):
        src_unit = unit_of(rel)
        with open(full, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                dst_unit = unit_of(target)
                if dst_unit is None or src_unit is None:
                    continue
                why = fault(rel, target, src_unit, dst_unit)
                if why:
                    if (rel, target) in allow:
                        used.add((rel, target))
                    else:
                        faults.append(f"{rel}:{number}: includes {target}: {why}")
                    continue
                if (src_unit != dst_unit and src_unit not in APART and dst_unit not in APART
                        and rank_of(src_unit) == rank_of(dst_unit)):
                    same_rank.setdefault((src_unit, dst_unit), f"{rel}:{number} includes {target}")
    for group in cycles(same_rank.keys()):
        examples = [same_rank[e] for e in sorted(same_rank) if e[0] in group and e[1] in group]
        faults.append("folders of one rank include each other in a cycle: " + ", ".join(group) +
                      " (" + "; ".join(examples) + ")")
    for entry in sorted(allow - used):
        faults.append(f"allow-list entry no longer needed, remove it: {entry[0]} -> {entry[1]}")
    return faults


def main():
    parser = argparse.ArgumentParser(description="Checks that includes point down the layers.")
    parser.add_argument("root")
    parser.add_argument("--allow", help="the allow-list file")
    args = parser.parse_args()
    faults = check(args.root, read_allow(args.allow))
    for line in faults:
        print(line)
    if faults:
        print(f"{len(faults)} include-order fault(s)")
        return 1
    print("include order: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
