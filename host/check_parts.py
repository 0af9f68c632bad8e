#!/usr/bin/env python3
"""Checks how the host's parts include one another (docs/architecture.md).

- A part includes only itself and the parts below it, in the order of PARTS:
  no cycle, no include from a lower part to a higher one.
- JSON is the link's (its JSON datagrams), the protocol's and the live
  server's: no other part includes
  nlohmann's headers or the bounded JSON input (host/base/json_input.h).
- Includes name their folder from the project root ("host/core/host.h").
- The modules (frame/, gauges/) include nothing of the host; what the
  artwork and the host share (common/) and the artwork (resources/) only its
  lowest part, host/base.

Usage: check_parts.py PROJECT_ROOT. Prints each breach; exits 1 if any.
"""
import pathlib
import re
import sys

PARTS = ["base", "model", "core", "win32", "link", "panel", "render", "protocol", "web"]
KNOW_JSON = {"link", "protocol", "web"}
JSON_INPUT = "host/base/json_input.h"
SOURCES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1), m.group(2)


def main(root):
    root = pathlib.Path(root)
    breaches = []
    rank = {part: i for i, part in enumerate(PARTS)}
    for part in PARTS:
        for path in sorted((root / "host" / part).rglob("*")):
            if path.suffix not in SOURCES:
                continue
            where = path.relative_to(root)
            json_allowed = part in KNOW_JSON or path.name.startswith("json_input.")
            for number, quote, name in includes(path):
                at = f"{where}:{number}: {name}"
                if quote == '"' and "/" not in name:
                    breaches.append(f"{at}: an include names its folder from the project root")
                if not json_allowed and (name.startswith("nlohmann/") or name == JSON_INPUT):
                    breaches.append(f"{at}: the {part} part knows no JSON")
                m = re.match(r"host/([a-z0-9_]+)/", name)
                if m and m.group(1) in rank and rank[m.group(1)] > rank[part]:
                    breaches.append(f"{at}: {part} is below {m.group(1)} and does not include it")
    for folder, allowed in [("frame", ()), ("gauges", ()), ("common", ("host/base/",)), ("resources", ("host/base/",))]:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES:
                continue
            for number, _, name in includes(path):
                if name.startswith("host/") and not name.startswith(allowed):
                    breaches.append(f"{path.relative_to(root)}:{number}: {name}: {folder}/ does not include the host's parts")
    for b in breaches:
        print(b)
    return 1 if breaches else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
