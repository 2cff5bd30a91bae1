// The interface's translation: every shown text is a Chinese source text
// with an English translation, and the installed translator follows the
// chosen language.
#include "core/i18n/messages.h"
#include "core/logic/config/interface_language.h"
#include "platform/registry/registry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <set>

using namespace orvane;

namespace {

// The path is built in as a string literal, so these tests need the source tree to be present at
// that place when they run.
QString sourceDir()
{
    return QStringLiteral(ORVANE_SOURCE_DIR);
}

/// A Chinese character, or the punctuation only Chinese text uses.
bool isHan(QChar c)
{
    // The ranges hold the common ideographs, their Extension A, CJK punctuation such as U+3002,
    // and the full-width forms such as U+FF0C. Each UTF-16 unit is judged on its own.
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3000 && u <= 0x303F)
        || (u >= 0xFF00 && u <= 0xFFEF);
}

bool hasHan(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isHan);
}

// Returns a set because a translation may reorder or repeat its arguments: "%1 of %2" and "%2: %1"
// compare equal. All digits are taken, so %10 is not mistaken for %1.
QSet<QString> placeholders(const QString& text)
{
    QSet<QString> found;
    static const QRegularExpression pattern(QStringLiteral("%\\d+"));
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        found.insert(it.next().captured());
    return found;
}

/// One string literal of a source file and what the code says just before
/// it (comments blanked, continued literals skipped).
struct Literal {
    // Counted from 1, at the start of this piece and not of the text it continues.
    int line = 0;
    // As written in the source, with its quotes and with escapes unresolved; the list of exempt
    // texts relies on this spelling.
    QString text;
    QString before;
};

/// The string literals of a C++ source, raw strings included.
QList<Literal> literalsOf(const QString& code)
{
    // Keeps the length of code, so that a span found in one can be used as positions in the other.
    QString blanked = code; // comments replaced by spaces, literals kept
    QList<QPair<qsizetype, qsizetype>> spans; // [start, end) of each literal, quotes included
    qsizetype i = 0;
    const qsizetype n = code.size();
    // Each branch consumes a whole comment or literal, so a quote inside a comment opens no string
    // and a // inside a string starts no comment.
    while (i < n) {
        const QChar c = code.at(i);
        if (c == u'/' && i + 1 < n && code.at(i + 1) == u'/') {
            while (i < n && code.at(i) != u'\n')
                blanked[i++] = u' ';
        } else if (c == u'/' && i + 1 < n && code.at(i + 1) == u'*') {
            while (i < n && !(code.at(i) == u'*' && i + 1 < n && code.at(i + 1) == u'/')) {
                if (code.at(i) != u'\n')
                    blanked[i] = u' ';
                ++i;
            }
            // An unclosed comment leaves i at n, where there is no closing pair to blank.
            if (i < n) {
                blanked[i] = blanked[i + 1] = u' ';
                i += 2;
            }
        } else if (c == u'\'') {
            // Character literals are skipped without being recorded; otherwise the quote in '"'
            // would open a string and turn the rest of the file inside out.
            ++i;
            // A backslash takes the next character with it, so the escaped quote in '\'' does not
            // end the literal.
            while (i < n && code.at(i) != u'\'')
                i += code.at(i) == u'\\' ? 2 : 1;
            ++i;
        } else if (c == u'R' && i + 1 < n && code.at(i + 1) == u'"' && (i == 0 || !code.at(i - 1).isLetterOrNumber())) {
            // The delimiter stands between the quote and the parenthesis: for R"x(...)x" the end
            // sought is )x", so plain quotes inside do not close it. This relies on source that
            // compiles, with both marks present.
            const qsizetype open = code.indexOf(u'(', i + 2);
            const QString end = u')' + code.mid(i + 2, open - i - 2) + u'"';
            const qsizetype close = code.indexOf(end, open);
            // The span starts at the quote, leaving the R outside.
            spans.append({i + 1, close + end.size()});
            i = close + end.size();
        } else if (c == u'"') {
            const qsizetype start = i++;
            while (i < n && code.at(i) != u'"')
                i += code.at(i) == u'\\' ? 2 : 1;
            // Steps past the closing quote first, because the end of a span is exclusive.
            spans.append({start, ++i});
        } else {
            ++i;
        }
    }
    QList<Literal> literals;
    for (qsizetype k = 0; k < spans.size(); ++k) {
        // Adjacent literals form one text; judge it by what precedes the first.
        qsizetype first = k;
        // Walks back while only white space or blanked comments lie between two literals. In
        // translate("C", "one" "two") the piece "two" goes back to "one" and stops there, as a
        // comma separates "one" from "C".
        while (first > 0 && blanked.mid(spans[first - 1].second, spans[first].first - spans[first - 1].second).trimmed().isEmpty())
            --first;
        // 200 characters are enough to hold the call in front of a literal; near the start of the
        // file the window is cut at 0.
        const qsizetype from = std::max<qsizetype>(0, spans[first].first - 200);
        Literal literal;
        literal.line = int(code.left(spans[k].first).count(u'\n')) + 1;
        literal.text = code.mid(spans[k].first, spans[k].second - spans[k].first);
        // Folding line breaks and indentation into single spaces lets the patterns match a call
        // that is spread over several lines.
        literal.before = blanked.mid(from, spans[first].first - from).simplified();
        literals.append(literal);
    }
    return literals;
}

} // namespace

TEST(Translations, EveryShownTextOfTheSourcesHasAnEnglishTranslation)
{
    // lupdate reads the sources into a copy of the catalogue: a text added
    // since shows up unfinished, one whose translation is missing too.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("orvane_en.ts"));
    // lupdate rewrites the catalogue it is given, so it works on a copy and the source tree stays
    // untouched.
    ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/translations/orvane_en.ts"), copy));
    QProcess lupdate;
    // Warnings may come on the error channel; merged, one readAll() gets them together with the
    // normal output.
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // With -no-obsolete, entries whose text has left the sources are dropped, so they are neither
    // counted nor checked below.
    lupdate.start(QStringLiteral(ORVANE_LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                   QStringLiteral("-source-language"), QStringLiteral("zh_CN"), QStringLiteral("-target-language"),
                   QStringLiteral("en_US"), sourceDir() + QStringLiteral("/src"), QStringLiteral("-ts"), copy});
    // Also false when the tool could not be started, not only when it takes longer than two
    // minutes.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    const QString output = QString::fromUtf8(lupdate.readAll());
    ASSERT_EQ(lupdate.exitCode(), 0) << output.toStdString();
    // A tr() lupdate cannot place (outside a class, a class without Q_OBJECT)
    // would be looked up under a context the program never asks for.
    EXPECT_FALSE(output.contains(QStringLiteral("lacks Q_OBJECT")) || output.contains(QStringLiteral("Cannot invoke tr()")))
        << output.toStdString();

    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Findings are collected instead of asserted one by one, so a single run lists every text that
    // needs work.
    QStringList untranslated;
    QStringList badPlaceholders;
    QStringList chineseLeft;
    int messages = 0;
    QString context;
    QString source;
    QXmlStreamReader ts(&file);
    // In a catalogue the context name comes before its messages and a source before its
    // translation, so context and source hold the right values when a translation element is
    // reached.
    while (!ts.atEnd()) {
        if (ts.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (ts.name() == QLatin1String("name")) {
            context = ts.readElementText();
        } else if (ts.name() == QLatin1String("source")) {
            source = ts.readElementText();
        } else if (ts.name() == QLatin1String("translation")) {
            ++messages;
            const bool unfinished = ts.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString translation = ts.readElementText();
            const QString where = context + QStringLiteral(": ") + source;
            // The order matters: an empty translation also lacks its placeholders, and should be
            // listed as untranslated only.
            if (translation.isEmpty() || unfinished)
                untranslated << where;
            else if (placeholders(source) != placeholders(translation))
                badPlaceholders << where + QStringLiteral(" -> ") + translation;
            else if (hasHan(translation))
                chineseLeft << where + QStringLiteral(" -> ") + translation;
        }
    }
    // A parse error ends the loop too, so without this check a broken file would pass with the
    // messages read up to there.
    ASSERT_FALSE(ts.hasError()) << ts.errorString().toStdString();
    // Keeps the empty lists below from passing just because hardly anything was read.
    EXPECT_GT(messages, 500);
    EXPECT_TRUE(untranslated.isEmpty()) << "No English translation (run scripts/update-translations and translate):\n"
                                        << untranslated.join(u'\n').toStdString();
    EXPECT_TRUE(badPlaceholders.isEmpty()) << "Placeholders differ:\n" << badPlaceholders.join(u'\n').toStdString();
    EXPECT_TRUE(chineseLeft.isEmpty()) << "Chinese left in English:\n" << chineseLeft.join(u'\n').toStdString();
}

TEST(Translations, EveryChineseLiteralOfTheSourcesGoesThroughTheTranslator)
{
    // Texts that are Chinese on purpose and never pass the translator: lines
    // for the console or a log file, stored values, the assistant's reply
    // format, a language's own name.
    const std::set<std::pair<QString, QString>> notShown = {
        {QStringLiteral("src/core/common/util/error_log.cpp"), QStringLiteral("\"日志已写入: \"")},
        {QStringLiteral("src/core/common/util/error_log.cpp"), QStringLiteral("\"写入日志时出错: \"")},
        {QStringLiteral("src/core/common/util/error_log.cpp"), QStringLiteral("\"写入日志时出错: unknown error\"")},
        {QStringLiteral("src/core/common/util/common_util.cpp"), QStringLiteral("\"日期格式化出错: invalid date-time\"")},
        {QStringLiteral("src/core/common/util/common_util.cpp"), QStringLiteral("\"源文件不存在: \"")},
        {QStringLiteral("src/core/common/util/common_util.cpp"), QStringLiteral("\"复制文件时发生错误: cannot replace \"")},
        {QStringLiteral("src/core/common/util/common_util.cpp"), QStringLiteral("\"复制文件时发生错误: \"")},
        {QStringLiteral("src/core/common/util/common_util.cpp"), QStringLiteral("\"文件已成功复制到: \"")},
        {QStringLiteral("src/core/storage/store_folder.cpp"), QStringLiteral("\"持久化文件目录: \"")},
        {QStringLiteral("src/core/session/monitor/session_monitor.cpp"), QStringLiteral("\"获取系统运行时间异常 \"")},
        {QStringLiteral("src/core/session/monitor/session_monitor.cpp"), QStringLiteral("\"获取磁盘占用异常 \"")},
        {QStringLiteral("src/core/session/monitor/session_monitor.cpp"), QStringLiteral("\"获取 CPU 信息失败: \"")},
        {QStringLiteral("src/core/session/monitor/session_monitor.cpp"), QStringLiteral("\"获取占用cpu最高的5个进程 \"")},
        {QStringLiteral("src/core/logic/term/term_recorder.cpp"), QStringLiteral("\"\\n\\u23F9\\uFE0F ---- 清屏/重置命令触发（检测到控制序列: \"")},
        {QStringLiteral("src/core/logic/term/term_recorder.cpp"), QStringLiteral("\"）----\\n\\n\"")},
        {QStringLiteral("src/core/logic/command_hints/term_hints.cpp"), QStringLiteral("\"(<结果>\\s*(\\{[\\s\\S]*?\\})\\s*</结果>)\"")},
        {QStringLiteral("src/api/assistant.cpp"), QStringLiteral("\"<结果>\"")},
        {QStringLiteral("src/api/assistant.cpp"), QStringLiteral("\"</结果>\"")},
        // orvane-server has no translator: its code mail says it in both languages.
        {QStringLiteral("src/server/mailer.cpp"), QStringLiteral("\"您的 Orvane 验证码是 %4，10 分钟内有效。\\r\\n\"")},
        {QStringLiteral("src/core/logic/config/settings.h"), QStringLiteral("\"默认\"")},
        {QStringLiteral("src/core/logic/config/config_catalogue.cpp"), QStringLiteral("\"中文\"")},
        // Shown before the store (and so the language setting) can be read.
        {QStringLiteral("src/app/main.cpp"), QStringLiteral("\"另一个 Orvane 正在使用存储目录 %1，请先关闭它。\\n\"")},
    };
    // The $ ties the call to the literal. After translate( or QT_TRANSLATE_NOOP( a quoted context
    // and a comma must come first, while tr( and QT_TR_NOOP( take the text at once. So
    // translate("MenuPage", matches and QStringLiteral( does not.
    static const QRegularExpression translated(QStringLiteral(
        R"((\b(QCoreApplication::|qApp->)?translate\s*\(\s*"[^"]*"\s*,|\bQT_TRANSLATE_NOOP\s*\(\s*"[^"]*"\s*,|\bQT_TR_NOOP\s*\(|\btr\s*\()\s*$)"));
    QStringList bare;
    QDirIterator it(sourceDir() + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        // The extra 1 drops the slash, leaving paths such as src/app/main.cpp, the form used in
        // notShown.
        const QString relative = path.mid(sourceDir().size() + 1);
        for (const Literal& literal : literalsOf(QString::fromUtf8(file.readAll()))) {
            // An exemption holds for one file and one exact spelling, so the same text in another
            // file, or a reworded one, is reported again.
            if (!hasHan(literal.text) || notShown.count({relative, literal.text}))
                continue;
            if (!translated.match(literal.before).hasMatch())
                bare << QStringLiteral("%1:%2: %3").arg(relative).arg(literal.line).arg(literal.text);
        }
    }
    // Guards against a wrong folder, where no file would be scanned and the test would pass with
    // nothing checked.
    EXPECT_GT(files, 100);
    EXPECT_TRUE(bare.isEmpty()) << "Chinese texts outside tr/translate/QT_TRANSLATE_NOOP:\n"
                                << bare.join(u'\n').toStdString();
}

TEST(Translations, TheLiteralScanSeesThroughCommentsContinuationsAndRawStrings)
{
    const QString code = QStringLiteral(
        "// \"注释\"\n"
        "f(QCoreApplication::translate(\"C\", \"第一\"\n"
        "                                \"第二\"));\n"
        "g(QStringLiteral(\"裸露\")); /* \"也是注释\" */\n"
        "h(R\"x(原始\"字符)x\");\n"
        "char q = '\"'; k(\"后面\");\n");
    QStringList judged;
    // A shorter pattern than the one used on the real sources, since translate is the only
    // translating call in the sample.
    static const QRegularExpression translated(QStringLiteral(R"(translate\s*\(\s*"[^"]*"\s*,\s*$)"));
    for (const Literal& literal : literalsOf(code)) {
        // Drops the context "C", which is a literal as well but has no Chinese in it. Passing both
        // values to one arg() call keeps a % sign in the text from being filled in by the second.
        if (hasHan(literal.text))
            judged << QStringLiteral("%1 %2 %3").arg(literal.line).arg(literal.text, translated.match(literal.before).hasMatch() ? QStringLiteral("ok") : QStringLiteral("bare"));
    }
    EXPECT_EQ(judged, (QStringList{QStringLiteral("2 \"第一\" ok"), QStringLiteral("3 \"第二\" ok"),
                                   QStringLiteral("4 \"裸露\" bare"), QStringLiteral("5 \"x(原始\"字符)x\" bare"),
                                   QStringLiteral("6 \"后面\" bare")}));
}

TEST(Translations, TheInstalledTranslatorFollowsTheLanguage)
{
    platform::Registry::instance().clearForTesting();
    // Fetched after the clear and not used past the second one, so the test does not depend on the
    // object surviving a clear.
    core::Messages& messages = core::Messages::instance();
    int changes = 0;
    struct Counter : QObject {
        int* changes;
        explicit Counter(int* c) : changes(c) {}
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            // A filter on the application object also sees events sent to other objects, so the
            // receiver is checked to count each change once.
            if (watched == QCoreApplication::instance() && event->type() == QEvent::LanguageChange)
                ++*changes;
            // Returning false lets the event go on to its receiver; the filter only counts.
            return false;
        }
    } counter(&changes);
    QCoreApplication::instance()->installEventFilter(&counter);
    const auto shown = [] { return QCoreApplication::translate("MenuPage", "主机列表"); };
    struct Step {
        QLocale locale;
        const char* expected;
        int changes;
    };
    // The counts are running totals. British English to French stays at 1 because the English
    // translator remains in place; going back to Chinese raises the total to 2, and English again
    // to 3.
    const Step steps[] = {
        {QLocale(QLocale::Chinese, QLocale::China), "主机列表", 0}, // the sources' language: nothing to install
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "Hosts", 1},
        {QLocale(QLocale::French, QLocale::France), "Hosts", 1}, // any other language is English
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "主机列表", 2},
        {QLocale(QLocale::English, QLocale::UnitedStates), "Hosts", 3},
    };
    for (const Step& step : steps) {
        messages.setLocale(step.locale);
        QCoreApplication::sendPostedEvents(); // LanguageChange is posted
        EXPECT_EQ(shown(), QString::fromUtf8(step.expected)) << step.locale.name().toStdString();
        EXPECT_EQ(changes, step.changes) << step.locale.name().toStdString();
        // The locale is kept even when the translator does not change, as in the step to French.
        EXPECT_EQ(messages.locale.value(), step.locale);
    }
    platform::Registry::instance().clearForTesting(); // removes the translator
    QCoreApplication::sendPostedEvents();
    // With the translator gone, translate() falls back to the source text, which is Chinese.
    EXPECT_EQ(shown(), QStringLiteral("主机列表"));
    QCoreApplication::instance()->removeEventFilter(&counter);
}

TEST(Translations, TheLanguageSettingChoosesTheLocale)
{
    // A locale that is neither Chinese nor English shows that System hands it back unchanged. The
    // English case starts from a Chinese system locale instead, so its result cannot come from
    // there.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(core::interfaceLocale(core::InterfaceLanguage::System, german), german);
    EXPECT_EQ(core::interfaceLocale(core::InterfaceLanguage::Chinese, german).language(), QLocale::Chinese);
    EXPECT_EQ(core::interfaceLocale(core::InterfaceLanguage::English, QLocale(QLocale::Chinese)).language(),
              QLocale::English);
}
