"""Package selection: the built-in package, the "VXPKG" override resource,
their merge by comparison form, executable substitution and the failures.

What the fake installer finds next to itself ("files": name and size of every
file, names as created on disk) shows which entries were unpacked, in which
order (a later entry landing on the same file decides its size) and under
which name (a file keeps the spelling of the entry that created it).
"""
import unittest

from vxe2e import LauncherTestCase, container, fake_installer_bytes, fake_package

INVALID_OVERRIDE = "VXPKG resource is invalid"
NO_EXECUTABLE = "VXPKG resource has no executable"


def unpacked(result):
    """{relative name: size} of the files the installer found beside itself."""
    files = {}
    for line in result.report["files"]:
        if not line.endswith("\\"):
            name, _, size = line.rpartition(" ")
            files[name] = int(size)
    return files


def temp_listing(temp):
    return sorted(str(p.relative_to(temp)) for p in temp.rglob("*"))


class WithoutOverride(LauncherTestCase):
    def test_builtin_package_is_unpacked_unchanged(self):
        launcher = self.bench.make_launcher(fake_package({".\\data\\a.txt": b"aaa", ".\\b.txt": b"b"}))
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 0, r.stderr)
        files = unpacked(r)
        self.assertEqual(files["data\\a.txt"], 3)
        self.assertEqual(files["b.txt"], 1)
        self.assertIn("Setup.exe", files)
        self.assertIn("\\setup-setup-", r.report["exe_path"])

    def test_empty_resource_counts_as_no_override(self):
        launcher = self.bench.make_launcher(fake_package({".\\b.txt": b"b"}), override=b"")
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 0, r.stderr)
        self.assertIsNone(r.box_text)
        self.assertEqual(unpacked(r)["b.txt"], 1)


class Merge(LauncherTestCase):
    def test_override_entries_replace_matches_and_are_written_after_the_builtin_ones(self):
        builtin = fake_package(
            {
                ".\\foo.dll": b"builtin",
                ".\\keep.txt": b"k",
                # Another comparison form than .\sub\late.dll, but the same file on disk:
                # it survives the merge and is written before the override entry.
                ".\\sub\\.\\late.dll": b"from the builtin package",
            },
            extra_entries=[(".\\dup.txt", b"d"), ("DUP.TXT", b"dd")],  # unmatched built-in duplicates
        )
        override = container(
            [
                (".\\Foo.dll", b"override!"),
                (".\\sub\\late.dll", b"override"),
                ("NEW.TXT", b"n"),  # duplicates within the override
                (".\\new.txt", b"nn"),
            ],
            ".\\Setup.exe",
        )
        r = self.bench.run(self.bench.make_launcher(builtin, override=override))
        self.assertEqual(r.exit_code, 0, r.stderr)
        files = unpacked(r)
        # The built-in foo.dll was never written: the file has the override's spelling and content.
        self.assertEqual(files.get("Foo.dll"), 9, files)
        self.assertNotIn("foo.dll", files)
        # The override entry came last and decided the content of the shared file.
        self.assertEqual(files.get("sub\\late.dll"), 8, files)
        # Both copies of each duplicate were unpacked, in order.
        self.assertEqual(files.get("dup.txt"), 2, files)
        self.assertEqual(files.get("NEW.TXT"), 2, files)
        self.assertEqual(files.get("keep.txt"), 1, files)


class OverrideExecutable(LauncherTestCase):
    def test_naming_only_another_executable_unpacks_the_builtin_one_under_that_name(self):
        builtin = fake_package({".\\b.txt": b"b"})
        r = self.bench.run(self.bench.make_launcher(builtin, override=container([], ".\\Other.exe")))
        self.assertEqual(r.exit_code, 0, r.stderr)
        files = unpacked(r)
        self.assertEqual(files.get("Other.exe"), len(fake_installer_bytes()), files)
        self.assertNotIn("Setup.exe", files)
        self.assertEqual(files.get("b.txt"), 1)
        self.assertTrue(r.report["exe_path"].endswith("\\Other.exe"), r.report["exe_path"])
        self.assertIn("\\other-setup-", r.report["exe_path"])

    def test_another_executable_with_its_own_file_replaces_the_builtin_one(self):
        # The built-in executable cannot run: only the override's file can start.
        builtin = container([(".\\Setup.exe", b"not a program"), (".\\b.txt", b"b")], ".\\Setup.exe")
        override = container([(".\\Other.exe", fake_installer_bytes())], ".\\Other.exe")
        r = self.bench.run(self.bench.make_launcher(builtin, override=override))
        self.assertEqual(r.exit_code, 0, r.stderr)
        files = unpacked(r)
        self.assertEqual(files.get("Other.exe"), len(fake_installer_bytes()), files)
        self.assertNotIn("Setup.exe", files)
        self.assertEqual(files.get("b.txt"), 1)

    def test_spaces_around_the_executable_are_kept(self):
        # " Setup.exe " differs from .\Setup.exe in comparison form, so the built-in
        # executable is unpacked under the new text; the leading space stays in the
        # file name (Windows drops only the trailing one when the path is opened).
        builtin = fake_package({".\\b.txt": b"b"})
        r = self.bench.run(self.bench.make_launcher(builtin, override=container([], " Setup.exe ")))
        self.assertEqual(r.exit_code, 0, r.stderr)
        files = unpacked(r)
        self.assertIn(" Setup.exe", files)
        self.assertNotIn("Setup.exe", files)
        self.assertIn("\\setup-setup-", r.report["exe_path"])


class Failures(LauncherTestCase):
    def assert_fails_without_writing(self, launcher, message):
        temp = self.bench.temp_dir()
        before = temp_listing(temp)
        r = self.bench.run(launcher)
        self.assertEqual(r.exit_code, 1)
        self.assertEqual(r.stderr, message.encode() + b"\n")
        self.assertEqual(r.box_text, message)
        self.assertIsNone(r.report)
        self.assertEqual(temp_listing(temp), before)

    def test_white_space_only_executable(self):
        launcher = self.bench.make_launcher(fake_package(), override=container([(".\\x", b"x")], " \t\u3000\r\n"))
        self.assert_fails_without_writing(launcher, NO_EXECUTABLE)

    def test_both_containers_broken_reports_only_the_override(self):
        launcher = self.bench.make_launcher(b"not a container", override=b"vexadrom but broken")
        self.assert_fails_without_writing(launcher, INVALID_OVERRIDE)


if __name__ == "__main__":
    unittest.main()
