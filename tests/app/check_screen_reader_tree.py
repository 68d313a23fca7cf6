#!/usr/bin/python3
"""Reads the program's accessibility tree from the AT-SPI registry, as a
screen reader does, and checks what it would say: the drop-down lists named
by what they hold and tied to their labels, the menu items named without
"✓" and checked by state, no picture read as a word, and a new status
announced.

    check_screen_reader_tree.py PROBE

PROBE is the screen_reader_probe program; run this on a private session bus
with the accessibility bus up (see with_accessibility_bus.sh)."""

import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

EXPECTED_LISTS = sorted([
    "Miejscowość", "Dzień", "Miesiąc", "Rok",
    "Miejscowość", "Od: dzień", "Od: miesiąc", "Od: rok",
    "Do: dzień", "Do: miesiąc", "Do: rok", "Miesiąc",
])
LABELS = {"Miejscowość": "Miejscowość:", "Dzień": "Data:", "Od: dzień": "Od:",
          "Do: dzień": "Do:"}
MARKS = ["✓", "📍", "📅", "🏠", "🔄", "📜", "ⓘ", "❔", "&"]

faults = []


def fault(text):
    faults.append(text)
    print("FAULT:", text)


def find_application(pid, seconds=30):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    yield node
    if depth > 40:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def related(node, kind):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == kind:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def main():
    probe = subprocess.Popen([sys.argv[1]], stdout=subprocess.PIPE, text=True)
    try:
        if probe.stdout.readline().strip() != "ready":
            print("the program did not start")
            return 1
        app = find_application(probe.pid)
        if app is None:
            print("the program never appeared in the AT-SPI registry")
            return 1
        print("application:", app.name)
        nodes = list(walk(app))
        print("objects in the tree:", len(nodes))

        lists = [n for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX]
        names = sorted(n.name for n in lists)
        print("drop-down lists:", names)
        if names != EXPECTED_LISTS:
            fault("list names %s, expected %s" % (names, EXPECTED_LISTS))
        # Each list is spoken by its own name: none names a label (a screen
        # reader would say the label instead); the labels name their lists.
        for node in lists:
            labels = related(node, pyatspi.RELATION_LABELLED_BY)
            if labels:
                fault("%s labelled by %s" % (node.name, labels))
        # The value is the entry shown: the selected one of the list that drops down.
        for node in lists:
            if node.name != "Miejscowość":
                continue
            entries = node.getChildAtIndex(0)
            picked = [entries.getChildAtIndex(i).name for i in range(entries.childCount)
                      if entries.getChildAtIndex(i).getState().contains(pyatspi.STATE_SELECTED)]
            if picked != ["Maków Mazowiecki"]:
                fault("the locality list shows %s" % picked)
        labelled = [n for n in nodes if n.getRole() == pyatspi.ROLE_LABEL
                    and related(n, pyatspi.RELATION_LABEL_FOR)]
        print("labels tied to lists:",
              sorted((n.name, related(n, pyatspi.RELATION_LABEL_FOR)[0]) for n in labelled))
        tied = sorted((n.name, related(n, pyatspi.RELATION_LABEL_FOR)[0]) for n in labelled)
        expected = sorted([(label, name) for name, label in LABELS.items()]
                          + [("Miejscowość:", "Miejscowość"), ("Miesiąc:", "Miesiąc")])
        if tied != expected:
            fault("labels tied to lists: %s" % tied)

        bars = [n for n in nodes if n.getRole() == pyatspi.ROLE_MENU_BAR]
        if len(bars) != 1:
            fault("%d menu bars" % len(bars))
        else:
            items = [bars[0].getChildAtIndex(i) for i in range(bars[0].childCount)]
            item_names = [i.name for i in items]
            print("menu bar:", item_names)
            if item_names != ["Pogoda", "Raporty", "Ustawienia", "Pomoc"]:
                fault("menu bar names %s" % item_names)
            checked = [i.name for i in items
                       if i.getState().contains(pyatspi.STATE_CHECKED)]
            if checked != ["Pogoda"]:
                fault("checked menu items %s" % checked)
        entries = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_MENU_ITEM]
        print("menu items:", entries)
        for expected in ["Klucz API…", "Strona domowa ZORVA sp. z o.o.",
                         "Sprawdź dostępność aktualizacji", "Log zmian", "O programie"]:
            if expected not in entries:
                fault("no menu item \"%s\"" % expected)

        for node in nodes:
            state = node.getState()
            if not state.contains(pyatspi.STATE_SHOWING) and not state.contains(
                    pyatspi.STATE_VISIBLE):
                continue
            for mark in MARKS:
                if mark in (node.name or ""):
                    fault("\"%s\" (%s) says %s" % (node.name, node.getRoleName(), mark))
        logos = [n for n in nodes if n.name == "Logo ZORVA"]
        if not logos:
            fault("the logo has no name")

        heard = []

        def on_name(event):
            if event.source is not None and event.source.getRole() == pyatspi.ROLE_LABEL:
                heard.append(event.source.name)
                if event.source.name.startswith("Błąd połączenia: "):
                    pyatspi.Registry.stop()

        pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
        buttons = [n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
                   and n.name == "SPRAWDŹ POGODĘ"]
        if len(buttons) != 1:
            fault("no \"SPRAWDŹ POGODĘ\" button")
        else:
            def press():
                action = buttons[0].queryAction()
                action.doAction(0)
                return False

            def give_up():
                pyatspi.Registry.stop()
                return False

            GLib.timeout_add(500, press)
            GLib.timeout_add(15000, give_up)
            pyatspi.Registry.start()
            print("announced:", heard)
            if not any(h.startswith("Błąd połączenia: ") for h in heard):
                fault("the new status was not announced (heard %s)" % heard)
    finally:
        probe.terminate()
        probe.wait(10)
    if faults:
        print("%d fault(s)" % len(faults))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
