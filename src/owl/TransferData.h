// Transfer data of list, combo and trackbar controls, as they sit in a dialog's transfer record.
// Records hold these by value in the order of the page's controls; natural C++ alignment applies.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace OWL {

// A list box: its entry strings in list order, a parallel list of item data and the selected
// indices (one at most for a single-selection list).
struct TListBoxData {
    std::vector<std::string> Strings;
    std::vector<uintptr_t> ItemDatas;
    std::vector<int> SelIndices;

    int AddString(const std::string& text, bool selected = false) {
        Strings.push_back(text);
        ItemDatas.push_back(0);
        if (selected)
            SelIndices.push_back(static_cast<int>(Strings.size()) - 1);
        return static_cast<int>(Strings.size()) - 1;
    }
    void Clear() {
        Strings.clear();
        ItemDatas.clear();
        SelIndices.clear();
    }
    int GetSelIndex() const { return SelIndices.empty() ? -1 : SelIndices.front(); }
};

// A combo box: its entry strings, the item data, the selection text and the selected index.
struct TComboBoxData {
    std::vector<std::string> Strings;
    std::vector<uintptr_t> ItemDatas;
    std::string Selection;
    int SelIndex = -1;

    int AddString(const std::string& text, bool selected = false) {
        Strings.push_back(text);
        ItemDatas.push_back(0);
        const int index = static_cast<int>(Strings.size()) - 1;
        if (selected) {
            SelIndex = index;
            Selection = text;
        }
        return index;
    }
    void Clear() {
        Strings.clear();
        ItemDatas.clear();
        Selection.clear();
        SelIndex = -1;
    }
};

// A scroll bar or trackbar: its range and position.
struct TScrollBarData {
    int LowValue = 0;
    int HighValue = 0;
    int Position = 0;
};

}  // namespace OWL
