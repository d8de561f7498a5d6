#pragma once
// The formula editor window over a formula document of a small module document, shown offscreen,
// with the settings and the message service of the test.
#include <memory>

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "formula_editor/editor_seams.h"
#include "formula_editor/ipra_sub_dlg.h"
#include "host/base_data.h"
#include "platform/os/os_message.h"
#include "services/regsettings.h"
#include "services/scratch.h"

class EditorDoc : public CBaseData
{
public:
    bool CheckInput(std::vector<std::string>*, int) override { return true; }
};

class EditorWindow : public ::testing::Test
{
protected:
    EditorWindow() { InstallRegSettings(&settings); }
    ~EditorWindow() override
    {
        EditorSeams() = CiPRAEditorSeams();
        InstallRegSettings(nullptr);
    }

    std::unique_ptr<CiPRASubDlg> Open(CiPRASubData* data = nullptr)
    {
        auto w = std::make_unique<CiPRASubDlg>();
        w->m_pSubData = data ? data : &doc.m_iPRA;
        w->resize(900, 600);
        w->show();
        w->ExchangeData(false);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get())) << "the keys' shortcuts need the active window";
        w->Edit().setFocus();
        return w;
    }
    static void Type(CiPRASubDlg& w, const QString& text) { QTest::keyClicks(&w.Edit(), text); }
    static void Key(CiPRASubDlg& w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(&w.Edit(), key, mods);
    }
    static QString Plain(CiPRASubDlg& w) { return w.Edit().document()->toPlainText(); }

    ScratchEnv env;
    CRegSettings settings;
    QorScriptedMessages messages;
    EditorDoc doc;
};
