/*
 * Drives a terminal view with synthetic Qt events and program output, then checks the bytes sent
 * back, the view's state or the pixels it paints. Program output enters through the emulator's
 * write(), while keys, mouse, wheel and focus events go to the view. What they produce leaves
 * through the emulator's output signal and collects in the fixture's byte buffer, so tests with
 * several steps clear that buffer between them. Pixel tests let pending events run before they
 * grab the image. Positions are worked out from the cell size plus a padding of 20 on the left and
 * 10 at the top.
 */
#include "core/common/theme/term_schemes.h"
#include "platform/terminal/terminal_emulator.h"
#include "view/desktop/term/widget/terminal_view.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;

namespace {

// An emulator and a focused view wired together. The emulator is declared before the view, so the
// view is destroyed first and never outlives what it displays.
struct Fixture {
    platform::TerminalEmulator emulator{24, 80};
    view::TerminalView view;
    QByteArray sent;

    Fixture()
    {
        // Chunks are appended, so a test sees one joined byte string however many signals carried
        // it.
        QObject::connect(&emulator, &platform::TerminalEmulator::output, [this](const QByteArray& b) { sent += b; });
        view.setColorScheme(*core::TermSchemes::byName(QStringLiteral("Dracula")));
        // The tests calculate the expected grid from this size, so 820 and 500 must change
        // together with them.
        view.resize(820, 500);
        view.setEmulator(&emulator);
        view.show();
        view.setFocus();
    }
};

} // namespace

TEST(TerminalView, TheGridFollowsTheWidgetSizeMinusPadding)
{
    Fixture f;
    const QSizeF cell = f.view.cellSize();
    // 28 and 20 are the padding of both sides added up. The cast drops a partly fitting column:
    // with a cell 10 wide, 792 / 10 = 79.2 gives 79 columns.
    EXPECT_EQ(f.emulator.cols(), int((820 - 28) / cell.width()));
    EXPECT_EQ(f.emulator.rows(), int((500 - 20) / cell.height()));
    // 16 * 1.2 = 19.2 is rounded up to a whole 20 pixels, so the 480 usable pixels hold exactly 24
    // rows.
    EXPECT_DOUBLE_EQ(cell.height(), std::ceil(16 * 1.2));
}

TEST(TerminalView, KeysReachTheServerAsTerminalInput)
{
    Fixture f;
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        QString text;
        QByteArray expected;
    };
    // Modified cursor keys carry 1 plus the modifier bits, where Shift is 1, Alt 2 and Control 4:
    // Shift+Up gives 2, Alt+Left 3, Control+Right 5. Alt with a letter is the letter after an
    // escape byte. That literal is split in two because b is a hex digit and would otherwise be
    // read as part of the escape.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), "a"},
        {Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), "\x03"},
        {Qt::Key_Up, Qt::NoModifier, QString(), "\x1b[A"},
        {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), "\r"},
        {Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), "\t"},
        {Qt::Key_F2, Qt::NoModifier, QString(), "\x1bOQ"},
        {Qt::Key_B, Qt::AltModifier, QStringLiteral("b"), "\x1b" "b"},
        {Qt::Key_Up, Qt::ShiftModifier, QString(), "\x1b[1;2A"},
        {Qt::Key_Left, Qt::AltModifier, QString(), "\x1b[1;3D"},
        {Qt::Key_Right, Qt::ControlModifier, QString(), "\x1b[1;5C"},
        {Qt::Key_Backtab, Qt::ShiftModifier, QString(), "\x1b[Z"},
        {Qt::Key_Delete, Qt::NoModifier, QString(), "\x1b[3~"},
    };
    for (const Case& c : cases) {
        // All cases share one fixture, so the bytes of the case before have to go first.
        f.sent.clear();
        QKeyEvent event(QEvent::KeyPress, c.key, c.mods, c.text);
        QApplication::sendEvent(&f.view, &event);
        EXPECT_EQ(f.sent, c.expected) << c.key;
    }
}

TEST(TerminalView, InputMethodTextIsAnnouncedThenSent)
{
    Fixture f;
    QString announced;
    QRect where;
    // The callback gets the committed text and the place it goes in, which is compared with the
    // cursor's rectangle below.
    f.view.textInserted = [&](const QString& text, const QRect& rect) {
        announced = text;
        where = rect;
    };
    // Text still being composed must stay local: only the commit string may reach the program.
    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QApplication::sendEvent(&f.view, &preedit);
    EXPECT_TRUE(f.sent.isEmpty());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QApplication::sendEvent(&f.view, &commit);
    EXPECT_EQ(announced, QStringLiteral("中文"));
    // The cursor has not moved since the callback, because nothing echoes the sent text back into
    // the emulator.
    EXPECT_EQ(where, f.view.cursorRect());
    EXPECT_EQ(f.sent, QByteArray("中文"));
}

TEST(TerminalView, AKeyHandlerSeesKeysFirstAndCanConsumeThem)
{
    Fixture f;
    // Returning true consumes the key. For any other key the handler returns false and the view
    // handles it as usual, as the x below shows.
    f.view.keyHandler = [](QKeyEvent* e) { return e->key() == Qt::Key_Escape; };
    QTest::keyClick(&f.view, Qt::Key_Escape);
    EXPECT_TRUE(f.sent.isEmpty());
    QTest::keyClick(&f.view, Qt::Key_X);
    EXPECT_EQ(f.sent, QByteArray("x"));
}

TEST(TerminalView, PasteNormalisesLineEndsAndUsesBracketsWhenEnabled)
{
    Fixture f;
    // The program turns bracketed paste on through its own output, so the mode is set by writing
    // to the emulator and not on the view.
    f.emulator.write(QByteArray("\x1b[?2004h"));
    f.view.pasteText(QStringLiteral("a\r\nb"));
    // The pair \r\n shrinks to one \n, and the whole paste sits between the start marker 200~ and
    // the end marker 201~.
    EXPECT_EQ(f.sent, QByteArray("\x1b[200~a\nb\x1b[201~"));
}

TEST(TerminalView, DraggingSelectsAndReportsTheText)
{
    Fixture f;
    f.emulator.write(QByteArray("hello world"));
    QString finished;
    QObject::connect(&f.view, &view::TerminalView::selectionFinished, [&](const QString& t) { finished = t; });
    const QSizeF cell = f.view.cellSize();
    const int y = int(10 + cell.height() / 2);
    // Gives the left edge of a column, not its centre. A drag from edge 0 to edge 5 therefore
    // covers columns 0 to 4, the five letters of "hello".
    auto x = [&](int col) { return int(20 + col * cell.width()); };
    QTest::mousePress(&f.view, Qt::LeftButton, {}, QPoint(x(0), y));
    // A move event has no button of its own. The held left button belongs in the second button
    // argument, which is how the view can tell a drag from a plain move.
    QMouseEvent move(QEvent::MouseMove, QPointF(x(5), y), f.view.mapToGlobal(QPointF(x(5), y)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f.view, &move);
    QTest::mouseRelease(&f.view, Qt::LeftButton, {}, QPoint(x(5), y));
    EXPECT_EQ(finished, QStringLiteral("hello"));
}

TEST(TerminalView, WheelScrollsBackAndOutputKeepsTheScrolledPosition)
{
    Fixture f;
    // A hundred lines are far more than the 24 rows shown, so there is history to scroll into.
    for (int i = 0; i < 100; ++i)
        f.emulator.write(QByteArray::number(i) + "\r\n");
    // An angle delta of 120 is one wheel notch, and one notch scrolls three lines.
    QWheelEvent wheel(QPointF(50, 50), f.view.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&f.view, &wheel);
    EXPECT_EQ(f.view.scrollOffset(), 3);
    f.emulator.write(QByteArray("more\r\nlines\r\n"));
    // The offset counts lines up from the bottom. Two new lines push the text up by two, so 3
    // becomes 5 and the reader keeps seeing the same lines.
    EXPECT_EQ(f.view.scrollOffset(), 5);
    QTest::keyClick(&f.view, Qt::Key_Y); // typing returns to the bottom
    EXPECT_EQ(f.view.scrollOffset(), 0);
}

TEST(TerminalView, PaintsCellColoursFromTheScheme)
{
    Fixture f;
    // Code 41 fills the background with palette entry 1. Blanks are used so that no glyph covers
    // the sampled pixel.
    f.emulator.write(QByteArray("\x1b[41m    \x1b[0m"));
    QApplication::processEvents();
    const QImage image = f.view.grab().toImage();
    const QSizeF cell = f.view.cellSize();
    const QColor red = QColor::fromRgba(core::TermSchemes::byName(QStringLiteral("Dracula"))->ansi[1]);
    // 1.5 cells in is the middle of the second red cell, away from edges where rounding could pick
    // a neighbour.
    EXPECT_EQ(image.pixelColor(int(20 + cell.width() * 1.5), int(10 + cell.height() / 2)), red);
    const QColor background = QColor::fromRgba(core::TermSchemes::byName(QStringLiteral("Dracula"))->background);
    EXPECT_EQ(image.pixelColor(int(20 + cell.width() * 10.5), int(10 + cell.height() * 3.5)), background);
}

// Bold brightens the basic eight colours only where the scheme says so.
// Reverse video puts the resolved text colour in the cell's background, a
// flat fill that can be read back exactly.
TEST(TerminalView, BoldTextIsBrightOnlyWhereTheSchemeWantsIt)
{
    struct Case {
        const char* scheme;
        bool bright;
    };
    for (const Case c : {Case{"Dracula", true}, Case{"Solarized Dark", false}, Case{"Nord Light", false}}) {
        Fixture f;
        const core::TerminalColorScheme scheme = *core::TermSchemes::byName(QString::fromLatin1(c.scheme));
        // Checks the scheme's own flag first, so a changed scheme table is not mistaken for a
        // painting error.
        ASSERT_EQ(scheme.boldIsBright, c.bright) << c.scheme;
        f.view.setColorScheme(scheme);
        // Three runs of two blanks, each followed by a reset, start at columns 0, 4 and 8. They
        // ask for the same red as a basic colour, as palette index 1 and as index 9, which is
        // already bright.
        f.emulator.write(QByteArray("\x1b[1;7;31m  \x1b[0m  \x1b[1;7;38;5;1m  \x1b[0m  \x1b[1;7;38;5;9m  \x1b[0m"));
        QApplication::processEvents();
        const QImage image = f.view.grab().toImage();
        const QSizeF cell = f.view.cellSize();
        auto at = [&](int col) { return image.pixelColor(int(20 + cell.width() * (col + 0.5)), int(10 + cell.height() / 2)); };
        // The bright half of the sixteen colours starts at 8, so brightening entry 1 gives entry
        // 9.
        const QColor expected = QColor::fromRgba(scheme.ansi[c.bright ? 9 : 1]);
        EXPECT_EQ(at(0), expected) << c.scheme;
        EXPECT_EQ(at(4), expected) << c.scheme << " (the palette index of the same colour)";
        EXPECT_EQ(at(8), QColor::fromRgba(scheme.ansi[9])) << c.scheme << " (bright stays bright)";
    }
}

// Underlines are drawn in the colour the program gave them, else in the
// text colour; strike-through always in the text colour.
TEST(TerminalView, UnderlinesTakeTheirOwnColour)
{
    Fixture f;
    const core::TerminalColorScheme scheme = *core::TermSchemes::byName(QStringLiteral("Dracula"));
    // Five runs of four blanks, two columns apart, start at columns 0, 6, 12, 18 and 24: a single
    // line in RGB, a double line in palette colour 2, a curly line in the colon form of RGB, a
    // line without its own colour, and a strike-through that also names an underline colour. As
    // the cells are blank, the lines are the only ink in them.
    f.emulator.write(QByteArray("\x1b[4;58;2;250;10;10m    \x1b[0m  \x1b[21;58;5;2m    \x1b[0m  "
                                "\x1b[4:3;58:2::10:10:250m    \x1b[0m  \x1b[4;33m    \x1b[0m  "
                                "\x1b[9;33;58;5;2m    \x1b[0m"));
    QApplication::processEvents();
    const QImage image = f.view.grab().toImage();
    const QSizeF cell = f.view.cellSize();
    // How many pixels of a run of four cells pass a test.
    auto count = [&](int firstCol, const std::function<bool(const QColor&)>& test) {
        int n = 0;
        for (int y = 10; y < int(10 + cell.height()); ++y) {
            for (int x = int(20 + firstCol * cell.width()); x < int(20 + (firstCol + 4) * cell.width()); ++x)
                n += test(image.pixelColor(x, y));
        }
        return n;
    };
    // Counts pixels whose three channel differences add up to less than 60. For a target of (250,
    // 10, 10), a pixel of (240, 20, 10) is 20 away and counts.
    auto near = [&](int firstCol, const QColor& colour) {
        return count(firstCol, [&](const QColor& p) {
            return std::abs(p.red() - colour.red()) + std::abs(p.green() - colour.green())
                + std::abs(p.blue() - colour.blue())
                < 60;
        });
    };
    const QColor red(250, 10, 10);
    const QColor green = QColor::fromRgba(scheme.ansi[2]);
    const QColor yellow = QColor::fromRgba(scheme.ansi[3]);
    // Four cells wide less two pixels, which allows for rounding at both ends. A line one pixel
    // thick has to reach this count.
    const int lineWidth = int(cell.width() * 4) - 2;
    EXPECT_GE(near(0, red), lineWidth);
    EXPECT_GE(near(6, green), 2 * lineWidth) << "both lines of the double underline, inside the cell";
    // The wave is drawn smoothed: its pixels are blends of blue and the background.
    EXPECT_GE(count(12, [](const QColor& p) { return p.blue() > p.red() + 60; }), lineWidth) << "the curly underline";
    EXPECT_GE(near(18, yellow), lineWidth) << "no colour of its own: the text colour";
    EXPECT_GE(near(24, yellow), lineWidth) << "strike-through in the text colour";
    // Naming an underline colour draws nothing by itself. Only the strike-through is switched on
    // in this run.
    EXPECT_EQ(near(24, green), 0) << "no underline drawn";
    // None of the first three runs asks for yellow, so finding it there would mean a colour had
    // leaked between runs.
    EXPECT_EQ(near(0, yellow) + near(6, yellow) + near(12, yellow), 0);
}

TEST(TerminalView, EveryWordIsDrawnInItsOwnCells)
{
    Fixture f;
    // One letter per word, so each drawn glyph must sit inside its own cell.
    f.emulator.write(QByteArray("W W  W W"));
    QApplication::processEvents();
    const QImage image = f.view.grab().toImage();
    const QSizeF cell = f.view.cellSize();
    const QColor background = QColor::fromRgba(core::TermSchemes::byName(QStringLiteral("Dracula"))->background);
    // Counts pixels that differ from the background. One pixel is left out on either side, so a
    // smoothed edge from the next cell does not count as ink here.
    auto inked = [&](int col) {
        int count = 0;
        for (int y = 10; y < int(10 + cell.height()); ++y) {
            for (int x = int(20 + col * cell.width()) + 1; x < int(20 + (col + 1) * cell.width()) - 1; ++x)
                count += image.pixelColor(x, y) != background;
        }
        return count;
    };
    // The letters stand at columns 0, 2, 5 and 7. The double gap at 3 and 4 shows a word that slid
    // by a cell. The list stops at 7 because the cursor at column 8 would count as ink.
    const QList<bool> expected{true, false, true, false, false, true, false, true}; // the cursor follows
    for (int col = 0; col < expected.size(); ++col)
        EXPECT_EQ(inked(col) > 4, expected.at(col)) << "column " << col << " ink " << inked(col);
}

namespace {

// Column and row count from 0 within the rows on screen. With a left padding of 20 and a cell 10
// wide, column 4 gives 20 + 4.5 * 10 = 65.
QPoint cellCentre(const view::TerminalView& view, int col, int row)
{
    const QSizeF cell = view.cellSize();
    return QPoint(int(view::TerminalView::padding.left() + (col + 0.5) * cell.width()),
                  int(view::TerminalView::padding.top() + (row + 0.5) * cell.height()));
}

// A delta of 120 is one notch, positive for up. The event goes straight to the target widget, so
// the real pointer does not matter.
void wheel(QWidget* target, const QPoint& at, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &event);
}

} // namespace

// Clicks, drags and the wheel go to a program that asked for the mouse;
// Shift keeps them for selecting.
TEST(TerminalView, MouseReportsReachTheProgramUnlessShiftIsHeld)
{
    Fixture f;
    // Mode 1002 asks for presses, releases and drags with a button held. Mode 1006 selects the
    // text form of the reports checked below.
    f.emulator.write("\x1b[?1002;1006h");
    f.sent.clear();
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::NoModifier, cellCentre(f.view, 4, 2));
    QTest::mouseMove(&f.view, cellCentre(f.view, 6, 2));
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::NoModifier, cellCentre(f.view, 6, 2));
    // Reports count from 1, so column 4, row 2 is sent as 5;3. Motion adds 32 to the button
    // number, a press or a move ends in M and a release in m.
    EXPECT_EQ(f.sent, "\x1b[<0;5;3M\x1b[<32;7;3M\x1b[<0;7;3m");
    EXPECT_FALSE(f.emulator.hasSelection());

    f.sent.clear();
    wheel(&f.view, cellCentre(f.view, 1, 1), 120);
    // Two notches in one event must become two reports. Wheel up is button 64 and wheel down is
    // 65.
    wheel(&f.view, cellCentre(f.view, 1, 1), -240);
    EXPECT_EQ(f.sent, "\x1b[<64;2;2M\x1b[<65;2;2M\x1b[<65;2;2M");

    // Shift: a selection, nothing sent.
    f.emulator.write("\x1b[H" "hello world");
    f.sent.clear();
    // The drag starts left of the centre of column 0 and ends right of the centre of column 4, so
    // all five letters lie within it.
    QTest::mousePress(&f.view, Qt::LeftButton, Qt::ShiftModifier, cellCentre(f.view, 0, 0) - QPoint(4, 0));
    QTest::mouseMove(&f.view, cellCentre(f.view, 4, 0) + QPoint(4, 0));
    QTest::mouseRelease(&f.view, Qt::LeftButton, Qt::ShiftModifier, cellCentre(f.view, 4, 0) + QPoint(4, 0));
    EXPECT_TRUE(f.sent.isEmpty());
    EXPECT_EQ(f.emulator.selectedText(), QStringLiteral("hello"));

    // Scrolled back, the rows shown are not the program's: the wheel scrolls, a click selects.
    for (int i = 0; i < 60; ++i)
        f.emulator.write("line\r\n");
    // Reporting is still on, so Shift is needed here: a plain notch at the bottom would go to the
    // program and leave the view where it is.
    wheel(&f.view, cellCentre(f.view, 1, 1), 120, Qt::ShiftModifier);
    ASSERT_GT(f.view.scrollOffset(), 0);
    f.sent.clear();
    QTest::mouseClick(&f.view, Qt::LeftButton, Qt::NoModifier, cellCentre(f.view, 1, 1));
    wheel(&f.view, cellCentre(f.view, 1, 1), 120);
    EXPECT_TRUE(f.sent.isEmpty());
    // Back to the live screen, since the wheel is treated differently while the view is scrolled
    // back.
    f.view.scrollToBottom();

    // Reporting off: the wheel on the alternate screen sends cursor keys.
    f.emulator.write("\x1b[?1002l\x1b[?1049h\x1b[?1h");
    f.sent.clear();
    wheel(&f.view, cellCentre(f.view, 1, 1), -120);
    // One notch down becomes three Down keys, as many as the lines it scrolls elsewhere. They have
    // the O form because the program switched on application cursor keys with ?1h.
    EXPECT_EQ(f.sent, "\x1bOB\x1bOB\x1bOB");
    f.emulator.write("\x1b[?1049l");
}

TEST(TerminalView, FocusReportsWhenAsked)
{
    Fixture f;
    // The events are made by hand, so the test does not depend on the window system really moving
    // the focus.
    QFocusEvent out(QEvent::FocusOut);
    QFocusEvent in(QEvent::FocusIn);
    f.sent.clear();
    QApplication::sendEvent(&f.view, &out);
    QApplication::sendEvent(&f.view, &in);
    // Losing and gaining focus stays silent until the program sets mode 1004. After that the same
    // two events send O and then I.
    EXPECT_TRUE(f.sent.isEmpty());
    f.emulator.write("\x1b[?1004h");
    QApplication::sendEvent(&f.view, &out);
    QApplication::sendEvent(&f.view, &in);
    EXPECT_EQ(f.sent, "\x1b[O\x1b[I");
}

TEST(TerminalView, FindBarMarksHitsAndStepsThroughThem)
{
    Fixture f;
    // Rows 0, 10, 20 up to 90 carry the word, which makes ten hits numbered 0 to 9 from oldest to
    // newest.
    for (int i = 0; i < 100; ++i)
        f.emulator.write(QByteArray("row ") + QByteArray::number(i) + (i % 10 == 0 ? " needle" : "") + "\r\n");
    QTest::keyClick(&f.view, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(f.view.findOpen());
    QLineEdit* focus = f.view.findChild<QLineEdit*>(); // the bar's text field
    ASSERT_NE(focus, nullptr);
    // Typed in capitals although the rows have it in small letters: the search ignores case here.
    QTest::keyClicks(focus, QStringLiteral("NEEDLE"));
    EXPECT_EQ(f.view.search().hits().size(), 10u);
    EXPECT_EQ(f.view.search().current(), 9); // the newest first
    QTest::keyClick(focus, Qt::Key_Return); // towards older output
    EXPECT_EQ(f.view.search().current(), 8);
    // The hit is scrolled into view.
    const auto& hit = f.view.search().hits()[8];
    // A hit stores an absolute row number. Subtracting the first row still kept turns it into an
    // index among the current lines.
    const qint64 row = qint64(hit.startRow - f.emulator.screen().firstAbsolute());
    // The index of the top line on screen. With 101 lines, 24 rows and an offset of 10 it is 101 -
    // 24 - 10 = 67, and rows 67 to 90 are shown.
    const qint64 firstShown = f.emulator.lineCount() - f.emulator.rows() - f.view.scrollOffset();
    EXPECT_GE(row, firstShown);
    EXPECT_LT(row, firstShown + f.emulator.rows());
    // Shift reverses the direction: the first press goes from 8 to 9, and the second runs past the
    // newest hit to 0.
    QTest::keyClick(focus, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(focus, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(f.view.search().current(), 0); // wrapped round
    // Typing nothing into the terminal meanwhile.
    EXPECT_TRUE(f.sent.isEmpty());
    QTest::keyClick(focus, Qt::Key_Escape);
    EXPECT_FALSE(f.view.findOpen());
    EXPECT_TRUE(f.view.search().hits().empty());
}

TEST(TerminalView, CtrlClickOpensLinksOnly)
{
    Fixture f;
    QStringList opened;
    QObject::connect(&f.view, &view::TerminalView::linkActivated, [&](const QString& url) { opened << url; });
    // The word "docs" in columns 0 to 3 hides its link in an escape sequence, while the plain
    // address starts at column 9. Column 1 is thus a hidden link, column 12 a visible one and
    // column 6 ordinary text.
    f.emulator.write("\x1b]8;;https://example.org/doc\x07" "docs\x1b]8;;\x07 and http://a.test/x here");
    QTest::mouseClick(&f.view, Qt::LeftButton, Qt::ControlModifier, cellCentre(f.view, 1, 0));
    QTest::mouseClick(&f.view, Qt::LeftButton, Qt::ControlModifier, cellCentre(f.view, 12, 0));
    QTest::mouseClick(&f.view, Qt::LeftButton, Qt::NoModifier, cellCentre(f.view, 12, 0));
    QTest::mouseClick(&f.view, Qt::LeftButton, Qt::ControlModifier, cellCentre(f.view, 6, 0));
    // Four clicks, two links: the one without Control and the one on ordinary text must report
    // nothing. The hidden link reports its target, not the word on screen.
    EXPECT_EQ(opened, QStringList({QStringLiteral("https://example.org/doc"), QStringLiteral("http://a.test/x")}));
}

// Digits, '#' and '*' have glyphs in the colour emoji font of the fallback
// list; they must still come from the monospaced font, one cell each.
TEST(TerminalView, DigitsAndPunctuationTakeOneCellOfTheTextFont)
{
    Fixture f;
    // A glyph taken from another font would have its own advance, so comparing each advance with
    // the cell width shows where it came from.
    const QFontMetricsF metrics(f.view.terminalFont());
    for (const QChar c : QStringLiteral("0123456789#*._:-M")) {
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(c), f.view.cellSize().width()) << c.toLatin1();
    }
}
