<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>BatchMode</name>
    <message>
        <source>VERIFIED</source>
        <translation>VERIFICADA</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>YA ACTUALIZADA</translation>
    </message>
    <message>
        <source>REFUSED</source>
        <translation>RECHAZADA</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FALLIDA</translation>
    </message>
    <message>
        <source>DIFFERS</source>
        <translation>DIFIERE</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>borrado</translation>
    </message>
    <message>
        <source>write</source>
        <translation>escritura</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lectura</translation>
    </message>
    <message>
        <source>  restarting; waiting for the unit to come back</source>
        <translation>  reiniciando; esperando a que la unidad vuelva</translation>
    </message>
    <message>
        <source>Stopping after the unit in hand has its verdict</source>
        <translation>Se detendrá cuando la unidad en curso tenga su veredicto</translation>
    </message>
    <message>
        <source>Stopping when the write has ended</source>
        <translation>Se detendrá cuando termine la escritura</translation>
    </message>
    <message>
        <source>Unit %1: %2, firmware revision %3</source>
        <translation>Unidad %1: %2, versión de firmware %3</translation>
    </message>
    <message>
        <source>  left alone: not unit %1</source>
        <translation>  sin tocar: no es la unidad %1</translation>
    </message>
    <message>
        <source>  %1 %2 %</source>
        <translation>  %1 %2 %</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>Esperando: %1</translation>
    </message>
    <message>
        <source>No unit within %1 s</source>
        <translation>Ninguna unidad en %1 s</translation>
    </message>
    <message>
        <source>  writing revision %1</source>
        <translation>  escribiendo la versión %1</translation>
    </message>
    <message>
        <source>  written</source>
        <translation>  escrita</translation>
    </message>
    <message>
        <source>%1 verified, %2 already current, %3 failed, %4 differ, %5 refused</source>
        <translation>%1 verificadas, %2 ya actualizadas, %3 fallidas, %4 difieren, %5 rechazadas</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2); Ctrl+C ends</source>
        <translation>Esperando unidades (%1 versión %2); Ctrl+C termina</translation>
    </message>
    <message>
        <source>No unit can be used: %1</source>
        <translation>No se puede usar ninguna unidad: %1</translation>
    </message>
    <message>
        <source>--batch, --once, --list and --history exclude each other and --station; --verify goes with --batch or --once, not with --allow-downgrade; --count and --wait take a whole number; only --history takes an argument (a serial number).</source>
        <translation>--batch, --once, --list y --history se excluyen entre sí y con --station; --verify va con --batch o --once, no con --allow-downgrade; --count y --wait esperan un número entero; solo --history admite un argumento (un número de serie).</translation>
    </message>
    <message>
        <source>  differs: writing it again</source>
        <translation>  difiere: se vuelve a escribir</translation>
    </message>
    <message>
        <source>  %1: differs: writing it again</source>
        <translation>  %1: difiere: se vuelve a escribir</translation>
    </message>
    <message>
        <source>  %1: restarting; waiting for the unit to come back</source>
        <translation>  %1: reiniciando; esperando a que la unidad vuelva</translation>
    </message>
    <message>
        <source>Units on ports %1 report serial number %2: neither is touched</source>
        <translation>Las unidades de los puertos %1 indican el número de serie %2: no se toca ninguna</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is never touched</source>
        <translation>La unidad en el puerto %1 no tiene un número de serie utilizable: nunca se toca</translation>
    </message>
    <message>
        <source>Unit %1 at port %2 waits for its turn</source>
        <translation>La unidad %1 en el puerto %2 espera su turno</translation>
    </message>
    <message>
        <source>Stopping after the units in hand have their verdicts</source>
        <translation>Se detendrá cuando las unidades en curso tengan su veredicto</translation>
    </message>
    <message>
        <source>Stopping when the writes have ended</source>
        <translation>Se detendrá cuando terminen las escrituras</translation>
    </message>
    <message>
        <source>Unit %1 at port %2: %3, firmware revision %4</source>
        <translation>Unidad %1 en el puerto %2: %3, versión de firmware %4</translation>
    </message>
    <message>
        <source>  %1: %2 %3 %</source>
        <translation>  %1: %2 %3 %</translation>
    </message>
    <message>
        <source>  %1: writing revision %2</source>
        <translation>  %1: escribiendo la versión %2</translation>
    </message>
    <message>
        <source>  %1: written</source>
        <translation>  %1: escrita</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2, up to %3 at once); Ctrl+C ends</source>
        <translation>Esperando unidades (%1 versión %2, hasta %3 a la vez); Ctrl+C termina</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [options]
Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU boot mode.
</source>
        <translation>Uso: %1 [opciones]
Actualiza el firmware de un flash Kelvaro conectado por USB en su modo de
arranque DFU.
</translation>
    </message>
    <message>
        <source>Keys in the main window:
  Escape or Q  halt the device handling (the window stays open)
  A            toggle the install button
  Ctrl+L       show or hide the log window
</source>
        <translation>Teclas en la ventana principal:
  Esc o Q      detener el seguimiento de la unidad (la ventana sigue abierta)
  A            activar o desactivar el botón de instalación
  Ctrl+L       mostrar u ocultar la ventana de registro
</translation>
    </message>
    <message>
        <source>%1 "%2", revision %3</source>
        <translation>%1 «%2», versión %3</translation>
    </message>
    <message>
        <source>no firmware information found</source>
        <translation>no se encontró información del firmware</translation>
    </message>
    <message>
        <source>Report bugs at %1
</source>
        <extracomment>%1: the address where bugs are reported</extracomment>
        <translation>Informe de los errores en %1
</translation>
    </message>
    <message>
        <source>Carried tool: %1
</source>
        <translation>Herramienta incluida: %1
</translation>
    </message>
    <message>
        <source>DFU tool: %1, the system's (not carried); proven with %2
</source>
        <translation>Herramienta DFU: %1, la del sistema (no incluida); probada con %2
</translation>
    </message>
    <message>
        <source> and </source>
        <translation> y </translation>
    </message>
    <message>
        <source>  %1 (carried): GPL-2.0-or-later
</source>
        <translation>  %1 (incluido): GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>  dfu-util (not carried, run from %1): GPL-2.0-or-later
</source>
        <translation>  dfu-util (no incluido, ejecutado desde %1): GPL-2.0-or-later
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
Firmware incluido: %2
%3Licencias:
  Código propio de kelvaro-upgrade: aún no indicada por sus responsables
%4  Fuentes Cantarell (incluidas como KelvaroSans): OFL-1.1
Los textos de copyright y de licencia están en el archivo copyright de su documentación
(share/doc/kelvaro-upgrade/copyright).
</translation>
    </message>
    <message>
        <source>--%1 "%2": not a whole number.</source>
        <translation>--%1 «%2»: no es un número entero.</translation>
    </message>
    <message>
        <source>--%1 %2: give at least 1 (leave --%1 out for no limit).</source>
        <translation>--%1 %2: indique al menos 1 (omita --%1 para no poner límite).</translation>
    </message>
    <message>
        <source>--station: the window's station mode does not go with %1.</source>
        <translation>--station: el modo puesto de la ventana no es compatible con %1.</translation>
    </message>
    <message>
        <source>--beep: only with --station.</source>
        <translation>--beep: solo con --station.</translation>
    </message>
    <message>
        <source>--count %1: --once handles one unit; --batch --count %1 handles several.</source>
        <translation>--count %1: --once trata una unidad; --batch --count %1 trata varias.</translation>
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
        <translation>--allow-downgrade: solo con --batch o --once (la ventana pregunta antes de cada vuelta a una versión anterior).</translation>
    </message>
    <message>
        <source>--serial "": give the serial number of a unit (hexadecimal digits).</source>
        <translation>--serial «»: indique el número de serie de una unidad (dígitos hexadecimales).</translation>
    </message>
    <message>
        <source>--serial "%1": a serial number is made of hexadecimal digits (0-9, A-F) only.</source>
        <translation>--serial «%1»: un número de serie solo tiene dígitos hexadecimales (0-9, A-F).</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Opciones:</translation>
    </message>
    <message>
        <source>Command line modes (no display needed):</source>
        <translation>Modos de línea de órdenes (sin pantalla):</translation>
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
        <translation>  Solo se escriben unidades del producto incluido con una versión más antigua;
  las unidades vacías, ajenas e ilegibles nunca se escriben. La salida estándar
  tiene un objeto JSON por línea. Una escritura nunca se interrumpe: tras
  Ctrl+C o SIGTERM la unidad que se está escribiendo se termina y verifica
  primero.
  Códigos de salida: 0 todas las unidades verificadas o ya actualizadas, 1 línea
  de órdenes incorrecta o fallo al iniciar, 2 falló una escritura o una
  relectura o una unidad escrita no se verificó, 3 el firmware releído de una
  unidad difiere de la imagen incluida, 4 se rechazó una unidad, 6 hay unidades
  pero ninguna se puede usar (sin permiso USB, un número de serie inservible,
  solo dispositivos ajenos, la herramienta no se ejecuta), 5 ninguna unidad en
  el plazo de --wait, 128+N señal N antes de cualquier unidad; vale el primero
  que se cumpla, cada unidad contada por su peor veredicto. --list y --history
  escriben líneas simples cuando la salida estándar es un terminal.</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SEGUNDOS</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOMBRE</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>CARPETA</translation>
    </message>
    <message>
        <source>[SERIAL]</source>
        <translation>[SERIE]</translation>
    </message>
    <message>
        <source>Use simulated device interaction.</source>
        <translation>Usar una unidad simulada.</translation>
    </message>
    <message>
        <source>Disable use of simulated device interaction.</source>
        <translation>No usar una unidad simulada.</translation>
    </message>
    <message>
        <source>Enable use of log window (open it with Ctrl-l)</source>
        <translation>Usar la ventana de registro (se abre con Ctrl+L).</translation>
    </message>
    <message>
        <source>Station mode: an older unit of the product is written without a click, with a large verdict and a tally.</source>
        <translation>Modo estación: una unidad del producto con una versión más antigua se escribe sin clic, con un veredicto grande y un recuento.</translation>
    </message>
    <message>
        <source>With --station: a sound at each verdict.</source>
        <translation>Con --station: un sonido en cada veredicto.</translation>
    </message>
    <message>
        <source>With --station or --batch: write up to N units (1 to 8) side by side, one per USB port. 1 (the default): one unit at a time.</source>
        <translation>Con --station o --batch: escribir hasta N unidades (1 a 8) a la vez, una por puerto USB. 1 (por defecto): una unidad cada vez.</translation>
    </message>
    <message>
        <source>Watch DIR for USB devices coming and going instead of the system's folder; empty: list them at a fixed pace.</source>
        <translation>Vigilar CARPETA en lugar de la carpeta del sistema para los dispositivos USB que llegan y se van; vacío: listarlos a ritmo fijo.</translation>
    </message>
    <message>
        <source>One unit after another until Ctrl+C or SIGTERM.</source>
        <translation>Una unidad tras otra hasta Ctrl+C o SIGTERM.</translation>
    </message>
    <message>
        <source>One unit, then exit.</source>
        <translation>Una unidad y terminar.</translation>
    </message>
    <message>
        <source>With --batch: end after N units.</source>
        <translation>Con --batch: terminar tras N unidades.</translation>
    </message>
    <message>
        <source>End when no unit comes within SECONDS (counted from the start or from the last verdict).</source>
        <translation>Terminar si no llega ninguna unidad en SEGUNDOS (desde el inicio o desde el último veredicto).</translation>
    </message>
    <message>
        <source>Write only the unit with serial number S.</source>
        <translation>Escribir solo la unidad con el número de serie S.</translation>
    </message>
    <message>
        <source>Also write units that carry a newer revision.</source>
        <translation>Escribir también unidades con una versión más nueva.</translation>
    </message>
    <message>
        <source>With --batch or --once: read each unit of the product back and compare it, never write.</source>
        <translation>Con --batch o --once: releer y comparar cada unidad del producto, sin escribir nunca.</translation>
    </message>
    <message>
        <source>The bench's name in the JSON lines and the record (default: the host name).</source>
        <translation>El nombre del puesto en las líneas JSON y en el registro (por omisión: el nombre del equipo).</translation>
    </message>
    <message>
        <source>One line per DFU device present: serial number, product, revision, USB port, whether it can be used and why not. Writes nothing.</source>
        <translation>Una línea por dispositivo DFU presente: número de serie, producto, versión, puerto USB, si se puede usar y por qué no. No escribe nada.</translation>
    </message>
    <message>
        <source>The record's lines of one unit, or of all, newest last.</source>
        <translation>Las líneas del registro de una unidad, o de todas, la más reciente al final.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Mostrar esta ayuda y salir.</translation>
    </message>
    <message>
        <source>Show the versions of the program, the embedded firmware and the carried dfu-util, and exit.</source>
        <translation>Mostrar las versiones del programa, del firmware incluido y del dfu-util incluido, y salir.</translation>
    </message>
    <message>
        <source>--parallel %1: give 1 to 8 units side by side.</source>
        <translation>--parallel %1: indique de 1 a 8 unidades a la vez.</translation>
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
        <translation>El registro no tiene líneas.</translation>
    </message>
    <message>
        <source>The record has no line of unit %1.</source>
        <translation>El registro no tiene ninguna línea de la unidad %1.</translation>
    </message>
</context>
<context>
    <name>ListMode</name>
    <message>
        <source>%1  %2  revision %3  port %4  %5</source>
        <translation>%1  %2  versión %3  puerto %4  %5</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>utilizable</translation>
    </message>
    <message>
        <source>not usable: %1</source>
        <translation>no utilizable: %1</translation>
    </message>
    <message>
        <source>No device can be listed: %1</source>
        <translation>No se puede listar ningún dispositivo: %1</translation>
    </message>
    <message>
        <source>No DFU device found.</source>
        <translation>No se encontró ningún dispositivo DFU.</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>Debug: %1</source>
        <translation>Depuración: %1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Advertencia: %1</translation>
    </message>
    <message>
        <source>CRITICAL: %1</source>
        <translation>CRÍTICO: %1</translation>
    </message>
    <message>
        <source>FATAL: %1</source>
        <translation>FATAL: %1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>borrar</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>guardar salida</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>ocultar registro</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Guardar el registro</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Archivos de texto (*.txt);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;cannot be opened for writing.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;El archivo '%1'&lt;br/&gt;no se puede abrir para escribir.&lt;br/&gt;&lt;br/&gt;¡El registro &lt;b&gt;no&lt;/b&gt; se ha podido guardar!&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;could not be written completely.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;El archivo '%1'&lt;br/&gt;no se ha podido escribir por completo.&lt;br/&gt;&lt;br/&gt;¡El registro &lt;b&gt;no&lt;/b&gt; se ha podido guardar!&lt;/nobr&gt;</translation>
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
        <translation>Estado</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Unidad</translation>
    </message>
    <message>
        <source>Writes the firmware this program carries to the connected unit. Tab moves the focus to it; Space or Enter presses it.</source>
        <translation>Escribe en la unidad conectada el firmware que incluye este programa. Tab le da el foco; Espacio o Intro lo pulsa.</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>several units are connected; none is touched until only one is</source>
        <translation>hay varias unidades conectadas; no se toca ninguna hasta que quede solo una</translation>
    </message>
    <message>
        <source>a unit cannot be opened (no permission to use it over USB)</source>
        <translation>una unidad no se puede abrir (sin permiso para usarla por USB)</translation>
    </message>
    <message>
        <source>a DFU device that is not a supported unit is connected</source>
        <translation>hay conectado un dispositivo DFU que no es una unidad compatible</translation>
    </message>
    <message>
        <source>the DFU tool could not list the devices</source>
        <translation>la herramienta DFU no pudo listar los dispositivos</translation>
    </message>
    <message>
        <source>the DFU tool did not answer in time</source>
        <translation>la herramienta DFU no respondió a tiempo</translation>
    </message>
    <message>
        <source>the DFU tool may not be run (no permission to execute it)</source>
        <translation>la herramienta DFU no se puede ejecutar (sin permiso de ejecución)</translation>
    </message>
    <message>
        <source>several units report the same serial number; none is touched</source>
        <translation>varias unidades indican el mismo número de serie; no se toca ninguna</translation>
    </message>
    <message>
        <source>a unit's serial number does not identify it</source>
        <translation>el número de serie de una unidad no la identifica</translation>
    </message>
    <message>
        <source>blank identity</source>
        <translation>identidad vacía</translation>
    </message>
    <message>
        <source>other product</source>
        <translation>otro producto</translation>
    </message>
    <message>
        <source>identity unreadable</source>
        <translation>identidad ilegible</translation>
    </message>
    <message>
        <source>written, but the unit did not come back in DFU mode to be verified</source>
        <translation>escrita, pero la unidad no volvió en modo DFU para verificarla</translation>
    </message>
    <message>
        <source>the firmware read back differs from the carried image</source>
        <translation>el firmware releído difiere de la imagen incluida</translation>
    </message>
    <message>
        <source>the unit changed before the request was carried out</source>
        <translation>la unidad cambió antes de que se ejecutara la petición</translation>
    </message>
    <message>
        <source>the unit came back without readable firmware</source>
        <translation>la unidad volvió sin firmware legible</translation>
    </message>
    <message>
        <source>the unit could not be opened (no permission to use it over USB)</source>
        <translation>no se pudo abrir la unidad (sin permiso para usarla por USB)</translation>
    </message>
    <message>
        <source>the DFU tool could not be run</source>
        <translation>no se pudo ejecutar la herramienta DFU</translation>
    </message>
    <message>
        <source>the unit was not found when the write began</source>
        <translation>no se encontró la unidad al empezar la escritura</translation>
    </message>
    <message>
        <source>the unit could not write its flash memory</source>
        <translation>la unidad no pudo escribir su memoria flash</translation>
    </message>
    <message>
        <source>the unit could not erase its flash memory</source>
        <translation>la unidad no pudo borrar su memoria flash</translation>
    </message>
    <message>
        <source>the unit did not answer in time</source>
        <translation>la unidad no respondió a tiempo</translation>
    </message>
    <message>
        <source>the DFU tool reported an error</source>
        <translation>la herramienta DFU informó de un error</translation>
    </message>
    <message>
        <source>the working folder has no room for it (is the disk full?)</source>
        <translation>la carpeta de trabajo no tiene espacio (¿está lleno el disco?)</translation>
    </message>
    <message>
        <source>the unit stopped answering</source>
        <translation>la unidad dejó de responder</translation>
    </message>
    <message>
        <source>it is now a %1, not a %2</source>
        <translation>ahora es un %1, no un %2</translation>
    </message>
    <message>
        <source>unit of type %1</source>
        <translation>unidad de tipo %1</translation>
    </message>
    <message>
        <source>the unit came back with firmware revision "%1" instead of "%2"</source>
        <translation>la unidad volvió con la versión de firmware «%1» en lugar de «%2»</translation>
    </message>
    <message>
        <source>the unit carries revision %1, newer than %2; --allow-downgrade writes it</source>
        <translation>la unidad lleva la versión %1, más nueva que %2; --allow-downgrade la escribe</translation>
    </message>
    <message>
        <source>read-back failed: %1</source>
        <translation>falló la relectura: %1</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>falló la escritura: %1</translation>
    </message>
    <message>
        <source>its identity is now blank</source>
        <translation>su identidad está ahora vacía</translation>
    </message>
    <message>
        <source>its identity was blank and is not any more</source>
        <translation>su identidad estaba vacía y ya no lo está</translation>
    </message>
    <message>
        <source>its identity bytes have changed</source>
        <translation>los bytes de su identidad han cambiado</translation>
    </message>
    <message>
        <source>its identity could not be read again</source>
        <translation>su identidad no se pudo volver a leer</translation>
    </message>
    <message>
        <source>the unit is being handled by another program</source>
        <translation>otro programa está manejando la unidad</translation>
    </message>
    <message>
        <source>its identity cannot be read</source>
        <translation>su identidad no se puede leer</translation>
    </message>
    <message>
        <source>not in DFU mode</source>
        <translation>no está en modo DFU</translation>
    </message>
    <message>
        <source>its serial number does not identify it</source>
        <translation>su número de serie no la identifica</translation>
    </message>
    <message>
        <source>another unit reports the same serial number</source>
        <translation>otra unidad indica el mismo número de serie</translation>
    </message>
    <message>
        <source>it does not show the unit's four memory areas</source>
        <translation>no muestra las cuatro zonas de memoria de la unidad</translation>
    </message>
    <message>
        <source>no permission to open it over USB</source>
        <translation>sin permiso para abrirlo por USB</translation>
    </message>
    <message>
        <source>the serial number cannot name a lock file</source>
        <translation>el número de serie no puede nombrar un archivo de bloqueo</translation>
    </message>
    <message>
        <source>there is no runtime directory for the unit's lock</source>
        <translation>no hay carpeta de ejecución para el bloqueo de la unidad</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program (process %2)</source>
        <translation>otro programa está manejando la unidad %1 (proceso %2)</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program</source>
        <translation>otro programa está manejando la unidad %1</translation>
    </message>
    <message>
        <source>the unit's lock file %1 cannot be opened: %2</source>
        <translation>no se puede abrir el archivo de bloqueo %1 de la unidad: %2</translation>
    </message>
    <message>
        <source>the unit's lock cannot be taken: %1</source>
        <translation>no se puede tomar el bloqueo de la unidad: %1</translation>
    </message>
    <message>
        <source>another product: this program carries firmware for the %1</source>
        <translation>otro producto: este programa incluye firmware para el %1</translation>
    </message>
    <message>
        <source>not a supported unit (USB id %1, release %2)</source>
        <translation>no es una unidad compatible (ID USB %1, versión %2)</translation>
    </message>
    <message>
        <source>the unit was disconnected during the write: its firmware is incomplete</source>
        <translation>la unidad se desconectó durante la escritura: su firmware está incompleto</translation>
    </message>
    <message>
        <source>the unit was disconnected during the read-back</source>
        <translation>la unidad se desconectó durante la relectura</translation>
    </message>
    <message>
        <source>the unit stopped answering during the write</source>
        <translation>la unidad dejó de responder durante la escritura</translation>
    </message>
    <message>
        <source>the unit refused the write</source>
        <translation>la unidad rechazó la escritura</translation>
    </message>
    <message>
        <source>the unit refused the read-back</source>
        <translation>la unidad rechazó la relectura</translation>
    </message>
    <message>
        <source>the unit was not found when the read-back began</source>
        <translation>no se encontró la unidad al empezar la relectura</translation>
    </message>
    <message>
        <source>another DFU device was connected beside the unit</source>
        <translation>había otro dispositivo DFU conectado junto a la unidad</translation>
    </message>
    <message>
        <source>the unit came back, but its firmware information could not be read</source>
        <translation>la unidad volvió, pero no se pudo leer la información de su firmware</translation>
    </message>
    <message>
        <source>only part of the firmware arrived (%1 of %2 bytes)</source>
        <translation>solo llegó parte del firmware (%1 de %2 bytes)</translation>
    </message>
    <message>
        <source>its firmware changed since it was read (now revision "%1", read as "%2")</source>
        <translation>su firmware cambió desde que se leyó (ahora versión «%1», leída como «%2»)</translation>
    </message>
    <message>
        <source>unit %1 is not handled: %2</source>
        <translation>la unidad %1 no se trata: %2</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit, at USB port %3</source>
        <translation>un dispositivo DFU %1 que no es una unidad %2, en el puerto USB %3</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit</source>
        <translation>un dispositivo DFU %1 que no es una unidad %2</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports the serial number "%3"</source>
        <translation>un dispositivo DFU %1, en el puerto USB %2, que indica el número de serie «%3»</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports no serial number</source>
        <translation>un dispositivo DFU %1, en el puerto USB %2, que no indica ningún número de serie</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports the serial number "%2"</source>
        <translation>un dispositivo DFU %1, que indica el número de serie «%2»</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports no serial number</source>
        <translation>un dispositivo DFU %1, que no indica ningún número de serie</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2</source>
        <translation>un dispositivo DFU %1, en el puerto USB %2</translation>
    </message>
    <message>
        <source>a DFU device %1</source>
        <translation>un dispositivo DFU %1</translation>
    </message>
    <message>
        <source>the DFU device %1 (USB device number %2)</source>
        <translation>el dispositivo DFU %1 (número de dispositivo USB %2)</translation>
    </message>
    <message>
        <source>the DFU device %1</source>
        <translation>el dispositivo DFU %1</translation>
    </message>
    <message>
        <source>it carries an older firmware revision</source>
        <translation>lleva una versión de firmware más antigua</translation>
    </message>
    <message>
        <source>its flash holds no firmware</source>
        <translation>su memoria flash no contiene firmware</translation>
    </message>
    <message>
        <source>its firmware is known to be incomplete</source>
        <translation>se sabe que su firmware está incompleto</translation>
    </message>
    <message>
        <source>the write was confirmed</source>
        <translation>se confirmó la escritura</translation>
    </message>
    <message>
        <source>the write of a unit without identity was asked for</source>
        <translation>se pidió escribir una unidad sin identidad</translation>
    </message>
    <message>
        <source>it is not the unit with the serial number asked for</source>
        <translation>no es la unidad con el número de serie pedido</translation>
    </message>
    <message>
        <source>its identity is blank</source>
        <translation>su identidad está vacía</translation>
    </message>
    <message>
        <source>it is another product</source>
        <translation>es otro producto</translation>
    </message>
    <message>
        <source>its firmware could not be read (disconnect and reconnect it in DFU mode to read it again)</source>
        <translation>no se pudo leer su firmware (desconéctela y vuelva a conectarla en modo DFU para leerlo de nuevo)</translation>
    </message>
    <message>
        <source>it carries this firmware revision already</source>
        <translation>ya lleva esta versión de firmware</translation>
    </message>
    <message>
        <source>it carries a newer firmware revision</source>
        <translation>lleva una versión de firmware más nueva</translation>
    </message>
    <message>
        <source>its firmware revision cannot be compared with the carried one</source>
        <translation>su versión de firmware no se puede comparar con la incluida</translation>
    </message>
    <message>
        <source>its flash holds firmware that is not this product's</source>
        <translation>su memoria flash contiene firmware que no es de este producto</translation>
    </message>
    <message>
        <source>a %1 unit</source>
        <translation>una unidad %1</translation>
    </message>
    <message>
        <source>an %1 unit</source>
        <translation>una unidad %1</translation>
    </message>
    <message>
        <source>a unit of unknown type</source>
        <translation>una unidad de tipo desconocido</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>Actualizando el firmware</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Releyendo y verificando</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Hecho. Desconecte el cable USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>El firmware difiere</translation>
    </message>
    <message>
        <source>The unit %1 carries firmware version %2, which is newer than version %3 that this program carries.

Write the older version %3 anyway?</source>
        <translation>La unidad %1 lleva la versión de firmware %2, más nueva que la versión %3 que incluye este programa.

¿Escribir de todos modos la versión anterior %3?</translation>
    </message>
    <message>
        <source>the program is ending without its window (the display connection was lost?).</source>
        <translation>el programa termina sin su ventana (¿se perdió la conexión con la pantalla?).</translation>
    </message>
    <message>
        <source>the firmware write of unit %1 goes on without the program; the unit was NOT verified. Keep it connected for a minute, then start the program again with the unit in DFU mode to verify it.</source>
        <translation>la escritura del firmware de la unidad %1 continúa sin el programa; la unidad NO se ha verificado. Manténgala conectada un minuto y vuelva a iniciar el programa con la unidad en modo DFU para verificarla.</translation>
    </message>
    <message>
        <source>(serial unknown)</source>
        <translation>(número de serie desconocido)</translation>
    </message>
    <message>
        <source>the working directory %1 is left to the write; remove it once the write has ended.</source>
        <translation>la carpeta de trabajo %1 se deja a la escritura; bórrela cuando haya terminado la escritura.</translation>
    </message>
    <message>
        <source>The window's settings have no text "status_noDev".</source>
        <translation>Los ajustes de la ventana no tienen el texto «status_noDev».</translation>
    </message>
    <message>
        <source>Written. The unit restarts</source>
        <translation>Escrita. La unidad se reinicia</translation>
    </message>
    <message>
        <source>The unit %1: %2.

Write version %3 anyway?</source>
        <translation>La unidad %1: %2.

¿Escribir la versión %3 de todos modos?</translation>
    </message>
    <message>
        <source>Write anyway?</source>
        <translation>¿Escribir de todos modos?</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program cannot start.</source>
        <translation>El programa no puede iniciarse.</translation>
    </message>
    <message>
        <source>Cannot create the working directory "%1": %2. Set TMPDIR to an existing, writable directory.</source>
        <translation>No se puede crear la carpeta de trabajo «%1»: %2. Ponga en TMPDIR una carpeta existente y con permiso de escritura.</translation>
    </message>
    <message>
        <source>Cannot fill the working directory "%1": %2. Free some space there or set TMPDIR to another directory.</source>
        <translation>No se puede llenar la carpeta de trabajo «%1»: %2. Libere espacio allí o ponga en TMPDIR otra carpeta.</translation>
    </message>
    <message>
        <source>Cannot mark "%1" executable in the working directory "%2".</source>
        <translation>No se puede hacer ejecutable «%1» en la carpeta de trabajo «%2».</translation>
    </message>
    <message>
        <source>%1 Try --help.</source>
        <extracomment>%1 is Qt's own sentence about the option</extracomment>
        <translation>%1 Pruebe --help.</translation>
    </message>
    <message>
        <source>%1. Without a display, upgrade units from the command line with --batch (one unit after another) or --once (one unit), or see the connected units with --list; --help lists every option.</source>
        <extracomment>%1: why no window can be opened</extracomment>
        <translation>%1. Sin pantalla, actualice las unidades desde la línea de órdenes con --batch (una unidad tras otra) o --once (una unidad), o vea las unidades conectadas con --list; --help muestra todas las opciones.</translation>
    </message>
    <message>
        <source>there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>no hay ninguna pantalla donde abrir la ventana (no están definidas ni DISPLAY ni WAYLAND_DISPLAY)</translation>
    </message>
    <message>
        <source>cannot open the window on the display%1 (%2)</source>
        <extracomment>%1: the display's name in quotes, or nothing; %2: the window system's own words</extracomment>
        <translation>no se puede abrir la ventana en la pantalla%1 (%2)</translation>
    </message>
    <message>
        <source>this program</source>
        <translation>este programa</translation>
    </message>
    <message>
        <source>Simulator mode (-s) needs the program in its build tree, where the emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in the source tree); %1 is not in one, and the emulated unit is never installed.</source>
        <extracomment>%1: the program's path</extracomment>
        <translation>El modo simulador (-s) necesita el programa en su árbol de compilación, donde se compila la unidad emulada (build/src/kelvaro-upgrade, o ./run.sh -s en el árbol de fuentes); %1 no está en uno, y la unidad emulada nunca se instala.</translation>
    </message>
</context>
<context>
    <name>StationBoard</name>
    <message>
        <source>last unit at port %1: %2 left before a verdict</source>
        <translation>última unidad en el puerto %1: %2 se fue antes de un veredicto</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3</source>
        <translation>última unidad en el puerto %1: %2 %3</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3 (%4)</source>
        <translation>última unidad en el puerto %1: %2 %3 (%4)</translation>
    </message>
</context>
<context>
    <name>StationMode</name>
    <message>
        <source>%1, revision %2</source>
        <translation>%1, versión %2</translation>
    </message>
    <message>
        <source>Unit %1 was already verified in this session. Is this the same unit again?</source>
        <translation>La unidad %1 ya se verificó en esta sesión. ¿Es la misma unidad otra vez?</translation>
    </message>
    <message>
        <source>Unit %1 was already verified before (see the record). Is this the same unit again?</source>
        <translation>La unidad %1 ya se verificó antes (vea el registro de actualizaciones). ¿Es la misma unidad otra vez?</translation>
    </message>
    <message>
        <source>last unit %1: %2 (%3)</source>
        <translation>última unidad %1: %2 (%3)</translation>
    </message>
    <message>
        <source>last unit %1 left before a verdict</source>
        <translation>la última unidad %1 se fue antes de un veredicto</translation>
    </message>
    <message>
        <source>revision %1: writing</source>
        <translation>versión %1: escribiendo</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>releyendo</translation>
    </message>
    <message>
        <source>writing: do not unplug</source>
        <translation>escribiendo: no desconectar</translation>
    </message>
    <message>
        <source>restarting: do not unplug</source>
        <translation>reiniciando: no desconectar</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>versión %1</translation>
    </message>
    <message>
        <source>revision %1, not written</source>
        <translation>versión %1, no escrita</translation>
    </message>
    <message>
        <source>Verified %1   Failed %2   Already current %3   Refused %4</source>
        <translation>Verificadas %1   Fallos %2   Al día %3   Rechazadas %4</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Tally</source>
        <translation>Recuento</translation>
    </message>
    <message>
        <source>its last write did not end: writing it again</source>
        <translation>su última escritura no terminó: se vuelve a escribir</translation>
    </message>
    <message>
        <source>the firmware differs: writing it again</source>
        <translation>el firmware difiere: se vuelve a escribir</translation>
    </message>
    <message>
        <source>reading the unit</source>
        <translation>leyendo la unidad</translation>
    </message>
    <message>
        <source>Already verified in this session: the same unit again?</source>
        <translation>Ya verificada en esta sesión: ¿la misma unidad otra vez?</translation>
    </message>
    <message>
        <source>Already verified before (see the record): the same unit again?</source>
        <translation>Ya verificada antes (vea el registro): ¿la misma unidad otra vez?</translation>
    </message>
    <message>
        <source>Halted: no further unit is followed. Close the window and start the program again to go on.</source>
        <translation>Detenido: no se sigue ninguna unidad más. Cierre la ventana y vuelva a iniciar el programa para continuar.</translation>
    </message>
    <message>
        <source>Two units report serial %1 (ports %2): neither is touched.</source>
        <translation>Dos unidades indican el número de serie %1 (puertos %2): no se toca ninguna.</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is not touched.</source>
        <translation>La unidad en el puerto %1 no tiene un número de serie utilizable: no se toca.</translation>
    </message>
    <message>
        <source>%1 at port %2</source>
        <translation>%1 en el puerto %2</translation>
    </message>
    <message>
        <source>Waiting for a free place: %1.</source>
        <translation>Esperando un puesto libre: %1.</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Port %1</source>
        <translation>Puerto %1</translation>
    </message>
    <message>
        <source>Unit at port %1</source>
        <translation>Unidad en el puerto %1</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>borrando</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>escribiendo</translation>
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
        <translation>CONECTE UNA UNIDAD</translation>
    </message>
    <message>
        <source>WORKING</source>
        <translation>EN CURSO</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>CORRECTO</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>FALLO</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>YA ACTUALIZADA</translation>
    </message>
    <message>
        <source>NOT THIS PRODUCT</source>
        <translation>NO ES ESTE PRODUCTO</translation>
    </message>
    <message>
        <source>NOT WRITTEN</source>
        <translation>NO ESCRITA</translation>
    </message>
    <message>
        <source>HELD BACK</source>
        <translation>RETENIDA</translation>
    </message>
</context>
<context>
    <name>UnitAccounts</name>
    <message>
        <source>Unit %1: the firmware write did not end; the unit was not verified.</source>
        <translation>Unidad %1: la escritura del firmware no terminó; la unidad no se verificó.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware was written but not verified. Put it into DFU mode and start the program again to verify it.</source>
        <translation>Unidad %1: el firmware se escribió pero no se verificó. Póngala en modo DFU y vuelva a iniciar el programa para verificarla.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware write failed: %2.</source>
        <translation>Unidad %1: falló la escritura del firmware: %2.</translation>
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
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;Actualización de firmware&lt;/span&gt;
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
Versión:
&lt;br&gt;
%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <comment>5</comment>
        <translation>Siga los pasos de abajo
para actualizar su producto.</translation>
    </message>
    <message>
        <source>1. Turn off the device</source>
        <comment>7a</comment>
        <translation>1. Apague el dispositivo</translation>
    </message>
    <message>
        <source>2. Hold the rightmost button
    under the display while
    pushing the TEST button
    for 1 second</source>
        <comment>7b</comment>
        <translation>2. Mantenga pulsado el botón
    de más a la derecha bajo la
    pantalla mientras pulsa el
    botón TEST durante 1 segundo</translation>
    </message>
    <message>
        <source>3. Connect USB cable</source>
        <comment>9</comment>
        <translation>3. Conecte el cable USB</translation>
    </message>
    <message>
        <source>4. Click here to start upgrade</source>
        <comment>8b2</comment>
        <translation>4. Haga clic aquí para empezar</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB cable must have a 'Micro B' plug and a 'Type A' plug.&lt;/span&gt;</source>
        <comment>status_noDev</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
El cable USB debe tener un conector «Micro B» y un conector «Tipo A».&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected until this message changes.&lt;/span&gt;</source>
        <comment>status_finishingWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Se está terminando la escritura del firmware. Mantenga la unidad conectada hasta que cambie este mensaje.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected: the program ends when the write is done.&lt;/span&gt;</source>
        <comment>status_finishingWriteQuit</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Se está terminando la escritura del firmware. Mantenga la unidad conectada: el programa termina cuando acabe la escritura.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the window no longer follows the unit. Close it and start the program again to upgrade.&lt;/span&gt;</source>
        <comment>status_halted</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Detenido: la ventana ya no sigue a la unidad. Ciérrela y vuelva a iniciar el programa para actualizar.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted after the firmware write of unit %1: it was written but not verified. Start the program again with the unit in DFU mode to have it verified.&lt;/span&gt;</source>
        <comment>status_haltedAfterWrite</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Detenido tras la escritura del firmware de la unidad %1: se escribió pero no se verificó. Vuelva a iniciar el programa con la unidad en modo DFU para que se verifique.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
More than one unit in DFU mode is connected. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_multipleUnits</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Hay más de una unidad conectada en modo DFU. Desconecte todas menos una.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB tool does not answer. Unplug the unit, and any other USB device that may hang, then connect the unit again.&lt;/span&gt;</source>
        <comment>status_noAnswer</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La herramienta USB no responde. Desconecte la unidad y cualquier otro dispositivo USB que pueda estar bloqueado, y vuelva a conectar la unidad.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Two units in DFU mode report the same serial number. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_sameSerial</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Dos unidades en modo DFU indican el mismo número de serie. Desconecte todas menos una.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The unit changed before the request was carried out; nothing was written. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_requestDropped</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La unidad cambió antes de que se ejecutara la petición; no se escribió nada. Se vuelve a leer la unidad conectada.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) that carries firmware version %1. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blank</comment>
        <extracomment>%1: the firmware revision the unit carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a una unidad sin identidad (OTP vacía) que lleva la versión de firmware %1. No se escribe: pulse A para ofrecer el botón solo si sabe que la unidad es este producto.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware was written to unit %1, which has not come back in DFU mode yet. To verify it, put the unit into DFU mode again (steps 1 to 3).&lt;/span&gt;</source>
        <comment>status_writtenNotVerified</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
El firmware se escribió en la unidad %1, que aún no ha vuelto en modo DFU. Para verificarla, vuelva a poner la unidad en modo DFU (pasos 1 a 3).&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Nothing is known about it yet: disconnect the unit and connect it again in DFU mode to retry.&lt;/span&gt;</source>
        <comment>status_readBackFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
No se pudo releer el firmware de la unidad %1: %2. Aún no se sabe nada de él: desconecte la unidad y vuelva a conectarla en modo DFU para reintentarlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written but is not verified yet: connect it again in DFU mode afterwards.&lt;/span&gt;</source>
        <comment>status_pendingVerify</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La unidad %1 se escribió pero aún no está verificada: vuelva a conectarla después en modo DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the firmware write of unit %1 failed: %2. Start the program again with the unit in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_haltedWriteFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Detenido: falló la escritura del firmware de la unidad %1: %2. Vuelva a iniciar el programa con la unidad en modo DFU y escríbala de nuevo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
A unit in DFU mode was found, but it reports no serial number that identifies it (%1), so it cannot be addressed safely. Disconnect it, restart it in DFU mode (steps 1 to 3) and connect it again.&lt;/span&gt;</source>
        <comment>status_unusableSerial</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Se encontró una unidad en modo DFU, pero no indica ningún número de serie que la identifique (%1), así que no se puede direccionar con seguridad. Desconéctela, reiníciela en modo DFU (pasos 1 a 3) y vuelva a conectarla.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:8pt"&gt;Serial %1&lt;br&gt;Verified since start: %2&lt;/span&gt;</source>
        <comment>record_info</comment>
        <extracomment>%1: the serial number of the unit shown, or -; %2: a count</extracomment>
        <translation>&lt;span style="font-size:8pt"&gt;N.º de serie %1&lt;br&gt;Verificadas desde el inicio: %2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <comment>sim_mode</comment>
        <translation>Modo simulador</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <comment>debug_mode</comment>
        <translation>Modo de depuración</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
This program does not touch the unit: %1. It is taken up here once the other program has left it.&lt;/span&gt;</source>
        <comment>status_unitBusy</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Este programa no toca la unidad: %1. La tomará aquí en cuanto el otro programa la haya dejado.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1.&lt;/span&gt;</source>
        <comment>status_devConn</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a %1.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2.&lt;/span&gt;</source>
        <comment>status_devRev</comment>
        <extracomment>%1: the unit's model (K30); %2: its firmware revision (19)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a %1 con la versión de firmware %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with unknown firmware version.&lt;/span&gt;</source>
        <comment>status_devRevUnknown</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a %1 con una versión de firmware desconocida.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is written to unit %1. The unit restarts now: keep it connected.&lt;/span&gt;</source>
        <comment>status_restarting</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
El firmware está escrito en la unidad %1. La unidad se reinicia ahora: manténgala conectada.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 failed: %2. The unit is still in DFU mode: keep it connected and click the button to write the firmware again.&lt;/span&gt;</source>
        <comment>status_writeFailed</comment>
        <extracomment>%1: why, in words of the program (the unit stopped answering)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Falló la escritura del firmware en la unidad %1: %2. La unidad sigue en modo DFU: manténgala conectada y haga clic en el botón para volver a escribir el firmware.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
FW differs on unit %1: the firmware read back is not the one this program wrote. Keep it connected and click the button to write it again.&lt;/span&gt;</source>
        <comment>status_differs</comment>
        <extracomment>%1: the unit's model; %2: its serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
El firmware difiere en la unidad %1: el firmware releído no es el que escribió este programa. Manténgala conectada y haga clic en el botón para volver a escribirlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
No permission to use %1. If the program was installed from its package, unplug the unit and plug it in again (the package installs the permission rule); for a build from source, run: sudo cmake --install build --component udev&lt;/span&gt;</source>
        <comment>status_accessDenied</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Sin permiso para usar %1. Si el programa se instaló desde su paquete, desconecte la unidad y vuelva a conectarla (el paquete instala la regla de permisos); para una compilación desde el código fuente, ejecute: sudo cmake --install build --component udev&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected: %1. Disconnect it and connect the unit in DFU mode.&lt;/span&gt;</source>
        <comment>status_foreignDevice</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado: %1. Desconéctelo y conecte la unidad en modo DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot run, so no unit can be found. Install the program again; the session log (%1) tells more.&lt;/span&gt;</source>
        <comment>status_toolFailed</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La herramienta DFU no se puede ejecutar, así que no se puede encontrar ninguna unidad. Vuelva a instalar el programa; el registro de sesión (%1) da más detalles.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot be started from the temporary directory. Set TMPDIR to a directory that allows programs and start the program again; the session log (%1) tells why.&lt;/span&gt;</source>
        <comment>status_toolNotExecutable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La herramienta DFU no se puede iniciar desde la carpeta temporal. Ponga en TMPDIR una carpeta que permita programas y vuelva a iniciar el programa; el registro de sesión (%1) explica por qué.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The identity of unit %1 could not be read. Disconnect the unit and connect it again in DFU mode.&lt;/span&gt;</source>
        <comment>status_identityUnreadable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
No se pudo leer la identidad de la unidad %1. Desconecte la unidad y vuelva a conectarla en modo DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2, newer than version %3 that this program carries: writing it is a downgrade. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_downgrade</comment>
        <extracomment>%1: the unit's model; %2: its firmware revision; %3: the revision the program carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a %1 con la versión de firmware %2, más nueva que la versión %3 que incluye este programa: escribirla es volver a una versión anterior. Haga clic en el botón para escribir de todos modos la versión %3; se le pedirá confirmación.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1: this program carries firmware for the %2 only. Nothing is written.&lt;/span&gt;</source>
        <comment>status_otherProduct</comment>
        <extracomment>%1: the unit's model (K7); %2: the model the program is for (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a %1: este programa solo incluye firmware para el %2. No se escribe nada.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Nothing was written to unit %1: %2. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_writeRefused</comment>
        <extracomment>%1: why (its identity bytes have changed)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
No se escribió nada en la unidad %1: %2. Se vuelve a leer la unidad conectada.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to unit %1. Nothing is written: %2.&lt;/span&gt;</source>
        <comment>status_notWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a la unidad %1. No se escribe nada: %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to an %1: %2. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_confirmWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a un %1: %2. Haga clic en el botón para escribir de todos modos la versión %3; se le pedirá confirmación.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written, but %2. Its firmware was not verified: check which unit is connected.&lt;/span&gt;</source>
        <comment>status_changedAfterWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La unidad %1 se escribió, pero %2. Su firmware no se verificó: compruebe qué unidad está conectada.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is being written to unit %1. Keep it connected until this message changes.&lt;/span&gt;</source>
        <comment>status_writing</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Se está escribiendo el firmware en la unidad %1. Manténgala conectada hasta que cambie este mensaje.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected during the write: its firmware is incomplete. Connect it again in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La unidad %1 se desconectó durante la escritura: su firmware está incompleto. Vuelva a conectarla en modo DFU y escríbala de nuevo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected while its firmware was read back. Connect it again in DFU mode to read it back again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringRead</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La unidad %1 se desconectó mientras se releía su firmware. Vuelva a conectarla en modo DFU para releerlo de nuevo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is incomplete. Click the button to write it again.&lt;/span&gt;</source>
        <comment>status_damaged</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La escritura del firmware en la unidad %1 no terminó en esta sesión: su firmware está incompleto. Haga clic en el botón para volver a escribirlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is being read back.&lt;/span&gt;</source>
        <comment>status_damagedReading</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La escritura del firmware en la unidad %1 no terminó en esta sesión: se está releyendo su firmware.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 carries firmware version %2, but its firmware differs from the one this program carries. Click the button to write it.&lt;/span&gt;</source>
        <comment>status_differsNotWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
La unidad %1 lleva la versión de firmware %2, pero su firmware difiere del que incluye este programa. Haga clic en el botón para escribirlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Free disk space for the temporary folder, then disconnect the unit and connect it again in DFU mode to read it back.&lt;/span&gt;</source>
        <comment>status_readBackFailedDiskFull</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
No se pudo releer el firmware de la unidad %1: %2. Libere espacio en disco para la carpeta temporal y luego desconecte la unidad y vuelva a conectarla en modo DFU para releerlo.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) whose firmware cannot be read. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blankNoFirmware</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Conectado a una unidad sin identidad (OTP vacía) cuyo firmware no se puede leer. No se escribe: pulse A para ofrecer el botón solo si sabe que la unidad es este producto.&lt;/span&gt;</translation>
    </message>
</context>
</TS>
