"""Release tools: from an application folder to a working launcher with one
command, looking into containers and launchers (list, verify, extract),
byte-identical rebuilds, progress on a terminal only, and the installed
tools working outside the source tree."""
import hashlib
import os
import pty
import random
import re
import select
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import brotli

from vxe2e import BUILD_HOST, BUILD_WIN, REPO, LauncherTestCase, container, fake_installer_bytes

sys.path.insert(0, str(REPO / "tests" / "pe"))
from pe_file import PeFile  # noqa: E402

RT_ICON, RT_RCDATA, RT_GROUP_ICON, RT_VERSION = 3, 10, 14, 16
VXPACK = BUILD_HOST / "tools" / "vxpack" / "vxpack"
MAKE_LAUNCHER = REPO / "scripts" / "make-launcher"


def tool_env(**extra):
    env = dict(os.environ, VX_LINK_ENV=str(BUILD_WIN / "launcher-link.env"))
    env.update(extra)
    return env


def run(command, cwd=None, env=None, check=True):
    r = subprocess.run([str(c) for c in command], cwd=cwd, env=env or tool_env(), capture_output=True,
                       stdin=subprocess.DEVNULL)
    if check and r.returncode != 0:
        raise AssertionError(f"{command} failed ({r.returncode}):\n{r.stdout.decode()}\n{r.stderr.decode()}")
    return r


def vxpack(*args, check=False, cwd=None):
    return run([VXPACK, *args], check=check, cwd=cwd)


def small_icon():
    """A one-image 16x16 icon file, different from the launcher's own."""
    pixels = bytes([0x20, 0x80, 0xE0, 0xFF]) * 256
    mask = bytes(4 * 16)
    bitmap = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0) + pixels + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(bitmap), 22) + bitmap


def app_files():
    rng = random.Random(9)
    return {
        "App.exe": fake_installer_bytes(),
        "data/readme.txt": b"read me\r\n" * 50,
        "data/deep/blob.bin": bytes(rng.getrandbits(8) for _ in range(150_000)),
        "name with spaces.txt": b"spaces",
        "empty.txt": b"",
    }


def write_app(folder):
    for name, content in app_files().items():
        path = Path(folder) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_bytes(content)
    return Path(folder)


def version_info(pe):
    """(strings, file version, product version) of the version resource."""
    (data,) = [d for (rtype, _), items in pe.resources().items() if rtype == RT_VERSION for _, d in items]
    fixed = data.index(struct.pack("<I", 0xFEEF04BD))
    _, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIIIII", data, fixed)
    split = lambda ms, ls: (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    text = data.decode("utf-16-le", "replace")
    return text, split(file_ms, file_ls), split(product_ms, product_ls)


def resource_directory_stamps(pe):
    """The time stamps of every directory in the resource tree."""
    base = pe.offset(pe.directories[2][0])
    stamps, pending = set(), [0]
    while pending:
        at = base + pending.pop()
        stamps.add(struct.unpack_from("<I", pe.data, at + 4)[0])
        named, ids = struct.unpack_from("<HH", pe.data, at + 12)
        for i in range(named + ids):
            target = struct.unpack_from("<I", pe.data, at + 16 + 8 * i + 4)[0]
            if target & 0x80000000:
                pending.append(target & 0x7FFFFFFF)
    return stamps


class ReleaseTools(LauncherTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.app = write_app(cls.bench.work / "app")
        cls.good_container = cls.bench.work / "good.vxp"
        run([VXPACK, "pack", "--quality", "5", "--exe", "App.exe", "-o", cls.good_container, cls.app])

    def make(self, *args, cwd=None, env=None, check=True):
        return run([MAKE_LAUNCHER, *args], cwd=cwd, env=env, check=check)

    def fresh(self, name):
        folder = Path(tempfile.mkdtemp(prefix="rt-", dir=self.bench.work))
        return folder / name

    def damaged_container(self):
        """Five entries: good, a flipped byte inside a stream, a stream cut
        short, a wrong digest, good."""
        text = b"".join(b"line %d of some text that compresses\n" % (i % 17) for i in range(3000))
        stream = bytearray(brotli.compress(text, quality=5))
        stream[len(stream) // 2] ^= 0x55
        cut = brotli.compress(text, quality=5)[:-20]
        entries = [
            (".\\App.exe", fake_installer_bytes()),
            {"path": ".\\flipped.txt", "stream": bytes(stream), "digest": hashlib.md5(text).hexdigest()},
            {"path": ".\\cut.txt", "stream": cut, "digest": hashlib.md5(text).hexdigest()},
            {"path": ".\\wrong-digest.txt", "content": b"content", "digest": hashlib.md5(b"other").hexdigest()},
            (".\\fine.txt", b"fine"),
        ]
        return container(entries, ".\\App.exe")

    # ---- one command from folder to launcher ----

    def test_application_folder_becomes_a_working_launcher_with_its_own_version_resource(self):
        icon = self.fresh("app.ico")
        icon.write_bytes(small_icon())
        out = self.fresh("Setup.exe")
        r = self.make("--from-dir", self.app, "--exe", ".\\App.exe", "--quality", "5", "--icon", icon,
                      "--product-name", 'Brivex "Pro" 安装 $HOME `x` \\n', "--company", "O'Brien & Sons (Ltd)",
                      "--product-version", "2.1.0.5", "-o", out)
        self.assertEqual(r.stdout, b"")
        result = self.bench.run(out, args="--silent-install")
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertIsNotNone(result.report, "the fake installer did not run")
        self.assertTrue(result.report["exe_path"].endswith("\\App.exe"), result.report["exe_path"])
        self.assertEqual(result.report["args"], ["--silent-install"])

        pe = PeFile(out.read_bytes())
        text, file_version, product_version = version_info(pe)
        for key, value in [("ProductName", 'Brivex "Pro" 安装 $HOME `x` \\n'),
                           ("FileDescription", 'Brivex "Pro" 安装 $HOME `x` \\n Setup'),
                           ("CompanyName", "O'Brien & Sons (Ltd)"), ("ProductVersion", "2.1.0.5"),
                           ("FileVersion", "2.1.0.5")]:
            self.assertRegex(text, f"{key}\0+{re.escape(value)}\0", key)
        self.assertEqual(file_version, (2, 1, 0, 5))
        self.assertEqual(product_version, (2, 1, 0, 5))
        icons = [k for k in pe.resources() if k[0] == RT_ICON]
        self.assertEqual(len(icons), 1)  # the given icon, not the seven-image default

    def test_three_part_version_sets_the_binary_version_with_a_zero(self):
        out = self.fresh("Setup.exe")
        self.make("--package", self.good_container, "--product-version", "3.0.12", "-o", out)
        text, file_version, _ = version_info(PeFile(out.read_bytes()))
        self.assertEqual(file_version, (3, 0, 12, 0))
        self.assertRegex(text, "FileVersion\0+3\\.0\\.12\0")

    def test_bad_arguments_are_refused_before_anything_is_made(self):
        out = self.fresh("Setup.exe")
        cases = [
            (["--from-dir", self.app, "-o", out], "--from-dir needs --exe"),
            (["--from-dir", self.app, "--exe", "Missing.exe", "-o", out], "not a file in"),
            (["--package", self.good_container, "--product-version", "2.x", "-o", out], "--product-version"),
            (["--package", self.good_container, "--product-version", "1.70000", "-o", out], "at most 65535"),
            (["--package", self.good_container, "--product-name", "two\nlines", "-o", out], "control characters"),
            (["--package", self.good_container, "--company", "", "-o", out], "must not be empty"),
            (["--package", self.good_container, "--icon", self.good_container, "-o", out], "not an .ico file"),
            (["--package", self.good_container, "--from-dir", self.app, "--exe", "App.exe", "-o", out], "not both"),
        ]
        for args, message in cases:
            r = self.make(*args, check=False)
            self.assertNotEqual(r.returncode, 0, args)
            self.assertIn(message, r.stderr.decode(), args)
            self.assertFalse(out.exists(), args)

    # ---- verify ----

    def test_verify_names_damaged_streams_and_wrong_digests(self):
        damaged = self.fresh("damaged.vxp")
        damaged.write_bytes(self.damaged_container())
        launcher = self.bench.make_launcher(package=damaged)
        overridden = self.bench.make_launcher(package=self.good_container, override=damaged)
        for args in [[damaged], [launcher], ["--override", overridden], [overridden]]:
            r = vxpack("verify", *args)
            out = r.stdout.decode()
            self.assertEqual(r.returncode, 1, out)
            self.assertRegex(out, r"(DAMAGED |MISMATCH) entry 2, \.\\flipped\.txt: ")
            self.assertRegex(out, r"DAMAGED  entry 3, \.\\cut\.txt: the Brotli stream is damaged or cut short")
            self.assertRegex(out, r"MISMATCH entry 4, \.\\wrong-digest\.txt: the content's MD5 is "
                                  + hashlib.md5(b"content").hexdigest())
            self.assertNotRegex(out, r"entry [15],")  # the good ones
            self.assertIn("FAILED (3 of 5 entries have problems)", out)
        # The override's built-in package is good and reported so.
        r = vxpack("verify", "--builtin", overridden)
        self.assertEqual(r.returncode, 0, r.stdout)

    def test_verify_passes_a_good_container_and_launcher(self):
        launcher = self.bench.make_launcher(package=self.good_container, override=self.good_container)
        for args in [[self.good_container], [launcher], ["--override", launcher]]:
            r = vxpack("verify", *args)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertIn(b": OK (5 entries", r.stdout)
        self.assertEqual(vxpack("verify", launcher).stdout.count(b": OK (5 entries"), 2)

    # ---- list ----

    def test_list_shows_entries_and_executable_of_containers_and_both_launcher_packages(self):
        override = container([(".\\extra.dll", b"extra")], " .\\Other.exe")
        launcher = self.bench.make_launcher(package=self.good_container, override=override)
        bare = self.bench.make_launcher(package=self.good_container)
        data = self.good_container.read_bytes()

        for args in [[self.good_container], [launcher]]:
            out = vxpack("list", *args, check=True).stdout.decode()
            self.assertIn('executable: ".\\App.exe"', out)
            self.assertIn("entries: 5,", out)
            for name, content in app_files().items():
                stored = ".\\" + name.replace("/", "\\")
                digest = hashlib.md5(content).hexdigest()
                self.assertRegex(out, rf"\n +\d+  {digest}  {stored.replace(chr(92), chr(92) * 2)}\n")
        self.assertIn(f"built-in package of {launcher}: {len(data)} bytes", vxpack("list", launcher).stdout.decode())
        self.assertIn("also has an override package", vxpack("list", launcher).stdout.decode())

        out = vxpack("list", "--override", launcher, check=True).stdout.decode()
        self.assertIn('executable: " .\\Other.exe"', out)
        self.assertRegex(out, r"\n +\d+  " + hashlib.md5(b"extra").hexdigest() + r"  \.\\extra\.dll\n")

        for args in [[bare], ["--override", bare]]:
            r = vxpack("list", *args, check=True)
            self.assertIn(f'{bare} has no override package (no "VXPKG" resource)', r.stdout.decode())
        r = vxpack("list", "--override", self.good_container)
        self.assertIn("is a package container, not a launcher: it has no override package", r.stdout.decode())

    # ---- extract ----

    def test_extract_writes_the_files_of_containers_and_launchers(self):
        override = container([(".\\data\\readme.txt", b"patched"), (".\\new\\file.txt", b"new")], ".\\App.exe")
        launcher = self.bench.make_launcher(package=self.good_container, override=override)
        for args, expected in [
            ([self.good_container], app_files()),
            ([launcher], app_files()),
            (["--override", launcher], {"data/readme.txt": b"patched", "new/file.txt": b"new"}),
        ]:
            out = self.fresh("out")
            r = vxpack("extract", *args, out)
            self.assertEqual(r.returncode, 0, r.stderr)
            found = {str(p.relative_to(out)): p.read_bytes() for p in out.rglob("*") if p.is_file()}
            self.assertEqual(found, expected)

    def test_extract_never_writes_outside_the_folder(self):
        unsafe = ["..\\escape.txt", ".\\a\\..\\..\\climb.txt", "\\rooted.txt", "/abs.txt", "C:\\drive.txt"]
        package = self.fresh("unsafe.vxp")
        package.write_bytes(container([(".\\ok\\kept.txt", b"ok")] + [(p, b"evil") for p in unsafe], ".\\ok.exe"))
        out = package.parent / "deep" / "out"
        r = vxpack("extract", package, out)
        self.assertEqual(r.returncode, 1)
        self.assertEqual((out / "ok" / "kept.txt").read_bytes(), b"ok")
        for path in unsafe:
            self.assertIn(f"vxpack: skipped {path}: ".encode(), r.stderr)
        written = sorted(str(p.relative_to(package.parent)) for p in package.parent.rglob("*") if p.is_file())
        self.assertEqual(written, ["deep/out/ok/kept.txt", "unsafe.vxp"])

    # ---- messages ----

    def test_missing_unreadable_and_invalid_files_get_clear_messages(self):
        text = self.fresh("notes.txt")
        text.write_bytes(b"hello")
        cut = self.fresh("cut.vxp")
        cut.write_bytes(self.good_container.read_bytes()[:-40])
        exe_without_package = BUILD_WIN / "tests" / "e2e" / "fake_installer.exe"
        cases = [
            (["list", text.parent / "missing.vxp"], 1, "no such file"),
            (["verify", text.parent], 1, "is a folder, not a file"),
            (["list", text], 1, "neither a package container"),
            (["verify", cut], 1, "is not a valid package container"),
            (["extract", exe_without_package, text.parent / "x"], 1, 'without a ".vxpkg" section: not a launcher'),
            (["list"], 2, "usage: vxpack list"),
            (["verify", "--bogus", text], 2, "usage: vxpack verify"),
            (["extract", text], 2, "usage: vxpack extract"),
            (["pack", text.parent], 2, "usage: vxpack pack"),
            (["frobnicate"], 2, "usage: vxpack COMMAND"),
        ]
        for args, code, message in cases:
            r = vxpack(*args)
            self.assertEqual(r.returncode, code, args)
            self.assertIn(message, r.stderr.decode(), args)
        for command in ["pack", "list", "verify", "extract"]:
            r = vxpack(command, "--help", check=True)
            self.assertIn(f"usage: vxpack {command}", r.stdout.decode())

    # ---- reproducible output ----

    def test_same_inputs_give_identical_containers_and_launchers(self):
        outputs = []
        for name in ["first", "second-elsewhere"]:
            root = Path(tempfile.mkdtemp(prefix=name + "-", dir=self.bench.work))
            app = write_app(root / "src" / name / "app")
            (root / "app.ico").write_bytes(small_icon())
            (root / "override.vxp").write_bytes(container([(".\\x.txt", b"x")], ".\\App.exe"))
            common = ["--override", "override.vxp", "--icon", "app.ico", "--product-name", "Same",
                      "--product-version", "1.2.3", "--company", "Same Co"]
            self.make("--from-dir", app, "--exe", "App.exe", "--quality", "4", *common, "-o", "out/Setup.exe",
                      cwd=root)
            vxpack("pack", "--quality", "4", "--jobs", "1", "--exe", "App.exe", "-o", "one.vxp", app, cwd=root,
                   check=True)
            vxpack("pack", "--quality", "4", "--exe", "App.exe", "-o", "all.vxp", app, cwd=root, check=True)
            outputs.append(root)
        first, second = outputs
        self.assertEqual((first / "one.vxp").read_bytes(), (first / "all.vxp").read_bytes())
        self.assertEqual((first / "one.vxp").read_bytes(), (second / "one.vxp").read_bytes())
        launcher = (first / "out" / "Setup.exe").read_bytes()
        self.assertEqual(launcher, (second / "out" / "Setup.exe").read_bytes())

        pe = PeFile(launcher)
        self.assertEqual(pe.timestamp, 0)
        self.assertEqual(pe.directories[6], (0, 0), "debug directory")
        self.assertEqual(resource_directory_stamps(pe), {0})
        for needle in [str(first), str(second), str(REPO), str(BUILD_WIN), "/tmp/", "/usr/"]:
            for encoded in [needle.encode(), needle.encode("utf-16-le")]:
                self.assertNotIn(encoded, launcher, needle)

    # ---- progress ----

    def test_progress_appears_on_a_terminal_only(self):
        command = [str(VXPACK), "pack", "--quality", "4", "--exe", "App.exe", "-o", str(self.fresh("p.vxp")),
                   str(self.app)]
        piped = subprocess.run(command, capture_output=True)
        self.assertEqual(piped.returncode, 0)
        self.assertEqual(piped.stderr, b"")
        self.assertEqual(piped.stdout, b"")

        master, slave = pty.openpty()
        try:
            process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=slave)
            os.close(slave)
            seen = b""
            while True:
                ready, _, _ = select.select([master], [], [], 30)
                if not ready:
                    break
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the terminal closed
                    break
                if not chunk:
                    break
                seen += chunk
            self.assertEqual(process.wait(timeout=60), 0)
        finally:
            os.close(master)
        self.assertIn(b"\rvxpack: 5/5 files, ", seen)
        self.assertIn(b"MiB (100%)", seen)
        self.assertIn(b"done in", seen)

    # ---- install ----

    def test_installed_tools_make_a_working_launcher_outside_the_source_tree(self):
        prefix = self.fresh("prefix")
        for tree in [BUILD_HOST, BUILD_WIN]:
            run(["cmake", "--install", tree, "--prefix", prefix])
        env_text = (prefix / "lib" / "vexadrom" / "launcher-link.env").read_text()
        self.assertNotIn(str(REPO), env_text)
        # Moved as a whole, still complete.
        moved = prefix.parent / "moved prefix"
        prefix.rename(moved)
        elsewhere = self.fresh("work")
        elsewhere.mkdir()
        app = write_app(elsewhere / "app")
        env = {k: v for k, v in os.environ.items() if k not in ("VX_LINK_ENV", "VXPACK", "VX_REPO")}
        run([moved / "bin" / "make-launcher", "--from-dir", "app", "--exe", "App.exe", "--quality", "4",
             "--product-name", "Installed", "-o", "Setup.exe"], cwd=elsewhere, env=env)
        launcher = elsewhere / "Setup.exe"
        r = run([moved / "bin" / "vxpack", "verify", launcher], env=env)
        self.assertIn(b"OK (5 entries", r.stdout)
        result = self.bench.run(launcher, args="--silent-install")
        self.assertEqual(result.exit_code, 0, result.stderr)
        self.assertIsNotNone(result.report, "the fake installer did not run")


if __name__ == "__main__":
    unittest.main()
