#pragma once
// CRegistry: one connection to a registry root and one open key below it, with typed reads and
// writes, enumeration and key maintenance. Made on the stack for one access:
//
//     CRegistry reg;
//     std::string unit;
//     if (reg.Connect(HKEY_CURRENT_USER) && reg.Open("software\\QOR\\Tektra2005", KEY_READ))
//         reg.GetStringValue("angleUnit", &unit);
//
// Every operation answers true on success; on failure false, and GetLastErrorCode gives the Windows
// error code (0 after success). Key and value names compare without regard to case.
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

#include "base/numtext.h"
#include "platform/registry/qor_registry.h"

// Access masks, options and dispositions as Windows names them; the store keeps no rights per key,
// so the masks are recorded and otherwise without effect.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;
inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;
inline constexpr std::uint32_t REG_OPTION_VOLATILE = 1;
inline constexpr std::uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr std::uint32_t REG_OPENED_EXISTING_KEY = 2;

inline constexpr long QOR_ERROR_INVALID_DATA = 13;

// What a change notification watches for, as Windows names it.
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_NAME = 0x1;
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_ATTRIBUTES = 0x2;
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_LAST_SET = 0x4;
inline constexpr std::uint32_t REG_NOTIFY_CHANGE_SECURITY = 0x8;

// The security of a key. Every key of a root lives in the root's one file, so a key's security is
// that file's owner, group and permission bits (st_mode & 07777); GetKeySecurity answers this record.
struct RegKeySecurity
{
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
    std::uint32_t mode = 0;
};

// The event a change notification signals. Signalled once the watched key (with or without what lies
// below it) differs from what it was when WatchChanges was called; a later WatchChanges re-arms it.
class CRegistryEvent
{
public:
    CRegistryEvent();
    ~CRegistryEvent();
    CRegistryEvent(const CRegistryEvent&) = delete;
    CRegistryEvent& operator=(const CRegistryEvent&) = delete;

    // Waits up to timeoutMs (negative: without limit) for the change; true once it has happened.
    bool Wait(int timeoutMs);
    bool IsSignalled() { return Wait(0); }

private:
    friend class CRegistry;
    bool Arm(HKEY root, const std::string& key, bool subtree, long* error);
    void Disarm();
    bool Changed() const;

    int fd_ = -1;
    HKEY root_ = 0;
    std::string key_;
    bool subtree_ = false;
    std::string snapshot_;
    bool signalled_ = false;
};

// The exception type of the registry family; the operations themselves answer false and record the
// error code instead of throwing.
class CRegistryException : public std::exception
{
public:
    CRegistryException() = default;
    explicit CRegistryException(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    // The message cut to size - 1 characters and ended by a zero byte; false for an empty message or
    // no room.
    bool GetErrorMessage(char* buffer, std::size_t size) const;

private:
    std::string message_ = "Registry operation failure!";
};

class CRegistry
{
public:
    CRegistry();
    virtual ~CRegistry();
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // Closes the open key, then the connection; resets every recorded name and the error code.
    virtual bool Close();
    // A computer name is refused for HKEY_CLASSES_ROOT and HKEY_CURRENT_USER (error 6); for the other
    // roots only the local computer can be named (remote registries do not exist here, error 53).
    virtual bool Connect(HKEY root, const char* computer = nullptr);
    // Creates the key (and every missing key above it) or opens it, and makes it the open key.
    virtual bool Create(const char* subkey, const char* className = nullptr,
                        std::uint32_t options = REG_OPTION_NON_VOLATILE, std::uint32_t access = KEY_ALL_ACCESS,
                        std::uint32_t* disposition = nullptr);
    // A name without backslash is deleted below the open key; a path is taken from the root, and its
    // parent becomes the open key. Only a key without subkeys can be deleted.
    virtual bool DeleteKey(const char* subkey);
    virtual bool DeleteValue(const char* name);
    virtual bool EnumSubkey(std::uint32_t index, std::string* name, std::string* className = nullptr);
    // Buffer rules of Windows: with data null, *size gets the size needed; a buffer that is too small
    // answers false with error 234 and the size needed.
    virtual bool EnumValue(std::uint32_t index, std::string* name, std::uint32_t* type = nullptr, void* data = nullptr,
                           std::uint32_t* size = nullptr);
    // Every write is on disk when it returns; kept for callers that ask.
    virtual bool Flush();
    virtual bool GetBinaryValue(const char* name, std::vector<std::uint8_t>* out);
    virtual bool GetClassName(std::string* out) const;
    virtual bool GetComputerName(std::string* out) const;
    // A four-byte value (REG_DWORD); other sizes answer false with error 13.
    virtual bool GetDWordValue(const char* name, int* out);
    virtual long GetLastErrorCode() const;
    virtual bool GetKeyName(std::string* out) const;
    // The open key's security (RegKeySecurity); buffer rules as EnumValue. `information` selects
    // nothing here: owner, group and permission bits always come together.
    virtual bool GetKeySecurity(std::uint32_t information, void* descriptor, std::uint32_t* size);
    // Rights per key do not exist in the store: refused with error 50.
    virtual bool SetKeySecurity(std::uint32_t information, const void* descriptor);
    // Hives are a Windows file form that cannot be mounted here: refused with error 50.
    virtual bool LoadHive(const char* subkey, const char* file);
    virtual bool UnloadHive(const char* subkey);
    // Arms the event for a change of the open key (of what lies below it too with subtree). The
    // filter must name at least one REG_NOTIFY_CHANGE_ kind; every kind is watched alike. Without
    // asynchronous the call waits for the change.
    virtual bool WatchChanges(CRegistryEvent* event, std::uint32_t filter, bool subtree, bool asynchronous);
    // A key below the open one (below the root when none is open) takes the content of newFile (as
    // SaveToFile writes it); its former content is saved to oldFile first. The key stays as it was
    // when either step fails.
    virtual bool ReplaceFromFile(const char* subkey, const char* newFile, const char* oldFile);
    virtual std::uint32_t GetNumberOfSubkeys() const;
    virtual std::uint32_t GetNumberOfValues() const;
    virtual bool GetRootKeyName(std::string* out) const;
    // Text values (REG_SZ, REG_EXPAND_SZ), up to the first zero byte; on failure *out is emptied.
    virtual bool GetStringValue(const char* name, std::string* out);
    // The zero-separated parts up to the first empty one or the end of the data.
    virtual bool GetMultiStringValue(const char* name, StringArray* out);
    virtual bool Open(const char* subkey, std::uint32_t access = KEY_ALL_ACCESS);
    virtual bool QueryKeyInfo();
    // *type gets the stored type; buffer rules as EnumValue.
    virtual bool QueryValue(const char* name, std::uint32_t* type, void* data, std::uint32_t* size);
    // The open key's values and subkeys replaced by those of a file that SaveToFile wrote.
    virtual bool RestoreFromFile(const char* file, std::uint32_t flags = 0);
    // The open key with everything below it, in the store's own file form.
    virtual bool SaveToFile(const char* file);
    // The open key with everything below it as a Windows registry export (.reg text), for support.
    virtual bool ExportToFile(const char* file);
    virtual bool SetBinaryValue(const char* name, const std::vector<std::uint8_t>& data);
    virtual bool SetDWordValue(const char* name, int value);
    virtual bool SetStringValue(const char* name, const std::string& value);
    virtual bool SetMultiStringValue(const char* name, const StringArray& values);
    virtual bool SetValue(const char* name, std::uint32_t type, const void* data, std::uint32_t size);

    // Typed forwarders by the same name; each refuses a null name.
    bool GetValue(const char* name, StringArray* out);
    bool GetValue(const char* name, std::string* out);
    bool GetValue(const char* name, int* out);
    bool GetValue(const char* name, std::vector<std::uint8_t>* out);
    bool SetValue(const char* name, const StringArray& values);
    bool SetValue(const char* name, const std::string& value);
    bool SetValue(const char* name, int value);
    bool SetValue(const char* name, const std::vector<std::uint8_t>& data);

    // A binary value read into a record of exactly `length` bytes; false (and the buffer untouched)
    // when the value is missing or shorter.
    bool GetBinaryBuffer(const char* name, void* buffer, std::size_t length);
    bool SetBinaryBuffer(const char* name, const void* buffer, std::size_t length);
    // The same for a record type (int, double, a 16-byte rectangle, a 44-byte window placement ...),
    // with the default standing when the value cannot be read.
    template <class T>
    T GetBinaryAs(const char* name, T defaultValue)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        return GetBinaryBuffer(name, &value, sizeof value) ? value : defaultValue;
    }
    template <class T>
    bool SetBinaryAs(const char* name, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        return SetBinaryBuffer(name, &value, sizeof value);
    }
    std::string GetStringValueOr(const char* name, const std::string& defaultValue);

private:
    bool Fail(long code);
    bool Succeed();
    bool CheckOpen();
    bool ReadValue(const char* name, RegValue* value);
    bool CopyOut(const RegValue& value, std::uint32_t* type, void* data, std::uint32_t* size);

    std::string className_;
    HKEY root_ = 0;
    long lastError_ = 0;
    bool keyOpen_ = false;
    std::string computerName_;
    std::string keyName_;
    std::string rootKeyName_;
    std::uint32_t access_ = 0;
    RegKeyInfo info_;
};
