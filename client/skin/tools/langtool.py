#!/usr/bin/env python3
"""The language tables of the main client: check them against the numbers in use, and
write them out as the ten language files the toolkit reads.

Data (client/skin/lang/):
  registry.tsv   one line per string number the windows use, built or not yet built:
                 number <TAB> where it is used <TAB> what it means there
  orders.tsv     texts formatted with other arguments in some languages:
                 number <TAB> tables <TAB> their conversions in order (- for none)
  languages.txt  the table stems a program carries, one a line, when it carries fewer than ten
  pending.txt    code files still asking for texts through variables, one a line, relative to
                 the scanned folder: the check passes over their calls and reports a listed
                 file that asks for none any more, so that the list only shrinks
  <lang>.tsv     one table per language: number <TAB> text, in UTF-8. In a text, \\n stands
                 for a line break, \\t for a tab and \\\\ for a backslash. '#' starts a comment line.

pack: the skin folder's files go into the skin archive ("nc.zip") that the client reads.

check: the numbers in use are those of the registry plus every StrNum='N' and
GetLangString(N) and LangStr(N) in the scanned code and skins, and every LangStr(kName) by the
number its constant stands for ("kName = N" in the file itself, else in a header the file
includes; a name with no number there is reported). A number kept for later (a table row, a
text a function chooses) is written TextNo(N) or TextNo(kName), read the same way, and a run
of numbers one is picked from by an index TextNoIn(first, last, index), which stands for every
number from first to last (each written out or a named constant). Any other argument of LangStr,
TextNo or TextNoIn (a variable, a sum, a choice between numbers) is reported, tests aside, so
that no number in use escapes the check. The toolkit's own GetLangString(N) is read with a
number or a named constant too; with --hold-kit-calls (the client's code, which asks for its
texts through LangStr) any other argument of it is reported the same way. Every table must hold exactly these numbers, each text
must be writable in its language's code page, and a text's printf conversions must be those of
the English text, in the same order.
"""
import argparse
import html
import os
import re
import sys

# Language number, table stem, language file, Python codec of the file's code page. English
# is read into the ANSI code page, which the compat layer lets a setting choose, so its texts
# keep to ASCII, which every such code page holds.
LANGUAGES = [
    (1, "cn", "LangStringCn.xml", "cp936"),
    (2, "tw", "LangStringTw.xml", "cp950"),
    (3, "en", "LangStringEn.xml", "ascii"),
    (4, "he", "LangStringHe.xml", "cp1255"),
    (5, "eku", "LangStringEku.xml", "cp949"),
    (6, "tur", "LangStringTur.xml", "cp1254"),
    (7, "thai", "LangStringThai.xml", "cp874"),
    (8, "cze", "LangStringCze.xml", "cp1250"),
    (9, "rus", "LangStringRus.xml", "cp1251"),
    (10, "fran", "LangStringFran.xml", "cp863"),
]

USE_PATTERNS = [
    re.compile(r"StrNum\s*=\s*'\s*(\d+)\s*'", re.I),
    re.compile(r"GetLangString(?:In)?\s*\(\s*(?:[A-Za-z_][\w:]*\s*,\s*)?(\d+)\s*\)"),
    re.compile(r"\bLangStr\s*\(\s*(\d+)\s*\)"),
    re.compile(r"\bTextNo\s*\(\s*(\d+)\s*\)"),
]
# A text asked for by a named constant (kName, also Class::kName), and the definition that
# gives the name its number: "constexpr int kA = 1, kB = 2;" or an enumerator "kA = 1,".
NAMED_USE = re.compile(r"\b(LangStr|TextNo|GetLangString)\s*\(\s*(?:[A-Za-z_]\w*::)*(k[A-Z]\w*)\s*\)")
# A number or a named constant, as an argument the check can follow.
NUMBER = r"(?:\d+|(?:[A-Za-z_]\w*::)*k[A-Z]\w*)"
RANGE_USE = re.compile(r"\bTextNoIn\s*\(\s*(" + NUMBER + r")\s*,\s*(" + NUMBER + r")\s*,")
# Every call of the three, with whatever its argument is: those the patterns above do not read
# are reported. Declarations ("const char* LangStr(int number)") are no calls.
ANY_USE = re.compile(r"(?<![\w:.>])(?<!CTextNo )(?<!char\* )(LangStr|TextNo|TextNoIn)\s*\(")
# The toolkit's call, qualified by its class or not, where the scanned code is held to it too.
KIT_USE = re.compile(r"(?<![\w.>])(?<!char\* )(?:CPaintManagerUI::)?(GetLangString)\s*\(")
FOLLOWED = {
    "GetLangString": re.compile(r"\s*" + NUMBER + r"\s*$"),
    "LangStr": re.compile(r"\s*" + NUMBER + r"\s*$"),
    "TextNo": re.compile(r"\s*" + NUMBER + r"\s*$"),
    "TextNoIn": re.compile(r"\s*" + NUMBER + r"\s*,\s*" + NUMBER + r"\s*,[^,]+$", re.S),
}
# The functions themselves, and tests, which may ask for the texts they check by variable.
UNCHECKED_FILES = ("lang_str.h", "lang_str.cpp")
LINE_COMMENT = re.compile(r"//[^\n]*")
NAME_DEF = re.compile(r"\b(k[A-Z]\w*)\s*=\s*(\d+)\s*[,;}]")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SCAN_SUFFIXES = (".c", ".cc", ".cpp", ".h", ".hpp", ".xml")
CONVERSION = re.compile(r"%(?:%|[-+ #0']*(?:\*|\d+)?(?:\.(?:\*|\d+))?(hh|h|ll|l|L|z|j|t|I64|I32)?([diouxXeEfFgGaAcsSpn]))")


def conversions(text):
    """The printf conversions of a text in order, as length and letter ('%%' is none)."""
    return [(m.group(1) or "") + m.group(2) for m in CONVERSION.finditer(text) if m.group(2)]


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            nxt = text[i + 1]
            out.append({"n": "\n", "t": "\t", "\\": "\\"}.get(nxt, "\\" + nxt))
            i += 2
            continue
        out.append(c)
        i += 1
    return "".join(out)


def read_rows(path, fields, errors):
    """Lines of number <TAB> rest; returns {number: [fields]} and records bad lines."""
    rows = {}
    with open(path, encoding="utf-8") as f:
        for lineno, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != fields or not re.fullmatch(r"\d{5}", parts[0]):
                errors.append(f"{path}:{lineno}: expected {fields} tab-separated fields, the first a five-digit number")
                continue
            n = int(parts[0])
            if n in rows:
                errors.append(f"{path}:{lineno}: number {parts[0]} appears twice")
                continue
            rows[n] = parts[1:]
    return rows


def read_text(path, cache):
    if path not in cache:
        with open(path, encoding="utf-8", errors="replace") as f:
            cache[path] = f.read()
    return cache[path]


def find_include(path, name):
    """A quoted include of `path`: beside it, else under one of the folders above it."""
    folder = os.path.dirname(os.path.abspath(path))
    while True:
        candidate = os.path.join(folder, name)
        if os.path.isfile(candidate):
            return candidate
        parent = os.path.dirname(folder)
        if parent == folder:
            return None
        folder = parent


def name_numbers(text):
    """{name: set of numbers} of the named constants a text defines."""
    found = {}
    for m in NAME_DEF.finditer(text):
        found.setdefault(m.group(1), set()).add(int(m.group(2)))
    return found


def resolve_name(path, text, name, cache):
    """The numbers of a named text id as `path` sees them: its own definition, else those of
    the headers it includes."""
    own = name_numbers(text).get(name)
    if own:
        return own
    numbers = set()
    for inc in INCLUDE.findall(text):
        header = find_include(path, inc)
        if header:
            numbers |= name_numbers(read_text(header, cache)).get(name, set())
    return numbers


def number_of(path, text, arg, cache):
    """The number an argument written out or named stands for, or None."""
    if arg.isdigit():
        return int(arg)
    numbers = resolve_name(path, text, arg.split("::")[-1], cache)
    return numbers.pop() if len(numbers) == 1 else None


def argument_of(text, start):
    """The text between the parenthesis at `start` and the one that closes it."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "(":
            depth += 1
        elif text[i] == ")":
            depth -= 1
            if depth == 0:
                return text[start + 1 : i]
    return text[start + 1 :]


def unfollowed(path, relative, text, kit_calls=False):
    """The calls whose text number the check cannot follow, as "line: call" strings."""
    if os.path.basename(path) in UNCHECKED_FILES or "tests" in relative.split(os.sep):
        return []
    code = LINE_COMMENT.sub("", text)
    found = []
    calls = list(ANY_USE.finditer(code))
    if kit_calls:
        calls = sorted(calls + list(KIT_USE.finditer(code)), key=lambda m: m.start())
    for m in calls:
        arg = argument_of(code, m.end() - 1)
        if not FOLLOWED[m.group(1)].match(arg):
            line = code.count("\n", 0, m.start()) + 1
            found.append(f"{line}: {m.group(1)}({' '.join(arg.split())})")
    return found


def read_pending(lang_dir):
    path = os.path.join(lang_dir, "pending.txt")
    if not os.path.exists(path):
        return set()
    with open(path, encoding="utf-8") as f:
        return {line.strip() for line in f if line.strip() and not line.startswith("#")}


def scan_uses(roots, skip, errors, variables=True, pending=frozenset(), kit_calls=False):
    uses = {}
    cache = {}
    for root in roots:
        for folder, dirs, files in os.walk(root):
            dirs[:] = sorted(d for d in dirs if os.path.join(folder, d) not in skip)
            for name in sorted(files):
                if not name.endswith(SCAN_SUFFIXES):
                    continue
                path = os.path.join(folder, name)
                text = read_text(path, cache)
                for pat in USE_PATTERNS:
                    for m in pat.finditer(text):
                        uses.setdefault(int(m.group(1)), path)
                for call, name in dict.fromkeys(m.groups() for m in NAMED_USE.finditer(text)):
                    numbers = resolve_name(path, text, name, cache)
                    if len(numbers) != 1:
                        what = "no number" if not numbers else "more than one number"
                        errors.append(f"{path}: {call}({name}): {what} for {name}")
                        continue
                    uses.setdefault(numbers.pop(), path)
                for m in RANGE_USE.finditer(text):
                    first, last = (number_of(path, text, a, cache) for a in m.groups())
                    if first is None or last is None or last < first:
                        errors.append(f"{path}: TextNoIn({m.group(1)}, {m.group(2)}, ...): no run of numbers")
                        continue
                    for n in range(first, last + 1):
                        uses.setdefault(n, path)
                if variables and path.endswith(SCAN_SUFFIXES[:-1]):
                    relative = os.path.relpath(path, root)
                    calls = unfollowed(path, relative, text, kit_calls)
                    if relative in pending:
                        if not calls:
                            errors.append(f"{path}: follows every text number: take it off pending.txt")
                        continue
                    for call in calls:
                        errors.append(f"{path}:{call}: a text number the check cannot follow")
    return uses


def languages_of(lang_dir):
    """The languages of a table folder: all ten, or those its languages.txt names."""
    path = os.path.join(lang_dir, "languages.txt")
    if not os.path.exists(path):
        return LANGUAGES
    with open(path, encoding="utf-8") as f:
        stems = {line.strip() for line in f if line.strip() and not line.startswith("#")}
    return [row for row in LANGUAGES if row[1] in stems]


def load(lang_dir, errors):
    registry = read_rows(os.path.join(lang_dir, "registry.tsv"), 3, errors)
    orders = {}
    orders_path = os.path.join(lang_dir, "orders.tsv")
    if os.path.exists(orders_path):
        for n, (stems, convs) in read_rows(orders_path, 3, errors).items():
            for stem in stems.split(","):
                orders[(n, stem)] = [] if convs == "-" else convs.split()
    tables = {}
    for number, stem, _, _ in languages_of(lang_dir):
        path = os.path.join(lang_dir, stem + ".tsv")
        if not os.path.exists(path):
            errors.append(f"{path}: the table of language {number} is missing")
            tables[stem] = {}
            continue
        tables[stem] = {n: unescape(r[0]) for n, r in read_rows(path, 2, errors).items()}
    return registry, tables, orders


def check(args):
    errors = []
    registry, tables, orders = load(args.lang, errors)
    used = dict.fromkeys(registry, "registry")
    skip = {os.path.normpath(s) for s in args.skip}
    pending = read_pending(args.lang)
    for n, path in scan_uses(args.scan, skip, errors, True, pending, args.hold_kit_calls).items():
        used.setdefault(n, path)
    english = tables.get("en", {})
    for number, stem, _, codec in languages_of(args.lang):
        table = tables[stem]
        for n in sorted(set(used) - set(table)):
            errors.append(f"{stem}.tsv: lacks {n:05d} (used in {used[n]})")
        for n in sorted(set(table) - set(used)):
            errors.append(f"{stem}.tsv: holds {n:05d}, which nothing uses")
        for n, text in sorted(table.items()):
            try:
                text.encode(codec)
            except UnicodeEncodeError as e:
                errors.append(f"{stem}.tsv: {n:05d}: {text[e.start:e.end]!r} has no place in {codec}")
            if (n, stem) in orders:
                want, whose = orders[(n, stem)], "orders.tsv"
            elif stem != "en" and n in english:
                want, whose = conversions(english[n]), "English"
            else:
                continue
            if conversions(text) != want:
                errors.append(f"{stem}.tsv: {n:05d}: conversions {conversions(text)} differ from {whose} {want}")
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        print(f"language tables: {len(errors)} problems", file=sys.stderr)
        return 1
    print(f"language tables: {len(used)} numbers in use, all {len(tables)} tables complete")
    return 0


def write(args):
    errors = []
    registry, tables, _ = load(args.lang, errors)
    # A table not written yet is left out (the check reports it); without all ten files the
    # toolkit shows no text, as it would with any of them missing.
    missing = [e for e in errors if e.endswith("is missing")]
    errors = [e for e in errors if e not in missing]
    for e in missing:
        print(e, file=sys.stderr)
    if errors:
        for e in errors:
            print(e, file=sys.stderr)
        return 1
    os.makedirs(args.out, exist_ok=True)
    for _, stem, file_name, _ in languages_of(args.lang):
        if not os.path.exists(os.path.join(args.lang, stem + ".tsv")):
            continue
        lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Language>"]
        for n, text in sorted(tables[stem].items()):
            if n in registry:
                note = " / ".join(registry[n]).replace("--", "-")
                lines.append(f"  <!-- {note} -->")
            lines.append(f'  <String num="{n:05d}" text="{html.escape(text, quote=True)}"/>')
        lines.append("</Language>")
        data = ("\n".join(lines) + "\n").encode("utf-8")
        path = os.path.join(args.out, file_name)
        old = open(path, "rb").read() if os.path.exists(path) else None
        if old != data:
            with open(path, "wb") as f:
                f.write(data)
    return 0


def pack(args):
    """Packs the files of the skin folder into the skin archive the programs read (the archive
    itself left out), and the files given by path under their own names in place of the
    folder's; the archive is rewritten only when a file in it changed."""
    import fnmatch
    import io
    import zipfile
    files = {n: os.path.join(args.folder, n) for n in os.listdir(args.folder)
             if os.path.isfile(os.path.join(args.folder, n)) and n != os.path.basename(args.out)
             and not any(fnmatch.fnmatch(n, g) for g in args.leave)}
    for path in args.add:
        files[os.path.basename(path)] = path
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for n in sorted(files):
            info = zipfile.ZipInfo(n, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(files[n], "rb") as f:
                z.writestr(info, f.read())
    data = buf.getvalue()
    old = open(args.out, "rb").read() if os.path.exists(args.out) else None
    if old != data:
        with open(args.out, "wb") as f:
            f.write(data)
    return 0


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    sub = p.add_subparsers(dest="cmd", required=True)
    c = sub.add_parser("check")
    c.add_argument("--lang", required=True, help="folder of registry.tsv and the ten tables")
    c.add_argument("--scan", nargs="*", default=[], help="folders whose code and skins are scanned")
    c.add_argument("--skip", nargs="*", default=[], help="folders left out of the scan")
    c.add_argument("--hold-kit-calls", action="store_true",
                   help="report GetLangString calls whose number the check cannot follow, as for LangStr")
    w = sub.add_parser("write")
    w.add_argument("--lang", required=True)
    w.add_argument("--out", required=True, help="folder that receives the ten language files")
    k = sub.add_parser("pack")
    k.add_argument("--folder", required=True, help="the skin folder")
    k.add_argument("--out", required=True, help="the archive to write")
    k.add_argument("--leave", action="append", default=[], help="a file name pattern left out of the archive")
    k.add_argument("--add", action="append", default=[], help="a file packed under its own name")
    args = p.parse_args()
    return {"check": check, "write": write, "pack": pack}[args.cmd](args)


if __name__ == "__main__":
    sys.exit(main())
