#include "ui_framework/file_watch.h"

#include <sys/stat.h>

#include <utility>

#include <QFile>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// Long enough for a writer's temporary file, its rename and its folder's flush to be one change.
constexpr int kSettleMs = 60;

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<std::string> FoldersOnTheWay(const std::string& path)
{
    std::vector<std::string> folders;
    std::string rest = path;
    while (rest.size() > 1 && rest.back() == '/')
        rest.pop_back();
    for (size_t slash = rest.rfind('/'); slash != std::string::npos && !rest.empty(); slash = rest.rfind('/')) {
        rest = slash == 0 ? "/" : rest.substr(0, slash);
        folders.push_back(rest);
        if (rest == "/")
            break;
    }
    if (folders.empty() && !path.empty() && path[0] != '/')
        folders.push_back(".");
    return folders;
}

void FollowFolders(QFileSystemWatcher* watcher, const std::vector<std::string>& folders)
{
    const QStringList followed = watcher->directories();
    QStringList gone, added;
    for (const std::string& folder : folders) {
        const QString name = QFile::decodeName(QByteArray::fromStdString(folder));
        const bool there = IsFolder(folder);
        if (followed.contains(name) && !there)
            gone << name;
        else if (!followed.contains(name) && there)
            added << name;
    }
    if (!gone.isEmpty())
        watcher->removePaths(gone);
    if (!added.isEmpty())
        watcher->addPaths(added);
}

FileWatch::FileWatch(QObject* parent, std::function<bool()> changed) : QObject(parent), changed_(std::move(changed))
{
    watcher_ = new QFileSystemWatcher(this);
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    // A file written in place is told by its own watch; one renamed over it, made or removed, by
    // its folder's.
    connect(watcher_, &QFileSystemWatcher::fileChanged, settle_, qOverload<>(&QTimer::start));
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this](const QString& folder) {
        // A folder further up (the temporary folder, the home folder) may change all the time: its
        // changes are looked at once a moment, never put off by the next one.
        const std::vector<std::string> way = FoldersOnTheWay(path_);
        if (way.empty() || folder == QFile::decodeName(QByteArray::fromStdString(way.front())) || !settle_->isActive())
            settle_->start();
    });
    connect(settle_, &QTimer::timeout, this, [this] { Check(); });
}

void FileWatch::Watch(const std::string& path)
{
    ++watched_;
    shown_ = path.empty() ? FileIdentity() : FileIdentityOf(path);
    folderShown_ = !path.empty() && IsFolder(FoldersOnTheWay(path).front());
    if (path != path_) {
        path_ = path;
        if (!watcher_->files().isEmpty())
            watcher_->removePaths(watcher_->files());
        if (!watcher_->directories().isEmpty())
            watcher_->removePaths(watcher_->directories());
    }
    WatchFile();
}

bool FileWatch::OtherThanShown() const
{
    return !path_.empty() &&
           (!(FileIdentityOf(path_) == shown_) || IsFolder(FoldersOnTheWay(path_).front()) != folderShown_);
}

void FileWatch::WatchFile()
{
    if (path_.empty())
        return;
    // A folder on the way renamed away is followed no more under its name, and one put back is
    // followed again.
    FollowFolders(watcher_, FoldersOnTheWay(path_));
    // The watch of a file ends with the file it named: the one now under its name is watched anew.
    const QString file = QString::fromStdString(path_);
    if (FileIdentityOf(path_).exists && !watcher_->files().contains(file))
        watcher_->addPath(file);
}

void FileWatch::Check()
{
    if (path_.empty())
        return;
    WatchFile();
    if (!OtherThanShown())
        return;
    const FileIdentity now = FileIdentityOf(path_);
    const unsigned watched = watched_;
    if (!changed_())
        settle_->start();
    else if (watched_ == watched) {
        // Not shown now (not in sight): the next change is told again.
        shown_ = now;
        folderShown_ = IsFolder(FoldersOnTheWay(path_).front());
    }
}

FilesWatch::FilesWatch(QObject* parent, std::function<bool()> changed) : QObject(parent), changed_(std::move(changed)) {}

void FilesWatch::Watch(const std::vector<std::string>& paths)
{
    // Let go later: this may be called while one of them tells of a change.
    while (watches_.size() > paths.size()) {
        watches_.back()->Watch(std::string());
        watches_.back()->deleteLater();
        watches_.pop_back();
    }
    while (watches_.size() < paths.size())
        watches_.push_back(new FileWatch(this, [this] { return changed_(); }));
    for (size_t i = 0; i < paths.size(); ++i)
        watches_[i]->Watch(paths[i]);
}
