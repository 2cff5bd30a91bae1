// Snippet placeholders: how they are found in code and how typed values
// replace them.
#include "core/logic/command/command_params.h"

#include <gtest/gtest.h>

using namespace orvane;
using core::CodeParam;
using core::CommandParams;

namespace {

/// A placeholder as "start-end:name".
QStringList described(const QList<CodeParam>& params)
{
    QStringList out;
    for (const CodeParam& p : params) {
        out << QStringLiteral("%1-%2:%3").arg(p.start).arg(p.end).arg(p.paramName);
        EXPECT_EQ(p.content, QStringLiteral("{[$") + p.paramName + QStringLiteral("]}"));
    }
    return out;
}

struct ExtractCase {
    const char* what;
    QString code;
    QStringList found;
};

} // namespace

TEST(CommandParams, FindsEveryPlaceholderInOrderOfAppearance)
{
    const QList<ExtractCase> cases{
        {"no placeholder", QStringLiteral("ls -la /tmp"), {}},
        {"the default snippet", QStringLiteral("ps -rf | grep {[$进程名称]}"), {"14-23:进程名称"}},
        {"a name used twice gives two elements", QStringLiteral("a {[$x]} b {[$x]}"), {"2-8:x", "11-17:x"}},
        {"an empty name", QStringLiteral("echo {[$]}"), {"5-10:"}},
        {"never across a line break", QStringLiteral("{[$a\n]} {[$b\r\n]} {[$c]}"), {"17-23:c"}},
        {"nor across a Unicode line separator", QStringLiteral("{[$a\u2028]}"), {}},
        {"nested: the shortest run up to the first close",
         QStringLiteral("{[${[$x]}]}"), {"0-9:{[$x"}},
        {"an unmatched open takes the next close", QStringLiteral("{[$a {[$b]}"), {"0-11:a {[$b"}},
        {"an unmatched close is text", QStringLiteral("x]} {[$y]}"), {"4-10:y"}},
        {"other brackets are text", QStringLiteral("{[x]} {$y} [$z]} {[$ok]}"), {"17-24:ok"}},
        {"offsets in UTF-16 units", QStringLiteral("😀 {[$名]}"), {"3-9:名"}},
        {"several, next to each other", QStringLiteral("{[$a]}{[$b]}"), {"0-6:a", "6-12:b"}},
    };
    for (const ExtractCase& c : cases)
        EXPECT_EQ(described(CommandParams::extractSpecialParams(c.code)), c.found) << c.what;
}

TEST(CommandParams, DistinctParamsKeepTheFirstOfEachPlaceholder)
{
    EXPECT_EQ(described(CommandParams::distinctParams(QStringLiteral("{[$b]} {[$a]} {[$b]} {[$a]} {[$c]}"))),
              (QStringList{"0-6:b", "7-13:a", "28-34:c"}));
}

TEST(CommandParams, FillReplacesEachPlaceholderOnceWithItsLiteralValue)
{
    const QString x = QStringLiteral("{[$x]}");
    const QString y = QStringLiteral("{[$y]}");
    struct FillCase {
        const char* what;
        QString code;
        QHash<QString, QString> values;
        QString sent;
    };
    const QList<FillCase> cases{
        {"the example", QStringLiteral("mkdir {[$文件夹名称]}"), {{QStringLiteral("{[$文件夹名称]}"), QStringLiteral("tmp")}},
         QStringLiteral("mkdir tmp")},
        {"a repeated placeholder takes the one value everywhere", QStringLiteral("cp {[$x]} {[$x]}.bak"),
         {{x, QStringLiteral("a.conf")}}, QStringLiteral("cp a.conf a.conf.bak")},
        {"an empty value removes the placeholder", QStringLiteral("grep {[$x]} f"), {{x, QString()}},
         QStringLiteral("grep  f")},
        {"a placeholder without a value stays", QStringLiteral("{[$x]} {[$y]}"), {{x, QStringLiteral("1")}},
         QStringLiteral("1 {[$y]}")},
        {"a value that looks like another placeholder is not filled again", QStringLiteral("{[$x]} {[$y]}"),
         {{x, y}, {y, QStringLiteral("2")}}, QStringLiteral("{[$y]} 2")},
        {"a value that looks like its own placeholder", QStringLiteral("echo {[$x]}"), {{x, x}},
         QStringLiteral("echo {[$x]}")},
        {"a value with half a placeholder does not join the text after it", QStringLiteral("{[$x]}a]}"),
         {{x, QStringLiteral("{[$")}}, QStringLiteral("{[$a]}")},
        {"nested placeholder text is replaced as one", QStringLiteral("{[${[$x]}]}"),
         {{QStringLiteral("{[${[$x]}"), QStringLiteral("v")}, {x, QStringLiteral("never")}}, QStringLiteral("v]}")},
        {"non-ASCII values and text around them", QStringLiteral("echo 「{[$名字]}」"),
         {{QStringLiteral("{[$名字]}"), QStringLiteral("王小明 😀")}}, QStringLiteral("echo 「王小明 😀」")},
        {"shell characters stay text", QStringLiteral("echo {[$x]}"), {{x, QStringLiteral("$(rm -rf ~); `id`")}},
         QStringLiteral("echo $(rm -rf ~); `id`")},
        {"line breaks in the code stay, in the value go", QStringLiteral("a\r\n{[$x]}\nb"),
         {{x, QStringLiteral("1\r\n2\t3\x1b[201~\x03")}}, QStringLiteral("a\r\n123[201~\nb")},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(CommandParams::fill(c.code, c.values), c.sent) << c.what;
}

TEST(CommandParams, PlainValueDropsEveryControlCharacterAndKeepsTheRest)
{
    EXPECT_EQ(CommandParams::plainValue(QStringLiteral("a\tb\nc\rd\x7f" "e\u0085f\u2028g\u2029h\x1b")),
              QStringLiteral("abcdefgh"));
    EXPECT_EQ(CommandParams::plainValue(QStringLiteral("名 😀 é ~!@#$%^&*()")), QStringLiteral("名 😀 é ~!@#$%^&*()"));
}
