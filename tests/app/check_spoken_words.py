#!/usr/bin/python3
"""What a blind person hears: drives the program with real key presses
(XTEST, through xdotool) while Orca runs, and reads what Orca says from the
"SPEECH OUTPUT" lines of its debug log.

    check_spoken_words.py PROBE

PROBE is the listened_probe program; run this under
tests/support/with_screen_reader.sh, which starts Orca and names its log
in ZORVA_ORCA_LOG. Each step is keys pressed, phrases that must be heard
(in any order) and phrases that must not be; a phrase that starts with "="
must be a whole utterance ("=07": the value alone, not any "7")."""

import os
import re
import select
import subprocess
import sys
import time

# One utterance; a text of several lines spans several lines of the log, but
# never reaches into the next utterance.
SPEECH = re.compile(r"SPEECH OUTPUT: '((?:(?!SPEECH OUTPUT: ).)*?)'\s*\[?\{'established'",
                    re.DOTALL)
# Steps in a row that hear nothing at all before the check gives up: Orca
# or the program is gone.
SILENT_STEPS = 3
# Pictures and marks the screen shows that a listener must never hear read.
MARKS = ["✓", "📍", "📅", "🏠", "🔄", "📜", "ⓘ", "❔", "🌡", "°C", "&"]


class Orca:
    """Orca's log, read as it grows."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        # Read, but not yet a whole utterance.
        self.pending = ""

    def new_speech(self):
        with open(self.path, "rb") as log:
            log.seek(self.offset)
            data = log.read()
        # A line still being written is read on the next call.
        data = data[:data.rfind(b"\n") + 1]
        self.offset += len(data)
        text = self.pending + data.decode("utf-8", errors="replace")
        said = list(SPEECH.finditer(text))
        rest = text[said[-1].end():] if said else text
        start = rest.rfind("SPEECH OUTPUT:")
        self.pending = rest[start:] if start >= 0 else ""
        # Orca joins some words with a no-break space ("z\xa0opcjami").
        return [m.group(1).replace("\xa0", " ") for m in said]


class Listener:
    def __init__(self, orca, probe):
        self.orca = orca
        self.probe = probe
        self.faults = []
        self.silent = 0

    def press(self, *keys):
        for key in keys:
            *modifiers, last = key.split("+")
            # A modifier is held down as a person does, a moment before and
            # after the key: Qt passes each key to the screen reader first
            # and may deliver the release of a quick chord late.
            for modifier in modifiers:
                subprocess.run(["xdotool", "keydown", modifier], check=True)
                time.sleep(0.3)
            subprocess.run(["xdotool", "key", last], check=True)
            for modifier in reversed(modifiers):
                time.sleep(0.3)
                subprocess.run(["xdotool", "keyup", modifier], check=True)
            time.sleep(0.25)

    def command(self, line):
        self.probe.stdin.write(line + "\n")
        self.probe.stdin.flush()
        if read_line(self.probe) != "done":
            self.fault(f"the probe did not take the command {line!r}")

    def step(self, name, keys, hear, not_hear=(), seconds=10, in_order=False):
        """Presses `keys`, then listens until every phrase of `hear` was
        said (or `seconds` pass) and a moment longer for anything after;
        `in_order`: the phrases must come in the order given."""
        self.press(*keys)
        heard = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            heard += self.orca.new_speech()
            if all(said(phrase, heard) for phrase in hear):
                break
            time.sleep(0.1)
        time.sleep(0.8)
        heard += self.orca.new_speech()
        spoken = " | ".join(heard)
        print(f"{name}: {spoken}")
        missing = [phrase for phrase in hear if not said(phrase, heard)]
        unwanted = [phrase for phrase in list(not_hear) + MARKS if phrase in spoken]
        if missing:
            self.fault(f"{name}: not heard {missing} (heard: {spoken!r})")
        elif in_order:
            places = [spoken.find(phrase.lstrip("=")) for phrase in hear]
            if places != sorted(places):
                self.fault(f"{name}: heard out of order (heard: {spoken!r})")
        if unwanted:
            self.fault(f"{name}: heard {unwanted} (heard: {spoken!r})")
        self.silent = self.silent + 1 if not heard else 0
        if self.silent >= SILENT_STEPS:
            raise SystemExit(f"nothing heard for {SILENT_STEPS} steps: Orca or the program is gone")

    def fault(self, text):
        self.faults.append(text)
        print("FAULT:", text)


def said(phrase, heard):
    if phrase.startswith("="):
        return any(utterance.strip().rstrip(".").strip() == phrase[1:] for utterance in heard)
    return phrase in " | ".join(heard)


def read_line(probe, seconds=60):
    """A line of the probe's output, or "" when none comes in time."""
    ready, _, _ = select.select([probe.stdout], [], [], seconds)
    return probe.stdout.readline().strip() if ready else ""


def start(probe_path, *args):
    probe = subprocess.Popen([probe_path, *args], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, text=True, bufsize=1)
    if read_line(probe) != "ready":
        probe.kill()
        raise SystemExit("the program did not start")
    return probe


def stop(probe):
    probe.stdin.close()
    try:
        probe.wait(timeout=20)
    except subprocess.TimeoutExpired:
        probe.kill()
        probe.wait()


def the_weather_view(listen):
    listen.step("start, then the connection status once the person is quiet", [],
                ["ZORVA - ", "Miejscowość wejście z opcjami", "Maków Mazowiecki",
                 "powiadomienie Połączenie z Meteostat OK"], ["Miejscowość:"], seconds=30,
                in_order=True)
    listen.step("next locality", ["Down"], ["Różan"], ["Maków Mazowiecki"])
    listen.step("back again", ["Up"], ["Maków Mazowiecki"], ["Różan"])
    listen.step("last locality", ["End"], ["Rzewnie"])
    listen.step("typed letter", ["k"], ["Krasnosielc"], ["Lista z"])
    listen.step("the same letter again", ["k"], ["Karniewo"], ["Lista z"])
    listen.step("day list by its own name", ["Tab"], ["Dzień wejście z opcjami", "=06"],
                ["Data:"])
    listen.step("next day", ["Down"], ["=07"])
    listen.step("first day", ["Home"], ["=01"])
    listen.step("month list", ["Tab"], ["Miesiąc wejście z opcjami", "Styczeń"])
    listen.step("next month", ["Down"], ["Luty"])
    listen.step("month back", ["Up"], ["Styczeń"])
    listen.step("year list", ["Tab"], ["Rok wejście z opcjami", "2025"])
    listen.step("button", ["Tab"], ["SPRAWDŹ POGODĘ przycisk"])
    listen.step("lookup", ["space"],
                ["Ładowanie danych…",
                 "Dane pobrane. Temperatura minimalna minus 25,5 stopnia, maksymalna minus 10 "
                 "stopni, średnia minus 18,2 stopnia. Opad 0,0 milimetra. Wiatr 12,6 kilometra "
                 "na godzinę. Ciśnienie 1013,2 hektopaskala."],
                ["Tmin", "hPa", "km/h"])
    listen.command("fail")
    listen.step("failed lookup, the archive stands in", ["space"],
                ["Błąd serwera Meteostat (500) — dane z archiwum (pobrane 06-01-2025). "
                 "Temperatura minimalna minus 25,5 stopnia"], ["Dane pobrane"])
    listen.step("back to the year list", ["shift+Tab"], ["Rok"])
    listen.step("a year with nothing kept", ["Down"], ["2024"])
    listen.step("failed lookup, nothing kept", ["Tab", "space"],
                ["powiadomienie Błąd API: 500"], ["Temperatura", "archiwum"])
    listen.command("answer")


def the_menus(listen):
    listen.step("menu bar", ["F10"], ["Pogoda"])
    listen.step("reports view item", ["Right"], ["Raporty"])
    listen.step("settings menu", ["Right"], ["Ustawienia menu"])
    listen.step("help menu", ["Right"], ["Pomoc menu"])
    listen.step("menu closed", ["Escape", "Escape"], ["SPRAWDŹ POGODĘ przycisk"])


def the_help_windows(listen):
    listen.step("change log", ["alt+o", "l"], ["Log zmian", "Wersja 2.4"])
    listen.step("change log, next line", ["Down"], ["Dodano możliwość pobierania"])
    listen.step("change log closed", ["Escape"], ["SPRAWDŹ POGODĘ przycisk"])
    listen.step("about", ["alt+o", "o"], ["O programie", "Wersja: 2.4", "OK przycisk"])
    listen.step("about closed", ["Return"], ["SPRAWDŹ POGODĘ przycisk"])
    listen.step("newer version", ["alt+o", "a"],
                ["Dostępna nowa wersja", "9.9", "Pobierz najnowszą wersję"])
    listen.step("update pop-up closed", ["Escape"], ["SPRAWDŹ POGODĘ przycisk"])


def the_reports_view(listen):
    listen.step("to the reports view", ["F10", "Right", "Return"],
                ["Miejscowość wejście z opcjami", "Maków Mazowiecki"])
    listen.step("from day", ["Tab"], ["Od: dzień wejście z opcjami"], ["Od:  wejście"])
    listen.step("from day changes", ["Down"], ["=08"])
    listen.step("from month", ["Tab"], ["Od: miesiąc wejście z opcjami"])
    listen.step("from year", ["Tab"], ["Od: rok wejście z opcjami", "2024"])
    listen.step("to day", ["Tab"], ["Do: dzień wejście z opcjami", "=06"])
    listen.step("to day changes", ["Up"], ["=05"])
    listen.step("to month", ["Tab"], ["Do: miesiąc wejście z opcjami", "Styczeń"])
    listen.step("to year", ["Tab"], ["Do: rok wejście z opcjami", "2025"])
    listen.step("report button", ["Tab"], ["GENERUJ RAPORT PDF przycisk"])
    listen.step("summary month", ["Tab"], ["Miesiąc wejście z opcjami", "Grudzień 2024"])
    listen.step("summary month changes", ["Up"], ["Listopad 2024"], ["Grudzień"])


def the_key_dialog(listen):
    listen.step("key dialog opens by itself", [],
                ["Klucz API", "okno dialogowe"], ["Miejscowość:"], seconds=30)
    listen.step("leave it", ["Escape"], ["Miejscowość wejście z opcjami"])


def main():
    sys.stdout.reconfigure(line_buffering=True)
    orca = Orca(os.environ["ZORVA_ORCA_LOG"])
    listen = Listener(orca, None)
    orca.new_speech()

    listen.probe = start(sys.argv[1])
    try:
        the_weather_view(listen)
        the_help_windows(listen)
        the_menus(listen)
        the_reports_view(listen)
    finally:
        stop(listen.probe)

    orca.new_speech()
    listen.probe = start(sys.argv[1], "--no-key")
    try:
        the_key_dialog(listen)
    finally:
        stop(listen.probe)

    if listen.faults:
        print(f"{len(listen.faults)} fault(s)")
        return 1
    print("everything heard as it should be")
    return 0


if __name__ == "__main__":
    sys.exit(main())
