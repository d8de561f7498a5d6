#include <QWidget>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "host/call_document.h"
#include "host/host_commands.h"
#include "platform/os/os_handles.h"
#include "platform/os/os_library.h"
#include "platform/os/os_message.h"
#include "suite/tektra/module_client.h"

namespace {

class EntryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char* suite = std::getenv("QOR_SUITE_DIR");
        ASSERT_NE(suite, nullptr);
        setenv("QOR_BASE_DIR", suite, 1);
        s_module = new ModuleClient("Peva.dll");
        ASSERT_TRUE(s_module->ok()) << s_module->error();
    }
    static void TearDownTestSuite()
    {
        delete s_module;
        s_module = nullptr;
    }

    int Call(const std::string& action, const std::vector<ModuleClient::Param>& params, bool warn = false)
    {
        return s_module->Call(action, params, warn);
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& m : messages.Messages())
            texts.push_back(m.text);
        return texts;
    }

    static ModuleClient* s_module;
    QorScriptedMessages messages;
};
ModuleClient* EntryTest::s_module = nullptr;

using Texts = std::vector<std::string>;

TEST_F(EntryTest, UnknownActionsAnswerZeroAndWarnOnlyWhenAsked)
{
    EXPECT_EQ(Call("Foo", {}), 0);
    EXPECT_EQ(Shown(), Texts{});
    EXPECT_EQ(Call("Foo", {}, true), 0);
    EXPECT_EQ(Shown(), Texts{"Funktion 'Foo' nicht implementiert!"});
    messages.Clear();
    // Action names compare case-sensitively.
    EXPECT_EQ(Call("silentcalc", {{"int", 0}}, true), 0);
    EXPECT_EQ(Shown(), Texts{"Funktion 'silentcalc' nicht implementiert!"});
}

TEST_F(EntryTest, ParameterChecksRejectBeforeTheCommandRuns)
{
    struct Case
    {
        const char* what;
        std::string action;
        std::vector<ModuleClient::Param> params;
        const char* message;
    };
    const Case cases[] = {
        {"count", "SetData", {{"CWnd*", 1}, {"int", 1}, {"int", 1}}, "Wrong number of parameters!"},
        {"no parameters", "SilentCalc", {}, "Wrong number of parameters!"},
        {"type without asterisk", "Export", {{"int", 1}, {"CString*", 1}, {"CString", 1}, {"CString*", 1}},
         "Type mismatch!"},
        {"type case", "SilentCalc", {{"Int", 1}}, "Type mismatch!"},
        {"unknown window id", "SetData", {{"CWnd*", 12345}, {"int", 1}}, "Type mismatch!"},
        // Passes the checks, but no document is open under the handle: nothing is calculated.
        {"unknown document", "SilentCalc", {{"int", 12345}},
         "SilentCalc: Zur Kennung 12345 ist kein Dokument geöffnet; es wird nichts gerechnet."},
    };
    for (const Case& c : cases) {
        messages.Clear();
        EXPECT_EQ(Call(c.action, c.params), 0) << c.what;
        EXPECT_EQ(Shown(), Texts{c.message}) << c.what;
    }
}

TEST_F(EntryTest, AParameterWithoutItsNumberHasNoType)
{
    CallDocumentWriter writer("SilentCalc");
    writer.AddParam("int", 7);
    const QVDOM_HELEM root = QVDOM_GetRootElement(writer.doc());
    QVDOM_DeleteAttr(QVDOM_GetFirstChild(root), "num");
    EXPECT_EQ(s_module->Call(writer.doc()), 0);
    EXPECT_EQ(Shown(), Texts{"Type mismatch!"});
}

TEST_F(EntryTest, ADocumentWithoutRootAnswersZeroSilently)
{
    EXPECT_EQ(s_module->Call(QVDOM_HDOC{0}), 0);
    const QVDOM_HDOC closed = QVDOM_CreateDoc("dummy");
    QVDOM_CloseDoc(closed);
    EXPECT_EQ(s_module->Call(closed), 0);
    EXPECT_EQ(Shown(), Texts{});
}

TEST_F(EntryTest, ObjectsRegisteredUnderAnotherTypeAreRefused)
{
    std::string text = "x";
    QorScopedHandle asText(&text, "CString*");
    EXPECT_EQ(Call("SetData", {{"CWnd*", static_cast<int>(asText.id())}, {"int", 1}}), 0);
    EXPECT_EQ(Shown(), Texts{"Type mismatch!"});

    // A released id stays refused, also after its slot is taken again.
    int dummyWindow = 0;
    QorHandle released = QorRegisterObject(&dummyWindow, "CWnd*");
    QorReleaseObject(released);
    QorScopedHandle reused(&dummyWindow, "CWnd*");
    EXPECT_NE(reused.id(), released);
    EXPECT_EQ(QorLookupObject(released, "CWnd*"), nullptr);
    EXPECT_EQ(QorLookupObject(reused.id(), "CWnd*"), &dummyWindow);
}

TEST_F(EntryTest, WindowsThatAreNoMainDialogGetTheDocumentedAnswers)
{
    int hostWindow = 0;
    QorScopedHandle wnd(&hostWindow, "CWnd*");
    std::string text = "Notiz";
    QorScopedHandle str(&text, "CString*");
    const int w = static_cast<int>(wnd.id());
    EXPECT_EQ(Call("SetData", {{"CWnd*", w}, {"int", 1}}), 1);
    EXPECT_EQ(Call("GetData", {{"CWnd*", w}, {"int", 1}}), 1);
    EXPECT_EQ(Call("CreateEmptyDoc", {{"CWnd*", w}}), 0);
    EXPECT_EQ(Call("Annotation", {{"CWnd*", w}, {"CString*", static_cast<int>(str.id())}, {"BOOL", 1}}), 1);
    EXPECT_EQ(Call("PosAnnotation", {{"CWnd*", w}, {"CString*", static_cast<int>(str.id())}, {"BOOL", 0}}), 1);
    EXPECT_EQ(text, "Notiz");
    EXPECT_EQ(Shown(), Texts{});
}

TEST_F(EntryTest, CanExportToOffersTheSourceKind)
{
    vecExportToStruct list{{"OLD", "X"}};
    QorScopedHandle listId(&list, "vecExportToStruct*");
    std::string name = "l2";
    QorScopedHandle nameId(&name, "CString*");
    // The second parameter's declared type is not checked.
    EXPECT_EQ(Call("CanExportTo", {{"vecExportToStruct*", static_cast<int>(listId.id())},
                                   {"anything", static_cast<int>(nameId.id())}}),
              1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].progCode, "PEVA");
    EXPECT_EQ(list[0].moduleName, "L2");

    name = "L3";
    EXPECT_EQ(Call("CanExportTo", {{"vecExportToStruct*", static_cast<int>(listId.id())},
                                   {"CString*", static_cast<int>(nameId.id())}}),
              1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(Shown(), Texts{});
}

// The tips each host function was called with, in order.
std::vector<std::string> g_firstTips, g_secondTips;
void RecordFirstTip(const char* file)
{
    g_firstTips.push_back(file);
}
void RecordSecondTip(const char* file)
{
    g_secondTips.push_back(file);
}

// The module's tips reach the host through the function it registered last; a registration the
// entry refuses leaves that function in place.
TEST_F(EntryTest, RegisterShowRtfTipAcceptsTheHostFunction)
{
    QorScopedHandle first(reinterpret_cast<void*>(&RecordFirstTip), "TYPE_SHOWRTFTIP");
    QorScopedHandle second(reinterpret_cast<void*>(&RecordSecondTip), "TYPE_SHOWRTFTIP");
    QWidget host;
    QorScopedHandle hostId(&host, "CWnd*");
    const int dialog = Call("CreateInputDlg", {{"CWnd*", static_cast<int>(hostId.id())}});
    ASSERT_NE(dialog, 0);
    // Each document makes the dialog show its start page, whose tip is sent.
    const auto showAPage = [&] {
        const int doc = Call("CreateEmptyDoc", {{"CWnd*", dialog}});
        ASSERT_NE(doc, 0);
        EXPECT_EQ(Call("SetData", {{"CWnd*", dialog}, {"int", doc}}), 1);
        EXPECT_EQ(Call("SetData", {{"CWnd*", dialog}, {"int", 0}}), 1);
        QVDOM_CloseDoc(static_cast<QVDOM_HDOC>(doc));
    };

    // Showing a position passes its pages on the way to the start page; the last tip is the start page's.
    EXPECT_EQ(Call("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", static_cast<int>(first.id())}}), 1);
    showAPage();
    ASSERT_FALSE(g_firstTips.empty());
    EXPECT_EQ(g_firstTips.back(), "LastSteuDlg.rtf");
    const size_t shownOnce = g_firstTips.size();

    EXPECT_EQ(Call("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", 999}}), 0);
    EXPECT_EQ(Shown(), Texts{"Type mismatch!"});
    showAPage();
    EXPECT_EQ(g_firstTips.size(), 2 * shownOnce);

    EXPECT_EQ(Call("RegisterShowRtfTip", {{"TYPE_SHOWRTFTIP", static_cast<int>(second.id())}}), 1);
    showAPage();
    EXPECT_EQ(g_firstTips.size(), 2 * shownOnce);
    EXPECT_EQ(g_secondTips, std::vector<std::string>(g_firstTips.begin(), g_firstTips.begin() + shownOnce));
}

TEST(LibraryLoader, NamesWithAFolderPartAreRefused)
{
    setenv("QOR_BASE_DIR", "/opt/suite", 1);
    EXPECT_EQ(QorLibraryPath("Quanto.dll"), "/opt/suite/lib/libQuanto.so");
    EXPECT_EQ(QorLibraryPath("Quanto.DLL"), "/opt/suite/lib/libQuanto.so");
    for (const char* bad : {"../x.dll", "/tmp/x.dll", "a\\b.dll", "", ".dll", ".."})
        EXPECT_EQ(QorLibraryPath(bad), "") << bad;
    EXPECT_EQ(QorLoadLibrary("../evil.dll"), nullptr);
}

int HostProcedure() { return 42; }

TEST(LibraryLoader, HostProceduresAreFoundByName)
{
    QorRegisterHostProcedure("CalcSomething", reinterpret_cast<void*>(&HostProcedure));
    QorLibraryHandle host = QorLoadLibrary("TEKTRA2005.EXE");
    ASSERT_NE(host, nullptr);
    auto fn = reinterpret_cast<int (*)()>(QorGetProcAddress(host, "CalcSomething"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(QorGetProcAddress(host, "0x401000"), nullptr);
    QorFreeLibrary(host);
}

}  // namespace
