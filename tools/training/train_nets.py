#!/usr/bin/python3
"""Trains the symbol nets on the examples of render_examples and writes each
net's weights table in the layout the program parses (four layers, headers of
floats, kernels column by column), checks it through the program's own net
code on held-out examples, and records it in the data folder's MANIFEST.

  train_nets.py --train DIR... --heldout DIR... --checker PATH --out DATA_DIR [--nets NAME...]
"""

import argparse
import hashlib
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import torch
import torch.nn as nn

SIDE = 29
NOTHING = 171
# The label of an example that is none of a net's classes, for nets without a
# reject class: every output should answer no.
NONE_OF_ITS_CLASSES = 0
# Nets whose callers read the confidence, the difference of the two best
# outputs, and not the best class alone. Cross-entropy only orders the
# logits: it drives the best two far past where tanh saturates, where both
# read about 1 and their difference about 0. These nets learn the outputs
# themselves instead, +1 for the class and -1 for every other.
SCORED_NETS = {"musicalSymbolsNet"}

# Output order of each net's classes, as the program's class tables give them.
NETS = {
    "restsNet": [114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171],
    "flagNet": [202, 203, 204, 205, 206, 171],
    "dotNet": [15, 171],
    "noteheadsNet": [169, 170, 171],
    "solidNoteheadsNet": [169, 170, 171],
    "wholeNotesNet": [97, 171],
    "wholeNotesOnLinesNet": [97, 171],
    "wholeNotesOnSpacesNet": [97, 171],
    "timeSignNumbersNet": [173, 174, 175, 176, 177, 178, 179, 180, 183, 171],
    "semicircleTimeSignNet": [125, 126, 171],
    "pedalsNet": [158, 159, 171],
    "stemMiddlesNet": [191, 171],
    "stemNotesLinesNet": [169, 171],
    "stemNotesSpacesNet": [169, 171],
    "TrillNet": [201, 171],
    "SimileMarkNet": [193, 171],
    "shortTieNet": [207, 208, 171],
    # Only the classes its callers single out have examples; the others
    # keep their outputs untrained.
    "musicalSymbolsNet": list(range(96, 113)) + list(range(114, 167)),
    # Printed characters: id = character code - 31.
    "all": list(range(34, 60)) + list(range(66, 92)) + list(range(17, 27)) + list(range(2, 8)) + [13]
    + list(range(9, 13)) + list(range(14, 17)) + list(range(27, 34)) + list(range(60, 66)) + list(range(92, 96)),
    "digitRecognitionNet": list(range(17, 27)),
    "SingleDigitsNet": [18, 19, 20, 21, 22, 171],
}


def read_examples(path):
    data = np.fromfile(path, dtype=np.uint8)
    if data.size < 8 or data[:4].tobytes() != b"VNEX":
        raise ValueError(f"{path}: not an examples file")
    count = int(data[4:8].view(np.int32)[0])
    record = np.dtype([("label", "<i4"), ("pixels", "u1", (SIDE, SIDE))])
    if data.size < 8 + count * record.itemsize:
        raise ValueError(f"{path}: ends before its {count} examples")
    examples = np.frombuffer(data[8:8 + count * record.itemsize].tobytes(), dtype=record)
    return examples["pixels"], examples["label"]


def write_examples(path, images, labels):
    record = np.dtype([("label", "<i4"), ("pixels", "u1", (SIDE, SIDE))])
    examples = np.zeros(len(labels), dtype=record)
    examples["label"] = labels
    examples["pixels"] = images
    with open(path, "wb") as f:
        f.write(b"VNEX")
        f.write(np.array([len(labels)], "<i4").tobytes())
        f.write(examples.tobytes())


def load(folders, name):
    images, labels = [], []
    for folder in folders:
        path = os.path.join(folder, name + ".bin")
        if not os.path.exists(path):
            continue  # the folder holds other nets' examples
        x, y = read_examples(path)
        images.append(x)
        labels.append(y)
    if not images:
        raise ValueError(f"no examples of {name} in {' '.join(folders)}")
    return np.concatenate(images), np.concatenate(labels)


class Net(nn.Module):
    def __init__(self, classes):
        super().__init__()
        self.conv1 = nn.Conv2d(1, 6, 5, stride=2)
        self.conv2 = nn.Conv2d(6, 50, 5, stride=2)
        self.full3 = nn.Linear(1250, 100)
        self.full4 = nn.Linear(100, classes)

    def logits(self, x):
        x = torch.tanh(self.conv1(x))
        x = torch.tanh(self.conv2(x))
        # The program numbers layer 2's neurons (map, column, row), row fastest.
        x = x.permute(0, 1, 3, 2).reshape(x.shape[0], 1250)
        x = torch.tanh(self.full3(x))
        return self.full4(x)

    def forward(self, x):
        return torch.tanh(self.logits(x))


def inputs(pixels):
    # Black 0 gives 1, white 255 gives -127/128, as the program feeds its nets.
    return torch.from_numpy(1.0 - pixels.astype(np.float32) / 128.0).unsqueeze(1)


def table(net, classes):
    def conv(layer, maps, size, inputs_, input_size):
        header = [maps, size, size, 5, 5, inputs_, input_size, input_size, 0]
        weights = layer.weight.detach().permute(0, 1, 3, 2).reshape(-1).numpy()  # kernel columns, rows fastest
        return [np.array(header, np.float32), weights, layer.bias.detach().numpy()]

    def full(layer):
        neurons, ins = layer.weight.shape
        rows = np.concatenate([layer.weight.detach().numpy(), layer.bias.detach().numpy()[:, None]], axis=1)
        return [np.array([neurons, ins, 0], np.float32), rows.reshape(-1)]

    parts = conv(net.conv1, 6, 13, 1, 29) + conv(net.conv2, 50, 5, 6, 13) + full(net.full3) + full(net.full4)
    values = np.concatenate([p.astype(np.float32) for p in parts])
    assert values.size == 133032 + 101 * (len(classes) - 2)
    return values.astype("<f4")


def train_scored(name, classes, x, y, seed, epochs):
    """Squared error of the tanh outputs against +1 for the class and -1 for
    the others (all -1 for an example of none of the classes)."""
    torch.manual_seed(seed)
    np.random.seed(seed)
    index = {c: i for i, c in enumerate(classes)}
    wanted = -torch.ones(len(y), len(classes))
    for row, c in enumerate(y):
        if int(c) != NONE_OF_ITS_CLASSES:
            wanted[row, index[int(c)]] = 1.0
    data = inputs(x)
    net = Net(len(classes))
    optimiser = torch.optim.Adam(net.parameters(), lr=1e-3)
    for epoch in range(epochs):
        order = torch.randperm(len(y))
        total = 0.0
        for start in range(0, len(order), 64):
            batch = order[start:start + 64]
            optimiser.zero_grad()
            loss = ((net(data[batch]) - wanted[batch]) ** 2).sum(dim=1).mean()
            loss.backward()
            optimiser.step()
            total += float(loss) * len(batch)
        print(f"  {name} epoch {epoch + 1}: loss {total / len(y):.4f}", flush=True)
    return net


def confidence(outputs):
    """The program's score of each row: the difference of the best two
    outputs, 0.95 from 1.05 on."""
    best = np.sort(outputs, axis=1)[:, -2:]
    d = best[:, 1] - best[:, 0]
    return np.where(d < 1.05, d, 0.95)


def train(name, classes, x, y, seed, epochs):
    if name in SCORED_NETS:
        return train_scored(name, classes, x, y, seed, epochs)
    torch.manual_seed(seed)
    np.random.seed(seed)
    index = {c: i for i, c in enumerate(classes)}
    targets = torch.tensor([index[int(c)] for c in y])
    data = inputs(x)
    counts = np.bincount(targets.numpy(), minlength=len(classes)).astype(np.float32)
    weights = torch.tensor(np.where(counts > 0, counts.sum() / np.maximum(counts, 1) / len(classes), 0.0), dtype=torch.float32)
    net = Net(len(classes))
    optimiser = torch.optim.Adam(net.parameters(), lr=2e-3)
    loss_of = nn.CrossEntropyLoss(weight=weights)
    for epoch in range(epochs):
        order = torch.randperm(len(targets))
        total = 0.0
        for start in range(0, len(order), 64):
            batch = order[start:start + 64]
            optimiser.zero_grad()
            loss = loss_of(net.logits(data[batch]), targets[batch])
            loss.backward()
            optimiser.step()
            total += float(loss) * len(batch)
        print(f"  {name} epoch {epoch + 1}: loss {total / len(targets):.4f}", flush=True)
    scale_outputs(net, data)
    return net


def scale_outputs(net, data):
    """Cross-entropy can drive the logits far past where tanh saturates, and
    outputs that read 1.0 in single precision tie: the best class is lost.
    When the best two outputs of any training example tie, the last layer is
    scaled, which keeps every class's order, to bring the largest logits
    (99th percentile) to 3, tanh 0.995."""
    with torch.no_grad():
        logits = torch.cat([net.logits(data[i:i + 1024]) for i in range(0, len(data), 1024)])
        best = torch.tanh(logits).float().topk(2, dim=1).values
        ties = int((best[:, 0] == best[:, 1]).sum())
        top = float(torch.quantile(logits.abs().max(dim=1).values, 0.99))
        if ties and top > 3:
            print(f"  {ties} ties of the best outputs: last layer scaled by {3 / top:.4f}", flush=True)
            net.full4.weight.mul_(3 / top)
            net.full4.bias.mul_(3 / top)


def read_manifest(path):
    rows = {}
    if os.path.exists(path):
        for line in open(path):
            if line.strip() and not line.startswith("#"):
                rows[line.split()[0]] = line.rstrip("\n")
    return rows


def write_manifest(path, row):
    """Adds or replaces one net's row; rows of nets trained elsewhere stay."""
    rows = read_manifest(path)
    rows[row.split()[0]] = row
    with open(path + ".new", "w") as f:
        f.write("# net file floats bytes sha256 training (tools/training/README.md remakes them)\n")
        for name in sorted(rows):
            f.write(rows[name] + "\n")
    os.replace(path + ".new", path)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--train", nargs="+", required=True)
    parser.add_argument("--heldout", nargs="+", required=True)
    parser.add_argument("--checker", required=True, help="render_examples, which runs a table through the program's net")
    parser.add_argument("--out", required=True)
    parser.add_argument("--nets", nargs="*", default=list(NETS))
    parser.add_argument("--seed", type=int, default=99)
    parser.add_argument("--epochs", type=int, default=12)
    parser.add_argument("--seeds-note", default="", help="the page seeds of the examples, for the MANIFEST")
    args = parser.parse_args()
    torch.set_num_threads(2)
    manifest = os.path.join(args.out, "MANIFEST")
    failed = False
    for name in args.nets:
        classes = NETS[name]
        started = time.time()
        x, y = load(args.train, name)
        hx, hy = load(args.heldout, name)
        print(f"{name}: {len(y)} training examples, {len(hy)} held out", flush=True)
        net = train(name, classes, x, y, args.seed, args.epochs)
        values = table(net, classes)
        path = os.path.join(args.out, name + ".bin")
        values.tofile(path)
        with torch.no_grad():
            ours = net(inputs(hx)).numpy()
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "outputs.bin")
            examples = os.path.join(scratch, "heldout.bin")
            write_examples(examples, hx, hy)
            subprocess.run([args.checker, "--check", path, examples, out]
                           + [str(c) for c in classes], check=True, stdout=subprocess.DEVNULL)
            program = np.fromfile(out, dtype="<f4").reshape(len(hy), len(classes))
        agree = float(np.mean(ours.argmax(1) == program.argmax(1)))
        difference = float(np.abs(ours - program).max()) if len(hy) else 0.0
        named = hy != NONE_OF_ITS_CLASSES
        accuracy = float(np.mean(np.array(classes)[program.argmax(1)][named] == hy[named])) if named.any() else 0.0
        seconds = time.time() - started
        print(f"{name}: held-out accuracy {accuracy * 100:.2f} %, program agrees on {agree * 100:.2f} %,"
              f" largest output difference {difference:.2e}, {seconds:.0f} s", flush=True)
        if name in SCORED_NETS:
            score = confidence(program)
            right = np.array(classes)[program.argmax(1)] == hy
            print(f"{name}: held out, right with a score of 0.5 or more {np.mean(right[named] & (score[named] >= 0.5)) * 100:.2f} %,"
                  f" none of its classes scored below 0.5 {np.mean(score[~named] < 0.5) * 100:.2f} %", flush=True)
        if agree < 0.999 or difference > 1e-3:
            failed = True
        row = (f"{name} {name}.bin {values.size} {values.size * 4} {sha256(path)} seed={args.seed}"
                      f" epochs={args.epochs} pages={args.seeds_note or '-'} train={len(y)} heldout={len(hy)}"
                      f" accuracy={accuracy * 100:.2f} torch={torch.__version__} numpy={np.__version__}")
        # Written after every net, so that an interrupted run leaves each
        # table it wrote recorded.
        write_manifest(manifest, row)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
