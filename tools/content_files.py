"""What the content generators share: each builds a map from path to file
text, and writes the files that differ (or, with --check, lists them as stale
and fails, so a change to a generator and its content land together)."""

import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def dump(obj, indent=2):
    return json.dumps(obj, indent=indent) + "\n"


def write_or_check(files, argv=None):
    check = "--check" in (sys.argv[1:] if argv is None else argv)
    stale = []
    for path, text in files.items():
        if path.exists() and path.read_text() == text:
            continue
        stale.append(path)
        if not check:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
    if check and stale:
        for p in stale:
            print(f"stale: {p.relative_to(ROOT)}")
        return 1
    if not check:
        print(f"wrote {len(stale)} file(s)")
    return 0
