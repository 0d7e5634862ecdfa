#pragma once

#include <QString>

namespace zephrune {

class DataFolderLock;
class MessageService;

// Decides at start, before any file of the data folder `folder` is read, whether this instance may
// use it, from its lock (data/data_folder_lock.h):
// - held, or the lock cannot be made (a read-only folder): go on;
// - held by another running instance on this computer: said, and the start stops;
// - held on another computer (a data folder on a USB stick or a network drive whose program was
//   stopped there): said, with that computer's name and the hidden lock file, and the user is
//   asked whether to take the lock over, No by default; Yes takes it over and goes on, No stops.
// Each message speaks both languages: the folder's language is not read yet. True: go on.
bool settleDataFolderLock(DataFolderLock& lock, const QString& folder, MessageService& messages);

} // namespace zephrune
