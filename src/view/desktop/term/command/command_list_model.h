#pragma once

#include "core/model/command_group_model.h"
#include "core/model/command_model.h"

#include <QAbstractListModel>

#include <variant>

namespace orvane::view {

/// The rows of the snippets page: at the top level every snippet group,
/// then the snippets of the browsed group (inside a group its snippets
/// only). With a search text, the groups whose name and the snippets (of
/// every group) whose name or code contain it, ignoring case.
///
/// Rebuilds itself whenever the snippet service's lists or the browsed
/// group change.
class CommandListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, CodeRole, IdRole };
    enum class Kind { Group, Snippet };

    explicit CommandListModel(QObject* parent = nullptr);

    /// Filters the rows by `text` (empty: no filter).
    void setSearchText(const QString& text);
    QString searchText() const { return m_search; }

    /// True when there is neither a group nor a snippet to browse, so the
    /// page shows its empty state instead of the list.
    bool catalogueEmpty() const;

    const core::CommandGroupModel* groupAt(int row) const;
    const core::CommandModel* snippetAt(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    /// The code as one line: line breaks shown as spaces.
    static QString oneLine(const QString& code);

private:
    void rebuild();

    QString m_search;
    QList<std::variant<core::CommandGroupModel, core::CommandModel>> m_rows;
};

} // namespace orvane::view
