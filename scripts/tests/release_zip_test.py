#!/usr/bin/env python3
"""The release archive holds exactly the shipped files of the program folder.

Packs a copy of the program folder into which a run's files were written (ZRX.ini, App*.ini, a
user's colour set, a log) and checks that the archive has every shipped file, byte for byte, and
nothing else. The shipped list is the one the build writes; it is checked against the build graph
itself, so that a file the build lays out into the program folder cannot be left out of it. The
archive that the release_zip target made, when there is one, is checked the same way."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

failures = []
checks = 0


def check(ok, message):
    global checks
    checks += 1
    if not ok:
        failures.append(message)
        print('FAIL: ' + message)


def read_shipped(path):
    files, trees, folders = [], [], []
    with open(path, encoding='utf-8') as f:
        for line in f.read().splitlines():
            if not line:
                continue
            kind, rel = line.split('\t', 1)
            {'file': files, 'tree': trees, 'folder': folders}[kind].append(rel)
    return files, trees, folders


def expected_entries(dist, files, trees, folders):
    """Files (name -> bytes) and folders the archive must hold, read from the clean program folder."""
    wanted = {rel: os.path.join(dist, rel) for rel in files}
    dirs = set(folders)
    for tree in trees:
        dirs.add(tree)
        for top, subdirs, names in os.walk(os.path.join(dist, tree)):
            for d in subdirs:
                dirs.add(os.path.relpath(os.path.join(top, d), dist))
            for n in names:
                full = os.path.join(top, n)
                wanted[os.path.relpath(full, dist)] = full
    for rel in list(wanted) + list(dirs):
        parent = os.path.dirname(rel)
        while parent:
            dirs.add(parent)
            parent = os.path.dirname(parent)
    return {rel.replace(os.sep, '/'): read(full) for rel, full in wanted.items()}, \
        {d.replace(os.sep, '/') for d in dirs}


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def check_archive(label, path, want_files, want_dirs, compare_bytes=True):
    with zipfile.ZipFile(path) as z:
        names = z.namelist()
        files = {n: z.read(n) for n in names if not n.endswith('/')}
        dirs = {n.rstrip('/') for n in names if n.endswith('/')}
    check(len(names) == len(set(names)), f'{label}: an entry is packed twice')
    for extra in sorted(set(files) - set(want_files)):
        check(False, f'{label}: holds {extra}, which is not shipped')
    for missing in sorted(set(want_files) - set(files)):
        check(False, f'{label}: lacks the shipped file {missing}')
    for name in sorted(set(files) & set(want_files)) if compare_bytes else []:
        check(files[name] == want_files[name], f'{label}: {name} differs from the built file')
    for missing in sorted(want_dirs - dirs):
        check(False, f'{label}: lacks the folder {missing}')
    for extra in sorted(dirs - want_dirs):
        check(False, f'{label}: holds the folder {extra}, which is not shipped')


def main():
    ap = argparse.ArgumentParser()
    for opt in ('build', 'dist', 'shipped', 'zip', 'cmake', 'pack', 'ninja'):
        ap.add_argument('--' + opt, required=True)
    a = ap.parse_args()

    files, trees, folders = read_shipped(a.shipped)
    check(files, 'the shipped list names no file')
    check(not any(os.path.basename(f).lower().endswith('.ini') and '/' not in f for f in files),
          'a settings file at the top of the program folder is in the shipped list')

    # Everything the build graph writes into the program folder is shipped.
    graph = subprocess.run([a.ninja, '-C', a.build, '-t', 'targets', 'all'], check=True,
                           stdout=subprocess.PIPE, text=True).stdout
    dist_rel = os.path.relpath(a.dist, a.build).replace(os.sep, '/') + '/'
    built = sorted({line.split(':', 1)[0][len(dist_rel):] for line in graph.splitlines()
                    if line.startswith(dist_rel)})
    check(built, 'the build graph lays out nothing into the program folder')
    for out in built:
        covered = out in files or any(out.startswith(t + '/') for t in trees)
        check(covered, f'{out} is laid out by the build but not shipped (list it with zrx_ship)')

    want_files, want_dirs = expected_entries(a.dist, files, trees, folders)

    with tempfile.TemporaryDirectory() as tmp:
        used = os.path.join(tmp, 'used')
        shutil.copytree(a.dist, used, symlinks=True)
        # What a run and a user leave in the program folder.
        for rel in ('ZRX.ini', 'App1.ini', 'App12.ini', 'ColorSet/Mine.ini', 'Tool/ZRX.log', 'Leftover/x.txt'):
            os.makedirs(os.path.dirname(os.path.join(used, rel)), exist_ok=True)
            with open(os.path.join(used, rel), 'wb') as f:
                f.write(b'\xff\xfe[set]\r\n')
        archive = os.path.join(tmp, 'release.zip')
        subprocess.run([a.cmake, f'-DMANIFEST={a.shipped}', f'-DFROM={used}', f'-DSTAGE={tmp}/stage',
                        f'-DZIP={archive}', '-P', a.pack], check=True)
        check_archive('archive of a used program folder', archive, want_files, want_dirs)

    # Packed earlier by the release_zip target: the program may have been rebuilt since, so only
    # the names are compared.
    if os.path.exists(a.zip):
        check_archive(os.path.basename(a.zip), a.zip, want_files, want_dirs, compare_bytes=False)

    print(f'{checks - len(failures)} passed, {len(failures)} failed')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
