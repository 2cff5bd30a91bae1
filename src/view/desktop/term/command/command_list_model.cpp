/*
 * Holds the rows of the snippets list as one flat sequence of variants, each either a group or a
 * snippet copied from the snippet service. Any change to the service's lists, the browsed group or
 * the search text leads to a full rebuild inside a model reset, so rows are not patched one by
 * one. The row lookups tell the two kinds apart by returning null for the wrong one, and the role
 * data is built on them.
 */
#include "view/desktop/term/command/command_list_model.h"

#include "core/logic/command/command_service_logic.h"
#include "core/logic/command/command_state.h"
#include "core/logic/command/command_view_state.h"

#include <QRegularExpression>

namespace orvane::view {

// The first rebuild is called directly because the lists may already be filled, in which case no
// change signal would follow.
CommandListModel::CommandListModel(QObject* parent) : QAbstractListModel(parent)
{
    auto& service = core::CommandServiceLogic::instance();
    auto& view = core::CommandViewState::instance();
    for (platform::ObservableBase* source : std::initializer_list<platform::ObservableBase*>{
             &service.state().commands, &service.state().commandGroups, &view.currentGroupId})
        connect(source, &platform::ObservableBase::changed, this, &CommandListModel::rebuild);
    rebuild();
}

// Unchanged text returns early, since a reset would drop the current row of an attached view. The
// raw text is compared, so an added trailing space still rebuilds, with the same trimmed result.
void CommandListModel::setSearchText(const QString& text)
{
    if (text == m_search)
        return;
    m_search = text;
    rebuild();
}

void CommandListModel::rebuild()
{
    auto& service = core::CommandServiceLogic::instance();
    const bool topLevel = core::CommandViewState::instance().currentGroupId.value() == QLatin1String("0");
    const QString needle = m_search.trimmed();
    // The reset brackets the whole refill. Pointers handed out earlier by `groupAt` and
    // `snippetAt` dangle once the rows are cleared.
    beginResetModel();
    m_rows.clear();
    if (needle.isEmpty()) {
        if (topLevel) {
            for (const core::CommandGroupModel& group : service.state().commandGroups)
                m_rows.append(group);
        }
        for (const core::CommandModel& snippet : service.state().commands)
            m_rows.append(snippet);
    } else {
        // A search looks through every group, so a snippet is found wherever it is kept.
        for (const core::CommandGroupModel& group : service.state().commandGroups) {
            if (group.name.contains(needle, Qt::CaseInsensitive))
                m_rows.append(group);
        }
        // Searches all snippets rather than the loaded ones of the browsed group, and matches code
        // as well as names: "LS" finds a snippet named "files" whose code is "ls -la".
        for (const core::CommandModel& snippet : service.listAllCommands()) {
            if (snippet.name.contains(needle, Qt::CaseInsensitive) || snippet.code.contains(needle, Qt::CaseInsensitive))
                m_rows.append(snippet);
        }
    }
    endResetModel();
}

// Asks the service's lists, not the rows: a search without hits leaves zero rows but is not an
// empty catalogue, nor is an empty group while any group exists.
bool CommandListModel::catalogueEmpty() const
{
    const auto& state = core::CommandServiceLogic::instance().state();
    return state.commandGroups.isEmpty() && state.commands.isEmpty() && m_search.trimmed().isEmpty();
}

// Null means either a row out of range or a snippet row. The pointer leads into the rows, so copy
// the group before anything that may rebuild them.
const core::CommandGroupModel* CommandListModel::groupAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return std::get_if<core::CommandGroupModel>(&m_rows.at(row));
}

const core::CommandModel* CommandListModel::snippetAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return std::get_if<core::CommandModel>(&m_rows.at(row));
}

int CommandListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// An invalid index has row -1, so both lookups give null and the result is an empty value.
QVariant CommandListModel::data(const QModelIndex& index, int role) const
{
    if (const core::CommandGroupModel* group = groupAt(index.row())) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return group->name;
        case KindRole:
            return int(Kind::Group);
        case IdRole:
            return group->id;
        default:
            return {};
        }
    }
    if (const core::CommandModel* snippet = snippetAt(index.row())) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return snippet->name;
        case Qt::ToolTipRole:
            return snippet->code;
        case CodeRole:
            return oneLine(snippet->code);
        case KindRole:
            return int(Kind::Snippet);
        case IdRole:
            return snippet->id;
        default:
            return {};
        }
    }
    return {};
}

QString CommandListModel::oneLine(const QString& code)
{
    // The `+` turns a run of breaks into one space, so "a\r\n\nb" becomes "a b" and not "a   b".
    // Indentation after a break is kept.
    static const QRegularExpression breaks(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]+"));
    QString line = code;
    line.replace(breaks, QStringLiteral(" "));
    return line;
}

} // namespace orvane::view
