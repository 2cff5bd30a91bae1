#pragma once

#include <QByteArray>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace orvane::core {
class TermModel;
}

namespace orvane::view {

/// What a drag out of the file browser carries: remote files and folders
/// of a session, fetched when the drop target first asks for them. A drop
/// reads the bytes at once, and the desktop's drag and drop cannot tell the
/// target's folder in advance, so each entry is downloaded (as by the
/// "Download" action, shown in the transfer panel) into a private staging
/// folder, and only entries that arrived whole are offered, as local files.
/// The staging folders live as long as the program: a file manager may copy
/// from them after the drop has ended.
class RemoteDragData : public QMimeData {
    Q_OBJECT
public:
    struct Entry {
        QByteArray remotePath;
        bool folder = false;
    };

    RemoteDragData(core::TermModel* session, QList<Entry> entries);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    /// True when this drag came from the browser itself (no upload of it).
    static bool isRemote(const QMimeData* data);

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QList<QUrl> fetch() const;

    QPointer<core::TermModel> m_session;
    QList<Entry> m_entries;
    mutable bool m_fetched = false;
    mutable QList<QUrl> m_urls;
};

} // namespace orvane::view
