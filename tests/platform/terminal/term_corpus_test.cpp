// Real programs' output (recorded by tests/data/term-corpus/record) replayed
// through the emulator and compared with what tmux showed for the same bytes:
// every character of the screen, the cursor, and every cell's colours and
// attributes.
#include "platform/terminal/terminal_emulator.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace orvane::platform;

namespace {

constexpr int kCols = 120;
constexpr int kRows = 40;

QString corpusPath(const QString& name)
{
    return QStringLiteral(ORVANE_SOURCE_DIR "/tests/data/term-corpus/") + name;
}

QByteArray readCorpus(const QString& name)
{
    QFile file(corpusPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// What the comparison looks at in a cell.
struct Style {
    CellColor fg;
    CellColor bg;
    bool bold = false;
    bool dim = false;
    bool italic = false;
    int underline = 0; // 0 none, 1 single, 2 double, 3 curly (dotted and dashed count as single)
    bool blink = false;
    bool inverse = false;
    bool hidden = false;
    bool strike = false;
    CellColor underlineColour; // default: the text colour
    friend bool operator==(const Style&, const Style&) = default;
};

std::string describe(const Style& s)
{
    auto colour = [](CellColor c) {
        switch (c.kind()) {
        case CellColor::Default: return std::string("default");
        case CellColor::Indexed: return std::string("#").append(std::to_string(c.index()));  // not "#" + …: GCC 12 -O3 -Wrestrict
        default: {
            char buf[16];
            std::snprintf(buf, sizeof buf, "rgb%06x", c.rgbValue());
            return std::string(buf);
        }
        }
    };
    std::string out = "fg " + colour(s.fg) + " bg " + colour(s.bg);
    if (s.bold) out += " bold";
    if (s.dim) out += " dim";
    if (s.italic) out += " italic";
    if (s.underline) out += " underline" + std::to_string(s.underline);
    if (s.blink) out += " blink";
    if (s.inverse) out += " inverse";
    if (s.hidden) out += " hidden";
    if (s.strike) out += " strike";
    if (!s.underlineColour.isDefault()) out.append(" underline colour ").append(colour(s.underlineColour));
    return out;
}

Style styleOf(const TerminalEmulator& terminal, const TerminalCell& cell)
{
    Style s;
    s.underlineColour = terminal.underlineColour(cell);
    s.fg = cell.fg;
    s.bg = cell.bg;
    s.bold = cell.attrs & AttrBold;
    s.dim = cell.attrs & AttrDim;
    s.italic = cell.attrs & AttrItalic;
    s.underline = (cell.attrs & AttrUnderline) == 0 ? 0
        : (cell.attrs & AttrDoubleUnderline) ? 2
        : (cell.attrs & AttrCurlyUnderline) ? 3
                                             : 1;
    s.blink = cell.attrs & AttrBlink;
    s.inverse = cell.attrs & AttrInverse;
    s.hidden = cell.attrs & AttrHidden;
    s.strike = cell.attrs & AttrStrike;
    return s;
}

// Applies the SGR parameters tmux writes in `capture-pane -e` (its own
// spellings: "38;5;N", "38;2;R;G;B", "4:N" …) to a style.
void applySgr(Style& s, const QByteArray& params)
{
    const QList<QByteArray> parts = params.split(';');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QList<QByteArray> sub = parts[i].split(':');
        const int p = sub[0].toInt();
        auto color = [&](CellColor& target) {
            if (i + 1 < parts.size() && parts[i + 1] == "5" && i + 2 < parts.size()) {
                target = CellColor::indexed(std::uint8_t(parts[i + 2].toInt()));
                i += 2;
            } else if (i + 1 < parts.size() && parts[i + 1] == "2" && i + 4 < parts.size()) {
                target = CellColor::rgb(std::uint8_t(parts[i + 2].toInt()), std::uint8_t(parts[i + 3].toInt()),
                                        std::uint8_t(parts[i + 4].toInt()));
                i += 4;
            }
        };
        if (p == 0) {
            s = Style();
        } else if (p == 1) {
            s.bold = true;
        } else if (p == 2) {
            s.dim = true;
        } else if (p == 3) {
            s.italic = true;
        } else if (p == 4) {
            const int style = sub.size() > 1 ? sub[1].toInt() : 1;
            s.underline = style == 0 ? 0 : style == 2 ? 2 : style == 3 ? 3 : 1;
        } else if (p == 5 || p == 6) {
            s.blink = true;
        } else if (p == 7) {
            s.inverse = true;
        } else if (p == 8) {
            s.hidden = true;
        } else if (p == 9) {
            s.strike = true;
        } else if (p == 21) {
            s.underline = 2;
        } else if (p == 22) {
            s.bold = s.dim = false;
        } else if (p == 23) {
            s.italic = false;
        } else if (p == 24) {
            s.underline = 0;
        } else if (p == 25) {
            s.blink = false;
        } else if (p == 27) {
            s.inverse = false;
        } else if (p == 28) {
            s.hidden = false;
        } else if (p == 29) {
            s.strike = false;
        } else if (p >= 30 && p <= 37) {
            s.fg = CellColor::indexed(std::uint8_t(p - 30));
        } else if (p == 38) {
            color(s.fg);
        } else if (p == 39) {
            s.fg = CellColor::defaultColor();
        } else if (p >= 40 && p <= 47) {
            s.bg = CellColor::indexed(std::uint8_t(p - 40));
        } else if (p == 48) {
            color(s.bg);
        } else if (p == 49) {
            s.bg = CellColor::defaultColor();
        } else if (p == 58) {
            color(s.underlineColour);
        } else if (p == 59) {
            s.underlineColour = CellColor::defaultColor();
        } else if (p >= 90 && p <= 97) {
            s.fg = CellColor::indexed(std::uint8_t(p - 90 + 8));
        } else if (p >= 100 && p <= 107) {
            s.bg = CellColor::indexed(std::uint8_t(p - 100 + 8));
        }
    }
}

bool isCombining(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
        || category == QChar::Mark_SpacingCombining || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
}

// DEC special graphics, which tmux's capture shows as the ASCII letters
// between SO and SI.
char32_t decGraphic(char32_t c)
{
    static const char32_t table[] = {
        U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼', U'⎺',
        U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};
    return c >= U'`' && c <= U'~' ? table[c - U'`'] : c;
}

struct RefCell {
    QString text; ///< the character with its combining characters
    Style style;
};

// One line of `capture-pane -e -N`: the characters with their styles; the
// style and the character set carry over to the next line.
std::vector<RefCell> parseAnsiLine(const QByteArray& line, Style& style, bool& graphics)
{
    std::vector<RefCell> out;
    qsizetype i = 0;
    QByteArray text;
    auto flushText = [&] {
        const QList<uint> ucs4 = QString::fromUtf8(text).toUcs4();
        for (uint c : ucs4) {
            if (graphics)
                c = uint(decGraphic(char32_t(c)));
            const char32_t ch = char32_t(c);
            if (isCombining(ch) && !out.empty())
                out.back().text += QString::fromUcs4(&ch, 1);
            else
                out.push_back({QString::fromUcs4(&ch, 1), style});
        }
        text.clear();
    };
    while (i < line.size()) {
        const char c = line[i];
        if (c == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
            flushText();
            qsizetype end = i + 2;
            while (end < line.size() && !(line[end] >= 0x40 && line[end] <= 0x7E))
                ++end;
            if (end < line.size() && line[end] == 'm')
                applySgr(style, line.mid(i + 2, end - i - 2));
            i = end + 1;
            continue;
        }
        if (c == '\x0e' || c == '\x0f') {
            flushText();
            graphics = c == '\x0e';
            ++i;
            continue;
        }
        text.append(c);
        ++i;
    }
    flushText();
    return out;
}

bool blankLooking(const TerminalCell& cell)
{
    return cell.ch == 0 || cell.ch == U' ';
}

// Where we deliberately differ from tmux, and why (xterm decides).
struct KnownDifference {
    const char* scene;
    int row;
    int col;
    const char* why;
};
const KnownDifference kKnownDifferences[] = {
    // top fills its reverse-video header to the last column and then erases
    // to the end of the line. xterm keeps the cursor on the last column
    // while the wrap is pending, so the erase takes that column (as libvterm
    // does); tmux puts the cursor past the edge and erases nothing.
    {"top", 6, 119, "EL at the pending wrap erases the last column"},
};

bool knownDifference(const QString& scene, int row, int col)
{
    return std::any_of(std::begin(kKnownDifferences), std::end(kKnownDifferences), [&](const KnownDifference& d) {
        return scene == QLatin1String(d.scene) && d.row == row && d.col == col;
    });
}

class TermCorpus : public testing::TestWithParam<const char*> {};

TEST_P(TermCorpus, MatchesTmux)
{
    const QString name = QString::fromLatin1(GetParam());
    const QByteArray bytes = readCorpus(name + QStringLiteral(".bytes"));
    const QByteArray text = readCorpus(name + QStringLiteral(".txt"));
    const QByteArray ansi = readCorpus(name + QStringLiteral(".ansi"));
    const QList<QByteArray> cursor = readCorpus(name + QStringLiteral(".cursor")).trimmed().split(' ');
    ASSERT_FALSE(bytes.isEmpty()) << "missing recording " << corpusPath(name).toStdString();
    ASSERT_FALSE(text.isEmpty());
    ASSERT_EQ(cursor.size(), 3);

    TerminalEmulator terminal(kRows, kCols, 100);
    // In pieces of a size a read from the network gives, so sequences and
    // characters are cut at arbitrary places.
    for (qsizetype at = 0; at < bytes.size(); at += 4000)
        terminal.write(bytes.mid(at, 4000));

    // Text, row by row: tmux's plain capture, except that it shows line
    // drawing as the letters that select it, so those rows are read from the
    // capture with attributes, which marks them.
    const QList<QByteArray> textLines = text.split('\n');
    const QList<QByteArray> ansiLines = ansi.split('\n');
    std::vector<std::vector<RefCell>> reference;
    Style pen;
    bool graphics = false;
    for (int row = 0; row < kRows; ++row)
        reference.push_back(row < ansiLines.size() ? parseAnsiLine(ansiLines[row], pen, graphics) : std::vector<RefCell>());
    std::string textDiff;
    for (int row = 0; row < kRows; ++row) {
        QString expected;
        for (const RefCell& cell : reference[std::size_t(row)])
            expected += cell.text;
        while (expected.endsWith(QLatin1Char(' ')))
            expected.chop(1);
        const QString plain = row < textLines.size() ? QString::fromUtf8(textLines[row]) : QString();
        // The two captures agree wherever no line drawing is involved.
        if (!ansiLines.value(row).contains('\x0e')) {
            EXPECT_EQ(expected.toStdString(), plain.toStdString()) << "tmux's captures differ on row " << row;
        }
        // Blanks at the end of a row are compared as colours below.
        QString actual = terminal.screen().screenLine(row).text();
        while (actual.endsWith(QLatin1Char(' ')))
            actual.chop(1);
        if (actual != expected)
            textDiff += "row " + std::to_string(row) + "\n  tmux: [" + expected.toStdString() + "]\n  ours: ["
                + actual.toStdString() + "]\n";
    }
    EXPECT_TRUE(textDiff.empty()) << textDiff;

    // The cursor (tmux puts it past the last column while a wrap is pending).
    EXPECT_EQ(terminal.cursorCol(), std::min(cursor[0].toInt(), kCols - 1));
    EXPECT_EQ(terminal.cursorRow(), cursor[1].toInt());
    EXPECT_EQ(terminal.altScreen(), cursor[2].toInt() == 1);

    // Colours and attributes of every cell.
    std::string styleDiff;
    int differences = 0;
    for (int row = 0; row < kRows; ++row) {
        const auto& expected = reference[std::size_t(row)];
        const TerminalLine& line = terminal.screen().screenLine(row);
        auto ours = [&](int col) {
            static const TerminalCell blank;
            return col < int(line.cells.size()) ? line.cells[std::size_t(col)] : blank;
        };
        int col = 0;
        for (const RefCell& ref : expected) {
            const Style& style = ref.style;
            const char32_t ch = ref.text.toUcs4().value(0);
            if (col >= kCols)
                break;
            const TerminalCell cell = ours(col);
            Style actual = styleOf(terminal, cell);
            Style wanted = style;
            if (ch == U' ' && blankLooking(cell)) {
                // A blank shows only its background (and the marks drawn across it).
                wanted = {CellColor(), style.bg, false, false, false, style.underline, false, style.inverse,
                          false, style.strike, style.underline ? style.underlineColour : CellColor()};
                actual = {CellColor(), actual.bg, false, false, false, actual.underline, false, actual.inverse,
                          false, actual.strike, actual.underline ? actual.underlineColour : CellColor()};
            }
            if (!(actual == wanted) && knownDifference(name, row, col)) {
                // see kKnownDifferences
            } else if (!(actual == wanted) && ++differences <= 12) {
                styleDiff += "row " + std::to_string(row) + " col " + std::to_string(col) + " '"
                    + QString::fromUcs4(&ch, 1).toStdString() + "'\n  tmux: " + describe(wanted)
                    + "\n  ours: " + describe(actual) + "\n";
            }
            col += std::max<int>(1, cell.width);
        }
        // Past the last character tmux captured, its capture says nothing of
        // colours (cells erased in a background colour are not written out),
        // so there the cells must only be blank.
        for (; col < kCols; ++col) {
            const char32_t c = ours(col).ch;
            if (!blankLooking(ours(col)) && ++differences <= 12)
                styleDiff += "row " + std::to_string(row) + " col " + std::to_string(col) + ": tmux blank, ours '"
                    + QString::fromUcs4(&c, 1).toStdString() + "'\n";
        }
    }
    EXPECT_EQ(differences, 0) << styleDiff;
}

// The same bytes in pieces of any size (cut inside sequences, characters
// and links) give the same screen, cell for cell.
TEST_P(TermCorpus, AnyChunkingGivesTheSameScreen)
{
    const QByteArray bytes = readCorpus(QString::fromLatin1(GetParam()) + QStringLiteral(".bytes"));
    ASSERT_FALSE(bytes.isEmpty());
    auto render = [&](const std::function<qsizetype()>& nextSize) {
        TerminalEmulator terminal(kRows, kCols, 100);
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype n = std::min(nextSize(), bytes.size() - at);
            terminal.write(bytes.mid(at, n));
            at += n;
        }
        std::vector<TerminalCell> cells;
        for (int row = 0; row < kRows; ++row) {
            const TerminalLine& line = terminal.screen().screenLine(row);
            for (int col = 0; col < kCols; ++col)
                cells.push_back(col < int(line.cells.size()) ? line.cells[std::size_t(col)] : TerminalCell());
        }
        TerminalCell cursor;
        cursor.ch = char32_t(terminal.cursorRow() * 1000 + terminal.cursorCol());
        cells.push_back(cursor);
        return cells;
    };
    const auto whole = render([&] { return bytes.size(); });
    std::mt19937 rng(11);
    for (int round = 0; round < 3; ++round) {
        const auto pieces = render([&] { return qsizetype(1 + rng() % 64); });
        ASSERT_EQ(pieces.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            ASSERT_TRUE(pieces[i] == whole[i]) << "cell " << i << " (row " << i / kCols << ", col " << i % kCols << ")";
    }
}

// The command-line replay gives the same screen, for checking a recording by hand.
TEST(TermCorpusCli, RawRenderPrintsTheScreenTmuxShows)
{
    const QString cli = qEnvironmentVariable("ORVANE_CLI");
    ASSERT_FALSE(cli.isEmpty()) << "ORVANE_CLI is not set";
    QProcess render;
    render.start(cli, {QStringLiteral("term"), QStringLiteral("render"), QStringLiteral("--raw"), QStringLiteral("--cols"),
                       QString::number(kCols), QStringLiteral("--rows"), QString::number(kRows),
                       corpusPath(QStringLiteral("vim.bytes"))});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    // The command leaves out blank rows at the bottom, as tmux's capture ends with them.
    QByteArray expected = readCorpus(QStringLiteral("vim.txt"));
    while (expected.endsWith('\n'))
        expected.chop(1);
    EXPECT_EQ(render.readAllStandardOutput().trimmed().toStdString(), expected.trimmed().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Programs, TermCorpus,
                         testing::Values("shell", "vim", "less", "man", "nano", "mc", "mc-color", "htop", "top",
                                         "dialog", "git-log", "tmux"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
