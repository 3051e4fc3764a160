// The page table of a tree-of-pages editor: 50 slots filled in order, never removed. A slot holds a
// page, or no page for a header (a tree node that only groups the pages after it). Plain logic: the
// editor window drives it.
#pragma once
#include <array>
#include <string>

class UIDialog;

struct PageSlot {
    bool preCreate = false;
    bool used = false;
    bool visited = false;
    std::string name;  // at most 256 characters; a leading "+" starts a new top-level node
    UIDialog* page = nullptr;
};

class PageTable {
public:
    static constexpr int kSlots = 50;
    static constexpr size_t kMaxName = 256;

    // Takes the first free slot; false when all are used (the page is then not the table's).
    bool Add(UIDialog* page, const char* name, bool preCreate);
    // The first used slot whose name equals the argument ignoring case, also past a leading "+";
    // -1 when none has it.
    int Find(const char* name) const;
    // The slot a request for index shows: the first slot from index on that holds a page; -1 when
    // the index is negative, or a free slot or the end comes first.
    int Resolve(int index) const;
    // Where an editor starts: the named page, else the first slot with a page, else 0.
    int InitialIndex(const char* initialName) const;
    // Number of used slots (they form a prefix of the table).
    int Count() const;

    PageSlot& operator[](int index) { return slots_[index]; }
    const PageSlot& operator[](int index) const { return slots_[index]; }
    bool InRange(int index) const { return index >= 0 && index < Count(); }

    // The name shown in the tree: without its leading "+".
    static std::string DisplayName(const std::string& name);

private:
    std::array<PageSlot, kSlots> slots_{};
};
