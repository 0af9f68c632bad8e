#!/usr/bin/python3
"""Checks every 32-bit gauge module in DIST against what the native build
declares: a PE32 i386 DLL exporting exactly Linkage and ImportTable under its
internal module name, importing only the functions of ALLOWED_IMPORTS (the
system DLLs' functions the modules and their C runtime start-up use; a new
import is a decision, made here), carrying the project's version as a
VERSIONINFO resource, and every bitmap
of the gauge (the native build's modules/<deliverable>/<hex id>.bmp) as a
BITMAP resource with the same id, language 1033, 8 bits a pixel, uncompressed,
of the same size. Usage: check_pe.py DIST NATIVE_MODULES"""
import os
import re
import struct
import sys

import pefile

# Per DLL, every function a module may import.
ALLOWED_IMPORTS = {
    # The C runtime's DLL start-up: its lock, thread-local and relocation
    # helpers, and the frame registration that looks for an unwinder DLL.
    "kernel32.dll": {"DeleteCriticalSection", "EnterCriticalSection", "FreeLibrary", "GetLastError",
                     "GetModuleHandleA", "GetProcAddress", "InitializeCriticalSection", "LeaveCriticalSection",
                     "LoadLibraryA", "Sleep", "TlsGetValue", "VirtualProtect", "VirtualQuery"},
    # Start-up and its error reports; the gauges' own: atof (frequency texts),
    # strlen, strncmp. Readouts print with the project's formatter, no
    # formatting function of the runtime.
    "msvcrt.dll": {"_amsg_exit", "_initterm", "_iob", "_lock", "_unlock", "abort", "calloc", "free", "fwrite",
                   "realloc", "vfprintf", "atof", "strlen", "strncmp"},
    "user32.dll": {"wsprintfA"},
    "winmm.dll": {"PlaySoundA"},
}
SYSTEM_DLLS = set(ALLOWED_IMPORTS)
RT_BITMAP = 2


def project_version():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        match = re.search(r"project\(vortane_panel VERSION (\d+)\.(\d+)\.(\d+)", f.read())
    return tuple(int(g) for g in match.groups()) if match else None


def bmp_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    width, height = struct.unpack_from("<ii", head, 18)
    return width, abs(height)


def check(path, deliverable, bitmaps_dir):
    problems = []
    pe = pefile.PE(path)
    if pe.FILE_HEADER.Machine != 0x14C or pe.OPTIONAL_HEADER.Magic != 0x10B:
        problems.append("not a PE32 i386 file")
    if not pe.is_dll():
        problems.append("not a DLL")
    exports = sorted(s.name.decode() for s in pe.DIRECTORY_ENTRY_EXPORT.symbols)
    if exports != ["ImportTable", "Linkage"]:
        problems.append(f"exports {exports}")
    internal = "vortane.gau" if deliverable == "map_mode_selector" else "VORTANE.gau"
    if pe.DIRECTORY_ENTRY_EXPORT.name.decode() != internal:
        problems.append(f"internal name {pe.DIRECTORY_ENTRY_EXPORT.name.decode()}, expected {internal}")
    imports = {i.dll.decode().lower(): [s.name.decode() for s in i.imports if s.name] for i in pe.DIRECTORY_ENTRY_IMPORT}
    if set(imports) - SYSTEM_DLLS:
        problems.append(f"imports DLLs a simulator machine may lack: {sorted(set(imports) - SYSTEM_DLLS)}")
    for dll, names in imports.items():
        extra = sorted(set(names) - ALLOWED_IMPORTS.get(dll, set()))
        if extra and dll in ALLOWED_IMPORTS:
            problems.append(f"imports from {dll} outside the allowed list: {extra}")
        if "PlaySoundA" in names and dll != "winmm.dll":
            problems.append(f"PlaySoundA from {dll}")
        if "wsprintfA" in names and dll != "user32.dll":
            problems.append(f"wsprintfA from {dll}")

    version = project_version()
    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        problems.append("no VERSIONINFO resource")
    else:
        f = fixed[0]
        got_version = (f.FileVersionMS >> 16, f.FileVersionMS & 0xFFFF, f.FileVersionLS >> 16)
        if got_version != version:
            problems.append(f"file version {got_version}, the project's is {version}")

    want = {int(f[:-4], 16): bmp_size(os.path.join(bitmaps_dir, f))
            for f in os.listdir(bitmaps_dir) if f.endswith(".bmp")}
    got = {}
    kinds = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for kind in kinds:
        if kind.id != RT_BITMAP:
            continue
        for res in kind.directory.entries:
            for lang in res.directory.entries:
                if lang.id != 1033:
                    problems.append(f"bitmap {res.id:#x} in language {lang.id}")
                rva, size = lang.data.struct.OffsetToData, lang.data.struct.Size
                dib = pe.get_data(rva, size)
                (header, width, height, planes, bits, compression) = struct.unpack_from("<IiiHHI", dib, 0)
                if bits != 8 or compression != 0:
                    problems.append(f"bitmap {res.id:#x}: {bits} bits a pixel, compression {compression}")
                got[res.id] = (width, abs(height))
    if got != want:
        missing = sorted(set(want) - set(got))
        extra = sorted(set(got) - set(want))
        wrong = sorted(i for i in set(got) & set(want) if got[i] != want[i])
        problems.append(f"bitmaps missing {[hex(i) for i in missing]}, extra {[hex(i) for i in extra]}, "
                        f"wrong size {[hex(i) for i in wrong]}")
    return problems


def main():
    dist, native = sys.argv[1], sys.argv[2]
    deliverables = sorted(f[:-3] for f in os.listdir(native) if f.endswith(".so"))
    failed = 0
    for d in deliverables:
        path = os.path.join(dist, d + ".gau")
        problems = ["missing"] if not os.path.exists(path) else check(path, d, os.path.join(native, d))
        for p in problems:
            print(f"{d}.gau: {p}")
        failed += bool(problems)
    print(f"{len(deliverables) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
