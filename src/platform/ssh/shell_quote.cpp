#include "platform/ssh/shell_quote.h"

namespace orvane::platform {

QByteArray ShellQuote::quote(const QByteArray& bytes)
{
    QByteArray quoted;
    quoted.reserve(bytes.size() + 2);
    quoted.append('\'');
    for (const char c : bytes) {
        if (c == '\'')
            quoted.append("'\\''");
        else
            quoted.append(c);
    }
    quoted.append('\'');
    return quoted;
}

} // namespace orvane::platform
