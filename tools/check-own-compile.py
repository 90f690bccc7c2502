#!/usr/bin/env python3
"""Compiles sources and headers on their own, as a build that does not batch
them would.

A batched (unity) build compiles several sources as one, so a source that
uses a header it does not include still compiles when an earlier source of
its batch includes it, and breaks in a build that compiles it alone. This
check parses each chosen file alone (-fsyntax-only) with the flags of the
target it belongs to, taken from BUILD_DIR's compile_commands.json.

    tools/check-own-compile.py BUILD_DIR [--all] [--hours N] [--max-files M]
                               [-j JOBS] [FILE...]

By default it checks the sources and headers changed in the work tree and in
the commits of the N hours (6 unless told: a working session's) before the
newest commit, newest first and at most M of them (60 unless told); a header
that lost an include line brings the sources that include it. --all checks
every source and header; FILE... checks just those.
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

SOURCE_EXTS = ('.cpp', '.cc', '.cxx')
HEADER_EXTS = ('.h', '.hpp')
UNITY_INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)


def git(root, *args):
    out = subprocess.run(['git', '-C', root, *args], capture_output=True, text=True, errors='replace')
    return out.stdout if out.returncode == 0 else ''


def source_commands(build_dir):
    """Maps each source to the compile command (an argument list) that
    builds it, a batch's command standing for each source of the batch."""
    with open(os.path.join(build_dir, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    commands = {}
    for e in entries:
        args = shlex.split(e['command']) if 'command' in e else list(e['arguments'])
        path = os.path.normpath(os.path.join(e['directory'], e['file']))
        if '/Unity/unity_' in path:
            try:
                with open(path, encoding='utf-8') as f:
                    members = UNITY_INCLUDE.findall(f.read())
            except OSError:
                continue
            for i, m in enumerate(members):
                # The first source of a batch is compiled as it would be alone.
                commands[os.path.normpath(m)] = (e['directory'], args, path, i == 0)
        else:
            commands[path] = (e['directory'], args, path, True)
    return commands


def alone(args, compiled):
    """The command without its output and input, parsing only: the file to
    parse goes at its end."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ('-o', '-MF', '-MT', '-MQ'):
            skip = True
            continue
        if a in ('-c', '-MD', '-MMD') or a == compiled:
            continue
        out.append(a)
    return without_precompiled_header(out) + ['-fsyntax-only']


def without_precompiled_header(args):
    """The command without the target's precompiled header, which would
    bring the standard and toolkit headers a source forgot to include."""
    out = []
    i = 0
    while i < len(args):
        a = args[i]
        # clang: -Xclang -include-pch -Xclang X.pch and -Xclang -include
        # -Xclang .../cmake_pch.hxx; g++: -include .../cmake_pch.hxx.
        if a == '-Xclang' and i + 3 < len(args) and args[i + 1] in ('-include-pch', '-include') \
                and args[i + 2] == '-Xclang' and 'cmake_pch' in args[i + 3]:
            i += 4
            continue
        if a == '-include' and i + 1 < len(args) and 'cmake_pch' in args[i + 1]:
            i += 2
            continue
        if a in ('-Winvalid-pch', '-fpch-preprocess') or a.startswith('-include') and 'cmake_pch' in a:
            i += 1
            continue
        out.append(a)
        i += 1
    return out


def command_for_header(header, commands):
    """A header is parsed with the flags of a source beside it, or of the
    nearest folder above that has one."""
    stem = os.path.splitext(header)[0]
    for ext in SOURCE_EXTS:
        if stem + ext in commands:
            return commands[stem + ext]
    folder = os.path.dirname(header)
    while len(folder) > 1:
        beside = sorted(s for s in commands if os.path.dirname(s) == folder)
        if beside:
            return commands[beside[0]]
        folder = os.path.dirname(folder)
    return None


def changed_files(root, hours):
    """The files changed in the work tree, then those of the window's
    commits, newest first; and the headers whose diff takes out an include."""
    newest = git(root, 'log', '-1', '--format=%ct').strip()
    ordered = []
    lost_includes = set()

    def add(names):
        for n in names:
            if n not in ordered:
                ordered.append(n)

    add(git(root, 'diff', '--name-only', 'HEAD').split())
    add(git(root, 'ls-files', '--others', '--exclude-standard').split())
    lost_includes.update(removed_include_headers(git(root, 'diff', '-U0', 'HEAD')))
    # A shallow clone has no history to tell what changed: only the work
    # tree's changes are checked there.
    if git(root, 'rev-parse', '--is-shallow-repository').strip() == 'true':
        newest = ''
    if newest:
        since = int(newest) - hours * 3600
        base = git(root, 'rev-list', '-1', f'--before={since}', 'HEAD').strip()
        # With no commit older than the window, the whole history is new.
        rng = [base, 'HEAD'] if base else [git(root, 'hash-object', '-t', 'tree', '/dev/null').strip(), 'HEAD']
        add(git(root, 'log', '--format=', '--name-only', f'{rng[0]}..HEAD' if base else 'HEAD').split())
        lost_includes.update(removed_include_headers(git(root, 'diff', '-U0', *rng)))
    return ordered, lost_includes


def removed_include_headers(diff):
    """Headers whose diff takes out an include line."""
    found = set()
    current = None
    for line in diff.splitlines():
        if line.startswith('+++ '):
            current = line[6:] if line.startswith('+++ b/') else None
        elif current and current.endswith(HEADER_EXTS) and re.match(r'^-\s*#\s*include\b', line):
            found.add(current)
    return found


def includers(root, headers, sources):
    if not headers:
        return set()
    found = set()
    for s in sources:
        try:
            with open(s, encoding='utf-8', errors='replace') as f:
                text = f.read()
        except OSError:
            continue
        if any(f'"{h}"' in text for h in headers):
            found.add(s)
    return found


def check(job):
    directory, args, label, header = job
    if header:
        with tempfile.NamedTemporaryFile('w', suffix='.cpp', delete=False) as t:
            t.write(f'#include "{header}"\n')
            target = t.name
    else:
        target = label
    try:
        r = subprocess.run(args + [target], cwd=directory, capture_output=True, text=True, errors='replace')
    finally:
        if header:
            os.unlink(target)
    return label, r.returncode, r.stdout + r.stderr


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('build_dir')
    ap.add_argument('--all', action='store_true')
    ap.add_argument('--hours', type=int, default=6)
    # Each file costs a few CPU-seconds: a long session's changes are
    # checked newest first up to this many, which keeps the check inside the
    # test run's time on a small machine.
    ap.add_argument('--max-files', type=int, default=60)
    ap.add_argument('-j', type=int, default=os.cpu_count() or 1)
    ap.add_argument('files', nargs='*')
    opts = ap.parse_intermixed_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    commands = source_commands(opts.build_dir)
    tracked = [os.path.join(root, f) for f in git(root, 'ls-files').split()]
    headers = [f for f in tracked if f.endswith(HEADER_EXTS)]

    if opts.all:
        chosen = set(commands) | set(headers)
    elif opts.files:
        chosen = {os.path.abspath(f) for f in opts.files}
    else:
        files, lost = changed_files(root, opts.hours)
        chosen = [os.path.join(root, f) for f in files]
        chosen += sorted(includers(root, lost, [s for s in commands if s.startswith(root)]) - set(chosen))

    jobs = []
    for f in (sorted(chosen) if opts.all or opts.files else chosen):
        if not os.path.isfile(f) or not f.startswith(root + os.sep):
            continue
        if f.endswith(SOURCE_EXTS) and f in commands:
            directory, args, compiled, first = commands[f]
            if first and not opts.files:
                continue
            jobs.append((directory, alone(args, compiled), f, None))
        elif f.endswith(HEADER_EXTS):
            found = command_for_header(f, commands)
            if found:
                directory, args, compiled, _ = found
                jobs.append((directory, alone(args, compiled), f, f))

    left = len(jobs) - opts.max_files
    if left > 0 and not (opts.all or opts.files):
        jobs = jobs[:opts.max_files]
        print(f'compiled on their own: the {opts.max_files} changed last; {left} older changes left unchecked')
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.j)) as pool:
        for label, rc, output in pool.map(check, jobs):
            if rc != 0:
                failed += 1
                print(f'{os.path.relpath(label, root)} does not compile on its own:\n{output}', file=sys.stderr)
    print(f'compiled on their own: {len(jobs)} files, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
