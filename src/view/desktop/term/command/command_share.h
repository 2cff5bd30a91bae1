#pragma once

#include "core/cloud/cloud_service.h"

#include "core/model/command_model.h"

#include <nlohmann/json.hpp>

#include <QList>
#include <QPair>
#include <QWidget>

class QComboBox;
class QPushButton;

namespace orvane::view {

class NewDialog;

/// Shares a snippet to the command market: signed in only, after a
/// confirmation, into a category the user picks. The requests go through
/// the cloud client (`core::CloudService`); without one, the user is
/// told that the market cannot be reached, and nothing pretends to succeed.
class CommandShare : public QWidget {
    Q_OBJECT
public:
    /// A market category: id and name.
    using Category = QPair<qint64, QString>;

    /// Starts sharing `snippet`: the sign-in check, then the confirmation dialog.
    static void start(const core::CommandModel& snippet);
    /// The confirmation has been given: loads the categories and opens the
    /// category dialog (or says why it cannot).
    static void chooseCategory(const core::CommandModel& snippet);
    /// The categories of a category-list reply; nothing when the reply is
    /// missing, unsuccessful or malformed.
    static std::optional<QList<Category>> categoriesOf(const core::CloudAnswer<QList<api::MarketClass>>& answer);

    /// The category dialog ("命令分类") for `snippet`.
    CommandShare(const core::CommandModel& snippet, const QList<Category>& categories, QWidget* parent = nullptr);

    QComboBox* categoryField() const { return m_category; }
    QPushButton* okButton() const { return m_ok; }
    /// "确定": asks the market to take the snippet in the chosen category.
    void share();

signals:
    /// Emitted once the market took the snippet (the dialog closes).
    void shared();

private:
    core::CommandModel m_snippet;
    QComboBox* m_category;
    QPushButton* m_ok;
};

} // namespace orvane::view
