"""Installer start and wait, and the whole run from end to end."""
import tempfile
import time
import unittest
from pathlib import Path

from vxe2e import LauncherTestCase, container, fake_package, remove_tree, windows_path

MISSING = "安装负载缺失主程序: "
CLEANUP_WARNING = "清理安装临时目录失败，可能仍有文件占用: "


class ExitCodes(LauncherTestCase):
    def test_exit_code_is_the_installers_modulo_256(self):
        launcher = self.bench.make_launcher(fake_package())
        for installer_code, expected in [(0, 0), (1, 1), (255, 255), (256, 0), (257, 1), (1603, 67),
                                         (0xFFFFFFFF, 255)]:
            with self.subTest(installer_code=installer_code):
                r = self.bench.run(launcher, "--silent-install", env={"VX_FAKE_EXIT": str(installer_code)})
                self.assertEqual(r.exit_code, expected)
                self.assertIsNone(r.box_text)


class TypicalRun(LauncherTestCase):
    def test_opened_without_arguments(self):
        launcher = self.bench.make_launcher(fake_package({".\\data\\readme.txt": b"hello"}))
        start = time.monotonic()
        r = self.bench.run(launcher, env={"VX_FAKE_SLEEP_MS": "800", "VX_FAKE_EXIT": "3"})
        self.assertGreaterEqual(time.monotonic() - start, 0.8)
        self.assertEqual(r.exit_code, 3)
        self.assertTrue(r.splash_seen, "the splash shows while the package is unpacked")
        self.assertFalse(r.report["splash_visible_after_sleep"], "the splash is gone while the installer runs")
        self.assertGreaterEqual(r.raw["end_ms"], 800, "the launcher waits for the installer")
        self.assertEqual(r.report["args"], ["--install"])
        self.assertEqual(r.report["env"], {"SET_FOREGROUND_WINDOW": "1", "VEXADROM_APPNAME": "vexadrom-setup.exe"})
        self.assertIn("data\\", r.report["files"])
        self.assertRegex(r.report["exe_path"], r"\\setup-setup-\d+\\Setup\.exe$")
        self.assertEqual(self.setup_dirs(r), [], "the setup directory is removed")

    def test_silent_install_has_no_foreground_variable_and_keeps_the_launcher_name(self):
        launcher = self.bench.make_launcher(fake_package(), name="Setup-1.2.exe")
        r = self.bench.run(launcher, "--silent-install debug printer=1", env={"vexadrom_appname": "stale"})
        self.assertEqual(r.exit_code, 0)
        self.assertFalse(r.splash_seen)
        self.assertEqual(r.report["args"], ["--silent-install", "debug", "printer=1"])
        self.assertEqual(r.report["env"], {"VEXADROM_APPNAME": "Setup-1.2.exe"})
        names = [n.upper() for n in r.report["env_names"]]
        self.assertEqual(names.count("VEXADROM_APPNAME"), 1)
        self.assertNotIn("SET_FOREGROUND_WINDOW", names)


class ProcessSettings(LauncherTestCase):
    def test_current_directory_is_the_launchers(self):
        launcher = self.bench.make_launcher(fake_package())
        with tempfile.TemporaryDirectory(dir=self.bench.work) as cwd:
            r = self.bench.run(launcher, "--silent-install", cwd=cwd)
            self.assertEqual(r.report["cwd"].rstrip("\\").lower(), windows_path(cwd).lower())

    def test_standard_handles_null_on_windows_7_inherited_elsewhere(self):
        launcher = self.bench.make_launcher(fake_package())
        r10 = self.bench.run(launcher, "--silent-install", windows="win10")
        self.assertEqual([r10.report[h] for h in ("stdout", "stderr")], ["pipe", "pipe"])
        r7 = self.bench.run(launcher, "--silent-install", windows="win7")
        self.assertEqual([r7.report[h] for h in ("stdin", "stdout", "stderr")], ["char", "char", "char"])


class MissingInstaller(LauncherTestCase):
    def check_missing(self, package):
        launcher = self.bench.make_launcher(package)
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 1)
        self.assertIsNotNone(r.box_text)
        self.assertTrue(r.box_text.startswith(MISSING), r.box_text)
        self.assertRegex(r.box_text, r"\\app-setup-\d+\\\.\\App\.exe$")
        self.assertEqual(r.stderr.decode(), r.box_text + "\n")
        at_box = [d for d in r.raw["setup_dirs_at_box"] if d.startswith("app-setup-")]
        self.assertEqual(at_box, [], "removed before the box appears")
        self.assertFalse(r.raw["splash_visible_at_box"])

    def test_executable_not_in_the_package(self):
        self.check_missing(container([(".\\other.txt", b"x")], ".\\App.exe"))

    def test_executable_unpacked_as_a_directory(self):
        self.check_missing(container([(".\\App.exe\\inner.txt", b"x")], ".\\App.exe"))

    def test_executable_path_leading_out_of_the_setup_directory_is_never_started(self):
        # From %TEMP%\cmd-setup-N this path reaches Wine's own cmd.exe.
        launcher = self.bench.make_launcher(
            container([(".\\x.txt", b"x")], "..\\..\\..\\..\\windows\\system32\\cmd.exe"))
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 1)
        self.assertIsNotNone(r.box_text)
        self.assertTrue(r.box_text.startswith(MISSING), r.box_text)
        self.assertTrue(r.box_text.endswith("\\cmd.exe"), r.box_text)


class LockedSetupDirectory(LauncherTestCase):
    def test_file_held_open_after_the_installer_gives_one_warning(self):
        launcher = self.bench.make_launcher(fake_package())
        start = time.monotonic()
        r = self.bench.run(launcher, "--silent-install", env={"VX_FAKE_HOLD_MS": "4000", "VX_FAKE_EXIT": "5"})
        self.assertGreaterEqual(time.monotonic() - start, 1.5, "ten attempts 150 ms apart")
        self.assertEqual(r.exit_code, 5)
        lines = r.stderr.decode().splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertTrue(lines[0].startswith(CLEANUP_WARNING), lines)
        self.assertRegex(lines[0], r"\\setup-setup-\d+$")
        for name in self.setup_dirs(r, "setup"):  # the holder lets go in a moment
            remove_tree(r.temp_dir / name)


if __name__ == "__main__":
    unittest.main()
