#pragma once

#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// Why a connection attempt failed.
struct SshError {
    enum class Kind {
        None,
        Socket,          ///< the connection could not be opened or broke
        Authentication,  ///< the server accepted none of the methods
        Timeout,         ///< a step of the attempt took longer than its time limit
        Other,           ///< host key refused, unreadable key, channel refused …
    };

    Kind kind = Kind::None;
    QString message;
    int hop = 0;  ///< 1-based jump host the error belongs to; 0 for the target

    bool isError() const { return kind != Kind::None; }
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SshError)
