#!/usr/bin/env python3
"""The tree's targets and which folder includes which, as docs/architecture.md shows them.

  scripts/architecture.py               prints which folder includes which
  scripts/architecture.py --check DOC   fails when folders include one another (directly or
                                        around a longer loop) or when DOC's table of them is
                                        not today's
  scripts/architecture.py --write DOC   rewrites DOC's generated tables: the folders'
                                        includes, and the targets with what each links (from
                                        a throwaway configure of the tree)

The folders' graph is read from the #include "..." lines: a quoted include is looked up
beside the including file, then from the tree's root, then by its name alone (the tests'
include folders); system headers (<...>) and generated ones are left out.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SECTIONS = ("include-graph", "targets")
# Flags only, linked by every target of the logger's own.
LEFT_OUT_TARGETS = {"calllogger_warnings"}
KINDS = {"EXECUTABLE": "program", "STATIC_LIBRARY": "static library",
         "SHARED_LIBRARY": "shared library", "INTERFACE_LIBRARY": "interface"}


def sources():
    found = []
    for folder, subfolders, names in os.walk(ROOT):
        subfolders[:] = sorted(name for name in subfolders
                               if not name.startswith((".", "build")))
        relative = os.path.relpath(folder, ROOT)
        for name in names:
            if name.endswith((".cpp", ".h")):
                found.append(os.path.normpath(os.path.join(relative, name)))
    return sorted(found)


def folder_graph():
    files = sources()
    present = set(files)
    by_name = {}
    for path in files:
        by_name.setdefault(os.path.basename(path), []).append(path)
    graph = {os.path.dirname(path): set() for path in files if os.path.dirname(path)}
    for path in files:
        here = os.path.dirname(path)
        if not here:
            continue
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            beside = os.path.normpath(os.path.join(here, included))
            if beside in present:
                target = beside
            elif included in present:
                target = included
            elif len(by_name.get(os.path.basename(included), [])) == 1:
                target = by_name[os.path.basename(included)][0]
            else:
                continue
            if os.path.dirname(target) != here:
                graph[here].add(os.path.dirname(target))
    return graph


def loops(graph):
    """The groups of folders that reach one another (Tarjan's strongly connected parts)."""
    order, low, stack, groups = {}, {}, [], []

    def visit(node):
        order[node] = low[node] = len(order)
        stack.append(node)
        for next_node in sorted(graph[node]):
            if next_node not in order:
                visit(next_node)
                low[node] = min(low[node], low[next_node])
            elif next_node in stack:
                low[node] = min(low[node], order[next_node])
        if low[node] == order[node]:
            group = []
            while not group or group[-1] != node:
                group.append(stack.pop())
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(graph):
        if node not in order:
            visit(node)
    return groups


def include_table(graph):
    rows = ["| folder | includes from the tree |", "|---|---|"]
    for folder in sorted(graph):
        included = ", ".join(f"`{name}/`" for name in sorted(graph[folder])) or "nothing"
        rows.append(f"| `{folder}/` | {included} |")
    return "\n".join(rows)


def configured_targets():
    """Each target's folder and kind (CMake's file API) and what it links (its graphviz)."""
    with tempfile.TemporaryDirectory() as build:
        query = os.path.join(build, ".cmake", "api", "v1", "query")
        os.makedirs(query)
        open(os.path.join(query, "codemodel-v2"), "w").close()
        with open(os.path.join(build, "CMakeGraphVizOptions.cmake"), "w") as options:
            options.write("set(GRAPHVIZ_EXTERNAL_LIBS OFF)\nset(GRAPHVIZ_GENERATE_PER_TARGET OFF)\n"
                          "set(GRAPHVIZ_GENERATE_DEPENDERS OFF)\n")
        dot = os.path.join(build, "targets.dot")
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", f"--graphviz={dot}"],
                       check=True, stdout=subprocess.DEVNULL)
        reply = os.path.join(build, ".cmake", "api", "v1", "reply")
        index = json.load(open(os.path.join(reply, sorted(
            name for name in os.listdir(reply) if name.startswith("index-"))[-1])))
        model = json.load(open(os.path.join(reply, next(
            item["jsonFile"] for item in index["objects"] if item["kind"] == "codemodel"))))
        targets = {}
        for entry in model["configurations"][0]["targets"]:
            details = json.load(open(os.path.join(reply, entry["jsonFile"])))
            if details["type"] in KINDS:
                targets[details["name"]] = {"folder": details["paths"]["source"],
                                            "kind": KINDS[details["type"]], "links": []}
        text = open(dot).read()
        labels = dict(re.findall(r'"(node\d+)" \[ label = "([^"]+)"', text))
        # This CMake's file API leaves the interface libraries out: their folder is the one
        # whose CMakeLists.txt adds them.
        for name in re.findall(r'label = "([^"]+)", shape = pentagon', text):
            targets.setdefault(name, {"folder": folder_adding(name), "kind": "interface",
                                      "links": []})
        for source, target in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
            if labels[source] in targets and labels[target] in targets and source != target:
                targets[labels[source]]["links"].append(labels[target])
    return targets


def folder_adding(target):
    adds = re.compile(r"add_library\(\s*" + re.escape(target) + r"\s")
    for folder, subfolders, names in os.walk(ROOT):
        subfolders[:] = [name for name in subfolders if not name.startswith((".", "build"))]
        if "CMakeLists.txt" in names:
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as lists:
                if adds.search(lists.read()):
                    return os.path.relpath(folder, ROOT)
    return "?"


def targets_table(targets):
    rows = ["| target | kind | folder | depends on (of the tree's) |", "|---|---|---|---|"]
    for name in sorted(targets, key=lambda name: (targets[name]["folder"], name)):
        if name in LEFT_OUT_TARGETS:
            continue
        target = targets[name]
        links = ", ".join(f"`{link}`" for link in sorted(set(target["links"]) - LEFT_OUT_TARGETS))
        folder = "(root)" if target["folder"] == "." else f"`{target['folder']}/`"
        rows.append(f"| `{name}` | {target['kind']} | {folder} | {links or '—'} |")
    return "\n".join(rows)


def markers(section):
    return (f"<!-- {section}: generated by scripts/architecture.py --write; do not edit -->",
            f"<!-- {section} end -->")


def section_of(text, section):
    begin, end = markers(section)
    start, stop = text.find(begin), text.find(end)
    if start < 0 or stop < start:
        sys.exit(f"no {section} markers")
    return start + len(begin) + 1, stop


def main(arguments):
    graph = folder_graph()
    if len(arguments) == 2 and arguments[0] in ("--check", "--write"):
        doc = arguments[1]
        text = open(doc, encoding="utf-8").read()
        if arguments[0] == "--write":
            generated = {"include-graph": include_table(graph),
                         "targets": targets_table(configured_targets())}
            for section in SECTIONS:
                start, stop = section_of(text, section)
                text = text[:start] + generated[section] + "\n" + text[stop:]
            open(doc, "w", encoding="utf-8").write(text)
        found = loops(graph)
        for group in found:
            print("folders that include one another: " + ", ".join(group), file=sys.stderr)
        start, stop = section_of(text, "include-graph")
        stale = text[start:stop].strip() != include_table(graph)
        if stale:
            print(f"{doc} does not show today's includes: run scripts/architecture.py "
                  f"--write {doc}", file=sys.stderr)
        return 1 if found or stale else 0
    if arguments:
        sys.exit(__doc__)
    print(include_table(graph))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
