"""Unpacking and the setup directory: where files land, what is refused,
the lines on standard output, and the directory's name and removal."""
import hashlib
import os
import shutil
import threading
import time
import unittest

from vxe2e import LauncherTestCase, fake_package, windows_path


def setup_folder(result):
    """The setup directory as the installer saw it, without "." components."""
    folder = result.report["exe_path"].rpartition("\\")[0]
    return "\\".join(part for part in folder.split("\\") if part != ".")


class Unpacking(LauncherTestCase):
    def test_nested_folders_are_unpacked_below_a_directory_named_after_executable_and_pid(self):
        files = {".\\data\\deep\\er\\a.txt": b"alpha", ".\\lib/b.dll": b"b" * 5000}
        launcher = self.bench.make_launcher(fake_package(files, exe=".\\Nested.exe"))
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 0, r.stderr)
        self.assertEqual(r.stdout, b"")
        temp, _, setup_name = setup_folder(r).rpartition("\\")
        self.assertTrue(r.report["exe_path"].endswith("\\Nested.exe"))
        self.assertEqual(setup_name, f"nested-setup-{r.raw['pid']}")
        self.assertTrue(temp.lower().endswith("\\temp"), temp)
        listed = r.report["files"]
        for expected in ["data\\", "data\\deep\\", "data\\deep\\er\\", "data\\deep\\er\\a.txt 5", "lib\\",
                         "lib\\b.dll 5000"]:
            self.assertIn(expected, listed)
        self.assertEqual(self.setup_dirs(r, "nested"), [])

    def test_paths_leaving_the_setup_directory_write_nothing_and_the_installer_still_runs(self):
        unsafe = ["..\\..\\escape.txt", "..\\escape.txt", "C:\\x.txt", "C:x.txt", "\\rooted.txt",
                  ".\\sub\\..\\..\\climb.txt"]
        package = fake_package({".\\data\\ok.txt": b"ok"}, exe=".\\Unsafe.exe",
                               extra_entries=[(p, b"evil") for p in unsafe])
        launcher = self.bench.make_launcher(package)
        temp = self.bench.temp_dir()
        drive_c = self.bench.prefix() / "drive_c"
        r = self.bench.run(launcher, args="--silent-install")
        self.assertEqual(r.exit_code, 0, r.stderr)
        self.assertIsNone(r.box_text)
        for path in unsafe:
            self.assertIn(f"skipping unsafe entry path: {path}\n".encode(), r.stderr)
        self.assertIn("data\\ok.txt 2", r.report["files"])
        self.assertEqual(len(r.report["files"]), 3, r.report["files"])  # Unsafe.exe, data\, data\ok.txt
        for place in [temp / "escape.txt", temp.parent / "escape.txt", temp / "climb.txt", drive_c / "x.txt",
                      drive_c / "rooted.txt"]:
            self.assertFalse(place.exists(), place)
        self.assertEqual(self.setup_dirs(r, "unsafe"), [])

    def test_duplicates_print_skip_or_rewrite_lines_on_standard_output(self):
        digest = hashlib.md5
        entries = [(".\\same.txt", b"same"), ("./same.txt", b"same"), (".\\data\\v.txt", b"one"),
                   (".\\data\\v.txt", b"two")]
        launcher = self.bench.make_launcher(fake_package(exe=".\\Dupes.exe", extra_entries=entries))
        r = self.bench.run(launcher, args="--silent-install")
        self.assertEqual(r.exit_code, 0, r.stderr)
        folder = setup_folder(r)
        expected = ("skip ./same.txt\n"
                    f"writing {folder}\\.\\data\\v.txt\n"
                    f"{digest(b'two').hexdigest()} -> {digest(b'one').hexdigest()}\n")
        self.assertEqual(r.stdout.decode(), expected)


class SetupDirectoryRemoval(LauncherTestCase):
    def test_removal_does_not_follow_a_directory_link_inside(self):
        # Windows programs cannot make links under Wine, and Wine's deletion
        # calls follow Unix symbolic links, so the link itself cannot be
        # removed here (the removal ends with its warning line). What is
        # checked is that the tree walk never descends into the link.
        target = self.bench.work / "link-target"
        target.mkdir()
        (target / "keep.txt").write_bytes(b"keep")
        go = self.bench.work / "go"
        launcher = self.bench.make_launcher(fake_package({".\\data\\a.txt": b"a"}, exe=".\\Linked.exe"))
        temp = self.bench.temp_dir()
        started = time.time() - 1
        outcome = {}
        runner = threading.Thread(target=lambda: outcome.update(r=self.bench.run(
            launcher, args="--silent-install", env={"VX_FAKE_WAIT_FILE": windows_path(go)})))
        runner.start()
        setup = None
        try:
            deadline = time.monotonic() + 60
            while setup is None and time.monotonic() < deadline:
                fresh = [temp / n / "data" / "a.txt" for n in self.setup_dirs(temp, "linked")]
                setup = next((f.parents[1] for f in fresh if f.exists() and f.stat().st_mtime >= started), None)
                time.sleep(0.05)
            self.assertIsNotNone(setup)
            os.symlink(target, setup / "data" / "dirlink")
        finally:
            go.write_bytes(b"")
            runner.join()
        r = outcome["r"]
        try:
            self.assertEqual(r.exit_code, 0, r.stderr)
            self.assertEqual((target / "keep.txt").read_bytes(), b"keep")
        finally:
            if os.path.lexists(setup / "data" / "dirlink"):
                os.unlink(setup / "data" / "dirlink")
            shutil.rmtree(setup, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
