<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>BatchMode</name>
    <message>
        <source>VERIFIED</source>
        <translation>VERIFICATA</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>GIÀ AGGIORNATA</translation>
    </message>
    <message>
        <source>REFUSED</source>
        <translation>RIFIUTATA</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>NON RIUSCITA</translation>
    </message>
    <message>
        <source>DIFFERS</source>
        <translation>DIVERSA</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>cancellazione</translation>
    </message>
    <message>
        <source>write</source>
        <translation>scrittura</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lettura</translation>
    </message>
    <message>
        <source>  restarting; waiting for the unit to come back</source>
        <translation>  riavvio; in attesa che l’unità torni</translation>
    </message>
    <message>
        <source>Stopping after the unit in hand has its verdict</source>
        <translation>Arresto quando l’unità in lavorazione avrà il suo esito</translation>
    </message>
    <message>
        <source>Stopping when the write has ended</source>
        <translation>Arresto quando la scrittura sarà terminata</translation>
    </message>
    <message>
        <source>Unit %1: %2, firmware revision %3</source>
        <translation>Unità %1: %2, versione firmware %3</translation>
    </message>
    <message>
        <source>  left alone: not unit %1</source>
        <translation>  lasciata com’è: non è l’unità %1</translation>
    </message>
    <message>
        <source>  %1 %2 %</source>
        <translation>  %1 %2 %</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>In attesa: %1</translation>
    </message>
    <message>
        <source>No unit within %1 s</source>
        <translation>Nessuna unità entro %1 s</translation>
    </message>
    <message>
        <source>  writing revision %1</source>
        <translation>  scrittura della versione %1</translation>
    </message>
    <message>
        <source>  written</source>
        <translation>  scritta</translation>
    </message>
    <message>
        <source>%1 verified, %2 already current, %3 failed, %4 differ, %5 refused</source>
        <translation>%1 verificate, %2 già aggiornate, %3 non riuscite, %4 diverse, %5 rifiutate</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2); Ctrl+C ends</source>
        <translation>In attesa di unità (%1 versione %2); Ctrl+C termina</translation>
    </message>
    <message>
        <source>No unit can be used: %1</source>
        <translation>Nessuna unità è utilizzabile: %1</translation>
    </message>
    <message>
        <source>--batch, --once, --list and --history exclude each other and --station; --verify goes with --batch or --once, not with --allow-downgrade; --count and --wait take a whole number; only --history takes an argument (a serial number).</source>
        <translation>--batch, --once, --list e --history si escludono a vicenda e con --station; --verify va con --batch o --once, non con --allow-downgrade; --count e --wait vogliono un numero intero; solo --history accetta un argomento (un numero di serie).</translation>
    </message>
    <message>
        <source>  differs: writing it again</source>
        <translation>  è diverso: nuova scrittura</translation>
    </message>
    <message>
        <source>  %1: differs: writing it again</source>
        <translation>  %1: è diverso: nuova scrittura</translation>
    </message>
    <message>
        <source>  %1: restarting; waiting for the unit to come back</source>
        <translation>  %1: riavvio; in attesa che l’unità torni</translation>
    </message>
    <message>
        <source>Units on ports %1 report serial number %2: neither is touched</source>
        <translation>Le unità sulle porte %1 riportano il numero di serie %2: nessuna viene toccata</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is never touched</source>
        <translation>L’unità sulla porta %1 non ha un numero di serie utilizzabile: non viene mai toccata</translation>
    </message>
    <message>
        <source>Unit %1 at port %2 waits for its turn</source>
        <translation>L’unità %1 sulla porta %2 attende il suo turno</translation>
    </message>
    <message>
        <source>Stopping after the units in hand have their verdicts</source>
        <translation>Arresto quando le unità in lavorazione avranno il loro esito</translation>
    </message>
    <message>
        <source>Stopping when the writes have ended</source>
        <translation>Arresto quando le scritture saranno terminate</translation>
    </message>
    <message>
        <source>Unit %1 at port %2: %3, firmware revision %4</source>
        <translation>Unità %1 sulla porta %2: %3, versione firmware %4</translation>
    </message>
    <message>
        <source>  %1: %2 %3 %</source>
        <translation>  %1: %2 %3 %</translation>
    </message>
    <message>
        <source>  %1: writing revision %2</source>
        <translation>  %1: scrittura della versione %2</translation>
    </message>
    <message>
        <source>  %1: written</source>
        <translation>  %1: scritta</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2, up to %3 at once); Ctrl+C ends</source>
        <translation>In attesa di unità (%1 versione %2, fino a %3 alla volta); Ctrl+C termina</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [options]
Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU boot mode.
</source>
        <translation>Uso: %1 [opzioni]
Aggiorna il firmware di un flash Kelvaro collegato via USB nella sua modalità di
avvio DFU.
</translation>
    </message>
    <message>
        <source>Keys in the main window:
  Escape or Q  halt the device handling (the window stays open)
  A            toggle the install button
  Ctrl+L       show or hide the log window
</source>
        <translation>Tasti nella finestra principale:
  Esc o Q      fermare la gestione dell’unità (la finestra resta aperta)
  A            attivare o disattivare il pulsante di installazione
  Ctrl+L       mostrare o nascondere la finestra del registro
</translation>
    </message>
    <message>
        <source>%1 "%2", revision %3</source>
        <translation>%1 «%2», versione %3</translation>
    </message>
    <message>
        <source>no firmware information found</source>
        <translation>nessuna informazione sul firmware trovata</translation>
    </message>
    <message>
        <source>Report bugs at %1
</source>
        <extracomment>%1: the address where bugs are reported</extracomment>
        <translation>Segnalare i bug a %1
</translation>
    </message>
    <message>
        <source>Carried tool: %1
</source>
        <translation>Strumento incluso: %1
</translation>
    </message>
    <message>
        <source>DFU tool: %1, the system's (not carried); proven with %2
</source>
        <translation>Strumento DFU: %1, quello del sistema (non incluso); provato con %2
</translation>
    </message>
    <message>
        <source> and </source>
        <translation> e </translation>
    </message>
    <message>
        <source>  %1 (carried): GPL-2.0-or-later
</source>
        <translation>  %1 (incluso): GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>  dfu-util (not carried, run from %1): GPL-2.0-or-later
</source>
        <translation>  dfu-util (non incluso, eseguito da %1): GPL-2.0-or-later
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
Firmware incluso: %2
%3Licenze:
  Codice proprio di kelvaro-upgrade: non ancora indicata dai suoi manutentori
%4  Font Cantarell (inclusi come KelvaroSans): OFL-1.1
I testi di copyright e di licenza sono nel file copyright della sua documentazione
(share/doc/kelvaro-upgrade/copyright).
</translation>
    </message>
    <message>
        <source>--%1 "%2": not a whole number.</source>
        <translation>--%1 «%2»: non è un numero intero.</translation>
    </message>
    <message>
        <source>--%1 %2: give at least 1 (leave --%1 out for no limit).</source>
        <translation>--%1 %2: indicare almeno 1 (omettere --%1 per nessun limite).</translation>
    </message>
    <message>
        <source>--station: the window's station mode does not go with %1.</source>
        <translation>--station: la modalità postazione della finestra non è compatibile con %1.</translation>
    </message>
    <message>
        <source>--beep: only with --station.</source>
        <translation>--beep: solo con --station.</translation>
    </message>
    <message>
        <source>--count %1: --once handles one unit; --batch --count %1 handles several.</source>
        <translation>--count %1: --once gestisce un’unità; --batch --count %1 ne gestisce diverse.</translation>
    </message>
    <message>
        <source>--count %1: only with --batch.</source>
        <translation>--count %1: solo con --batch.</translation>
    </message>
    <message>
        <source>--wait %1: only with --batch or --once.</source>
        <translation>--wait %1: solo con --batch o --once.</translation>
    </message>
    <message>
        <source>--allow-downgrade: only with --batch or --once (the window asks before each downgrade).</source>
        <translation>--allow-downgrade: solo con --batch o --once (la finestra chiede prima di ogni ritorno a una versione precedente).</translation>
    </message>
    <message>
        <source>--serial "": give the serial number of a unit (hexadecimal digits).</source>
        <translation>--serial «»: indicare il numero di serie di un’unità (cifre esadecimali).</translation>
    </message>
    <message>
        <source>--serial "%1": a serial number is made of hexadecimal digits (0-9, A-F) only.</source>
        <translation>--serial «%1»: un numero di serie è fatto solo di cifre esadecimali (0-9, A-F).</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opzioni:</translation>
    </message>
    <message>
        <source>Command line modes (no display needed):</source>
        <translation>Modalità da riga di comando (senza schermo):</translation>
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
        <translation>  Vengono scritte solo unità del prodotto incluso con una versione più vecchia;
  le unità vuote, estranee e illeggibili non vengono mai scritte. L’output
  standard ha un oggetto JSON per riga. Una scrittura non viene mai interrotta:
  dopo Ctrl+C o SIGTERM l’unità in scrittura viene prima completata e
  verificata.
  Codici di uscita: 0 ogni unità verificata o già aggiornata, 1 riga di comando
  errata o avvio non riuscito, 2 una scrittura o rilettura non riuscita o
  un’unità scritta non verificata, 3 il firmware riletto di un’unità è diverso
  dall’immagine inclusa, 4 un’unità è stata rifiutata, 6 ci sono unità ma
  nessuna è utilizzabile (nessun permesso USB, un numero di serie
  inutilizzabile, solo dispositivi estranei, lo strumento non può essere
  eseguito), 5 nessuna unità entro --wait, 128+N segnale N prima di qualsiasi
  unità; vale il primo che si applica, ogni unità contata secondo il suo esito
  peggiore. --list e --history scrivono righe semplici quando l’output
  standard è un terminale.</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SECONDI</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOME</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>CARTELLA</translation>
    </message>
    <message>
        <source>[SERIAL]</source>
        <translation>[SERIE]</translation>
    </message>
    <message>
        <source>Use simulated device interaction.</source>
        <translation>Usare un’unità simulata.</translation>
    </message>
    <message>
        <source>Disable use of simulated device interaction.</source>
        <translation>Non usare un’unità simulata.</translation>
    </message>
    <message>
        <source>Enable use of log window (open it with Ctrl-l)</source>
        <translation>Usare la finestra del registro (si apre con Ctrl+L).</translation>
    </message>
    <message>
        <source>Station mode: an older unit of the product is written without a click, with a large verdict and a tally.</source>
        <translation>Modalità postazione: un’unità del prodotto con una versione più vecchia viene scritta senza clic, con un grande esito e un conteggio.</translation>
    </message>
    <message>
        <source>With --station: a sound at each verdict.</source>
        <translation>Con --station: un suono a ogni esito.</translation>
    </message>
    <message>
        <source>With --station or --batch: write up to N units (1 to 8) side by side, one per USB port. 1 (the default): one unit at a time.</source>
        <translation>Con --station o --batch: scrivere fino a N unità (da 1 a 8) affiancate, una per porta USB. 1 (predefinito): un’unità alla volta.</translation>
    </message>
    <message>
        <source>Watch DIR for USB devices coming and going instead of the system's folder; empty: list them at a fixed pace.</source>
        <translation>Osservare CARTELLA invece della cartella del sistema per i dispositivi USB che arrivano e se ne vanno; vuoto: elencarli a ritmo fisso.</translation>
    </message>
    <message>
        <source>One unit after another until Ctrl+C or SIGTERM.</source>
        <translation>Un’unità dopo l’altra fino a Ctrl+C o SIGTERM.</translation>
    </message>
    <message>
        <source>One unit, then exit.</source>
        <translation>Un’unità, poi uscita.</translation>
    </message>
    <message>
        <source>With --batch: end after N units.</source>
        <translation>Con --batch: terminare dopo N unità.</translation>
    </message>
    <message>
        <source>End when no unit comes within SECONDS (counted from the start or from the last verdict).</source>
        <translation>Terminare se nessuna unità arriva entro SECONDI (dall’avvio o dall’ultimo esito).</translation>
    </message>
    <message>
        <source>Write only the unit with serial number S.</source>
        <translation>Scrivere solo l’unità con numero di serie S.</translation>
    </message>
    <message>
        <source>Also write units that carry a newer revision.</source>
        <translation>Scrivere anche unità con una versione più recente.</translation>
    </message>
    <message>
        <source>With --batch or --once: read each unit of the product back and compare it, never write.</source>
        <translation>Con --batch o --once: rileggere e confrontare ogni unità del prodotto, senza mai scrivere.</translation>
    </message>
    <message>
        <source>The bench's name in the JSON lines and the record (default: the host name).</source>
        <translation>Il nome della postazione nelle righe JSON e nel registro (predefinito: il nome dell’host).</translation>
    </message>
    <message>
        <source>One line per DFU device present: serial number, product, revision, USB port, whether it can be used and why not. Writes nothing.</source>
        <translation>Una riga per ogni dispositivo DFU presente: numero di serie, prodotto, versione, porta USB, se è utilizzabile e perché no. Non scrive nulla.</translation>
    </message>
    <message>
        <source>The record's lines of one unit, or of all, newest last.</source>
        <translation>Le righe del registro di un’unità, o di tutte, la più recente per ultima.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Mostrare questo aiuto e uscire.</translation>
    </message>
    <message>
        <source>Show the versions of the program, the embedded firmware and the carried dfu-util, and exit.</source>
        <translation>Mostrare le versioni del programma, del firmware incluso e del dfu-util incluso, e uscire.</translation>
    </message>
    <message>
        <source>--parallel %1: give 1 to 8 units side by side.</source>
        <translation>--parallel %1: indicare da 1 a 8 unità affiancate.</translation>
    </message>
    <message>
        <source>--parallel %1: only with --station or --batch.</source>
        <translation>--parallel %1: solo con --station o --batch.</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The record has no lines.</source>
        <translation>Il registro non ha righe.</translation>
    </message>
    <message>
        <source>The record has no line of unit %1.</source>
        <translation>Il registro non ha righe dell’unità %1.</translation>
    </message>
</context>
<context>
    <name>ListMode</name>
    <message>
        <source>%1  %2  revision %3  port %4  %5</source>
        <translation>%1  %2  versione %3  porta %4  %5</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>utilizzabile</translation>
    </message>
    <message>
        <source>not usable: %1</source>
        <translation>non utilizzabile: %1</translation>
    </message>
    <message>
        <source>No device can be listed: %1</source>
        <translation>Nessun dispositivo può essere elencato: %1</translation>
    </message>
    <message>
        <source>No DFU device found.</source>
        <translation>Nessun dispositivo DFU trovato.</translation>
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
        <translation>Avviso: %1</translation>
    </message>
    <message>
        <source>CRITICAL: %1</source>
        <translation>CRITICO: %1</translation>
    </message>
    <message>
        <source>FATAL: %1</source>
        <translation>FATALE: %1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>svuota</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>salva output</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>nascondi registro</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Salva il registro</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>File di testo (*.txt);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;cannot be opened for writing.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Il file '%1'&lt;br/&gt;non può essere aperto in scrittura.&lt;br/&gt;&lt;br/&gt;Il registro &lt;b&gt;non&lt;/b&gt; è stato salvato!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;could not be written completely.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Il file '%1'&lt;br/&gt;non è stato scritto completamente.&lt;br/&gt;&lt;br/&gt;Il registro &lt;b&gt;non&lt;/b&gt; è stato salvato!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>kelvaro-upgrade log</source>
        <translation>kelvaro-upgrade – registro</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Registro</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Status</source>
        <translation>Stato</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unità</translation>
    </message>
    <message>
        <source>Writes the firmware this program carries to the connected unit. Tab moves the focus to it; Space or Enter presses it.</source>
        <translation>Scrive sull’unità collegata il firmware incluso in questo programma. Tab vi sposta il focus; Spazio o Invio lo preme.</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>several units are connected; none is touched until only one is</source>
        <translation>sono collegate più unità; nessuna viene toccata finché non ne resta una sola</translation>
    </message>
    <message>
        <source>a unit cannot be opened (no permission to use it over USB)</source>
        <translation>un’unità non può essere aperta (nessun permesso di usarla via USB)</translation>
    </message>
    <message>
        <source>a DFU device that is not a supported unit is connected</source>
        <translation>è collegato un dispositivo DFU che non è un’unità supportata</translation>
    </message>
    <message>
        <source>the DFU tool could not list the devices</source>
        <translation>lo strumento DFU non è riuscito a elencare i dispositivi</translation>
    </message>
    <message>
        <source>the DFU tool did not answer in time</source>
        <translation>lo strumento DFU non ha risposto in tempo</translation>
    </message>
    <message>
        <source>the DFU tool may not be run (no permission to execute it)</source>
        <translation>lo strumento DFU non può essere eseguito (nessun permesso di esecuzione)</translation>
    </message>
    <message>
        <source>several units report the same serial number; none is touched</source>
        <translation>più unità riportano lo stesso numero di serie; nessuna viene toccata</translation>
    </message>
    <message>
        <source>a unit's serial number does not identify it</source>
        <translation>il numero di serie di un’unità non la identifica</translation>
    </message>
    <message>
        <source>blank identity</source>
        <translation>identità vuota</translation>
    </message>
    <message>
        <source>other product</source>
        <translation>altro prodotto</translation>
    </message>
    <message>
        <source>identity unreadable</source>
        <translation>identità illeggibile</translation>
    </message>
    <message>
        <source>written, but the unit did not come back in DFU mode to be verified</source>
        <translation>scritta, ma l’unità non è tornata in modalità DFU per essere verificata</translation>
    </message>
    <message>
        <source>the firmware read back differs from the carried image</source>
        <translation>il firmware riletto differisce dall’immagine inclusa</translation>
    </message>
    <message>
        <source>the unit changed before the request was carried out</source>
        <translation>l’unità è cambiata prima che la richiesta fosse eseguita</translation>
    </message>
    <message>
        <source>the unit came back without readable firmware</source>
        <translation>l’unità è tornata senza firmware leggibile</translation>
    </message>
    <message>
        <source>the unit could not be opened (no permission to use it over USB)</source>
        <translation>non è stato possibile aprire l’unità (nessun permesso di usarla via USB)</translation>
    </message>
    <message>
        <source>the DFU tool could not be run</source>
        <translation>non è stato possibile eseguire lo strumento DFU</translation>
    </message>
    <message>
        <source>the unit was not found when the write began</source>
        <translation>l’unità non è stata trovata all’inizio della scrittura</translation>
    </message>
    <message>
        <source>the unit could not write its flash memory</source>
        <translation>l’unità non è riuscita a scrivere la sua memoria flash</translation>
    </message>
    <message>
        <source>the unit could not erase its flash memory</source>
        <translation>l’unità non è riuscita a cancellare la sua memoria flash</translation>
    </message>
    <message>
        <source>the unit did not answer in time</source>
        <translation>l’unità non ha risposto in tempo</translation>
    </message>
    <message>
        <source>the DFU tool reported an error</source>
        <translation>lo strumento DFU ha segnalato un errore</translation>
    </message>
    <message>
        <source>the working folder has no room for it (is the disk full?)</source>
        <translation>la cartella di lavoro non ha spazio sufficiente (il disco è pieno?)</translation>
    </message>
    <message>
        <source>the unit stopped answering</source>
        <translation>l’unità ha smesso di rispondere</translation>
    </message>
    <message>
        <source>it is now a %1, not a %2</source>
        <translation>ora è un %1, non un %2</translation>
    </message>
    <message>
        <source>unit of type %1</source>
        <translation>unità di tipo %1</translation>
    </message>
    <message>
        <source>the unit came back with firmware revision "%1" instead of "%2"</source>
        <translation>l’unità è tornata con la versione firmware «%1» invece di «%2»</translation>
    </message>
    <message>
        <source>the unit carries revision %1, newer than %2; --allow-downgrade writes it</source>
        <translation>l’unità ha la versione %1, più recente di %2; --allow-downgrade la scrive</translation>
    </message>
    <message>
        <source>read-back failed: %1</source>
        <translation>rilettura non riuscita: %1</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>scrittura non riuscita: %1</translation>
    </message>
    <message>
        <source>its identity is now blank</source>
        <translation>la sua identità ora è vuota</translation>
    </message>
    <message>
        <source>its identity was blank and is not any more</source>
        <translation>la sua identità era vuota e ora non lo è più</translation>
    </message>
    <message>
        <source>its identity bytes have changed</source>
        <translation>i byte della sua identità sono cambiati</translation>
    </message>
    <message>
        <source>its identity could not be read again</source>
        <translation>non è stato possibile rileggere la sua identità</translation>
    </message>
    <message>
        <source>the unit is being handled by another program</source>
        <translation>l’unità è gestita da un altro programma</translation>
    </message>
    <message>
        <source>its identity cannot be read</source>
        <translation>la sua identità non può essere letta</translation>
    </message>
    <message>
        <source>not in DFU mode</source>
        <translation>non in modalità DFU</translation>
    </message>
    <message>
        <source>its serial number does not identify it</source>
        <translation>il suo numero di serie non la identifica</translation>
    </message>
    <message>
        <source>another unit reports the same serial number</source>
        <translation>un’altra unità riporta lo stesso numero di serie</translation>
    </message>
    <message>
        <source>it does not show the unit's four memory areas</source>
        <translation>non mostra le quattro aree di memoria dell’unità</translation>
    </message>
    <message>
        <source>no permission to open it over USB</source>
        <translation>nessun permesso di aprirlo via USB</translation>
    </message>
    <message>
        <source>the serial number cannot name a lock file</source>
        <translation>il numero di serie non può dare il nome a un file di blocco</translation>
    </message>
    <message>
        <source>there is no runtime directory for the unit's lock</source>
        <translation>non c’è una cartella di runtime per il blocco dell’unità</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program (process %2)</source>
        <translation>l’unità %1 è gestita da un altro programma (processo %2)</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program</source>
        <translation>l’unità %1 è gestita da un altro programma</translation>
    </message>
    <message>
        <source>the unit's lock file %1 cannot be opened: %2</source>
        <translation>il file di blocco %1 dell’unità non può essere aperto: %2</translation>
    </message>
    <message>
        <source>the unit's lock cannot be taken: %1</source>
        <translation>il blocco dell’unità non può essere acquisito: %1</translation>
    </message>
    <message>
        <source>another product: this program carries firmware for the %1</source>
        <translation>altro prodotto: questo programma include il firmware per il %1</translation>
    </message>
    <message>
        <source>not a supported unit (USB id %1, release %2)</source>
        <translation>non è un’unità supportata (ID USB %1, release %2)</translation>
    </message>
    <message>
        <source>the unit was disconnected during the write: its firmware is incomplete</source>
        <translation>l’unità è stata scollegata durante la scrittura: il suo firmware è incompleto</translation>
    </message>
    <message>
        <source>the unit was disconnected during the read-back</source>
        <translation>l’unità è stata scollegata durante la rilettura</translation>
    </message>
    <message>
        <source>the unit stopped answering during the write</source>
        <translation>l’unità ha smesso di rispondere durante la scrittura</translation>
    </message>
    <message>
        <source>the unit refused the write</source>
        <translation>l’unità ha rifiutato la scrittura</translation>
    </message>
    <message>
        <source>the unit refused the read-back</source>
        <translation>l’unità ha rifiutato la rilettura</translation>
    </message>
    <message>
        <source>the unit was not found when the read-back began</source>
        <translation>l’unità non è stata trovata all’inizio della rilettura</translation>
    </message>
    <message>
        <source>another DFU device was connected beside the unit</source>
        <translation>accanto all’unità era collegato un altro dispositivo DFU</translation>
    </message>
    <message>
        <source>the unit came back, but its firmware information could not be read</source>
        <translation>l’unità è tornata, ma non è stato possibile leggere le informazioni del suo firmware</translation>
    </message>
    <message>
        <source>only part of the firmware arrived (%1 of %2 bytes)</source>
        <translation>è arrivata solo una parte del firmware (%1 di %2 byte)</translation>
    </message>
    <message>
        <source>its firmware changed since it was read (now revision "%1", read as "%2")</source>
        <translation>il suo firmware è cambiato da quando è stato letto (ora versione «%1», letta come «%2»)</translation>
    </message>
    <message>
        <source>unit %1 is not handled: %2</source>
        <translation>l’unità %1 non viene gestita: %2</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit, at USB port %3</source>
        <translation>un dispositivo DFU %1 che non è un’unità %2, sulla porta USB %3</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit</source>
        <translation>un dispositivo DFU %1 che non è un’unità %2</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports the serial number "%3"</source>
        <translation>un dispositivo DFU %1, sulla porta USB %2, che indica il numero di serie «%3»</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports no serial number</source>
        <translation>un dispositivo DFU %1, sulla porta USB %2, che non indica alcun numero di serie</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports the serial number "%2"</source>
        <translation>un dispositivo DFU %1, che indica il numero di serie «%2»</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports no serial number</source>
        <translation>un dispositivo DFU %1, che non indica alcun numero di serie</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2</source>
        <translation>un dispositivo DFU %1, sulla porta USB %2</translation>
    </message>
    <message>
        <source>a DFU device %1</source>
        <translation>un dispositivo DFU %1</translation>
    </message>
    <message>
        <source>the DFU device %1 (USB device number %2)</source>
        <translation>il dispositivo DFU %1 (numero di dispositivo USB %2)</translation>
    </message>
    <message>
        <source>the DFU device %1</source>
        <translation>il dispositivo DFU %1</translation>
    </message>
    <message>
        <source>it carries an older firmware revision</source>
        <translation>ha una versione firmware più vecchia</translation>
    </message>
    <message>
        <source>its flash holds no firmware</source>
        <translation>la sua memoria flash non contiene firmware</translation>
    </message>
    <message>
        <source>its firmware is known to be incomplete</source>
        <translation>il suo firmware è notoriamente incompleto</translation>
    </message>
    <message>
        <source>the write was confirmed</source>
        <translation>la scrittura è stata confermata</translation>
    </message>
    <message>
        <source>the write of a unit without identity was asked for</source>
        <translation>è stata chiesta la scrittura di un’unità senza identità</translation>
    </message>
    <message>
        <source>it is not the unit with the serial number asked for</source>
        <translation>non è l’unità con il numero di serie richiesto</translation>
    </message>
    <message>
        <source>its identity is blank</source>
        <translation>la sua identità è vuota</translation>
    </message>
    <message>
        <source>it is another product</source>
        <translation>è un altro prodotto</translation>
    </message>
    <message>
        <source>its firmware could not be read (disconnect and reconnect it in DFU mode to read it again)</source>
        <translation>non è stato possibile leggere il suo firmware (scollegarla e ricollegarla in modalità DFU per rileggerlo)</translation>
    </message>
    <message>
        <source>it carries this firmware revision already</source>
        <translation>ha già questa versione firmware</translation>
    </message>
    <message>
        <source>it carries a newer firmware revision</source>
        <translation>ha una versione firmware più recente</translation>
    </message>
    <message>
        <source>its firmware revision cannot be compared with the carried one</source>
        <translation>la sua versione firmware non può essere confrontata con quella inclusa</translation>
    </message>
    <message>
        <source>its flash holds firmware that is not this product's</source>
        <translation>la sua memoria flash contiene un firmware che non è di questo prodotto</translation>
    </message>
    <message>
        <source>a %1 unit</source>
        <translation>un’unità %1</translation>
    </message>
    <message>
        <source>an %1 unit</source>
        <translation>un’unità %1</translation>
    </message>
    <message>
        <source>a unit of unknown type</source>
        <translation>un’unità di tipo sconosciuto</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>Aggiornamento del firmware</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Rilettura e verifica</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Fatto. Scollegare il cavo USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Il firmware è diverso</translation>
    </message>
    <message>
        <source>The unit %1 carries firmware version %2, which is newer than version %3 that this program carries.

Write the older version %3 anyway?</source>
        <translation>L’unità %1 ha la versione firmware %2, più recente della versione %3 inclusa in questo programma.

Scrivere comunque la versione precedente %3?</translation>
    </message>
    <message>
        <source>the program is ending without its window (the display connection was lost?).</source>
        <translation>il programma termina senza la sua finestra (la connessione con lo schermo è stata persa?).</translation>
    </message>
    <message>
        <source>the firmware write of unit %1 goes on without the program; the unit was NOT verified. Keep it connected for a minute, then start the program again with the unit in DFU mode to verify it.</source>
        <translation>la scrittura del firmware dell’unità %1 continua senza il programma; l’unità NON è stata verificata. Lasciarla collegata per un minuto, poi riavviare il programma con l’unità in modalità DFU per verificarla.</translation>
    </message>
    <message>
        <source>(serial unknown)</source>
        <translation>(numero di serie sconosciuto)</translation>
    </message>
    <message>
        <source>the working directory %1 is left to the write; remove it once the write has ended.</source>
        <translation>la cartella di lavoro %1 viene lasciata alla scrittura; eliminarla quando la scrittura è terminata.</translation>
    </message>
    <message>
        <source>The window's settings have no text "status_noDev".</source>
        <translation>Le impostazioni della finestra non hanno il testo «status_noDev».</translation>
    </message>
    <message>
        <source>Written. The unit restarts</source>
        <translation>Scritta. L’unità si riavvia</translation>
    </message>
    <message>
        <source>The unit %1: %2.

Write version %3 anyway?</source>
        <translation>L’unità %1: %2.

Scrivere comunque la versione %3?</translation>
    </message>
    <message>
        <source>Write anyway?</source>
        <translation>Scrivere comunque?</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program cannot start.</source>
        <translation>Il programma non può avviarsi.</translation>
    </message>
    <message>
        <source>Cannot create the working directory "%1": %2. Set TMPDIR to an existing, writable directory.</source>
        <translation>Impossibile creare la cartella di lavoro «%1»: %2. Impostare TMPDIR su una cartella esistente e scrivibile.</translation>
    </message>
    <message>
        <source>Cannot fill the working directory "%1": %2. Free some space there or set TMPDIR to another directory.</source>
        <translation>Impossibile riempire la cartella di lavoro «%1»: %2. Liberare spazio o impostare TMPDIR su un’altra cartella.</translation>
    </message>
    <message>
        <source>Cannot mark "%1" executable in the working directory "%2".</source>
        <translation>Impossibile rendere eseguibile «%1» nella cartella di lavoro «%2».</translation>
    </message>
    <message>
        <source>%1 Try --help.</source>
        <extracomment>%1 is Qt's own sentence about the option</extracomment>
        <translation>%1 Provare --help.</translation>
    </message>
    <message>
        <source>%1. Without a display, upgrade units from the command line with --batch (one unit after another) or --once (one unit), or see the connected units with --list; --help lists every option.</source>
        <extracomment>%1: why no window can be opened</extracomment>
        <translation>%1. Senza schermo, aggiornare le unità dalla riga di comando con --batch (un’unità dopo l’altra) o --once (un’unità), oppure vedere le unità collegate con --list; --help elenca tutte le opzioni.</translation>
    </message>
    <message>
        <source>there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>non c’è uno schermo su cui aprire la finestra (non è impostato né DISPLAY né WAYLAND_DISPLAY)</translation>
    </message>
    <message>
        <source>cannot open the window on the display%1 (%2)</source>
        <extracomment>%1: the display's name in quotes, or nothing; %2: the window system's own words</extracomment>
        <translation>impossibile aprire la finestra sullo schermo%1 (%2)</translation>
    </message>
    <message>
        <source>this program</source>
        <translation>questo programma</translation>
    </message>
    <message>
        <source>Simulator mode (-s) needs the program in its build tree, where the emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in the source tree); %1 is not in one, and the emulated unit is never installed.</source>
        <extracomment>%1: the program's path</extracomment>
        <translation>La modalità simulatore (-s) richiede il programma nel suo albero di compilazione, dove viene compilata l’unità emulata (build/src/kelvaro-upgrade, o ./run.sh -s nell’albero dei sorgenti); %1 non è in uno di essi, e l’unità emulata non viene mai installata.</translation>
    </message>
</context>
<context>
    <name>StationBoard</name>
    <message>
        <source>last unit at port %1: %2 left before a verdict</source>
        <translation>ultima unità sulla porta %1: %2 tolta prima di un esito</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3</source>
        <translation>ultima unità sulla porta %1: %2 %3</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3 (%4)</source>
        <translation>ultima unità sulla porta %1: %2 %3 (%4)</translation>
    </message>
</context>
<context>
    <name>StationMode</name>
    <message>
        <source>%1, revision %2</source>
        <translation>%1, versione %2</translation>
    </message>
    <message>
        <source>Unit %1 was already verified in this session. Is this the same unit again?</source>
        <translation>L’unità %1 è già stata verificata in questa sessione. È di nuovo la stessa unità?</translation>
    </message>
    <message>
        <source>Unit %1 was already verified before (see the record). Is this the same unit again?</source>
        <translation>L’unità %1 è già stata verificata in precedenza (vedere il registro degli aggiornamenti). È di nuovo la stessa unità?</translation>
    </message>
    <message>
        <source>last unit %1: %2 (%3)</source>
        <translation>ultima unità %1: %2 (%3)</translation>
    </message>
    <message>
        <source>last unit %1 left before a verdict</source>
        <translation>l’ultima unità %1 è stata tolta prima di un esito</translation>
    </message>
    <message>
        <source>revision %1: writing</source>
        <translation>versione %1: scrittura</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>rilettura</translation>
    </message>
    <message>
        <source>writing: do not unplug</source>
        <translation>scrittura: non scollegare</translation>
    </message>
    <message>
        <source>restarting: do not unplug</source>
        <translation>riavvio: non scollegare</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>versione %1</translation>
    </message>
    <message>
        <source>revision %1, not written</source>
        <translation>versione %1, non scritta</translation>
    </message>
    <message>
        <source>Verified %1   Failed %2   Already current %3   Refused %4</source>
        <translation>Verificate %1   Errori %2   Aggiornate %3   Rifiutate %4</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Tally</source>
        <translation>Conteggio</translation>
    </message>
    <message>
        <source>its last write did not end: writing it again</source>
        <translation>la sua ultima scrittura non è terminata: nuova scrittura</translation>
    </message>
    <message>
        <source>the firmware differs: writing it again</source>
        <translation>il firmware è diverso: nuova scrittura</translation>
    </message>
    <message>
        <source>reading the unit</source>
        <translation>lettura dell’unità</translation>
    </message>
    <message>
        <source>Already verified in this session: the same unit again?</source>
        <translation>Già verificata in questa sessione: di nuovo la stessa unità?</translation>
    </message>
    <message>
        <source>Already verified before (see the record): the same unit again?</source>
        <translation>Già verificata in precedenza (vedere il registro): di nuovo la stessa unità?</translation>
    </message>
    <message>
        <source>Halted: no further unit is followed. Close the window and start the program again to go on.</source>
        <translation>Fermato: nessun’altra unità viene seguita. Chiudere la finestra e riavviare il programma per continuare.</translation>
    </message>
    <message>
        <source>Two units report serial %1 (ports %2): neither is touched.</source>
        <translation>Due unità riportano il numero di serie %1 (porte %2): nessuna viene toccata.</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is not touched.</source>
        <translation>L’unità sulla porta %1 non ha un numero di serie utilizzabile: non viene toccata.</translation>
    </message>
    <message>
        <source>%1 at port %2</source>
        <translation>%1 sulla porta %2</translation>
    </message>
    <message>
        <source>Waiting for a free place: %1.</source>
        <translation>In attesa di un posto libero: %1.</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Port %1</source>
        <translation>Porta %1</translation>
    </message>
    <message>
        <source>Unit at port %1</source>
        <translation>Unità sulla porta %1</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>cancellazione</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>scrittura</translation>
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
        <translation>COLLEGARE UN’UNITÀ</translation>
    </message>
    <message>
        <source>WORKING</source>
        <translation>IN CORSO</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>SUPERATO</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>NON SUPERATO</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>GIÀ AGGIORNATA</translation>
    </message>
    <message>
        <source>NOT THIS PRODUCT</source>
        <translation>NON È QUESTO PRODOTTO</translation>
    </message>
    <message>
        <source>NOT WRITTEN</source>
        <translation>NON SCRITTA</translation>
    </message>
    <message>
        <source>HELD BACK</source>
        <translation>TRATTENUTA</translation>
    </message>
</context>
<context>
    <name>UnitAccounts</name>
    <message>
        <source>Unit %1: the firmware write did not end; the unit was not verified.</source>
        <translation>Unità %1: la scrittura del firmware non è terminata; l’unità non è stata verificata.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware was written but not verified. Put it into DFU mode and start the program again to verify it.</source>
        <translation>Unità %1: il firmware è stato scritto ma non verificato. Metterla in modalità DFU e riavviare il programma per verificarla.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware write failed: %2.</source>
        <translation>Unità %1: la scrittura del firmware non è riuscita: %2.</translation>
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
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;Aggiornamento firmware&lt;/span&gt;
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
Versione firmware:
&lt;br&gt;
%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <comment>5</comment>
        <translation>Seguire i passi qui sotto
per aggiornare il prodotto.</translation>
    </message>
    <message>
        <source>1. Turn off the device</source>
        <comment>7a</comment>
        <translation>1. Spegnere il dispositivo</translation>
    </message>
    <message>
        <source>2. Hold the rightmost button
    under the display while
    pushing the TEST button
    for 1 second</source>
        <comment>7b</comment>
        <translation>2. Tenere premuto il pulsante più
    a destra sotto il display
    mentre si preme il pulsante TEST
    per 1 secondo</translation>
    </message>
    <message>
        <source>3. Connect USB cable</source>
        <comment>9</comment>
        <translation>3. Collegare il cavo USB</translation>
    </message>
    <message>
        <source>4. Click here to start upgrade</source>
        <comment>8b2</comment>
        <translation>4. Fare clic qui per iniziare</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB cable must have a 'Micro B' plug and a 'Type A' plug.&lt;/span&gt;</source>
        <comment>status_noDev</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Il cavo USB deve avere una spina «Micro B» e una spina «Tipo A».&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected until this message changes.&lt;/span&gt;</source>
        <comment>status_finishingWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La scrittura del firmware è in fase di completamento. Lasciare l’unità collegata finché questo messaggio non cambia.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected: the program ends when the write is done.&lt;/span&gt;</source>
        <comment>status_finishingWriteQuit</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La scrittura del firmware è in fase di completamento. Lasciare l’unità collegata: il programma termina quando la scrittura è finita.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the window no longer follows the unit. Close it and start the program again to upgrade.&lt;/span&gt;</source>
        <comment>status_halted</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Fermato: la finestra non segue più l’unità. Chiuderla e riavviare il programma per aggiornare.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted after the firmware write of unit %1: it was written but not verified. Start the program again with the unit in DFU mode to have it verified.&lt;/span&gt;</source>
        <comment>status_haltedAfterWrite</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Fermato dopo la scrittura del firmware dell’unità %1: è stata scritta ma non verificata. Riavviare il programma con l’unità in modalità DFU per farla verificare.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
More than one unit in DFU mode is connected. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_multipleUnits</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
È collegata più di un’unità in modalità DFU. Scollegarle tutte tranne una.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB tool does not answer. Unplug the unit, and any other USB device that may hang, then connect the unit again.&lt;/span&gt;</source>
        <comment>status_noAnswer</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Lo strumento USB non risponde. Scollegare l’unità e ogni altro dispositivo USB che potrebbe essere bloccato, poi ricollegare l’unità.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Two units in DFU mode report the same serial number. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_sameSerial</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Due unità in modalità DFU riportano lo stesso numero di serie. Scollegarle tutte tranne una.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The unit changed before the request was carried out; nothing was written. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_requestDropped</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’unità è cambiata prima che la richiesta fosse eseguita; non è stato scritto nulla. L’unità collegata viene riletta.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) that carries firmware version %1. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blank</comment>
        <extracomment>%1: the firmware revision the unit carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a un’unità senza identità (OTP vuota) che ha la versione firmware %1. Non viene scritta: premere A per offrire il pulsante solo se si sa che l’unità è questo prodotto.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware was written to unit %1, which has not come back in DFU mode yet. To verify it, put the unit into DFU mode again (steps 1 to 3).&lt;/span&gt;</source>
        <comment>status_writtenNotVerified</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Il firmware è stato scritto sull’unità %1, che non è ancora tornata in modalità DFU. Per verificarla, rimettere l’unità in modalità DFU (passi da 1 a 3).&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Nothing is known about it yet: disconnect the unit and connect it again in DFU mode to retry.&lt;/span&gt;</source>
        <comment>status_readBackFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Non è stato possibile rileggere il firmware dell’unità %1: %2. Non se ne sa ancora nulla: scollegare l’unità e ricollegarla in modalità DFU per riprovare.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written but is not verified yet: connect it again in DFU mode afterwards.&lt;/span&gt;</source>
        <comment>status_pendingVerify</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’unità %1 è stata scritta ma non è ancora verificata: ricollegarla poi in modalità DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the firmware write of unit %1 failed: %2. Start the program again with the unit in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_haltedWriteFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Fermato: la scrittura del firmware dell’unità %1 non è riuscita: %2. Riavviare il programma con l’unità in modalità DFU e scriverla di nuovo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
A unit in DFU mode was found, but it reports no serial number that identifies it (%1), so it cannot be addressed safely. Disconnect it, restart it in DFU mode (steps 1 to 3) and connect it again.&lt;/span&gt;</source>
        <comment>status_unusableSerial</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
È stata trovata un’unità in modalità DFU, ma non riporta alcun numero di serie che la identifichi (%1), quindi non può essere indirizzata in modo sicuro. Scollegarla, riavviarla in modalità DFU (passi da 1 a 3) e ricollegarla.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:8pt"&gt;Serial %1&lt;br&gt;Verified since start: %2&lt;/span&gt;</source>
        <comment>record_info</comment>
        <extracomment>%1: the serial number of the unit shown, or -; %2: a count</extracomment>
        <translation>&lt;span style="font-size:8pt"&gt;N. di serie %1&lt;br&gt;Verificate dall’avvio: %2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <comment>sim_mode</comment>
        <translation>Modalità simulatore</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <comment>debug_mode</comment>
        <translation>Modalità debug</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
This program does not touch the unit: %1. It is taken up here once the other program has left it.&lt;/span&gt;</source>
        <comment>status_unitBusy</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Questo programma non tocca l’unità: %1. La prende in carico qui appena l’altro programma l’ha lasciata.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1.&lt;/span&gt;</source>
        <comment>status_devConn</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a %1.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2.&lt;/span&gt;</source>
        <comment>status_devRev</comment>
        <extracomment>%1: the unit's model (K30); %2: its firmware revision (19)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a %1 con la versione firmware %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with unknown firmware version.&lt;/span&gt;</source>
        <comment>status_devRevUnknown</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a %1 con versione firmware sconosciuta.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is written to unit %1. The unit restarts now: keep it connected.&lt;/span&gt;</source>
        <comment>status_restarting</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Il firmware è scritto sull’unità %1. L’unità ora si riavvia: lasciarla collegata.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 failed: %2. The unit is still in DFU mode: keep it connected and click the button to write the firmware again.&lt;/span&gt;</source>
        <comment>status_writeFailed</comment>
        <extracomment>%1: why, in words of the program (the unit stopped answering)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La scrittura del firmware sull’unità %1 non è riuscita: %2. L’unità è ancora in modalità DFU: lasciarla collegata e fare clic sul pulsante per scrivere di nuovo il firmware.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
FW differs on unit %1: the firmware read back is not the one this program wrote. Keep it connected and click the button to write it again.&lt;/span&gt;</source>
        <comment>status_differs</comment>
        <extracomment>%1: the unit's model; %2: its serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Il firmware è diverso sull’unità %1: il firmware riletto non è quello scritto da questo programma. Lasciarla collegata e fare clic sul pulsante per scriverlo di nuovo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
No permission to use %1. If the program was installed from its package, unplug the unit and plug it in again (the package installs the permission rule); for a build from source, run: sudo cmake --install build --component udev&lt;/span&gt;</source>
        <comment>status_accessDenied</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Nessun permesso di usare %1. Se il programma è stato installato dal suo pacchetto, scollegare l’unità e ricollegarla (il pacchetto installa la regola dei permessi); per una compilazione dai sorgenti, eseguire: sudo cmake --install build --component udev&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected: %1. Disconnect it and connect the unit in DFU mode.&lt;/span&gt;</source>
        <comment>status_foreignDevice</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato: %1. Scollegarlo e collegare l’unità in modalità DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot run, so no unit can be found. Install the program again; the session log (%1) tells more.&lt;/span&gt;</source>
        <comment>status_toolFailed</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Lo strumento DFU non può essere eseguito, quindi non si può trovare nessuna unità. Reinstallare il programma; il registro di sessione (%1) dice di più.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot be started from the temporary directory. Set TMPDIR to a directory that allows programs and start the program again; the session log (%1) tells why.&lt;/span&gt;</source>
        <comment>status_toolNotExecutable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Lo strumento DFU non può essere avviato dalla cartella temporanea. Impostare TMPDIR su una cartella che consente i programmi e riavviare il programma; il registro di sessione (%1) dice perché.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The identity of unit %1 could not be read. Disconnect the unit and connect it again in DFU mode.&lt;/span&gt;</source>
        <comment>status_identityUnreadable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Non è stato possibile leggere l’identità dell’unità %1. Scollegare l’unità e ricollegarla in modalità DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2, newer than version %3 that this program carries: writing it is a downgrade. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_downgrade</comment>
        <extracomment>%1: the unit's model; %2: its firmware revision; %3: the revision the program carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a %1 con la versione firmware %2, più recente della versione %3 inclusa in questo programma: scriverla significa tornare a una versione precedente. Fare clic sul pulsante per scrivere comunque la versione %3; verrà chiesta una conferma.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1: this program carries firmware for the %2 only. Nothing is written.&lt;/span&gt;</source>
        <comment>status_otherProduct</comment>
        <extracomment>%1: the unit's model (K7); %2: the model the program is for (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a %1: questo programma include il firmware solo per il %2. Non viene scritto nulla.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Nothing was written to unit %1: %2. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_writeRefused</comment>
        <extracomment>%1: why (its identity bytes have changed)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Non è stato scritto nulla sull’unità %1: %2. L’unità collegata viene riletta.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to unit %1. Nothing is written: %2.&lt;/span&gt;</source>
        <comment>status_notWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato all’unità %1. Non viene scritto nulla: %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to an %1: %2. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_confirmWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a un %1: %2. Fare clic sul pulsante per scrivere comunque la versione %3; verrà chiesta una conferma.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written, but %2. Its firmware was not verified: check which unit is connected.&lt;/span&gt;</source>
        <comment>status_changedAfterWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’unità %1 è stata scritta, ma %2. Il suo firmware non è stato verificato: controllare quale unità è collegata.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is being written to unit %1. Keep it connected until this message changes.&lt;/span&gt;</source>
        <comment>status_writing</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Il firmware viene scritto sull’unità %1. Lasciarla collegata finché questo messaggio non cambia.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected during the write: its firmware is incomplete. Connect it again in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’unità %1 è stata scollegata durante la scrittura: il suo firmware è incompleto. Ricollegarla in modalità DFU e scriverla di nuovo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected while its firmware was read back. Connect it again in DFU mode to read it back again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringRead</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’unità %1 è stata scollegata durante la rilettura del suo firmware. Ricollegarla in modalità DFU per rileggerlo di nuovo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is incomplete. Click the button to write it again.&lt;/span&gt;</source>
        <comment>status_damaged</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La scrittura del firmware sull’unità %1 non è terminata in questa sessione: il suo firmware è incompleto. Fare clic sul pulsante per scriverlo di nuovo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is being read back.&lt;/span&gt;</source>
        <comment>status_damagedReading</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La scrittura del firmware sull’unità %1 non è terminata in questa sessione: il suo firmware viene riletto.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 carries firmware version %2, but its firmware differs from the one this program carries. Click the button to write it.&lt;/span&gt;</source>
        <comment>status_differsNotWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’unità %1 ha la versione firmware %2, ma il suo firmware è diverso da quello incluso in questo programma. Fare clic sul pulsante per scriverlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Free disk space for the temporary folder, then disconnect the unit and connect it again in DFU mode to read it back.&lt;/span&gt;</source>
        <comment>status_readBackFailedDiskFull</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Non è stato possibile rileggere il firmware dell’unità %1: %2. Liberare spazio su disco per la cartella temporanea, poi scollegare l’unità e ricollegarla in modalità DFU per rileggerlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) whose firmware cannot be read. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blankNoFirmware</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Collegato a un’unità senza identità (OTP vuota) il cui firmware non può essere letto. Non viene scritta: premere A per offrire il pulsante solo se si sa che l’unità è questo prodotto.&lt;/span&gt;</translation>
    </message>
</context>
</TS>
