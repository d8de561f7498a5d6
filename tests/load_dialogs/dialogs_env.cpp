#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <QHBoxLayout>
#include <gtest/gtest.h>

#include "dialogs_support.h"
#include "host/host_commands.h"
#include "load_dialogs/dialog_commands.h"
#include "platform/os/os_handles.h"
#include "ui_framework/qor_tab_ctrl.h"

namespace fs = std::filesystem;

namespace {

std::string& ScratchDir()
{
    static std::string dir;
    return dir;
}

void RecordTip(const char* file)
{
    Tips().push_back(file);
}

// The suite folder of the build with its libraries and data; everything per user in a scratch
// folder.
class DialogsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qor-dialogs-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        ScratchDir() = tmpl;
        const char* suite = std::getenv("QOR_SUITE_DIR");
        ASSERT_NE(suite, nullptr);
        setenv("QOR_BASE_DIR", suite, 1);
        setenv("QOR_REGISTRY", (ScratchDir() + "/registry.xml").c_str(), 1);
        setenv("QOR_REGISTRY_MACHINE", (ScratchDir() + "/machine.xml").c_str(), 1);
        for (const char* var : {"XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            setenv(var, (ScratchDir() + "/" + var).c_str(), 1);
        StartModule();
        ExecRegisterShowRtfTip(&RecordTip);
    }
    void TearDown() override { fs::remove_all(ScratchDir()); }
};
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new DialogsEnvironment);

}  // namespace

std::vector<std::string>& Tips()
{
    static std::vector<std::string> tips;
    return tips;
}

std::string CopySample(const std::string& name)
{
    static int n = 0;
    const std::string folder = ScratchDir() + "/Projekt" + std::to_string(++n);
    fs::create_directories(folder);
    const std::string path = folder + "/" + name;
    fs::copy_file(std::string(std::getenv("QOR_SOURCE_DIR")) + "/data/samples/" + name, path);
    return path;
}

WiredDialogs::WiredDialogs() : host(std::make_unique<QWidget>())
{
    host->resize(1400, 420);
    auto* layout = new QHBoxLayout(host.get());
    QorScopedHandle hostId(host.get(), "CWnd*");
    CLastDialogCommands commands;
    const int mainId = commands.CreateInputDlg(host.get());
    main = static_cast<CLastDlg*>(QorLookupObject(static_cast<QorHandle>(mainId), "CWnd*"));
    const int previewId = commands.CreatePreviewDlg(host.get(), main, 0);
    preview = static_cast<CLastPreviewDlg*>(QorLookupObject(static_cast<QorHandle>(previewId), "CWnd*"));
    layout->addWidget(main, 3);
    layout->addWidget(preview, 2);
    // The main dialog never narrower than its pages, the preview beside it as wide as it was.
    host->resize(std::max(host->width(), main->minimumWidth() + 600), host->height());
}

WiredDialogs::~WiredDialogs()
{
    host.reset();
    for (QVDOM_HDOC doc : docs)
        QVDOM_CloseDoc(doc);
}

QVDOM_HDOC WiredDialogs::Open(const std::string& sample)
{
    const QVDOM_HDOC doc = QVDOM_OpenDoc(CopySample(sample).c_str());
    docs.push_back(doc);
    CLastDialogCommands().SetData(main, doc);
    return doc;
}

std::vector<int> VisibleTabs(const CLastDlg& dlg)
{
    std::vector<int> ids;
    const CQORTabCtrl* tabs = dlg.Tabs();
    for (int i = 0; tabs && i < tabs->count(); ++i) {
        const int record = tabs->FindByTabIndex(i);
        if (record >= 0)
            ids.push_back(tabs->Items()[static_cast<size_t>(record)].id);
    }
    return ids;
}
