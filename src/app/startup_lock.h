#pragma once

#include <QString>

namespace zephrune {

class DataFolderLock;
class MessageService;

// Decides at start, before any file of the data folder `folder` is read, whether this instance may
// use it, from its lock (data/lock/data_folder_lock.h):
// - held, or the lock cannot be made or written (a read-only folder, a file-size limit): go on (the
//   start then says that it runs without the lock: reportUnlockedDataFolder);
// - held by another running instance on this computer (one of a sandbox seen from outside named
//   by its number here and in its sandbox), or by a running program whose process cannot be
//   looked at from here and that holds the file locked: said, saying what could not be read (no
//   /proc of its own here, a /proc that hides other users' processes, another process-number
//   namespace, a lock whose writer could not read its namespace or of an earlier version), and
//   the start stops;
// - held on another computer (a data folder on a USB stick or a network drive whose program was
//   stopped there), by a process that cannot be looked at from here and that holds nothing locked
//   as seen from here (saying what is known of it: its namespace is not seen from here, or the
//   lock, of an earlier version, names no namespace or no start), a lock file that cannot be read
//   (empty or damaged), or an empty folder in its place: said, naming the hidden lock file (and the
//   other computer or the process), and the user is asked whether to take the lock over, No by
//   default; Yes takes it over and goes on, No stops; a take-over that cannot remove what stands
//   there says why (a running program holds it, a write-protected folder, whose writable copy the
//   user may open) and stops, and one that finds something else there now tells of that;
// - a folder that holds something, a FIFO, a device, a socket or a link to one in its place: said,
//   naming it, and the start stops; it is neither opened nor removed;
// - a place that cannot be looked at (the folder cannot be entered): said, naming the lock file
//   and the system's reason, and the start stops.
// Each message speaks both languages: the folder's language is not read yet, and is written to
// the standard error too, on one line. True: go on.
bool settleDataFolderLock(DataFolderLock& lock, const QString& folder, MessageService& messages);

// Gives the start's first messages (those of the lock, of a data folder that cannot be made) the
// scheme the data folder `folder` keeps: at night the application's night palette and the message
// service's night vision, so that no white box blinds the helmsman before the scheme is applied.
// The preferences are only read (the lock is not settled yet); a missing or unreadable file gives
// the day look, as at a first start. True: night.
bool applyStoredSchemeAtStart(const QString& folder, MessageService& messages);

} // namespace zephrune
