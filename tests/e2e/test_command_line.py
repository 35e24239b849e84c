"""The command line: which start modes are accepted and with which installer
arguments, the refusal of everything else, and the verified update file that
schedules its own deletion."""
import shutil
import subprocess
import unittest

from vxe2e import LauncherTestCase, fake_package, windows_path

REFUSAL = "Brivex 仅支持安装模式，不允许绿色免安装运行。\n" "请直接双击安装程序完成安装后再使用。"
SESSION_MANAGER = "HKLM\\System\\CurrentControlSet\\Control\\Session Manager"


class AcceptedCommandLines(LauncherTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launcher = cls.bench.make_launcher(fake_package())

    def test_installer_gets_exactly_the_accepted_arguments(self):
        # (raw command line after the program name, installer arguments, splash shown)
        cases = [
            ("", ["--install"], True),
            ("--install", ["--install"], True),
            ("--install FirewallRules=Y firewallrules=0", ["--install", "FirewallRules=Y", "firewallrules=0"], True),
            ("--silent-install debug printer=1 firewallrules=n debug",
             ["--silent-install", "debug", "printer=1", "firewallrules=n", "debug"], False),
            # Quotes are removed by the C runtime rules before the decision.
            ('"--silent-install"  \t"debug" print"er=1"', ["--silent-install", "debug", "printer=1"], False),
            # The launcher prints nothing itself: the option only reaches the installer.
            ("--version", ["--version"], False),
        ]
        temp = self.bench.temp_dir()
        for args, installer_args, splash in cases:
            with self.subTest(args=args):
                before = temp.stat().st_mtime_ns
                r = self.bench.run(self.launcher, args, env={"VX_FAKE_EXIT": "42"})
                self.assertNotEqual(temp.stat().st_mtime_ns, before, "a setup directory came and went")
                self.assertEqual(r.exit_code, 42, r.stderr)
                self.assertIsNone(r.box_text)
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.report["args"], installer_args)
                self.assertEqual(r.splash_seen, splash)
                self.assertEqual(self.setup_dirs(r), [])


class RefusedCommandLines(LauncherTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launcher = cls.bench.make_launcher(fake_package())

    def test_refusal_is_reported_before_anything_is_touched(self):
        cases = [
            "--install firewallrules=yes",
            "--install debug",
            "--silent-install Debug",
            "--silent-install printer=2",
            "--SILENT-INSTALL",
            "--update --silent-install",
            "--version extra",
            '""',
            "--install --ELEVATE",
            "--Portable-Service-Shmem-Name=",
        ]
        temp = self.bench.temp_dir()
        for args in cases:
            with self.subTest(args=args):
                before = temp.stat().st_mtime_ns
                r = self.bench.run(self.launcher, args)
                self.assertEqual(r.exit_code, 1)
                self.assertEqual(r.stderr, REFUSAL.encode() + b"\n")
                self.assertEqual(r.stdout, b"")
                self.assertEqual(r.box_text, REFUSAL)
                self.assertFalse(r.splash_seen)
                self.assertIsNone(r.report, "the installer must not start")
                # Creating and removing a setup directory would change %TEMP%'s modification time.
                self.assertEqual(temp.stat().st_mtime_ns, before, "no setup directory is created")
                self.assertEqual(self.setup_dirs(r), [])


class VerifiedUpdateFile(LauncherTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.launcher = cls.bench.make_launcher(fake_package(), name="brivex-verified-2.0.exe")
        # Each new Wine session of a prefix starts with "wineboot --init", which
        # carries out the pending deletions and drops the value. A waiting
        # program keeps the session alive between the runs and the queries.
        cls.keeper = subprocess.Popen(["wine", "cmd.exe"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, env=cls.bench.wine_env())

    @classmethod
    def tearDownClass(cls):
        cls.keeper.stdin.close()
        cls.keeper.wait(timeout=60)
        super().tearDownClass()

    def pending_deletions(self):
        """The text of PendingFileRenameOperations in the prefix; empty when the value does not exist."""
        query = subprocess.run(["wine", "reg", "query", SESSION_MANAGER, "/v", "PendingFileRenameOperations"],
                               env=self.bench.wine_env(), capture_output=True, timeout=60)
        return query.stdout.decode("utf-8", "replace")

    def copy_named(self, name):
        folder = self.bench.work / ("copy-" + name.replace(".", "-"))
        folder.mkdir()
        return shutil.copy(self.launcher, folder / name)

    def assert_run_completes(self, r, installer_args):
        self.assertEqual(r.exit_code, 9, r.stderr)
        self.assertIsNone(r.box_text)
        self.assertEqual(r.stderr, b"")
        self.assertFalse(r.splash_seen)
        self.assertEqual(r.report["args"], installer_args)

    def test_update_schedules_deletion_only_with_the_exact_name(self):
        own = windows_path(self.launcher)

        r = self.bench.run(self.launcher, "", env={"VX_FAKE_EXIT": "9"})
        self.assertEqual(r.exit_code, 9)
        self.assertNotIn(own, self.pending_deletions(), "without --update nothing is scheduled")

        r = self.bench.run(self.launcher, "--update", env={"VX_FAKE_EXIT": "9"})
        self.assert_run_completes(r, ["--update"])
        self.assertIn(own, self.pending_deletions())

        for name in ["Brivex-Verified-2.0.exe", "brivex-verified-2.0.EXE"]:
            with self.subTest(name=name):
                other = self.copy_named(name)
                r = self.bench.run(other, "--update", env={"VX_FAKE_EXIT": "9"})
                self.assert_run_completes(r, ["--update"])
                self.assertNotIn(windows_path(other), self.pending_deletions())


if __name__ == "__main__":
    unittest.main()
