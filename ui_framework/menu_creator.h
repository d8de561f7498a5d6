#pragma once
// A context menu described as a flat list of backslash paths ("Format\Kursiv", "Schriftgrad\10"):
// each path component is a sub-menu, the last one the item. TrackPopup shows the menu and answers
// the chosen command id instead of sending it.
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

class CMenuCreator
{
public:
    static constexpr int MF_CHECKED = 8;
    static constexpr int MF_SEPARATOR = 2048;

    struct CEntry
    {
        std::string text;  // one path component
        int flags = 0;     // 0, MF_SEPARATOR, plus MF_CHECKED
        int id = 0;        // 0 for entries that only carry sub-entries
        std::vector<std::unique_ptr<CEntry>> children;
        CEntry* parent = nullptr;
    };
    using EntryList = std::vector<std::unique_ptr<CEntry>>;

    virtual ~CMenuCreator() = default;

    // Adds the path's entries that do not exist yet (texts compared exactly); the last component
    // gets the id and flags. An entry that exists keeps its id and flags. Empty components are
    // passed over, so an empty path adds nothing.
    void AddEntry(const std::string& path, int id, bool separator = false, bool checked = false);
    // Shows the menu at the screen point and answers the chosen id, 0 when nothing was chosen.
    int TrackPopup(int x, int y, QWidget* owner);
    // A popup menu of the list, sub-menus built recursively; '&' in texts shows as '&'. Each item
    // carries its command id as the action's data.
    static QMenu* BuildMenu(const EntryList& entries, QWidget* parent);

    const EntryList& Entries() const { return entries_; }

private:
    EntryList entries_;
};
