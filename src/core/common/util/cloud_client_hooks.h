#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <functional>
#include <optional>

namespace orvane::core {

/// Where the catalogue services hand over to the cloud client.
///
/// The cloud client fills these in when it is created, before it asks for
/// the services; until then each is empty and the service skips the call.
/// The services never see the client itself, so wiring it changes none of
/// them.
class CloudClientHooks {
public:
    /// Handles one reply of a cloud request: the envelope (`success`,
    /// `code`, `message`, `data`), or null when the request failed.
    using ReplyHandler = std::function<void(const nlohmann::ordered_json& reply)>;

    /// Starts the encrypted backup upload without waiting for it. Its
    /// outcome is the client's business (toasts, logs), never the caller's.
    /// Called by the automatic sync check (`autoSyncCloud`).
    std::function<void()> startAutoUpload;

    /// Sends the account request (GET /user) and calls the handler with the
    /// reply when it arrives. Called by `UserServiceLogic::fetchUser`.
    std::function<void(ReplyHandler)> requestUser;

    /// Sends the newest-notice request (GET /notice/new) and calls the
    /// handler with the reply when it arrives. Called when the side menu starts.
    std::function<void(ReplyHandler)> requestNotice;

    /// Handles the text of an answer, or nothing when the request failed.
    using TextHandler = std::function<void(const std::optional<QString>& text)>;

    /// Asks the assistant for one shell command (POST /ai/command with the
    /// form field `cmd`) and calls the handler with the answer's text when it
    /// arrives. Called by the terminal's hint popup.
    std::function<void(const QString& cmd, TextHandler)> requestCommand;

    /// Asks for the command market's categories (GET /command-class/list)
    /// and calls the handler with the reply when it arrives. Called by the
    /// snippets page before it offers a category for sharing.
    std::function<void(ReplyHandler)> requestCommandMarketClasses;

    /// Shares a snippet to the command market (POST /command with the JSON
    /// `body`: `title`, `content`, `share`, `classId`, `syncCommandId`) and
    /// calls the handler with the reply when it arrives. Called by the
    /// snippets page; the market reloads its list after a success.
    std::function<void(const nlohmann::ordered_json& body, ReplyHandler)> shareCommandMarket;

    /// Tells the command market that the local snippet `id` is no longer
    /// used (POST /command/unUse/<id>); its reply is not read. Called after
    /// the snippets page deleted a snippet.
    std::function<void(const QString& id)> unUseCommandMarket;

    /// Asks for the newest program version (GET /versions/0) and calls the
    /// handler with the reply (`data`: `versNum`, `downUrl`, `note`). Called
    /// by the settings page's update check.
    std::function<void(ReplyHandler)> requestNewVersion;

    /// Asks for the community groups (GET /groups_qrcode; `data`: a list of
    /// `id`, `name`, `url`, `type`, `state`) and for the partners (GET
    /// /friends; `data`: a list of `id`, `name`, `description`, `svgBlack`,
    /// `svgWhite`, `url`, `state`, `sort`). Called by the settings page.
    std::function<void(ReplyHandler)> requestGroupQrcodes;
    std::function<void(ReplyHandler)> requestFriends;

    /// The registered instance (created on first use).
    static CloudClientHooks& instance();
};

} // namespace orvane::core
