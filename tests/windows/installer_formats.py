# SPDX-License-Identifier: MIT
"""Readers for the Windows files the installer tests look into: shell links (.lnk, as [MS-SHLLINK]
lays them out), the resources of a program (icons and the version record), and .ico files."""

import struct

# Shell link flags.
HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")
STRING_FIELDS = [(HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative_path"),
                 (HAS_WORKING_DIR, "working_dir"), (HAS_ARGUMENTS, "arguments"),
                 (HAS_ICON_LOCATION, "icon_location")]


def _c_string(data, pos, wide):
    if wide:
        end = pos
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[pos:end].decode("utf-16-le")
    return data[pos:data.index(b"\0", pos)].decode("cp1252")


def read_shell_link(data):
    """The target, working folder and other strings of a .lnk file, as a dict. The target comes from
    the LinkInfo's local base path (with its common suffix), the rest from the StringData."""
    header_size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if header_size != 0x4C or clsid != LINK_CLSID:
        raise ValueError("not a shell link")
    link = {"show_command": struct.unpack_from("<I", data, 0x3C)[0]}
    pos = 0x4C
    if flags & HAS_ID_LIST:
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & HAS_LINK_INFO:
        size, info_header, info_flags, _, base_offset, _, suffix_offset = struct.unpack_from("<7I", data, pos)
        if info_flags & 1:  # VolumeIDAndLocalBasePath
            if info_header >= 0x24:
                base_offset, suffix_offset = struct.unpack_from("<2I", data, pos + 0x1C)
                link["target"] = _c_string(data, pos + base_offset, True) + _c_string(data, pos + suffix_offset, True)
            else:
                link["target"] = _c_string(data, pos + base_offset, False) + _c_string(data, pos + suffix_offset, False)
        pos += size
    wide = bool(flags & IS_UNICODE)
    for flag, name in STRING_FIELDS:
        if flags & flag:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            units = 2 if wide else 1
            raw = data[pos:pos + count * units]
            pos += count * units
            # Counted strings carry no terminator; Wine's links count one in, which is dropped here.
            link[name] = raw.decode("utf-16-le" if wide else "cp1252").rstrip("\0")
    return link


# --- programs --------------------------------------------------------------------------------------

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


def read_resources(data):
    """The resources of a PE program as {type: {name: bytes}} (the first language of each)."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE program")
    sections_count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    resource_rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    sections = []
    for k in range(sections_count):
        _, virtual_size, virtual_address, raw_size, raw_pointer = struct.unpack_from(
            "<8sIIII", data, optional + optional_size + 40 * k)
        sections.append((virtual_address, max(virtual_size, raw_size), raw_pointer))

    def offset(rva):
        for address, size, pointer in sections:
            if address <= rva < address + size:
                return rva - address + pointer
        raise ValueError(f"address {rva:#x} is in no section")

    if resource_rva == 0:
        return {}
    root = offset(resource_rva)

    def entries(directory):
        named, ids = struct.unpack_from("<HH", data, root + directory + 12)
        for k in range(named + ids):
            name, target = struct.unpack_from("<II", data, root + directory + 16 + 8 * k)
            if name & 0x80000000:
                length = struct.unpack_from("<H", data, root + (name & 0x7FFFFFFF))[0]
                start = root + (name & 0x7FFFFFFF) + 2
                name = data[start:start + 2 * length].decode("utf-16-le")
            yield name, target

    resources = {}
    for kind, kind_target in entries(0):
        for name, name_target in entries(kind_target & 0x7FFFFFFF):
            _, leaf = next(entries(name_target & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, root + leaf)
            resources.setdefault(kind, {})[name] = data[offset(rva):offset(rva) + size]
    return resources


def group_icon_images(resources):
    """(width, bytes) of each image of the program's first icon group; a width of 256 is given as 256."""
    group = next(iter(resources[RT_GROUP_ICON].values()))
    count = struct.unpack_from("<H", group, 4)[0]
    images = []
    for k in range(count):
        width, _, _, _, _, _, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * k)
        images.append((width or 256, resources[RT_ICON][icon_id]))
    return images


def read_ico(data):
    """(width, bytes) of each image of an .ico file."""
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for k in range(count):
        width, _, _, _, _, _, size, start = struct.unpack_from("<BBBBHHII", data, 6 + 16 * k)
        images.append((width or 256, data[start:start + size]))
    return images


def version_strings(block):
    """The fixed file version (four numbers) and the StringFileInfo texts of a version record."""
    strings, fixed = {}, None

    def node(pos):
        nonlocal fixed
        length, value_length, kind = struct.unpack_from("<HHH", block, pos)
        key_end = pos + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[pos + 6:key_end].decode("utf-16-le")
        value = (key_end + 2 + 3) & ~3
        if kind == 1:
            text = block[value:value + 2 * value_length].decode("utf-16-le").rstrip("\0")
            if value_length:
                strings[key] = text
            value_bytes = 2 * value_length
        else:
            value_bytes = value_length
        if key == "VS_VERSION_INFO" and value_length >= 52:
            signature, _, ms, ls = struct.unpack_from("<IIII", block, value)
            if signature == 0xFEEF04BD:
                fixed = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
        child = (value + value_bytes + 3) & ~3
        while child < pos + length:
            child_length = struct.unpack_from("<H", block, child)[0]
            if child_length == 0:
                break
            node(child)
            child = (child + child_length + 3) & ~3

    node(0)
    return fixed, strings
