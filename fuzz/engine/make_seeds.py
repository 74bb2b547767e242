#!/usr/bin/env python3
"""Writes the small seed corpus of the engine's fuzz targets into
fuzz/corpus/<target>/. Run from anywhere; the output is committed."""
import os
import struct

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus")


def write(target, name, data):
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def bmp(width, height, bits=24, top_down=False, header=40, compression=0, masks=None, pixels=None):
    pixels = pixels or [(i * 37) & 0xFFFFFF for i in range(width * height)]
    stride = (width * bits // 8 + 3) // 4 * 4
    extra = 12 if (masks and header == 40) else 0
    offset = 14 + header + extra
    body = bytearray()
    rows = range(height) if top_down else range(height - 1, -1, -1)
    for y in rows:
        row = bytearray()
        for x in range(width):
            p = pixels[y * width + x]
            row += struct.pack("<I", p)[: bits // 8]
        body += row + b"\0" * (stride - len(row))
    if header == 12:
        info = struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, width, -height if top_down else height, 1, bits,
                           compression, len(body), 2835, 2835, 0, 0)
        if masks and header > 40:
            info += struct.pack("<III", *masks)
        info += b"\0" * (header - len(info))
        if masks and header == 40:
            info += struct.pack("<III", *masks)
    head = b"BM" + struct.pack("<IHHI", offset + len(body), 0, 0, offset)
    return head + info + body


write("fuzz_bmp", "24bit_bottom_up.bmp", bmp(3, 2))
write("fuzz_bmp", "24bit_top_down.bmp", bmp(2, 3, top_down=True))
write("fuzz_bmp", "32bit.bmp", bmp(4, 2, bits=32))
write("fuzz_bmp", "32bit_bitfields.bmp", bmp(2, 2, bits=32, compression=3, masks=(0xFF00, 0xFF0000, 0xFF000000)))
write("fuzz_bmp", "32bit_v5_bitfields.bmp", bmp(2, 2, bits=32, header=124, compression=3,
                                                masks=(0x7C00, 0x03E0, 0x001F), top_down=True))
write("fuzz_bmp", "core_header.bmp", bmp(3, 1, header=12))
write("fuzz_bmp", "transparent_corners.bmp", bmp(3, 3, pixels=[0xFF00FF, 1, 0xFF00FF, 2, 3, 4, 0xFF00FF, 5, 0xFF00FF]))
write("fuzz_bmp", "8bit_refused.bmp", bmp(4, 1, bits=8))
write("fuzz_bmp", "truncated.bmp", bmp(5, 5)[:60])

gbk = lambda s: s.encode("gbk")
write("fuzz_dictionary", "zk.txt", gbk("# 字库\r\n南郊\t3\t2\t#.#/.#.\r\njc\t2\t1\t##\r\n边境\t4\t1\t#..#\r\n"))
write("fuzz_dictionary", "variants.txt", gbk("角色选择\t2\t2\t#./.#\n角色选择\t2\t2\t.#/#.\n\n"))
write("fuzz_dictionary", "malformed.txt", gbk("w\t0\t1\t#\nw\t2\t2\t##|##\nw\t2\t1\t..\n\t1\t1\t#\nok\t1\t1\t#"))
write("fuzz_dictionary", "wide.txt", gbk("长\t70\t1\t" + "#." * 35 + "\n"))


def ops(rect, similarity, direction, names, delta, words, colors):
    head = struct.pack("<iiiidi", *rect, similarity, direction)
    return head + b"\0".join(s.encode("utf-8") for s in (names, delta, words, colors)) + b"\0"


write("fuzz_operations", "whole.bin", ops((3, -10, 1272, 795), 0.9, 0, "a.bmp|sub\\\\b.bmp||bad.bmp|missing.bmp",
                                          "000000", "jc|ab|unknown", "ffffff-000000"))
write("fuzz_operations", "tolerance.bin", ops((10, 5, 60, 40), 0.8, 3, "sub/b.bmp|a.bmp", "505050", "ab",
                                              "00ff46-000000|00ff00-000000|da70d6-000000"))
write("fuzz_operations", "odd.bin", ops((-5, -5, -1, -1), float("nan"), 9, "|||", "zzzzzz", "", "ffffff"))

write("fuzz_pic_matcher", "small.bin", bytes((i * 73 + 11) & 0xFF for i in range(96)))
write("fuzz_pic_matcher", "planted.bin", bytes([0, 0, 0, 255, 255, 255] + [7] * 18 + [30, 12, 0, 0, 0, 9, 0, 2, 1, 3, 3]
                                              + [1, 0, 1, 0, 1, 0, 1, 0, 1] + [0] * 200))

# Palette, a 40x24 frame, two templates cut from it, two queries, then steps
# of every kind (nothing, repaint, scroll, paste, resize) each with a query.
write("fuzz_change_search", "steps.bin", bytes([0, 0, 0, 255, 255, 255, 10, 20, 30, 200, 100, 50] + [1, 2, 3] * 4
                                               + [39, 23] + [(i * 7) % 8 for i in range(40 * 24)]
                                               + [1, 5, 4, 1, 3, 3, 8, 2, 1, 6, 0, 1]
                                               + [1, 5, 10, 60, 40, 2, 0, 1, 1, 0, 9, 0, 5, 14, 30, 20, 1, 0, 0, 2, 7, 3, 0]
                                               + [255]
                                               + [3, 4, 0, 0, 3, 5, 1, 3, 2, 1, 2, 3, 4, 5, 6, 1, 7, 8, 2, 0,
                                                  9, 9, 3, 0, 0, 1, 2, 4, 30, 20] + [1] * 600 + [0, 0, 0, 1] * 20))
write("fuzz_change_search", "small.bin", bytes((i * 73 + 11) & 0xFF for i in range(160)))
