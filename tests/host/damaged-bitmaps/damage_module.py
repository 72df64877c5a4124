#!/usr/bin/env python3
"""damage_module.py HOW IN.gau OUT.gau: a copy of a gauge module whose bitmap
resources are damaged, as a broken download or a careless resource editor
would leave it. HOW is one of
  zero-resources   every byte of the resource section's directory and data zeroed
  zero-background  the background bitmap's header (its first 40 bytes) zeroed
  lose-background  the background bitmap's entry renumbered, so no bitmap has its id
The background is the lowest bitmap id (0x1000 in both gauges)."""
import struct
import sys

BITMAP_TYPE = 2
SUBDIRECTORY = 0x80000000


def sections(image):
    pe = struct.unpack_from('<I', image, 0x3C)[0]
    count, optional_size = struct.unpack_from('<H12xH', image, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from('<H', image, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    resource_rva, resource_size = struct.unpack_from('<II', image, directories + 8 * 2)
    table = optional + optional_size
    found = []
    for i in range(count):
        rva, raw_size, raw_offset = struct.unpack_from('<III', image, table + 40 * i + 12)
        found.append((rva, raw_size, raw_offset))
    return resource_rva, resource_size, found


def offset_of(rva, found):
    for start, size, raw in found:
        if start <= rva < start + size:
            return raw + rva - start
    sys.exit('damage_module: address 0x%X is in no section' % rva)


def entries(image, directory):
    named, numbered = struct.unpack_from('<HH', image, directory + 12)
    return [(directory + 16 + 8 * i,) + struct.unpack_from('<II', image, directory + 16 + 8 * i)
            for i in range(named + numbered)]


def background_entry(image, root):
    for _, type_id, target in entries(image, root):
        if type_id == BITMAP_TYPE:
            ids = entries(image, root + (target & ~SUBDIRECTORY))
            return min((entry for entry in ids if not entry[1] & SUBDIRECTORY), key=lambda e: e[1])
    sys.exit('damage_module: no bitmap resources')


def main():
    how, source, target = sys.argv[1:4]
    image = bytearray(open(source, 'rb').read())
    resource_rva, resource_size, found = sections(image)
    root = offset_of(resource_rva, found)
    if how == 'zero-resources':
        image[root:root + resource_size] = bytes(resource_size)
    elif how == 'lose-background':
        place, bitmap_id, _ = background_entry(image, root)
        struct.pack_into('<I', image, place, bitmap_id - 1)   # still the lowest: the order holds
    elif how == 'zero-background':
        _, _, languages = background_entry(image, root)
        language = entries(image, root + (languages & ~SUBDIRECTORY))[0]
        data_rva = struct.unpack_from('<I', image, root + language[2])[0]
        data = offset_of(data_rva, found)
        image[data:data + 40] = bytes(40)
    else:
        sys.exit('damage_module: HOW is zero-resources, zero-background or lose-background')
    open(target, 'wb').write(image)


main()
