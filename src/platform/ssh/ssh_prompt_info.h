#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace orvane::platform {

/// How a question of the login is answered: with the answers, declined (the
/// login goes on with its next method), or cancelled (the attempt ends).
enum class SshPromptReply { Answered, Declined, Cancelled };

/// One round of questions of a login: keyboard-interactive questions from a
/// server, or the pass phrase of a stored key that is missing or wrong.
struct SshPromptInfo {
    struct Prompt {
        QString text;
        bool echo = false;  ///< the server says the answer may be shown
    };
    enum class Purpose {
        Server,         ///< the server's keyboard-interactive round
        KeyPassphrase,  ///< the pass phrase of a stored private key (one hidden prompt)
    };

    int hop = 0;  ///< 1-based jump host; 0 for the target
    Purpose purpose = Purpose::Server;
    /// For a pass phrase: the one given before (stored or typed) was wrong.
    bool retry = false;
    QString name;
    QString instruction;
    QList<Prompt> prompts;
};

} // namespace orvane::platform

Q_DECLARE_METATYPE(orvane::platform::SshPromptInfo)
