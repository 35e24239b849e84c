#!/usr/bin/env python3
"""Runs the launcher benchmark and prints one table (see docs/bench.md).
Called by scripts/bench, which builds what is needed first.

Figures:
- unpack: the launcher's unpacking loop on the benchmark package, against
  libbrotli decoding the same streams into memory plus writing the same
  bytes (host program vx_unpack_bench; medians of alternating runs);
- peak memory of the unpack above the resident memory with the package bytes
  loaded, against the largest decoded entry (one process per mode);
- under Wine: time from the launcher's process start to the installer's
  start and to the splash's first frame, beside the same for a launcher whose
  package holds only the installer;
- the size of a launcher whose package is the empty container.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
from pathlib import Path

MIB = 1 << 20
KIB = 1 << 10
UNPACK_RATIO_GOAL = 1.10
MEMORY_ALLOWANCE = 16 * MIB
SIZE_GOAL = 512 * KIB
EMPTY_CONTAINER = b"vexadrom" * 2  # magic and end marker, no entries, no executable


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--repo", required=True)
    parser.add_argument("--host-build", required=True)
    parser.add_argument("--win-build", required=True)
    parser.add_argument("--work", required=True, help="packages and scratch files go here")
    parser.add_argument("--smoke", action="store_true", help="tiny package, one run each; goals are not enforced")
    parser.add_argument("--runs", type=int, help="timed runs of the unpack (default 9)")
    parser.add_argument("--wine-runs", type=int, help="timed runs of each launcher under Wine (default 5)")
    parser.add_argument("--jobs", type=int, help="compressing threads for the package, passed on to vxpack")
    return parser.parse_args()


def run_json(command):
    done = subprocess.run(command, check=True, stdout=subprocess.PIPE, text=True)
    return json.loads(done.stdout)


def mib(n):
    return f"{n / MIB:.1f} MiB"


def size_text(n):
    return f"{n / KIB:.0f} KiB" if n < MIB else f"{n / MIB:.2f} MiB ({n / KIB:.0f} KiB)"


def wine_figures(bench, exe, runs, label):
    """Median milliseconds from the launcher's start to the installer's start
    and to the splash's first frame, after one run that is not counted."""
    installer, splash = [], []
    for i in range(runs + 1):
        r = bench.run(exe, args="", timeout=180)
        if r.timed_out or r.exit_code != 0 or r.report is None or "start_qpc" not in r.report:
            raise RuntimeError(f"{label}: the run failed (exit code {r.exit_code}, box {r.box_text!r}, "
                               f"stderr {r.stderr[-400:]!r})")
        if "start_qpc" not in r.raw:
            raise RuntimeError("the driver reports no start_qpc: rebuild the Windows tree")
        if i == 0:
            continue  # the first run after the prefix starts pays for Wine itself
        installer.append((r.report["start_qpc"] - r.raw["start_qpc"]) * 1000 / r.raw["qpc_frequency"])
        if r.raw.get("splash_first_ms", -1) >= 0:
            splash.append(r.raw["splash_first_ms"])
    return {
        "installer_ms": statistics.median(installer),
        "splash_ms": statistics.median(splash) if splash else None,
        "splash_seen": len(splash),
        "runs": runs,
    }


def main():
    args = parse_args()
    repo, host, win, work = Path(args.repo), Path(args.host_build), Path(args.win_build), Path(args.work)
    runs = args.runs or (1 if args.smoke else 9)
    wine_runs = args.wine_runs or (1 if args.smoke else 5)
    work.mkdir(parents=True, exist_ok=True)

    os.environ.update(VX_BUILD_WIN=str(win), VX_BUILD_HOST=str(host), VX_REPO=str(repo))
    sys.path.insert(0, str(repo / "tests" / "e2e"))
    import vxe2e  # noqa: E402 (reads the build trees from the environment)

    make = [sys.executable, "-B", str(repo / "tests" / "bench" / "make_bench_package.py"),
            "--vxpack", str(host / "tools" / "vxpack" / "vxpack"),
            "--setup-exe", str(win / "tests" / "e2e" / "fake_installer.exe"), "--out", str(work)]
    if args.smoke:
        make.append("--smoke")
    if args.jobs:
        make += ["--jobs", str(args.jobs)]
    package = Path(subprocess.run(make, check=True, stdout=subprocess.PIPE, text=True).stdout.strip())

    # Unpack time and memory on the host.
    unpack_bench = str(host / "tests" / "bench" / "vx_unpack_bench")
    scratch = work / "scratch"
    timing = run_json([unpack_bench, "time", str(package), str(scratch), str(runs)])
    memory = {mode: run_json([unpack_bench, "memory", mode, str(package), str(scratch)])
              for mode in ("unpack", "baseline")}

    # Wine: the benchmark package and a package holding only the installer.
    bench = vxe2e.Bench()
    try:
        setup_exe = vxe2e.fake_installer_bytes()
        only_installer = vxe2e.container([(".\\Setup.exe", setup_exe)], ".\\Setup.exe", quality=9)
        full_exe = bench.make_launcher(package=package, name="bench-setup.exe")
        small_exe = bench.make_launcher(package=only_installer, name="bench-small-setup.exe")
        empty_exe = bench.make_launcher(package=EMPTY_CONTAINER, name="empty-setup.exe")
        empty_size = empty_exe.stat().st_size
        wine_full = wine_figures(bench, full_exe, wine_runs, "benchmark package")
        wine_small = wine_figures(bench, small_exe, wine_runs, "installer-only package")
        # What starting any process costs under Wine: the fake installer run directly.
        wine_bare = wine_figures(bench, win / "tests" / "e2e" / "fake_installer.exe", wine_runs, "bare process")
    finally:
        bench.close()

    # The goal is judged on processor time, which waiting for a busy
    # machine's processors does not distort; the wall-clock ratio is shown too.
    ratio = timing["unpack_cpu_median_ms"] / timing["baseline_cpu_median_ms"]
    wall_ratio = timing["unpack_median_ms"] / timing["baseline_median_ms"]
    largest = timing["largest_entry"]
    peak = memory["unpack"]["peak_above_load_kib"] * KIB
    peak_baseline = memory["baseline"]["peak_above_load_kib"] * KIB
    memory_goal = largest + MEMORY_ALLOWANCE

    def verdict(ok):
        return "pass" if ok else "FAIL"

    def ms(value):
        return "not seen" if value is None else f"{value:.0f} ms"

    rows = [
        ("unpack time / physical limit",
         f"{ratio:.2f} ({timing['unpack_cpu_median_ms']:.0f} / {timing['baseline_cpu_median_ms']:.0f} ms processor; "
         f"wall clock {wall_ratio:.2f}: {timing['unpack_median_ms']:.0f} / {timing['baseline_median_ms']:.0f} ms)",
         f"<= {UNPACK_RATIO_GOAL:.2f}", verdict(ratio <= UNPACK_RATIO_GOAL)),
        ("unpack peak memory above package",
         f"{mib(peak)} (limit loop: {mib(peak_baseline)})",
         f"<= {mib(memory_goal)}", verdict(peak <= memory_goal)),
        ("Wine: start -> installer start",
         f"{ms(wine_full['installer_ms'])} (installer only: {ms(wine_small['installer_ms'])}; "
         f"bare process start: {ms(wine_bare['installer_ms'])})", "-", "info"),
        ("Wine: start -> splash first frame",
         f"{ms(wine_full['splash_ms'])} (installer only: {ms(wine_small['splash_ms'])})", "-", "info"),
        ("launcher size, empty package", size_text(empty_size), f"<= {size_text(SIZE_GOAL)}",
         verdict(empty_size <= SIZE_GOAL)),
    ]

    title = "Launcher benchmark (smoke run: tiny package, goals not enforced)" if args.smoke else "Launcher benchmark"
    print(title)
    print(f"package: {package.name}, {timing['entries']} entries, {mib(package.stat().st_size)} compressed, "
          f"{mib(timing['decoded_total'])} decoded, largest entry {timing['largest_path']} {mib(largest)}")
    print()
    header = ("figure", "measured", "goal", "result")
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(4)]
    for row in [header] + rows:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)).rstrip())
    print()
    print(f"unpack: medians of {runs} alternating runs of each on this machine, every run into a fresh directory "
          "(file system\n"
          "  caches warm, no flush to disk). The ratio is judged on processor time (user and system) of the process, "
          "which\n"
          "  other load on the machine hardly changes; wall-clock time is shown beside it. The limit loop is "
          "libbrotli's\n"
          "  one-call decoder into a buffer of exactly the decoded size, then one write of those bytes to the same "
          "file.\n"
          "memory: one process per mode; peak resident set (VmHWM, reset through /proc/self/clear_refs) minus the\n"
          "  resident set (VmRSS) once the package bytes are read into memory. The goal is the largest decoded "
          "entry\n"
          "  plus 16 MiB.\n"
          f"Wine: medians of {wine_runs} runs of each launcher (after one run not counted), started without "
          "arguments by the\n"
          "  test driver; installer start is the fake installer's first statement, on the performance counter; "
          "the\n"
          "  splash's first frame is when the driver, polling every 10 ms, first sees the window visible. "
          "\"installer only\" is\n"
          "  a launcher whose package holds just the fake installer as .\\Setup.exe (a package with no entries "
          "cannot start).\n"
          "  \"bare process start\": the driver starting the fake installer itself, what any process start costs "
          "there.\n"
          "size: a launcher linked by scripts/make-launcher around the 16-byte empty container (magic and end "
          "marker).")
    if wine_full["splash_seen"] < wine_full["runs"] or wine_small["splash_seen"] < wine_small["runs"]:
        print(f"note: the splash was seen in {wine_full['splash_seen']} of {wine_full['runs']} and "
              f"{wine_small['splash_seen']} of {wine_small['runs']} runs.")
    failed = [row[0] for row in rows if row[3] == "FAIL"]
    if failed and not args.smoke:
        print(f"goals missed: {', '.join(failed)}")
        return 1
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (OSError, RuntimeError, ValueError, KeyError, subprocess.SubprocessError) as error:
        # Errors end with 2, so that they are not mistaken for a missed goal.
        print(f"bench: {error}", file=sys.stderr)
        sys.exit(2)
