// The About sheet's first page: the client's version and the technical and legal notices, in a
// read-only text field.
#pragma once
#include <functional>
#include <string>

#include "KVClient/res/ids_settings.h"
#include "owl/PropertySheet.h"

// The page's text, each string table text taken from load (a missing one gives ""; its line
// breaks are still added).
std::string AboutText(const std::function<std::string(unsigned id)>& load);

class About : public OWL::TPropertyPage {
public:
    explicit About(OWL::TPropertySheet* sheet, int resourceId = IDD_ABOUT);
    void SetupWindow() override;
};
