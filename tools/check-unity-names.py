#!/usr/bin/env python3
"""Finds file-local functions of one name in two sources of one batch.

A unity build compiles a batch of sources as one: two file-local functions
of one name and different parameters then overload each other, and a call
may silently take the other file's function. A name met twice in a batch is
reported; give one of them a name of its own.

    tools/check-unity-names.py BUILD_DIR
"""
import collections
import glob
import os
import re
import sys

# A definition's head at the anonymous namespace's own level: a return type,
# the name, and an opening parenthesis, with no semicolon after it.
HEAD = re.compile(r'^(?:(?:static|inline|constexpr|template\s*<[^>]*>)\s+)*'
                  r'[A-Za-z_][\w:<>,\s*&]*?[\s*&]([A-Za-z_]\w*)\s*\([^;]*$')
NOT_NAMES = {'if', 'for', 'while', 'switch', 'return', 'operator'}


def local_functions(path):
    names = set()
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            lines = f.read().split('\n')
    except OSError:
        return names
    depth = 0
    inside = None  # the depth of the anonymous namespace's body
    for line in lines:
        if inside is None and depth == 0 and re.match(r'^namespace\s*\{', line):
            inside = 1
        elif inside is not None and depth == inside and line[:1] not in (' ', '\t', '}', '#', '/', ''):
            head = HEAD.match(line)
            if head and head.group(1) not in NOT_NAMES:
                names.add(head.group(1))
        depth += line.count('{') - line.count('}')
        if inside is not None and depth < inside:
            inside = None
    return names


def main(build):
    found = 0
    for batch in sorted(glob.glob(os.path.join(build, '**', 'Unity', 'unity_*.cxx'), recursive=True)):
        with open(batch) as f:
            sources = re.findall(r'#include "([^"]+)"', f.read())
        owners = collections.defaultdict(list)
        for source in sources:
            for name in local_functions(source):
                owners[name].append(source)
        for name, files in sorted(owners.items()):
            if len(files) > 1:
                found += 1
                print(f'{name} is file-local in {len(files)} sources of one batch: ' + ' '.join(files))
    return 1 if found else 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
