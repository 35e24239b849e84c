#!/usr/bin/env python3
"""Runs a launcher once under Wine through the test driver and tells what
happened: the splash window, the installer's output, the failure box and the
exit code. Used by scripts/demo.

usage: demo_run.py LAUNCHER.exe [RAW ARGUMENTS...]
"""
import sys
from pathlib import Path

from vxe2e import Bench


def main():
    launcher = Path(sys.argv[1]).resolve()
    args = " ".join(sys.argv[2:])
    bench = Bench()
    try:
        r = bench.run(launcher, args, timeout=120)
    finally:
        bench.close()
    print(f"== {launcher.name} {args}".rstrip())
    if r.splash_seen:
        left, top, right, bottom = r.raw["splash_rect"]
        print(f"== splash window: {right - left}x{bottom - top} at ({left}, {top}), "
              f"visible from {r.raw['splash_first_ms']} ms to {r.raw['splash_last_ms']} ms")
    else:
        print("== no splash window was seen")
    for name, data in (("standard output", r.stdout), ("standard error", r.stderr)):
        if data:
            print(f"== {name}:")
            print(data.decode("utf-8", "replace"), end="" if data.endswith(b"\n") else "\n")
    if r.box_text is not None:
        print("== warning box 'Vexadrom 安装程序':")
        print(r.box_text)
    print(f"== exit code: {r.exit_code}")


if __name__ == "__main__":
    main()
