/*
 * Settles what is faxed: a document file, or nothing but the cover page. UpdateControls keeps the
 * file controls in step with the cover-only box, and CheckImage, run by both WizNext and Apply,
 * brings the choice into the record. On the way it may have the document printed, in which case
 * the record's Image and the edit box change to the printed file.
 */
#include "KVClient/app/broadcast/Broadcast2.h"

#include <shellapi.h>

#include <string>
#include <vector>

#include "KVClient/app/broadcast/BroadcastChecks.h"
#include "KVClient/app/broadcast/BroadcastListFile.h"
#include "KVClient/foundation/ClientPaths.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/printing/ClientSidePrint.h"
#include "KVClient/res/resource.h"

DEFINE_RESPONSE_TABLE1(Broadcast2, BroadcastPage)
    EV_COMMAND(IDC_BC_BROWSE, CmBrowse),
    EV_COMMAND(IDC_BC_VIEW, CmView),
    EV_COMMAND(IDC_BC_COVER_ONLY, UpdateControls),
END_RESPONSE_TABLE;

Broadcast2::Broadcast2(OWL::TPropertySheet* sheet, BroadcastImageData& data)
    : BroadcastPage(sheet, IDD_BROADCAST_IMAGE),
      data_(data),
      image_(this, IDC_BC_PATH, sizeof data.Image),
      coverOnly_(this, IDC_BC_COVER_ONLY),
      convert_(this, IDC_BC_CONVERT_TIFF),
      browse_(this, IDC_BC_BROWSE) {
    convert_.DisableTransfer();  // read directly, no record field
    SetTransferBuffer(&data_);
}

void Broadcast2::SetupWindow() {
    BroadcastPage::SetupWindow();
    // The transfer leaves this box out, so its starting state has to be set here: conversion is on
    // unless the user turns it off.
    convert_.Check();
    UpdateControls();
}

int Broadcast2::SetActive(PSHNOTIFY& info) {
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return BroadcastPage::SetActive(info);
}

// Choosing cover only also empties the path; clearing the box again does not bring it back.
void Broadcast2::UpdateControls() {
    const bool coverOnly = coverOnly_.IsChecked();
    image_.EnableWindow(!coverOnly);
    browse_.EnableWindow(!coverOnly);
    convert_.EnableWindow(!coverOnly);
    if (coverOnly)
        image_.Clear();
}

void Broadcast2::CmBrowse() {
    BrowseFileIntoEdit(image_, filterIndex_, FilterList({{"All Files *.*", "*.*"}}), ProgramDirectory(),
                       kWizardBrowseFlags);
}

void Broadcast2::CmView() {
    const std::string image = EditText(image_, kBroadcastLineMax + 1);
    if (IsExistingFile(image.c_str()))
        ShellExecuteA(GetHandle(), "open", image.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool Broadcast2::CheckImage() {
    TransferData(OWL::TTransferDirection::GetData);
    if (data_.CoverOnly)
        return true;
    if (!IsExistingFile(data_.Image))
        return false;
    if (!convert_.IsChecked())
        return true;
    // A document the server cannot convert is printed to the fax printer driver; its output
    // replaces the image (a type that needs no printing stays as chosen).
    std::vector<std::string> list{data_.Image};
    // The list goes in with the one document and comes back with the file to send in its place.
    // Any result but 0 fails the check, and WizNext then stays on this page.
    if (PrintUnsupportedAttachments(list, this) != 0)
        return false;
    if (!list.empty())
        CopyCut(data_.Image, list.front().c_str());
    // CheckImage starts by reading the controls, so without this step the next call would put the
    // unprinted document's path back into the record.
    TransferData(OWL::TTransferDirection::SetData);
    return true;
}

int Broadcast2::WizNext(PSHNOTIFY&) { return CheckImage() ? 0 : -1; }

int Broadcast2::Apply(PSHNOTIFY&) {
    CheckImage();
    return PSNRET_NOERROR;
}
