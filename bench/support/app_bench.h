#pragma once
// What the benchmarks that run the whole application share: the program
// started as a user starts it, a host with a stored key, waiting on the
// event loop, and the process figures read from /proc.

#include "core/model/host_model.h"
#include "core/session/term_model.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace orvane::view {
class MainWindow;
}

namespace orvane::bench {

/// Starts the application on the store in the current folder (services,
/// terminal wiring, the main window shown) and returns its window. With
/// `carouselSeen`, the what's-new carousel is recorded as seen first, as
/// after the user's first start.
std::unique_ptr<view::MainWindow> startApplication(bool carouselSeen);

/// Stores the unencrypted OpenSSH private key in `keyFile` as certificate
/// `certificateId` (once) and a host logging in with it; false (with the
/// reason printed) when either cannot be stored.
bool storeKeyHost(const core::HostModel& host, const QString& certificateId, const QString& keyFile);

/// Runs the event loop until `done` or `timeoutMs`; false on time-out.
bool spin(const std::function<bool()>& done, int timeoutMs);

/// Resident set size of a process in KiB (VmRSS), 0 when unknown.
long rssKiB(const QString& pid = QStringLiteral("self"));
/// Bytes handed out by malloc and not freed, in KiB (glibc's count over
/// all arenas; 0 where the allocator does not say).
long heapInUseKiB();
/// Threads of this process (/proc/self/status).
int threadCount();
/// Open file descriptors of this process (/proc/self/fd).
int openFdCount();
/// What this process's open file descriptors point at, with their counts:
/// "tcp STATE :LOCAL -> :REMOTE" (ports), "unix", "socket" (another kind),
/// "pipe", "anon_inode:[eventfd]" and the like, or the file's path.
QMap<QString, int> openFdKinds();
/// Resident KiB of this process by mapping: "[heap]", "[stack]",
/// "anonymous", "file NAME" and the like.
QMap<QString, long> rssByMapping();
/// The threads of this process by name (what `comm` says), with their counts.
QMap<QString, int> threadNames();
/// User and system CPU time of this process, in seconds.
double cpuSeconds();

/// True when one of the lines on the session's screen contains `text`.
bool screenShows(core::TermModel* session, const QString& text);
/// A prompt is usable once the session is connected and its shell printed "$".
bool hasPrompt(core::TermModel* session);

} // namespace orvane::bench
