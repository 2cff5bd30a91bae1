#include "core/session/monitor/monitor_scripts.h"

#include <QStringList>

namespace orvane::core {

namespace {

// Everything is sent as one line, so every statement below ends in ";" or
// a keyword that continues it; lines are joined with spaces.
QByteArray oneLine(std::initializer_list<const char*> lines)
{
    // The text is copied here, so callers may pass constData() of temporaries: those live until
    // the end of the full return expression.
    QByteArray out;
    for (const char* line : lines) {
        if (!out.isEmpty())
            out += ' ';
        out += line;
    }
    return out;
}

// awk helpers shared by the programs: a byte table (LC_ALL=C makes %c a
// byte in every awk), `b64(s)` (Base64 of s, NUL bytes read as spaces),
// `num(x)` (x when it is a whole number, else null).
const char* const kAwkHelpers =
    "function b64(s,  n, i, a, b, c, t, r, part) {"
    " n = length(s); r = \"\"; part = \"\";"
    " for (i = 1; i <= n; i += 3) {"
    "  a = O[substr(s, i, 1)]; b = (i + 1 <= n) ? O[substr(s, i + 1, 1)] : 0; c = (i + 2 <= n) ? O[substr(s, i + 2, 1)] : 0;"
    "  if (a == 0) a = 32; if (i + 1 <= n && b == 0) b = 32; if (i + 2 <= n && c == 0) c = 32;"
    "  t = a * 65536 + b * 256 + c;"
    "  part = part substr(B, int(t / 262144) + 1, 1) substr(B, int(t / 4096) % 64 + 1, 1)"
    "   ((i + 1 <= n) ? substr(B, int(t / 64) % 64 + 1, 1) : \"=\") ((i + 2 <= n) ? substr(B, t % 64 + 1, 1) : \"=\");"
    "  if (length(part) >= 512) { r = r part; part = \"\" }"
    " }"
    " return r part"
    "}"
    " function num(x) { return (x ~ /^[0-9]+$/) ? x : \"null\" }"
    " function setup(  i) { for (i = 1; i < 256; i++) O[sprintf(\"%c\", i)] = i;"
    " B = \"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/\" }";

QByteArray awkProgram(const QByteArray& body)
{
    // The shell takes the program in single quotes, so neither the helpers nor a body may contain
    // one. A body that calls b64 must call setup() in BEGIN first, because that fills the tables
    // b64 looks up; cpu() uses neither.
    return QByteArray("'") + kAwkHelpers + " " + body + "'";
}

} // namespace

QByteArray MonitorScripts::uname()
{
    return QByteArrayLiteral("uname -a");
}

QByteArray MonitorScripts::pwd()
{
    return QByteArrayLiteral("pwd");
}

QByteArray MonitorScripts::uptime()
{
    // Cuts the first word of the file, the seconds since boot, to a whole number: 93784.52 prints
    // 93784.
    return QByteArrayLiteral("awk '{print int($1)}' /proc/uptime");
}

QByteArray MonitorScripts::disk()
{
    // Columns 1 to 6 are words; the mount point is the rest of the line, so
    // a mount point with spaces stays whole.
    const QByteArray program = awkProgram(
        "BEGIN { setup(); printf \"{\\\"fsSize\\\":[\"; sep = \"\" }"
        " NF >= 7 { m = $0; sub(/^ *[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ +[^ ]+ /, \"\", m);"
        " sz = ($3 ~ /^[0-9]+$/) ? $3 : \"\"; us = ($4 ~ /^[0-9]+$/) ? $4 : \"\"; av = ($5 ~ /^[0-9]+$/) ? $5 : \"\";"
        " pc = ($6 ~ /^[0-9]+%$/) ? $6 : \"\";"
        " printf \"%s{\\\"fs_b64\\\":\\\"%s\\\",\\\"type_b64\\\":\\\"%s\\\",\\\"size\\\":\\\"%s\\\",\\\"used\\\":\\\"%s\\\",\\\"available\\\":\\\"%s\\\","
        "\\\"percent\\\":\\\"%s\\\",\\\"mount_b64\\\":\\\"%s\\\"}\", sep, b64($1), b64($2), sz, us, av, pc, b64(m); sep = \",\" }"
        " END { print \"]}\" }");
    return oneLine({"export LC_ALL=C;",
                    "df -x tmpfs --output=source,fstype,size,used,avail,pcent,target 2>/dev/null | tail -n +2 | awk",
                    program.constData()});
}

QByteArray MonitorScripts::memory()
{
    // Used memory is total less free, buffers and cache: 8000 total, 2000 free, 500 buffers and
    // 1500 cached give 4000. The "^" anchors keep SwapCached from counting as Cached. A line the
    // host does not have leaves its awk variable unset, which prints as 0 rather than as an absent
    // figure.
    return QByteArrayLiteral(
        "awk '/^MemTotal:/ { t = $2 } /^MemFree:/ { f = $2 } /^Buffers:/ { b = $2 } /^Cached:/ { c = $2 }"
        " /^SwapTotal:/ { st = $2 } /^SwapFree:/ { sf = $2 }"
        " END { bc = b + c; printf \"{\\\"memory\\\":{\\\"total\\\":%.0f,\\\"free\\\":%.0f,\\\"used\\\":%.0f,"
        "\\\"buffcache\\\":%.0f,\\\"swapTotal\\\":%.0f,\\\"swapUsed\\\":%.0f,\\\"swapFree\\\":%.0f}}\\n\","
        " t, f, t - f - bc, bc, st, st - sf, sf }' /proc/meminfo");
}

// The shares come from the differences of the counters, columns 2 to 9. If user and nice grew by
// 20, system by 10, idle by 60, iowait by 5 and the interrupt and steal columns by 5, the total is
// 100 and the usage 35.0. Lines whose names differ or whose total did not grow are skipped.
// Without a usable "cpu" line, "avg" is the mean of the cores, which CpuGroup::fromJson needs
// since it refuses a reading without it.
QByteArray MonitorScripts::cpu()
{
    // Both readings are collected, then paired by position: line i of the
    // first with line i of the second. iowait counts as neither usage nor idle.
    const QByteArray program = awkProgram(
        "{ L[NR] = $0 }"
        " END { h = int(NR / 2); out = \"\"; n = 0; su = 0; ss = 0; si = 0; sg = 0; avg = 0;"
        " for (i = 1; i <= h; i++) {"
        "  na = split(L[i], a, \" \"); nb = split(L[i + h], b, \" \");"
        "  if (a[1] != b[1] || a[1] !~ /^cpu[0-9]*$/ || na < 9 || nb < 9) continue;"
        "  tot = 0; for (k = 2; k <= 9; k++) { d[k] = b[k] - a[k]; tot += d[k] }"
        "  if (tot <= 0) continue;"
        "  u = sprintf(\"%.1f\", 100 * (d[2] + d[3]) / tot); s = sprintf(\"%.1f\", 100 * d[4] / tot);"
        "  id = sprintf(\"%.1f\", 100 * d[5] / tot); g = sprintf(\"%.1f\", 100 * (d[2] + d[3] + d[4] + d[7] + d[8] + d[9]) / tot);"
        "  key = (a[1] == \"cpu\") ? \"avg\" : a[1];"
        "  out = out sprintf(\",\\\"%s\\\":{\\\"user\\\": %s, \\\"system\\\": %s, \\\"idle\\\": %s, \\\"usage\\\": %s}\", key, u, s, id, g);"
        "  if (key == \"avg\") avg = 1; else { su += u; ss += s; si += id; sg += g; n++ }"
        " }"
        " if (avg == 0 && n > 0) out = sprintf(\",\\\"avg\\\":{\\\"user\\\": %.1f, \\\"system\\\": %.1f, \\\"idle\\\": %.1f, "
        "\\\"usage\\\": %.1f}\", su / n, ss / n, si / n, sg / n) out;"
        " printf \"{\\\"timestamp\\\":%s%s}\\n\", (t ~ /^[0-9]+$/) ? t : 0, out }");
    // The braces join both readings into one stream for awk. The sleep between them makes the
    // command last at least a second, and the timestamp is the time before the first reading.
    return oneLine({"export LC_ALL=C;",
                    "orvane_cpu_t=$(date +%s);",
                    "{ grep '^cpu' /proc/stat; sleep 1; grep '^cpu' /proc/stat; } | awk -v t=\"$orvane_cpu_t\"",
                    program.constData()});
}

// The interface name is printed last, so awk can strip two words and keep the rest. The counters
// are emptied for each interface, or a failed read would show the previous one's values; an empty
// counter is sent as "x" to hold its column and ends up as null. The spaces around the excluded
// list make whole names match, so "lo" does not exclude "lo1". If the folder is empty, the
// unexpanded pattern fails the directory test.
QByteArray MonitorScripts::network()
{
    // Only directories with counters are interfaces: other entries of the
    // folder (bonding_masters) are passed over.
    const QByteArray program = awkProgram(
        "BEGIN { setup(); printf \"{\\\"networkStat\\\":[\"; sep = \"\" }"
        " { s = $0; sub(/^[^ ]* [^ ]* /, \"\", s);"
        " printf \"%s{\\\"interface_b64\\\":\\\"%s\\\",\\\"rxBytes\\\":%s,\\\"txBytes\\\":%s}\", sep, b64(s), num($1), num($2);"
        " sep = \",\" }"
        " END { printf \"],\\\"uptime\\\":%s}\\n\", (up ~ /^[0-9]+(\\.[0-9]+)?$/) ? up : \"null\" }");
    // The host's uptime goes with the counters, so rates divide by the time
    // that passed on the host between two readings.
    return oneLine({"export LC_ALL=C;",
                    "orvane_net_up=; read -r orvane_net_up orvane_net_rest < /proc/uptime 2>/dev/null;",
                    "orvane_net_network_dir=/sys/class/net;",
                    "orvane_net_excluded_interfaces='lo docker0 veth';",
                    "for orvane_net_first_entry in \"$orvane_net_network_dir\"/*; do",
                    "orvane_net_iface=${orvane_net_first_entry##*/};",
                    "case \" $orvane_net_excluded_interfaces \" in *\" $orvane_net_iface \"*) continue;; esac;",
                    "[ -d \"$orvane_net_first_entry/statistics\" ] || continue;",
                    "orvane_net_rx=; orvane_net_tx=;",
                    "read -r orvane_net_rx < \"$orvane_net_first_entry/statistics/rx_bytes\" 2>/dev/null;",
                    "read -r orvane_net_tx < \"$orvane_net_first_entry/statistics/tx_bytes\" 2>/dev/null;",
                    "printf '%s %s %s\\n' \"${orvane_net_rx:-x}\" \"${orvane_net_tx:-x}\" \"$orvane_net_iface\";",
                    "done | awk -v up=\"$orvane_net_up\"",
                    program.constData()});
}

QByteArray MonitorScripts::processes(int topN)
{
    // ps lists the processes; one awk reads each one's /proc files. ls and
    // stat each run once for all of them, and every line they print names
    // its process, so one that vanished meanwhile shifts nothing.
    const QByteArray program = awkProgram(
        "function readAll(f,  s, l) { s = \"\"; RS = \"\\001\\002\\003\"; if ((getline l < f) > 0) s = l; close(f); RS = \"\\n\"; return s }"
        " BEGIN { setup(); n = 0 }"
        " $1 == \"P\" && $2 ~ /^[0-9]+$/ { n++; pid[n] = $2; cpu[n] = $3; mem[n] = $4; s = $0;"
        " sub(/^P +[^ ]+ +[^ ]+ +[^ ]+ /, \"\", s); name[n] = s; next }"
        " $1 == \"F\" { for (i = 2; i <= NF; i++) { split($i, a, \":\"); fd[a[1]] = a[2] } next }"
        " $1 == \"I\" { for (i = 2; i <= NF; i++) { j = index($i, \":\"); io[substr($i, 1, j - 1)] = substr($i, j + 1) } next }"
        " $1 == \"E\" { if (match($0, /\\/proc\\/[0-9]+\\/exe -> /)) { p = substr($0, RSTART + 6); sub(/\\/.*/, \"\", p);"
        " x = substr($0, RSTART + RLENGTH); gsub(/[^ -~]/, \"\", x); exe[p] = x } next }"
        " $1 == \"U\" { p = $2; sub(/^\\/proc\\//, \"\", p); usr[p] = $3; next }"
        " END { printf \"{\\\"top_processes\\\":[\"; sep = \"\";"
        " for (k = 1; k <= n; k++) { p = pid[k]; d = \"/proc/\" p;"
        "  st = \"\"; th = \"\"; pp = \"\"; rb = \"\"; wb = \"\"; rss = \"\"; start = \"\";"
        "  f = d \"/status\"; while ((getline l < f) > 0) { split(l, a, \" \");"
        "   if (a[1] == \"State:\") st = a[2]; else if (a[1] == \"Threads:\") th = a[2]; else if (a[1] == \"PPid:\") pp = a[2] } close(f);"
        "  f = d \"/statm\"; if ((getline l < f) > 0) { split(l, a, \" \"); if (a[2] ~ /^[0-9]+$/) rss = a[2] * 4 } close(f);"
        "  if (p in io) { split(io[p], a, \":\"); rb = a[1]; wb = a[2] }"
        "  f = d \"/stat\"; if ((getline l < f) > 0) { sub(/.*\\) /, \"\", l); split(l, a, \" \"); start = a[20] } close(f);"
        "  if (start == \"\") continue;"
        "  c = cpu[k]; m = mem[k]; if (c !~ /^[0-9]+(\\.[0-9]+)?$/) c = 0; if (m !~ /^[0-9]+(\\.[0-9]+)?$/) m = 0;"
        "  if (st !~ /^[A-Za-z]$/) st = \"\";"
        "  printf \"%s{\\\"pid\\\":%s,\\\"name_b64\\\":\\\"%s\\\",\\\"cpu\\\":%.1f,\\\"mem\\\":%.1f,\\\"mem_usage\\\":%s,"
        "\\\"cmd_b64\\\":\\\"%s\\\",\", sep, p, b64(name[k]), c, m, num(rss), b64(readAll(d \"/cmdline\") \"\\n\");"
        "  if (p in exe) printf \"\\\"exe_b64\\\":\\\"%s\\\",\", b64(exe[p]);"
        "  if (st != \"\") printf \"\\\"state\\\":\\\"%s\\\",\", st;"
        "  if (p in usr) printf \"\\\"user_b64\\\":\\\"%s\\\",\", b64(usr[p]);"
        "  printf \"\\\"threads\\\":%s,\\\"ppid\\\":%s,\\\"read_bytes\\\":%s,\\\"write_bytes\\\":%s,\\\"fd_count\\\":%s,"
        "\\\"start_time\\\":%s}\", num(th), num(pp), num(rb), num(wb), (p in fd) ? fd[p] : \"null\", num(start); sep = \",\""
        " }"
        " print \"]}\" }");
    // At least one process is asked for: head would print nothing for 0 and take a negative count
    // as "all but the last".
    const QByteArray top = QByteArray::number(qMax(1, topN));
    // ps runs once and its saved output yields both the pids and the P lines, so they agree. The
    // -L test tells real descriptors from an unexpanded pattern, which would count as 1; without a
    // count awk prints null. The byte counts are emptied for each process so none inherits
    // another's. With no pids, ls is skipped because it would list the current folder instead.
    return oneLine({"export LC_ALL=C;",
                    ("orvane_ps=$(ps -eo pid=,%cpu=,%mem=,comm= --sort=-%cpu 2>/dev/null | head -n " + top + ");")
                        .constData(),
                    "orvane_pids=$(printf '%s\\n' \"$orvane_ps\" | awk '$1 ~ /^[0-9]+$/ { print $1 }');",
                    "orvane_fd=; orvane_io=; orvane_exe=; orvane_dir=;",
                    "for orvane_p in $orvane_pids; do",
                    "set -- /proc/$orvane_p/fd/*; if [ -L \"$1\" ]; then orvane_fd=\"$orvane_fd $orvane_p:$#\"; fi;",
                    "orvane_rb=; orvane_wb=;",
                    "{ while read -r orvane_k orvane_v; do case $orvane_k in read_bytes:) orvane_rb=$orvane_v;;",
                    "write_bytes:) orvane_wb=$orvane_v;; esac; done < /proc/$orvane_p/io; } 2>/dev/null;",
                    "orvane_io=\"$orvane_io $orvane_p:$orvane_rb:$orvane_wb\";",
                    "orvane_exe=\"$orvane_exe /proc/$orvane_p/exe\"; orvane_dir=\"$orvane_dir /proc/$orvane_p\";",
                    "done;",
                    "{ printf '%s\\n' \"$orvane_ps\" | sed 's/^/P /'; echo \"F$orvane_fd\"; echo \"I$orvane_io\";",
                    "if [ -n \"$orvane_pids\" ]; then ls -lb $orvane_exe 2>/dev/null | sed 's/^/E /';",
                    "stat -c 'U %n %U' $orvane_dir 2>/dev/null; fi; } | awk",
                    program.constData()});
}

// A pid can be given to a new process after the list was read, so the start time and name must
// still match before the signal is sent. The exit codes killGone and killReused tell the two
// refusals apart.
QByteArray MonitorScripts::kill(qint64 pid, qint64 startTime, const QString& name)
{
    QString quoted = name;
    // A line break would split the command, which has to stay one line.
    quoted.remove(QLatin1Char('\n'));
    // Closes the quoted text, adds an escaped quote and opens it again: it's becomes it'\''s
    // inside the outer quotes.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    const QByteArray p = QByteArray::number(pid);
    // The start time is empty if the process ended after the first test, hence the second
    // killGone. The final 2>&1 moves kill's message to standard output, since loop() discards
    // standard error.
    return oneLine({"export LC_ALL=C;",
                    ("orvane_p=" + p + "; orvane_s=" + QByteArray::number(startTime) + "; orvane_n='" +
                     quoted.toUtf8() + "';")
                        .constData(),
                    ("if [ ! -e /proc/$orvane_p/stat ]; then exit " + QByteArray::number(killGone) + "; fi;").constData(),
                    "orvane_cur=$(awk '{ sub(/.*\\) /, \"\"); print $20 }' /proc/$orvane_p/stat 2>/dev/null);",
                    "orvane_c=$(ps -o comm= -p $orvane_p 2>/dev/null);",
                    ("if [ -z \"$orvane_cur\" ]; then exit " + QByteArray::number(killGone) + "; fi;").constData(),
                    ("if [ \"$orvane_cur\" != \"$orvane_s\" ] || [ \"$orvane_c\" != \"$orvane_n\" ]; then exit " +
                     QByteArray::number(killReused) + "; fi;")
                        .constData(),
                    "kill -9 $orvane_p 2>&1"});
}

// The script is handed over as "$1", so the outer sh passes it on without interpreting it. bash is
// preferred to sh, and the time limit applies only where the host has timeout. exec replaces the
// outer shell, so the exit status comes directly from timeout or the script's shell.
QByteArray MonitorScripts::runOnce(const QByteArray& script)
{
    QByteArray quoted = script;
    // The script sits in single quotes on the command line, so its own quotes are escaped as in
    // kill().
    quoted.replace('\'', "'\\''");
    return "sh -c 'if command -v bash >/dev/null 2>&1; then S=bash; else S=sh; fi; "
           "if command -v timeout >/dev/null 2>&1; then exec timeout " +
        QByteArray::number(hostTimeLimitSeconds) +
        " \"$S\" -c \"$1\"; else exec \"$S\" -c \"$1\"; fi' orvane '" + quoted + "'";
}

// A request is two lines, an id and a command. After the command's output comes a line with the
// nonce, the id and the exit status, such as "abc 7 0"; the line break before it keeps it apart
// from output that lacks a final one. Each command has its own shell, so an exit in it does not
// end the loop, which stops when its input closes. $T is unquoted so that it splits into words or
// vanishes when empty. The nonce is appended unquoted and must be one plain shell word.
QByteArray MonitorScripts::loop(const QByteArray& nonce)
{
    // Requests come on standard input, answers go out in order; a program's
    // standard input is /dev/null so it can never eat the next request.
    return "sh -c 'N=$1; if command -v bash >/dev/null 2>&1; then S=bash; else S=sh; fi; T=; "
           "if command -v timeout >/dev/null 2>&1; then T=\"timeout " +
        QByteArray::number(hostTimeLimitSeconds) +
        "\"; fi; printf \"%s ready\\n\" \"$N\"; "
        "while IFS= read -r I && IFS= read -r C; do $T \"$S\" -c \"$C\" </dev/null 2>/dev/null; "
        "printf \"\\n%s %s %s\\n\" \"$N\" \"$I\" \"$?\"; done' orvane " +
        nonce;
}

} // namespace orvane::core
