// orvane-cli store: dumps boxes as JSON lines and imports records from JSON.
#include "cli/cli_command.h"

#include "core/model/record_adapters.h"
#include "core/model/record_catalogue.h"
#include "core/model/record_format_error.h"
#include "core/storage/box.h"
#include "core/storage/box_file.h"
#include "core/storage/secret_codec.h"
#include "core/storage/store.h"
#include "platform/protect/secret_protector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace orvane;
using nlohmann::ordered_json;

/// One failure that ends the command: one line on stderr, exit status 1.
struct Failure {
    // Printed after the "orvane-cli store: " prefix, so the text carries neither a prefix nor a
    // line break.
    QString message;
};

void printLine(FILE* out, const QString& text)
{
    std::fputs(text.toUtf8().constData(), out);
    std::fputc('\n', out);
}

// An empty `box` stands for a missing --box, which dump takes as every box in the folder and
// import refuses.
struct Options {
    QString dir;
    QString box;
    bool revealSecrets = false;
    QStringList positional;
};

// Reads the arguments in one pass and throws Failure at the first bad one. Options and plain
// arguments may come in any order, and a repeated option keeps its last value. With `allowReveal`
// false, --reveal-secrets falls through to the unknown option error, which is how import refuses
// it.
Options parse(const QStringList& args, bool allowReveal)
{
    Options options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Takes the next argument as the option's value and moves `i` onto it, so the loop does
        // not read the value again as an argument of its own.
        auto value = [&]() {
            if (i + 1 >= args.size())
                throw Failure{QStringLiteral("%1 needs a value").arg(arg)};
            return args[++i];
        };
        if (arg == QLatin1String("--dir"))
            options.dir = value();
        else if (arg == QLatin1String("--box"))
            options.box = value();
        else if (allowReveal && arg == QLatin1String("--reveal-secrets"))
            options.revealSecrets = true;
        else if (arg.startsWith(QLatin1String("--")))
            throw Failure{QStringLiteral("unknown option %1").arg(arg)};
        else
            options.positional.append(arg);
    }
    if (options.dir.isEmpty())
        throw Failure{QStringLiteral("--dir DIR is required")};
    // The lower-case form is checked, but `box` keeps the spelling typed; dump lowers it again
    // before it looks for the box.
    if (!options.box.isEmpty() && !core::Box::isValidName(options.box.toLower()))
        throw Failure{QStringLiteral("\"%1\" is not a valid box name").arg(options.box)};
    return options;
}

// Builds the codec for secret fields on the current user's protector. Both commands call this
// while constructing their store, so the record adapters are registered before any box is opened.
std::shared_ptr<const core::SecretCodec> secrets()
{
    core::registerRecordAdapters();
    return std::make_shared<const core::SecretCodec>(platform::SecretProtector::forCurrentUser());
}

/// Box names of the data files in `dir` (a lone compaction file counts).
QStringList boxesIn(const QString& dir)
{
    const QString data = QLatin1String(core::BoxFile::dataExtension);
    QStringList names;
    // Sorted by name, so a dump lists the boxes in a steady order.
    for (const QFileInfo& file : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
        const QString fileName = file.fileName();
        QString base;
        if (fileName.endsWith(data))
            base = fileName.chopped(data.size());
        else if (fileName.endsWith(data + QLatin1Char('c')))
            base = fileName.chopped(data.size() + 1);
        // A data file and its compaction file give the same base name; the duplicate test lists
        // that box once. A file named by the bare extension leaves an empty base and is dropped.
        if (!base.isEmpty() && core::Box::isValidName(base) && !names.contains(base))
            names.append(base);
    }
    return names;
}

int dump(const QStringList& args)
{
    const Options options = parse(args, true);
    if (!options.positional.isEmpty())
        throw Failure{QStringLiteral("unexpected argument %1").arg(options.positional.first())};
    if (!QFileInfo(options.dir).isDir())
        throw Failure{QStringLiteral("%1 is not a folder").arg(options.dir)};

    QStringList names;
    if (options.box.isEmpty()) {
        names = boxesIn(options.dir);
    } else {
        names = {options.box.toLower()};
        if (!boxesIn(options.dir).contains(names.first()))
            throw Failure{QStringLiteral("there is no box %1 in %2").arg(options.box, options.dir)};
    }

    // Read-only: a dump never changes a file, not even a damaged tail.
    core::Store store(options.dir, secrets(), nullptr, true);
    std::vector<std::shared_ptr<core::Box>> boxes;
    for (const QString& name : names) {
        QString error;
        std::shared_ptr<core::Box> box = store.openBox(name, &error);
        if (!box)
            throw Failure{error};
        boxes.push_back(box);
    }

    QStringList damage;
    for (const auto& box : boxes) {
        for (const core::StoreKey& key : box->keys()) {
            ordered_json line = ordered_json::object();
            line["box"] = box->name().toStdString();
            line["key"] = key.isInteger() ? ordered_json(key.toInteger()) : ordered_json(key.toText().toStdString());
            line["value"] = core::RecordCatalogue::toJson(*box->get(key), options.revealSecrets);
            printLine(stdout, QString::fromStdString(line.dump(-1, ' ', false, ordered_json::error_handler_t::replace)));
        }
        for (const QString& note : box->openingNotes())
            printLine(stderr, QStringLiteral("orvane-cli store: warning: %1").arg(note));
        if (!box->unreadDamage().isEmpty())
            damage.append(box->unreadDamage());
        if (box->recordsSetAside() > 0)
            damage.append(QStringLiteral("box %1: %2 records cannot be read and were left out")
                              .arg(box->name()).arg(box->recordsSetAside()));
    }
    std::fflush(stdout);
    if (!damage.isEmpty())
        throw Failure{damage.join(QStringLiteral("; "))};
    return 0;
}

// Reads and converts the whole file before opening the store, so bad JSON or a single bad record
// ends the command with nothing written. The records then go to the box in one putAll call.
int import(const QStringList& args)
{
    const Options options = parse(args, false);
    if (options.box.isEmpty())
        throw Failure{QStringLiteral("--box NAME is required")};
    if (options.positional.size() != 1)
        throw Failure{QStringLiteral("import takes one FILE")};
    const QString path = options.positional.first();

    const core::RecordKind* kind = core::RecordCatalogue::forBox(options.box);
    if (!kind) {
        QStringList known;
        for (const core::RecordKind& k : core::RecordCatalogue::kinds())
            known.append(k.boxName);
        throw Failure{QStringLiteral("box %1 holds no records; import takes one of: %2")
                          .arg(options.box, known.join(QStringLiteral(", ")))};
    }

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1: %2").arg(path, file.errorString())};
    const QByteArray text = file.readAll();
    ordered_json json;
    try {
        json = ordered_json::parse(text.constData(), text.constData() + text.size());
    } catch (const ordered_json::parse_error& e) {
        throw Failure{QStringLiteral("%1: bad JSON at byte %2: %3").arg(path).arg(e.byte).arg(QString::fromUtf8(e.what()))};
    }
    // A lone object is refused too; it has to be wrapped in an array.
    if (!json.is_array())
        throw Failure{QStringLiteral("%1: expected a JSON array of %2 objects").arg(path, kind->typeName)};

    core::StoreEntries entries;
    for (size_t i = 0; i < json.size(); ++i) {
        QString key;
        try {
            core::StoreValue value = kind->fromJson(json[i], &key);
            // Thrown inside the try so that the handler below adds the path and record number, as
            // it does for errors from fromJson.
            if (key.isEmpty())
                throw core::RecordFormatError("the key field is empty");
            // A later record with the same key replaces the earlier one, so the final count is of
            // distinct keys: three records, two of them sharing a key, are reported as 2.
            entries.insert_or_assign(core::StoreKey(key), std::move(value));
        } catch (const core::RecordFormatError& e) {
            // Records are counted from 0 in this message.
            throw Failure{QStringLiteral("%1: record %2: %3").arg(path).arg(i).arg(QString::fromUtf8(e.what()))};
        }
    }

    core::Store store(options.dir, secrets());
    QString error;
    // Opened under the catalogue's name for the box, not the spelling typed.
    const std::shared_ptr<core::Box> box = store.openBox(kind->boxName, &error);
    if (!box)
        throw Failure{error};
    const core::StoreStatus status = box->putAll(entries);
    if (!status)
        throw Failure{status.error()};
    printLine(stdout, QStringLiteral("imported %1 records into %2").arg(entries.size()).arg(box->name()));
    return 0;
}

/// Writes back what openings set aside: every intact frame of each box's
/// ".corrupt-" files, oldest file first; a file done is renamed ".salvaged".
int salvage(const QStringList& args)
{
    const Options options = parse(args, false);
    if (!options.positional.isEmpty())
        throw Failure{QStringLiteral("unexpected argument %1").arg(options.positional.first())};
    if (!QFileInfo(options.dir).isDir())
        throw Failure{QStringLiteral("%1 is not a folder").arg(options.dir)};
    // Opening a box sets a damaged tail aside first, so what the damage cut
    // is salvaged in the same run.
    core::Store store(options.dir, secrets());
    for (const QString& name : boxesIn(options.dir)) {
        QString error;
        if ((options.box.isEmpty() || name == options.box.toLower()) && !store.openBox(name, &error))
            throw Failure{error};
    }
    const QString marker = QStringLiteral(".corrupt-");
    std::map<QString, QStringList> sideFiles; // box → its side files in name (time) order
    for (const QString& name : QDir(options.dir).entryList(QDir::Files, QDir::Name)) {
        const qsizetype at = name.indexOf(marker);
        if (at <= 0 || name.endsWith(QLatin1String(".salvaged")))
            continue;
        const QString box = name.left(at);
        if (core::Box::isValidName(box) && (options.box.isEmpty() || box == options.box.toLower()))
            sideFiles[box].append(name);
    }
    if (sideFiles.empty()) {
        printLine(stdout, QStringLiteral("nothing to salvage in %1").arg(options.dir));
        return 0;
    }
    for (const auto& [name, files] : sideFiles) {
        QString error;
        const std::shared_ptr<core::Box> box = store.openBox(name, &error);
        if (!box)
            throw Failure{error};
        for (const QString& file : files) {
            const QString path = QDir(options.dir).filePath(file);
            QFile side(path);
            if (!side.open(QIODevice::ReadOnly))
                throw Failure{QStringLiteral("cannot read %1: %2").arg(path, side.errorString())};
            const std::optional<core::Box::Salvage> result = box->salvage(side.readAll(), &error);
            side.close();
            if (!result)
                throw Failure{QStringLiteral("%1: %2").arg(path, error)};
            for (const QString& unreadable : result->unreadable)
                printLine(stderr, QStringLiteral("orvane-cli store: %1: left out the frame at %2").arg(file, unreadable));
            if (!QFile::rename(path, path + QStringLiteral(".salvaged")))
                throw Failure{QStringLiteral("cannot rename %1 after its salvage").arg(path)};
            printLine(stdout, QStringLiteral("box %1: %2 records of %3 written back").arg(name).arg(result->applied).arg(file));
        }
    }
    return 0;
}

int storeCommand(const QStringList& args)
{
    try {
        const QString sub = args.value(0);
        if (sub == QLatin1String("dump"))
            return dump(args.mid(1));
        if (sub == QLatin1String("import"))
            return import(args.mid(1));
        if (sub == QLatin1String("salvage"))
            return salvage(args.mid(1));
        throw Failure{QStringLiteral("expected dump, import or salvage")};
    } catch (const Failure& failure) {
        printLine(stderr, QStringLiteral("orvane-cli store: %1").arg(failure.message));
        return 1;
    }
}

} // namespace

ORVANE_CLI_COMMAND(store, "store",
                   "store dump --dir DIR [--box NAME] [--reveal-secrets] | store import --dir DIR --box NAME FILE"
                   " | store salvage --dir DIR [--box NAME]",
                   storeCommand)
