<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BatchMode</name>
    <message>
        <source>VERIFIED</source>
        <translation>已校验</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>已是最新</translation>
    </message>
    <message>
        <source>REFUSED</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>DIFFERS</source>
        <translation>不一致</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>擦除</translation>
    </message>
    <message>
        <source>write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>  restarting; waiting for the unit to come back</source>
        <translation>  正在重启；等待设备回来</translation>
    </message>
    <message>
        <source>Stopping after the unit in hand has its verdict</source>
        <translation>当前设备得出结果后停止</translation>
    </message>
    <message>
        <source>Stopping when the write has ended</source>
        <translation>写入结束后停止</translation>
    </message>
    <message>
        <source>Unit %1: %2, firmware revision %3</source>
        <translation>设备 %1：%2，固件版本 %3</translation>
    </message>
    <message>
        <source>  left alone: not unit %1</source>
        <translation>  未处理：不是设备 %1</translation>
    </message>
    <message>
        <source>  %1 %2 %</source>
        <translation>  %1 %2 %</translation>
    </message>
    <message>
        <source>Waiting: %1</source>
        <translation>等待中：%1</translation>
    </message>
    <message>
        <source>No unit within %1 s</source>
        <translation>%1 秒内没有设备</translation>
    </message>
    <message>
        <source>  writing revision %1</source>
        <translation>  正在写入版本 %1</translation>
    </message>
    <message>
        <source>  written</source>
        <translation>  已写入</translation>
    </message>
    <message>
        <source>%1 verified, %2 already current, %3 failed, %4 differ, %5 refused</source>
        <translation>已校验 %1，已是最新 %2，失败 %3，不一致 %4，已拒绝 %5</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2); Ctrl+C ends</source>
        <translation>正在等待设备（%1 版本 %2）；按 Ctrl+C 结束</translation>
    </message>
    <message>
        <source>No unit can be used: %1</source>
        <translation>没有可用的设备：%1</translation>
    </message>
    <message>
        <source>--batch, --once, --list and --history exclude each other and --station; --verify goes with --batch or --once, not with --allow-downgrade; --count and --wait take a whole number; only --history takes an argument (a serial number).</source>
        <translation>--batch、--once、--list 和 --history 互斥，且都不能与 --station 同用；--verify 需与 --batch 或 --once 同用，不能与 --allow-downgrade 同用；--count 和 --wait 需要整数；只有 --history 接受一个参数（序列号）。</translation>
    </message>
    <message>
        <source>  differs: writing it again</source>
        <translation>  不一致：正在重新写入</translation>
    </message>
    <message>
        <source>  %1: differs: writing it again</source>
        <translation>  %1：不一致：正在重新写入</translation>
    </message>
    <message>
        <source>  %1: restarting; waiting for the unit to come back</source>
        <translation>  %1：正在重启；等待设备回来</translation>
    </message>
    <message>
        <source>Units on ports %1 report serial number %2: neither is touched</source>
        <translation>端口 %1 上的设备报告相同的序列号 %2：都不会对其操作</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is never touched</source>
        <translation>端口 %1 上的设备没有可用的序列号：绝不会对其操作</translation>
    </message>
    <message>
        <source>Unit %1 at port %2 waits for its turn</source>
        <translation>端口 %2 上的设备 %1 正在排队等候</translation>
    </message>
    <message>
        <source>Stopping after the units in hand have their verdicts</source>
        <translation>当前各设备得出结果后停止</translation>
    </message>
    <message>
        <source>Stopping when the writes have ended</source>
        <translation>所有写入结束后停止</translation>
    </message>
    <message>
        <source>Unit %1 at port %2: %3, firmware revision %4</source>
        <translation>端口 %2 上的设备 %1：%3，固件版本 %4</translation>
    </message>
    <message>
        <source>  %1: %2 %3 %</source>
        <translation>  %1：%2 %3 %</translation>
    </message>
    <message>
        <source>  %1: writing revision %2</source>
        <translation>  %1：正在写入版本 %2</translation>
    </message>
    <message>
        <source>  %1: written</source>
        <translation>  %1：已写入</translation>
    </message>
    <message>
        <source>Waiting for units (%1 revision %2, up to %3 at once); Ctrl+C ends</source>
        <translation>正在等待设备（%1 版本 %2，最多同时 %3 台）；按 Ctrl+C 结束</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: %1 [options]
Upgrades the firmware of a Kelvaro flash unit connected over USB in its DFU boot mode.
</source>
        <translation>用法：%1 [选项]
升级以 DFU 引导模式通过 USB 连接的 Kelvaro 闪光灯的固件。
</translation>
    </message>
    <message>
        <source>Keys in the main window:
  Escape or Q  halt the device handling (the window stays open)
  A            toggle the install button
  Ctrl+L       show or hide the log window
</source>
        <translation>主窗口中的按键：
  Esc 或 Q     停止设备处理（窗口保持打开）
  A            切换安装按钮
  Ctrl+L       显示或隐藏日志窗口
</translation>
    </message>
    <message>
        <source>%1 "%2", revision %3</source>
        <translation>%1“%2”，版本 %3</translation>
    </message>
    <message>
        <source>no firmware information found</source>
        <translation>未找到固件信息</translation>
    </message>
    <message>
        <source>Report bugs at %1
</source>
        <extracomment>%1: the address where bugs are reported</extracomment>
        <translation>报告问题：%1
</translation>
    </message>
    <message>
        <source>Carried tool: %1
</source>
        <translation>随附工具：%1
</translation>
    </message>
    <message>
        <source>DFU tool: %1, the system's (not carried); proven with %2
</source>
        <translation>DFU 工具：%1，系统自带（非随附）；已用 %2 验证
</translation>
    </message>
    <message>
        <source> and </source>
        <translation>和</translation>
    </message>
    <message>
        <source>  %1 (carried): GPL-2.0-or-later
</source>
        <translation>  %1（随附）：GPL-2.0-or-later
</translation>
    </message>
    <message>
        <source>  dfu-util (not carried, run from %1): GPL-2.0-or-later
</source>
        <translation>  dfu-util（非随附，从 %1 运行）：GPL-2.0-or-later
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
内置固件：%2
%3许可证：
  kelvaro-upgrade 自身的代码：维护者尚未说明
%4  Cantarell 字体（以 KelvaroSans 随附）：OFL-1.1
版权和许可证全文见其文档中的 copyright 文件
（share/doc/kelvaro-upgrade/copyright）。
</translation>
    </message>
    <message>
        <source>--%1 "%2": not a whole number.</source>
        <translation>--%1 “%2”：不是整数。</translation>
    </message>
    <message>
        <source>--%1 %2: give at least 1 (leave --%1 out for no limit).</source>
        <translation>--%1 %2：请至少指定 1（不限制时请省略 --%1）。</translation>
    </message>
    <message>
        <source>--station: the window's station mode does not go with %1.</source>
        <translation>--station：窗口的工位模式不能与 %1 同时使用。</translation>
    </message>
    <message>
        <source>--beep: only with --station.</source>
        <translation>--beep：只能与 --station 一起使用。</translation>
    </message>
    <message>
        <source>--count %1: --once handles one unit; --batch --count %1 handles several.</source>
        <translation>--count %1：--once 只处理一台设备；--batch --count %1 处理多台。</translation>
    </message>
    <message>
        <source>--count %1: only with --batch.</source>
        <translation>--count %1：只能与 --batch 一起使用。</translation>
    </message>
    <message>
        <source>--wait %1: only with --batch or --once.</source>
        <translation>--wait %1：只能与 --batch 或 --once 一起使用。</translation>
    </message>
    <message>
        <source>--allow-downgrade: only with --batch or --once (the window asks before each downgrade).</source>
        <translation>--allow-downgrade：只能与 --batch 或 --once 一起使用（窗口在每次降级前都会询问）。</translation>
    </message>
    <message>
        <source>--serial "": give the serial number of a unit (hexadecimal digits).</source>
        <translation>--serial ""：请指定设备的序列号（十六进制数字）。</translation>
    </message>
    <message>
        <source>--serial "%1": a serial number is made of hexadecimal digits (0-9, A-F) only.</source>
        <translation>--serial “%1”：序列号只能由十六进制数字（0-9、A-F）组成。</translation>
    </message>
    <message>
        <source>Options:</source>
        <translation>选项：</translation>
    </message>
    <message>
        <source>Command line modes (no display needed):</source>
        <translation>命令行模式（无需显示器）：</translation>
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
        <translation>  只写入随附产品中版本较旧的设备；空白、其他产品和无法读取的设备
  永远不会被写入。标准输出每行一个 JSON 对象。写入绝不会被中途打断：
  按 Ctrl+C 或收到 SIGTERM 后，正在写入的设备会先完成写入并校验。
  退出码：0 所有设备均已校验或已是最新，1 命令行错误或启动失败，
  2 写入或回读失败，或已写入的设备未校验，3 设备回读的固件与随附的映像
  不一致，4 有设备被拒绝，6 有设备但都无法使用（没有 USB 权限、序列号
  不可用、只有其他设备、工具无法运行），5 在 --wait 时间内没有设备，
  128+N 在任何设备之前收到信号 N；以最先符合的为准，每台设备按其最差的
  结果计算。标准输出是终端时，--list 和 --history 输出普通文本行。</translation>
    </message>
    <message>
        <source>SECONDS</source>
        <translation>秒数</translation>
    </message>
    <message>
        <source>NAME</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>DIR</source>
        <translation>目录</translation>
    </message>
    <message>
        <source>[SERIAL]</source>
        <translation>[序列号]</translation>
    </message>
    <message>
        <source>Use simulated device interaction.</source>
        <translation>使用模拟设备。</translation>
    </message>
    <message>
        <source>Disable use of simulated device interaction.</source>
        <translation>不使用模拟设备。</translation>
    </message>
    <message>
        <source>Enable use of log window (open it with Ctrl-l)</source>
        <translation>使用日志窗口（用 Ctrl+L 打开）。</translation>
    </message>
    <message>
        <source>Station mode: an older unit of the product is written without a click, with a large verdict and a tally.</source>
        <translation>工位模式：本产品中版本较旧的设备无需点击即被写入，并显示醒目的结果和计数。</translation>
    </message>
    <message>
        <source>With --station: a sound at each verdict.</source>
        <translation>与 --station 同用：每个结果都发出提示音。</translation>
    </message>
    <message>
        <source>With --station or --batch: write up to N units (1 to 8) side by side, one per USB port. 1 (the default): one unit at a time.</source>
        <translation>与 --station 或 --batch 同用：最多同时写入 N 台设备（1 到 8），每个 USB 端口一台。1（默认）：一次一台。</translation>
    </message>
    <message>
        <source>Watch DIR for USB devices coming and going instead of the system's folder; empty: list them at a fixed pace.</source>
        <translation>监视“目录”而不是系统的文件夹，以发现 USB 设备的接入和拔出；为空时：按固定间隔列出。</translation>
    </message>
    <message>
        <source>One unit after another until Ctrl+C or SIGTERM.</source>
        <translation>逐台处理设备，直到 Ctrl+C 或 SIGTERM。</translation>
    </message>
    <message>
        <source>One unit, then exit.</source>
        <translation>处理一台设备后退出。</translation>
    </message>
    <message>
        <source>With --batch: end after N units.</source>
        <translation>与 --batch 同用：处理 N 台设备后结束。</translation>
    </message>
    <message>
        <source>End when no unit comes within SECONDS (counted from the start or from the last verdict).</source>
        <translation>在“秒数”内没有设备到来时结束（从启动或上一个结果起计算）。</translation>
    </message>
    <message>
        <source>Write only the unit with serial number S.</source>
        <translation>只写入序列号为 S 的设备。</translation>
    </message>
    <message>
        <source>Also write units that carry a newer revision.</source>
        <translation>也写入带有较新版本的设备。</translation>
    </message>
    <message>
        <source>With --batch or --once: read each unit of the product back and compare it, never write.</source>
        <translation>与 --batch 或 --once 同用：回读并比较本产品的每台设备，从不写入。</translation>
    </message>
    <message>
        <source>The bench's name in the JSON lines and the record (default: the host name).</source>
        <translation>JSON 行和升级记录中的工位名称（默认：主机名）。</translation>
    </message>
    <message>
        <source>One line per DFU device present: serial number, product, revision, USB port, whether it can be used and why not. Writes nothing.</source>
        <translation>每个现有的 DFU 设备一行：序列号、产品、版本、USB 端口、能否使用以及原因。不写入任何内容。</translation>
    </message>
    <message>
        <source>The record's lines of one unit, or of all, newest last.</source>
        <translation>一台或所有设备的记录行，最新的在最后。</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>显示此帮助并退出。</translation>
    </message>
    <message>
        <source>Show the versions of the program, the embedded firmware and the carried dfu-util, and exit.</source>
        <translation>显示程序、内置固件和随附 dfu-util 的版本并退出。</translation>
    </message>
    <message>
        <source>--parallel %1: give 1 to 8 units side by side.</source>
        <translation>--parallel %1：请指定同时处理 1 到 8 台设备。</translation>
    </message>
    <message>
        <source>--parallel %1: only with --station or --batch.</source>
        <translation>--parallel %1：只能与 --station 或 --batch 一起使用。</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>The record has no lines.</source>
        <translation>记录中没有任何行。</translation>
    </message>
    <message>
        <source>The record has no line of unit %1.</source>
        <translation>记录中没有设备 %1 的行。</translation>
    </message>
</context>
<context>
    <name>ListMode</name>
    <message>
        <source>%1  %2  revision %3  port %4  %5</source>
        <translation>%1  %2  版本 %3  端口 %4  %5</translation>
    </message>
    <message>
        <source>usable</source>
        <translation>可用</translation>
    </message>
    <message>
        <source>not usable: %1</source>
        <translation>不可用：%1</translation>
    </message>
    <message>
        <source>No device can be listed: %1</source>
        <translation>无法列出任何设备：%1</translation>
    </message>
    <message>
        <source>No DFU device found.</source>
        <translation>未找到 DFU 设备。</translation>
    </message>
</context>
<context>
    <name>LogWindowDialog</name>
    <message>
        <source>Debug: %1</source>
        <translation>调试：%1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Warning: %1</source>
        <translation>警告：%1</translation>
    </message>
    <message>
        <source>CRITICAL: %1</source>
        <translation>严重：%1</translation>
    </message>
    <message>
        <source>FATAL: %1</source>
        <translation>致命：%1</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>save output</source>
        <translation>保存输出</translation>
    </message>
    <message>
        <source>hide log</source>
        <translation>隐藏日志</translation>
    </message>
    <message>
        <source>Save Log Output</source>
        <translation>保存日志输出</translation>
    </message>
    <message>
        <source>Text Files (*.txt);;All Files (*)</source>
        <translation>文本文件 (*.txt);;所有文件 (*)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;cannot be opened for writing.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;文件“%1”&lt;br/&gt;无法打开以写入。&lt;br/&gt;&lt;br/&gt;日志输出&lt;b&gt;未能&lt;/b&gt;保存！&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>&lt;nobr&gt;File '%1'&lt;br/&gt;could not be written completely.&lt;br/&gt;&lt;br/&gt;The log output could &lt;b&gt;not&lt;/b&gt; be saved!&lt;/nobr&gt;</source>
        <translation>&lt;nobr&gt;文件“%1”&lt;br/&gt;未能完整写入。&lt;br/&gt;&lt;br/&gt;日志输出&lt;b&gt;未能&lt;/b&gt;保存！&lt;/nobr&gt;</translation>
    </message>
    <message>
        <source>kelvaro-upgrade log</source>
        <translation>kelvaro-upgrade 日志</translation>
    </message>
    <message>
        <source>Log</source>
        <translation>日志</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Unit</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Writes the firmware this program carries to the connected unit. Tab moves the focus to it; Space or Enter presses it.</source>
        <translation>将本程序随附的固件写入已连接的设备。按 Tab 将焦点移到此处；按空格键或回车键按下它。</translation>
    </message>
</context>
<context>
    <name>Reason</name>
    <message>
        <source>several units are connected; none is touched until only one is</source>
        <translation>连接了多台设备；在只剩一台之前不会操作任何一台</translation>
    </message>
    <message>
        <source>a unit cannot be opened (no permission to use it over USB)</source>
        <translation>无法打开设备（没有通过 USB 使用它的权限）</translation>
    </message>
    <message>
        <source>a DFU device that is not a supported unit is connected</source>
        <translation>连接了一个不受支持的 DFU 设备</translation>
    </message>
    <message>
        <source>the DFU tool could not list the devices</source>
        <translation>DFU 工具无法列出设备</translation>
    </message>
    <message>
        <source>the DFU tool did not answer in time</source>
        <translation>DFU 工具未及时响应</translation>
    </message>
    <message>
        <source>the DFU tool may not be run (no permission to execute it)</source>
        <translation>DFU 工具不能运行（没有执行权限）</translation>
    </message>
    <message>
        <source>several units report the same serial number; none is touched</source>
        <translation>多台设备报告相同的序列号；不会操作任何一台</translation>
    </message>
    <message>
        <source>a unit's serial number does not identify it</source>
        <translation>设备的序列号无法识别该设备</translation>
    </message>
    <message>
        <source>blank identity</source>
        <translation>空白身份信息</translation>
    </message>
    <message>
        <source>other product</source>
        <translation>其他产品</translation>
    </message>
    <message>
        <source>identity unreadable</source>
        <translation>身份信息无法读取</translation>
    </message>
    <message>
        <source>written, but the unit did not come back in DFU mode to be verified</source>
        <translation>已写入，但设备没有以 DFU 模式回来接受校验</translation>
    </message>
    <message>
        <source>the firmware read back differs from the carried image</source>
        <translation>回读的固件与随附映像不一致</translation>
    </message>
    <message>
        <source>the unit changed before the request was carried out</source>
        <translation>在执行请求之前设备已更换</translation>
    </message>
    <message>
        <source>the unit came back without readable firmware</source>
        <translation>设备回来时没有可读的固件</translation>
    </message>
    <message>
        <source>the unit could not be opened (no permission to use it over USB)</source>
        <translation>无法打开设备（没有通过 USB 使用它的权限）</translation>
    </message>
    <message>
        <source>the DFU tool could not be run</source>
        <translation>无法运行 DFU 工具</translation>
    </message>
    <message>
        <source>the unit was not found when the write began</source>
        <translation>开始写入时未找到设备</translation>
    </message>
    <message>
        <source>the unit could not write its flash memory</source>
        <translation>设备无法写入其闪存</translation>
    </message>
    <message>
        <source>the unit could not erase its flash memory</source>
        <translation>设备无法擦除其闪存</translation>
    </message>
    <message>
        <source>the unit did not answer in time</source>
        <translation>设备未及时响应</translation>
    </message>
    <message>
        <source>the DFU tool reported an error</source>
        <translation>DFU 工具报告了错误</translation>
    </message>
    <message>
        <source>the working folder has no room for it (is the disk full?)</source>
        <translation>工作文件夹空间不足（磁盘是否已满？）</translation>
    </message>
    <message>
        <source>the unit stopped answering</source>
        <translation>设备停止响应</translation>
    </message>
    <message>
        <source>it is now a %1, not a %2</source>
        <translation>它现在是 %1，而不是 %2</translation>
    </message>
    <message>
        <source>unit of type %1</source>
        <translation>类型为 %1 的设备</translation>
    </message>
    <message>
        <source>the unit came back with firmware revision "%1" instead of "%2"</source>
        <translation>设备回来时的固件版本是“%1”而不是“%2”</translation>
    </message>
    <message>
        <source>the unit carries revision %1, newer than %2; --allow-downgrade writes it</source>
        <translation>设备的版本 %1 比 %2 新；使用 --allow-downgrade 可写入</translation>
    </message>
    <message>
        <source>read-back failed: %1</source>
        <translation>回读失败：%1</translation>
    </message>
    <message>
        <source>write failed: %1</source>
        <translation>写入失败：%1</translation>
    </message>
    <message>
        <source>its identity is now blank</source>
        <translation>其身份信息现在为空白</translation>
    </message>
    <message>
        <source>its identity was blank and is not any more</source>
        <translation>其身份信息原为空白，现在不再是</translation>
    </message>
    <message>
        <source>its identity bytes have changed</source>
        <translation>其身份信息字节已改变</translation>
    </message>
    <message>
        <source>its identity could not be read again</source>
        <translation>无法再次读取其身份信息</translation>
    </message>
    <message>
        <source>the unit is being handled by another program</source>
        <translation>设备正由另一个程序处理</translation>
    </message>
    <message>
        <source>its identity cannot be read</source>
        <translation>无法读取其身份信息</translation>
    </message>
    <message>
        <source>not in DFU mode</source>
        <translation>不处于 DFU 模式</translation>
    </message>
    <message>
        <source>its serial number does not identify it</source>
        <translation>其序列号无法识别它</translation>
    </message>
    <message>
        <source>another unit reports the same serial number</source>
        <translation>另一台设备报告了相同的序列号</translation>
    </message>
    <message>
        <source>it does not show the unit's four memory areas</source>
        <translation>它没有显示设备的四个存储区</translation>
    </message>
    <message>
        <source>no permission to open it over USB</source>
        <translation>没有通过 USB 打开它的权限</translation>
    </message>
    <message>
        <source>the serial number cannot name a lock file</source>
        <translation>序列号无法用作锁文件名</translation>
    </message>
    <message>
        <source>there is no runtime directory for the unit's lock</source>
        <translation>没有用于设备锁的运行时目录</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program (process %2)</source>
        <translation>设备 %1 正由另一个程序处理（进程 %2）</translation>
    </message>
    <message>
        <source>unit %1 is being handled by another program</source>
        <translation>设备 %1 正由另一个程序处理</translation>
    </message>
    <message>
        <source>the unit's lock file %1 cannot be opened: %2</source>
        <translation>无法打开设备的锁文件 %1：%2</translation>
    </message>
    <message>
        <source>the unit's lock cannot be taken: %1</source>
        <translation>无法获取设备锁：%1</translation>
    </message>
    <message>
        <source>another product: this program carries firmware for the %1</source>
        <translation>其他产品：本程序随附的是 %1 的固件</translation>
    </message>
    <message>
        <source>not a supported unit (USB id %1, release %2)</source>
        <translation>不是受支持的设备（USB ID %1，版本 %2）</translation>
    </message>
    <message>
        <source>the unit was disconnected during the write: its firmware is incomplete</source>
        <translation>写入过程中设备被断开：其固件不完整</translation>
    </message>
    <message>
        <source>the unit was disconnected during the read-back</source>
        <translation>回读过程中设备被断开</translation>
    </message>
    <message>
        <source>the unit stopped answering during the write</source>
        <translation>写入过程中设备停止响应</translation>
    </message>
    <message>
        <source>the unit refused the write</source>
        <translation>设备拒绝了写入</translation>
    </message>
    <message>
        <source>the unit refused the read-back</source>
        <translation>设备拒绝了回读</translation>
    </message>
    <message>
        <source>the unit was not found when the read-back began</source>
        <translation>开始回读时找不到设备</translation>
    </message>
    <message>
        <source>another DFU device was connected beside the unit</source>
        <translation>除该设备外还连接了另一个 DFU 设备</translation>
    </message>
    <message>
        <source>the unit came back, but its firmware information could not be read</source>
        <translation>设备已回来，但无法读取其固件信息</translation>
    </message>
    <message>
        <source>only part of the firmware arrived (%1 of %2 bytes)</source>
        <translation>只收到部分固件（%2 字节中的 %1 字节）</translation>
    </message>
    <message>
        <source>its firmware changed since it was read (now revision "%1", read as "%2")</source>
        <translation>其固件在读取后已改变（现在是版本“%1”，读取时为“%2”）</translation>
    </message>
    <message>
        <source>unit %1 is not handled: %2</source>
        <translation>设备 %1 未被处理：%2</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit, at USB port %3</source>
        <translation>USB 端口 %3 上的 DFU 设备 %1（不是 %2 设备）</translation>
    </message>
    <message>
        <source>a DFU device %1 that is not a %2 unit</source>
        <translation>DFU 设备 %1（不是 %2 设备）</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports the serial number "%3"</source>
        <translation>USB 端口 %2 上的 DFU 设备 %1，报告的序列号为“%3”</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2, which reports no serial number</source>
        <translation>USB 端口 %2 上的 DFU 设备 %1，未报告序列号</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports the serial number "%2"</source>
        <translation>DFU 设备 %1，报告的序列号为“%2”</translation>
    </message>
    <message>
        <source>a DFU device %1, which reports no serial number</source>
        <translation>DFU 设备 %1，未报告序列号</translation>
    </message>
    <message>
        <source>a DFU device %1, at USB port %2</source>
        <translation>USB 端口 %2 上的 DFU 设备 %1</translation>
    </message>
    <message>
        <source>a DFU device %1</source>
        <translation>DFU 设备 %1</translation>
    </message>
    <message>
        <source>the DFU device %1 (USB device number %2)</source>
        <translation>DFU 设备 %1（USB 设备号 %2）</translation>
    </message>
    <message>
        <source>the DFU device %1</source>
        <translation>DFU 设备 %1</translation>
    </message>
    <message>
        <source>it carries an older firmware revision</source>
        <translation>它带有较旧的固件版本</translation>
    </message>
    <message>
        <source>its flash holds no firmware</source>
        <translation>其闪存中没有固件</translation>
    </message>
    <message>
        <source>its firmware is known to be incomplete</source>
        <translation>已知其固件不完整</translation>
    </message>
    <message>
        <source>the write was confirmed</source>
        <translation>写入已确认</translation>
    </message>
    <message>
        <source>the write of a unit without identity was asked for</source>
        <translation>已要求写入没有身份信息的设备</translation>
    </message>
    <message>
        <source>it is not the unit with the serial number asked for</source>
        <translation>它不是所要求序列号的设备</translation>
    </message>
    <message>
        <source>its identity is blank</source>
        <translation>其身份信息为空白</translation>
    </message>
    <message>
        <source>it is another product</source>
        <translation>它是其他产品</translation>
    </message>
    <message>
        <source>its firmware could not be read (disconnect and reconnect it in DFU mode to read it again)</source>
        <translation>无法读取其固件（请断开并以 DFU 模式重新连接以再次读取）</translation>
    </message>
    <message>
        <source>it carries this firmware revision already</source>
        <translation>它已带有此固件版本</translation>
    </message>
    <message>
        <source>it carries a newer firmware revision</source>
        <translation>它带有较新的固件版本</translation>
    </message>
    <message>
        <source>its firmware revision cannot be compared with the carried one</source>
        <translation>其固件版本无法与随附的版本比较</translation>
    </message>
    <message>
        <source>its flash holds firmware that is not this product's</source>
        <translation>其闪存中的固件不属于本产品</translation>
    </message>
    <message>
        <source>a %1 unit</source>
        <translation>%1 设备</translation>
    </message>
    <message>
        <source>an %1 unit</source>
        <translation>%1 设备</translation>
    </message>
    <message>
        <source>a unit of unknown type</source>
        <translation>未知类型的设备</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Upgrading firmware</source>
        <translation>正在升级固件</translation>
    </message>
    <message>
        <source>Uploading &amp; verifying</source>
        <translation>正在回读并校验</translation>
    </message>
    <message>
        <source>Done. Disconnect USB cable.</source>
        <translation>完成。请拔下 USB 线。</translation>
    </message>
    <message>
        <source>FW differs</source>
        <translation>固件不一致</translation>
    </message>
    <message>
        <source>The unit %1 carries firmware version %2, which is newer than version %3 that this program carries.

Write the older version %3 anyway?</source>
        <translation>设备 %1 的固件版本为 %2，比本程序随附的版本 %3 新。

仍要写入较旧的版本 %3 吗？</translation>
    </message>
    <message>
        <source>the program is ending without its window (the display connection was lost?).</source>
        <translation>程序在没有窗口的情况下结束（与显示器的连接是否已断开？）。</translation>
    </message>
    <message>
        <source>the firmware write of unit %1 goes on without the program; the unit was NOT verified. Keep it connected for a minute, then start the program again with the unit in DFU mode to verify it.</source>
        <translation>设备 %1 的固件写入在程序之外继续进行；该设备“未”经校验。请保持连接一分钟，然后让设备处于 DFU 模式并重新启动程序以进行校验。</translation>
    </message>
    <message>
        <source>(serial unknown)</source>
        <translation>（序列号未知）</translation>
    </message>
    <message>
        <source>the working directory %1 is left to the write; remove it once the write has ended.</source>
        <translation>工作文件夹 %1 留给写入过程使用；写入结束后请将其删除。</translation>
    </message>
    <message>
        <source>The window's settings have no text "status_noDev".</source>
        <translation>窗口设置中没有“status_noDev”文本。</translation>
    </message>
    <message>
        <source>Written. The unit restarts</source>
        <translation>已写入。设备正在重启</translation>
    </message>
    <message>
        <source>The unit %1: %2.

Write version %3 anyway?</source>
        <translation>设备 %1：%2。

仍要写入版本 %3 吗？</translation>
    </message>
    <message>
        <source>Write anyway?</source>
        <translation>仍要写入吗？</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The program cannot start.</source>
        <translation>程序无法启动。</translation>
    </message>
    <message>
        <source>Cannot create the working directory "%1": %2. Set TMPDIR to an existing, writable directory.</source>
        <translation>无法创建工作文件夹“%1”：%2。请将 TMPDIR 设为一个已存在且可写的文件夹。</translation>
    </message>
    <message>
        <source>Cannot fill the working directory "%1": %2. Free some space there or set TMPDIR to another directory.</source>
        <translation>无法填充工作文件夹“%1”：%2。请在那里腾出空间，或将 TMPDIR 设为其他文件夹。</translation>
    </message>
    <message>
        <source>Cannot mark "%1" executable in the working directory "%2".</source>
        <translation>无法在工作文件夹“%2”中将“%1”设为可执行。</translation>
    </message>
    <message>
        <source>%1 Try --help.</source>
        <extracomment>%1 is Qt's own sentence about the option</extracomment>
        <translation>%1请尝试 --help。</translation>
    </message>
    <message>
        <source>%1. Without a display, upgrade units from the command line with --batch (one unit after another) or --once (one unit), or see the connected units with --list; --help lists every option.</source>
        <extracomment>%1: why no window can be opened</extracomment>
        <translation>%1。没有显示器时，请在命令行中用 --batch（逐台）或 --once（一台）升级设备，或用 --list 查看已连接的设备；--help 列出所有选项。</translation>
    </message>
    <message>
        <source>there is no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>没有可以打开窗口的显示器（DISPLAY 和 WAYLAND_DISPLAY 均未设置）</translation>
    </message>
    <message>
        <source>cannot open the window on the display%1 (%2)</source>
        <extracomment>%1: the display's name in quotes, or nothing; %2: the window system's own words</extracomment>
        <translation>无法在显示器%1上打开窗口（%2）</translation>
    </message>
    <message>
        <source>this program</source>
        <translation>本程序</translation>
    </message>
    <message>
        <source>Simulator mode (-s) needs the program in its build tree, where the emulated unit is built (build/src/kelvaro-upgrade, or ./run.sh -s in the source tree); %1 is not in one, and the emulated unit is never installed.</source>
        <extracomment>%1: the program's path</extracomment>
        <translation>模拟器模式（-s）需要位于构建目录中的程序，模拟设备在那里构建（build/src/kelvaro-upgrade，或在源代码目录中运行 ./run.sh -s）；%1 不在构建目录中，而模拟设备从不安装。</translation>
    </message>
</context>
<context>
    <name>StationBoard</name>
    <message>
        <source>last unit at port %1: %2 left before a verdict</source>
        <translation>端口 %1 的上一台设备：%2 在得出结果前已离开</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3</source>
        <translation>端口 %1 的上一台设备：%2 %3</translation>
    </message>
    <message>
        <source>last unit at port %1: %2 %3 (%4)</source>
        <translation>端口 %1 的上一台设备：%2 %3（%4）</translation>
    </message>
</context>
<context>
    <name>StationMode</name>
    <message>
        <source>%1, revision %2</source>
        <translation>%1，版本 %2</translation>
    </message>
    <message>
        <source>Unit %1 was already verified in this session. Is this the same unit again?</source>
        <translation>设备 %1 在本次会话中已校验过。这是同一台设备吗？</translation>
    </message>
    <message>
        <source>Unit %1 was already verified before (see the record). Is this the same unit again?</source>
        <translation>设备 %1 以前已校验过（见升级记录）。这是同一台设备吗？</translation>
    </message>
    <message>
        <source>last unit %1: %2 (%3)</source>
        <translation>上一台设备 %1：%2（%3）</translation>
    </message>
    <message>
        <source>last unit %1 left before a verdict</source>
        <translation>上一台设备 %1 在得出结果前已离开</translation>
    </message>
    <message>
        <source>revision %1: writing</source>
        <translation>版本 %1：正在写入</translation>
    </message>
    <message>
        <source>reading back</source>
        <translation>正在回读</translation>
    </message>
    <message>
        <source>writing: do not unplug</source>
        <translation>正在写入：请勿拔出</translation>
    </message>
    <message>
        <source>restarting: do not unplug</source>
        <translation>正在重启：请勿拔出</translation>
    </message>
    <message>
        <source>revision %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>revision %1, not written</source>
        <translation>版本 %1，未写入</translation>
    </message>
    <message>
        <source>Verified %1   Failed %2   Already current %3   Refused %4</source>
        <translation>已校验 %1   失败 %2   已是最新 %3   已拒绝 %4</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Tally</source>
        <translation>计数</translation>
    </message>
    <message>
        <source>its last write did not end: writing it again</source>
        <translation>上次写入未完成：正在重新写入</translation>
    </message>
    <message>
        <source>the firmware differs: writing it again</source>
        <translation>固件不一致：正在重新写入</translation>
    </message>
    <message>
        <source>reading the unit</source>
        <translation>正在读取设备</translation>
    </message>
    <message>
        <source>Already verified in this session: the same unit again?</source>
        <translation>本次会话中已校验：又是同一台设备？</translation>
    </message>
    <message>
        <source>Already verified before (see the record): the same unit again?</source>
        <translation>以前已校验（见记录）：又是同一台设备？</translation>
    </message>
    <message>
        <source>Halted: no further unit is followed. Close the window and start the program again to go on.</source>
        <translation>已停止：不再跟踪其他设备。要继续，请关闭窗口并重新启动程序。</translation>
    </message>
    <message>
        <source>Two units report serial %1 (ports %2): neither is touched.</source>
        <translation>两台设备报告相同的序列号 %1（端口 %2）：都不会对其操作。</translation>
    </message>
    <message>
        <source>The unit at port %1 has no usable serial number: it is not touched.</source>
        <translation>端口 %1 上的设备没有可用的序列号：不会对其操作。</translation>
    </message>
    <message>
        <source>%1 at port %2</source>
        <translation>端口 %2 上的 %1</translation>
    </message>
    <message>
        <source>Waiting for a free place: %1.</source>
        <translation>正在等待空位：%1。</translation>
    </message>
</context>
<context>
    <name>StationTile</name>
    <message>
        <source>Port %1</source>
        <translation>端口 %1</translation>
    </message>
    <message>
        <source>Unit at port %1</source>
        <translation>端口 %1 上的设备</translation>
    </message>
    <message>
        <source>erasing</source>
        <translation>正在擦除</translation>
    </message>
    <message>
        <source>writing</source>
        <translation>正在写入</translation>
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
        <translation>请连接设备</translation>
    </message>
    <message>
        <source>WORKING</source>
        <translation>处理中</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>通过</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>ALREADY CURRENT</source>
        <translation>已是最新</translation>
    </message>
    <message>
        <source>NOT THIS PRODUCT</source>
        <translation>不是本产品</translation>
    </message>
    <message>
        <source>NOT WRITTEN</source>
        <translation>未写入</translation>
    </message>
    <message>
        <source>HELD BACK</source>
        <translation>已暂缓</translation>
    </message>
</context>
<context>
    <name>UnitAccounts</name>
    <message>
        <source>Unit %1: the firmware write did not end; the unit was not verified.</source>
        <translation>设备 %1：固件写入未结束；设备未经校验。</translation>
    </message>
    <message>
        <source>Unit %1: the firmware was written but not verified. Put it into DFU mode and start the program again to verify it.</source>
        <translation>设备 %1：固件已写入但未校验。请让它进入 DFU 模式并重新启动程序以进行校验。</translation>
    </message>
    <message>
        <source>Unit %1: the firmware write failed: %2.</source>
        <translation>设备 %1：固件写入失败：%2。</translation>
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
&lt;span style="color:#FFFFFF; font-weight:bold;"&gt;固件升级&lt;/span&gt;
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
固件版本：
&lt;br&gt;
%1&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Follow the steps below
to upgrade your product.</source>
        <comment>5</comment>
        <translation>请按照以下步骤
升级您的产品。</translation>
    </message>
    <message>
        <source>1. Turn off the device</source>
        <comment>7a</comment>
        <translation>1. 关闭设备电源</translation>
    </message>
    <message>
        <source>2. Hold the rightmost button
    under the display while
    pushing the TEST button
    for 1 second</source>
        <comment>7b</comment>
        <translation>2. 按住显示屏下方最右侧的按钮，
    同时按下 TEST 按钮
    1 秒钟</translation>
    </message>
    <message>
        <source>3. Connect USB cable</source>
        <comment>9</comment>
        <translation>3. 连接 USB 线</translation>
    </message>
    <message>
        <source>4. Click here to start upgrade</source>
        <comment>8b2</comment>
        <translation>4. 点击此处开始升级</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB cable must have a 'Micro B' plug and a 'Type A' plug.&lt;/span&gt;</source>
        <comment>status_noDev</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
USB 线必须带有一个“Micro B”插头和一个“Type A”插头。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected until this message changes.&lt;/span&gt;</source>
        <comment>status_finishingWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
固件写入即将完成。在此消息改变之前请保持设备连接。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write is being finished. Keep the unit connected: the program ends when the write is done.&lt;/span&gt;</source>
        <comment>status_finishingWriteQuit</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
固件写入即将完成。请保持设备连接：写入完成后程序将结束。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the window no longer follows the unit. Close it and start the program again to upgrade.&lt;/span&gt;</source>
        <comment>status_halted</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已停止：窗口不再跟踪设备。请关闭窗口并重新启动程序以进行升级。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted after the firmware write of unit %1: it was written but not verified. Start the program again with the unit in DFU mode to have it verified.&lt;/span&gt;</source>
        <comment>status_haltedAfterWrite</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
在设备 %1 的固件写入后停止：已写入但未校验。请让设备处于 DFU 模式并重新启动程序以进行校验。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
More than one unit in DFU mode is connected. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_multipleUnits</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
连接了多台处于 DFU 模式的设备。请只保留一台。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The USB tool does not answer. Unplug the unit, and any other USB device that may hang, then connect the unit again.&lt;/span&gt;</source>
        <comment>status_noAnswer</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
USB 工具没有响应。请拔下设备以及任何可能卡住的其他 USB 设备，然后重新连接设备。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Two units in DFU mode report the same serial number. Disconnect all but one.&lt;/span&gt;</source>
        <comment>status_sameSerial</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
两台处于 DFU 模式的设备报告了相同的序列号。请只保留一台。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The unit changed before the request was carried out; nothing was written. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_requestDropped</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
在执行请求之前设备已更换；未写入任何内容。正在重新读取已连接的设备。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) that carries firmware version %1. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blank</comment>
        <extracomment>%1: the firmware revision the unit carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接一台没有身份信息（空白 OTP）的设备，其固件版本为 %1。不会写入：只有在确定该设备是本产品时，才按 A 显示按钮。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware was written to unit %1, which has not come back in DFU mode yet. To verify it, put the unit into DFU mode again (steps 1 to 3).&lt;/span&gt;</source>
        <comment>status_writtenNotVerified</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
固件已写入设备 %1，但它尚未以 DFU 模式回来。要进行校验，请让设备再次进入 DFU 模式（步骤 1 至 3）。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Nothing is known about it yet: disconnect the unit and connect it again in DFU mode to retry.&lt;/span&gt;</source>
        <comment>status_readBackFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
无法回读设备 %1 的固件：%2。目前对其一无所知：请断开设备，并以 DFU 模式重新连接以重试。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written but is not verified yet: connect it again in DFU mode afterwards.&lt;/span&gt;</source>
        <comment>status_pendingVerify</comment>
        <extracomment>%1: the unit's serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
设备 %1 已写入但尚未校验：之后请以 DFU 模式重新连接它。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Halted: the firmware write of unit %1 failed: %2. Start the program again with the unit in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_haltedWriteFailed</comment>
        <extracomment>%1: the unit's serial number; %2: why</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已停止：设备 %1 的固件写入失败：%2。请让设备处于 DFU 模式并重新启动程序，然后重新写入。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
A unit in DFU mode was found, but it reports no serial number that identifies it (%1), so it cannot be addressed safely. Disconnect it, restart it in DFU mode (steps 1 to 3) and connect it again.&lt;/span&gt;</source>
        <comment>status_unusableSerial</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
发现一台处于 DFU 模式的设备，但它没有报告可识别它的序列号（%1），因此无法安全地对其操作。请断开它，以 DFU 模式重新启动它（步骤 1 至 3），然后重新连接。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="font-size:8pt"&gt;Serial %1&lt;br&gt;Verified since start: %2&lt;/span&gt;</source>
        <comment>record_info</comment>
        <extracomment>%1: the serial number of the unit shown, or -; %2: a count</extracomment>
        <translation>&lt;span style="font-size:8pt"&gt;序列号 %1&lt;br&gt;启动以来已校验：%2&lt;/span&gt;</translation>
    </message>
    <message>
        <source>Simulator mode</source>
        <comment>sim_mode</comment>
        <translation>模拟器模式</translation>
    </message>
    <message>
        <source>Debug mode</source>
        <comment>debug_mode</comment>
        <translation>调试模式</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
This program does not touch the unit: %1. It is taken up here once the other program has left it.&lt;/span&gt;</source>
        <comment>status_unitBusy</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
本程序不会操作该设备：%1。待另一个程序释放它后，将在这里接手。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1.&lt;/span&gt;</source>
        <comment>status_devConn</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接%1。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2.&lt;/span&gt;</source>
        <comment>status_devRev</comment>
        <extracomment>%1: the unit's model (K30); %2: its firmware revision (19)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接%1，固件版本 %2。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with unknown firmware version.&lt;/span&gt;</source>
        <comment>status_devRevUnknown</comment>
        <extracomment>%1: the unit's model (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接%1，固件版本未知。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is written to unit %1. The unit restarts now: keep it connected.&lt;/span&gt;</source>
        <comment>status_restarting</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
固件已写入设备 %1。设备正在重启：请保持连接。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 failed: %2. The unit is still in DFU mode: keep it connected and click the button to write the firmware again.&lt;/span&gt;</source>
        <comment>status_writeFailed</comment>
        <extracomment>%1: why, in words of the program (the unit stopped answering)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
设备 %1 的固件写入失败：%2。设备仍处于 DFU 模式：请保持连接，并点击按钮重新写入固件。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
FW differs on unit %1: the firmware read back is not the one this program wrote. Keep it connected and click the button to write it again.&lt;/span&gt;</source>
        <comment>status_differs</comment>
        <extracomment>%1: the unit's model; %2: its serial number</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
设备 %1 的固件不一致：回读的固件不是本程序写入的固件。请保持连接，并点击按钮重新写入。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
No permission to use %1. If the program was installed from its package, unplug the unit and plug it in again (the package installs the permission rule); for a build from source, run: sudo cmake --install build --component udev&lt;/span&gt;</source>
        <comment>status_accessDenied</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
没有使用%1的权限。如果程序是从其软件包安装的，请拔下设备后重新插上（软件包会安装权限规则）；如果是从源代码构建的，请运行：sudo cmake --install build --component udev&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected: %1. Disconnect it and connect the unit in DFU mode.&lt;/span&gt;</source>
        <comment>status_foreignDevice</comment>
        <extracomment>%1: the DFU tool's own line about the device (not translated)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接：%1。请断开它，并连接处于 DFU 模式的设备。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot run, so no unit can be found. Install the program again; the session log (%1) tells more.&lt;/span&gt;</source>
        <comment>status_toolFailed</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
DFU 工具无法运行，因此找不到任何设备。请重新安装程序；会话日志（%1）中有更多信息。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The DFU tool cannot be started from the temporary directory. Set TMPDIR to a directory that allows programs and start the program again; the session log (%1) tells why.&lt;/span&gt;</source>
        <comment>status_toolNotExecutable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
无法从临时文件夹启动 DFU 工具。请将 TMPDIR 设为允许运行程序的文件夹，然后重新启动程序；会话日志（%1）中说明了原因。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The identity of unit %1 could not be read. Disconnect the unit and connect it again in DFU mode.&lt;/span&gt;</source>
        <comment>status_identityUnreadable</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
无法读取设备 %1 的身份信息。请断开设备，并以 DFU 模式重新连接。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1 with firmware version %2, newer than version %3 that this program carries: writing it is a downgrade. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_downgrade</comment>
        <extracomment>%1: the unit's model; %2: its firmware revision; %3: the revision the program carries</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接%1，固件版本 %2 比本程序随附的版本 %3 新：写入将是降级。如仍要写入版本 %3，请点击按钮；之后会要求您确认。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to %1: this program carries firmware for the %2 only. Nothing is written.&lt;/span&gt;</source>
        <comment>status_otherProduct</comment>
        <extracomment>%1: the unit's model (K7); %2: the model the program is for (K30)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接%1：本程序只随附 %2 的固件。不会写入任何内容。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Nothing was written to unit %1: %2. The connected unit is read again.&lt;/span&gt;</source>
        <comment>status_writeRefused</comment>
        <extracomment>%1: why (its identity bytes have changed)</extracomment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
未向设备 %1 写入任何内容：%2。正在重新读取已连接的设备。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to unit %1. Nothing is written: %2.&lt;/span&gt;</source>
        <comment>status_notWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接设备 %1。不会写入任何内容：%2。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to an %1: %2. Click the button to write version %3 anyway; you will be asked to confirm.&lt;/span&gt;</source>
        <comment>status_confirmWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接 %1：%2。如仍要写入版本 %3，请点击按钮；之后会要求您确认。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was written, but %2. Its firmware was not verified: check which unit is connected.&lt;/span&gt;</source>
        <comment>status_changedAfterWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
设备 %1 已写入，但%2。其固件未经校验：请检查连接的是哪台设备。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware is being written to unit %1. Keep it connected until this message changes.&lt;/span&gt;</source>
        <comment>status_writing</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
正在向设备 %1 写入固件。在此消息改变之前请保持连接。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected during the write: its firmware is incomplete. Connect it again in DFU mode and write it again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringWrite</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
写入过程中设备 %1 被断开：其固件不完整。请以 DFU 模式重新连接并重新写入。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 was disconnected while its firmware was read back. Connect it again in DFU mode to read it back again.&lt;/span&gt;</source>
        <comment>status_disconnectedDuringRead</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
回读固件时设备 %1 被断开。请以 DFU 模式重新连接以再次回读。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is incomplete. Click the button to write it again.&lt;/span&gt;</source>
        <comment>status_damaged</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
本次会话中设备 %1 的固件写入未完成：其固件不完整。请点击按钮重新写入。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware write of unit %1 did not end in this session: its firmware is being read back.&lt;/span&gt;</source>
        <comment>status_damagedReading</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
本次会话中设备 %1 的固件写入未完成：正在回读其固件。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Unit %1 carries firmware version %2, but its firmware differs from the one this program carries. Click the button to write it.&lt;/span&gt;</source>
        <comment>status_differsNotWritten</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
设备 %1 的固件版本为 %2，但其固件与本程序随附的固件不一致。请点击按钮写入。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
The firmware of unit %1 could not be read back: %2. Free disk space for the temporary folder, then disconnect the unit and connect it again in DFU mode to read it back.&lt;/span&gt;</source>
        <comment>status_readBackFailedDiskFull</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
无法回读设备 %1 的固件：%2。请为临时文件夹释放磁盘空间，然后断开设备并以 DFU 模式重新连接以回读。&lt;/span&gt;</translation>
    </message>
    <message>
        <source>&lt;span style="color:#000000; font-size:9pt"&gt;
Connected to a unit without identity (blank OTP) whose firmware cannot be read. It is not written: press A to offer the button only if you know the unit is this product.&lt;/span&gt;</source>
        <comment>status_blankNoFirmware</comment>
        <translation>&lt;span style="color:#000000; font-size:9pt"&gt;
已连接一台没有身份信息（空白 OTP）且无法读取固件的设备。不会写入：只有在确定该设备是本产品时，才按 A 显示按钮。&lt;/span&gt;</translation>
    </message>
</context>
</TS>
