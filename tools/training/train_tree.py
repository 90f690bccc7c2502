#!/usr/bin/python3
"""Trains the character tree's nodes, each a linear two-class machine, on the
glyph features of render_examples --features, with libsvm's svm-train, and
writes each node's parameter block as one equivalent weight vector (l = 1):
the sum of its support vectors weighted by their coefficients.

An inner node tells the labels of its first subtree (class 1, a positive
decision) from those of its second; a leaf tells its own label from every
other. Nodes whose sides lack examples are left out and named. The tree is
walked on the held-out glyphs to give each label's accuracy.

It also writes the plausibility tables: classRanges.bin, the smallest and
largest value of every feature over the training glyphs of each of the 66
class positions (132 rows of 183 int32), and featureSpread.bin, the range
every feature can take (183 int32), and reports how many held-out glyphs of
each kind the check would call implausible.

  train_tree.py --train FEATURES.txt --heldout FEATURES.txt --out DIR [--c C]
"""

import argparse
import concurrent.futures
import hashlib
import os
import random
import struct
import subprocess
import sys
import tempfile

import numpy as np

FEATURES = 183
ROOT = "CSVM66"
CAPITALS = "ABDEFGHIJKLMNQRTY"
SIGNS = "adefhijlmnqrst"
POSITIONS = 66


def class_position(label):
    """The plausibility check's row of a label; None for one it has none for."""
    if len(label) == 1 and "1" <= label <= "9":
        return int(label) - 1
    if len(label) == 1 and "a" <= label <= "z":
        return 9 + ord(label) - ord("a")
    if len(label) == 2 and label[0] == "_" and label[1] in CAPITALS:
        return 35 + CAPITALS.index(label[1])
    if len(label) == 2 and label[0] == "s" and label[1] in SIGNS:
        return 52 + SIGNS.index(label[1])
    return None


def feature_spread():
    """The range of each feature: the aspect up to 99, runs and profiles and
    means on the 64-point raster, shares and densities in per cent, and the
    run totals of 64 lines of up to 32 runs."""
    spread = np.full(FEATURES, 64, dtype=np.int64)
    spread[0] = 99
    spread[69:117] = 100
    spread[117:119] = 2048
    return spread


def class_ranges(labels, x):
    ranges = np.zeros((2 * POSITIONS, FEATURES), dtype=np.int64)
    ranges[1::2] = feature_spread()
    for label in set(labels):
        p = class_position(label)
        if p is None:
            continue
        rows = x[labels == label]
        ranges[2 * p] = np.floor(rows.min(axis=0))
        ranges[2 * p + 1] = np.ceil(rows.max(axis=0))
    return ranges


def is_outside(ranges, spread, label, features):
    """The program's check of a glyph against its label's ranges."""
    p = class_position(label)
    if p is None:
        p = 0
    low, high = ranges[2 * p], ranges[2 * p + 1]
    excess = np.maximum(0, features - high) + np.maximum(0, low - features)
    divisor = spread + low - high
    if np.any((excess > 0) & (divisor == 0)):
        return True
    total = np.sum(np.where(excess > 0, excess / np.where(divisor == 0, 1, divisor), 0.0))
    return total / FEATURES >= 0.001


def read_tree(path):
    nodes, leaves = {}, {}
    for line in open(path):
        fields = line.split()
        if not fields or fields[0].startswith("#"):
            continue
        if fields[0] == "node":
            nodes[fields[1]] = (fields[2], fields[3], int(fields[4]), int(fields[5]))
        else:
            leaves[fields[1]] = (fields[2], int(fields[3]), int(fields[4]))
    return nodes, leaves


def read_features(path):
    labels, rows = [], []
    for line in open(path):
        fields = line.split()
        if len(fields) != FEATURES + 1:
            raise ValueError(f"{path}: a line of {len(fields)} fields")
        labels.append(fields[0])
        rows.append([float(v) for v in fields[1:]])
    return np.array(labels), np.array(rows)


def subtree_labels(name, nodes, leaves):
    if name in leaves:
        return {leaves[name][0]}
    first, second, _, _ = nodes[name]
    return subtree_labels(first, nodes, leaves) | subtree_labels(second, nodes, leaves)


def sides(name, nodes, leaves, labels):
    if name in leaves:
        own = leaves[name][0]
        return labels == own, labels != own
    first, second, _, _ = nodes[name]
    return (np.isin(labels, list(subtree_labels(first, nodes, leaves))),
            np.isin(labels, list(subtree_labels(second, nodes, leaves))))


def fit_libsvm(x, pos, neg, mean, scale, c):
    """libsvm's linear two-class machine on the standardised features: the
    weight vector and rho on them, positive for pos."""
    with tempfile.TemporaryDirectory() as scratch:
        data = os.path.join(scratch, "data")
        model = os.path.join(scratch, "model")
        with open(data, "w") as f:
            for index, label in [(i, 1) for i in pos] + [(i, -1) for i in neg]:
                values = " ".join(f"{k + 1}:{v:.6g}" for k, v in enumerate((x[index] - mean) / scale) if v != 0)
                f.write(f"{label} {values}\n")
        subprocess.run(["svm-train", "-t", "0", "-c", f"{c:g}", "-q", data, model], check=True)
        w, rho, first = np.zeros(FEATURES), 0.0, 1
        reading = False
        for line in open(model):
            if reading:
                fields = line.split()
                coefficient = float(fields[0])
                for pair in fields[1:]:
                    k, v = pair.split(":")
                    w[int(k) - 1] += coefficient * float(v)
            elif line.startswith("rho"):
                rho = float(line.split()[1])
            elif line.startswith("label"):
                first = int(line.split()[1])
            elif line.startswith("SV"):
                reading = True
    # libsvm's decision is positive for its first label.
    return (w, rho) if first == 1 else (-w, -rho)


def train_node(x, positive, negative, mean, scale, seed, c=1.0, accept=None, per_side=4000):
    """A linear machine on features less their mean and divided by scale;
    returns the weight vector and offset on the raw features (decision
    w.x - rho, positive for the first side). With accept, the offset is
    lowered where needed so that that share of the first side's glyphs is
    accepted."""
    rng = random.Random(seed)
    pos = list(np.flatnonzero(positive))
    neg = list(np.flatnonzero(negative))
    pos = rng.sample(pos, min(len(pos), per_side))
    neg = rng.sample(neg, min(len(neg), per_side))
    w, rho = fit_libsvm(x, pos, neg, mean, scale, c)
    w = w / scale
    rho += float(np.dot(w, mean))
    if accept is not None:
        own = x[positive] @ w
        rho = min(rho, float(np.quantile(own, 1.0 - accept)) - 1e-6)
    return w, rho


def block(w, rho, class1, class2):
    """The node's parameter block: l, model labels, counts, four zero bytes,
    the vector, its coefficient and rho."""
    return (struct.pack("<iiiiii", 1, class1, class2, 1, 0, 0) + np.asarray(w, "<f8").tobytes()
            + struct.pack("<dd", 1.0, rho))


def walk(x, nodes, leaves, machines):
    name = ROOT
    while True:
        if name not in machines:
            return None
        w, rho = machines[name]
        first_side = float(np.dot(w, x)) - rho > 0
        if name in leaves:
            return leaves[name][0] if first_side else "*"
        name = nodes[name][0] if first_side else nodes[name][1]


def read_drawn(path, count):
    """The faces of the glyphs of a features file, from the glyphs.txt beside
    it (label, seed, face, weight, italic, size a line); None without it."""
    drawn = os.path.join(os.path.dirname(path), "glyphs.txt")
    if not os.path.exists(drawn):
        return None
    faces = [" ".join(line.split()[2:-3]) for line in open(drawn)]
    return np.array(faces) if len(faces) == count else None


def read_all(paths):
    """The glyphs of several features files, one after another, and their
    faces (None when a file has no glyphs.txt)."""
    labels, rows, faces = [], [], []
    for path in paths:
        l, x = read_features(path)
        labels.append(l)
        rows.append(x)
        f = read_drawn(path, len(l))
        faces = None if faces is None or f is None else faces + [f]
    return (np.concatenate(labels), np.concatenate(rows),
            None if faces is None else np.concatenate(faces))


GROUPS = {"digits": lambda l: l.isdigit(), "small letters": lambda l: len(l) == 1 and l.islower(),
          "capitals": lambda l: l.startswith("_"), "signs": lambda l: len(l) == 2 and l[0] == "s",
          "sharp s": lambda l: l == "gs"}


def report(title, labels, answers):
    """Prints the share of right answers, by group of labels, and the most
    frequent confusions."""
    right = labels == answers
    print(f"{title}: {int(right.sum())} of {len(labels)} right ({100.0 * right.mean():.2f} %)")
    print("  " + ", ".join(f"{name} {100.0 * right[[member(l) for l in labels]].mean():.1f} %"
                           for name, member in GROUPS.items() if any(member(l) for l in labels)))
    confusions = {}
    for label, answer in zip(labels[~right], answers[~right]):
        confusions[(label, answer)] = confusions.get((label, answer), 0) + 1
    worst = sorted(confusions.items(), key=lambda item: -item[1])[:16]
    print("  most confused: " + ", ".join(f"{label}->{answer} {count}" for (label, answer), count in worst))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--train", required=True, nargs="+")
    parser.add_argument("--heldout", required=True, nargs="+")
    parser.add_argument("--tree", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "character_tree.txt"))
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=99)
    parser.add_argument("--c", type=float, default=1.0, help="libsvm's cost of a misplaced glyph")
    parser.add_argument("--leaf-accept", type=float, default=0.995,
                        help="the share of its own training glyphs a leaf accepts at least")
    parser.add_argument("--per-side", type=int, default=4000, help="the most glyphs drawn for each side of a node")
    parser.add_argument("--jobs", type=int, default=3, help="nodes trained at once")
    parser.add_argument("--seeds-note", default="", help="the sheets trained on and held out, for the MANIFEST")
    args = parser.parse_args()
    nodes, leaves = read_tree(args.tree)
    labels, x, _ = read_all(args.train)
    held_labels, held_x, held_faces = read_all(args.heldout)
    mean, scale = x.mean(axis=0), np.maximum(x.std(axis=0), 1.0)
    os.makedirs(args.out, exist_ok=True)
    names = sorted(list(nodes) + list(leaves))

    def train(name):
        positive, negative = sides(name, nodes, leaves, labels)
        if positive.sum() == 0 or negative.sum() == 0:
            return None
        # A leaf only sees the glyphs its ancestors sent it, nearly all of
        # them its own: it rejects only what lies far from its own glyphs.
        return train_node(x, positive, negative, mean, scale, args.seed, args.c,
                          args.leaf_accept if name in leaves else None, args.per_side)

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        trained = dict(zip(names, pool.map(train, names)))
    machines = {name: machine for name, machine in trained.items() if machine is not None}
    skipped = [name for name, machine in trained.items() if machine is None]
    rows = []
    note = f" sheets={args.seeds_note}" if args.seeds_note else ""
    for name in sorted(machines):
        w, rho = machines[name]
        class1, class2 = (leaves[name][1:] if name in leaves else nodes[name][2:])
        data = block(w, rho, class1, class2)
        with open(os.path.join(args.out, name + ".bin"), "wb") as f:
            f.write(data)
        hp, hn = sides(name, nodes, leaves, held_labels)
        decisions = held_x @ w - rho > 0
        seen = int(hp.sum() + hn.sum())
        right = int((decisions & hp).sum() + (~decisions & hn).sum())
        rows.append(f"{name} {name}.bin {len(data)} {hashlib.sha256(data).hexdigest()} seed={args.seed}"
                    f" c={args.c:g}{' accept=%g' % args.leaf_accept if name in leaves else ''}"
                    f" per-side={args.per_side} node-accuracy={100.0 * right / max(seen, 1):.2f}{note}")
        print(rows[-1], flush=True)
    ranges, spread = class_ranges(labels, x), feature_spread()
    for name, table in (("classRanges", ranges), ("featureSpread", spread)):
        data = np.asarray(table, "<i4").tobytes()
        with open(os.path.join(args.out, name + ".bin"), "wb") as f:
            f.write(data)
        rows.append(f"{name} {name}.bin {len(data)} {hashlib.sha256(data).hexdigest()} seed={args.seed}"
                    f" glyphs={len(labels)}{note}")
    flagged = sum(is_outside(ranges, spread, label, features) for label, features in zip(held_labels, held_x)
                  if class_position(label) is not None)
    plausible = sum(class_position(label) is not None for label in held_labels)
    print(f"class ranges: {flagged} of {plausible} held-out glyphs fall outside their own label's ranges")
    with open(os.path.join(args.out, "MANIFEST"), "w") as f:
        f.write("# node file bytes sha256 training (tools/training/README.md remakes them)\n")
        f.write("\n".join(rows) + "\n")
    if skipped:
        print("no examples on a side, not trained: " + " ".join(skipped))
    known = np.isin(held_labels, [leaf[0] for leaf in leaves.values()])
    answers = np.array([walk(features, nodes, leaves, machines) or "" for features in held_x[known]])
    report("tree on held-out glyphs", held_labels[known], answers)
    if held_faces is not None:
        for face in sorted(set(held_faces)):
            mine = held_faces[known] == face
            report(f"  {face}", held_labels[known][mine], answers[mine])
    return 0


if __name__ == "__main__":
    sys.exit(main())
