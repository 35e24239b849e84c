"""The run as a whole: exit codes, failure reporting, the typical run."""
import unittest

from vxe2e import LauncherTestCase, fake_package

INVALID_BUILTIN = "bin file is not valid!"


class FailureReporting(LauncherTestCase):
    def test_invalid_builtin_package_fails_with_line_box_and_exit_code_1(self):
        launcher = self.bench.make_launcher(b"0123456789")
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 1)
        self.assertTrue(r.stderr.endswith(INVALID_BUILTIN.encode() + b"\n"), r.stderr)
        self.assertEqual(r.box_text, INVALID_BUILTIN)
        self.assertEqual(self.setup_dirs(r), [])


class TypicalRun(LauncherTestCase):
    def test_installer_gets_install_and_exit_code_passes_through(self):
        launcher = self.bench.make_launcher(fake_package({".\\data\\readme.txt": b"hello"}))
        r = self.bench.run(launcher, env={"VX_FAKE_EXIT": "7"})
        self.assertEqual(r.exit_code, 7)
        self.assertIsNone(r.box_text)
        self.assertEqual(r.report["args"], ["--install"])
        self.assertEqual(r.report["env"]["VEXADROM_APPNAME"], "vexadrom-setup.exe")
        self.assertEqual(self.setup_dirs(r), [])


if __name__ == "__main__":
    unittest.main()
