#pragma once

#include <QSize>
#include <QWidget>

class QGridLayout;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace orvane::core {
class PictureFetch;
}

namespace orvane::view {

/// The settings page: a scrolling column of cards — the settings of each
/// group (but "杂项"), the terminal colour schemes, custom highlighting, the
/// background, the community groups (name above a 150 × 150 picture) and
/// partners (logo for the theme, name, description; the logo opens their
/// page) from the cloud, and the version with the update check and the
/// feedback page. Pictures load in the background and keep their
/// placeholder frame when they fail. Reachable and usable by keyboard (Tab
/// through every control, arrows in the scheme tiles, Enter on a logo).
class ConfigsPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigsPage(QWidget* parent = nullptr);

    /// The community groups' pictures and the partners' logo boxes.
    static constexpr int kGroupPicture = 150;
    static constexpr QSize kPartnerLogo{96, 48};

private:
    QWidget* card(const QString& title, QVBoxLayout** body);
    void addCatalogue(QVBoxLayout* column);
    void addBackground(QVBoxLayout* column);
    void addCloudLists(QVBoxLayout* column);
    void addFeedback(QVBoxLayout* body);
    /// Opens a web address from the server (http and https only), or says why not.
    static void openAddress(const QString& url);
    void fillQrCodes();
    void fillFriends();

    core::PictureFetch* m_pictures = nullptr;
    QGridLayout* m_qrCodes = nullptr;
    QVBoxLayout* m_friends = nullptr;
    QSlider* m_opacity = nullptr;
    QLabel* m_opacityLabel = nullptr;
};

} // namespace orvane::view
