#pragma once
// Follows one file on disk for a view that shows it: tells when the file is no longer the one last
// shown (written anew, replaced, removed or made, by this process or another, or a folder on its way
// renamed, removed or put back). A burst of changes is told once, a moment after it.
#include <functional>
#include <string>
#include <vector>

#include <QObject>

#include "base/atomic_file.h"

class QFileSystemWatcher;

// The folders on the way to `path`, the one that holds it first, up to the root. A folder renamed
// or removed tells nothing of itself: the one above it does.
std::vector<std::string> FoldersOnTheWay(const std::string& path);
// Follows each folder of `folders` that is there, and no longer one that is gone (one made again
// under its name is another).
void FollowFolders(QFileSystemWatcher* watcher, const std::vector<std::string>& folders);
class QTimer;

class FileWatch : public QObject
{
public:
    // `changed` shows the file anew (through Watch); it answers false when it cannot now, and is
    // asked again a moment later.
    FileWatch(QObject* parent, std::function<bool()> changed);

    // From now on the file at `path` (nothing when empty), as it stands now: the one shown.
    void Watch(const std::string& path);
    // Whether the file on disk is no longer the one last shown.
    bool OtherThanShown() const;

private:
    void Check();
    // The file, and every folder on its way.
    void WatchFile();

    QFileSystemWatcher* watcher_ = nullptr;
    QTimer* settle_ = nullptr;
    std::function<bool()> changed_;
    std::string path_;
    FileIdentity shown_;
    bool folderShown_ = false;  // whether the file's folder was there (a file not there is told by it)
    unsigned watched_ = 0;  // counts the calls of Watch
};

// Follows several files for one view (the positions a shown output rests on): tells when one of
// them is no longer as it stood when the list was given (each file as FileWatch follows it, `changed`
// answering false when it cannot look now).
class FilesWatch : public QObject
{
public:
    FilesWatch(QObject* parent, std::function<bool()> changed);

    // From now on these files, as they stand now (none when empty).
    void Watch(const std::vector<std::string>& paths);

private:
    std::function<bool()> changed_;
    std::vector<FileWatch*> watches_;
};
