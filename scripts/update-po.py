#!/usr/bin/env python3
"""Brings the translation catalogues locale/korvel.*.po up to date with the resource strings.

    scripts/update-po.py            update every locale/korvel.*.po (creates korvel.en.po)
    scripts/update-po.py --check    change nothing; exit 1 when a catalogue is out of date

The resource strings are the RS_ENTRY(identifier, "text") lines of the .def files that
src/base/res/AllStrings.inc includes, in that order. Each becomes one entry:

    #: src/base/res/points.def
    #, c-format                      (when the text has printf placeholders)
    msgctxt "rskv_lineerror"         (the identifier: the program matches entries by it)
    msgid "Ошибка в строке %d - %s"  (the built-in Russian text)
    msgstr "Error in line %d - %s"   (the translation)

A resource string declared RS_PLURAL(identifier, "text") takes a count: its entry is a
plural one (msgid_plural, msgstr[0], msgstr[1], ...) with as many forms as the language's
"Plural-Forms" header names.

Translations are kept by identifier. An entry whose built-in text changed is marked fuzzy
(the program ignores fuzzy entries) with the former text as "#| msgid"; new strings get an
empty msgstr. Entries of identifiers that no longer exist are dropped. The script prints
what still needs a translator.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RES = ROOT / "src" / "base" / "res"
LOCALE = ROOT / "locale"

HEADER = {
    "en": "English",
}

PLURAL_FORMS = {
    "en": "nplurals=2; plural=(n != 1);",
}


def c_unescape(body):
    out, i = [], 0
    simple = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "?": "?",
              "a": "\a", "b": "\b", "f": "\f", "v": "\v"}
    raw = bytearray()
    while i < len(body):
        c = body[i]
        if c != "\\":
            raw += c.encode("utf-8")
            i += 1
            continue
        n = body[i + 1]
        if n in simple:
            raw += simple[n].encode("utf-8")
            i += 2
        elif n == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2:])
            raw.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif n in "01234567":
            m = re.match(r"[0-7]{1,3}", body[i + 1:])
            raw.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            raise ValueError("unknown escape \\" + n)
    return raw.decode("utf-8")


ENTRY = re.compile(r'RS_(ENTRY|PLURAL)\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*,\s*((?:"(?:[^"\\\n]|\\.)*"\s*)+)\)')
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strip_comments(text):
    # Line comments outside string literals.
    out = []
    for line in text.splitlines():
        in_str, i, cut = False, 0, len(line)
        while i < len(line):
            c = line[i]
            if in_str:
                if c == "\\":
                    i += 1
                elif c == '"':
                    in_str = False
            elif c == '"':
                in_str = True
            elif line.startswith("//", i):
                cut = i
                break
            i += 1
        out.append(line[:cut])
    return "\n".join(out)


def resource_strings():
    """[(identifier, text, def file, plural)] in table order."""
    result = []
    inc = (RES / "AllStrings.inc").read_text(encoding="utf-8")
    for rel in re.findall(r'#include\s+"base/res/([^"]+)"', strip_comments(inc)):
        path = RES / rel
        text = strip_comments(path.read_text(encoding="utf-8"))
        for m in ENTRY.finditer(text):
            value = "".join(c_unescape(s) for s in LITERAL.findall(m.group(3)))
            result.append((m.group(2), value, path.relative_to(ROOT).as_posix(),
                           m.group(1) == "PLURAL"))
    return result


def po_quote(text):
    esc = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    parts = esc.split("\n")
    lines = [p + "\\n" for p in parts[:-1]] + ([parts[-1]] if parts[-1] else [])
    if len(lines) <= 1:
        return '"' + (lines[0] if lines else "") + '"'
    return '""\n' + "\n".join('"' + l + '"' for l in lines)


def po_unquote(chunks):
    text = "".join(chunks)
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """{context: {"msgid", "msgstr", "fuzzy"}} of the entries with a context; the msgstr of a
    plural entry is the list of its forms."""
    entries, cur, field = {}, None, None

    def flush():
        if cur and "msgctxt" in cur:
            forms = sorted(k for k in cur if k.startswith("msgstr["))
            forms.sort(key=lambda k: int(k[7:-1]))
            msgstr = ([po_unquote(cur[k]) for k in forms] if forms
                      else po_unquote(cur.get("msgstr", [])))
            entries[po_unquote(cur["msgctxt"])] = {
                "msgid": po_unquote(cur.get("msgid", [])),
                "msgstr": msgstr,
                "fuzzy": cur.get("fuzzy", False),
            }

    for line in path.read_text(encoding="utf-8").splitlines() + [""]:
        line = line.strip()
        if not line:
            flush()
            cur, field = None, None
            continue
        if cur is None:
            cur = {}
        if line.startswith("#,"):
            cur["fuzzy"] = "fuzzy" in line
        elif line.startswith("#"):
            continue
        elif line.startswith('"'):
            cur.setdefault(field, []).append(line[1:-1])
        else:
            key, _, rest = line.partition(" ")
            field = key
            cur[field] = [rest.strip()[1:-1]]
    return entries


PLACEHOLDER = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z%]")


def render(lang, strings, old):
    out = [
        f"# {HEADER.get(lang, lang)} translation of the resource strings of Korvel.",
        "# Generated and kept up to date by scripts/update-po.py: msgctxt is the identifier",
        "# of the resource string, msgid its built-in text; translate msgstr only, and keep",
        "# the printf placeholders (%s, %d, ...) as they are, in the same order.",
        'msgid ""',
        'msgstr ""',
        '"Project-Id-Version: Korvel\\n"',
        f'"Language: {lang}\\n"',
        '"MIME-Version: 1.0\\n"',
        '"Content-Type: text/plain; charset=UTF-8\\n"',
        '"Content-Transfer-Encoding: 8bit\\n"',
    ]
    nplurals = 2
    if lang in PLURAL_FORMS:
        out.append(f'"Plural-Forms: {PLURAL_FORMS[lang]}\\n"')
        nplurals = int(re.search(r"nplurals\s*=\s*(\d+)", PLURAL_FORMS[lang]).group(1))
    out.append("")
    todo = []
    for ident, text, origin, plural in strings:
        prev = old.get(ident)
        msgstr, fuzzy, previous = "", False, None
        if prev:
            msgstr = prev["msgstr"]
            fuzzy = prev["fuzzy"]
            if prev["msgid"] != text and msgstr:
                fuzzy, previous = True, prev["msgid"]
        if plural:
            # A former single text becomes every form, to be checked by a translator.
            if isinstance(msgstr, str):
                fuzzy = fuzzy or bool(msgstr)
                msgstr = [msgstr] * nplurals
            msgstr = (msgstr + [""] * nplurals)[:nplurals]
        elif isinstance(msgstr, list):
            fuzzy, msgstr = True, msgstr[-1] if msgstr else ""
        if not all(msgstr if plural else [msgstr]) or fuzzy:
            todo.append(ident)
        out.append(f"#: {origin}")
        flags = []
        if fuzzy:
            flags.append("fuzzy")
        if any(p != "%%" for p in PLACEHOLDER.findall(text)):
            flags.append("c-format")
        if flags:
            out.append("#, " + ", ".join(flags))
        if previous is not None:
            out.extend("#| msgid " + l if i == 0 else "#| " + l
                       for i, l in enumerate(po_quote(previous).split("\n")))
        out.append("msgctxt " + po_quote(ident))
        out.append("msgid " + po_quote(text))
        if plural:
            out.append("msgid_plural " + po_quote(text))
            out.extend(f"msgstr[{i}] " + po_quote(form) for i, form in enumerate(msgstr))
        else:
            out.append("msgstr " + po_quote(msgstr))
        out.append("")
    return "\n".join(out), todo


def main(argv):
    check = "--check" in argv[1:]
    strings = resource_strings()
    catalogues = sorted(LOCALE.glob("korvel.*.po"))
    if not catalogues and not check:
        catalogues = [LOCALE / "korvel.en.po"]
    status = 0
    for path in catalogues:
        lang = path.name.split(".")[1]
        old = read_po(path) if path.exists() else {}
        text, todo = render(lang, strings, old)
        current = path.read_text(encoding="utf-8") if path.exists() else None
        if check:
            if current != text or todo:
                print(f"{path.relative_to(ROOT)}: out of date; {len(todo)} to translate", file=sys.stderr)
                status = 1
            continue
        if current != text:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        print(f"{path.relative_to(ROOT)}: {len(strings)} strings, {len(todo)} to translate")
        for ident in todo:
            print("  " + ident)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
