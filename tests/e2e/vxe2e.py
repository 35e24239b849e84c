"""End-to-end test bench: makes real launchers with scripts/make-launcher and
runs them under Wine through the driver program (tests/e2e/driver.cpp),
which reports exit code, standard streams, the failure box text and what it
saw of the splash window. The fake installer (tests/e2e/fake_installer.cpp)
reports how the launcher started it.
"""
import hashlib
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from dataclasses import dataclass, field
from pathlib import Path

import brotli

REPO = Path(os.environ.get("VX_REPO", Path(__file__).resolve().parents[2]))
BUILD_WIN = Path(os.environ.get("VX_BUILD_WIN", REPO / "build" / "win"))
BUILD_HOST = Path(os.environ.get("VX_BUILD_HOST", REPO / "build" / "host"))
MAGIC = b"vexadrom"


def _u32(n):
    return n.to_bytes(4, "big")


def container(entries, executable, quality=5):
    """An independent packer: container bytes from (stored_path, content)
    pairs, or dicts {"path", "content"} / {"path", "stream", "digest"} for
    damaged or hand-made streams. Paths and executable may be str or bytes."""
    out = bytearray(MAGIC)
    for entry in entries:
        if isinstance(entry, tuple):
            entry = {"path": entry[0], "content": entry[1]}
        path = entry["path"].encode() if isinstance(entry["path"], str) else entry["path"]
        if "stream" in entry:
            stream = entry["stream"]
        else:
            stream = brotli.compress(entry["content"], quality=quality)
        digest = entry.get("digest")
        if digest is None:
            digest = hashlib.md5(entry["content"]).hexdigest()
        digest = digest.encode() if isinstance(digest, str) else digest
        assert len(digest) == 32
        out += _u32(len(path)) + path + _u32(len(stream)) + stream + digest
    out += MAGIC
    out += executable.encode() if isinstance(executable, str) else executable
    return bytes(out)


def fake_installer_bytes():
    return (BUILD_WIN / "tests" / "e2e" / "fake_installer.exe").read_bytes()


def fake_package(files=None, exe=".\\Setup.exe", extra_entries=()):
    """A container whose executable `exe` is the fake installer, plus files."""
    entries = [(exe, fake_installer_bytes())]
    entries += list((files or {}).items())
    entries += list(extra_entries)
    return container(entries, exe)


def windows_path(path):
    """The Wine path of a Linux path (drive Z: maps the Linux root)."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


@dataclass
class Result:
    exit_code: int
    stdout: bytes
    stderr: bytes
    box_text: str | None
    report: dict | None
    temp_dir: Path
    timed_out: bool
    raw: dict = field(repr=False, default_factory=dict)

    @property
    def splash_seen(self):
        return self.raw.get("splash_first_ms", -1) >= 0


class Bench:
    """Per-test-class workspace in the build tree."""

    _counter = itertools.count()

    def __init__(self):
        root = BUILD_WIN / "e2e-work"
        root.mkdir(parents=True, exist_ok=True)
        self.work = Path(tempfile.mkdtemp(prefix="run-", dir=root))
        self.driver = BUILD_WIN / "tests" / "e2e" / "vx_driver.exe"
        self.vxpack = BUILD_HOST / "tools" / "vxpack" / "vxpack"

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def _fresh(self, name):
        return self.work / f"{next(self._counter):03d}-{name}"

    def _as_file(self, data, name):
        if data is None:
            return None
        if isinstance(data, (bytes, bytearray)):
            path = self._fresh(name)
            path.write_bytes(data)
            return path
        return Path(data)

    def make_launcher(self, package, override=None, name="vexadrom-setup.exe"):
        """A launcher around `package` (bytes or a path) with an optional
        "VXPKG" override resource; returned as a fresh file called `name`."""
        package_file = self._as_file(package, "package.vxp")
        override_file = self._as_file(override, "override.bin")
        folder = self._fresh("launcher")
        folder.mkdir()
        exe = folder / name
        command = [str(REPO / "scripts" / "make-launcher"), "--package", str(package_file), "-o", str(exe)]
        if override_file is not None:
            command += ["--override", str(override_file)]
        env = dict(os.environ, VX_LINK_ENV=str(BUILD_WIN / "launcher-link.env"))
        subprocess.run(command, check=True, env=env)
        return exe

    def prefix(self, windows="win10"):
        return BUILD_WIN / "wine" / windows

    def temp_dir(self, windows="win10"):
        users = self.prefix(windows) / "drive_c" / "users"
        for user in sorted(users.iterdir()):
            if user.name != "Public" and (user / "Temp").is_dir():
                return user / "Temp"
        raise RuntimeError(f"no Temp directory in {users}")

    def wine_env(self, windows="win10", extra=None):
        env = dict(os.environ, WINEPREFIX=str(self.prefix(windows)), WINEDEBUG="-all")
        env.update(extra or {})
        return env

    def run(self, exe, args="", env=None, windows="win10", timeout=60, std_handles=True, cwd=None):
        """Runs a launcher through the driver. `args` is the raw command-line
        text after the program name."""
        result_file = self._fresh("result.json")
        report_file = self._fresh("report.json")
        cmdline_file = self._fresh("cmdline.txt")
        cmdline_file.write_bytes(args.encode("utf-8"))
        extra = {"VX_FAKE_REPORT": windows_path(report_file)}
        extra.update(env or {})
        command = ["wine", str(self.driver), "--result", windows_path(result_file),
                   "--cmdline-file", windows_path(cmdline_file), "--timeout-ms", str(timeout * 1000)]
        if not std_handles:
            command.append("--no-std-handles")
        command += ["--watch-dir", windows_path(self.temp_dir(windows))]
        command.append(windows_path(exe))
        # Wine itself now and then fails to start a program on a busy machine
        # (the driver then writes no result): that is retried once; a failure
        # of the launcher always reaches the result file.
        # Wine's messages go to a file, not a pipe: a wineserver started by
        # this call inherits the stream and would keep a pipe open.
        wine_log = self._fresh("wine.log")
        for attempt in (1, 2):
            with open(wine_log, "wb") as log:
                done = subprocess.run(command, env=self.wine_env(windows, extra), timeout=timeout + 60,
                                      stdout=subprocess.DEVNULL, stderr=log, cwd=cwd)
            if done.returncode == 0 and result_file.exists():
                break
            if attempt == 2:
                raise RuntimeError(f"the driver failed ({done.returncode}): "
                                   f"{wine_log.read_text('utf-8', 'replace')[-2000:]}")
            report_file.unlink(missing_ok=True)
        raw = json.loads(result_file.read_text(encoding="utf-8"))
        if "error" in raw:
            raise RuntimeError(raw["error"])
        report = json.loads(report_file.read_text(encoding="utf-8")) if report_file.exists() else None
        return Result(
            exit_code=raw["exit_code"],
            stdout=bytes.fromhex(raw["stdout_hex"]),
            stderr=bytes.fromhex(raw["stderr_hex"]),
            box_text=raw["box_text"] if raw["box_seen"] else None,
            report=report,
            temp_dir=self.temp_dir(windows),
            timed_out=raw["timed_out"],
            raw=raw,
        )


def remove_tree(path, patience=10.0):
    """Removes a directory tree, retrying while a file in it is still held."""
    deadline = time.monotonic() + patience
    while path.exists():
        shutil.rmtree(path, ignore_errors=True)
        if not path.exists() or time.monotonic() > deadline:
            break
        time.sleep(0.2)


class LauncherTestCase(unittest.TestCase):
    """Base class: one Bench per test class; every test starts with no
    per-run directory left in %TEMP% by an earlier test."""

    @classmethod
    def setUpClass(cls):
        cls.bench = Bench()

    def setUp(self):
        for windows in ("win10", "win7"):
            try:
                temp = self.bench.temp_dir(windows)
            except (RuntimeError, FileNotFoundError):
                continue
            for leftover in temp.glob("*-setup-*"):
                remove_tree(leftover)

    @classmethod
    def tearDownClass(cls):
        cls.bench.close()

    def setup_dirs(self, result_or_temp, stem=""):
        """Names of per-run directories (of one stem, if given) in %TEMP%."""
        temp = result_or_temp.temp_dir if isinstance(result_or_temp, Result) else result_or_temp
        return sorted(p.name for p in temp.iterdir() if f"{stem}-setup-" in p.name)
