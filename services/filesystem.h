#pragma once
// CFileSystem: files and folders on the Linux file system. Made on the stack, used and dropped; a
// search keeps its state in the object, every other operation works on its arguments alone.
//
// Paths use '/'. Name masks ('*' and '?') match names without regard to case, and "*.*" matches
// every name, with or without a dot. A symbolic link is never followed when folders are deleted or
// copied with their contents: the link itself is removed or copied. A file is never copied onto
// itself. No operation shows a message.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <string>
#include <vector>

#include "base/numtext.h"

// Attribute bits of entries, as the callers' masks use them. Folders carry FILE_ATTRIBUTE_DIRECTORY,
// other entries FILE_ATTRIBUTE_ARCHIVE; a name starting with '.' adds FILE_ATTRIBUTE_HIDDEN, an entry
// its owner cannot write FILE_ATTRIBUTE_READONLY, a symbolic link FILE_ATTRIBUTE_REPARSE_POINT (and
// counts as a file, whatever it points to).
inline constexpr unsigned FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr unsigned FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr unsigned FILE_ATTRIBUTE_SYSTEM = 0x04;
inline constexpr unsigned FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr unsigned FILE_ATTRIBUTE_ARCHIVE = 0x20;
inline constexpr unsigned FILE_ATTRIBUTE_NORMAL = 0x80;
inline constexpr unsigned FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
// Read-only, hidden, system, archive and normal: every entry but a plain folder.
inline constexpr unsigned kFileAttributeMask = 167;

// Kinds of drives, as Windows numbers them.
inline constexpr unsigned DRIVE_UNKNOWN = 0;
inline constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
inline constexpr unsigned DRIVE_REMOVABLE = 2;
inline constexpr unsigned DRIVE_FIXED = 3;
inline constexpr unsigned DRIVE_REMOTE = 4;
inline constexpr unsigned DRIVE_CDROM = 5;
inline constexpr unsigned DRIVE_RAMDISK = 6;

// One line of the mount table (/proc/self/mounts), its octal escapes ("\040") undone.
struct MountEntry
{
    std::string device;
    std::string point;
    std::string type;
};
std::vector<MountEntry> ParseMountTable(const std::string& text);
// The drive kind of a mounted file system by its type and mount point: network file systems are
// remote, iso9660 and udf CD-ROMs, tmpfs and ramfs RAM disks, vfat, exfat and ntfs below /media or
// /run/media removable, the disk file systems fixed; kernel and other pseudo file systems unknown.
unsigned DriveTypeOfMount(const std::string& type, const std::string& point);

struct CFileStatus
{
    std::time_t creationTime = 0;  // the birth time where the file system keeps one, else the change time
    std::time_t modificationTime = 0;
    std::time_t accessTime = 0;
    std::int64_t size = 0;
    std::uint8_t attribute = 0;  // the low byte of the attribute bits above
    std::string fullName;
};

class CFileSystem
{
public:
    CFileSystem();
    virtual ~CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // ---- what the rest of the system calls ----
    // True when a file or a folder exists under the path.
    bool FileExists(const std::string& path);
    // The text after the last '.' of the whole path, in lower case; empty when there is no '.', or
    // when the last '.' is the first or the last character.
    static std::string GetExtension(const std::string& path);
    // The entries matching the mask of the pattern in its folder, each as the pattern's folder part
    // followed by the name, in the file system's order; "." and ".." never. attributes 0 takes every
    // entry, otherwise an entry is taken when it shares a bit with attributes.
    StringArray FindFiles(const std::string& pattern, unsigned attributes);
    bool GetModificationTime(const std::string& path, std::time_t* time);
    // Sorts ascending in place by exchanges; equal texts keep no particular order.
    static void SortStringList(StringArray* list, bool caseSensitive);

    // ---- paths and folders ----
    std::string PathJoin(const std::string& folder, const std::string& name);
    std::string AppendChar(const std::string& text, char c);
    std::string GetFileName(const std::string& path);
    std::string GetNameWithoutExtension(const std::string& path);
    // Everything up to and including the last '/' (empty when there is none). There are no drives
    // here, so keepDrive changes nothing.
    std::string GetFolderPart(const std::string& path, bool keepDrive);
    // "/" for an absolute path, else empty (the root is the only drive).
    std::string GetDrivePart(const std::string& path);
    std::string ChangeExtension(const std::string& path, const std::string& ext);
    // The absolute form of a path, "." and ".." resolved by the text; the file need not exist.
    std::string GetFullPath(const std::string& path);
    // The absolute, resolved path of a folder (the current folder for an empty text); empty when it
    // is not a folder. The current folder stays as it was.
    std::string GetFullFolder(const std::string& folder);
    std::string GetCurrentDriveRoot();
    // One trailing '/' is removed, then the process's current folder is set.
    bool SetCurrentFolder(const std::string& path);
    bool SetCurrentFolderAsIs(const std::string& path);

    // ---- existence and status ----
    bool PathExists(const std::string& path);
    bool FolderExists(const std::string& folder);
    bool GetStatus(const std::string& path, CFileStatus* status);
    bool GetCreationTime(const std::string& path, std::time_t* time);
    bool GetAccessTime(const std::string& path, std::time_t* time);
    bool SetModificationTime(const std::string& path, std::time_t time);
    bool GetAttributes(const std::string& path, std::uint8_t* attributes);
    bool GetFileLength(const std::string& path, std::int64_t* size);
    // True when no file can be made (and removed again) in the folder.
    bool IsWriteProtected(const std::string& folder);

    // ---- searches ----
    // One step of a search: a non-empty pattern starts a new one, an empty one goes on. False and an
    // empty name at the end; otherwise true and the name, or an empty name for an entry that fails
    // the attribute test.
    bool FindEntry(std::string* name, const std::string& pattern, unsigned attributes);
    // The subfolders (not links to folders), as folder + "/" + name or as bare names.
    StringArray ListSubfolders(const std::string& folder, bool fullPath);
    // Appends FindFiles(pattern) to the list, and with recurse the same for the pattern's mask in
    // every subfolder, depth first.
    void FindFilesRecursive(const std::string& pattern, unsigned attributes, bool recurse, StringArray* list);
    std::int64_t GetFolderSize(const std::string& folder, const std::string& pattern, bool recurse);
    // Free and total bytes of the file system holding the path; -1 when the query fails.
    std::int64_t GetFreeDiskSpace(const std::string& path);
    std::int64_t GetTotalDiskSpace(const std::string& path);

    // ---- drives: the mounted file systems ----
    // The mount points of the file systems whose kind is known (QueryDriveType neither
    // DRIVE_UNKNOWN nor DRIVE_NO_ROOT_DIR), sorted, each once.
    static StringArray GetDriveList();
    // Whether the text is one of GetDriveList's mount points, exactly as written there.
    static bool IsValidDrive(const std::string& root);
    // The kind of the file system mounted at the mount point; DRIVE_NO_ROOT_DIR when nothing is
    // mounted exactly there.
    unsigned QueryDriveType(const std::string& root);
    // Makes a mount point of GetDriveList the current folder; false for anything else.
    bool ChangeDrive(const std::string& root);
    // The label of the file system mounted there, as the system lists it under /dev/disk/by-label;
    // empty when it has none or nothing is mounted there.
    std::string GetVolumeName(const std::string& root);

    // ---- copies, renames and deletions ----
    // Copies a file (content, permissions and modification time), overwriting the target; false when
    // the source cannot be read or is the target itself.
    bool CopyOneFile(const std::string& source, const std::string& target);
    bool CopyFiles(const std::string& pattern, const std::string& targetFolder, bool continueOnError,
                   unsigned attributes);
    // Copies a folder with its subfolders; symbolic links are copied as links. Refused (false) when the
    // target is the source or lies inside it. Answers the result of the copy of the source's own files.
    bool CopyFolderTree(const std::string& target, const std::string& source);
    bool CompareFiles(const std::string& a, const std::string& b, int blockSize);
    bool CompareFolders(const std::string& a, const std::string& b, bool recurse, bool compareContents,
                        unsigned attributes);
    // False when the old entry is missing or the new name exists; true at once for equal texts.
    bool RenameFile(const std::string& oldName, const std::string& newName);
    bool RenamePath(const std::string& oldName, const std::string& newName);
    bool RemoveFile(const std::string& path);
    // Closes a file opened with fopen; false when the last data cannot be written (the file is
    // closed all the same) and for no file.
    bool CloseFile(std::FILE* file);
    bool DeleteFiles(const std::string& pattern, unsigned attributes);
    // With recurse, the subfolders and files first; the folder itself last. A link is never
    // followed: a folder given as a link is not deleted (false).
    bool DeleteFolder(const std::string& folder, bool recurse);
    bool CreateFolder(const std::string& path);
    // Creates every missing folder of the path from the top; the answer is that of the last
    // creation, so a path that exists already answers false.
    bool CreateFolderPath(const std::string& path);

private:
    void CloseSearch();
    bool CopyTreeFiles(const std::string& source, const std::string& target);

    DIR* search_ = nullptr;
    std::string searchFolder_;
    std::string searchMask_;
    unsigned searchAttributes_ = 0;
};

// Name mask matching as FindFiles does it: '*' and '?', without regard to case, "*.*" any name.
bool MatchNameMask(const std::string& mask, const std::string& name);
// Windows-style attribute bits of an entry (without following a link); 0 when it does not exist.
unsigned EntryAttributes(const std::string& path);
