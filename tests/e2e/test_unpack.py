"""Unpacking and the setup directory: where files land, what is refused,
the lines on standard output, and the directory's name and removal."""
import hashlib
import unittest

from vxe2e import LauncherTestCase, fake_package


def setup_folder(result):
    """The setup directory as the installer saw it, without "." components."""
    folder = result.report["exe_path"].rpartition("\\")[0]
    return "\\".join(part for part in folder.split("\\") if part != ".")


class Unpacking(LauncherTestCase):
    def test_nested_folders_are_unpacked_below_a_directory_named_after_executable_and_pid(self):
        files = {".\\data\\deep\\er\\a.txt": b"alpha", ".\\lib/b.dll": b"b" * 5000}
        launcher = self.bench.make_launcher(fake_package(files, exe=".\\Setup.exe"))
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 0, r.stderr)
        self.assertEqual(r.stdout, b"")
        temp, _, setup_name = setup_folder(r).rpartition("\\")
        self.assertTrue(r.report["exe_path"].lower().endswith("\\setup.exe"))
        self.assertEqual(setup_name, f"setup-setup-{r.raw['pid']}")
        self.assertTrue(temp.lower().endswith("\\temp"), temp)
        listed = r.report["files"]
        for expected in ["data\\", "data\\deep\\", "data\\deep\\er\\", "data\\deep\\er\\a.txt 5", "lib\\",
                         "lib\\b.dll 5000"]:
            self.assertIn(expected, listed)
        self.assertEqual(self.setup_dirs(r), [])

    def test_paths_leaving_the_setup_directory_write_nothing_and_the_installer_still_runs(self):
        unsafe = ["..\\..\\escape.txt", "..\\escape.txt", "C:\\x.txt", "C:x.txt", "\\rooted.txt",
                  ".\\sub\\..\\..\\climb.txt"]
        package = fake_package({".\\data\\ok.txt": b"ok"}, extra_entries=[(p, b"evil") for p in unsafe])
        launcher = self.bench.make_launcher(package)
        temp = self.bench.temp_dir()
        drive_c = self.bench.prefix() / "drive_c"
        r = self.bench.run(launcher, args="--silent-install")
        self.assertEqual(r.exit_code, 0, r.stderr)
        self.assertIsNone(r.box_text)
        for path in unsafe:
            self.assertIn(f"skipping unsafe entry path: {path}\n".encode(), r.stderr)
        self.assertIn("data\\ok.txt 2", r.report["files"])
        self.assertEqual(len(r.report["files"]), 3, r.report["files"])  # Setup.exe, data\, data\ok.txt
        for place in [temp / "escape.txt", temp.parent / "escape.txt", temp / "climb.txt", drive_c / "x.txt",
                      drive_c / "rooted.txt"]:
            self.assertFalse(place.exists(), place)
        self.assertEqual(self.setup_dirs(r), [])

    def test_duplicates_print_skip_or_rewrite_lines_on_standard_output(self):
        digest = hashlib.md5
        entries = [(".\\same.txt", b"same"), ("./same.txt", b"same"), (".\\data\\v.txt", b"one"),
                   (".\\data\\v.txt", b"two")]
        launcher = self.bench.make_launcher(fake_package(extra_entries=entries))
        r = self.bench.run(launcher, args="--silent-install")
        self.assertEqual(r.exit_code, 0, r.stderr)
        folder = setup_folder(r)
        expected = ("skip ./same.txt\n"
                    f"writing {folder}\\.\\data\\v.txt\n"
                    f"{digest(b'two').hexdigest()} -> {digest(b'one').hexdigest()}\n")
        self.assertEqual(r.stdout.decode(), expected)


if __name__ == "__main__":
    unittest.main()
