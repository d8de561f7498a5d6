#include "host/module_context.h"

#include "host/pos_converter.h"
#include "host/prog_db.h"
#include "services/regsettings.h"
#include "values/qor_parser.h"

int CVemoraApp::PreTranslateMessage(void*)
{
    return 0;
}

namespace {

std::unique_ptr<ModuleContext>& TheContext()
{
    static std::unique_ptr<ModuleContext> context;
    return context;
}

}  // namespace

ModuleContext& ModuleContext::Get()
{
    std::unique_ptr<ModuleContext>& context = TheContext();
    if (!context)
        context.reset(new ModuleContext);
    return *context;
}

void ModuleContext::Reset()
{
    TheContext().reset();
}

ModuleContext::ModuleContext()
{
    // Each object is installed before the next is built, so that whatever a later one reads at
    // start-up (settings, formulas) is already the context's own.
    m_settings = std::make_unique<CRegSettings>();
    InstallRegSettings(m_settings.get());
    m_defaultParser = std::make_unique<CQORParser>();
    InstallDefaultParser(m_defaultParser.get());
    m_app = std::make_unique<CVemoraApp>();
    m_progDB = std::make_unique<CProgDB>();
    m_posConverter = std::make_unique<CPosConverter>();
}

ModuleContext::~ModuleContext()
{
    m_posConverter.reset();
    m_progDB.reset();
    m_app.reset();
    InstallDefaultParser(nullptr);
    m_defaultParser.reset();
    InstallRegSettings(nullptr);
    m_settings.reset();
}
