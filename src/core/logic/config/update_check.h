#pragma once

#include "api/release_info.h"

#include <QString>

#include <optional>

namespace orvane::core {

/// What the update server's answer means for this build.
struct UpdateCheck {
    /// This build's number, compared with the server's `versNum`.
    static constexpr qint64 buildNumber = 17;

    enum class Verdict {
        /// No usable answer (the request failed, or `data` was malformed): say nothing.
        NoAnswer,
        /// This build is the newest.
        Latest,
        /// Newer, but the user chose to skip exactly this version.
        Skipped,
        /// Newer, offered with `downloadUrl` and `note`.
        Offer,
        /// Newer, but its download address is not https: refused.
        Refused,
    };

    Verdict verdict = Verdict::NoAnswer;
    qint64 versionNumber = 0;
    QString downloadUrl;
    QString note;

    /// Reads the newest release (nothing when the request failed) against
    /// the version the user skipped (0: none).
    static UpdateCheck decide(const std::optional<api::VersionInfo>& newest, qint64 skippedVersion);
    /// The downloaded file's name: from the version number, never from the
    /// address (which the server chooses), keeping only a known package suffix.
    static QString fileName(qint64 versionNumber, const QString& downloadUrl);
};

} // namespace orvane::core
