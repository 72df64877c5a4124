"""The built modules carry every bitmap: each .gau's resource section holds
each id as a bitmap resource (type 2) in language 1036, with the bytes of the
committed file after its 14-byte file header, and no other bitmap.

    python3 module_resources_test.py REPOSITORY_ROOT [GAU_FOLDER]

Exits with 77 (skipped) when no GAU_FOLDER is given; given, a module missing
there fails.
"""

import os
import struct
import sys
import unittest

from bitmap_files import EXPECTED_BITMAPS, LANGUAGE_ID, bitmap_path

MODULES = {"mcp": "Zeltra.MCP.gau", "cdu": "Zeltra.FMC.gau"}
RESOURCE_TYPE_BITMAP = 2
SKIPPED = 77

RESOURCES = None
GAU_FOLDER = None


class PortableExecutable:
    """Just enough of a PE file to walk its resource directory."""

    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        section_count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", data, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.resource_rva, _ = struct.unpack_from("<II", data, directories + 2 * 8)
        self.sections = []
        for n in range(section_count):
            header = optional + optional_size + 40 * n
            virtual_size, rva, raw_size, raw_offset = struct.unpack_from("<IIII", data, header + 8)
            self.sections.append((rva, max(virtual_size, raw_size), raw_offset))

    def offset_of(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} lies in no section")

    def _entries(self, directory_offset):
        base = self.offset_of(self.resource_rva)
        named, numbered = struct.unpack_from("<12xHH", self.data, base + directory_offset)
        for n in range(named + numbered):
            name, target = struct.unpack_from("<II", self.data, base + directory_offset + 16 + 8 * n)
            yield name, target

    def resources(self):
        """{(type, id, language): bytes} for every numbered resource."""
        base = self.offset_of(self.resource_rva)
        found = {}
        for type_id, type_dir in self._entries(0):
            for name_id, name_dir in self._entries(type_dir & 0x7FFFFFFF):
                for language, leaf in self._entries(name_dir & 0x7FFFFFFF):
                    data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    start = self.offset_of(data_rva)
                    found[(type_id, name_id, language)] = self.data[start:start + size]
        return found


class ModuleResourcesTest(unittest.TestCase):
    def test_each_module_carries_exactly_its_bitmaps_in_language_1036(self):
        for gauge, module in MODULES.items():
            with self.subTest(module=module):
                with open(os.path.join(GAU_FOLDER, module), "rb") as f:
                    resources = PortableExecutable(f.read()).resources()
                bitmaps = {key: data for key, data in resources.items() if key[0] == RESOURCE_TYPE_BITMAP}
                expected = EXPECTED_BITMAPS[gauge]
                self.assertEqual(sorted(key[1:] for key in bitmaps),
                                 sorted((resource_id, LANGUAGE_ID) for resource_id in expected))
                for resource_id in expected:
                    with open(bitmap_path(RESOURCES, gauge, resource_id), "rb") as f:
                        file_bytes = f.read()
                    self.assertEqual(bitmaps[(RESOURCE_TYPE_BITMAP, resource_id, LANGUAGE_ID)], file_bytes[14:],
                                     f"{module}: bitmap {resource_id:#x} differs from the committed file")


def main():
    global RESOURCES, GAU_FOLDER
    RESOURCES = os.path.join(os.path.abspath(sys.argv.pop(1)), "resources")
    if len(sys.argv) < 2 or not sys.argv[1]:
        print("skipped: no folder of .gau files given (ZELTRA_GAU_DIR)")
        sys.exit(SKIPPED)
    GAU_FOLDER = os.path.abspath(sys.argv.pop(1))
    missing = [m for m in MODULES.values() if not os.path.isfile(os.path.join(GAU_FOLDER, m))]
    if missing:
        print(f"failed: {', '.join(missing)} not built in {GAU_FOLDER} (make gau)")
        sys.exit(1)
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
