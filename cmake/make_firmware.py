#!/usr/bin/env python3
"""Writes a deterministic raw Cortex-M firmware image carrying a FW info block,
and optionally the same image as a DfuSe file (.dfu).

The default arguments produce the image the program embeds:
733,656 bytes, FW info block at offset 428 (product type 30, name "Dulo",
revision "24", three detail pairs, end marker at byte 692).

The image starts with an STM32F4 vector table (initial stack pointer in SRAM,
odd Thumb handler addresses in flash); the rest is pseudo-random filler that
never contains a stray FW info marker. The same arguments always give the same
bytes.

Examples:
  make_firmware.py --out firmware.bin --dfu firmware.dfu
  make_firmware.py --out older.bin --revision 19
  make_firmware.py --out k7.bin --type 36 --name Pirn
  make_firmware.py --out erased.bin --no-info
"""
import argparse
import hashlib
import struct
import sys
import zlib

BEGIN_MARKER = struct.pack("<I", 0x01234712)
END_MARKER = struct.pack("<I", 0x01234713)
FLASH_BASE = 0x08000000
INITIAL_STACK_POINTER = 0x20008000
VECTOR_COUNT = 98  # 16 system exceptions + 82 interrupts of an STM32F40x
RESERVED_VECTORS = (7, 8, 9, 10, 13)
HANDLER_BASE = FLASH_BASE + 0x400
DEFAULT_SIZE = 733656
DEFAULT_INFO_OFFSET = 428
DEFAULT_DETAILS = ["Build=2026-11-30", "Hardware=HW3", "Bootloader=BL2"]


def text_field(text):
    raw = text.encode("utf-8")
    if len(raw) > 31:
        raise ValueError("text field longer than 31 bytes: %r" % text)
    return raw + b"\0" * (32 - len(raw))


def info_block(ptype, name, revision, details, product_bytes=(0xFF, 0xFF, 0xFF)):
    block = bytearray(BEGIN_MARKER)
    block += bytes([ptype & 0xFF, *product_bytes])
    block += text_field(name)
    block += text_field(revision)
    for key, value in details:
        block += text_field(key) + text_field(value)
    block += END_MARKER
    return bytes(block)


def filler(size, seed):
    """Deterministic pseudo-random bytes (SHA-256 in counter mode)."""
    out = bytearray()
    prefix = b"kelvaro-filler" + struct.pack("<Q", seed & 0xFFFFFFFFFFFFFFFF)
    counter = 0
    while len(out) < size:
        out += hashlib.sha256(prefix + struct.pack("<Q", counter)).digest()
        counter += 1
    del out[size:]
    return out


def vector_table():
    """Initial stack pointer, then odd (Thumb) handler addresses; reserved slots are zero.
    The reset handler comes first, every other exception and interrupt shares one
    default handler, as a start-up file written in C does it."""
    words = [INITIAL_STACK_POINTER]
    for index in range(1, VECTOR_COUNT):
        if index in RESERVED_VECTORS:
            words.append(0)
        elif index == 1:
            words.append(HANDLER_BASE | 1)
        else:
            words.append((HANDLER_BASE + 0x40) | 1)
    return b"".join(struct.pack("<I", w) for w in words)


def scrub_markers(image, keep_start, keep_end):
    """Changes every marker byte sequence outside [keep_start, keep_end) so that
    only the real block is found by a reader that searches the whole image."""
    changed = True
    while changed:
        changed = False
        for marker in (BEGIN_MARKER, END_MARKER):
            pos = image.find(marker)
            while pos >= 0:
                if not keep_start <= pos < keep_end:
                    image[pos] ^= 0x5A
                    changed = True
                pos = image.find(marker, pos + 1)


def make_image(size, ptype, name, revision, details, info_offset, with_info, seed):
    image = filler(size, seed)
    vec = vector_table()
    image[0:min(len(vec), size)] = vec[:size]
    keep_start = keep_end = 0
    if with_info:
        block = info_block(ptype, name, revision, details)
        if info_offset < len(vec) and size >= len(vec):
            raise ValueError("the FW info block would overwrite the vector table")
        if info_offset < 0 or info_offset + len(block) > size:
            raise ValueError("image too small for the FW info block")
        image[info_offset:info_offset + len(block)] = block
        keep_start, keep_end = info_offset, info_offset + len(block)
    scrub_markers(image, keep_start, keep_end)
    return bytes(image)


def make_dfu(image, address=FLASH_BASE, vendor=0x0483, product=0xDF11, alt=0):
    """One target with one element, laid out as dfuse-pack writes it."""
    element = struct.pack("<II", address, len(image)) + image
    target_name = b"ST..." + b"\0" * (255 - 5)
    target = b"Target" + struct.pack("<BI", alt, 1) + target_name
    target += struct.pack("<II", len(element), 1) + element
    total = 11 + len(target) + 16
    body = b"DfuSe" + struct.pack("<BIB", 1, total, 1) + target
    suffix = struct.pack("<HHHH", 0x0000, product, vendor, 0x011A) + b"UFD" + bytes([16])
    data = body + suffix
    crc = 0xFFFFFFFF & (-zlib.crc32(data) - 1)
    return data + struct.pack("<I", crc)


def parse_detail(text):
    if "=" not in text:
        raise argparse.ArgumentTypeError("detail must be KEY=VALUE")
    key, value = text.split("=", 1)
    return key, value


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__,
                                formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--out", required=True, help="raw image to write")
    p.add_argument("--dfu", help="also write the image as a DfuSe file here")
    p.add_argument("--type", type=int, default=30, help="product type byte (default 30)")
    p.add_argument("--name", default="Dulo", help="name field (default Dulo)")
    p.add_argument("--revision", default="24", help="revision field (default 24)")
    p.add_argument("--detail", action="append", type=parse_detail,
                   help="KEY=VALUE detail pair (repeatable; default three pairs)")
    p.add_argument("--size", type=int, default=DEFAULT_SIZE, help="image size in bytes")
    p.add_argument("--info-offset", type=int, default=DEFAULT_INFO_OFFSET)
    p.add_argument("--no-info", action="store_true", help="write no FW info block at all")
    p.add_argument("--seed", type=int, default=0x4B30, help="filler seed")
    args = p.parse_args(argv)

    details = args.detail if args.detail is not None else [parse_detail(d) for d in DEFAULT_DETAILS]
    try:
        image = make_image(args.size, args.type, args.name, args.revision, details,
                           args.info_offset, not args.no_info, args.seed)
    except ValueError as e:
        p.error(str(e))
    with open(args.out, "wb") as f:
        f.write(image)
    if args.dfu:
        with open(args.dfu, "wb") as f:
            f.write(make_dfu(image))
    return 0


if __name__ == "__main__":
    sys.exit(main())
