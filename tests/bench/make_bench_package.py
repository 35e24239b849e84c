#!/usr/bin/env python3
"""Builds the benchmark package: a container shaped like the product's own
(91 entries, about 80 MB decoded, one entry of tens of MB, folders nested up
to six deep, stored paths like .\\dir\\sub\\file.dll, executable .\\Setup.exe),
made of real Windows binaries that Wine installs on this machine and packed
by vxpack at quality 9. With --smoke: a tiny package of a few small files,
for a quick run that only proves the benchmark still works.

The result is cached next to a key file: it is rebuilt only when this script,
the chosen files or the installer given as Setup.exe change.

usage: make_bench_package.py --vxpack VXPACK --setup-exe FAKE_INSTALLER.exe
                             [--out DIR] [--smoke] [--jobs N]
Prints the path of the package.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

WINE_PE_DIR = Path("/usr/lib/x86_64-linux-gnu/wine/x86_64-windows")
EXECUTABLE = ".\\Setup.exe"

TARGET_DECODED = 80_000_000  # bytes, all entries together
OTHER_FILES = 89  # besides Setup.exe and the largest entry: 91 entries in all
LARGEST_OTHER = 8 << 20  # keeps the one big entry clearly the largest
SMALL_FILE = 100_000  # room kept for each slot still to fill

# Folders the files are spread over, round robin; the deepest is six levels.
FOLDERS = [
    "",
    "bin",
    "bin\\plugins",
    "bin\\plugins\\imageformats",
    "lib",
    "lib\\runtime",
    "lib\\runtime\\x64",
    "resources",
    "resources\\app\\modules\\native\\build\\Release",
    "resources\\app\\modules\\native\\prebuilds",
    "locales",
    "tools\\helpers",
]
LARGEST_FOLDER = "bin"


def name_order(path):
    """A fixed pseudo-random order that does not follow the names' alphabet."""
    return hashlib.sha256(path.name.encode()).hexdigest()


def candidates():
    files = sorted(p for p in WINE_PE_DIR.iterdir() if p.is_file() and not p.is_symlink())
    if len(files) < OTHER_FILES + 1:
        sys.exit(f"make_bench_package: too few files in {WINE_PE_DIR} (is wine64 installed?)")
    return files


def choose_full(setup_size):
    """(stored path, source file) pairs: the largest PE file, then files taken
    in a fixed order whenever they fit the remaining size budget."""
    files = candidates()
    largest = max(files, key=lambda p: (p.stat().st_size, p.name))
    chosen = [(f"{LARGEST_FOLDER}\\{largest.name}", largest)]
    budget = TARGET_DECODED - setup_size - largest.stat().st_size
    total = 0
    picked = []
    for path in sorted((p for p in files if p != largest), key=name_order):
        slots = OTHER_FILES - len(picked)
        if slots == 0:
            break
        size = path.stat().st_size
        if size == 0 or size > LARGEST_OTHER:
            continue
        # Accept a file if the slots after it still have room for small
        # files, so the total ends close to the budget without overshooting.
        if total + size + (slots - 1) * SMALL_FILE <= budget:
            picked.append(path)
            total += size
    if len(picked) < OTHER_FILES:
        sys.exit("make_bench_package: could not choose enough files")
    for i, path in enumerate(picked):
        folder = FOLDERS[i % len(FOLDERS)]
        chosen.append((f"{folder}\\{path.name}" if folder else path.name, path))
    return chosen


def choose_smoke():
    """A few small files, one of them three folders deep."""
    small = [p for p in candidates() if 0 < p.stat().st_size <= 64 << 10]
    small.sort(key=name_order)
    folders = ["", "bin", "resources\\app\\native"]
    return [(f"{folders[i]}\\{p.name}" if folders[i] else p.name, p) for i, p in enumerate(small[:3])]


def digest_of(path):
    return hashlib.sha256(Path(path).read_bytes()).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--vxpack", required=True)
    parser.add_argument("--setup-exe", required=True, help="the program stored as .\\Setup.exe")
    parser.add_argument("--out", default=str(Path(__file__).resolve().parents[2] / "build" / "bench"))
    parser.add_argument("--smoke", action="store_true")
    parser.add_argument("--jobs", type=int, help="compressing threads, passed on to vxpack")
    args = parser.parse_args()

    setup_exe = Path(args.setup_exe)
    chosen = choose_smoke() if args.smoke else choose_full(setup_exe.stat().st_size)
    name = "bench-smoke" if args.smoke else "bench"
    quality = 5 if args.smoke else 9
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    package = out / f"{name}.vxp"
    key_file = out / f"{name}.key"

    key = json.dumps({
        "script": digest_of(__file__),
        "setup_exe": digest_of(setup_exe),
        "quality": quality,
        "files": [(stored, str(src), src.stat().st_size, src.stat().st_mtime_ns) for stored, src in chosen],
    }, indent=1)
    if package.is_file() and key_file.is_file() and key_file.read_text() == key:
        print(package)
        return

    # A folder in the package's layout: hard links where the file system
    # allows them, copies elsewhere (vxpack takes symbolic links' targets'
    # paths as stored paths, so those would not do).
    stage = out / f"{name}-stage"
    shutil.rmtree(stage, ignore_errors=True)
    for stored, src in [("Setup.exe", setup_exe.resolve())] + chosen:
        target = stage.joinpath(*stored.split("\\"))
        target.parent.mkdir(parents=True, exist_ok=True)
        try:
            os.link(src, target)
        except OSError:
            shutil.copyfile(src, target)
    key_file.unlink(missing_ok=True)
    command = [args.vxpack, "pack", "--quality", str(quality), "--exe", EXECUTABLE, "-o", str(package), str(stage)]
    if args.jobs:
        command[2:2] = ["--jobs", str(args.jobs)]
    print(f"make_bench_package: packing {len(chosen) + 1} files at quality {quality} into {package}", file=sys.stderr)
    subprocess.run(command, check=True, stdout=sys.stderr)
    shutil.rmtree(stage, ignore_errors=True)
    key_file.write_text(key)
    print(package)


if __name__ == "__main__":
    main()
