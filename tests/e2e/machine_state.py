#!/usr/bin/env python3
"""The state of a Wine prefix as a machine: its drives' files and folders and its HKLM and HKCU
registry, taken from the host, and the comparison of two such states.

  machine_state.py snapshot --prefix P --out FILE
      every file and folder of every drive that lies inside the prefix (not the disc drives, not
      Z:), files with size, modification time and attributes; the live registry of HKLM and HKCU as regedit exports it
  machine_state.py compare BEFORE AFTER [--added WIN ...]
      the differences; passes when the only ones are the listed paths (Windows paths), present
      AFTER and not BEFORE

Wine writes a few keys of its own whatever runs (the display driver's state, a service counter);
those listed in WINE_OWN are left out of the registry comparison, and their number is printed.
Nothing else is.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

# Keys (lower case, and everything below them) that Wine itself writes while a session runs: the
# display driver's state and the counter of started services. A difference in them is printed as
# left out, not hidden.
WINE_OWN = [
    'hkey_local_machine\\hardware',  # volatile, made anew at each start
    # the display adapters' device class: the driver's date is written anew when a desktop starts
    'hkey_local_machine\\system\\currentcontrolset\\control\\class\\{4d36e968-e325-11ce-bfc1-08002be10318}',
    'hkey_local_machine\\system\\currentcontrolset\\control\\video',
    # the display adapter and monitor as the desktop enumerates them: a desktop started under load may
    # number them anew
    'hkey_local_machine\\system\\currentcontrolset\\enum\\display',
    'hkey_local_machine\\system\\currentcontrolset\\enum\\pci',
    'hkey_local_machine\\system\\currentcontrolset\\hardware profiles\\current\\system\\currentcontrolset'
    '\\control\\video',
    'hkey_local_machine\\system\\currentcontrolset\\control\\servicecurrent',
    'hkey_current_user\\software\\wine\\temporary system parameters',
]


def win_path(letter, rel):
    return letter.upper() + ':\\' + rel.replace('/', '\\') if rel else letter.upper() + ':\\'


def drive_roots(prefix):
    roots = {}
    devices = os.path.join(prefix, 'dosdevices')
    real_prefix = os.path.realpath(prefix)
    for name in sorted(os.listdir(devices)):
        if len(name) != 2 or name[1] != ':':
            continue
        target = os.path.realpath(os.path.join(devices, name))
        if not os.path.isdir(target) or not target.startswith(real_prefix + os.sep):
            continue  # Z: (the host), the disc drives and drives without medium
        roots[name[0]] = target
    return roots


def files_of(prefix):
    state = {}
    for letter, root in drive_roots(prefix).items():
        for folder, dirs, names in os.walk(root):
            rel = os.path.relpath(folder, root)
            rel = '' if rel == '.' else rel
            if rel:
                state[win_path(letter, rel)] = 'folder'
            for n in names:
                p = os.path.join(folder, n)
                try:
                    st = os.lstat(p)
                except OSError:
                    continue
                state[win_path(letter, os.path.join(rel, n))] = '%d %d%s' % (st.st_size, st.st_mtime_ns,
                                                                             attributes_of(p, st))
    return state


def attributes_of(path, st):
    """The file's DOS attributes as Wine keeps them: read-only as the missing write bits, the others
    (hidden, system) in an extended attribute."""
    text = '' if st.st_mode & 0o222 else ' read-only'
    try:
        text += ' dos=' + os.getxattr(path, 'user.DOSATTRIB').decode('ascii', errors='replace').strip('\0')
    except OSError:
        pass
    return text


def parse_reg(text):
    """regedit's export: [key] lines and "name"=data lines, data continued after a final backslash."""
    keys = {}
    current = None
    pending = ''
    for line in text.splitlines():
        if pending:
            line = pending + line.strip()
            pending = ''
        if line.endswith('\\') and current is not None and not line.startswith('['):
            pending = line[:-1]
            continue
        if line.startswith('[') and line.endswith(']'):
            current = line[1:-1]
            keys.setdefault(current, {})
        elif current is not None and '=' in line and (line.startswith('"') or line.startswith('@')):
            if line.startswith('@'):
                name, data = '@', line[2:]
            else:
                end = 1
                while end < len(line):
                    if line[end] == '\\':
                        end += 2
                        continue
                    if line[end] == '"':
                        break
                    end += 1
                name, data = line[1:end], line[end + 2:]
            keys[current][name] = data
    return keys


def export_of(wine, env, root):
    """regedit's export of one root. Asked up to three times: once, right after an uninstaller's
    processes had ended, regedit ended with 1 and exported nothing; what it said is shown."""
    for attempt in range(1, 4):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, 'export.reg')
            # Wine's errors are shown from the second attempt on.
            run_env = env if attempt == 1 else dict(env, WINEDEBUG='err+all,fixme-all')
            done = subprocess.run([wine, 'regedit', '/E', 'Z:' + out.replace('/', '\\'), root], env=run_env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            if done.returncode == 0 and os.path.exists(out):
                with open(out, 'rb') as f:
                    return f.read()
        said = done.stdout.decode('utf-8', errors='replace').strip()
        print(f'machine_state: regedit /E {root} ended with {done.returncode} (attempt {attempt}): {said}',
              file=sys.stderr)
        time.sleep(attempt)  # what troubled it may pass
    raise RuntimeError(f'regedit cannot export {root}')


def registry_of(wine, env):
    registry = {}
    for root in ('HKEY_LOCAL_MACHINE', 'HKEY_CURRENT_USER'):
        data = export_of(wine, env, root)
        text = data.decode('utf-16') if data[:2] == b'\xff\xfe' else data.decode('utf-8', errors='replace')
        registry.update(parse_reg(text))
    return registry


def wine_own(key):
    k = key.lower()
    return any(k == w or k.startswith(w + '\\') for w in WINE_OWN)


def snapshot(args):
    env = dict(os.environ, WINEPREFIX=args.prefix, WINEDEBUG='-all')
    state = {'files': files_of(args.prefix), 'registry': registry_of(args.wine, env)}
    with open(args.out, 'w', encoding='utf-8') as f:
        json.dump(state, f, ensure_ascii=False)
    print(f'machine_state: {len(state["files"])} files and folders, {len(state["registry"])} keys')
    return 0


def compare(args):
    with open(args.before, encoding='utf-8') as f:
        before = json.load(f)
    with open(args.after, encoding='utf-8') as f:
        after = json.load(f)
    allowed = {p.rstrip('\\').lower() for p in (args.added or [])}
    problems = []
    seen_allowed = set()
    bf, af = before['files'], after['files']
    for p in sorted(set(bf) | set(af)):
        if p in bf and p not in af:
            problems.append(f'removed, though the installation did not make it: {p}')
        elif p not in bf and p in af:
            if p.rstrip('\\').lower() in allowed:
                seen_allowed.add(p.rstrip('\\').lower())
            else:
                problems.append(f'left behind: {p}')
        elif bf[p] != af[p] and bf[p] != 'folder':
            problems.append(f'changed: {p} ({bf[p]} -> {af[p]})')
    for p in sorted(allowed - seen_allowed):
        problems.append(f'expected to stay, but missing: {p}')
    br, ar = before['registry'], after['registry']
    own = 0
    for key in sorted(set(br) | set(ar)):
        if wine_own(key):
            if br.get(key) != ar.get(key):
                own += 1
                print(f'machine_state: left out, Wine\'s own: {key}')
            continue
        if key not in ar:
            problems.append(f'registry key removed: {key}')
            continue
        if key not in br:
            problems.append(f'registry key left behind: {key} {ar[key]}')
            continue
        for name in sorted(set(br[key]) | set(ar[key])):
            b, a = br[key].get(name), ar[key].get(name)
            if b != a:
                problems.append(f'registry value {key} "{name}": {b} -> {a}')
    for p in problems:
        print(f'machine_state: {p}')
    if problems:
        return 1
    print(f'machine_state: the same machine but for the {len(allowed)} expected paths: '
          f'{len(af)} files and folders, {len(ar)} registry keys ({own} of Wine\'s own left out)')
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest='what', required=True)
    s = sub.add_parser('snapshot')
    s.add_argument('--prefix', required=True)
    s.add_argument('--out', required=True)
    s.add_argument('--wine', default='/usr/lib/wine/wine64')
    c = sub.add_parser('compare')
    c.add_argument('before')
    c.add_argument('after')
    c.add_argument('--added', nargs='*')
    args = parser.parse_args()
    return snapshot(args) if args.what == 'snapshot' else compare(args)


if __name__ == '__main__':
    sys.exit(main())
