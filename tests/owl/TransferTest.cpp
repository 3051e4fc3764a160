/*
 * Checks that a dialog copies a flat record into its controls and back again, one field per
 * control. Creating the dialog loads the controls from the record; TransferData or the OK command
 * copies them out. Fields are matched to controls by position, so the order in which a dialog
 * class declares its controls has to agree with the order of the record's fields. Further tests
 * cover text cut in a double-byte code page and controls that sort their entries.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "owl/Controls.h"
#include "owl/Dialog.h"
#include "owl/OwlTestIds.h"

namespace {

// The record of the transfer template, fields in the order the dialog creates its controls.
struct TransferRecord {
    // Sixteen bytes including the NUL, so at most 15 bytes of text.
    char Text[16];
    uint16_t Checked;
    uint16_t First;
    uint16_t Second;
    // The three 16-bit fields end at byte 22, and this class needs pointer alignment, so it starts
    // at 24. The dialog's computed offsets have to include such padding.
    OWL::TListBoxData List;
    OWL::TComboBoxData Combo;
    OWL::TScrollBarData Track;
    OWL::TListBoxData Multi;
};

class TransferDialog : public OWL::TDialog {
public:
    explicit TransferDialog(TransferRecord* record)
        : TDialog(nullptr, IDD_TEST_TRANSFER),
          edit(this, IDC_T_EDIT, sizeof(TransferRecord::Text)),
          check(this, IDC_T_CHECK),
          first(this, IDC_T_RADIO1),
          second(this, IDC_T_RADIO2),
          list(this, IDC_T_LIST),
          combo(this, IDC_T_COMBO, 32),
          track(this, IDC_T_TRACK),
          label(this, IDC_T_STATIC),
          button(this, IDC_T_BUTTON),
          multi(this, IDC_T_MULTILIST) {
        SetTransferBuffer(record);
    }
    // Members are constructed in declaration order whatever the initializer list says, and
    // construction registers them with the dialog. Moving one of these declarations therefore
    // moves its field in the transfer.
    OWL::TEdit edit;
    OWL::TCheckBox check;
    OWL::TRadioButton first;
    OWL::TRadioButton second;
    OWL::TListBox list;
    OWL::TComboBox combo;
    OWL::TTrackBar track;
    // The static and the push button have no field in the record: the expected layout goes from
    // the track bar straight to the multiple-selection list.
    OWL::TStatic label;
    OWL::TButton button;
    OWL::TListBox multi;
};

// Values are chosen to differ from an empty record, with two selected entries around an unselected
// one in Multi.
TransferRecord Filled() {
    TransferRecord r{};
    std::strcpy(r.Text, "hello");
    r.Checked = 1;
    r.First = 0;
    r.Second = 1;
    r.List.AddString("alpha");
    r.List.AddString("beta", true);
    r.List.AddString("gamma");
    // ItemDatas runs parallel to Strings, so index 2 exists only once the third string has been
    // added.
    r.List.ItemDatas[2] = 77;
    r.Combo.AddString("00");
    r.Combo.AddString("05", true);
    r.Combo.ItemDatas[0] = 5;
    // Low end, high end and position, in that order.
    r.Track = {0, 2000, 1250};
    r.Multi.AddString("x", true);
    r.Multi.AddString("y");
    r.Multi.AddString("z", true);
    return r;
}

TEST(Transfer, RecordFieldsFollowTheControlsInCreationOrder) {
    TransferRecord record{};
    TransferDialog dlg(&record);
    // Read before Create, so the layout comes from the control objects alone and needs no windows.
    const auto layout = dlg.TransferLayout();
    static const struct {
        int id;
        size_t offset;
        size_t size;
    } expected[] = {
        {IDC_T_EDIT, offsetof(TransferRecord, Text), sizeof(TransferRecord::Text)},
        {IDC_T_CHECK, offsetof(TransferRecord, Checked), sizeof(uint16_t)},
        {IDC_T_RADIO1, offsetof(TransferRecord, First), sizeof(uint16_t)},
        {IDC_T_RADIO2, offsetof(TransferRecord, Second), sizeof(uint16_t)},
        {IDC_T_LIST, offsetof(TransferRecord, List), sizeof(OWL::TListBoxData)},
        {IDC_T_COMBO, offsetof(TransferRecord, Combo), sizeof(OWL::TComboBoxData)},
        {IDC_T_TRACK, offsetof(TransferRecord, Track), sizeof(OWL::TScrollBarData)},
        {IDC_T_MULTILIST, offsetof(TransferRecord, Multi), sizeof(OWL::TListBoxData)},
    };
    // Fatal on a mismatch, because the loop below indexes expected by the layout's size and a
    // longer layout would run past the array.
    ASSERT_EQ(layout.size(), std::size(expected));
    for (size_t i = 0; i < layout.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(layout[i].Id, expected[i].id);
        EXPECT_EQ(layout[i].Offset, expected[i].offset);
        EXPECT_EQ(layout[i].Size, expected[i].size);
    }
}

TEST(Transfer, EveryControlKindRoundTrips) {
    TransferRecord record = Filled();
    TransferDialog dlg(&record);
    ASSERT_TRUE(dlg.Create());  // set-up copies the record into the controls

    EXPECT_EQ(dlg.edit.GetText(), "hello");
    EXPECT_TRUE(dlg.check.IsChecked());
    EXPECT_FALSE(dlg.first.IsChecked());
    EXPECT_TRUE(dlg.second.IsChecked());
    EXPECT_EQ(dlg.list.GetCount(), 3);
    EXPECT_EQ(dlg.list.GetSelIndex(), 1);
    EXPECT_EQ(dlg.list.GetItemData(2), 77u);
    EXPECT_EQ(dlg.combo.GetSelIndex(), 1);
    EXPECT_EQ(dlg.combo.GetText(), "05");
    EXPECT_EQ(dlg.track.GetPosition(), 1250);
    EXPECT_EQ(dlg.multi.GetSelIndexes(), (std::vector<int>{0, 2}));

    // Change every control, then read them back into a cleared record.
    dlg.edit.SetText("a longer text than fits");
    dlg.check.Uncheck();
    dlg.first.Check();
    dlg.second.Uncheck();
    dlg.list.AddString("delta");
    dlg.list.SetSelIndex(3);
    // Clearing the selection first makes the typed text stand alone, so the record should come
    // back with SelIndex -1 and the text in Selection.
    dlg.combo.SetSelIndex(-1);
    dlg.combo.SetText("typed");
    dlg.track.SetPosition(400);
    // Entries 0 and 2 were selected, so only 2 should remain.
    dlg.multi.SetSel(0, false);
    // Emptying the record keeps old values from satisfying the checks. Text is then filled with
    // 'x' and has no terminator, so the string comparison below also proves that the transfer
    // writes the NUL.
    record = TransferRecord{};
    std::memset(record.Text, 'x', sizeof record.Text);
    dlg.TransferData(OWL::TTransferDirection::GetData);

    EXPECT_STREQ(record.Text, "a longer text t") << "the limit counts the NUL";
    EXPECT_EQ(record.Checked, 0);
    EXPECT_EQ(record.First, 1);
    EXPECT_EQ(record.Second, 0);
    EXPECT_EQ(record.List.Strings, (std::vector<std::string>{"alpha", "beta", "gamma", "delta"}));
    EXPECT_EQ(record.List.ItemDatas[2], 77u);
    EXPECT_EQ(record.List.GetSelIndex(), 3);
    EXPECT_EQ(record.Combo.Strings.size(), 2u);
    EXPECT_EQ(record.Combo.ItemDatas[0], 5u);
    EXPECT_EQ(record.Combo.SelIndex, -1);
    EXPECT_EQ(record.Combo.Selection, "typed");
    EXPECT_EQ(record.Track.LowValue, 0);
    EXPECT_EQ(record.Track.HighValue, 2000);
    EXPECT_EQ(record.Track.Position, 400);
    EXPECT_EQ(record.Multi.SelIndices, (std::vector<int>{2}));

    // And back into the controls.
    record.Combo.SelIndex = 0;
    dlg.TransferData(OWL::TTransferDirection::SetData);
    EXPECT_EQ(dlg.edit.GetText(), "a longer text t");
    EXPECT_EQ(dlg.combo.GetText(), "00");
    // Four, not eight: copying in replaces the list's entries instead of appending to them.
    EXPECT_EQ(dlg.list.GetCount(), 4);
}

TEST(Transfer, EditTextCutAtTheLimitKeepsWholeCharacters) {
    // The bytes below form double-byte characters only in code page 932, so the test cannot go on
    // under another one.
    ASSERT_EQ(GetACP(), 932u);
    TransferRecord record{};
    TransferDialog dlg(&record);
    ASSERT_TRUE(dlg.Create());
    // Eight double-byte characters (16 bytes) in an edit whose record holds 15 bytes and the NUL.
    const char* wide = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad";
    // An edit control's text limit restrains typing, not WM_SETTEXT, so the control holds all 16
    // bytes and the cut has to happen when the text is read out.
    dlg.edit.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide));
    dlg.TransferData(OWL::TTransferDirection::GetData);
    const std::string got = record.Text;
    // Seven characters take 14 bytes, and a fifteenth byte would be a lead byte without its trail
    // byte. An even size of at least 14 within 15 bytes leaves exactly 14.
    EXPECT_EQ(got.size() % 2, 0u) << "no half character at the end";
    EXPECT_EQ(got, std::string(wide, got.size()));
    EXPECT_GE(got.size(), 14u);
}

TEST(Transfer, OkCopiesTheControlsOutCancelDoesNot) {
    for (const int command : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(command);
        // Either command ends the dialog, so each pass needs a fresh record and dialog.
        TransferRecord record = Filled();
        TransferDialog dlg(&record);
        ASSERT_TRUE(dlg.Create());
        dlg.edit.SetText("changed");
        dlg.SendMessage(WM_COMMAND, static_cast<WPARAM>(command));
        EXPECT_EQ(dlg.GetHandle(), nullptr);
        EXPECT_STREQ(record.Text, command == IDOK ? "changed" : "hello");
    }
}

// Fields stand in the order in which SortedDialog declares its controls.
struct SortedRecord {
    OWL::TComboBoxData Combo;
    OWL::TListBoxData List;
    OWL::TListBoxData Multi;
};

class SortedDialog : public OWL::TDialog {
public:
    explicit SortedDialog(SortedRecord* record)
        : TDialog(nullptr, IDD_TEST_SORTED), combo(this, IDC_S_COMBO), list(this, IDC_S_LIST), multi(this, IDC_S_MULTI) {
        SetTransferBuffer(record);
    }
    OWL::TComboBox combo;
    OWL::TListBox list;
    OWL::TListBox multi;
};

// A sorted control orders the record's entries its own way: the selection is the record's entry,
// found by its text, not the entry at the record's index. (The Japanese AM text sorts after the
// PM text: in code page 932 "\x8c\xdf\x91\x4f" AM, "\x8c\xdf\x8c\xe3" PM.)
TEST(Transfer, SortedControlsSelectTheRecordsEntryByItsText) {
    SortedRecord record;
    record.Combo.AddString("\x8c\xdf\x91\x4f", true);
    record.Combo.AddString("\x8c\xdf\x8c\xe3");
    record.List.AddString("gamma", true);
    record.List.AddString("alpha");
    record.List.AddString("beta");
    record.Multi.AddString("z", true);
    record.Multi.AddString("x");
    record.Multi.AddString("y", true);
    SortedDialog dlg(&record);
    ASSERT_TRUE(dlg.Create());

    EXPECT_EQ(dlg.combo.GetString(0), "\x8c\xdf\x8c\xe3") << "the control sorts PM first";
    // AM is entry 0 of the record but not of the control, so selecting by the record's index would
    // show the PM text here.
    EXPECT_EQ(dlg.combo.GetText(), "\x8c\xdf\x91\x4f");
    // "gamma" moves from index 0 in the record to the end of the sorted list, so the text behind
    // the selected index is compared, not the index.
    EXPECT_EQ(dlg.list.GetString(dlg.list.GetSelIndex()), "gamma");
    std::vector<std::string> selected;
    for (int index : dlg.multi.GetSelIndexes())
        selected.push_back(dlg.multi.GetString(index));
    // The record marks entries 0 and 2 of z, x, y. The control holds x, y, z, so the right
    // selection reads back as y, z, while reusing the indexes would give x, z.
    EXPECT_EQ(selected, (std::vector<std::string>{"y", "z"}));
}

}  // namespace
