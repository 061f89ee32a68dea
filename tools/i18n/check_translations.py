#!/usr/bin/env python3
"""Checks the shipped translations (translations/kelvaro_<language>.ts):

- every message is translated: no unfinished, vanished or obsolete entry, no empty text;
- every translation keeps the placeholders of its source (%1 ... %99, %n) and its
  markup (each HTML tag, with its attributes, as often as in the source);
- each file holds exactly the texts of the sources today (as lupdate finds them), so
  a text added or changed in the code without a translation is found;
- the file's language is the one of its name, and the languages are those the build
  ships.

Prints one line per fault and exits 1 when there is any."""

import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%(?:\d{1,2}|n)")
TAG = re.compile(r"<[^<>]+>")


def messages(path):
    root = ET.parse(path).getroot()
    for context in root.findall("context"):
        name = context.findtext("name")
        for message in context.findall("message"):
            yield name, message


def key(context, message):
    return (context, message.findtext("source") or "", message.findtext("comment") or "")


def check_file(path, language, expected_keys):
    faults = []
    root = ET.parse(path).getroot()
    declared = root.get("language", "")
    if declared.split("_")[0] != language.split("_")[0] or (
            "_" in language and declared != language):
        faults.append("%s: language is '%s', not '%s'" % (path, declared, language))
    seen = set()
    for context, message in messages(path):
        k = key(context, message)
        seen.add(k)
        where = "%s: [%s] %r" % (os.path.basename(path), context, k[1][:60])
        translation = message.find("translation")
        if translation is None:
            faults.append(where + ": no translation")
            continue
        kind = translation.get("type", "")
        if kind in ("unfinished", "vanished", "obsolete"):
            faults.append(where + ": " + kind)
            continue
        forms = [f.text or "" for f in translation.findall("numerusform")] or [translation.text or ""]
        for text in forms:
            if not text.strip():
                faults.append(where + ": empty translation")
                continue
            if sorted(set(PLACEHOLDER.findall(k[1]))) != sorted(set(PLACEHOLDER.findall(text))):
                faults.append(where + ": placeholders %s became %s" % (
                    sorted(set(PLACEHOLDER.findall(k[1]))), sorted(set(PLACEHOLDER.findall(text)))))
            if collections.Counter(TAG.findall(k[1])) != collections.Counter(TAG.findall(text)):
                faults.append(where + ": markup %s became %s" % (
                    TAG.findall(k[1]), TAG.findall(text)))
    if expected_keys is not None:
        for k in sorted(expected_keys - seen):
            faults.append("%s: [%s] %r is in the sources but not in the file (run the "
                          "translations_update target)" % (os.path.basename(path), k[0], k[1][:60]))
        for k in sorted(seen - expected_keys):
            faults.append("%s: [%s] %r is no longer in the sources (run the translations_update "
                          "target)" % (os.path.basename(path), k[0], k[1][:60]))
    return faults


def source_keys(lupdate, source_dir):
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "fresh.ts")
        subprocess.run([lupdate, "-silent", "-no-obsolete", "-locations", "none",
                        source_dir, "-ts", fresh], check=True,
                       stdout=subprocess.DEVNULL)
        return {key(c, m) for c, m in messages(fresh)}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--translations", required=True, help="the folder of the .ts files")
    parser.add_argument("--languages", required=True, help="the shipped languages, ;-separated")
    parser.add_argument("--lupdate", help="lupdate, to compare the files with the sources")
    parser.add_argument("--sources", help="the source folder lupdate reads")
    args = parser.parse_args()

    languages = [l for l in args.languages.split(";") if l]
    expected = source_keys(args.lupdate, args.sources) if args.lupdate else None
    faults = []
    files = {f[len("kelvaro_"):-3] for f in os.listdir(args.translations)
             if f.startswith("kelvaro_") and f.endswith(".ts")}
    for language in sorted(files - set(languages)):
        faults.append("kelvaro_%s.ts is not in the build's list of languages" % language)
    for language in languages:
        path = os.path.join(args.translations, "kelvaro_%s.ts" % language)
        if not os.path.exists(path):
            faults.append("%s is missing" % path)
            continue
        faults += check_file(path, language, expected)
    for fault in faults:
        print(fault)
    if not faults:
        print("%d languages, every text translated with its placeholders and markup" % len(languages))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
