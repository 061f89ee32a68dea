<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>BatchMode</name>
    <message>
        <source>VERIFIED</source>
        <translation>GEPRÜFT</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>BEREITS AKTUELL</translation>
    </message>
    <message>
        <source>REFUSED</source>
        <translation>ABGELEHNT</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>DIFFERS</source>
        <translation>ABWEICHEND</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>write</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>read</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>  restarting; waiting for the unit to come back</source>
        <translation>  Neustart; warte, bis das Gerät zurückkommt</translation>
    </message>
    <message>
        <source>Stopping after the unit in hand has its verdict</source>
        <translation>Ende, sobald das Gerät in Arbeit sein Ergebnis hat</translation>
    </message>
    <message>
        <source>Stopping when the write has ended</source>
        <translation>Ende, sobald das Schreiben abgeschlossen ist</translation>
    </message>
    <message>
        <source>Unit %1: %2, firmware revision %3</source>
        <translation>Gerät %1: %2, Firmware-Version %3</translation>
    </message>
    <message>
        <source>  left alone: not unit %1</source>
        <translation>  nicht angetastet: nicht Gerät %1</translation>
    </message>
    <message>
        <source>  %1 %2 %</source>
        <translation>  %1 %2 %</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>Warte: %1</translation>
    </message>
    <message>
        <source>No unit within %1 s</source>
        <translation>Kein Gerät innerhalb von %1 s</translation>
    </message>
    <message>
        <source>  writing revision %1</source>
        <translation>  schreibe Version %1</translation>
    </message>
    <message>
        <source>  written</source>
        <translation>  geschrieben</translation>
    </message>
    <message>
        <source>%1 verified, %2 already current, %3 failed, %4 differ, %5 refused</source>
        <translation>%1 geprüft, %2 bereits aktuell, %3 fehlgeschlagen, %4 abweichend, %5 abgelehnt</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2); Ctrl+C ends</source>
        <translation>Warte auf Geräte (%1 Version %2); Strg+C beendet</translation>
    </message>
    <message>
        <source>No unit can be used: %1</source>
        <translation>Kein Gerät ist verwendbar: %1</translation>
    </message>
    <message>
        <source>--batch, --once, --list and --history exclude each other and --station; --verify goes with --batch or --once, not with --allow-downgrade; --count and --wait take a whole number; only --history takes an argument (a serial number).</source>
        <translation>--batch, --once, --list und --history schließen einander und --station aus; --verify geht mit --batch oder --once, nicht mit --allow-downgrade; --count und --wait erwarten eine ganze Zahl; nur --history nimmt ein Argument (eine Seriennummer).</translation>
    </message>
    <message>
        <source>  differs: writing it again</source>
        <translation>  weicht ab: wird erneut geschrieben</translation>
    </message>
    <message>
        <source>  %1: differs: writing it again</source>
        <translation>  %1: weicht ab: wird erneut geschrieben</translation>
    </message>
    <message>
        <source>  %1: restarting; waiting for the unit to come back</source>
        <translation>  %1: Neustart; warte, bis das Gerät zurückkommt</translation>
    </message>
    <message>
        <source>Units on ports %1 report serial number %2: neither is touched</source>
        <translation>Die Geräte an den Anschlüssen %1 melden die Seriennummer %2: keines wird angetastet</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is never touched</source>
        <translation>Das Gerät an Anschluss %1 hat keine verwendbare Seriennummer: es wird nie angetastet</translation>
    </message>
    <message>
        <source>Unit %1 at port %2 waits for its turn</source>
        <translation>Gerät %1 an Anschluss %2 wartet, bis es an der Reihe ist</translation>
    </message>
    <message>
        <source>Stopping after the units in hand have their verdicts</source>
        <translation>Ende, sobald die Geräte in Arbeit ihre Ergebnisse haben</translation>
    </message>
    <message>
        <source>Stopping when the writes have ended</source>
        <translation>Ende, sobald die Schreibvorgänge abgeschlossen sind</translation>
    </message>
    <message>
        <source>Unit %1 at port %2: %3, firmware revision %4</source>
        <translation>Gerät %1 an Anschluss %2: %3, Firmware-Version %4</translation>
    </message>
    <message>
        <source>  %1: %2 %3 %</source>
        <translation>  %1: %2 %3 %</translation>
    </message>
    <message>
        <source>  %1: writing revision %2</source>
        <translation>  %1: schreibe Version %2</translation>
    </message>
    <message>
        <source>  %1: written</source>
        <translation>  %1: geschrieben</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2, up to %3 at once); Ctrl+C ends</source>
        <translation>Warte auf Geräte (%1 Version %2, bis zu %3 gleichzeitig); Strg+C beendet</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [options]
Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU boot mode.
</source>
        <translation>Aufruf: %1 [Optionen]
Aktualisiert die Firmware eines Kelvaro-Blitzgeräts, das im DFU-Bootmodus über USB
angeschlossen ist.
</translation>
    </message>
    <message>
        <source>Keys in the main window:
  Escape or Q  halt the device handling (the window stays open)
  A            toggle the install button
  Ctrl+L       show or hide the log window
</source>
        <translation>Tasten im Hauptfenster:
  Esc oder Q   die Gerätebearbeitung anhalten (das Fenster bleibt offen)
  A            die Installationsschaltfläche umschalten
  Strg+L       das Protokollfenster zeigen oder verbergen
</translation>
    </message>
    <message>
        <source>%1 "%2", revision %3</source>
        <translation>%1 „%2“, Version %3</translation>
    </message>
    <message>
        <source>no firmware information found</source>
        <translation>keine Firmware-Information gefunden</translation>
    </message>
    <message>
        <source>Report bugs at %1
</source>
        <extracomment>%1: the address where bugs are reported</extracomment>
        <translation>Fehler bitte melden unter %1
</translation>
    </message>
    <message>
        <source>Carried tool: %1
</source>
        <translation>Mitgeführtes Werkzeug: %1
</translation>
    </message>
    <message>
        <source>DFU tool: %1, the system's (not carried); proven with %2
</source>
        <translation>DFU-Werkzeug: %1, das des Systems (nicht mitgeführt); erprobt mit %2
</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source>  %1 (carried): GPL-2.0-or-later
</source>
        <translation>  %1 (mitgeführt): GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>  dfu-util (not carried, run from %1): GPL-2.0-or-later
</source>
        <translation>  dfu-util (nicht mitgeführt, ausgeführt aus %1): GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>kelvaro-upgrade %1
Embedded firmware: %2
%3Licences:
  kelvaro-upgrade's own code: not stated yet by its maintainers
%4  Cantarell fonts (carried as KelvaroSans): OFL-1.1
The copyright and licence texts are in the copyright file of its documentation
(share/doc/kelvaro-upgrade/copyright).
</source>
        <translation>kelvaro-upgrade %1
Eingebettete Firmware: %2
%3Lizenzen:
  Der eigene Code von kelvaro-upgrade: von seinen Betreuern noch nicht angegeben
%4  Cantarell-Schriften (mitgeführt als KelvaroSans): OFL-1.1
Die Urheberrechts- und Lizenztexte stehen in der copyright-Datei seiner Dokumentation
(share/doc/kelvaro-upgrade/copyright).
</translation>
    </message>
    <message>
        <source>--%1 "%2": not a whole number.</source>
        <translation>--%1 „%2“: keine ganze Zahl.</translation>
    </message>
    <message>
        <source>--%1 %2: give at least 1 (leave --%1 out for no limit).</source>
        <translation>--%1 %2: mindestens 1 angeben (ohne --%1 gibt es keine Grenze).</translation>
    </message>
    <message>
        <source>--station: the window's station mode does not go with %1.</source>
        <translation>--station: der Prüfplatzmodus des Fensters passt nicht zu %1.</translation>
    </message>
    <message>
        <source>--beep: only with --station.</source>
        <translation>--beep: nur mit --station.</translation>
    </message>
    <message>
        <source>--count %1: --once handles one unit; --batch --count %1 handles several.</source>
        <translation>--count %1: --once bearbeitet ein Gerät; --batch --count %1 bearbeitet mehrere.</translation>
    </message>
    <message>
        <source>--count %1: only with --batch.</source>
        <translation>--count %1: nur mit --batch.</translation>
    </message>
    <message>
        <source>--wait %1: only with --batch or --once.</source>
        <translation>--wait %1: nur mit --batch oder --once.</translation>
    </message>
    <message>
        <source>--allow-downgrade: only with --batch or --once (the window asks before each downgrade).</source>
        <translation>--allow-downgrade: nur mit --batch oder --once (das Fenster fragt vor jedem Downgrade).</translation>
    </message>
    <message>
        <source>--serial "": give the serial number of a unit (hexadecimal digits).</source>
        <translation>--serial „“: geben Sie die Seriennummer eines Geräts an (Hexadezimalziffern).</translation>
    </message>
    <message>
        <source>--serial "%1": a serial number is made of hexadecimal digits (0-9, A-F) only.</source>
        <translation>--serial „%1“: eine Seriennummer besteht nur aus Hexadezimalziffern (0-9, A-F).</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Optionen:</translation>
    </message>
    <message>
        <source>Command line modes (no display needed):</source>
        <translation>Befehlszeilenmodi (ohne Bildschirm):</translation>
    </message>
    <message>
        <source>  Only units of the carried product with an older revision are written;
  blank, foreign and unreadable units are never written. Standard output
  has one JSON object per line. A write is never cut short: after Ctrl+C
  or SIGTERM the unit being written is finished and verified first.
  Exit codes: 0 every unit verified or already current, 1 bad command
  line or start-up failure, 2 a write or read-back failed or a written
  unit was not verified, 3 a unit's firmware read back different from
  the carried image, 4 a unit was refused, 6 units are there but none
  can be used (no USB permission, an unusable serial number, only
  foreign devices, the tool cannot run), 5 no unit within --wait, 128+N
  signal N before any unit; the first that applies, each unit counted by
  its worst verdict. --list and --history print plain lines when
  standard output is a terminal.</source>
        <translation>  Geschrieben werden nur Geräte des mitgeführten Produkts mit älterer Version;
  leere, fremde und unlesbare Geräte werden nie geschrieben. Die Standardausgabe
  enthält ein JSON-Objekt pro Zeile. Ein Schreibvorgang wird nie abgebrochen:
  nach Strg+C oder SIGTERM wird das Gerät in Arbeit zuerst fertig geschrieben
  und geprüft.
  Exit-Codes: 0 jedes Gerät geprüft oder bereits aktuell, 1 falsche Befehlszeile
  oder Startfehler, 2 Schreiben oder Zurücklesen fehlgeschlagen oder ein
  geschriebenes Gerät nicht geprüft, 3 die zurückgelesene Firmware eines Geräts
  weicht vom mitgeführten Abbild ab, 4 ein Gerät wurde abgelehnt, 6 Geräte sind
  da, aber keines ist verwendbar (keine USB-Berechtigung, eine unbrauchbare
  Seriennummer, nur fremde Geräte, das Werkzeug läuft nicht), 5 kein Gerät
  innerhalb von --wait, 128+N Signal N vor jedem Gerät; es gilt der erste
  zutreffende, jedes Gerät mit seinem schlechtesten Ergebnis gezählt. --list
  und --history geben einfache Zeilen aus, wenn die Standardausgabe ein
  Terminal ist.</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SEKUNDEN</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NAME</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>ORDNER</translation>
    </message>
    <message>
        <source>[SERIAL]</source>
        <translation>[SERIE]</translation>
    </message>
    <message>
        <source>Use simulated device interaction.</source>
        <translation>Ein simuliertes Gerät statt eines echten verwenden.</translation>
    </message>
    <message>
        <source>Disable use of simulated device interaction.</source>
        <translation>Kein simuliertes Gerät verwenden.</translation>
    </message>
    <message>
        <source>Enable use of log window (open it with Ctrl-l)</source>
        <translation>Das Protokollfenster verwenden (öffnen mit Strg+L).</translation>
    </message>
    <message>
        <source>Station mode: an older unit of the product is written without a click, with a large verdict and a tally.</source>
        <translation>Stationsmodus: ein älteres Gerät des Produkts wird ohne Klick geschrieben, mit großem Ergebnis und einer Zählung.</translation>
    </message>
    <message>
        <source>With --station: a sound at each verdict.</source>
        <translation>Mit --station: ein Ton bei jedem Ergebnis.</translation>
    </message>
    <message>
        <source>With --station or --batch: write up to N units (1 to 8) side by side, one per USB port. 1 (the default): one unit at a time.</source>
        <translation>Mit --station oder --batch: bis zu N Geräte (1 bis 8) nebeneinander schreiben, eines je USB-Anschluss. 1 (Vorgabe): ein Gerät nach dem anderen.</translation>
    </message>
    <message>
        <source>Watch DIR for USB devices coming and going instead of the system's folder; empty: list them at a fixed pace.</source>
        <translation>ORDNER statt des Systemordners auf kommende und gehende USB-Geräte beobachten; leer: in festem Takt auflisten.</translation>
    </message>
    <message>
        <source>One unit after another until Ctrl+C or SIGTERM.</source>
        <translation>Ein Gerät nach dem anderen bis Strg+C oder SIGTERM.</translation>
    </message>
    <message>
        <source>One unit, then exit.</source>
        <translation>Ein Gerät, dann Ende.</translation>
    </message>
    <message>
        <source>With --batch: end after N units.</source>
        <translation>Mit --batch: nach N Geräten enden.</translation>
    </message>
    <message>
        <source>End when no unit comes within SECONDS (counted from the start or from the last verdict).</source>
        <translation>Enden, wenn innerhalb von SEKUNDEN kein Gerät kommt (ab dem Start oder ab dem letzten Ergebnis).</translation>
    </message>
    <message>
        <source>Write only the unit with serial number S.</source>
        <translation>Nur das Gerät mit der Seriennummer S schreiben.</translation>
    </message>
    <message>
        <source>Also write units that carry a newer revision.</source>
        <translation>Auch Geräte schreiben, die eine neuere Version tragen.</translation>
    </message>
    <message>
        <source>With --batch or --once: read each unit of the product back and compare it, never write.</source>
        <translation>Mit --batch oder --once: jedes Gerät des Produkts zurücklesen und vergleichen, nie schreiben.</translation>
    </message>
    <message>
        <source>The bench's name in the JSON lines and the record (default: the host name).</source>
        <translation>Der Name des Prüfplatzes in den JSON-Zeilen und in der Aufzeichnung (Vorgabe: der Rechnername).</translation>
    </message>
    <message>
        <source>One line per DFU device present: serial number, product, revision, USB port, whether it can be used and why not. Writes nothing.</source>
        <translation>Eine Zeile je vorhandenem DFU-Gerät: Seriennummer, Produkt, Version, USB-Anschluss, ob es verwendbar ist und warum nicht. Schreibt nichts.</translation>
    </message>
    <message>
        <source>The record's lines of one unit, or of all, newest last.</source>
        <translation>Die Zeilen der Aufzeichnung zu einem Gerät oder zu allen, die neueste zuletzt.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe zeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the versions of the program, the embedded firmware and the carried dfu-util, and exit.</source>
        <translation>Die Versionen des Programms, der eingebetteten Firmware und des mitgeführten dfu-util zeigen und beenden.</translation>
    </message>
    <message>
        <source>--parallel %1: give 1 to 8 units side by side.</source>
        <translation>--parallel %1: 1 bis 8 Geräte nebeneinander angeben.</translation>
    </message>
    <message>
        <source>--parallel %1: only with --station or --batch.</source>
        <translation>--parallel %1: nur mit --station oder --batch.</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The record has no lines.</source>
        <translation>Die Aufzeichnung hat keine Zeilen.</translation>
    </message>
    <message>
        <source>The record has no line of unit %1.</source>
        <translation>Die Aufzeichnung hat keine Zeile zu Gerät %1.</translation>
    </message>
</context>
<context>
    <name>ListMode</name>
    <message>
        <source>%1  %2  revision %3  port %4  %5</source>
        <translation>%1  %2  Version %3  Anschluss %4  %5</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>verwendbar</translation>
    </message>
    <message>
        <source>not usable: %1</source>
        <translation>nicht verwendbar: %1</translation>
    </message>
    <message>
        <source>No device can be listed: %1</source>
        <translation>Keine Geräte lassen sich auflisten: %1</translation>
    </message>
    <message>
        <source>No DFU device found.</source>
        <translation>Kein DFU-Gerät gefunden.</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>Debug: %1</source>
        <translation>Debug: %1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>CRITICAL: %1</source>
        <translation>KRITISCH: %1</translation>
    </message>
    <message>
        <source>FATAL: %1</source>
        <translation>FATAL: %1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>leeren</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>Ausgabe speichern</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>Protokoll verbergen</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Protokollausgabe speichern</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Textdateien (*.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;cannot be opened for writing.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Die Datei '%1'&lt;br/&gt;kann nicht zum Schreiben geöffnet werden.&lt;br/&gt;&lt;br/&gt;Die Protokollausgabe wurde &lt;b&gt;nicht&lt;/b&gt; gespeichert!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;could not be written completely.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Die Datei '%1'&lt;br/&gt;konnte nicht vollständig geschrieben werden.&lt;br/&gt;&lt;br/&gt;Die Protokollausgabe wurde &lt;b&gt;nicht&lt;/b&gt; gespeichert!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>kelvaro-upgrade log</source>
        <translation>kelvaro-upgrade – Protokoll</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Protokoll</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Writes the firmware this program carries to the connected unit. Tab moves the focus to it; Space or Enter presses it.</source>
        <translation>Schreibt die Firmware, die dieses Programm mitführt, auf das angeschlossene Gerät. Tab setzt den Fokus darauf; Leertaste oder Eingabetaste drückt sie.</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>several units are connected; none is touched until only one is</source>
        <translation>mehrere Geräte sind angeschlossen; keines wird angetastet, bis nur noch eines da ist</translation>
    </message>
    <message>
        <source>a unit cannot be opened (no permission to use it over USB)</source>
        <translation>ein Gerät lässt sich nicht öffnen (keine Berechtigung für das USB-Gerät)</translation>
    </message>
    <message>
        <source>a DFU device that is not a supported unit is connected</source>
        <translation>ein DFU-Gerät ist angeschlossen, das kein unterstütztes Gerät ist</translation>
    </message>
    <message>
        <source>the DFU tool could not list the devices</source>
        <translation>das DFU-Werkzeug konnte die Geräte nicht auflisten</translation>
    </message>
    <message>
        <source>the DFU tool did not answer in time</source>
        <translation>das DFU-Werkzeug hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the DFU tool may not be run (no permission to execute it)</source>
        <translation>das DFU-Werkzeug darf nicht ausgeführt werden (keine Ausführungsberechtigung)</translation>
    </message>
    <message>
        <source>several units report the same serial number; none is touched</source>
        <translation>mehrere Geräte melden dieselbe Seriennummer; keines wird angetastet</translation>
    </message>
    <message>
        <source>a unit's serial number does not identify it</source>
        <translation>die Seriennummer eines Geräts identifiziert es nicht</translation>
    </message>
    <message>
        <source>blank identity</source>
        <translation>leere Identität</translation>
    </message>
    <message>
        <source>other product</source>
        <translation>anderes Produkt</translation>
    </message>
    <message>
        <source>identity unreadable</source>
        <translation>Identität nicht lesbar</translation>
    </message>
    <message>
        <source>written, but the unit did not come back in DFU mode to be verified</source>
        <translation>geschrieben, aber das Gerät ist nicht im DFU-Modus zurückgekommen, um geprüft zu werden</translation>
    </message>
    <message>
        <source>the firmware read back differs from the carried image</source>
        <translation>die zurückgelesene Firmware weicht vom mitgeführten Abbild ab</translation>
    </message>
    <message>
        <source>the unit changed before the request was carried out</source>
        <translation>das Gerät hat sich geändert, bevor der Auftrag ausgeführt wurde</translation>
    </message>
    <message>
        <source>the unit came back without readable firmware</source>
        <translation>das Gerät ist ohne lesbare Firmware zurückgekommen</translation>
    </message>
    <message>
        <source>the unit could not be opened (no permission to use it over USB)</source>
        <translation>das Gerät ließ sich nicht öffnen (keine Berechtigung für das USB-Gerät)</translation>
    </message>
    <message>
        <source>the DFU tool could not be run</source>
        <translation>das DFU-Werkzeug konnte nicht ausgeführt werden</translation>
    </message>
    <message>
        <source>the unit was not found when the write began</source>
        <translation>das Gerät wurde zu Beginn des Schreibens nicht gefunden</translation>
    </message>
    <message>
        <source>the unit could not write its flash memory</source>
        <translation>das Gerät konnte seinen Flash-Speicher nicht beschreiben</translation>
    </message>
    <message>
        <source>the unit could not erase its flash memory</source>
        <translation>das Gerät konnte seinen Flash-Speicher nicht löschen</translation>
    </message>
    <message>
        <source>the unit did not answer in time</source>
        <translation>das Gerät hat nicht rechtzeitig geantwortet</translation>
    </message>
    <message>
        <source>the DFU tool reported an error</source>
        <translation>das DFU-Werkzeug hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <source>the working folder has no room for it (is the disk full?)</source>
        <translation>im Arbeitsordner ist kein Platz dafür (ist der Datenträger voll?)</translation>
    </message>
    <message>
        <source>the unit stopped answering</source>
        <translation>das Gerät hat aufgehört zu antworten</translation>
    </message>
    <message>
        <source>it is now a %1, not a %2</source>
        <translation>es ist jetzt ein %1, kein %2</translation>
    </message>
    <message>
        <source>unit of type %1</source>
        <translation>Gerät vom Typ %1</translation>
    </message>
    <message>
        <source>the unit came back with firmware revision "%1" instead of "%2"</source>
        <translation>das Gerät ist mit Firmware-Version „%1“ statt „%2“ zurückgekommen</translation>
    </message>
    <message>
        <source>the unit carries revision %1, newer than %2; --allow-downgrade writes it</source>
        <translation>das Gerät trägt Version %1, neuer als %2; --allow-downgrade schreibt es</translation>
    </message>
    <message>
        <source>read-back failed: %1</source>
        <translation>Zurücklesen fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>Schreiben fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>its identity is now blank</source>
        <translation>seine Identität ist jetzt leer</translation>
    </message>
    <message>
        <source>its identity was blank and is not any more</source>
        <translation>seine Identität war leer und ist es nicht mehr</translation>
    </message>
    <message>
        <source>its identity bytes have changed</source>
        <translation>seine Identitätsbytes haben sich geändert</translation>
    </message>
    <message>
        <source>its identity could not be read again</source>
        <translation>seine Identität konnte nicht erneut gelesen werden</translation>
    </message>
    <message>
        <source>the unit is being handled by another program</source>
        <translation>das Gerät wird von einem anderen Programm bearbeitet</translation>
    </message>
    <message>
        <source>its identity cannot be read</source>
        <translation>seine Identität lässt sich nicht lesen</translation>
    </message>
    <message>
        <source>not in DFU mode</source>
        <translation>nicht im DFU-Modus</translation>
    </message>
    <message>
        <source>its serial number does not identify it</source>
        <translation>seine Seriennummer identifiziert es nicht</translation>
    </message>
    <message>
        <source>another unit reports the same serial number</source>
        <translation>ein anderes Gerät meldet dieselbe Seriennummer</translation>
    </message>
    <message>
        <source>it does not show the unit's four memory areas</source>
        <translation>es zeigt nicht die vier Speicherbereiche des Geräts</translation>
    </message>
    <message>
        <source>no permission to open it over USB</source>
        <translation>keine Berechtigung, es über USB zu öffnen</translation>
    </message>
    <message>
        <source>the serial number cannot name a lock file</source>
        <translation>die Seriennummer taugt nicht als Name einer Sperrdatei</translation>
    </message>
    <message>
        <source>there is no runtime directory for the unit's lock</source>
        <translation>es gibt kein Laufzeitverzeichnis für die Sperre des Geräts</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program (process %2)</source>
        <translation>Gerät %1 wird von einem anderen Programm bearbeitet (Prozess %2)</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program</source>
        <translation>Gerät %1 wird von einem anderen Programm bearbeitet</translation>
    </message>
    <message>
        <source>the unit's lock file %1 cannot be opened: %2</source>
        <translation>die Sperrdatei %1 des Geräts lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>the unit's lock cannot be taken: %1</source>
        <translation>die Sperre des Geräts lässt sich nicht setzen: %1</translation>
    </message>
    <message>
        <source>another product: this program carries firmware for the %1</source>
        <translation>anderes Produkt: dieses Programm führt Firmware für den %1 mit</translation>
    </message>
    <message>
        <source>not a supported unit (USB id %1, release %2)</source>
        <translation>kein unterstütztes Gerät (USB-ID %1, Release %2)</translation>
    </message>
    <message>
        <source>the unit was disconnected during the write: its firmware is incomplete</source>
        <translation>das Gerät wurde während des Schreibens getrennt: seine Firmware ist unvollständig</translation>
    </message>
    <message>
        <source>the unit was disconnected during the read-back</source>
        <translation>das Gerät wurde während des Zurücklesens getrennt</translation>
    </message>
    <message>
        <source>the unit stopped answering during the write</source>
        <translation>das Gerät antwortete während des Schreibens nicht mehr</translation>
    </message>
    <message>
        <source>the unit refused the write</source>
        <translation>das Gerät hat das Schreiben verweigert</translation>
    </message>
    <message>
        <source>the unit refused the read-back</source>
        <translation>das Gerät hat das Zurücklesen verweigert</translation>
    </message>
    <message>
        <source>the unit was not found when the read-back began</source>
        <translation>das Gerät wurde beim Beginn des Zurücklesens nicht gefunden</translation>
    </message>
    <message>
        <source>another DFU device was connected beside the unit</source>
        <translation>neben dem Gerät war ein weiteres DFU-Gerät angeschlossen</translation>
    </message>
    <message>
        <source>the unit came back, but its firmware information could not be read</source>
        <translation>das Gerät ist zurückgekommen, aber seine Firmware-Informationen konnten nicht gelesen werden</translation>
    </message>
    <message>
        <source>only part of the firmware arrived (%1 of %2 bytes)</source>
        <translation>nur ein Teil der Firmware kam an (%1 von %2 Bytes)</translation>
    </message>
    <message>
        <source>its firmware changed since it was read (now revision "%1", read as "%2")</source>
        <translation>seine Firmware hat sich seit dem Lesen geändert (jetzt Version „%1“, gelesen als „%2“)</translation>
    </message>
    <message>
        <source>unit %1 is not handled: %2</source>
        <translation>Gerät %1 wird nicht bearbeitet: %2</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit, at USB port %3</source>
        <translation>ein DFU-Gerät %1, das kein %2-Gerät ist, am USB-Anschluss %3</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit</source>
        <translation>ein DFU-Gerät %1, das kein %2-Gerät ist</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports the serial number "%3"</source>
        <translation>ein DFU-Gerät %1 am USB-Anschluss %2, das die Seriennummer „%3“ meldet</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports no serial number</source>
        <translation>ein DFU-Gerät %1 am USB-Anschluss %2, das keine Seriennummer meldet</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports the serial number "%2"</source>
        <translation>ein DFU-Gerät %1, das die Seriennummer „%2“ meldet</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports no serial number</source>
        <translation>ein DFU-Gerät %1, das keine Seriennummer meldet</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2</source>
        <translation>ein DFU-Gerät %1 am USB-Anschluss %2</translation>
    </message>
    <message>
        <source>a DFU device %1</source>
        <translation>ein DFU-Gerät %1</translation>
    </message>
    <message>
        <source>the DFU device %1 (USB device number %2)</source>
        <translation>das DFU-Gerät %1 (USB-Gerätenummer %2)</translation>
    </message>
    <message>
        <source>the DFU device %1</source>
        <translation>das DFU-Gerät %1</translation>
    </message>
    <message>
        <source>it carries an older firmware revision</source>
        <translation>es trägt eine ältere Firmware-Version</translation>
    </message>
    <message>
        <source>its flash holds no firmware</source>
        <translation>sein Flash-Speicher enthält keine Firmware</translation>
    </message>
    <message>
        <source>its firmware is known to be incomplete</source>
        <translation>seine Firmware ist bekanntermaßen unvollständig</translation>
    </message>
    <message>
        <source>the write was confirmed</source>
        <translation>das Schreiben wurde bestätigt</translation>
    </message>
    <message>
        <source>the write of a unit without identity was asked for</source>
        <translation>das Schreiben eines Geräts ohne Identität wurde verlangt</translation>
    </message>
    <message>
        <source>it is not the unit with the serial number asked for</source>
        <translation>es ist nicht das Gerät mit der verlangten Seriennummer</translation>
    </message>
    <message>
        <source>its identity is blank</source>
        <translation>seine Identität ist leer</translation>
    </message>
    <message>
        <source>it is another product</source>
        <translation>es ist ein anderes Produkt</translation>
    </message>
    <message>
        <source>its firmware could not be read (disconnect and reconnect it in DFU mode to read it again)</source>
        <translation>seine Firmware konnte nicht gelesen werden (trennen Sie es und schließen Sie es im DFU-Modus wieder an, um sie erneut zu lesen)</translation>
    </message>
    <message>
        <source>it carries this firmware revision already</source>
        <translation>es trägt diese Firmware-Version bereits</translation>
    </message>
    <message>
        <source>it carries a newer firmware revision</source>
        <translation>es trägt eine neuere Firmware-Version</translation>
    </message>
    <message>
        <source>its firmware revision cannot be compared with the carried one</source>
        <translation>seine Firmware-Version lässt sich nicht mit der mitgeführten vergleichen</translation>
    </message>
    <message>
        <source>its flash holds firmware that is not this product's</source>
        <translation>sein Flash-Speicher enthält Firmware, die nicht zu diesem Produkt gehört</translation>
    </message>
    <message>
        <source>a %1 unit</source>
        <translation>einem %1-Gerät</translation>
    </message>
    <message>
        <source>an %1 unit</source>
        <translation>einem %1-Gerät</translation>
    </message>
    <message>
        <source>a unit of unknown type</source>
        <translation>einem Gerät unbekannten Typs</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>Firmware wird aktualisiert</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Zurücklesen und Prüfen</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Fertig. USB-Kabel trennen.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Firmware weicht ab</translation>
    </message>
    <message>
        <source>The unit %1 carries firmware version %2, which is newer than version %3 that this program carries.

Write the older version %3 anyway?</source>
        <translation>Das Gerät %1 trägt die Firmware-Version %2, die neuer ist als die Version %3, die dieses Programm mitführt.

Die ältere Version %3 trotzdem schreiben?</translation>
    </message>
    <message>
        <source>the program is ending without its window (the display connection was lost?).</source>
        <translation>das Programm endet ohne sein Fenster (wurde die Verbindung zum Bildschirm getrennt?).</translation>
    </message>
    <message>
        <source>the firmware write of unit %1 goes on without the program; the unit was NOT verified. Keep it connected for a minute, then start the program again with the unit in DFU mode to verify it.</source>
        <translation>das Schreiben der Firmware auf Gerät %1 läuft ohne das Programm weiter; das Gerät wurde NICHT geprüft. Lassen Sie es eine Minute lang angeschlossen und starten Sie das Programm dann mit dem Gerät im DFU-Modus erneut, um es zu prüfen.</translation>
    </message>
    <message>
        <source>(serial unknown)</source>
        <translation>(Seriennummer unbekannt)</translation>
    </message>
    <message>
        <source>the working directory %1 is left to the write; remove it once the write has ended.</source>
        <translation>das Arbeitsverzeichnis %1 bleibt dem Schreibvorgang überlassen; löschen Sie es, wenn das Schreiben beendet ist.</translation>
    </message>
    <message>
        <source>The window's settings have no text "status_noDev".</source>
        <translation>In den Einstellungen des Fensters fehlt der Text „status_noDev“.</translation>
    </message>
    <message>
        <source>Written. The unit restarts</source>
        <translation>Geschrieben. Das Gerät startet neu</translation>
    </message>
    <message>
        <source>The unit %1: %2.

Write version %3 anyway?</source>
        <translation>Das Gerät %1: %2.

Trotzdem Version %3 schreiben?</translation>
    </message>
    <message>
        <source>Write anyway?</source>
        <translation>Trotzdem schreiben?</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program cannot start.</source>
        <translation>Das Programm kann nicht starten.</translation>
    </message>
    <message>
        <source>Cannot create the working directory "%1": %2. Set TMPDIR to an existing, writable directory.</source>
        <translation>Das Arbeitsverzeichnis „%1“ kann nicht angelegt werden: %2. Setzen Sie TMPDIR auf ein vorhandenes, beschreibbares Verzeichnis.</translation>
    </message>
    <message>
        <source>Cannot fill the working directory "%1": %2. Free some space there or set TMPDIR to another directory.</source>
        <translation>Das Arbeitsverzeichnis „%1“ kann nicht gefüllt werden: %2. Schaffen Sie dort Platz oder setzen Sie TMPDIR auf ein anderes Verzeichnis.</translation>
    </message>
    <message>
        <source>Cannot mark "%1" executable in the working directory "%2".</source>
        <translation>„%1“ kann im Arbeitsverzeichnis „%2“ nicht ausführbar gemacht werden.</translation>
    </message>
    <message>
        <source>%1 Try --help.</source>
        <extracomment>%1 is Qt's own sentence about the option</extracomment>
        <translation>%1 Siehe --help.</translation>
    </message>
    <message>
        <source>%1. Without a display, upgrade units from the command line with --batch (one unit after another) or --once (one unit), or see the connected units with --list; --help lists every option.</source>
        <extracomment>%1: why no window can be opened</extracomment>
        <translation>%1. Ohne Bildschirm aktualisieren Sie Geräte über die Befehlszeile mit --batch (ein Gerät nach dem anderen) oder --once (ein Gerät), oder zeigen die angeschlossenen Geräte mit --list; --help nennt jede Option.</translation>
    </message>
    <message>
        <source>there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>es gibt keinen Bildschirm, auf dem sich das Fenster öffnen ließe (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)</translation>
    </message>
    <message>
        <source>cannot open the window on the display%1 (%2)</source>
        <extracomment>%1: the display's name in quotes, or nothing; %2: the window system's own words</extracomment>
        <translation>das Fenster lässt sich auf dem Bildschirm%1 nicht öffnen (%2)</translation>
    </message>
    <message>
        <source>this program</source>
        <translation>dieses Programm</translation>
    </message>
    <message>
        <source>Simulator mode (-s) needs the program in its build tree, where the emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in the source tree); %1 is not in one, and the emulated unit is never installed.</source>
        <extracomment>%1: the program's path</extracomment>
        <translation>Der Simulatormodus (-s) braucht das Programm in seinem Build-Verzeichnis, wo das emulierte Gerät gebaut wird (build/src/kelvaro-upgrade, oder ./run.sh -s im Quellverzeichnis); %1 liegt nicht in einem, und das emulierte Gerät wird nie installiert.</translation>
    </message>
</context>
<context>
    <name>StationBoard</name>
    <message>
        <source>last unit at port %1: %2 left before a verdict</source>
        <translation>letztes Gerät an Anschluss %1: %2 ging vor einem Ergebnis</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3</source>
        <translation>letztes Gerät an Anschluss %1: %2 %3</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3 (%4)</source>
        <translation>letztes Gerät an Anschluss %1: %2 %3 (%4)</translation>
    </message>
</context>
<context>
    <name>StationMode</name>
    <message>
        <source>%1, revision %2</source>
        <translation>%1, Version %2</translation>
    </message>
    <message>
        <source>Unit %1 was already verified in this session. Is this the same unit again?</source>
        <translation>Gerät %1 wurde in dieser Sitzung bereits geprüft. Ist es dasselbe Gerät noch einmal?</translation>
    </message>
    <message>
        <source>Unit %1 was already verified before (see the record). Is this the same unit again?</source>
        <translation>Gerät %1 wurde bereits früher geprüft (siehe Aufzeichnung). Ist es dasselbe Gerät noch einmal?</translation>
    </message>
    <message>
        <source>last unit %1: %2 (%3)</source>
        <translation>letztes Gerät %1: %2 (%3)</translation>
    </message>
    <message>
        <source>last unit %1 left before a verdict</source>
        <translation>letztes Gerät %1 ging vor einem Ergebnis</translation>
    </message>
    <message>
        <source>revision %1: writing</source>
        <translation>Version %1: wird geschrieben</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>wird zurückgelesen</translation>
    </message>
    <message>
        <source>writing: do not unplug</source>
        <translation>wird geschrieben: nicht abziehen</translation>
    </message>
    <message>
        <source>restarting: do not unplug</source>
        <translation>startet neu: nicht abziehen</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>revision %1, not written</source>
        <translation>Version %1, nicht geschrieben</translation>
    </message>
    <message>
        <source>Verified %1   Failed %2   Already current %3   Refused %4</source>
        <translation>Geprüft %1   Fehler %2   Aktuell %3   Abgelehnt %4</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Tally</source>
        <translation>Zählung</translation>
    </message>
    <message>
        <source>its last write did not end: writing it again</source>
        <translation>sein letztes Schreiben wurde nicht beendet: wird erneut geschrieben</translation>
    </message>
    <message>
        <source>the firmware differs: writing it again</source>
        <translation>die Firmware weicht ab: wird erneut geschrieben</translation>
    </message>
    <message>
        <source>reading the unit</source>
        <translation>Gerät wird gelesen</translation>
    </message>
    <message>
        <source>Already verified in this session: the same unit again?</source>
        <translation>In dieser Sitzung bereits geprüft: dasselbe Gerät noch einmal?</translation>
    </message>
    <message>
        <source>Already verified before (see the record): the same unit again?</source>
        <translation>Bereits früher geprüft (siehe Aufzeichnung): dasselbe Gerät noch einmal?</translation>
    </message>
    <message>
        <source>Halted: no further unit is followed. Close the window and start the program again to go on.</source>
        <translation>Angehalten: es wird kein weiteres Gerät verfolgt. Schließen Sie das Fenster und starten Sie das Programm neu, um fortzufahren.</translation>
    </message>
    <message>
        <source>Two units report serial %1 (ports %2): neither is touched.</source>
        <translation>Zwei Geräte melden die Seriennummer %1 (Anschlüsse %2): keines wird angetastet.</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is not touched.</source>
        <translation>Das Gerät an Anschluss %1 hat keine verwendbare Seriennummer: es wird nicht angetastet.</translation>
    </message>
    <message>
        <source>%1 at port %2</source>
        <translation>%1 an Anschluss %2</translation>
    </message>
    <message>
        <source>Waiting for a free place: %1.</source>
        <translation>Wartet auf einen freien Platz: %1.</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Port %1</source>
        <translation>Anschluss %1</translation>
    </message>
    <message>
        <source>Unit at port %1</source>
        <translation>Gerät an Anschluss %1</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>wird gelöscht</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>wird geschrieben</translation>
    </message>
    <message>
        <source>%1 %2 %</source>
        <extracomment>%1 the phase (erasing, writing, reading back), %2 the percentage</extracomment>
        <translation>%1 %2 %</translation>
    </message>
</context>
<context>
    <name>StationVerdict</name>
    <message>
        <source>CONNECT A UNIT</source>
        <translation>GERÄT ANSCHLIESSEN</translation>
    </message>
    <message>
        <source>WORKING</source>
        <translation>IN ARBEIT</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>BESTANDEN</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>BEREITS AKTUELL</translation>
    </message>
    <message>
        <source>NOT THIS PRODUCT</source>
        <translation>NICHT DIESES PRODUKT</translation>
    </message>
    <message>
        <source>NOT WRITTEN</source>
        <translation>NICHT GESCHRIEBEN</translation>
    </message>
    <message>
        <source>HELD BACK</source>
        <translation>ZURÜCKGEHALTEN</translation>
    </message>
</context>
<context>
    <name>UnitAccounts</name>
    <message>
        <source>Unit %1: the firmware write did not end; the unit was not verified.</source>
        <translation>Gerät %1: das Schreiben der Firmware wurde nicht beendet; das Gerät wurde nicht geprüft.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware was written but not verified. Put it into DFU mode and start the program again to verify it.</source>
        <translation>Gerät %1: die Firmware wurde geschrieben, aber nicht geprüft. Bringen Sie es in den DFU-Modus und starten Sie das Programm erneut, um es zu prüfen.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware write failed: %2.</source>
        <translation>Gerät %1: das Schreiben der Firmware ist fehlgeschlagen: %2.</translation>
    </message>
</context>
<context>
    <name>settings_GUI</name>
    <message>
        <source>&lt;span style="font-size:20pt"&gt;
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;Firmware upgrade&lt;/span&gt;
&lt;br&gt;
&lt;span style="font-weight:bold"&gt;%1&lt;/span&gt;
&lt;/span&gt;</source>
        <comment>2</comment>
        <extracomment>%1: the product's full model name (Kelvaro K30)</extracomment>
        <translation>&lt;span style="font-size:20pt"&gt;
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;Firmware-Upgrade&lt;/span&gt;
&lt;br&gt;
&lt;span style="font-weight:bold"&gt;%1&lt;/span&gt;
&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:20pt"&gt;
Firmware version:
&lt;br&gt;
%1&lt;/span&gt;</source>
        <comment>4</comment>
        <extracomment>%1: the firmware revision the program carries (24)</extracomment>
        <translation>&lt;span style="font-size:20pt"&gt;
Firmware-Version:
&lt;br&gt;
%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <comment>5</comment>
        <translation>Folgen Sie den Schritten unten,
um Ihr Produkt zu aktualisieren.</translation>
    </message>
    <message>
        <source>1. Turn off the device</source>
        <comment>7a</comment>
        <translation>1. Gerät ausschalten</translation>
    </message>
    <message>
        <source>2. Hold the rightmost button
    under the display while
    pushing the TEST button
    for 1 second</source>
        <comment>7b</comment>
        <translation>2. Die rechte Taste unter dem
    Display gedrückt halten und
    dabei die TEST-Taste
    1 Sekunde lang drücken</translation>
    </message>
    <message>
        <source>3. Connect USB cable</source>
        <comment>9</comment>
        <translation>3. USB-Kabel anschließen</translation>
    </message>
    <message>
        <source>4. Click here to start upgrade</source>
        <comment>8b2</comment>
        <translation>4. Upgrade hier starten</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB cable must have a 'Micro B' plug and a 'Type A' plug.&lt;/span&gt;</source>
        <comment>status_noDev</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das USB-Kabel muss einen „Micro-B“-Stecker und einen „Typ-A“-Stecker haben.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected until this message changes.&lt;/span&gt;</source>
        <comment>status_finishingWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das Schreiben der Firmware wird abgeschlossen. Lassen Sie das Gerät angeschlossen, bis sich diese Meldung ändert.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected: the program ends when the write is done.&lt;/span&gt;</source>
        <comment>status_finishingWriteQuit</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das Schreiben der Firmware wird abgeschlossen. Lassen Sie das Gerät angeschlossen: das Programm endet, wenn das Schreiben fertig ist.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the window no longer follows the unit. Close it and start the program again to upgrade.&lt;/span&gt;</source>
        <comment>status_halted</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Angehalten: das Fenster verfolgt das Gerät nicht mehr. Schließen Sie es und starten Sie das Programm erneut, um zu aktualisieren.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted after the firmware write of unit %1: it was written but not verified. Start the program again with the unit in DFU mode to have it verified.&lt;/span&gt;</source>
        <comment>status_haltedAfterWrite</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Angehalten nach dem Schreiben der Firmware auf Gerät %1: es wurde geschrieben, aber nicht geprüft. Starten Sie das Programm erneut mit dem Gerät im DFU-Modus, um es prüfen zu lassen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
More than one unit in DFU mode is connected. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_multipleUnits</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Mehr als ein Gerät im DFU-Modus ist angeschlossen. Trennen Sie alle bis auf eines.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB tool does not answer. Unplug the unit, and any other USB device that may hang, then connect the unit again.&lt;/span&gt;</source>
        <comment>status_noAnswer</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das USB-Werkzeug antwortet nicht. Ziehen Sie das Gerät ab, ebenso jedes andere USB-Gerät, das hängen könnte, und schließen Sie das Gerät dann wieder an.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Two units in DFU mode report the same serial number. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_sameSerial</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Zwei Geräte im DFU-Modus melden dieselbe Seriennummer. Trennen Sie alle bis auf eines.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The unit changed before the request was carried out; nothing was written. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_requestDropped</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das Gerät hat sich geändert, bevor der Auftrag ausgeführt wurde; nichts wurde geschrieben. Das angeschlossene Gerät wird erneut gelesen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) that carries firmware version %1. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blank</comment>
        <extracomment>%1: the firmware revision the unit carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit einem Gerät ohne Identität (leerer OTP-Speicher), das die Firmware-Version %1 trägt. Es wird nicht geschrieben: drücken Sie A, um die Schaltfläche nur dann anzubieten, wenn Sie wissen, dass das Gerät dieses Produkt ist.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware was written to unit %1, which has not come back in DFU mode yet. To verify it, put the unit into DFU mode again (steps 1 to 3).&lt;/span&gt;</source>
        <comment>status_writtenNotVerified</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Die Firmware wurde auf Gerät %1 geschrieben, das noch nicht im DFU-Modus zurückgekommen ist. Um es zu prüfen, bringen Sie das Gerät erneut in den DFU-Modus (Schritte 1 bis 3).&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Nothing is known about it yet: disconnect the unit and connect it again in DFU mode to retry.&lt;/span&gt;</source>
        <comment>status_readBackFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Die Firmware von Gerät %1 konnte nicht zurückgelesen werden: %2. Über sie ist noch nichts bekannt: trennen Sie das Gerät und schließen Sie es im DFU-Modus wieder an, um es erneut zu versuchen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written but is not verified yet: connect it again in DFU mode afterwards.&lt;/span&gt;</source>
        <comment>status_pendingVerify</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Gerät %1 wurde geschrieben, ist aber noch nicht geprüft: schließen Sie es danach erneut im DFU-Modus an.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the firmware write of unit %1 failed: %2. Start the program again with the unit in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_haltedWriteFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Angehalten: das Schreiben der Firmware auf Gerät %1 ist fehlgeschlagen: %2. Starten Sie das Programm erneut mit dem Gerät im DFU-Modus und schreiben Sie es erneut.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
A unit in DFU mode was found, but it reports no serial number that identifies it (%1), so it cannot be addressed safely. Disconnect it, restart it in DFU mode (steps 1 to 3) and connect it again.&lt;/span&gt;</source>
        <comment>status_unusableSerial</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Ein Gerät im DFU-Modus wurde gefunden, aber es meldet keine Seriennummer, die es identifiziert (%1), daher kann es nicht sicher angesprochen werden. Trennen Sie es, starten Sie es erneut im DFU-Modus (Schritte 1 bis 3) und schließen Sie es wieder an.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:8pt"&gt;Serial %1&lt;br&gt;Verified since start: %2&lt;/span&gt;</source>
        <comment>record_info</comment>
        <extracomment>%1: the serial number of the unit shown, or -; %2: a count</extracomment>
        <translation>&lt;span style="font-size:8pt"&gt;Seriennummer %1&lt;br&gt;Geprüft seit Start: %2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <comment>sim_mode</comment>
        <translation>Simulatormodus</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <comment>debug_mode</comment>
        <translation>Debug-Modus</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
This program does not touch the unit: %1. It is taken up here once the other program has left it.&lt;/span&gt;</source>
        <comment>status_unitBusy</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Dieses Programm rührt das Gerät nicht an: %1. Es wird hier übernommen, sobald das andere Programm es freigegeben hat.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1.&lt;/span&gt;</source>
        <comment>status_devConn</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit %1.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2.&lt;/span&gt;</source>
        <comment>status_devRev</comment>
        <extracomment>%1: the unit's model (K30); %2: its firmware revision (19)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit %1 mit Firmware-Version %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with unknown firmware version.&lt;/span&gt;</source>
        <comment>status_devRevUnknown</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit %1 mit unbekannter Firmware-Version.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is written to unit %1. The unit restarts now: keep it connected.&lt;/span&gt;</source>
        <comment>status_restarting</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Die Firmware ist auf Gerät %1 geschrieben. Das Gerät startet jetzt neu: lassen Sie es angeschlossen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 failed: %2. The unit is still in DFU mode: keep it connected and click the button to write the firmware again.&lt;/span&gt;</source>
        <comment>status_writeFailed</comment>
        <extracomment>%1: why, in words of the program (the unit stopped answering)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das Schreiben der Firmware auf Gerät %1 ist fehlgeschlagen: %2. Das Gerät ist noch im DFU-Modus: lassen Sie es angeschlossen und klicken Sie auf die Schaltfläche, um die Firmware erneut zu schreiben.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
FW differs on unit %1: the firmware read back is not the one this program wrote. Keep it connected and click the button to write it again.&lt;/span&gt;</source>
        <comment>status_differs</comment>
        <extracomment>%1: the unit's model; %2: its serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Firmware weicht ab auf Gerät %1: die zurückgelesene Firmware ist nicht die, die dieses Programm geschrieben hat. Lassen Sie es angeschlossen und klicken Sie auf die Schaltfläche, um sie erneut zu schreiben.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
No permission to use %1. If the program was installed from its package, unplug the unit and plug it in again (the package installs the permission rule); for a build from source, run: sudo cmake --install build --component udev&lt;/span&gt;</source>
        <comment>status_accessDenied</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Keine Berechtigung für %1. Wurde das Programm aus seinem Paket installiert, ziehen Sie das Gerät ab und stecken Sie es wieder an (das Paket installiert die Berechtigungsregel); bei einem selbst gebauten Programm führen Sie aus: sudo cmake --install build --component udev&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected: %1. Disconnect it and connect the unit in DFU mode.&lt;/span&gt;</source>
        <comment>status_foreignDevice</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Angeschlossen: %1. Trennen Sie es und schließen Sie das Gerät im DFU-Modus an.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot run, so no unit can be found. Install the program again; the session log (%1) tells more.&lt;/span&gt;</source>
        <comment>status_toolFailed</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das DFU-Werkzeug lässt sich nicht ausführen, daher kann kein Gerät gefunden werden. Installieren Sie das Programm erneut; das Sitzungsprotokoll (%1) sagt mehr.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot be started from the temporary directory. Set TMPDIR to a directory that allows programs and start the program again; the session log (%1) tells why.&lt;/span&gt;</source>
        <comment>status_toolNotExecutable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das DFU-Werkzeug kann nicht aus dem temporären Verzeichnis gestartet werden. Setzen Sie TMPDIR auf ein Verzeichnis, das Programme zulässt, und starten Sie das Programm erneut; das Sitzungsprotokoll (%1) sagt, warum.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The identity of unit %1 could not be read. Disconnect the unit and connect it again in DFU mode.&lt;/span&gt;</source>
        <comment>status_identityUnreadable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Die Identität von Gerät %1 konnte nicht gelesen werden. Trennen Sie das Gerät und schließen Sie es im DFU-Modus wieder an.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2, newer than version %3 that this program carries: writing it is a downgrade. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_downgrade</comment>
        <extracomment>%1: the unit's model; %2: its firmware revision; %3: the revision the program carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit %1 mit Firmware-Version %2, neuer als die Version %3, die dieses Programm mitführt: sie zu schreiben ist ein Downgrade. Klicken Sie auf die Schaltfläche, um trotzdem Version %3 zu schreiben; Sie werden um Bestätigung gebeten.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1: this program carries firmware for the %2 only. Nothing is written.&lt;/span&gt;</source>
        <comment>status_otherProduct</comment>
        <extracomment>%1: the unit's model (K7); %2: the model the program is for (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit %1: dieses Programm führt Firmware nur für den %2 mit. Nichts wird geschrieben.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Nothing was written to unit %1: %2. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_writeRefused</comment>
        <extracomment>%1: why (its identity bytes have changed)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Auf Gerät %1 wurde nichts geschrieben: %2. Das angeschlossene Gerät wird erneut gelesen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to unit %1. Nothing is written: %2.&lt;/span&gt;</source>
        <comment>status_notWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit Gerät %1. Nichts wird geschrieben: %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to an %1: %2. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_confirmWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit einem %1: %2. Klicken Sie auf die Schaltfläche, um trotzdem Version %3 zu schreiben; Sie werden um Bestätigung gebeten.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written, but %2. Its firmware was not verified: check which unit is connected.&lt;/span&gt;</source>
        <comment>status_changedAfterWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Gerät %1 wurde geschrieben, aber %2. Seine Firmware wurde nicht geprüft: prüfen Sie, welches Gerät angeschlossen ist.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is being written to unit %1. Keep it connected until this message changes.&lt;/span&gt;</source>
        <comment>status_writing</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Die Firmware wird auf Gerät %1 geschrieben. Lassen Sie es angeschlossen, bis sich diese Meldung ändert.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected during the write: its firmware is incomplete. Connect it again in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Gerät %1 wurde während des Schreibens getrennt: seine Firmware ist unvollständig. Schließen Sie es im DFU-Modus wieder an und schreiben Sie es erneut.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected while its firmware was read back. Connect it again in DFU mode to read it back again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringRead</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Gerät %1 wurde getrennt, während seine Firmware zurückgelesen wurde. Schließen Sie es im DFU-Modus wieder an, um sie erneut zurückzulesen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is incomplete. Click the button to write it again.&lt;/span&gt;</source>
        <comment>status_damaged</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das Schreiben der Firmware auf Gerät %1 wurde in dieser Sitzung nicht beendet: seine Firmware ist unvollständig. Klicken Sie auf die Schaltfläche, um sie erneut zu schreiben.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is being read back.&lt;/span&gt;</source>
        <comment>status_damagedReading</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Das Schreiben der Firmware auf Gerät %1 wurde in dieser Sitzung nicht beendet: seine Firmware wird zurückgelesen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 carries firmware version %2, but its firmware differs from the one this program carries. Click the button to write it.&lt;/span&gt;</source>
        <comment>status_differsNotWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Gerät %1 trägt Firmware-Version %2, aber seine Firmware weicht von der ab, die dieses Programm mitführt. Klicken Sie auf die Schaltfläche, um sie zu schreiben.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Free disk space for the temporary folder, then disconnect the unit and connect it again in DFU mode to read it back.&lt;/span&gt;</source>
        <comment>status_readBackFailedDiskFull</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Die Firmware von Gerät %1 konnte nicht zurückgelesen werden: %2. Schaffen Sie Speicherplatz für den temporären Ordner, trennen Sie dann das Gerät und schließen Sie es im DFU-Modus wieder an, um sie zurückzulesen.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) whose firmware cannot be read. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blankNoFirmware</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Verbunden mit einem Gerät ohne Identität (leeres OTP), dessen Firmware nicht gelesen werden kann. Es wird nicht geschrieben: drücken Sie A, um die Schaltfläche anzubieten, nur wenn Sie wissen, dass das Gerät dieses Produkt ist.&lt;/span&gt;</translation>
    </message>
</context>
</TS>
