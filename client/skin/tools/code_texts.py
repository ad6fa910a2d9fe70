#!/usr/bin/env python3
"""The texts of the language tables that the client's code puts on a skin's control by name.

code_texts.py --out FILE <folder>...

Lists, for the text-fit check (skin_textfit --code-texts FILE), each text number the code
sets on a named control, with the module folder of the code (the folder below the scanned
one), so that a text is checked only on the skins of the module whose code sets it:
  module folder <TAB> control <TAB> number <TAB> file:line

The code sets a text on a control in these ways, the name written out or held by a constant
of the file ("kSearchBtn"), the text a table number written out, chosen between numbers
(LangStr(on ? 20251 : 20252)) or held by a constant or a constant table of the file:
  SetTextOf("name", LangStr(N))                    any call with the name first
  if (CControlUI* c = Find("name")) c->SetText(LangStr(N))
  tip->SetText(LangStr(N))                         tip found by name earlier in the
                                                   function, or a member found anywhere in
                                                   the file
Calls that name a control first but show their text elsewhere (a refusal's message box, a
tooltip) are no such ways: Refuse("edit", LangStr(N)), SetTip("button", LangStr(N)).
Tests (folders named "tests") are left out.
"""
import argparse
import os
import re
import sys

SUFFIXES = (".cpp", ".h")
# Comments out, string literals kept; newlines kept so line numbers hold.
TOKENS = re.compile(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'|//[^\n]*|/\*.*?\*/', re.S)
# A declaration of integer constants, one or several: "constexpr int kA = 1, kB = 2;" or a table
# "const int kTexts[] = {1, 2};", also of kept text numbers ("const CTextNo kTexts[] = {TextNo(1)};").
INT_DECL = re.compile(
    r"\b(?:constexpr|const)\s+(?:static\s+)?(?:unsigned\s+)?(?:int|long|DWORD|UINT|uint32_t|int32_t|WORD|CTextNo)\b([^;]*);")
INT_ITEM = re.compile(r"(\w+)\s*(?:\[[^\]]*\])?\s*=\s*(\{[^}]*\}|\d+)")
STR_CONST = re.compile(r"\b(?:constexpr|const)\s+(?:const\s+)?char\s*\*?\s*(?:const\s+)?(\w+)\s*(?:\[\s*\])?\s*=\s*\"(\w+)\"\s*;")
TEXT_CALL = re.compile(r"\b(?:LangStr|LangStrOf|TextNo|(?:CPaintManagerUI::)?GetLangString)\s*\(")
NAME = r'(?:"(\w+)"|\b(k[A-Z]\w*))'
CALL = r"\b\w+(?:<[\w:\s*]+>)?\s*\(\s*"
NAME_FIRST = re.compile(CALL + NAME + r"\s*,")
# The calls of the kind whose text does not go on the named control.
ELSEWHERE = {"Refuse", "panel", "SetTip", "NewButton"}
CALLEE = re.compile(r"\b(\w+)")
FINDER = re.compile(CALL + NAME + r"\s*\)")
SET_TEXT = re.compile(r"(?:\b(\w+)\s*(?:->|\.))?\s*SetText\s*\(")
NUMBER = re.compile(r"\b\d+\b")
IDENT = re.compile(r"\b[A-Za-z_]\w*\b")


def strip_comments(text):
    def blank(m):
        s = m.group(0)
        return s if s[0] in "\"'" else re.sub(r"[^\n]", " ", s)

    return TOKENS.sub(blank, text)


def closing(text, start):
    """The index of the parenthesis that closes the one before `start`."""
    depth, i = 1, start
    while i < len(text):
        c = text[i]
        if c == '"':
            i = text.find('"', i + 1)
            while i > 0 and text[i - 1] == "\\":
                i = text.find('"', i + 1)
            if i < 0:
                return len(text)
        elif c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return len(text)


class Source:
    def __init__(self, text):
        self.text = strip_comments(text)
        self.numbers = {}
        for d in INT_DECL.finditer(self.text):
            for m in INT_ITEM.finditer(d.group(1)):
                self.numbers.setdefault(m.group(1), [int(n) for n in NUMBER.findall(m.group(2))])
        self.names = {}
        for m in STR_CONST.finditer(self.text):
            self.names.setdefault(m.group(1), m.group(2))

    def name(self, m, group=1):
        return m.group(group) or self.names.get(m.group(group + 1))

    def texts(self, start, end):
        """The table numbers of the text calls between start and end."""
        out = []
        for m in TEXT_CALL.finditer(self.text, start, end):
            arg = self.text[m.end():closing(self.text, m.end())]
            for tok in re.findall(r"\b\d+\b|\b[A-Za-z_]\w*\b", arg):
                if tok.isdigit():
                    out.append(int(tok))
                else:
                    out.extend(self.numbers.get(tok, []))
        return [n for n in out if n > 0]

    def statements(self):
        """(start, end) of each statement that asks for a text of the tables."""
        seen = set()
        for m in TEXT_CALL.finditer(self.text):
            start = max(self.text.rfind(c, 0, m.start()) for c in ";{}") + 1
            if start in seen:
                continue
            seen.add(start)
            end = self.text.find(";", m.end())
            yield start, end if end >= 0 else len(self.text)

    def found_by_name(self, var, before):
        """The control name `var` was found by, in the function before `before` (a member:
        anywhere in the file)."""
        assign = re.compile(r"\b" + re.escape(var) + r"\s*=[^;=][^;]*?" + CALL + NAME + r"\s*\)")
        if var.startswith("m_"):
            region = self.text
        else:
            region = self.text[: before]
            top = region.rfind("\n}")
            region = region[top + 1 if top >= 0 else 0 :]
        last = None
        for m in assign.finditer(region):
            last = m
        return self.name(last) if last else None

    def uses(self):
        """(control, number, offset) of every text the code sets on a named control."""
        for start, end in self.statements():
            found = False
            for m in NAME_FIRST.finditer(self.text, start, end):
                name = self.name(m)
                if not name or CALLEE.match(self.text, m.start()).group(1) in ELSEWHERE:
                    continue
                call_end = closing(self.text, self.text.index("(", m.start()) + 1)
                for n in self.texts(m.end(), call_end):
                    found = True
                    yield name, n, m.start()
            if found:
                continue
            for s in SET_TEXT.finditer(self.text, start, end):
                args_end = closing(self.text, s.end())
                numbers = self.texts(s.end(), args_end)
                if not numbers:
                    continue
                finder = None
                for f in FINDER.finditer(self.text, start, s.start()):
                    finder = f
                name = self.name(finder) if finder else None
                if not name and s.group(1):
                    name = self.found_by_name(s.group(1), start)
                if name:
                    for n in numbers:
                        yield name, n, s.start()


def scan(folder):
    rows = []
    folder = os.path.abspath(folder)
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != "tests")
        for f in sorted(files):
            if not f.endswith(SUFFIXES):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, folder)
            module = os.path.join(folder, rel.split(os.sep)[0]) if os.sep in rel else folder
            with open(path, encoding="utf-8", errors="replace") as fh:
                src = Source(fh.read())
            for control, number, at in src.uses():
                line = src.text.count("\n", 0, at) + 1
                rows.append((module, control, number, "%s:%d" % (path, line)))
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", required=True)
    ap.add_argument("folders", nargs="+")
    args = ap.parse_args()
    rows = []
    for folder in args.folders:
        rows.extend(scan(folder))
    seen, lines = set(), []
    for module, control, number, where in rows:
        if (module, control, number) in seen:
            continue
        seen.add((module, control, number))
        lines.append("%s\t%s\t%d\t%s\n" % (module, control, number, where))
    tmp = args.out + ".tmp"
    with open(tmp, "w", encoding="utf-8") as fh:
        fh.writelines(lines)
    os.replace(tmp, args.out)
    print("code_texts: %d texts on named controls" % len(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
