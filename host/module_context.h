#pragma once
// The module-wide objects, built once as the module starts (before it answers the host's first
// call), in a fixed order, and torn down in the reverse order when the library is unloaded.
#include <memory>

class CPosConverter;
class CProgDB;
class CQORParser;
class CRegSettings;

// The module's application object. It has no work of its own: the host's application owns the
// event loop, and the rich-text layer is linked in, so there is no library to load at start.
class CVemoraApp
{
public:
    // The default pre-translation: Qt delivers events itself, so no message is consumed here.
    int PreTranslateMessage(void* message);
};

class ModuleContext
{
public:
    // Built on first use; the module's start-up calls it first of all.
    static ModuleContext& Get();
    // Tears the context down in reverse start-up order; the next Get builds a fresh one, with its
    // own settings object and default parser (a test starting from a clean module).
    static void Reset();

    CRegSettings& Settings() { return *m_settings; }
    CQORParser& DefaultParser() { return *m_defaultParser; }
    CVemoraApp& App() { return *m_app; }
    CProgDB& ProgDB() { return *m_progDB; }
    CPosConverter& PosConverter() { return *m_posConverter; }

    ModuleContext(const ModuleContext&) = delete;
    ModuleContext& operator=(const ModuleContext&) = delete;
    ~ModuleContext();

private:
    ModuleContext();

    // Members in start-up order, torn down in reverse. Objects of further layers join here. The
    // settings object and the default parser come first: the lower layers reach them through
    // TheRegSettings() and DefaultParser(), where the context installs them as it builds them.
    std::unique_ptr<CRegSettings> m_settings;
    std::unique_ptr<CQORParser> m_defaultParser;
    std::unique_ptr<CVemoraApp> m_app;
    std::unique_ptr<CProgDB> m_progDB;
    std::unique_ptr<CPosConverter> m_posConverter;
};
