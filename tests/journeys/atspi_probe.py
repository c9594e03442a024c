#!/usr/bin/python3
"""Reads the accessible tree of one application over AT-SPI, as a screen reader does.

Requests come on stdin, one JSON object a line; each gets one JSON line on stdout.
  {"op": "find", "role": "push button", "name": "Write to device", "nth": 0}
  {"op": "find", "role": "combo box", "label": "Media"}    (named by its label, as a screen reader says it)
      -> {"found": true, "x":, "y":, "w":, "h":, "name":, "role":, "description":,
          "states": [...], "text": "...", "value": n}   (only showing objects)
  {"op": "list", "role": "push button"}   -> {"items": [{...}, ...]}  (showing objects of the role)
  {"op": "windows"}                        -> {"items": [...]}  (the application's top-level objects)
The application is the first whose name is APP (argv[1]). A name matches when equal, or when the
request's "name" ends with "*" and the object's name starts with the rest.
"""
import json
import sys

import pyatspi

APP = sys.argv[1] if len(sys.argv) > 1 else "gaming-device"
MAX_NODES = 20000


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def states(node):
    s = node.getState()
    return [pyatspi.stateToString(x) for x in s.getStates()]


def describe(node):
    out = {"name": node.name or "", "role": node.getRoleName(), "description": node.description or ""}
    try:
        ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out.update(x=ext.x, y=ext.y, w=ext.width, h=ext.height)
    except NotImplementedError:
        pass
    out["states"] = states(node)
    try:
        text = node.queryText()
        out["text"] = text.getText(0, text.characterCount)
    except NotImplementedError:
        pass
    try:
        out["value"] = node.queryValue().currentValue
    except NotImplementedError:
        pass
    return out


def walk(root):
    """Showing objects, depth first in the tree's order (reading order)."""
    stack = [root]
    seen = 0
    while stack and seen < MAX_NODES:
        node = stack.pop()
        seen += 1
        if node is None:
            continue
        try:
            showing = node.getState().contains(pyatspi.STATE_SHOWING)
            count = node.childCount
        except Exception:  # the object went away while we looked
            continue
        if node is not root and not showing and node.getRoleName() not in ("frame", "dialog", "window"):
            continue
        yield node
        stack.extend(node.getChildAtIndex(i) for i in reversed(range(count)))


def same(have, want):
    have = have or ""
    if want.endswith("*"):
        return have.startswith(want[:-1])
    return have == want


def labelled_by(node, label):
    """Whether a label of that name labels node (Qt: the label's buddy)."""
    for relation in node.getRelationSet():
        if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
            continue
        for i in range(relation.getNTargets()):
            target = relation.getTarget(i)
            if target is not None and same(target.name, label):
                return True
    return False


def matches(node, role, name, label=None):
    if role and node.getRoleName() != role:
        return False
    if name is not None and not same(node.name, name):
        return False
    return label is None or labelled_by(node, label)


def handle(request):
    app = application()
    if app is None:
        return {"error": "no application named " + APP}
    op = request.get("op")
    if op == "windows":
        return {"items": [describe(app.getChildAtIndex(i)) for i in range(app.childCount)]}
    role = request.get("role")
    name = request.get("name")
    label = request.get("label")
    if op == "list":
        return {"items": [describe(n) for n in walk(app) if matches(n, role, name, label)]}
    if op == "find":
        nth = int(request.get("nth", 0))
        for node in walk(app):
            if matches(node, role, name, label):
                if nth == 0:
                    found = describe(node)
                    found["found"] = True
                    return found
                nth -= 1
        return {"found": False}
    return {"error": "unknown op"}


def main():
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            reply = handle(json.loads(line))
        except Exception as error:  # a reply for every request, whatever happened
            reply = {"error": repr(error)}
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
