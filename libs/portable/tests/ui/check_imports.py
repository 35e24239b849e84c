#!/usr/bin/env python3
"""Fails when a Windows executable imports a DLL that Windows might load from
the executable's own folder.

The launcher is often started from a downloads folder, where a planted DLL
must never be loaded. Windows takes the KnownDLLs from the system directory
whatever the search order, and comctl32 is bound to the side-by-side Common
Controls 6 by the launcher's manifest; every other import would be searched
for beside the executable first. The allowed set is the KnownDLLs that
Windows 7 and Windows 10 both list, plus ntdll (always the system's) and
comctl32.

usage: check_imports.py [--objdump PROGRAM] EXE
"""

import argparse
import re
import subprocess
import sys

KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll",
    "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll",
    "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}  # fmt: skip
ALLOWED = KNOWN_DLLS | {"ntdll.dll", "comctl32.dll"}


def imported_dlls(objdump, exe):
    result = subprocess.run([objdump, "-p", exe], stdout=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{exe}: {objdump} -p failed")
    listing = result.stdout
    return re.findall(r"^\s*DLL Name:\s*(\S+)\s*$", listing, flags=re.MULTILINE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", default="x86_64-w64-mingw32-objdump")
    parser.add_argument("exe")
    args = parser.parse_args()
    dlls = imported_dlls(args.objdump, args.exe)
    if not dlls:
        sys.exit(f"{args.exe}: no imports found (not a PE executable?)")
    unsafe = sorted({dll for dll in dlls if dll.lower() not in ALLOWED})
    print(f"{args.exe} imports: {', '.join(dlls)}")
    if unsafe:
        sys.exit(f"{args.exe} imports DLLs that may be loaded from its own folder: {', '.join(unsafe)}")


if __name__ == "__main__":
    main()
