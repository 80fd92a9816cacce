#!/usr/bin/env python3
"""Reads the application manifest back from built images and checks what it asks of the system: the
execution level, the Windows versions it declares itself written for, system DPI awareness and the
controls of the visual styles (Common Controls 6).

  check_manifests.py KIND=IMAGE [KIND=IMAGE ...]

KIND is inst or uninst (dialog programs that write Program Files and HKLM: requireAdministrator,
dpiAware true, Common Controls 6) or instcheck (a console program: asInvoker, no DPI setting, no
controls).
"""
import os
import struct
import sys
import xml.etree.ElementTree as ET

RT_MANIFEST = 24
MANIFEST_ID = 1  # the id the loader reads for a program (CREATEPROCESS_MANIFEST_RESOURCE_ID)
RESOURCE_DIRECTORY = 2  # index of the resource table among the optional header's data directories

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
TRUST_NAMESPACES = ("urn:schemas-microsoft-com:asm.v2", ASM_V3)
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
WINDOWS_SETTINGS = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
WINDOWS_SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

# The one identity the loader accepts for the version 6 controls.
COMMON_CONTROLS = {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                   "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}

EXPECTED = {
    "inst": {"level": "requireAdministrator", "dpi_aware": True, "common_controls": True},
    "uninst": {"level": "requireAdministrator", "dpi_aware": True, "common_controls": True},
    "instcheck": {"level": "asInvoker", "dpi_aware": False, "common_controls": False},
}


class PeError(Exception):
    pass


class PeImage:
    """Just enough of a PE image to follow its resource directory."""

    def __init__(self, data: bytes):
        self.data = data
        if data[:2] != b"MZ":
            raise PeError("not an MZ image")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise PeError("no PE signature")
        sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic == 0x10B:  # PE32
            directories = optional + 96
        elif magic == 0x20B:  # PE32+
            directories = optional + 112
        else:
            raise PeError(f"unknown optional header magic 0x{magic:x}")
        count = struct.unpack_from("<I", data, directories - 4)[0]
        if count <= RESOURCE_DIRECTORY:
            raise PeError("no resource directory entry")
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, directories + 8 * RESOURCE_DIRECTORY)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset, raw_size))

    def offset_of(self, rva: int) -> int:
        for start, size, raw_offset, raw_size in self.sections:
            if start <= rva < start + size:
                if rva - start >= raw_size:
                    raise PeError(f"RVA 0x{rva:x} lies in a section's uninitialised tail")
                return raw_offset + rva - start
        raise PeError(f"RVA 0x{rva:x} lies in no section")

    def _directory(self, relative: int):
        """The entries (id or name, is_directory, relative offset) of the resource directory at relative."""
        base = self.offset_of(self.resource_rva)
        named, numbered = struct.unpack_from("<HH", self.data, base + relative + 12)
        entries = []
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + relative + 16 + 8 * i)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", self.data, at)[0]
                key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            else:
                key = name
            entries.append((key, bool(target & 0x80000000), target & 0x7FFFFFFF))
        return entries

    def resources(self):
        """Every resource as (type, name, language, bytes)."""
        if self.resource_rva == 0 or self.resource_size == 0:
            return []
        base = self.offset_of(self.resource_rva)
        found = []
        for rtype, type_dir, type_at in self._directory(0):
            if not type_dir:
                raise PeError("a resource type entry that is no directory")
            for name, name_dir, name_at in self._directory(type_at):
                if not name_dir:
                    raise PeError("a resource name entry that is no directory")
                for language, language_dir, data_at in self._directory(name_at):
                    if language_dir:
                        raise PeError("a resource language entry that is a directory")
                    rva, size = struct.unpack_from("<II", self.data, base + data_at)
                    offset = self.offset_of(rva)
                    found.append((rtype, name, language, self.data[offset:offset + size]))
        return found


def manifests(image_path):
    with open(image_path, "rb") as f:
        image = PeImage(f.read())
    return [(name, language, data) for rtype, name, language, data in image.resources() if rtype == RT_MANIFEST]


def check_manifest(kind, text: bytes):
    """The failures of one manifest's XML against what KIND must ask for, and a one-line summary."""
    expected = EXPECTED[kind]
    failures = []
    try:
        root = ET.fromstring(text)
    except ET.ParseError as e:
        return [f"the manifest is no well-formed XML: {e}"], ""
    if root.tag != f"{{{ASM_V1}}}assembly" or root.get("manifestVersion") != "1.0":
        failures.append(f"the root is {root.tag} (manifestVersion {root.get('manifestVersion')}), "
                        f"not an asm.v1 assembly of manifestVersion 1.0")

    levels = []
    for namespace in TRUST_NAMESPACES:
        path = f"{{{namespace}}}trustInfo/{{{namespace}}}security/{{{namespace}}}requestedPrivileges/" \
               f"{{{namespace}}}requestedExecutionLevel"
        levels += [e.get("level") for e in root.findall(path)]
    if levels != [expected["level"]]:
        failures.append(f"requestedExecutionLevel {levels or 'missing'}, expected [{expected['level']!r}]")

    ids = [e.get("Id", "").lower() for e in
           root.findall(f"{{{COMPATIBILITY}}}compatibility/{{{COMPATIBILITY}}}application/{{{COMPATIBILITY}}}supportedOS")]
    missing = [SUPPORTED_OS[g] for g in SUPPORTED_OS if g not in ids]
    unknown = [g for g in ids if g not in SUPPORTED_OS]
    if missing:
        failures.append(f"supportedOS lacks {', '.join(missing)}")
    if unknown:
        failures.append(f"supportedOS has unknown Ids {', '.join(unknown)}")

    settings = f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings"
    aware = [(e.text or "").strip() for e in root.findall(f"{settings}/{{{WINDOWS_SETTINGS}}}dpiAware")]
    awareness = [(e.text or "").strip() for e in root.findall(f"{settings}/{{{WINDOWS_SETTINGS_2016}}}dpiAwareness")]
    if expected["dpi_aware"]:
        if [a.lower() for a in aware] != ["true"]:
            failures.append(f"dpiAware {aware or 'missing'}, expected ['true'] (system DPI awareness)")
        if awareness:
            failures.append(f"dpiAwareness {awareness} would override dpiAware on Windows 10")
    elif aware or awareness:
        failures.append(f"a console program claims DPI awareness: dpiAware {aware}, dpiAwareness {awareness}")

    dependencies = [dict(e.attrib) for e in root.findall(
        f"{{{ASM_V1}}}dependency/{{{ASM_V1}}}dependentAssembly/{{{ASM_V1}}}assemblyIdentity")]
    controls = [d for d in dependencies if d.get("name") == COMMON_CONTROLS["name"]]
    if expected["common_controls"]:
        if controls != [COMMON_CONTROLS]:
            failures.append(f"Common Controls dependency {controls or 'missing'}, expected [{COMMON_CONTROLS}]")
    elif controls:
        failures.append(f"a console program depends on Common Controls: {controls}")
    others = [d for d in dependencies if d.get("name") != COMMON_CONTROLS["name"]]
    if others:
        failures.append(f"unexpected dependencies {others}")

    summary = (f"{'/'.join(levels) or '-'}; supportedOS {len(ids)}; dpiAware {'/'.join(aware) or '-'}; "
               f"Common Controls {'/'.join(c.get('version', '?') for c in controls) or '-'}")
    return failures, summary


def check(kind, image_path):
    if not os.path.isfile(image_path):
        return [f"{image_path}: missing (the test command builds both architectures first)"]
    try:
        found = manifests(image_path)
    except (PeError, struct.error, UnicodeDecodeError) as e:
        return [f"{image_path}: unreadable resources: {e}"]
    if [name for name, _, _ in found] != [MANIFEST_ID]:
        listed = ", ".join(f"id {name} language {language}" for name, language, _ in found) or "none"
        return [f"{image_path}: expected one manifest, type {RT_MANIFEST} id {MANIFEST_ID}; found {listed}"]
    failures, summary = check_manifest(kind, found[0][2])
    print(f"{image_path}: {summary}")
    return [f"{image_path}: {f}" for f in failures]


def main(argv):
    pairs = [a.split("=", 1) for a in argv[1:]]
    if not pairs or any(len(p) != 2 or p[0] not in EXPECTED for p in pairs):
        print(__doc__, file=sys.stderr)
        return 2
    failures = []
    for kind, image in pairs:
        failures += check(kind, image)
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
