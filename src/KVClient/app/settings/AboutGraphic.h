// The About sheet's second page: the program's picture.
#pragma once
#include "KVClient/res/ids_settings.h"
#include "owl/PropertySheet.h"

class AboutGraphic : public OWL::TPropertyPage {
public:
    explicit AboutGraphic(OWL::TPropertySheet* sheet, int resourceId = IDD_ABOUT_GRAPHIC)
        : OWL::TPropertyPage(sheet, resourceId) {}
};
