// What the user typed and saved is what the position holds: a number typed over a formula, a save
// of a position whose loads' source changed, a file changed by another program while it was open.
#include "host_window_fixture.h"

namespace {

// The visible grid of the input dialog with a row of that label, and the row; null when none.
std::pair<CQORGridCtrl*, int> GridRow(QWidget* dialog, const std::string& label)
{
    // The module's grids are of its own copy of the class: known by name.
    for (QWidget* w : dialog->findChildren<QWidget*>())
        if (auto* grid = static_cast<CQORGridCtrl*>(w); w->inherits("CQORGridCtrl") && w->isVisible())
            for (int r = 0; r < grid->GetRowCount(); ++r)
                if (QString::fromStdString(grid->GetCellText(r, 0)).trimmed().toStdString() == label)
                    return {grid, r};
    return {nullptr, -1};
}

// The element under a path of names ("input\\erddruck"); 0 when one is missing.
QVDOM_HELEM Element(QVDOM_HDOC doc, const std::string& path)
{
    QVDOM_HELEM elem = QVDOM_GetRootElement(doc);
    for (size_t from = 0; elem && from <= path.size();) {
        const size_t end = std::min(path.find('\\', from), path.size());
        elem = QVDOM_FindFirstChild(elem, path.substr(from, end - from).c_str());
        from = end + 1;
    }
    return elem;
}

// A number typed into a cell bound to a formula replaces the formula: the calculation uses it, the
// file keeps it (and no formula beside it), and the position opened again shows it.
TEST_F(HostWindowTest, ANumberTypedOverAFormulaIsCalculatedAndStored)
{
    struct Case
    {
        const char* position;
        const char* tab;
        const char* label;
        const char* path;
        const char* attribute;
        const char* typed;
        double value;
    };
    const Case cases[] = {
        {"Pos06_Kellerwand_Erddruck.qvx", "Erddrücke", "Wandreibungswinkel", "input\\erddruck", "delta", "25", 25},
        {"Pos06_Kellerwand_Erddruck.qvx", "Erddrücke", "Reibungswinkel", "input\\erddruck", "phi", "30", 30},
        {"Pos02_Satteldach.qvx", "Schnee- & Windlasten", "Dachneigung", "input\\wind\\system", "dachneigungL", "30", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.position) + " " + c.attribute);
        QorScriptedMessages messages;
        CalculateDespiteWarnings(messages, 3);
        HostWindow window(*s_module);
        ASSERT_TRUE(OpenShown(window, c.position));
        SelectTab(window.InputDialog(), c.tab);
        auto [grid, row] = GridRow(window.InputDialog(), c.label);
        ASSERT_NE(grid, nullptr) << c.label;
        ASSERT_FALSE(grid->GetCellCDouble(row, 2).IsPlain()) << "the sample binds the cell to a formula";
        TypeIntoCell(grid, row, 2, c.typed);
        EXPECT_TRUE(grid->GetCellCDouble(row, 2).IsPlain());
        ASSERT_TRUE(window.Calculate());
        const QVDOM_HDOC saved = QVDOM_OpenDoc((project + "/" + c.position).c_str());
        ASSERT_NE(saved, 0u);
        EXPECT_DOUBLE_EQ(DocDouble(saved, c.path, c.attribute), c.value);
        const QVDOM_HELEM section = Element(saved, c.path);
        EXPECT_EQ(QVDOM_FindFirstChild(section, c.attribute), 0u) << "no formula beside the typed number";
        QVDOM_CloseDoc(saved);
        ASSERT_TRUE(window.OpenPosition("Pos05_Giebelwand.qvx"));
        ASSERT_TRUE(window.OpenPosition(c.position));
        SelectTab(window.InputDialog(), c.tab);
        std::tie(grid, row) = GridRow(window.InputDialog(), c.label);
        ASSERT_NE(grid, nullptr);
        EXPECT_DOUBLE_EQ(grid->GetCellCDouble(row, 2).GetValue(), c.value);
        EXPECT_TRUE(grid->GetCellCDouble(row, 2).IsPlain());
    }
}

}  // namespace
