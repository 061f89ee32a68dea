<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>BatchMode</name>
    <message>
        <source>VERIFIED</source>
        <translation>VÉRIFIÉ</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>DÉJÀ À JOUR</translation>
    </message>
    <message>
        <source>REFUSED</source>
        <translation>REFUSÉ</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>ÉCHEC</translation>
    </message>
    <message>
        <source>DIFFERS</source>
        <translation>DIFFÉRENT</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>effacement</translation>
    </message>
    <message>
        <source>write</source>
        <translation>écriture</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lecture</translation>
    </message>
    <message>
        <source>  restarting; waiting for the unit to come back</source>
        <translation>  redémarrage ; attente du retour de l’appareil</translation>
    </message>
    <message>
        <source>Stopping after the unit in hand has its verdict</source>
        <translation>Arrêt dès que l’appareil en cours a son verdict</translation>
    </message>
    <message>
        <source>Stopping when the write has ended</source>
        <translation>Arrêt dès que l’écriture est terminée</translation>
    </message>
    <message>
        <source>Unit %1: %2, firmware revision %3</source>
        <translation>Appareil %1 : %2, version du micrologiciel %3</translation>
    </message>
    <message>
        <source>  left alone: not unit %1</source>
        <translation>  laissé tel quel : ce n’est pas l’appareil %1</translation>
    </message>
    <message>
        <source>  %1 %2 %</source>
        <translation>  %1 %2 %</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>En attente : %1</translation>
    </message>
    <message>
        <source>No unit within %1 s</source>
        <translation>Aucun appareil en %1 s</translation>
    </message>
    <message>
        <source>  writing revision %1</source>
        <translation>  écriture de la version %1</translation>
    </message>
    <message>
        <source>  written</source>
        <translation>  écrit</translation>
    </message>
    <message>
        <source>%1 verified, %2 already current, %3 failed, %4 differ, %5 refused</source>
        <translation>%1 vérifiés, %2 déjà à jour, %3 en échec, %4 différents, %5 refusés</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2); Ctrl+C ends</source>
        <translation>En attente d’appareils (%1 version %2) ; Ctrl+C pour terminer</translation>
    </message>
    <message>
        <source>No unit can be used: %1</source>
        <translation>Aucun appareil n’est utilisable : %1</translation>
    </message>
    <message>
        <source>--batch, --once, --list and --history exclude each other and --station; --verify goes with --batch or --once, not with --allow-downgrade; --count and --wait take a whole number; only --history takes an argument (a serial number).</source>
        <translation>--batch, --once, --list et --history s’excluent entre eux ainsi que --station ; --verify va avec --batch ou --once, pas avec --allow-downgrade ; --count et --wait attendent un nombre entier ; seul --history prend un argument (un numéro de série).</translation>
    </message>
    <message>
        <source>  differs: writing it again</source>
        <translation>  diffère : nouvelle écriture</translation>
    </message>
    <message>
        <source>  %1: differs: writing it again</source>
        <translation>  %1 : diffère : nouvelle écriture</translation>
    </message>
    <message>
        <source>  %1: restarting; waiting for the unit to come back</source>
        <translation>  %1 : redémarrage ; attente du retour de l’appareil</translation>
    </message>
    <message>
        <source>Units on ports %1 report serial number %2: neither is touched</source>
        <translation>Les appareils des ports %1 annoncent le numéro de série %2 : aucun n’est touché</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is never touched</source>
        <translation>L’appareil au port %1 n’a pas de numéro de série utilisable : il n’est jamais touché</translation>
    </message>
    <message>
        <source>Unit %1 at port %2 waits for its turn</source>
        <translation>L’appareil %1 au port %2 attend son tour</translation>
    </message>
    <message>
        <source>Stopping after the units in hand have their verdicts</source>
        <translation>Arrêt dès que les appareils en cours ont leur verdict</translation>
    </message>
    <message>
        <source>Stopping when the writes have ended</source>
        <translation>Arrêt dès que les écritures sont terminées</translation>
    </message>
    <message>
        <source>Unit %1 at port %2: %3, firmware revision %4</source>
        <translation>Appareil %1 au port %2 : %3, version du micrologiciel %4</translation>
    </message>
    <message>
        <source>  %1: %2 %3 %</source>
        <translation>  %1 : %2 %3 %</translation>
    </message>
    <message>
        <source>  %1: writing revision %2</source>
        <translation>  %1 : écriture de la version %2</translation>
    </message>
    <message>
        <source>  %1: written</source>
        <translation>  %1 : écrit</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2, up to %3 at once); Ctrl+C ends</source>
        <translation>En attente d’appareils (%1 version %2, jusqu’à %3 à la fois) ; Ctrl+C pour terminer</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [options]
Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU boot mode.
</source>
        <translation>Usage : %1 [options]
Met à jour le micrologiciel d’un flash Kelvaro connecté en USB dans son mode
d’amorçage DFU.
</translation>
    </message>
    <message>
        <source>Keys in the main window:
  Escape or Q  halt the device handling (the window stays open)
  A            toggle the install button
  Ctrl+L       show or hide the log window
</source>
        <translation>Touches de la fenêtre principale :
  Échap ou Q   arrêter le suivi de l’appareil (la fenêtre reste ouverte)
  A            activer ou désactiver le bouton d’installation
  Ctrl+L       afficher ou masquer la fenêtre du journal
</translation>
    </message>
    <message>
        <source>%1 "%2", revision %3</source>
        <translation>%1 « %2 », version %3</translation>
    </message>
    <message>
        <source>no firmware information found</source>
        <translation>aucune information sur le micrologiciel</translation>
    </message>
    <message>
        <source>Report bugs at %1
</source>
        <extracomment>%1: the address where bugs are reported</extracomment>
        <translation>Signalez les bogues à %1
</translation>
    </message>
    <message>
        <source>Carried tool: %1
</source>
        <translation>Outil fourni : %1
</translation>
    </message>
    <message>
        <source>DFU tool: %1, the system's (not carried); proven with %2
</source>
        <translation>Outil DFU : %1, celui du système (non fourni) ; éprouvé avec %2
</translation>
    </message>
    <message>
        <source> and </source>
        <translation> et </translation>
    </message>
    <message>
        <source>  %1 (carried): GPL-2.0-or-later
</source>
        <translation>  %1 (fourni) : GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>  dfu-util (not carried, run from %1): GPL-2.0-or-later
</source>
        <translation>  dfu-util (non fourni, lancé depuis %1) : GPL-2.0-or-later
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
Micrologiciel embarqué : %2
%3Licences :
  Code propre de kelvaro-upgrade : pas encore indiquée par ses mainteneurs
%4  Polices Cantarell (fournies sous le nom KelvaroSans) : OFL-1.1
Les textes de copyright et de licence se trouvent dans le fichier copyright de sa documentation
(share/doc/kelvaro-upgrade/copyright).
</translation>
    </message>
    <message>
        <source>--%1 "%2": not a whole number.</source>
        <translation>--%1 « %2 » : pas un nombre entier.</translation>
    </message>
    <message>
        <source>--%1 %2: give at least 1 (leave --%1 out for no limit).</source>
        <translation>--%1 %2 : indiquez au moins 1 (omettez --%1 pour ne pas fixer de limite).</translation>
    </message>
    <message>
        <source>--station: the window's station mode does not go with %1.</source>
        <translation>--station : le mode poste de la fenêtre ne va pas avec %1.</translation>
    </message>
    <message>
        <source>--beep: only with --station.</source>
        <translation>--beep : seulement avec --station.</translation>
    </message>
    <message>
        <source>--count %1: --once handles one unit; --batch --count %1 handles several.</source>
        <translation>--count %1 : --once traite un appareil ; --batch --count %1 en traite plusieurs.</translation>
    </message>
    <message>
        <source>--count %1: only with --batch.</source>
        <translation>--count %1 : seulement avec --batch.</translation>
    </message>
    <message>
        <source>--wait %1: only with --batch or --once.</source>
        <translation>--wait %1 : seulement avec --batch ou --once.</translation>
    </message>
    <message>
        <source>--allow-downgrade: only with --batch or --once (the window asks before each downgrade).</source>
        <translation>--allow-downgrade : seulement avec --batch ou --once (la fenêtre demande avant chaque retour à une version antérieure).</translation>
    </message>
    <message>
        <source>--serial "": give the serial number of a unit (hexadecimal digits).</source>
        <translation>--serial « » : indiquez le numéro de série d’un appareil (chiffres hexadécimaux).</translation>
    </message>
    <message>
        <source>--serial "%1": a serial number is made of hexadecimal digits (0-9, A-F) only.</source>
        <translation>--serial « %1 » : un numéro de série ne contient que des chiffres hexadécimaux (0-9, A-F).</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>Options :</translation>
    </message>
    <message>
        <source>Command line modes (no display needed):</source>
        <translation>Modes en ligne de commande (sans écran) :</translation>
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
        <translation>  Seuls les appareils du produit embarqué avec une version plus ancienne sont
  écrits ; les appareils vierges, étrangers et illisibles ne le sont jamais. La
  sortie standard contient un objet JSON par ligne. Une écriture n’est jamais
  interrompue : après Ctrl+C ou SIGTERM, l’appareil en cours d’écriture est
  d’abord terminé et vérifié.
  Codes de sortie : 0 chaque appareil vérifié ou déjà à jour, 1 ligne de
  commande incorrecte ou échec du démarrage, 2 une écriture ou une relecture a
  échoué ou un appareil écrit n’a pas été vérifié, 3 le micrologiciel relu d’un
  appareil diffère de l’image fournie, 4 un appareil a été refusé, 6 des
  appareils sont là mais aucun n’est utilisable (pas d’autorisation USB, un
  numéro de série inutilisable, seulement des périphériques étrangers, l’outil
  ne peut pas être lancé), 5 aucun appareil dans le délai de --wait, 128+N
  signal N avant tout appareil ; le premier qui s’applique, chaque appareil
  compté selon son pire verdict. --list et --history écrivent des lignes
  simples quand la sortie standard est un terminal.</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>SECONDES</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>NOM</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>DOSSIER</translation>
    </message>
    <message>
        <source>[SERIAL]</source>
        <translation>[SÉRIE]</translation>
    </message>
    <message>
        <source>Use simulated device interaction.</source>
        <translation>Utiliser un appareil simulé.</translation>
    </message>
    <message>
        <source>Disable use of simulated device interaction.</source>
        <translation>Ne pas utiliser d’appareil simulé.</translation>
    </message>
    <message>
        <source>Enable use of log window (open it with Ctrl-l)</source>
        <translation>Utiliser la fenêtre du journal (ouverte par Ctrl+L).</translation>
    </message>
    <message>
        <source>Station mode: an older unit of the product is written without a click, with a large verdict and a tally.</source>
        <translation>Mode poste : un appareil du produit avec une version plus ancienne est écrit sans clic, avec un grand verdict et un décompte.</translation>
    </message>
    <message>
        <source>With --station: a sound at each verdict.</source>
        <translation>Avec --station : un son à chaque verdict.</translation>
    </message>
    <message>
        <source>With --station or --batch: write up to N units (1 to 8) side by side, one per USB port. 1 (the default): one unit at a time.</source>
        <translation>Avec --station ou --batch : écrire jusqu’à N appareils (1 à 8) côte à côte, un par port USB. 1 (par défaut) : un appareil à la fois.</translation>
    </message>
    <message>
        <source>Watch DIR for USB devices coming and going instead of the system's folder; empty: list them at a fixed pace.</source>
        <translation>Surveiller DOSSIER au lieu du dossier du système pour les périphériques USB qui arrivent et partent ; vide : les lister à rythme fixe.</translation>
    </message>
    <message>
        <source>One unit after another until Ctrl+C or SIGTERM.</source>
        <translation>Un appareil après l’autre jusqu’à Ctrl+C ou SIGTERM.</translation>
    </message>
    <message>
        <source>One unit, then exit.</source>
        <translation>Un appareil, puis fin.</translation>
    </message>
    <message>
        <source>With --batch: end after N units.</source>
        <translation>Avec --batch : terminer après N appareils.</translation>
    </message>
    <message>
        <source>End when no unit comes within SECONDS (counted from the start or from the last verdict).</source>
        <translation>Terminer si aucun appareil ne vient en SECONDES (depuis le début ou depuis le dernier verdict).</translation>
    </message>
    <message>
        <source>Write only the unit with serial number S.</source>
        <translation>N’écrire que l’appareil de numéro de série S.</translation>
    </message>
    <message>
        <source>Also write units that carry a newer revision.</source>
        <translation>Écrire aussi les appareils d’une version plus récente.</translation>
    </message>
    <message>
        <source>With --batch or --once: read each unit of the product back and compare it, never write.</source>
        <translation>Avec --batch ou --once : relire et comparer chaque appareil du produit, sans jamais écrire.</translation>
    </message>
    <message>
        <source>The bench's name in the JSON lines and the record (default: the host name).</source>
        <translation>Le nom du poste dans les lignes JSON et le registre (par défaut : le nom de la machine).</translation>
    </message>
    <message>
        <source>One line per DFU device present: serial number, product, revision, USB port, whether it can be used and why not. Writes nothing.</source>
        <translation>Une ligne par périphérique DFU présent : numéro de série, produit, version, port USB, s’il est utilisable et pourquoi pas. N’écrit rien.</translation>
    </message>
    <message>
        <source>The record's lines of one unit, or of all, newest last.</source>
        <translation>Les lignes du registre d’un appareil, ou de tous, la plus récente en dernier.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the versions of the program, the embedded firmware and the carried dfu-util, and exit.</source>
        <translation>Afficher les versions du programme, du micrologiciel embarqué et du dfu-util fourni, et quitter.</translation>
    </message>
    <message>
        <source>--parallel %1: give 1 to 8 units side by side.</source>
        <translation>--parallel %1 : indiquez de 1 à 8 appareils côte à côte.</translation>
    </message>
    <message>
        <source>--parallel %1: only with --station or --batch.</source>
        <translation>--parallel %1 : seulement avec --station ou --batch.</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The record has no lines.</source>
        <translation>Le registre n’a aucune ligne.</translation>
    </message>
    <message>
        <source>The record has no line of unit %1.</source>
        <translation>Le registre n’a aucune ligne pour l’appareil %1.</translation>
    </message>
</context>
<context>
    <name>ListMode</name>
    <message>
        <source>%1  %2  revision %3  port %4  %5</source>
        <translation>%1  %2  version %3  port %4  %5</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>utilisable</translation>
    </message>
    <message>
        <source>not usable: %1</source>
        <translation>non utilisable : %1</translation>
    </message>
    <message>
        <source>No device can be listed: %1</source>
        <translation>Aucun périphérique ne peut être listé : %1</translation>
    </message>
    <message>
        <source>No DFU device found.</source>
        <translation>Aucun périphérique DFU trouvé.</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>Debug: %1</source>
        <translation>Débogage : %1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>Avertissement : %1</translation>
    </message>
    <message>
        <source>CRITICAL: %1</source>
        <translation>CRITIQUE : %1</translation>
    </message>
    <message>
        <source>FATAL: %1</source>
        <translation>FATAL : %1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>effacer</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>enregistrer la sortie</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>masquer le journal</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>Enregistrer le journal</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>Fichiers texte (*.txt);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;cannot be opened for writing.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Le fichier '%1'&lt;br/&gt;ne peut pas être ouvert en écriture.&lt;br/&gt;&lt;br/&gt;Le journal n’a &lt;b&gt;pas&lt;/b&gt; pu être enregistré !&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;could not be written completely.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;Le fichier '%1'&lt;br/&gt;n’a pas pu être écrit entièrement.&lt;br/&gt;&lt;br/&gt;Le journal n’a &lt;b&gt;pas&lt;/b&gt; pu être enregistré !&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>kelvaro-upgrade log</source>
        <translation>kelvaro-upgrade – journal</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>Journal</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Writes the firmware this program carries to the connected unit. Tab moves the focus to it; Space or Enter presses it.</source>
        <translation>Écrit le micrologiciel fourni avec ce programme sur l’appareil connecté. Tab y place le focus ; Espace ou Entrée l’active.</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>several units are connected; none is touched until only one is</source>
        <translation>plusieurs appareils sont connectés ; aucun n’est touché tant qu’il en reste plus d’un</translation>
    </message>
    <message>
        <source>a unit cannot be opened (no permission to use it over USB)</source>
        <translation>un appareil ne peut pas être ouvert (pas d’autorisation d’utiliser le périphérique USB)</translation>
    </message>
    <message>
        <source>a DFU device that is not a supported unit is connected</source>
        <translation>un périphérique DFU qui n’est pas un appareil pris en charge est connecté</translation>
    </message>
    <message>
        <source>the DFU tool could not list the devices</source>
        <translation>l’outil DFU n’a pas pu lister les périphériques</translation>
    </message>
    <message>
        <source>the DFU tool did not answer in time</source>
        <translation>l’outil DFU n’a pas répondu à temps</translation>
    </message>
    <message>
        <source>the DFU tool may not be run (no permission to execute it)</source>
        <translation>l’outil DFU ne peut pas être lancé (pas d’autorisation d’exécution)</translation>
    </message>
    <message>
        <source>several units report the same serial number; none is touched</source>
        <translation>plusieurs appareils indiquent le même numéro de série ; aucun n’est touché</translation>
    </message>
    <message>
        <source>a unit's serial number does not identify it</source>
        <translation>le numéro de série d’un appareil ne l’identifie pas</translation>
    </message>
    <message>
        <source>blank identity</source>
        <translation>identité vierge</translation>
    </message>
    <message>
        <source>other product</source>
        <translation>autre produit</translation>
    </message>
    <message>
        <source>identity unreadable</source>
        <translation>identité illisible</translation>
    </message>
    <message>
        <source>written, but the unit did not come back in DFU mode to be verified</source>
        <translation>écrit, mais l’appareil n’est pas revenu en mode DFU pour être vérifié</translation>
    </message>
    <message>
        <source>the firmware read back differs from the carried image</source>
        <translation>le micrologiciel relu diffère de l’image embarquée</translation>
    </message>
    <message>
        <source>the unit changed before the request was carried out</source>
        <translation>l’appareil a changé avant que la demande soit exécutée</translation>
    </message>
    <message>
        <source>the unit came back without readable firmware</source>
        <translation>l’appareil est revenu sans micrologiciel lisible</translation>
    </message>
    <message>
        <source>the unit could not be opened (no permission to use it over USB)</source>
        <translation>l’appareil n’a pas pu être ouvert (pas d’autorisation d’utiliser le périphérique USB)</translation>
    </message>
    <message>
        <source>the DFU tool could not be run</source>
        <translation>l’outil DFU n’a pas pu être lancé</translation>
    </message>
    <message>
        <source>the unit was not found when the write began</source>
        <translation>l’appareil était introuvable au début de l’écriture</translation>
    </message>
    <message>
        <source>the unit could not write its flash memory</source>
        <translation>l’appareil n’a pas pu écrire sa mémoire flash</translation>
    </message>
    <message>
        <source>the unit could not erase its flash memory</source>
        <translation>l’appareil n’a pas pu effacer sa mémoire flash</translation>
    </message>
    <message>
        <source>the unit did not answer in time</source>
        <translation>l’appareil n’a pas répondu à temps</translation>
    </message>
    <message>
        <source>the DFU tool reported an error</source>
        <translation>l’outil DFU a signalé une erreur</translation>
    </message>
    <message>
        <source>the working folder has no room for it (is the disk full?)</source>
        <translation>le dossier de travail n’a pas assez de place (le disque est-il plein ?)</translation>
    </message>
    <message>
        <source>the unit stopped answering</source>
        <translation>l’appareil a cessé de répondre</translation>
    </message>
    <message>
        <source>it is now a %1, not a %2</source>
        <translation>c’est maintenant un %1, pas un %2</translation>
    </message>
    <message>
        <source>unit of type %1</source>
        <translation>appareil de type %1</translation>
    </message>
    <message>
        <source>the unit came back with firmware revision "%1" instead of "%2"</source>
        <translation>l’appareil est revenu avec la version de micrologiciel « %1 » au lieu de « %2 »</translation>
    </message>
    <message>
        <source>the unit carries revision %1, newer than %2; --allow-downgrade writes it</source>
        <translation>l’appareil porte la version %1, plus récente que %2 ; --allow-downgrade l’écrit</translation>
    </message>
    <message>
        <source>read-back failed: %1</source>
        <translation>échec de la relecture : %1</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>échec de l’écriture : %1</translation>
    </message>
    <message>
        <source>its identity is now blank</source>
        <translation>son identité est maintenant vierge</translation>
    </message>
    <message>
        <source>its identity was blank and is not any more</source>
        <translation>son identité était vierge et ne l’est plus</translation>
    </message>
    <message>
        <source>its identity bytes have changed</source>
        <translation>les octets de son identité ont changé</translation>
    </message>
    <message>
        <source>its identity could not be read again</source>
        <translation>son identité n’a pas pu être relue</translation>
    </message>
    <message>
        <source>the unit is being handled by another program</source>
        <translation>l’appareil est pris en charge par un autre programme</translation>
    </message>
    <message>
        <source>its identity cannot be read</source>
        <translation>son identité ne peut pas être lue</translation>
    </message>
    <message>
        <source>not in DFU mode</source>
        <translation>pas en mode DFU</translation>
    </message>
    <message>
        <source>its serial number does not identify it</source>
        <translation>son numéro de série ne l’identifie pas</translation>
    </message>
    <message>
        <source>another unit reports the same serial number</source>
        <translation>un autre appareil indique le même numéro de série</translation>
    </message>
    <message>
        <source>it does not show the unit's four memory areas</source>
        <translation>il ne présente pas les quatre zones de mémoire de l’appareil</translation>
    </message>
    <message>
        <source>no permission to open it over USB</source>
        <translation>pas d’autorisation de l’ouvrir en USB</translation>
    </message>
    <message>
        <source>the serial number cannot name a lock file</source>
        <translation>le numéro de série ne peut pas nommer un fichier de verrou</translation>
    </message>
    <message>
        <source>there is no runtime directory for the unit's lock</source>
        <translation>il n’y a pas de dossier d’exécution pour le verrou de l’appareil</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program (process %2)</source>
        <translation>l’appareil %1 est pris en charge par un autre programme (processus %2)</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program</source>
        <translation>l’appareil %1 est pris en charge par un autre programme</translation>
    </message>
    <message>
        <source>the unit's lock file %1 cannot be opened: %2</source>
        <translation>le fichier de verrou %1 de l’appareil ne peut pas être ouvert : %2</translation>
    </message>
    <message>
        <source>the unit's lock cannot be taken: %1</source>
        <translation>le verrou de l’appareil ne peut pas être pris : %1</translation>
    </message>
    <message>
        <source>another product: this program carries firmware for the %1</source>
        <translation>autre produit : ce programme fournit le micrologiciel du %1</translation>
    </message>
    <message>
        <source>not a supported unit (USB id %1, release %2)</source>
        <translation>pas un appareil pris en charge (ID USB %1, version %2)</translation>
    </message>
    <message>
        <source>the unit was disconnected during the write: its firmware is incomplete</source>
        <translation>l’appareil a été déconnecté pendant l’écriture : son micrologiciel est incomplet</translation>
    </message>
    <message>
        <source>the unit was disconnected during the read-back</source>
        <translation>l’appareil a été déconnecté pendant la relecture</translation>
    </message>
    <message>
        <source>the unit stopped answering during the write</source>
        <translation>l’appareil a cessé de répondre pendant l’écriture</translation>
    </message>
    <message>
        <source>the unit refused the write</source>
        <translation>l’appareil a refusé l’écriture</translation>
    </message>
    <message>
        <source>the unit refused the read-back</source>
        <translation>l’appareil a refusé la relecture</translation>
    </message>
    <message>
        <source>the unit was not found when the read-back began</source>
        <translation>l’appareil était introuvable au début de la relecture</translation>
    </message>
    <message>
        <source>another DFU device was connected beside the unit</source>
        <translation>un autre périphérique DFU était connecté à côté de l’appareil</translation>
    </message>
    <message>
        <source>the unit came back, but its firmware information could not be read</source>
        <translation>l’appareil est revenu, mais les informations de son micrologiciel n’ont pas pu être lues</translation>
    </message>
    <message>
        <source>only part of the firmware arrived (%1 of %2 bytes)</source>
        <translation>seule une partie du micrologiciel est arrivée (%1 octets sur %2)</translation>
    </message>
    <message>
        <source>its firmware changed since it was read (now revision "%1", read as "%2")</source>
        <translation>son micrologiciel a changé depuis sa lecture (maintenant version « %1 », lue comme « %2 »)</translation>
    </message>
    <message>
        <source>unit %1 is not handled: %2</source>
        <translation>l’appareil %1 n’est pas traité : %2</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit, at USB port %3</source>
        <translation>un périphérique DFU %1 qui n’est pas un appareil %2, sur le port USB %3</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit</source>
        <translation>un périphérique DFU %1 qui n’est pas un appareil %2</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports the serial number "%3"</source>
        <translation>un périphérique DFU %1, sur le port USB %2, qui indique le numéro de série « %3 »</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports no serial number</source>
        <translation>un périphérique DFU %1, sur le port USB %2, qui n’indique aucun numéro de série</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports the serial number "%2"</source>
        <translation>un périphérique DFU %1, qui indique le numéro de série « %2 »</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports no serial number</source>
        <translation>un périphérique DFU %1, qui n’indique aucun numéro de série</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2</source>
        <translation>un périphérique DFU %1, sur le port USB %2</translation>
    </message>
    <message>
        <source>a DFU device %1</source>
        <translation>un périphérique DFU %1</translation>
    </message>
    <message>
        <source>the DFU device %1 (USB device number %2)</source>
        <translation>le périphérique DFU %1 (numéro de périphérique USB %2)</translation>
    </message>
    <message>
        <source>the DFU device %1</source>
        <translation>le périphérique DFU %1</translation>
    </message>
    <message>
        <source>it carries an older firmware revision</source>
        <translation>il porte une version de micrologiciel plus ancienne</translation>
    </message>
    <message>
        <source>its flash holds no firmware</source>
        <translation>sa mémoire flash ne contient aucun micrologiciel</translation>
    </message>
    <message>
        <source>its firmware is known to be incomplete</source>
        <translation>son micrologiciel est connu pour être incomplet</translation>
    </message>
    <message>
        <source>the write was confirmed</source>
        <translation>l’écriture a été confirmée</translation>
    </message>
    <message>
        <source>the write of a unit without identity was asked for</source>
        <translation>l’écriture d’un appareil sans identité a été demandée</translation>
    </message>
    <message>
        <source>it is not the unit with the serial number asked for</source>
        <translation>ce n’est pas l’appareil portant le numéro de série demandé</translation>
    </message>
    <message>
        <source>its identity is blank</source>
        <translation>son identité est vierge</translation>
    </message>
    <message>
        <source>it is another product</source>
        <translation>c’est un autre produit</translation>
    </message>
    <message>
        <source>its firmware could not be read (disconnect and reconnect it in DFU mode to read it again)</source>
        <translation>son micrologiciel n’a pas pu être lu (débranchez-le et rebranchez-le en mode DFU pour le relire)</translation>
    </message>
    <message>
        <source>it carries this firmware revision already</source>
        <translation>il porte déjà cette version de micrologiciel</translation>
    </message>
    <message>
        <source>it carries a newer firmware revision</source>
        <translation>il porte une version de micrologiciel plus récente</translation>
    </message>
    <message>
        <source>its firmware revision cannot be compared with the carried one</source>
        <translation>sa version de micrologiciel ne peut pas être comparée à celle fournie</translation>
    </message>
    <message>
        <source>its flash holds firmware that is not this product's</source>
        <translation>sa mémoire flash contient un micrologiciel qui n’est pas celui de ce produit</translation>
    </message>
    <message>
        <source>a %1 unit</source>
        <translation>un appareil %1</translation>
    </message>
    <message>
        <source>an %1 unit</source>
        <translation>un appareil %1</translation>
    </message>
    <message>
        <source>a unit of unknown type</source>
        <translation>un appareil de type inconnu</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>Mise à jour du micrologiciel</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>Relecture et vérification</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>Terminé. Débranchez le câble USB.</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>Micrologiciel différent</translation>
    </message>
    <message>
        <source>The unit %1 carries firmware version %2, which is newer than version %3 that this program carries.

Write the older version %3 anyway?</source>
        <translation>L’appareil %1 porte la version de micrologiciel %2, plus récente que la version %3 fournie avec ce programme.

Écrire quand même l’ancienne version %3 ?</translation>
    </message>
    <message>
        <source>the program is ending without its window (the display connection was lost?).</source>
        <translation>le programme se termine sans sa fenêtre (la connexion à l’écran a-t-elle été perdue ?).</translation>
    </message>
    <message>
        <source>the firmware write of unit %1 goes on without the program; the unit was NOT verified. Keep it connected for a minute, then start the program again with the unit in DFU mode to verify it.</source>
        <translation>l’écriture du micrologiciel de l’appareil %1 continue sans le programme ; l’appareil n’a PAS été vérifié. Laissez-le connecté une minute, puis relancez le programme avec l’appareil en mode DFU pour le vérifier.</translation>
    </message>
    <message>
        <source>(serial unknown)</source>
        <translation>(numéro de série inconnu)</translation>
    </message>
    <message>
        <source>the working directory %1 is left to the write; remove it once the write has ended.</source>
        <translation>le dossier de travail %1 est laissé à l’écriture ; supprimez-le une fois l’écriture terminée.</translation>
    </message>
    <message>
        <source>The window's settings have no text "status_noDev".</source>
        <translation>Les réglages de la fenêtre n’ont pas de texte « status_noDev ».</translation>
    </message>
    <message>
        <source>Written. The unit restarts</source>
        <translation>Écrit. L’appareil redémarre</translation>
    </message>
    <message>
        <source>The unit %1: %2.

Write version %3 anyway?</source>
        <translation>L’appareil %1 : %2.

Écrire quand même la version %3 ?</translation>
    </message>
    <message>
        <source>Write anyway?</source>
        <translation>Écrire quand même ?</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program cannot start.</source>
        <translation>Le programme ne peut pas démarrer.</translation>
    </message>
    <message>
        <source>Cannot create the working directory "%1": %2. Set TMPDIR to an existing, writable directory.</source>
        <translation>Impossible de créer le dossier de travail « %1 » : %2. Définissez TMPDIR sur un dossier existant et accessible en écriture.</translation>
    </message>
    <message>
        <source>Cannot fill the working directory "%1": %2. Free some space there or set TMPDIR to another directory.</source>
        <translation>Impossible de remplir le dossier de travail « %1 » : %2. Libérez de la place ou définissez TMPDIR sur un autre dossier.</translation>
    </message>
    <message>
        <source>Cannot mark "%1" executable in the working directory "%2".</source>
        <translation>Impossible de rendre « %1 » exécutable dans le dossier de travail « %2 ».</translation>
    </message>
    <message>
        <source>%1 Try --help.</source>
        <extracomment>%1 is Qt's own sentence about the option</extracomment>
        <translation>%1 Essayez --help.</translation>
    </message>
    <message>
        <source>%1. Without a display, upgrade units from the command line with --batch (one unit after another) or --once (one unit), or see the connected units with --list; --help lists every option.</source>
        <extracomment>%1: why no window can be opened</extracomment>
        <translation>%1. Sans écran, mettez à jour les appareils en ligne de commande avec --batch (un appareil après l’autre) ou --once (un appareil), ou affichez les appareils connectés avec --list ; --help liste toutes les options.</translation>
    </message>
    <message>
        <source>there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>il n’y a pas d’écran où ouvrir la fenêtre (ni DISPLAY ni WAYLAND_DISPLAY n’est défini)</translation>
    </message>
    <message>
        <source>cannot open the window on the display%1 (%2)</source>
        <extracomment>%1: the display's name in quotes, or nothing; %2: the window system's own words</extracomment>
        <translation>impossible d’ouvrir la fenêtre sur l’écran%1 (%2)</translation>
    </message>
    <message>
        <source>this program</source>
        <translation>ce programme</translation>
    </message>
    <message>
        <source>Simulator mode (-s) needs the program in its build tree, where the emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in the source tree); %1 is not in one, and the emulated unit is never installed.</source>
        <extracomment>%1: the program's path</extracomment>
        <translation>Le mode simulateur (-s) a besoin du programme dans son arbre de compilation, où l’appareil émulé est compilé (build/src/kelvaro-upgrade, ou ./run.sh -s dans l’arbre des sources) ; %1 n’y est pas, et l’appareil émulé n’est jamais installé.</translation>
    </message>
</context>
<context>
    <name>StationBoard</name>
    <message>
        <source>last unit at port %1: %2 left before a verdict</source>
        <translation>dernier appareil au port %1 : %2 parti avant un verdict</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3</source>
        <translation>dernier appareil au port %1 : %2 %3</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3 (%4)</source>
        <translation>dernier appareil au port %1 : %2 %3 (%4)</translation>
    </message>
</context>
<context>
    <name>StationMode</name>
    <message>
        <source>%1, revision %2</source>
        <translation>%1, version %2</translation>
    </message>
    <message>
        <source>Unit %1 was already verified in this session. Is this the same unit again?</source>
        <translation>L’appareil %1 a déjà été vérifié pendant cette session. Est-ce de nouveau le même appareil ?</translation>
    </message>
    <message>
        <source>Unit %1 was already verified before (see the record). Is this the same unit again?</source>
        <translation>L’appareil %1 a déjà été vérifié auparavant (voir le registre). Est-ce de nouveau le même appareil ?</translation>
    </message>
    <message>
        <source>last unit %1: %2 (%3)</source>
        <translation>dernier appareil %1 : %2 (%3)</translation>
    </message>
    <message>
        <source>last unit %1 left before a verdict</source>
        <translation>dernier appareil %1 parti avant un verdict</translation>
    </message>
    <message>
        <source>revision %1: writing</source>
        <translation>version %1 : écriture</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>relecture</translation>
    </message>
    <message>
        <source>writing: do not unplug</source>
        <translation>écriture : ne pas débrancher</translation>
    </message>
    <message>
        <source>restarting: do not unplug</source>
        <translation>redémarrage : ne pas débrancher</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>version %1</translation>
    </message>
    <message>
        <source>revision %1, not written</source>
        <translation>version %1, non écrit</translation>
    </message>
    <message>
        <source>Verified %1   Failed %2   Already current %3   Refused %4</source>
        <translation>Vérifiés %1   Échecs %2   À jour %3   Refusés %4</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Tally</source>
        <translation>Décompte</translation>
    </message>
    <message>
        <source>its last write did not end: writing it again</source>
        <translation>sa dernière écriture ne s’est pas terminée : nouvelle écriture</translation>
    </message>
    <message>
        <source>the firmware differs: writing it again</source>
        <translation>le micrologiciel diffère : nouvelle écriture</translation>
    </message>
    <message>
        <source>reading the unit</source>
        <translation>lecture de l’appareil</translation>
    </message>
    <message>
        <source>Already verified in this session: the same unit again?</source>
        <translation>Déjà vérifié pendant cette session : de nouveau le même appareil ?</translation>
    </message>
    <message>
        <source>Already verified before (see the record): the same unit again?</source>
        <translation>Déjà vérifié auparavant (voir le registre) : de nouveau le même appareil ?</translation>
    </message>
    <message>
        <source>Halted: no further unit is followed. Close the window and start the program again to go on.</source>
        <translation>Arrêté : plus aucun appareil n’est suivi. Fermez la fenêtre et relancez le programme pour continuer.</translation>
    </message>
    <message>
        <source>Two units report serial %1 (ports %2): neither is touched.</source>
        <translation>Deux appareils annoncent le numéro de série %1 (ports %2) : aucun n’est touché.</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is not touched.</source>
        <translation>L’appareil au port %1 n’a pas de numéro de série utilisable : il n’est pas touché.</translation>
    </message>
    <message>
        <source>%1 at port %2</source>
        <translation>%1 au port %2</translation>
    </message>
    <message>
        <source>Waiting for a free place: %1.</source>
        <translation>En attente d’une place libre : %1.</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Port %1</source>
        <translation>Port %1</translation>
    </message>
    <message>
        <source>Unit at port %1</source>
        <translation>Appareil au port %1</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>effacement</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>écriture</translation>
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
        <translation>CONNECTEZ UN APPAREIL</translation>
    </message>
    <message>
        <source>WORKING</source>
        <translation>EN COURS</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>RÉUSSI</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>ÉCHEC</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>DÉJÀ À JOUR</translation>
    </message>
    <message>
        <source>NOT THIS PRODUCT</source>
        <translation>PAS CE PRODUIT</translation>
    </message>
    <message>
        <source>NOT WRITTEN</source>
        <translation>NON ÉCRIT</translation>
    </message>
    <message>
        <source>HELD BACK</source>
        <translation>EN ATTENTE</translation>
    </message>
</context>
<context>
    <name>UnitAccounts</name>
    <message>
        <source>Unit %1: the firmware write did not end; the unit was not verified.</source>
        <translation>Appareil %1 : l’écriture du micrologiciel ne s’est pas terminée ; l’appareil n’a pas été vérifié.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware was written but not verified. Put it into DFU mode and start the program again to verify it.</source>
        <translation>Appareil %1 : le micrologiciel a été écrit mais pas vérifié. Mettez-le en mode DFU et relancez le programme pour le vérifier.</translation>
    </message>
    <message>
        <source>Unit %1: the firmware write failed: %2.</source>
        <translation>Appareil %1 : l’écriture du micrologiciel a échoué : %2.</translation>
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
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;Mise à jour du micrologiciel&lt;/span&gt;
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
Version :
&lt;br&gt;
%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <comment>5</comment>
        <translation>Suivez les étapes ci-dessous
pour mettre à jour votre produit.</translation>
    </message>
    <message>
        <source>1. Turn off the device</source>
        <comment>7a</comment>
        <translation>1. Éteignez l’appareil</translation>
    </message>
    <message>
        <source>2. Hold the rightmost button
    under the display while
    pushing the TEST button
    for 1 second</source>
        <comment>7b</comment>
        <translation>2. Maintenez le bouton le plus
    à droite sous l’écran enfoncé
    en appuyant sur le bouton
    TEST pendant 1 seconde</translation>
    </message>
    <message>
        <source>3. Connect USB cable</source>
        <comment>9</comment>
        <translation>3. Branchez le câble USB</translation>
    </message>
    <message>
        <source>4. Click here to start upgrade</source>
        <comment>8b2</comment>
        <translation>4. Cliquez ici pour commencer</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB cable must have a 'Micro B' plug and a 'Type A' plug.&lt;/span&gt;</source>
        <comment>status_noDev</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Le câble USB doit avoir une fiche « Micro B » et une fiche « Type A ».&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected until this message changes.&lt;/span&gt;</source>
        <comment>status_finishingWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’écriture du micrologiciel se termine. Laissez l’appareil connecté jusqu’à ce que ce message change.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected: the program ends when the write is done.&lt;/span&gt;</source>
        <comment>status_finishingWriteQuit</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’écriture du micrologiciel se termine. Laissez l’appareil connecté : le programme se fermera une fois l’écriture terminée.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the window no longer follows the unit. Close it and start the program again to upgrade.&lt;/span&gt;</source>
        <comment>status_halted</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Arrêté : la fenêtre ne suit plus l’appareil. Fermez-la et relancez le programme pour mettre à jour.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted after the firmware write of unit %1: it was written but not verified. Start the program again with the unit in DFU mode to have it verified.&lt;/span&gt;</source>
        <comment>status_haltedAfterWrite</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Arrêté après l’écriture du micrologiciel de l’appareil %1 : il a été écrit mais pas vérifié. Relancez le programme avec l’appareil en mode DFU pour le faire vérifier.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
More than one unit in DFU mode is connected. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_multipleUnits</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Plusieurs appareils en mode DFU sont connectés. Débranchez-les tous sauf un.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB tool does not answer. Unplug the unit, and any other USB device that may hang, then connect the unit again.&lt;/span&gt;</source>
        <comment>status_noAnswer</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’outil USB ne répond pas. Débranchez l’appareil, ainsi que tout autre périphérique USB susceptible de bloquer, puis reconnectez l’appareil.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Two units in DFU mode report the same serial number. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_sameSerial</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Deux appareils en mode DFU indiquent le même numéro de série. Débranchez-les tous sauf un.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The unit changed before the request was carried out; nothing was written. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_requestDropped</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’appareil a changé avant que la demande soit exécutée ; rien n’a été écrit. L’appareil connecté est relu.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) that carries firmware version %1. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blank</comment>
        <extracomment>%1: the firmware revision the unit carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à un appareil sans identité (OTP vierge) qui porte la version de micrologiciel %1. Il n’est pas écrit : appuyez sur A pour proposer le bouton seulement si vous savez que l’appareil est ce produit.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware was written to unit %1, which has not come back in DFU mode yet. To verify it, put the unit into DFU mode again (steps 1 to 3).&lt;/span&gt;</source>
        <comment>status_writtenNotVerified</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Le micrologiciel a été écrit sur l’appareil %1, qui n’est pas encore revenu en mode DFU. Pour le vérifier, remettez l’appareil en mode DFU (étapes 1 à 3).&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Nothing is known about it yet: disconnect the unit and connect it again in DFU mode to retry.&lt;/span&gt;</source>
        <comment>status_readBackFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Le micrologiciel de l’appareil %1 n’a pas pu être relu : %2. On n’en sait encore rien : débranchez l’appareil et reconnectez-le en mode DFU pour réessayer.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written but is not verified yet: connect it again in DFU mode afterwards.&lt;/span&gt;</source>
        <comment>status_pendingVerify</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’appareil %1 a été écrit mais n’est pas encore vérifié : reconnectez-le ensuite en mode DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the firmware write of unit %1 failed: %2. Start the program again with the unit in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_haltedWriteFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Arrêté : l’écriture du micrologiciel de l’appareil %1 a échoué : %2. Relancez le programme avec l’appareil en mode DFU et écrivez-le à nouveau.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
A unit in DFU mode was found, but it reports no serial number that identifies it (%1), so it cannot be addressed safely. Disconnect it, restart it in DFU mode (steps 1 to 3) and connect it again.&lt;/span&gt;</source>
        <comment>status_unusableSerial</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Un appareil en mode DFU a été trouvé, mais il n’indique aucun numéro de série qui l’identifie (%1) ; il ne peut donc pas être adressé sans risque. Débranchez-le, redémarrez-le en mode DFU (étapes 1 à 3) et reconnectez-le.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:8pt"&gt;Serial %1&lt;br&gt;Verified since start: %2&lt;/span&gt;</source>
        <comment>record_info</comment>
        <extracomment>%1: the serial number of the unit shown, or -; %2: a count</extracomment>
        <translation>&lt;span style="font-size:8pt"&gt;N° de série %1&lt;br&gt;Vérifiés depuis le démarrage : %2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <comment>sim_mode</comment>
        <translation>Mode simulateur</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <comment>debug_mode</comment>
        <translation>Mode débogage</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
This program does not touch the unit: %1. It is taken up here once the other program has left it.&lt;/span&gt;</source>
        <comment>status_unitBusy</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Ce programme ne touche pas à l’appareil : %1. Il le prend en charge ici dès que l’autre programme l’a laissé.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1.&lt;/span&gt;</source>
        <comment>status_devConn</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à %1.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2.&lt;/span&gt;</source>
        <comment>status_devRev</comment>
        <extracomment>%1: the unit's model (K30); %2: its firmware revision (19)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à %1 avec la version de micrologiciel %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with unknown firmware version.&lt;/span&gt;</source>
        <comment>status_devRevUnknown</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à %1 dont la version du micrologiciel est inconnue.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is written to unit %1. The unit restarts now: keep it connected.&lt;/span&gt;</source>
        <comment>status_restarting</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Le micrologiciel est écrit sur l’appareil %1. L’appareil redémarre maintenant : laissez-le connecté.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 failed: %2. The unit is still in DFU mode: keep it connected and click the button to write the firmware again.&lt;/span&gt;</source>
        <comment>status_writeFailed</comment>
        <extracomment>%1: why, in words of the program (the unit stopped answering)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’écriture du micrologiciel sur l’appareil %1 a échoué : %2. L’appareil est toujours en mode DFU : laissez-le connecté et cliquez sur le bouton pour écrire à nouveau le micrologiciel.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
FW differs on unit %1: the firmware read back is not the one this program wrote. Keep it connected and click the button to write it again.&lt;/span&gt;</source>
        <comment>status_differs</comment>
        <extracomment>%1: the unit's model; %2: its serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Micrologiciel différent sur l’appareil %1 : le micrologiciel relu n’est pas celui que ce programme a écrit. Laissez-le connecté et cliquez sur le bouton pour l’écrire à nouveau.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
No permission to use %1. If the program was installed from its package, unplug the unit and plug it in again (the package installs the permission rule); for a build from source, run: sudo cmake --install build --component udev&lt;/span&gt;</source>
        <comment>status_accessDenied</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Pas d’autorisation d’utiliser %1. Si le programme a été installé depuis son paquet, débranchez l’appareil et rebranchez-le (le paquet installe la règle d’autorisation) ; pour une version compilée depuis les sources, lancez : sudo cmake --install build --component udev&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected: %1. Disconnect it and connect the unit in DFU mode.&lt;/span&gt;</source>
        <comment>status_foreignDevice</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté : %1. Débranchez-le et connectez l’appareil en mode DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot run, so no unit can be found. Install the program again; the session log (%1) tells more.&lt;/span&gt;</source>
        <comment>status_toolFailed</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’outil DFU ne peut pas être lancé, aucun appareil ne peut donc être trouvé. Réinstallez le programme ; le journal de session (%1) en dit plus.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot be started from the temporary directory. Set TMPDIR to a directory that allows programs and start the program again; the session log (%1) tells why.&lt;/span&gt;</source>
        <comment>status_toolNotExecutable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’outil DFU ne peut pas être lancé depuis le dossier temporaire. Définissez TMPDIR sur un dossier qui autorise les programmes et relancez le programme ; le journal de session (%1) dit pourquoi.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The identity of unit %1 could not be read. Disconnect the unit and connect it again in DFU mode.&lt;/span&gt;</source>
        <comment>status_identityUnreadable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’identité de l’appareil %1 n’a pas pu être lue. Débranchez l’appareil et rebranchez-le en mode DFU.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2, newer than version %3 that this program carries: writing it is a downgrade. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_downgrade</comment>
        <extracomment>%1: the unit's model; %2: its firmware revision; %3: the revision the program carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à %1 avec la version de micrologiciel %2, plus récente que la version %3 fournie avec ce programme : l’écrire revient à une version antérieure. Cliquez sur le bouton pour écrire quand même la version %3 ; une confirmation vous sera demandée.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1: this program carries firmware for the %2 only. Nothing is written.&lt;/span&gt;</source>
        <comment>status_otherProduct</comment>
        <extracomment>%1: the unit's model (K7); %2: the model the program is for (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à %1 : ce programme ne fournit le micrologiciel que pour le %2. Rien n’est écrit.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Nothing was written to unit %1: %2. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_writeRefused</comment>
        <extracomment>%1: why (its identity bytes have changed)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Rien n’a été écrit sur l’appareil %1 : %2. L’appareil connecté est relu.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to unit %1. Nothing is written: %2.&lt;/span&gt;</source>
        <comment>status_notWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à l’appareil %1. Rien n’est écrit : %2.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to an %1: %2. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_confirmWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à un %1 : %2. Cliquez sur le bouton pour écrire quand même la version %3 ; une confirmation vous sera demandée.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written, but %2. Its firmware was not verified: check which unit is connected.&lt;/span&gt;</source>
        <comment>status_changedAfterWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’appareil %1 a été écrit, mais %2. Son micrologiciel n’a pas été vérifié : vérifiez quel appareil est connecté.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is being written to unit %1. Keep it connected until this message changes.&lt;/span&gt;</source>
        <comment>status_writing</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Le micrologiciel est en cours d’écriture sur l’appareil %1. Laissez-le connecté jusqu’à ce que ce message change.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected during the write: its firmware is incomplete. Connect it again in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’appareil %1 a été déconnecté pendant l’écriture : son micrologiciel est incomplet. Rebranchez-le en mode DFU et écrivez-le à nouveau.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected while its firmware was read back. Connect it again in DFU mode to read it back again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringRead</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’appareil %1 a été déconnecté pendant la relecture de son micrologiciel. Rebranchez-le en mode DFU pour le relire à nouveau.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is incomplete. Click the button to write it again.&lt;/span&gt;</source>
        <comment>status_damaged</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’écriture du micrologiciel sur l’appareil %1 ne s’est pas terminée pendant cette session : son micrologiciel est incomplet. Cliquez sur le bouton pour l’écrire à nouveau.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is being read back.&lt;/span&gt;</source>
        <comment>status_damagedReading</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’écriture du micrologiciel sur l’appareil %1 ne s’est pas terminée pendant cette session : son micrologiciel est en cours de relecture.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 carries firmware version %2, but its firmware differs from the one this program carries. Click the button to write it.&lt;/span&gt;</source>
        <comment>status_differsNotWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
L’appareil %1 porte la version de micrologiciel %2, mais son micrologiciel diffère de celui fourni avec ce programme. Cliquez sur le bouton pour l’écrire.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Free disk space for the temporary folder, then disconnect the unit and connect it again in DFU mode to read it back.&lt;/span&gt;</source>
        <comment>status_readBackFailedDiskFull</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Le micrologiciel de l’appareil %1 n’a pas pu être relu : %2. Libérez de l’espace disque pour le dossier temporaire, puis débranchez l’appareil et rebranchez-le en mode DFU pour le relire.&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) whose firmware cannot be read. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blankNoFirmware</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
Connecté à un appareil sans identité (OTP vierge) dont le micrologiciel ne peut pas être lu. Il n’est pas écrit : appuyez sur A pour proposer le bouton seulement si vous savez que l’appareil est ce produit.&lt;/span&gt;</translation>
    </message>
</context>
</TS>
