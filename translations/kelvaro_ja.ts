<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>BatchMode</name>
    <message>
        <source>VERIFIED</source>
        <translation>検証済み</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>最新のまま</translation>
    </message>
    <message>
        <source>REFUSED</source>
        <translation>拒否</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>DIFFERS</source>
        <translation>不一致</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>消去</translation>
    </message>
    <message>
        <source>write</source>
        <translation>書き込み</translation>
    </message>
    <message>
        <source>read</source>
        <translation>読み出し</translation>
    </message>
    <message>
        <source>  restarting; waiting for the unit to come back</source>
        <translation>  再起動中。ユニットが戻るのを待っています</translation>
    </message>
    <message>
        <source>Stopping after the unit in hand has its verdict</source>
        <translation>処理中のユニットの結果が出たら停止します</translation>
    </message>
    <message>
        <source>Stopping when the write has ended</source>
        <translation>書き込みが終わったら停止します</translation>
    </message>
    <message>
        <source>Unit %1: %2, firmware revision %3</source>
        <translation>ユニット %1: %2、ファームウェアバージョン %3</translation>
    </message>
    <message>
        <source>  left alone: not unit %1</source>
        <translation>  処理しません: ユニット %1 ではありません</translation>
    </message>
    <message>
        <source>  %1 %2 %</source>
        <translation>  %1 %2 %</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>待機中: %1</translation>
    </message>
    <message>
        <source>No unit within %1 s</source>
        <translation>%1 秒以内にユニットがありません</translation>
    </message>
    <message>
        <source>  writing revision %1</source>
        <translation>  バージョン %1 を書き込み中</translation>
    </message>
    <message>
        <source>  written</source>
        <translation>  書き込み完了</translation>
    </message>
    <message>
        <source>%1 verified, %2 already current, %3 failed, %4 differ, %5 refused</source>
        <translation>検証済み %1、最新のまま %2、失敗 %3、不一致 %4、拒否 %5</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2); Ctrl+C ends</source>
        <translation>ユニットを待っています (%1 バージョン %2)。Ctrl+C で終了</translation>
    </message>
    <message>
        <source>No unit can be used: %1</source>
        <translation>使えるユニットがありません: %1</translation>
    </message>
    <message>
        <source>--batch, --once, --list and --history exclude each other and --station; --verify goes with --batch or --once, not with --allow-downgrade; --count and --wait take a whole number; only --history takes an argument (a serial number).</source>
        <translation>--batch、--once、--list、--history は互いに、また --station とも併用できません。--verify は --batch か --once と使い、--allow-downgrade とは使えません。--count と --wait には整数を指定します。引数 (シリアル番号) を取るのは --history だけです。</translation>
    </message>
    <message>
        <source>  differs: writing it again</source>
        <translation>  一致しません: もう一度書き込みます</translation>
    </message>
    <message>
        <source>  %1: differs: writing it again</source>
        <translation>  %1: 一致しません: もう一度書き込みます</translation>
    </message>
    <message>
        <source>  %1: restarting; waiting for the unit to come back</source>
        <translation>  %1: 再起動中。ユニットが戻るのを待っています</translation>
    </message>
    <message>
        <source>Units on ports %1 report serial number %2: neither is touched</source>
        <translation>ポート %1 のユニットがシリアル番号 %2 を報告しています: どちらにも触れません</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is never touched</source>
        <translation>ポート %1 のユニットには使えるシリアル番号がありません: 決して触れません</translation>
    </message>
    <message>
        <source>Unit %1 at port %2 waits for its turn</source>
        <translation>ポート %2 のユニット %1 は順番を待っています</translation>
    </message>
    <message>
        <source>Stopping after the units in hand have their verdicts</source>
        <translation>処理中のユニットの結果が出たら停止します</translation>
    </message>
    <message>
        <source>Stopping when the writes have ended</source>
        <translation>書き込みがすべて終わったら停止します</translation>
    </message>
    <message>
        <source>Unit %1 at port %2: %3, firmware revision %4</source>
        <translation>ポート %2 のユニット %1: %3、ファームウェアバージョン %4</translation>
    </message>
    <message>
        <source>  %1: %2 %3 %</source>
        <translation>  %1: %2 %3 %</translation>
    </message>
    <message>
        <source>  %1: writing revision %2</source>
        <translation>  %1: バージョン %2 を書き込み中</translation>
    </message>
    <message>
        <source>  %1: written</source>
        <translation>  %1: 書き込み完了</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2, up to %3 at once); Ctrl+C ends</source>
        <translation>ユニットを待っています (%1 バージョン %2、同時に最大 %3 台)。Ctrl+C で終了</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [options]
Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU boot mode.
</source>
        <translation>使い方: %1 [オプション]
DFU ブートモードで USB 接続された Kelvaro フラッシュユニットのファームウェアを
更新します。
</translation>
    </message>
    <message>
        <source>Keys in the main window:
  Escape or Q  halt the device handling (the window stays open)
  A            toggle the install button
  Ctrl+L       show or hide the log window
</source>
        <translation>メインウィンドウのキー:
  Esc または Q  デバイス処理を停止する (ウィンドウは開いたまま)
  A             インストールボタンを切り替える
  Ctrl+L        ログウィンドウを表示または非表示にする
</translation>
    </message>
    <message>
        <source>%1 "%2", revision %3</source>
        <translation>%1「%2」、バージョン %3</translation>
    </message>
    <message>
        <source>no firmware information found</source>
        <translation>ファームウェア情報が見つかりません</translation>
    </message>
    <message>
        <source>Report bugs at %1
</source>
        <extracomment>%1: the address where bugs are reported</extracomment>
        <translation>不具合の報告先: %1
</translation>
    </message>
    <message>
        <source>Carried tool: %1
</source>
        <translation>同梱ツール: %1
</translation>
    </message>
    <message>
        <source>DFU tool: %1, the system's (not carried); proven with %2
</source>
        <translation>DFU ツール: %1 (システムのもの、同梱ではない)。%2 で動作確認済み
</translation>
    </message>
    <message>
        <source> and </source>
        <translation>、</translation>
    </message>
    <message>
        <source>  %1 (carried): GPL-2.0-or-later
</source>
        <translation>  %1 (同梱): GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>  dfu-util (not carried, run from %1): GPL-2.0-or-later
</source>
        <translation>  dfu-util (同梱ではない、%1 から実行): GPL-2.0-or-later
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
組み込みファームウェア: %2
%3ライセンス:
  kelvaro-upgrade 自身のコード: 保守者がまだ明示していません
%4  Cantarell フォント (KelvaroSans として同梱): OFL-1.1
著作権とライセンスの全文は、ドキュメントの copyright ファイルにあります
(share/doc/kelvaro-upgrade/copyright)。
</translation>
    </message>
    <message>
        <source>--%1 "%2": not a whole number.</source>
        <translation>--%1 「%2」: 整数ではありません。</translation>
    </message>
    <message>
        <source>--%1 %2: give at least 1 (leave --%1 out for no limit).</source>
        <translation>--%1 %2: 1 以上を指定してください (制限しない場合は --%1 を省略します)。</translation>
    </message>
    <message>
        <source>--station: the window's station mode does not go with %1.</source>
        <translation>--station: ウィンドウのステーションモードは %1 と併用できません。</translation>
    </message>
    <message>
        <source>--beep: only with --station.</source>
        <translation>--beep: --station と一緒にのみ使えます。</translation>
    </message>
    <message>
        <source>--count %1: --once handles one unit; --batch --count %1 handles several.</source>
        <translation>--count %1: --once は 1 台のユニットを処理します。複数台は --batch --count %1 で処理します。</translation>
    </message>
    <message>
        <source>--count %1: only with --batch.</source>
        <translation>--count %1: --batch と一緒にのみ使えます。</translation>
    </message>
    <message>
        <source>--wait %1: only with --batch or --once.</source>
        <translation>--wait %1: --batch または --once と一緒にのみ使えます。</translation>
    </message>
    <message>
        <source>--allow-downgrade: only with --batch or --once (the window asks before each downgrade).</source>
        <translation>--allow-downgrade: --batch または --once と一緒にのみ使えます (ウィンドウはダウングレードの前に毎回確認します)。</translation>
    </message>
    <message>
        <source>--serial "": give the serial number of a unit (hexadecimal digits).</source>
        <translation>--serial "": ユニットのシリアル番号 (16 進数字) を指定してください。</translation>
    </message>
    <message>
        <source>--serial "%1": a serial number is made of hexadecimal digits (0-9, A-F) only.</source>
        <translation>--serial 「%1」: シリアル番号は 16 進数字 (0-9、A-F) だけでできています。</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>オプション:</translation>
    </message>
    <message>
        <source>Command line modes (no display needed):</source>
        <translation>コマンドラインモード (画面不要):</translation>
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
        <translation>  書き込むのは、同梱の製品で古いバージョンのユニットだけです。空、他製品、
  読み取れないユニットは決して書き込みません。標準出力には 1 行に 1 つの
  JSON オブジェクトを出力します。書き込みは途中で打ち切りません。Ctrl+C
  または SIGTERM の後も、書き込み中のユニットを先に完了して検証します。
  終了コード: 0 全ユニットが検証済みまたは最新のまま、1 コマンドラインの誤り
  または起動失敗、2 書き込みか読み戻しの失敗、または書き込んだユニットが
  未検証、3 ユニットから読み戻したファームウェアが同梱のイメージと不一致、
  4 ユニットを拒否、6 ユニットはあるが使えない (USB 権限なし、使えない
  シリアル番号、他製品のデバイスのみ、ツールを実行できない)、5 --wait 以内に
  ユニットなし、128+N ユニットの前にシグナル N。最初に該当するものが使われ、
  各ユニットは最も悪い判定で数えます。--list と --history は、標準出力が
  端末のとき普通の行を出力します。</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>秒数</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>[SERIAL]</source>
        <translation>[シリアル]</translation>
    </message>
    <message>
        <source>Use simulated device interaction.</source>
        <translation>シミュレートされたユニットを使う。</translation>
    </message>
    <message>
        <source>Disable use of simulated device interaction.</source>
        <translation>シミュレートされたユニットを使わない。</translation>
    </message>
    <message>
        <source>Enable use of log window (open it with Ctrl-l)</source>
        <translation>ログウィンドウを使う (Ctrl+L で開く)。</translation>
    </message>
    <message>
        <source>Station mode: an older unit of the product is written without a click, with a large verdict and a tally.</source>
        <translation>ステーションモード: 古いバージョンの製品ユニットをクリックなしで書き込み、大きな判定と集計を表示する。</translation>
    </message>
    <message>
        <source>With --station: a sound at each verdict.</source>
        <translation>--station と併用: 判定ごとに音を鳴らす。</translation>
    </message>
    <message>
        <source>With --station or --batch: write up to N units (1 to 8) side by side, one per USB port. 1 (the default): one unit at a time.</source>
        <translation>--station または --batch と併用: 最大 N 台 (1 から 8) のユニットを USB ポートごとに同時に書き込む。1 (既定): 1 台ずつ。</translation>
    </message>
    <message>
        <source>Watch DIR for USB devices coming and going instead of the system's folder; empty: list them at a fixed pace.</source>
        <translation>システムのフォルダーの代わりにフォルダーで USB デバイスの接続と取り外しを監視する。空の場合: 一定の間隔で一覧にする。</translation>
    </message>
    <message>
        <source>One unit after another until Ctrl+C or SIGTERM.</source>
        <translation>Ctrl+C または SIGTERM まで 1 台ずつ処理する。</translation>
    </message>
    <message>
        <source>One unit, then exit.</source>
        <translation>1 台を処理して終了する。</translation>
    </message>
    <message>
        <source>With --batch: end after N units.</source>
        <translation>--batch と併用: N 台で終了する。</translation>
    </message>
    <message>
        <source>End when no unit comes within SECONDS (counted from the start or from the last verdict).</source>
        <translation>秒数以内にユニットが来なければ終了する(開始時または最後の判定から数える)。</translation>
    </message>
    <message>
        <source>Write only the unit with serial number S.</source>
        <translation>シリアル番号 S のユニットだけを書き込む。</translation>
    </message>
    <message>
        <source>Also write units that carry a newer revision.</source>
        <translation>新しいバージョンを持つユニットも書き込む。</translation>
    </message>
    <message>
        <source>With --batch or --once: read each unit of the product back and compare it, never write.</source>
        <translation>--batch または --once と併用: 製品の各ユニットを読み戻して比較し、書き込みはしない。</translation>
    </message>
    <message>
        <source>The bench's name in the JSON lines and the record (default: the host name).</source>
        <translation>JSON 行と記録に入るステーション名(既定: ホスト名)。</translation>
    </message>
    <message>
        <source>One line per DFU device present: serial number, product, revision, USB port, whether it can be used and why not. Writes nothing.</source>
        <translation>接続中の DFU デバイスごとに 1 行: シリアル番号、製品、バージョン、USB ポート、使えるかどうかとその理由。何も書き込まない。</translation>
    </message>
    <message>
        <source>The record's lines of one unit, or of all, newest last.</source>
        <translation>1 台または全ユニットの記録の行 (新しいものが最後)。</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>このヘルプを表示して終了する。</translation>
    </message>
    <message>
        <source>Show the versions of the program, the embedded firmware and the carried dfu-util, and exit.</source>
        <translation>プログラム、組み込みファームウェア、同梱の dfu-util のバージョンを表示して終了する。</translation>
    </message>
    <message>
        <source>--parallel %1: give 1 to 8 units side by side.</source>
        <translation>--parallel %1: 同時に扱うユニットは 1 から 8 で指定してください。</translation>
    </message>
    <message>
        <source>--parallel %1: only with --station or --batch.</source>
        <translation>--parallel %1: --station または --batch と一緒にのみ使えます。</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The record has no lines.</source>
        <translation>記録に行がありません。</translation>
    </message>
    <message>
        <source>The record has no line of unit %1.</source>
        <translation>記録にユニット %1 の行がありません。</translation>
    </message>
</context>
<context>
    <name>ListMode</name>
    <message>
        <source>%1  %2  revision %3  port %4  %5</source>
        <translation>%1  %2  バージョン %3  ポート %4  %5</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>使用可能</translation>
    </message>
    <message>
        <source>not usable: %1</source>
        <translation>使用不可: %1</translation>
    </message>
    <message>
        <source>No device can be listed: %1</source>
        <translation>デバイスを一覧できません: %1</translation>
    </message>
    <message>
        <source>No DFU device found.</source>
        <translation>DFU デバイスが見つかりません。</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>Debug: %1</source>
        <translation>デバッグ: %1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>警告: %1</translation>
    </message>
    <message>
        <source>CRITICAL: %1</source>
        <translation>重大: %1</translation>
    </message>
    <message>
        <source>FATAL: %1</source>
        <translation>致命的: %1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>クリア</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>出力を保存</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>ログを隠す</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>ログ出力を保存</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>テキストファイル (*.txt);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;cannot be opened for writing.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;ファイル '%1'&lt;br/&gt;を書き込み用に開けません。&lt;br/&gt;&lt;br/&gt;ログ出力は保存&lt;b&gt;されませんでした&lt;/b&gt;。&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;could not be written completely.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;ファイル '%1'&lt;br/&gt;を完全に書き込めませんでした。&lt;br/&gt;&lt;br/&gt;ログ出力は保存&lt;b&gt;されませんでした&lt;/b&gt;。&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>kelvaro-upgrade log</source>
        <translation>kelvaro-upgrade ログ</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>ログ</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Status</source>
        <translation>状態</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>ユニット</translation>
    </message>
    <message>
        <source>Writes the firmware this program carries to the connected unit. Tab moves the focus to it; Space or Enter presses it.</source>
        <translation>このプログラムが持つファームウェアを接続中のユニットに書き込みます。Tab でフォーカスを移し、Space または Enter で押します。</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>several units are connected; none is touched until only one is</source>
        <translation>複数のユニットが接続されています。1 台になるまでどれにも触れません</translation>
    </message>
    <message>
        <source>a unit cannot be opened (no permission to use it over USB)</source>
        <translation>ユニットを開けません (USB で使う権限がありません)</translation>
    </message>
    <message>
        <source>a DFU device that is not a supported unit is connected</source>
        <translation>対応ユニットではない DFU デバイスが接続されています</translation>
    </message>
    <message>
        <source>the DFU tool could not list the devices</source>
        <translation>DFU ツールがデバイスを一覧できませんでした</translation>
    </message>
    <message>
        <source>the DFU tool did not answer in time</source>
        <translation>DFU ツールが時間内に応答しませんでした</translation>
    </message>
    <message>
        <source>the DFU tool may not be run (no permission to execute it)</source>
        <translation>DFU ツールを実行できません (実行権限がありません)</translation>
    </message>
    <message>
        <source>several units report the same serial number; none is touched</source>
        <translation>複数のユニットが同じシリアル番号を報告しています。どれにも触れません</translation>
    </message>
    <message>
        <source>a unit's serial number does not identify it</source>
        <translation>ユニットのシリアル番号がユニットを識別しません</translation>
    </message>
    <message>
        <source>blank identity</source>
        <translation>空の識別情報</translation>
    </message>
    <message>
        <source>other product</source>
        <translation>他の製品</translation>
    </message>
    <message>
        <source>identity unreadable</source>
        <translation>識別情報を読み取れません</translation>
    </message>
    <message>
        <source>written, but the unit did not come back in DFU mode to be verified</source>
        <translation>書き込みましたが、ユニットが検証のために DFU モードで戻りませんでした</translation>
    </message>
    <message>
        <source>the firmware read back differs from the carried image</source>
        <translation>読み戻したファームウェアが同梱のイメージと異なります</translation>
    </message>
    <message>
        <source>the unit changed before the request was carried out</source>
        <translation>要求の実行前にユニットが変わりました</translation>
    </message>
    <message>
        <source>the unit came back without readable firmware</source>
        <translation>ユニットが読み取れるファームウェアなしで戻りました</translation>
    </message>
    <message>
        <source>the unit could not be opened (no permission to use it over USB)</source>
        <translation>ユニットを開けませんでした (USB で使う権限がありません)</translation>
    </message>
    <message>
        <source>the DFU tool could not be run</source>
        <translation>DFU ツールを実行できませんでした</translation>
    </message>
    <message>
        <source>the unit was not found when the write began</source>
        <translation>書き込み開始時にユニットが見つかりませんでした</translation>
    </message>
    <message>
        <source>the unit could not write its flash memory</source>
        <translation>ユニットがフラッシュメモリに書き込めませんでした</translation>
    </message>
    <message>
        <source>the unit could not erase its flash memory</source>
        <translation>ユニットがフラッシュメモリを消去できませんでした</translation>
    </message>
    <message>
        <source>the unit did not answer in time</source>
        <translation>ユニットが時間内に応答しませんでした</translation>
    </message>
    <message>
        <source>the DFU tool reported an error</source>
        <translation>DFU ツールがエラーを報告しました</translation>
    </message>
    <message>
        <source>the working folder has no room for it (is the disk full?)</source>
        <translation>作業フォルダーに空きがありません (ディスクがいっぱいですか?)</translation>
    </message>
    <message>
        <source>the unit stopped answering</source>
        <translation>ユニットが応答しなくなりました</translation>
    </message>
    <message>
        <source>it is now a %1, not a %2</source>
        <translation>現在は %2 ではなく %1 です</translation>
    </message>
    <message>
        <source>unit of type %1</source>
        <translation>種類 %1 のユニット</translation>
    </message>
    <message>
        <source>the unit came back with firmware revision "%1" instead of "%2"</source>
        <translation>ユニットがファームウェアバージョン「%2」ではなく「%1」で戻りました</translation>
    </message>
    <message>
        <source>the unit carries revision %1, newer than %2; --allow-downgrade writes it</source>
        <translation>ユニットのバージョン %1 は %2 より新しいです。--allow-downgrade で書き込みます</translation>
    </message>
    <message>
        <source>read-back failed: %1</source>
        <translation>読み戻しに失敗: %1</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>書き込みに失敗: %1</translation>
    </message>
    <message>
        <source>its identity is now blank</source>
        <translation>識別情報が空になりました</translation>
    </message>
    <message>
        <source>its identity was blank and is not any more</source>
        <translation>識別情報は空でしたが、今は空ではありません</translation>
    </message>
    <message>
        <source>its identity bytes have changed</source>
        <translation>識別情報のバイトが変わりました</translation>
    </message>
    <message>
        <source>its identity could not be read again</source>
        <translation>識別情報を再度読み取れませんでした</translation>
    </message>
    <message>
        <source>the unit is being handled by another program</source>
        <translation>ユニットは別のプログラムが処理しています</translation>
    </message>
    <message>
        <source>its identity cannot be read</source>
        <translation>識別情報を読み取れません</translation>
    </message>
    <message>
        <source>not in DFU mode</source>
        <translation>DFU モードではありません</translation>
    </message>
    <message>
        <source>its serial number does not identify it</source>
        <translation>シリアル番号でユニットを識別できません</translation>
    </message>
    <message>
        <source>another unit reports the same serial number</source>
        <translation>別のユニットが同じシリアル番号を報告しています</translation>
    </message>
    <message>
        <source>it does not show the unit's four memory areas</source>
        <translation>ユニットの 4 つのメモリ領域が見えません</translation>
    </message>
    <message>
        <source>no permission to open it over USB</source>
        <translation>USB で開く権限がありません</translation>
    </message>
    <message>
        <source>the serial number cannot name a lock file</source>
        <translation>シリアル番号をロックファイル名に使えません</translation>
    </message>
    <message>
        <source>there is no runtime directory for the unit's lock</source>
        <translation>ユニットのロック用のランタイムディレクトリがありません</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program (process %2)</source>
        <translation>ユニット %1 は別のプログラム (プロセス %2) が処理しています</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program</source>
        <translation>ユニット %1 は別のプログラムが処理しています</translation>
    </message>
    <message>
        <source>the unit's lock file %1 cannot be opened: %2</source>
        <translation>ユニットのロックファイル %1 を開けません: %2</translation>
    </message>
    <message>
        <source>the unit's lock cannot be taken: %1</source>
        <translation>ユニットのロックを取得できません: %1</translation>
    </message>
    <message>
        <source>another product: this program carries firmware for the %1</source>
        <translation>他の製品: このプログラムは %1 用のファームウェアを持っています</translation>
    </message>
    <message>
        <source>not a supported unit (USB id %1, release %2)</source>
        <translation>対応ユニットではありません (USB ID %1、リリース %2)</translation>
    </message>
    <message>
        <source>the unit was disconnected during the write: its firmware is incomplete</source>
        <translation>書き込み中にユニットが切断されました。ファームウェアは不完全です</translation>
    </message>
    <message>
        <source>the unit was disconnected during the read-back</source>
        <translation>読み戻し中にユニットが切断されました</translation>
    </message>
    <message>
        <source>the unit stopped answering during the write</source>
        <translation>書き込み中にユニットが応答しなくなりました</translation>
    </message>
    <message>
        <source>the unit refused the write</source>
        <translation>ユニットが書き込みを拒否しました</translation>
    </message>
    <message>
        <source>the unit refused the read-back</source>
        <translation>ユニットが読み戻しを拒否しました</translation>
    </message>
    <message>
        <source>the unit was not found when the read-back began</source>
        <translation>読み戻しの開始時にユニットが見つかりませんでした</translation>
    </message>
    <message>
        <source>another DFU device was connected beside the unit</source>
        <translation>ユニットのほかに別の DFU デバイスが接続されていました</translation>
    </message>
    <message>
        <source>the unit came back, but its firmware information could not be read</source>
        <translation>ユニットは戻りましたが、ファームウェア情報を読み取れませんでした</translation>
    </message>
    <message>
        <source>only part of the firmware arrived (%1 of %2 bytes)</source>
        <translation>ファームウェアの一部しか届きませんでした (%2 バイト中 %1 バイト)</translation>
    </message>
    <message>
        <source>its firmware changed since it was read (now revision "%1", read as "%2")</source>
        <translation>読み取り後にファームウェアが変わりました (現在のバージョン「%1」、読み取り時「%2」)</translation>
    </message>
    <message>
        <source>unit %1 is not handled: %2</source>
        <translation>ユニット %1 は処理しません: %2</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit, at USB port %3</source>
        <translation>USB ポート %3 の DFU デバイス %1 (%2 ユニットではありません)</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit</source>
        <translation>DFU デバイス %1 (%2 ユニットではありません)</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports the serial number "%3"</source>
        <translation>USB ポート %2 の DFU デバイス %1 (シリアル番号「%3」)</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports no serial number</source>
        <translation>USB ポート %2 の DFU デバイス %1 (シリアル番号なし)</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports the serial number "%2"</source>
        <translation>DFU デバイス %1 (シリアル番号「%2」)</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports no serial number</source>
        <translation>DFU デバイス %1 (シリアル番号なし)</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2</source>
        <translation>USB ポート %2 の DFU デバイス %1</translation>
    </message>
    <message>
        <source>a DFU device %1</source>
        <translation>DFU デバイス %1</translation>
    </message>
    <message>
        <source>the DFU device %1 (USB device number %2)</source>
        <translation>DFU デバイス %1 (USB デバイス番号 %2)</translation>
    </message>
    <message>
        <source>the DFU device %1</source>
        <translation>DFU デバイス %1</translation>
    </message>
    <message>
        <source>it carries an older firmware revision</source>
        <translation>古いファームウェアバージョンです</translation>
    </message>
    <message>
        <source>its flash holds no firmware</source>
        <translation>フラッシュメモリにファームウェアがありません</translation>
    </message>
    <message>
        <source>its firmware is known to be incomplete</source>
        <translation>ファームウェアが不完全であることがわかっています</translation>
    </message>
    <message>
        <source>the write was confirmed</source>
        <translation>書き込みが確認されました</translation>
    </message>
    <message>
        <source>the write of a unit without identity was asked for</source>
        <translation>識別情報のないユニットへの書き込みが指示されました</translation>
    </message>
    <message>
        <source>it is not the unit with the serial number asked for</source>
        <translation>指定されたシリアル番号のユニットではありません</translation>
    </message>
    <message>
        <source>its identity is blank</source>
        <translation>識別情報が空です</translation>
    </message>
    <message>
        <source>it is another product</source>
        <translation>別の製品です</translation>
    </message>
    <message>
        <source>its firmware could not be read (disconnect and reconnect it in DFU mode to read it again)</source>
        <translation>ファームウェアを読み取れませんでした (読み直すには、外して DFU モードで接続し直してください)</translation>
    </message>
    <message>
        <source>it carries this firmware revision already</source>
        <translation>すでにこのファームウェアバージョンです</translation>
    </message>
    <message>
        <source>it carries a newer firmware revision</source>
        <translation>新しいファームウェアバージョンです</translation>
    </message>
    <message>
        <source>its firmware revision cannot be compared with the carried one</source>
        <translation>ファームウェアバージョンを同梱のものと比較できません</translation>
    </message>
    <message>
        <source>its flash holds firmware that is not this product's</source>
        <translation>フラッシュメモリにこの製品のものではないファームウェアがあります</translation>
    </message>
    <message>
        <source>a %1 unit</source>
        <translation>%1 ユニット</translation>
    </message>
    <message>
        <source>an %1 unit</source>
        <translation>%1 ユニット</translation>
    </message>
    <message>
        <source>a unit of unknown type</source>
        <translation>種類不明のユニット</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>ファームウェアを更新中</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>読み戻しと検証中</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>完了。USB ケーブルを外してください。</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>ファームウェア不一致</translation>
    </message>
    <message>
        <source>The unit %1 carries firmware version %2, which is newer than version %3 that this program carries.

Write the older version %3 anyway?</source>
        <translation>ユニット %1 のファームウェアバージョン %2 は、このプログラムが持つバージョン %3 より新しいです。

それでも古いバージョン %3 を書き込みますか?</translation>
    </message>
    <message>
        <source>the program is ending without its window (the display connection was lost?).</source>
        <translation>プログラムはウィンドウなしで終了します (画面との接続が切れましたか?)。</translation>
    </message>
    <message>
        <source>the firmware write of unit %1 goes on without the program; the unit was NOT verified. Keep it connected for a minute, then start the program again with the unit in DFU mode to verify it.</source>
        <translation>ユニット %1 へのファームウェアの書き込みはプログラムなしで続いています。ユニットは検証されて「いません」。1 分ほど接続したままにし、ユニットを DFU モードにしてプログラムを再起動し、検証してください。</translation>
    </message>
    <message>
        <source>(serial unknown)</source>
        <translation>(シリアル番号不明)</translation>
    </message>
    <message>
        <source>the working directory %1 is left to the write; remove it once the write has ended.</source>
        <translation>作業フォルダー %1 は書き込みのために残されます。書き込みが終わったら削除してください。</translation>
    </message>
    <message>
        <source>The window's settings have no text "status_noDev".</source>
        <translation>ウィンドウの設定に「status_noDev」のテキストがありません。</translation>
    </message>
    <message>
        <source>Written. The unit restarts</source>
        <translation>書き込みました。ユニットは再起動します</translation>
    </message>
    <message>
        <source>The unit %1: %2.

Write version %3 anyway?</source>
        <translation>ユニット %1: %2。

それでもバージョン %3 を書き込みますか?</translation>
    </message>
    <message>
        <source>Write anyway?</source>
        <translation>それでも書き込みますか?</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program cannot start.</source>
        <translation>プログラムを起動できません。</translation>
    </message>
    <message>
        <source>Cannot create the working directory "%1": %2. Set TMPDIR to an existing, writable directory.</source>
        <translation>作業フォルダー「%1」を作成できません: %2。TMPDIR に書き込み可能な既存のフォルダーを設定してください。</translation>
    </message>
    <message>
        <source>Cannot fill the working directory "%1": %2. Free some space there or set TMPDIR to another directory.</source>
        <translation>作業フォルダー「%1」にファイルを置けません: %2。空き容量を確保するか、TMPDIR に別のフォルダーを設定してください。</translation>
    </message>
    <message>
        <source>Cannot mark "%1" executable in the working directory "%2".</source>
        <translation>作業フォルダー「%2」で「%1」を実行可能にできません。</translation>
    </message>
    <message>
        <source>%1 Try --help.</source>
        <extracomment>%1 is Qt's own sentence about the option</extracomment>
        <translation>%1 --help を参照してください。</translation>
    </message>
    <message>
        <source>%1. Without a display, upgrade units from the command line with --batch (one unit after another) or --once (one unit), or see the connected units with --list; --help lists every option.</source>
        <extracomment>%1: why no window can be opened</extracomment>
        <translation>%1。画面がない場合は、コマンドラインで --batch (1 台ずつ) または --once (1 台) を使ってユニットを更新するか、--list で接続中のユニットを表示してください。--help ですべてのオプションを表示します。</translation>
    </message>
    <message>
        <source>there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>ウィンドウを開く画面がありません (DISPLAY も WAYLAND_DISPLAY も設定されていません)</translation>
    </message>
    <message>
        <source>cannot open the window on the display%1 (%2)</source>
        <extracomment>%1: the display's name in quotes, or nothing; %2: the window system's own words</extracomment>
        <translation>画面%1 にウィンドウを開けません (%2)</translation>
    </message>
    <message>
        <source>this program</source>
        <translation>このプログラム</translation>
    </message>
    <message>
        <source>Simulator mode (-s) needs the program in its build tree, where the emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in the source tree); %1 is not in one, and the emulated unit is never installed.</source>
        <extracomment>%1: the program's path</extracomment>
        <translation>シミュレーターモード (-s) には、エミュレートされたユニットがビルドされるビルドツリー内のプログラムが必要です (build/src/kelvaro-upgrade、またはソースツリーで ./run.sh -s)。%1 はビルドツリー内になく、エミュレートされたユニットはインストールされません。</translation>
    </message>
</context>
<context>
    <name>StationBoard</name>
    <message>
        <source>last unit at port %1: %2 left before a verdict</source>
        <translation>ポート %1 の前のユニット: %2 は判定前に外されました</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3</source>
        <translation>ポート %1 の前のユニット: %2 %3</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3 (%4)</source>
        <translation>ポート %1 の前のユニット: %2 %3 (%4)</translation>
    </message>
</context>
<context>
    <name>StationMode</name>
    <message>
        <source>%1, revision %2</source>
        <translation>%1、バージョン %2</translation>
    </message>
    <message>
        <source>Unit %1 was already verified in this session. Is this the same unit again?</source>
        <translation>ユニット %1 はこのセッションで既に検証済みです。同じユニットをもう一度接続しましたか?</translation>
    </message>
    <message>
        <source>Unit %1 was already verified before (see the record). Is this the same unit again?</source>
        <translation>ユニット %1 は以前に検証済みです (記録を参照)。同じユニットをもう一度接続しましたか?</translation>
    </message>
    <message>
        <source>last unit %1: %2 (%3)</source>
        <translation>前のユニット %1: %2 (%3)</translation>
    </message>
    <message>
        <source>last unit %1 left before a verdict</source>
        <translation>前のユニット %1 は判定前に外されました</translation>
    </message>
    <message>
        <source>revision %1: writing</source>
        <translation>バージョン %1: 書き込み中</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>読み戻し中</translation>
    </message>
    <message>
        <source>writing: do not unplug</source>
        <translation>書き込み中: 抜かないでください</translation>
    </message>
    <message>
        <source>restarting: do not unplug</source>
        <translation>再起動中: 抜かないでください</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>revision %1, not written</source>
        <translation>バージョン %1、書き込みなし</translation>
    </message>
    <message>
        <source>Verified %1   Failed %2   Already current %3   Refused %4</source>
        <translation>検証済み %1   失敗 %2   最新のまま %3   拒否 %4</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Tally</source>
        <translation>集計</translation>
    </message>
    <message>
        <source>its last write did not end: writing it again</source>
        <translation>前回の書き込みが終わっていません: もう一度書き込みます</translation>
    </message>
    <message>
        <source>the firmware differs: writing it again</source>
        <translation>ファームウェアが一致しません: もう一度書き込みます</translation>
    </message>
    <message>
        <source>reading the unit</source>
        <translation>ユニットを読み取り中</translation>
    </message>
    <message>
        <source>Already verified in this session: the same unit again?</source>
        <translation>このセッションで検証済み: 同じユニットをもう一度?</translation>
    </message>
    <message>
        <source>Already verified before (see the record): the same unit again?</source>
        <translation>以前に検証済み (記録を参照): 同じユニットをもう一度?</translation>
    </message>
    <message>
        <source>Halted: no further unit is followed. Close the window and start the program again to go on.</source>
        <translation>停止しました: これ以上ユニットを追跡しません。続けるにはウィンドウを閉じてプログラムを再起動してください。</translation>
    </message>
    <message>
        <source>Two units report serial %1 (ports %2): neither is touched.</source>
        <translation>2 台のユニットがシリアル番号 %1 を報告しています (ポート %2): どちらにも触れません。</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is not touched.</source>
        <translation>ポート %1 のユニットには使えるシリアル番号がありません: 触れません。</translation>
    </message>
    <message>
        <source>%1 at port %2</source>
        <translation>ポート %2 の %1</translation>
    </message>
    <message>
        <source>Waiting for a free place: %1.</source>
        <translation>空きを待っています: %1。</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Port %1</source>
        <translation>ポート %1</translation>
    </message>
    <message>
        <source>Unit at port %1</source>
        <translation>ポート %1 のユニット</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>消去中</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>書き込み中</translation>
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
        <translation>ユニットを接続</translation>
    </message>
    <message>
        <source>WORKING</source>
        <translation>処理中</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>合格</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>不合格</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>最新のまま</translation>
    </message>
    <message>
        <source>NOT THIS PRODUCT</source>
        <translation>対象外の製品</translation>
    </message>
    <message>
        <source>NOT WRITTEN</source>
        <translation>書き込みなし</translation>
    </message>
    <message>
        <source>HELD BACK</source>
        <translation>保留中</translation>
    </message>
</context>
<context>
    <name>UnitAccounts</name>
    <message>
        <source>Unit %1: the firmware write did not end; the unit was not verified.</source>
        <translation>ユニット %1: ファームウェアの書き込みが終わりませんでした。ユニットは検証されていません。</translation>
    </message>
    <message>
        <source>Unit %1: the firmware was written but not verified. Put it into DFU mode and start the program again to verify it.</source>
        <translation>ユニット %1: ファームウェアは書き込まれましたが、検証されていません。DFU モードにしてプログラムを再起動し、検証してください。</translation>
    </message>
    <message>
        <source>Unit %1: the firmware write failed: %2.</source>
        <translation>ユニット %1: ファームウェアの書き込みに失敗しました: %2。</translation>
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
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;ファームウェア更新&lt;/span&gt;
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
バージョン:
&lt;br&gt;
%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <comment>5</comment>
        <translation>製品を更新するには
以下の手順に従ってください。</translation>
    </message>
    <message>
        <source>1. Turn off the device</source>
        <comment>7a</comment>
        <translation>1. 本体の電源を切る</translation>
    </message>
    <message>
        <source>2. Hold the rightmost button
    under the display while
    pushing the TEST button
    for 1 second</source>
        <comment>7b</comment>
        <translation>2. 画面下のいちばん右のボタンを
    押したまま、TEST ボタンを
    1 秒間押す</translation>
    </message>
    <message>
        <source>3. Connect USB cable</source>
        <comment>9</comment>
        <translation>3. USB ケーブルを接続</translation>
    </message>
    <message>
        <source>4. Click here to start upgrade</source>
        <comment>8b2</comment>
        <translation>4. ここをクリックして更新を開始</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB cable must have a 'Micro B' plug and a 'Type A' plug.&lt;/span&gt;</source>
        <comment>status_noDev</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
USB ケーブルには「Micro B」プラグと「Type A」プラグが必要です。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected until this message changes.&lt;/span&gt;</source>
        <comment>status_finishingWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ファームウェアの書き込みを完了しています。このメッセージが変わるまでユニットを接続したままにしてください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected: the program ends when the write is done.&lt;/span&gt;</source>
        <comment>status_finishingWriteQuit</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ファームウェアの書き込みを完了しています。ユニットを接続したままにしてください。書き込みが終わるとプログラムは終了します。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the window no longer follows the unit. Close it and start the program again to upgrade.&lt;/span&gt;</source>
        <comment>status_halted</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
停止しました。ウィンドウはユニットを追跡していません。ウィンドウを閉じ、プログラムを再起動して更新してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted after the firmware write of unit %1: it was written but not verified. Start the program again with the unit in DFU mode to have it verified.&lt;/span&gt;</source>
        <comment>status_haltedAfterWrite</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 へのファームウェア書き込みの後で停止しました。書き込まれましたが検証されていません。ユニットを DFU モードにしてプログラムを再起動し、検証してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
More than one unit in DFU mode is connected. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_multipleUnits</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
DFU モードのユニットが複数接続されています。1 台だけ残して外してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB tool does not answer. Unplug the unit, and any other USB device that may hang, then connect the unit again.&lt;/span&gt;</source>
        <comment>status_noAnswer</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
USB ツールが応答しません。ユニットと、止まっている可能性のある他の USB デバイスを外してから、ユニットを接続し直してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Two units in DFU mode report the same serial number. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_sameSerial</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
DFU モードの 2 台のユニットが同じシリアル番号を報告しています。1 台だけ残して外してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The unit changed before the request was carried out; nothing was written. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_requestDropped</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
要求の実行前にユニットが変わりました。何も書き込んでいません。接続中のユニットを読み直します。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) that carries firmware version %1. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blank</comment>
        <extracomment>%1: the firmware revision the unit carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
識別情報のないユニット (空の OTP) に接続しました。ファームウェアバージョンは %1 です。書き込みません。このユニットがこの製品だと分かっている場合だけ、A を押してボタンを表示してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware was written to unit %1, which has not come back in DFU mode yet. To verify it, put the unit into DFU mode again (steps 1 to 3).&lt;/span&gt;</source>
        <comment>status_writtenNotVerified</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 にファームウェアを書き込みましたが、まだ DFU モードで戻っていません。検証するには、ユニットをもう一度 DFU モードにしてください (手順 1～3)。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Nothing is known about it yet: disconnect the unit and connect it again in DFU mode to retry.&lt;/span&gt;</source>
        <comment>status_readBackFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 のファームウェアを読み戻せませんでした: %2。まだ何も分かっていません。ユニットを外し、DFU モードで接続し直して再試行してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written but is not verified yet: connect it again in DFU mode afterwards.&lt;/span&gt;</source>
        <comment>status_pendingVerify</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 は書き込まれましたが、まだ検証されていません。後で DFU モードで接続し直してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the firmware write of unit %1 failed: %2. Start the program again with the unit in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_haltedWriteFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
停止しました。ユニット %1 へのファームウェア書き込みに失敗しました: %2。ユニットを DFU モードにしてプログラムを再起動し、もう一度書き込んでください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
A unit in DFU mode was found, but it reports no serial number that identifies it (%1), so it cannot be addressed safely. Disconnect it, restart it in DFU mode (steps 1 to 3) and connect it again.&lt;/span&gt;</source>
        <comment>status_unusableSerial</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
DFU モードのユニットが見つかりましたが、識別できるシリアル番号を報告していません (%1)。安全に扱えません。ユニットを外し、DFU モードで再起動して (手順 1～3)、接続し直してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:8pt"&gt;Serial %1&lt;br&gt;Verified since start: %2&lt;/span&gt;</source>
        <comment>record_info</comment>
        <extracomment>%1: the serial number of the unit shown, or -; %2: a count</extracomment>
        <translation>&lt;span style="font-size:8pt"&gt;シリアル %1&lt;br&gt;起動後の検証数: %2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <comment>sim_mode</comment>
        <translation>シミュレーターモード</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <comment>debug_mode</comment>
        <translation>デバッグモード</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
This program does not touch the unit: %1. It is taken up here once the other program has left it.&lt;/span&gt;</source>
        <comment>status_unitBusy</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
このプログラムはユニットに触れません: %1。もう一方のプログラムが手放したら、ここで引き継ぎます。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1.&lt;/span&gt;</source>
        <comment>status_devConn</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 に接続しました。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2.&lt;/span&gt;</source>
        <comment>status_devRev</comment>
        <extracomment>%1: the unit's model (K30); %2: its firmware revision (19)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 に接続しました。ファームウェアバージョン %2。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with unknown firmware version.&lt;/span&gt;</source>
        <comment>status_devRevUnknown</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 に接続しました。ファームウェアバージョンは不明です。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is written to unit %1. The unit restarts now: keep it connected.&lt;/span&gt;</source>
        <comment>status_restarting</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 にファームウェアを書き込みました。ユニットは再起動します。接続したままにしてください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 failed: %2. The unit is still in DFU mode: keep it connected and click the button to write the firmware again.&lt;/span&gt;</source>
        <comment>status_writeFailed</comment>
        <extracomment>%1: why, in words of the program (the unit stopped answering)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 へのファームウェアの書き込みに失敗しました: %2。ユニットはまだ DFU モードです。接続したままボタンをクリックし、ファームウェアをもう一度書き込んでください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
FW differs on unit %1: the firmware read back is not the one this program wrote. Keep it connected and click the button to write it again.&lt;/span&gt;</source>
        <comment>status_differs</comment>
        <extracomment>%1: the unit's model; %2: its serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 のファームウェアが一致しません。読み戻したファームウェアはこのプログラムが書き込んだものではありません。接続したままボタンをクリックし、もう一度書き込んでください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
No permission to use %1. If the program was installed from its package, unplug the unit and plug it in again (the package installs the permission rule); for a build from source, run: sudo cmake --install build --component udev&lt;/span&gt;</source>
        <comment>status_accessDenied</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 を使う権限がありません。パッケージからインストールした場合は、ユニットを抜いて差し直してください (パッケージが権限ルールをインストールします)。ソースからビルドした場合は次を実行してください: sudo cmake --install build --component udev&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected: %1. Disconnect it and connect the unit in DFU mode.&lt;/span&gt;</source>
        <comment>status_foreignDevice</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
接続されています: %1。これを外して、DFU モードのユニットを接続してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot run, so no unit can be found. Install the program again; the session log (%1) tells more.&lt;/span&gt;</source>
        <comment>status_toolFailed</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
DFU ツールを実行できないため、ユニットを見つけられません。プログラムを再インストールしてください。詳しくはセッションログ (%1) を参照してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot be started from the temporary directory. Set TMPDIR to a directory that allows programs and start the program again; the session log (%1) tells why.&lt;/span&gt;</source>
        <comment>status_toolNotExecutable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
一時フォルダーから DFU ツールを起動できません。TMPDIR にプログラムの実行を許可するフォルダーを設定し、プログラムを再起動してください。理由はセッションログ (%1) にあります。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The identity of unit %1 could not be read. Disconnect the unit and connect it again in DFU mode.&lt;/span&gt;</source>
        <comment>status_identityUnreadable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 の識別情報を読み取れませんでした。ユニットを外して、DFU モードで接続し直してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2, newer than version %3 that this program carries: writing it is a downgrade. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_downgrade</comment>
        <extracomment>%1: the unit's model; %2: its firmware revision; %3: the revision the program carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 に接続しました。ファームウェアバージョン %2 は、このプログラムが持つバージョン %3 より新しいため、書き込むとダウングレードになります。それでもバージョン %3 を書き込むにはボタンをクリックしてください。確認を求められます。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1: this program carries firmware for the %2 only. Nothing is written.&lt;/span&gt;</source>
        <comment>status_otherProduct</comment>
        <extracomment>%1: the unit's model (K7); %2: the model the program is for (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 に接続しました。このプログラムは %2 用のファームウェアしか持っていません。何も書き込みません。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Nothing was written to unit %1: %2. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_writeRefused</comment>
        <extracomment>%1: why (its identity bytes have changed)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 には何も書き込んでいません: %2。接続中のユニットを読み直します。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to unit %1. Nothing is written: %2.&lt;/span&gt;</source>
        <comment>status_notWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 に接続しました。何も書き込みません: %2。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to an %1: %2. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_confirmWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
%1 に接続しました: %2。それでもバージョン %3 を書き込むにはボタンをクリックしてください。確認を求められます。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written, but %2. Its firmware was not verified: check which unit is connected.&lt;/span&gt;</source>
        <comment>status_changedAfterWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 に書き込みましたが、%2。ファームウェアは検証されていません。接続されているユニットを確認してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is being written to unit %1. Keep it connected until this message changes.&lt;/span&gt;</source>
        <comment>status_writing</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 にファームウェアを書き込んでいます。このメッセージが変わるまで接続したままにしてください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected during the write: its firmware is incomplete. Connect it again in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
書き込み中にユニット %1 が切断されました。ファームウェアは不完全です。DFU モードで接続し直し、もう一度書き込んでください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected while its firmware was read back. Connect it again in DFU mode to read it back again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringRead</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ファームウェアの読み戻し中にユニット %1 が切断されました。もう一度読み戻すには DFU モードで接続し直してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is incomplete. Click the button to write it again.&lt;/span&gt;</source>
        <comment>status_damaged</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
このセッションでユニット %1 へのファームウェアの書き込みが終わりませんでした。ファームウェアは不完全です。ボタンをクリックしてもう一度書き込んでください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is being read back.&lt;/span&gt;</source>
        <comment>status_damagedReading</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
このセッションでユニット %1 へのファームウェアの書き込みが終わりませんでした。ファームウェアを読み戻しています。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 carries firmware version %2, but its firmware differs from the one this program carries. Click the button to write it.&lt;/span&gt;</source>
        <comment>status_differsNotWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 のファームウェアバージョンは %2 ですが、このプログラムが持つファームウェアと異なります。ボタンをクリックして書き込んでください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Free disk space for the temporary folder, then disconnect the unit and connect it again in DFU mode to read it back.&lt;/span&gt;</source>
        <comment>status_readBackFailedDiskFull</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
ユニット %1 のファームウェアを読み戻せませんでした: %2。一時フォルダーのディスク領域を空けてから、ユニットを外して DFU モードで接続し直し、読み戻してください。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) whose firmware cannot be read. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blankNoFirmware</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
識別情報のないユニット (空の OTP) に接続しました。ファームウェアを読み取れません。書き込みは行いません。このユニットがこの製品だとわかっている場合にだけ、A を押してボタンを表示してください。&lt;/span&gt;</translation>
    </message>
</context>
</TS>
