#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/<target>/: hand-made inputs in
the encodings of fuzz_drivers.h that reach every control, every field of the
block and the hostile values, from which the fuzzer starts. Run it again
after a change of the encodings; the files are committed."""

import pathlib
import struct
import sys

HERE = pathlib.Path(__file__).resolve().parent

# Opcodes: the position of each operation in its OpSet (fuzz_drivers.cpp).
ALL = {name: i for i, name in enumerate(
    ["update", "hostile", "raw", "click", "click_at", "write_block", "write_field",
     "reinstall", "install_again", "other"])}
BLOCK = {name: i for i, name in enumerate(["update", "write_block", "write_field", "click"])}

RAW_TAG = 0xFF                       # beyond the hostile table: eight raw bytes follow
HOSTILE_SAMPLE = range(0, 73)        # indices into host/trace/hostile_values.cpp
MCP_RECORDS = 52
CDU_RECORDS = 62


def f64(value):
    return struct.pack("<d", value)


class Sequence:
    def __init__(self, codes):
        self.codes = codes
        self.data = bytearray()

    def op(self, name, *operands):
        self.data.append(self.codes[name])
        for operand in operands:
            self.data += operand if isinstance(operand, (bytes, bytearray)) else bytes([operand])
        return self

    def update(self):
        return self.op("update")

    def click(self, record):
        return self.op("click", record - 1)

    def field(self, index, text):
        ten = text.encode("latin-1")[:10].ljust(10, b"\0")
        return self.op("write_field", index, ten)


def values(first_click, tags):
    data = bytearray([first_click])
    for tag in tags:
        if isinstance(tag, bytes):
            data += bytes([RAW_TAG]) + tag
        else:
            data.append(tag)
    return bytes(data)


# ---- The mode control panel -------------------------------------------------------------

MCP_EFIS = {"map": 41, "vor": 42, "pln": 43, "wxr": 44, "wpt": 45, "vor_item": 46,
            "ndb": 47, "arpt": 48, "range_up": 49, "range_down": 50}
MCP_CHANGEOVER, MCP_SPD, MCP_MCH = 18, 27, 28

# Ten-byte fields from another program (the display): the values the panel
# must bring back to what it can show.
HOSTILE_FIELDS = [
    (0, "MapMode=7"), (0, "MapMode=-1"), (0, "\xff" * 10), (0, "MapMode=99"),
    (1, "Item=0xFF"), (1, "Item=0x1FF"), (1, "Item=-0x1"), (1, "Item=0x-1"), (1, "Item=zzzz"),
    (1, "Item=0x1f"), (1, "Item=0xFFFFFFFF"),
    (2, "Range=050"), (2, "Range=057"), (2, "Range=000"), (2, "Range=-80"), (2, "Range=9999"),
    (2, "Range=2147483648"), (2, "Range=-2147483648"), (2, ""), (2, "XXXXXX080"),
]


def mcp_sequence_seeds():
    seeds = {}
    every = Sequence(ALL)
    for record in range(1, MCP_RECORDS + 1):
        every.click(record).update()
    seeds["every-record-then-update"] = every

    efis = Sequence(ALL)
    for name in ["map", "pln", "vor", "wxr", "wpt", "vor_item", "ndb", "arpt"]:
        efis.click(MCP_EFIS[name]).update()
    for _ in range(3):
        efis.click(MCP_EFIS["range_up"]).update()
    for _ in range(8):
        efis.click(MCP_EFIS["range_down"]).update()
    seeds["efis-controls"] = efis

    hostile = Sequence(ALL)
    for i, value in enumerate(HOSTILE_SAMPLE):
        hostile.op("hostile", i % 32, value)
        if i % 8 == 7:
            hostile.update()
    hostile.click(MCP_CHANGEOVER).update().click(MCP_SPD).update()
    seeds["hostile-values-both-speed-modes"] = hostile

    mach = Sequence(ALL).click(MCP_MCH)
    for mach_number in [0.0, 0.29, 0.85, 0.99, 100 / 101, 1.0, -0.01, 9.99]:
        for token_index in range(32):
            mach.op("raw", token_index, f64(mach_number))
        mach.update()
    seeds["mach-numbers-in-every-variable"] = mach

    lifecycle = Sequence(ALL).update().op("reinstall").update().op("install_again").update()
    for which in range(8):
        lifecycle.op("other", which)
    lifecycle.click(MCP_EFIS["range_up"]).op("reinstall").update()
    seeds["lifecycle"] = lifecycle

    block = Sequence(ALL)
    for index, text in HOSTILE_FIELDS:
        block.field(index, text).update().update()
        block.click(MCP_EFIS[["map", "wxr", "range_up"][index]])
    seeds["hostile-fields"] = block

    points = Sequence(ALL)
    for y in range(-4, 100, 12):
        for x in range(-4, 600, 20):
            points.op("click_at", struct.pack("<H", x + 20), struct.pack("<H", y + 20))
    points.update()
    seeds["points-over-the-panel"] = points
    return {name: bytes(seq.data) for name, seq in seeds.items()}


def mcp_block_seeds():
    seeds = {}
    for n, (index, text) in enumerate(HOSTILE_FIELDS):
        seq = Sequence(BLOCK).field(index, text).update().update()
        seq.click(MCP_EFIS[["map", "wxr", "range_up"][index]]).update()
        seeds[f"field-{n:02d}"] = bytes(seq.data)
    for name, byte in [("all-ff", 0xFF), ("all-zero", 0x00), ("all-digits", ord("9"))]:
        seq = Sequence(BLOCK).op("write_block", 0, 59, bytes([byte]) * 60).update().update()
        for record in MCP_EFIS.values():
            seq.click(record).update()
        seeds[f"whole-block-{name}"] = bytes(seq.data)
    across = b"=1\0Item=0x-FFRange"   # the end of one field, a whole one, the start of the next
    straddle = Sequence(BLOCK).op("write_block", 15, len(across) - 1, across)
    straddle.update().click(MCP_EFIS["ndb"]).update()
    seeds["write-across-fields"] = bytes(straddle.data)
    return seeds


def mcp_values_seeds():
    return {
        "hostile-ias": values(0, HOSTILE_SAMPLE),
        "hostile-mach": values(MCP_CHANGEOVER, HOSTILE_SAMPLE),
        "typical-flight": values(0, [f64(v) for v in [1, 0, 359.5, 1, 35000, 0, 250.9, 0.85,
                                                      -1500, 327.2, 1, 0, 1, 0, 1, 0, 1]]),
    }


# ---- The radio control display unit -------------------------------------------------------

# Records in the unit's list: a child's number among the children plus one.
CDU = {"nav1_left": 2, "nav1_right": 7, "nav1_sb_whole_up": 9, "adf_left": 22,
       "adf_right": 26, "adf_sb_hundreds_up": 27, "adf_sb_units_up": 29, "com_right": 35,
       "xpdr_left": 40, "clock_left": 45, "chrono_key": 51, "simrate_right": 53,
       "plus": 56, "minus": 57, "transfer": 58, "clear": 59, "next": 60}


def cdu_sequence_seeds():
    seeds = {}
    every = Sequence(ALL)
    for record in range(1, CDU_RECORDS + 1):
        every.click(record).update()
    seeds["every-record-then-update"] = every

    cycle = Sequence(ALL)
    for _ in range(30):
        cycle.click(CDU["next"]).click(CDU["plus"]).update().click(CDU["minus"]).update()
        cycle.click(CDU["transfer"]).update()
    seeds["next-key-round-the-fields"] = cycle

    hostile = Sequence(ALL)
    for i, value in enumerate(HOSTILE_SAMPLE):
        hostile.op("hostile", i % 16, value)
        if i % 4 == 3:
            hostile.update()
    for key in ["nav1_right", "adf_right", "com_right"]:
        hostile.click(CDU[key]).click(CDU["transfer"]).update()
        hostile.click(CDU["plus"]).update()
    seeds["hostile-values-then-transfers"] = hostile

    adf = Sequence(ALL)
    for token_index in range(16):
        adf.op("raw", token_index, struct.pack("<Q", 0x1FF))
    adf.update()
    for _ in range(12):
        adf.click(CDU["adf_sb_hundreds_up"]).click(CDU["adf_sb_units_up"]).update()
    adf.click(CDU["adf_right"]).click(CDU["transfer"]).update()
    seeds["adf-extension-beyond-the-encoding"] = adf

    chrono = Sequence(ALL)
    for second in [50, 55, 59, 5, 35, 5, 25, 5, -1, 60, 1e9, float("nan"), 59.99]:
        for token_index in range(16):
            chrono.op("raw", token_index, f64(second))
        chrono.update()
    chrono.click(CDU["chrono_key"]).update()
    seeds["clock-seconds-jumping"] = chrono

    lifecycle = Sequence(ALL).update().op("reinstall").update().op("install_again")
    for which in range(8):
        lifecycle.op("other", which)
    lifecycle.click(CDU["clock_left"]).op("reinstall").update()
    seeds["lifecycle"] = lifecycle
    return {name: bytes(seq.data) for name, seq in seeds.items()}


def cdu_values_seeds():
    return {
        "hostile-nothing-selected": values(0, HOSTILE_SAMPLE),
        "hostile-adf-standby-units": values(CDU["adf_sb_units_up"], HOSTILE_SAMPLE),
        "hostile-clock-hours": values(CDU["clock_left"], HOSTILE_SAMPLE),
        "typical-radios": values(0, [struct.pack("<Q", v) for v in
                                     [0x1130, 0x0800, 0x0344, 1, 0x0105, 0x1800, 0x1200]]
                                 + [f64(v) for v in [7.9, 30, 50, 1, 0.25]]),
    }


def main():
    corpora = {
        "mcp_values": mcp_values_seeds(),
        "mcp_sequence": mcp_sequence_seeds(),
        "mcp_block": mcp_block_seeds(),
        "cdu_values": cdu_values_seeds(),
        "cdu_sequence": cdu_sequence_seeds(),
    }
    for target, seeds in corpora.items():
        folder = HERE / "corpus" / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for name, data in seeds.items():
            (folder / f"seed-{name}").write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
