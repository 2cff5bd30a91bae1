#pragma once

namespace orvane::core {

/// The boxes of the program's store, by the names their owners open them with.
struct BoxNames {
    static constexpr const char* hosts = "hosts";
    static constexpr const char* groups = "groups";
    static constexpr const char* certificates = "certificates";
    static constexpr const char* commands = "commands";
    static constexpr const char* commandGroups = "commandGroups";
    static constexpr const char* forwards = "forwards";
    static constexpr const char* highlights = "highlights";
    static constexpr const char* notes = "notes";
    static constexpr const char* noteGroups = "note_groups";
    static constexpr const char* configs = "configs";
    static constexpr const char* user = "user";
    static constexpr const char* activeStatus = "activeStatus";
    static constexpr const char* settings = "settings";
};

} // namespace orvane::core
