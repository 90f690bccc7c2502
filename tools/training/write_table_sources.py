#!/usr/bin/env python3
"""Writes the C++ tables of the symbol nets and of the character tree.

symbol_nets.txt (the nets in the engine's order, their name strings and
class tables) becomes recognition/classifiers/nets/SymbolNetTableData.cpp;
character_tree.txt (the tree's nodes, children, labels and class pairs)
becomes recognition/classifiers/text/CharacterTreeTableData.cpp. Both
sources are kept in the repository; run this after changing either text
table:

    tools/training/write_table_sources.py
"""

import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FEATURES = 183


def rows(path, kind):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if fields[0] not in kind:
                sys.exit(f"{path}:{number}: unknown row '{fields[0]}'")
            yield number, fields


def expand(ids, where):
    out = []
    for item in ids:
        first, _, last = item.partition("-")
        a, b = int(first), int(last or first)
        if b < a:
            sys.exit(f"{where}: empty range {item}")
        out.extend(range(a, b + 1))
    return out


def net_source(path):
    nets = []
    for number, f in rows(path, {"net"}):
        where = f"{path}:{number}"
        if len(f) < 6:
            sys.exit(f"{where}: a net needs a type, a name, a class count, a length and classes")
        kind, name, count, floats = f[1], f[2], int(f[3]), int(f[4])
        classes = expand(f[5:], where)
        if len(classes) != count:
            sys.exit(f"{where}: {len(classes)} classes, not {count}")
        if count < 2 or floats != 133032 + 101 * (count - 2):
            sys.exit(f"{where}: a net of {count} classes has 133032 + 101 x (classes - 2) floats")
        nets.append((kind, name, classes, floats))
    lines = [
        "// Written by tools/training/write_table_sources.py from",
        "// tools/training/symbol_nets.txt; change that table and run the script.",
        "",
        '#include "recognition/classifiers/nets/SymbolNetTable.h"',
        "",
        "namespace {",
        "",
    ]
    for kind, _, classes, _ in nets:
        chunks = [", ".join(str(c) for c in classes[i:i + 16]) for i in range(0, len(classes), 16)]
        if len(chunks) == 1:
            lines.append(f"constexpr int32_t k{kind}Classes[] = {{{chunks[0]}}};")
        else:
            lines.append(f"constexpr int32_t k{kind}Classes[] = {{")
            lines += [f"    {chunk}," for chunk in chunks]
            lines.append("};")
    lines += ["", "constexpr TSymbolNetRow kSymbolNetRows[] = {"]
    for kind, name, classes, floats in nets:
        lines.append(f'    {{"{kind}", "{name}", {len(classes)}, k{kind}Classes, {floats}}},')
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const TSymbolNetRow> GetSymbolNetTable() { return kSymbolNetRows; }",
        "",
    ]
    return "\n".join(lines)


def tree_source(path):
    nodes = []
    for number, f in rows(path, {"node", "leaf"}):
        where = f"{path}:{number}"
        if f[0] == "node" and len(f) == 6:
            nodes.append({"name": f[1], "child1": f[2], "child2": f[3], "label": "", "class1": int(f[4]), "class2": int(f[5])})
        elif f[0] == "leaf" and len(f) == 5:
            nodes.append({"name": f[1], "child1": "", "child2": "", "label": f[2], "class1": int(f[3]), "class2": int(f[4])})
        else:
            sys.exit(f"{where}: a node needs two children and two classes, a leaf a label and two classes")
    index = {n["name"]: i for i, n in enumerate(nodes)}
    if len(index) != len(nodes):
        sys.exit(f"{path}: a node is named twice")
    parents = {}
    for n in nodes:
        for child in (n["child1"], n["child2"]):
            if not child:
                continue
            if child not in index:
                sys.exit(f"{path}: {n['name']} names the unknown child {child}")
            if child in parents:
                sys.exit(f"{path}: {child} is the child of {parents[child]} and {n['name']}")
            parents[child] = n["name"]
    roots = [n["name"] for n in nodes if n["name"] not in parents]
    if len(roots) != 1:
        sys.exit(f"{path}: the tree needs one root, not {roots}")
    lines = [
        "// Written by tools/training/write_table_sources.py from",
        "// tools/training/character_tree.txt; change that table and run the script.",
        "",
        '#include "recognition/classifiers/text/CharacterTreeTable.h"',
        "",
        "namespace {",
        "",
        "constexpr TCharacterTreeRow kCharacterTreeRows[] = {",
    ]
    for n in nodes:
        c1 = index[n["child1"]] if n["child1"] else -1
        c2 = index[n["child2"]] if n["child2"] else -1
        lines.append(f'    {{"{n["name"]}", {c1}, {c2}, "{n["label"]}", {n["class1"]}, {n["class2"]}}},')
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        "std::span<const TCharacterTreeRow> GetCharacterTreeTable() { return kCharacterTreeRows; }",
        f"int GetCharacterTreeRoot() {{ return {index[roots[0]]}; }}",
        "",
    ]
    return "\n".join(lines)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print(f"wrote {os.path.relpath(path, ROOT)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nets", default=os.path.join(HERE, "symbol_nets.txt"))
    parser.add_argument("--tree", default=os.path.join(HERE, "character_tree.txt"))
    parser.add_argument("--out", default=ROOT)
    args = parser.parse_args()
    write(os.path.join(args.out, "recognition/classifiers/nets/SymbolNetTableData.cpp"), net_source(args.nets))
    write(os.path.join(args.out, "recognition/classifiers/text/CharacterTreeTableData.cpp"), tree_source(args.tree))


if __name__ == "__main__":
    main()
