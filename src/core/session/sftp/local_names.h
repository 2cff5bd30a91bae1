#pragma once

#include <QString>

namespace orvane::core {

/// Names of downloaded files on this machine.
class LocalNames {
public:
    /// `name` fit for a local file: every run of < > : " / \ | ? * and of
    /// control characters becomes one "_"; "", "." and ".." become "_".
    static QString sanitize(const QString& name);
    /// `name` inside `dir` when nothing of that name is there; else
    /// "stem (1).ext", "stem (2).ext" … — an existing file is never replaced.
    static QString unique(const QString& dir, const QString& name);
};

} // namespace orvane::core
