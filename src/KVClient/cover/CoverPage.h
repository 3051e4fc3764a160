// CCoverPage: renders a cover-page file filled with a job's data into a one-page fax TIFF.
// Drawing cover pages (".cpe") are drawn here into a 1-bit page; system cover pages (".cov") are
// printed by the system's fax service (SystemCover_win.cpp). No state is kept between renders.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFaxMsg;

class CCoverPage {
public:
    // Render results.
    static constexpr int kRendered = 0;
    static constexpr int kNoCoverPage = -1;     // not a cover page, no corrected copy, or the system one failed
    static constexpr int kCannotOpen = -2;      // cannot be opened, or shorter than its header
    static constexpr int kNoBitmap = -3;
    static constexpr int kNotWritten = -4;      // page not read back whole, or the TIFF not written

    // The drawing work one file can ask for, far above what the cover-page editor makes: the
    // platform's time grows with a shape's rows, crossings and pen (not its points), so a shared
    // cover file could otherwise hold every client that previews or sends it. Each shape is
    // weighed against the page's budget (DrawingWork.h) and drawn as it is, with a one-pixel pen,
    // as a one-pixel outline, or not at all; a text as it is, cut to what its box can show, or not
    // at all; a field or a picture as it is or not at all (a field cut would show the job's data
    // wrong); objects beyond the page's count are not drawn.
    static constexpr int kMaxObjectsPerPage = 1000;

    static constexpr int kPageWidth = 1728;
    static constexpr int kFineRows = 2156;
    static constexpr int kNormalRows = 1078;

    CCoverPage();
    virtual ~CCoverPage();
    CCoverPage(const CCoverPage&) = delete;
    CCoverPage& operator=(const CCoverPage&) = delete;

    // The job's cover page as a one-page TIFF at tiffPath. A cover-page file whose name does not
    // fit its contents is first copied under the right extension, and the job's path follows it.
    int Render(CFaxMsg& job, const char* tiffPath, bool fine);

    // '4' (drawing), '5' (system) or 0, from the file's first 15 bytes.
    static char CheckVersion(const char* path);

    // The drawing page of the job's cover-page file as the packed DIB handed to the TIFF writer
    // (header, two colours, bottom-up rows); Render's results but kNoCoverPage.
    int DrawPage(const CFaxMsg& job, bool fine, std::vector<std::uint8_t>& dib);

    // Within a drawing: the next object's class index (8: none of the eight, drawing stops), and
    // one object of a class read and drawn (false: its bytes are damaged, drawing stops).
    int ReadClassTag();
    bool DrawObject(int classIndex);

    // The text a field shows for the job being drawn.
    std::string GetFieldText(int propertyId) const;

    // System cover pages through the system fax service.
    bool PrintSystemCoverPage(const char* tiffPath);
    void SetFaxPrinterPaper();

private:
    struct Drawing;
    const CFaxMsg* job_ = nullptr;
    bool fine_ = true;
    std::unique_ptr<Drawing> drawing_;
};
