#!/usr/bin/env python3
"""Seed inputs for the fuzz targets other than the packer-made container."""
import sys
from pathlib import Path

seeds = Path(sys.argv[1])
for target in ("command_line", "entry_paths", "brotli_decode"):
    (seeds / target).mkdir(parents=True, exist_ok=True)

command_lines = ['setup.exe', '"C:\\x y\\setup.exe" --install FirewallRules=Y',
                 'setup.exe --silent-install debug printer=1 firewallrules=n', 'a "" "b\\"c" d\\\\"e f"',
                 'x --update', 'x --Portable-Service-Shmem-Name=']
for i, line in enumerate(command_lines):
    (seeds / "command_line" / f"seed{i}").write_bytes(line.encode("utf-16-le"))

paths = [".\\Dir\\File.DLL", ".\\.\\x", "..\\..\\escape.txt", "C:\\x.txt", "\\\\server\\share\\x", "ÄPP.exe",
         ".\\ΣΑΣ", "   .exe", "app.", ".\\Tools\\My Setup.EXE", "İ"]
for i, path in enumerate(paths):
    (seeds / "entry_paths" / f"seed{i}").write_bytes(path.encode("utf-8"))

try:
    import brotli
    for i, data in enumerate([b"", b"hello " * 100, bytes(range(256)) * 8]):
        (seeds / "brotli_decode" / f"seed{i}").write_bytes(brotli.compress(data, quality=5))
except ImportError:
    (seeds / "brotli_decode" / "seed0").write_bytes(b"\x0b\x00\x80x\x03")
