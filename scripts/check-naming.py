#!/usr/bin/env python3
"""Identifier naming check: member functions and data members are camelCase.

Types and free functions are PascalCase and are not checked here (the
compiler-facing names of other libraries, test macros and the like make a
free-function rule noisy for little gain). Inside a class or struct body:

  - a member function starts with a lower-case letter, unless it is a
    constructor, destructor or operator, or overrides a function of a library
    whose names are PascalCase (GoogleTest's SetUp/TearDown, ...);
  - a data member starts with a lower-case letter (private ones end in "_"),
    or is a constant "kName", or is written in capitals: a field that mirrors
    a table column, an XML element or an ini key keeps the stored name
    ("SYOUKINKEI", "TEKIYOU_GEDAN").

.clang-tidy holds the same rule for clang-tidy's readability-identifier-naming,
whose fixes rename a member and every use of it; this script is the quick
check that CI runs.

Exit 0 when every name follows the rule, 1 with one line per name otherwise.
"""
import os
import re
import sys

# Overrides of outside interfaces whose names are not ours to choose.
FOREIGN_MEMBER_FUNCTIONS = {
    "SetUp", "TearDown", "SetUpTestSuite", "TearDownTestSuite", "TestBody",
    "SetUpTestCase", "TearDownTestCase",
}

STORED_NAME = re.compile(r"^[A-Z][A-Z0-9_]*$")

ROOTS = ["src", "tests", "tools", "bench"]
EXTENSIONS = (".h", ".cpp")


def strip_comments_and_strings(text):
    """Blanks out comments, string and character literals, keeping newlines."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
            continue
        m = re.match(r'R"([^(\s]*)\(', text[i:i + 20])
        if m and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + "".join("\n" for ch in text[i:j] if ch == "\n"))
            i = j
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def strip_preprocessor(text):
    lines = text.split("\n")
    result, cont = [], False
    for line in lines:
        if cont or line.lstrip().startswith("#"):
            cont = line.rstrip().endswith("\\")
            result.append("")
        else:
            result.append(line)
    return "\n".join(result)


CLASS_HEAD = re.compile(
    r"(?:^|[;{}]|\bpublic:|\bprivate:|\bprotected:)\s*"
    r"(?:template\s*<[^{};]*>\s*)?"
    r"(?<!enum )\b(class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:alignas\([^)]*\)\s*)?"
    r"([A-Za-z_]\w*)(?:\s+final)?\s*(?::[^{;]*)?$")

IDENT = re.compile(r"[A-Za-z_]\w*")


def split_statements(body):
    """Splits a class body (braces of nested bodies removed) into declarations."""
    return [s.strip() for s in re.split(r";", body) if s.strip()]


def declared_name(decl, class_name):
    """Returns (kind, name) for a member declaration, or None."""
    decl = re.sub(r"\b(public|private|protected|signals|slots|Q_SLOTS|Q_SIGNALS)\s*:", " ", decl)
    decl = re.sub(r"\[\[[^\]]*\]\]", " ", decl)
    decl = decl.strip()
    if not decl:
        return None
    first = IDENT.match(decl)
    if first and first.group(0) in {
        "using", "typedef", "friend", "static_assert", "Q_OBJECT", "Q_DISABLE_COPY",
        "Q_DISABLE_COPY_MOVE", "Q_PROPERTY", "Q_ENUM", "Q_GADGET", "enum", "template",
        "return", "namespace", "class", "struct", "union", "FRIEND_TEST", "public", "private",
        "protected", "Q_DECLARE_TR_FUNCTIONS",
    }:
        if first.group(0) == "template":
            decl = re.sub(r"^template\s*<[^>]*>\s*", "", decl)
            if not decl:
                return None
        else:
            return None
    if "operator" in re.findall(r"\w+", decl):
        return None
    # A function: the identifier right before the first "(" at depth 0 that
    # is not part of an initialiser.
    eq = _depth0_index(decl, "=")
    paren = _depth0_index(decl, "(")
    if paren >= 0 and (eq < 0 or paren < eq):
        head = decl[:paren].rstrip()
        m = re.search(r"(~?[A-Za-z_]\w*)$", head)
        if not m:
            return None
        name = m.group(1)
        if name.startswith("~") or name == class_name:
            return None
        if re.match(r"^[A-Z_0-9]+$", name) and "_" in name:
            return None  # a macro invocation
        prefix = head[: m.start()].strip()
        if not prefix and name[0].isupper():
            return None  # a macro use such as Q_OBJECT-like helpers
        return ("function", name)
    head = decl if eq < 0 else decl[:eq]
    brace = head.find("{")
    if brace >= 0:
        head = head[:brace]
    head = re.sub(r"\[[^\]]*\]$", "", head.rstrip())
    head = re.sub(r":\s*\d+$", "", head.rstrip())  # bit fields
    names = re.findall(r"([A-Za-z_]\w*)\s*(?:,|$)", head.strip())
    words = IDENT.findall(head)
    if len(words) < 2:
        return None
    return ("data", words[-1])


def _depth0_index(text, char):
    """Index of char outside (), [] and template <>, or -1."""
    depth = 0
    angle = 0
    for i, c in enumerate(text):
        if c == char and depth == 0 and angle == 0:
            return i
        if c in "([":
            depth += 1
        elif c in ")]":
            depth = max(0, depth - 1)
        elif c == "<" and depth == 0 and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"):
            angle += 1
        elif c == ">" and depth == 0 and angle > 0:
            angle -= 1
        elif c == char and depth == 0 and angle == 0:
            return i
    return -1


def check_file(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = strip_preprocessor(strip_comments_and_strings(text))
    problems = []
    # Walk braces; for every class body collect its own text (nested braces
    # removed) with line numbers.
    stack = []  # entries: [kind, name, buffer]
    pending = []  # text since the last ; { or } at this level
    line = 1
    i = 0
    n = len(text)
    current = []
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
        if c == "{":
            before = "".join(current)
            head = before.rstrip()
            m = CLASS_HEAD.search(head)
            if m:
                stack.append(["class", m.group(2), [], line])
            else:
                kind = "ns" if re.search(r"\bnamespace\b[^;{}]*$|extern\s*\"\"\s*$", head) else "block"
                # A member function body or initialiser inside a class: keep
                # the declaration text so far as one statement.
                if stack and stack[-1][0] == "class" and kind == "block":
                    stack[-1][2].append((head + ";", line))
                stack.append([kind, None, [], line])
            current = []
            i += 1
            continue
        if c == "}":
            top = stack.pop() if stack else ["block", None, [], line]
            if top[0] == "class":
                for decl, at in top[2]:
                    for part in split_statements(decl):
                        found = declared_name(part, top[1])
                        if not found:
                            continue
                        kind, name = found
                        bad = _is_bad(kind, name)
                        if bad:
                            problems.append(f"{path}:{at}: {kind} {top[1]}::{name}: {bad}")
            current = []
            i += 1
            continue
        if c == ";":
            if stack and stack[-1][0] == "class":
                stack[-1][2].append(("".join(current) + ";", line))
            current = []
            i += 1
            continue
        if c == ":" and stack and stack[-1][0] == "class":
            so_far = "".join(current)
            if re.search(r"\b(public|private|protected|signals|slots|Q_SLOTS|Q_SIGNALS)\s*$", so_far):
                current = []
                i += 1
                continue
        current.append(c)
        i += 1
    return problems


def _is_bad(kind, name):
    if kind == "function":
        if name in FOREIGN_MEMBER_FUNCTIONS:
            return None
        if name[0].isupper() or name[0] == "_":
            return "a member function is camelCase"
        return None
    if re.match(r"^k[A-Z0-9]", name) or STORED_NAME.match(name):
        return None
    if name[0].isupper() or name[0] == "_":
        return "a data member is camelCase"
    return None


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    problems = []
    for sub in ROOTS:
        for folder, _, files in os.walk(os.path.join(root, sub)):
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    problems.extend(check_file(os.path.join(folder, name)))
    for p in sorted(problems):
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
