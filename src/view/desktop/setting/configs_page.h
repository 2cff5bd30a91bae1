#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QVBoxLayout;

namespace orvane::view {

/// The settings page: a scrolling column of cards — the settings of each
/// group (but "杂项"), the terminal colour schemes, custom highlighting, the
/// background, the community groups and partners from the cloud, and the
/// version with the update check. Reachable and usable by keyboard (Tab
/// through every control, arrows in the scheme tiles).
class ConfigsPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigsPage(QWidget* parent = nullptr);

private:
    QWidget* card(const QString& title, QVBoxLayout** body);
    void addCatalogue(QVBoxLayout* column);
    void addBackground(QVBoxLayout* column);
    void addCloudLists(QVBoxLayout* column);
    void fillQrCodes();
    void fillFriends();

    QVBoxLayout* m_qrCodes = nullptr;
    QVBoxLayout* m_friends = nullptr;
    QSlider* m_opacity = nullptr;
    QLabel* m_opacityLabel = nullptr;
};

} // namespace orvane::view
