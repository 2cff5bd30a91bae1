#pragma once

#include "core/session/monitor/file_system_data.h"

#include <QWidget>

class QVariantAnimation;

namespace orvane::view {

/// The disk card of the monitor view: a header with the root file system's
/// use, then per file system a level dot, its mount point, used and total
/// sizes and a bar in the level colour. Without a root file system it says
/// "No storage information".
class StorageInfoCard : public QWidget {
    Q_OBJECT
public:
    explicit StorageInfoCard(QWidget* parent = nullptr);

    void setData(const core::FileSystemData& data);
    const core::FileSystemData& data() const { return m_data; }
    /// Whether the card shows file systems (false: the empty box).
    bool hasStorage() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {100, 100}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    core::FileSystemData m_data;
    double m_progress = 1;  // grows the bars from 0 when the figures change
    QVariantAnimation* m_animation;
};

} // namespace orvane::view
