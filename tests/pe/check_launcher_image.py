#!/usr/bin/env python3
"""Checks a built launcher image: PE32+ x86-64 GUI program, hardened (ASLR
with high-entropy addresses, DEP, no writable and executable section), its
package in a read-only section of its own, no MinGW runtime DLL, and the
resources every launcher carries (manifest, seven-image icon group, version).

usage: check_launcher_image.py LAUNCHER.exe
"""
import struct
import sys
import unittest
from pathlib import Path

from pe_file import IMAGE_SCN_MEM_EXECUTE, IMAGE_SCN_MEM_WRITE, PeFile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class LauncherImage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = PeFile(Path(IMAGE).read_bytes())
        cls.resources = cls.pe.resources()

    def test_pe32_plus_x86_64_gui(self):
        self.assertEqual(self.pe.machine, 0x8664)
        self.assertEqual(self.pe.subsystem, 2)

    def test_aslr_high_entropy_and_dep(self):
        for flag, name in [(0x20, "high-entropy VA"), (0x40, "dynamic base"), (0x100, "NX compatible")]:
            self.assertTrue(self.pe.dll_characteristics & flag, name)
        self.assertFalse(self.pe.characteristics & 0x1, "relocations stripped")

    def test_no_section_is_writable_and_executable(self):
        for s in self.pe.sections:
            both = IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_EXECUTE
            self.assertNotEqual(s.characteristics & both, both, s.name)

    def test_package_has_a_read_only_section_of_its_own(self):
        section = self.pe.section(".vxpkg")
        self.assertIsNotNone(section)
        self.assertFalse(section.characteristics & (IMAGE_SCN_MEM_WRITE | IMAGE_SCN_MEM_EXECUTE))

    def test_no_mingw_runtime_dll(self):
        for dll in self.pe.imported_dlls():
            self.assertNotRegex(dll.lower(), r"^(libgcc|libstdc\+\+|libwinpthread|libssp)", dll)

    def test_manifest(self):
        (_, manifest), = self.resources[(RT_MANIFEST, 1)]
        text = manifest.decode("utf-8")
        for needle in ['name="Microsoft.Windows.Common-Controls" version="6.0.0.0"', 'processorArchitecture="*"',
                       'language="*"', 'type="win32"', ">true/PM<", ">PerMonitorV2, PerMonitor<"]:
            self.assertIn(needle, text)
        for os_id in ["8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a", "1f676c76-80e1-4239-95bb-83d0f6d0da78",
                      "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38", "35138b9a-5d96-4fbd-8e2d-a2440225f93a",
                      "e2011457-1546-43c5-a5fe-008deee3d3f0"]:
            self.assertIn(os_id, text)

    def test_icon_group_of_seven_sizes(self):
        groups = [data for (rtype, _), items in self.resources.items() if rtype == RT_GROUP_ICON
                  for _, data in items]
        self.assertEqual(len(groups), 1)
        _, _, count = struct.unpack_from("<HHH", groups[0])
        sizes = sorted((groups[0][6 + 14 * i] or 256) for i in range(count))
        self.assertEqual(sizes, [16, 24, 32, 48, 64, 128, 256])
        icons = [k for k in self.resources if k[0] == RT_ICON]
        self.assertEqual(len(icons), 7)

    def test_version_resource(self):
        versions = [data for (rtype, _), items in self.resources.items() if rtype == RT_VERSION for _, data in items]
        self.assertEqual(len(versions), 1)
        self.assertIn("VS_VERSION_INFO".encode("utf-16-le"), versions[0])
        self.assertIn("ProductName".encode("utf-16-le"), versions[0])


if __name__ == "__main__":
    IMAGE = sys.argv.pop(1)
    unittest.main()
