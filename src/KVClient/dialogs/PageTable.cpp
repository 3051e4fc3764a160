/*
 * Keeps pages and headers in one array that is searched from the front up to the first free slot.
 * Add fills that slot, Find turns a name into an index, and Resolve moves from a header to the
 * next page. The order of Add calls thus decides which page a header opens and which of two equal
 * names is found.
 */
#include "KVClient/dialogs/PageTable.h"

#include <windows.h>

#include "KVClient/foundation/StringEdit.h"

bool PageTable::Add(UIDialog* page, const char* name, bool preCreate) {
    for (PageSlot& slot : slots_) {
        if (slot.used)
            continue;
        slot.used = true;
        slot.page = page;
        slot.name.assign(name ? name : "");
        CutToCharacters(slot.name, kMaxName);
        if (preCreate) {
            slot.preCreate = true;
            slot.visited = true;
        }
        return true;
    }
    return false;
}

int PageTable::Find(const char* name) const {
    if (!name)
        return -1;
    for (int i = 0; i < kSlots && slots_[i].used; ++i) {
        const std::string& own = slots_[i].name;
        if (lstrcmpiA(own.c_str(), name) == 0)
            return i;
        if (!own.empty() && own[0] == '+' && lstrcmpiA(own.c_str() + 1, name) == 0)
            return i;
    }
    return -1;
}

int PageTable::Resolve(int index) const {
    if (index < 0)
        return -1;
    for (int i = index; i < kSlots && slots_[i].used; ++i)
        if (slots_[i].page)
            return i;
    return -1;
}

int PageTable::InitialIndex(const char* initialName) const {
    if (initialName && *initialName) {
        const int named = Find(initialName);
        // A header's slot is returned too, although it holds no page; Resolve leads from it to
        // one.
        if (named >= 0)
            return named;
    }
    for (int i = 0; i < kSlots && slots_[i].used; ++i)
        if (slots_[i].page)
            return i;
    // An empty table also gives 0, so the result does not prove that a page exists.
    return 0;
}

int PageTable::Count() const {
    int n = 0;
    while (n < kSlots && slots_[n].used)
        ++n;
    return n;
}

std::string PageTable::DisplayName(const std::string& name) {
    return !name.empty() && name[0] == '+' ? name.substr(1) : name;
}
