#!/usr/bin/python3
"""Trains the two linear glyph classifiers (grace notes; codas and segnos)
on the glyph features of render_examples --glyph-features.

Each feature is scaled to 0..1 over the training glyphs (scale, offset);
class j scores x'.w_j - bias_j with the program's fixed biases, and the
classifier answers the best class scoring above 0. The weights are fitted by
a logistic loss on each class's score (its own glyphs above 0, the others
below), weighted so that every class counts alike, with a little weight
decay. Writes NAME.bin (scale, offset, weights: 183 x 3, as little-endian
doubles) and a MANIFEST row, and reports the held-out accuracy.

  train_glyph_classifiers.py --train DIR --heldout DIR --out DIR
"""

import argparse
import hashlib
import os
import sys

import numpy as np
import torch

from train_tree import FEATURES, read_features

CLASSIFIERS = {
    # name: features file, class letters, fixed biases, letter of no class
    "graceGlyph": ("grace.txt", "012", (-3.152806887, 0.507366622, 1.645440260), "0"),
    "jumpGlyph": ("jump.txt", "CS0", (0.55335, 0.76774, -2.321), "0"),
}


def decide(x, scale, offset, weights, bias):
    """The program's rule: the first class with the highest score above 0;
    -1 when none is above 0."""
    scores = (x * scale + offset) @ weights - np.asarray(bias)
    best = np.argmax(scores, axis=1)
    best[scores.max(axis=1) <= 0] = -1
    return best


def train(x, y, bias, seed, epochs):
    torch.manual_seed(seed)
    lo, hi = x.min(axis=0), x.max(axis=0)
    span = hi - lo
    scale = np.where(span > 0, 1.0 / np.where(span > 0, span, 1.0), 0.0)
    offset = np.where(span > 0, -lo * scale, 0.0)
    xs = torch.tensor(x * scale + offset, dtype=torch.float64)
    target = torch.tensor(np.eye(3)[y] * 2 - 1, dtype=torch.float64)  # +1 own class, -1 the others
    counts = np.bincount(y, minlength=3).astype(float)
    sample_weight = torch.tensor(len(y) / (3 * counts[y]), dtype=torch.float64)
    b = torch.tensor(bias, dtype=torch.float64)
    w = torch.zeros(FEATURES, 3, dtype=torch.float64, requires_grad=True)
    optimiser = torch.optim.LBFGS([w], max_iter=epochs, line_search_fn="strong_wolfe")

    def closure():
        optimiser.zero_grad()
        margins = target * (xs @ w - b)
        loss = (torch.nn.functional.softplus(-margins).sum(dim=1) * sample_weight).mean() + 1e-4 * (w * w).sum()
        loss.backward()
        return loss

    optimiser.step(closure)
    return scale, offset, w.detach().numpy()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--train", required=True)
    parser.add_argument("--heldout", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--seed", type=int, default=99)
    parser.add_argument("--iterations", type=int, default=500)
    parser.add_argument("--seeds-note", default="")
    args = parser.parse_args()
    torch.set_num_threads(3)
    os.makedirs(args.out, exist_ok=True)
    rows, failed = [], False
    for name, (features, letters, bias, nothing) in CLASSIFIERS.items():
        labels, x = read_features(os.path.join(args.train, features))
        held_labels, held_x = read_features(os.path.join(args.heldout, features))
        y = np.array([letters.index(label) for label in labels])
        held_y = np.array([letters.index(label) for label in held_labels])
        scale, offset, weights = train(x, y, bias, args.seed, args.iterations)
        table = np.concatenate([scale, offset, weights.reshape(-1)]).astype("<f8")
        data = table.tobytes()
        with open(os.path.join(args.out, name + ".bin"), "wb") as f:
            f.write(data)
        # No class above 0 answers the default, which means the same as the
        # class of nothing.
        answer = decide(held_x, scale, offset, weights, bias)
        answer[answer < 0] = letters.index(nothing)
        accuracy = 100.0 * float((answer == held_y).mean())
        per_class = " ".join(f"{letters[j]}={100.0 * float((answer[held_y == j] == j).mean()):.2f}"
                             for j in range(3) if (held_y == j).any())
        rows.append(f"{name} {name}.bin {table.size} {len(data)} {hashlib.sha256(data).hexdigest()}"
                    f" seed={args.seed} pages={args.seeds_note} train={len(y)} heldout={len(held_y)}"
                    f" accuracy={accuracy:.2f} {per_class} torch={torch.__version__} numpy={np.__version__}")
        print(rows[-1], flush=True)
        failed |= accuracy < 95.0
    with open(os.path.join(args.out, "MANIFEST"), "w") as f:
        f.write("# classifier file doubles bytes sha256 training (tools/training/README.md remakes them)\n")
        f.write("\n".join(rows) + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
