#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// One round of keyboard-interactive questions from a server.
struct SshPromptInfo {
    struct Prompt {
        QString text;
        bool echo = false;  ///< the server says the answer may be shown
    };

    int hop = 0;  ///< 1-based jump host; 0 for the target
    QString name;
    QString instruction;
    QList<Prompt> prompts;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SshPromptInfo)
