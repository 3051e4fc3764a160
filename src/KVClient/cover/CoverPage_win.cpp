// Drawing cover pages with GDI into a monochrome page, and the render around it.
#include "KVClient/cover/CoverPage.h"

#include <windows.h>
#include <ole2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

#include "KVClient/cover/CoverFile.h"
#include "KVClient/cover/DrawingWork.h"
#include "KVClient/cover/FaxMsg.h"
#include "KVClient/cover/FieldText.h"
#include "KVClient/foundation/FileFunctions.h"
#include "KVClient/foundation/ScopedHandle.h"
#include "KVClient/foundation/StringEdit.h"
#include "KVClient/foundation/StringSearch.h"
#include "owl/GdiHandles.h"
#include "owl/Scoped.h"
#include "platform/Tiff32/Tiff32.h"

namespace {

constexpr double kHorizontalDpi = 204;
constexpr double kFineDpi = 196;
constexpr double kNormalDpi = 98;
constexpr double kInchesPerMetre = 39.37;
constexpr long kHorizontalPixelsPerMetre = 8031;
constexpr std::size_t kRowBytes = CCoverPage::kPageWidth / 8;
constexpr int kPolygonOffsetX = 399;
constexpr int kPolygonOffsetY = 527;
constexpr LONG kBoldWeight = 700;
// Cover files are a few kilobytes to a few megabytes; a larger file is not read into memory.
constexpr LONGLONG kLargestCoverFile = 64LL * 1024 * 1024;
// Embedded storages open read-write and share-exclusive: the platform refuses the transacted
// read-only mode of the original files' writer, so no picture would ever draw.
constexpr DWORD kOleStorageMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;


// Sizes from the file are held to what a page can show: the platform's wide pens, ellipses,
// polygons and glyphs take time in proportion to their size, so a damaged or hostile file with
// a pen or a font millions of units wide would hang the client.
constexpr long long kCoordinateLimit = 32767;  // logical units; the page is about 813 x 1056
constexpr long long kPenWidthLimit = 1024;
constexpr long long kFontSizeLimit = 2048;

int Clamped(long long v, long long limit = kCoordinateLimit) {
    return static_cast<int>(v > limit ? limit : (v < -limit ? -limit : v));
}

int Magnitude(long long v) { return Clamped(v < 0 ? -v : v); }

bool ReadWholeFile(const char* path, std::vector<std::uint8_t>& out) {
    ScopedKernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.Get(), &size) || size.QuadPart > kLargestCoverFile)
        return false;
    out.resize(static_cast<std::size_t>(size.QuadPart));
    DWORD done = 0;
    return ReadFile(file.Get(), out.data(), static_cast<DWORD>(out.size()), &done, nullptr) && done == out.size();
}

std::string LowerCase(std::string text) {
    if (!text.empty())
        CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

// The path with the extension after its last '.' (in the file name) replaced, or added.
std::string WithExtension(const std::string& path, const char* extension) {
    const char* text = path.c_str();
    const char* slash = FindLastChar(text, '\\');
    const char* dot = FindLastChar(slash ? slash : text, '.');
    const std::string stem = dot ? path.substr(0, dot - text) : path;
    return stem + "." + extension;
}

bool EndsWithNoCase(const std::string& text, const char* tail) {
    const std::size_t n = std::strlen(tail);
    return text.size() >= n && lstrcmpiA(text.c_str() + text.size() - n, tail) == 0;
}

std::string NowText() {
    char date[128] = "", time[128] = "";
    GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, time, sizeof time);
    return std::string(date) + ", " + time;
}

// Deselects the object's pen, brush and font (RestoreDC) before they are deleted.
class SavedDc {
public:
    explicit SavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDc() {
        if (saved_)
            RestoreDC(dc_, saved_);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc_;
    int saved_;
};

// OLE for embedded objects, started at the first one a drawing meets (it costs more than the
// rest of a page) and ended with the drawing; every successful start (S_FALSE too) is balanced.
class OleSession {
public:
    OleSession() = default;
    ~OleSession() {
        if (started_ && SUCCEEDED(result_))
            OleUninitialize();
    }
    OleSession(const OleSession&) = delete;
    OleSession& operator=(const OleSession&) = delete;
    bool Ready() {
        if (!started_) {
            result_ = OleInitialize(nullptr);
            started_ = true;
        }
        return SUCCEEDED(result_);
    }

private:
    bool started_ = false;
    HRESULT result_ = E_FAIL;
};

// The one-pixel pen of an object drawn simplified: its own style and colour, or the fill's colour
// when it had no pen.
HPEN ThinPen(const cover::CommonStyle& style) {
    const int kind = style.penStyle & PS_STYLE_MASK;
    if (kind == PS_NULL)
        return CreatePen(PS_SOLID, 0, style.fillColour);
    HPEN pen = CreatePen(kind, 0, style.penColour);
    return pen ? pen : CreatePen(PS_SOLID, 0, style.penColour);
}

// Charges a text's drawing to the page's budget: as it is, else (a text of the file, never a
// field, whose data would read wrong) cut to what its box can show; false when it is left out.
bool DrawnWithin(cover::WorkBudget& work, std::string& text, bool mayCut, const LOGFONTA& font, UINT format,
                 const RECT& box, const cover::DeviceScale& scale) {
    text.resize(std::strlen(text.c_str()));  // what DrawText reads of it
    const long long setUp = work.FontWork(font);
    bool drawn = work.TakeWhole(setUp + cover::TextWork(text, font, format, box, scale, work.Left() - setUp));
    if (!drawn && mayCut) {
        const std::size_t shown = cover::ShownLength(text, font, format, box, scale);
        if (shown < text.size()) {
            CutToCharacters(text, shown);
            drawn = work.TakeWhole(setUp + cover::TextWork(text, font, format, box, scale, work.Left() - setUp));
        }
    }
    if (drawn)
        work.FontUsed(font);
    return drawn;
}

void DrawEmbedded(HDC dc, const cover::OleObject& object, const RECT& place) {
    if (object.size == 0)
        return;
    ScopedGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, object.size));
    if (!memory)
        return;
    if (void* p = GlobalLock(memory.Get())) {
        std::memcpy(p, object.data, object.size);
        GlobalUnlock(memory.Get());
    }
    ILockBytes* rawBytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(memory.Get(), TRUE, &rawBytes)))
        return;
    memory.Detach();
    OWL::ScopedCom<ILockBytes> bytes(rawBytes);  // frees the memory block on release
    IStorage* rawStorage = nullptr;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.Get(), nullptr, kOleStorageMode, nullptr, 0, &rawStorage)))
        return;
    OWL::ScopedCom<IStorage> storage(rawStorage);
    IUnknown* rawObject = nullptr;
    if (FAILED(OleLoad(storage.Get(), IID_IUnknown, nullptr, reinterpret_cast<void**>(&rawObject))))
        return;
    OWL::ScopedCom<IUnknown> loaded(rawObject);
    OleDraw(loaded.Get(), DVASPECT_CONTENT, dc, &place);
}

}  // namespace

// Everything one drawing holds; released as a whole when the drawing ends.
struct CCoverPage::Drawing {
    std::vector<std::uint8_t> file;
    cover::ByteReader reader{nullptr, 0};
    cover::ClassTable classes;
    OWL::DeviceContext display;
    OWL::DeviceContext memory;
    OWL::GdiObject<HBITMAP> bitmap;
    HGDIOBJ oldBitmap = nullptr;
    int height = 0;
    int halfX = 0;
    int halfY = 0;
    cover::DeviceScale scale;
    cover::WorkBudget work;
    OleSession ole;

    RECT Map(const RECT& r) const {
        return RECT{Magnitude(static_cast<long long>(r.left) + halfX), Magnitude(static_cast<long long>(r.top) - halfY),
                    Magnitude(static_cast<long long>(r.right) + halfX),
                    Magnitude(static_cast<long long>(r.bottom) - halfY)};
    }
    HDC Dc() const { return memory.Get(); }
};

CCoverPage::CCoverPage() = default;
CCoverPage::~CCoverPage() = default;

char CCoverPage::CheckVersion(const char* path) {
    ScopedKernelHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return 0;
    std::uint8_t head[cover::kSignatureSize];
    DWORD done = 0;
    if (!ReadFile(file.Get(), head, sizeof head, &done, nullptr))
        return 0;
    return cover::VersionOf(head, done);
}

int CCoverPage::Render(CFaxMsg& job, const char* tiffPath, bool fine) {
    job_ = &job;
    fine_ = fine;
    char version = CheckVersion(job.coverPagePath.c_str());
    const std::string lower = LowerCase(job.coverPagePath);
    const int kind = lower.find(".cpe") != std::string::npos ? 2 : (lower.find(".cov") != std::string::npos ? 1 : 0);
    if ((version == cover::kDrawingVersion && kind != 2) || (version == cover::kSystemVersion && kind != 1)) {
        // The name does not fit the contents: a copy under the right extension. An existing file
        // there is used when it is the same kind and version, and never overwritten.
        const std::string corrected =
            WithExtension(job.coverPagePath, version == cover::kDrawingVersion ? "cpe" : "cov");
        if (FileExists(corrected.c_str())) {
            if (CheckVersion(corrected.c_str()) != version)
                version = 0;
        } else if (!CopyFileA(job.coverPagePath.c_str(), corrected.c_str(), TRUE)) {
            version = 0;
        }
        if (version != 0)
            job.coverPagePath = corrected;
    }
    if (version == 0)
        return kNoCoverPage;
    if (EndsWithNoCase(job.coverPagePath, ".COV"))
        return PrintSystemCoverPage(tiffPath) ? kRendered : kNoCoverPage;

    std::vector<std::uint8_t> dib;
    const int drawn = DrawPage(job, fine, dib);
    if (drawn != kRendered)
        return drawn;
    return Tiff32WriteDib(tiffPath, reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), kTiff32FaxPage, 0)
               ? kRendered
               : kNotWritten;
}

int CCoverPage::DrawPage(const CFaxMsg& job, bool fine, std::vector<std::uint8_t>& dib) {
    job_ = &job;
    fine_ = fine;
    drawing_ = std::make_unique<Drawing>();
    struct EndDrawing {
        std::unique_ptr<Drawing>& d;
        ~EndDrawing() { d.reset(); }
    } end{drawing_};
    Drawing& d = *drawing_;
    d.height = fine ? kFineRows : kNormalRows;
    if (!ReadWholeFile(job.coverPagePath.c_str(), d.file) || d.file.size() < cover::kHeaderSize)
        return kCannotOpen;
    d.work.TakeWhole(cover::FileWork(d.file.size()));  // at most a small share of the page's budget

    d.display.Reset(CreateDCA("DISPLAY", nullptr, nullptr, nullptr));
    if (d.display)
        d.memory.Reset(CreateCompatibleDC(d.display.Get()));
    d.bitmap.Reset(CreateBitmap(kPageWidth, d.height, 1, 1, nullptr));
    if (!d.memory || !d.bitmap)
        return kNoBitmap;
    d.oldBitmap = SelectObject(d.Dc(), d.bitmap.Get());
    PatBlt(d.Dc(), 0, 0, kPageWidth, d.height, WHITENESS);

    const double verticalDpi = fine ? kFineDpi : kNormalDpi;
    const float sx = static_cast<float>(kPageWidth / kHorizontalDpi);
    const float sy = static_cast<float>(d.height / verticalDpi);
    const double spanX = GetDeviceCaps(d.Dc(), LOGPIXELSX) * static_cast<double>(sx);
    const double spanY = GetDeviceCaps(d.Dc(), LOGPIXELSY) * static_cast<double>(sy);
    SetMapMode(d.Dc(), MM_ANISOTROPIC);
    SetWindowExtEx(d.Dc(), static_cast<int>(spanX), static_cast<int>(spanY), nullptr);
    SetViewportExtEx(d.Dc(), kPageWidth, d.height, nullptr);
    d.halfX = static_cast<int>(spanX / 2);
    d.halfY = static_cast<int>(spanY / 2);
    d.scale = cover::DeviceScale{kPageWidth / static_cast<double>(std::max(1, static_cast<int>(spanX))),
                                 d.height / static_cast<double>(std::max(1, static_cast<int>(spanY))), kPageWidth,
                                 d.height};
    SetBkMode(d.Dc(), TRANSPARENT);

    {
        d.reader = cover::ByteReader(d.file.data() + cover::kHeaderSize, d.file.size() - cover::kHeaderSize);
        const auto count = static_cast<std::int16_t>(d.file[cover::kObjectCountOffset] |
                                                     (d.file[cover::kObjectCountOffset + 1] << 8));
        // A damaged or unknown object ends the drawing; what was drawn so far is the page.
        for (int i = 0; i < count && i < kMaxObjectsPerPage; ++i) {
            const int index = ReadClassTag();
            if (index == cover::kUnknownClass || !DrawObject(index))
                break;
        }
    }

    SelectObject(d.Dc(), d.oldBitmap);
    const std::size_t colours = 2;
    dib.assign(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD) + kRowBytes * d.height, 0);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + sizeof(BITMAPINFOHEADER));
    auto SetHeader = [&] {
        header->biSize = sizeof(BITMAPINFOHEADER);
        header->biWidth = kPageWidth;
        header->biHeight = d.height;
        header->biPlanes = 1;
        header->biBitCount = 1;
        header->biCompression = BI_RGB;
        header->biSizeImage = 0;
        header->biXPelsPerMeter = kHorizontalPixelsPerMetre;
        header->biYPelsPerMeter = static_cast<LONG>(verticalDpi * kInchesPerMetre);
        header->biClrUsed = colours;
        header->biClrImportant = colours;
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
    };
    SetHeader();
    const int rows = GetDIBits(d.Dc(), d.bitmap.Get(), 0, d.height, dib.data() + sizeof(BITMAPINFOHEADER) +
                                                                        colours * sizeof(RGBQUAD),
                               reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
    SetHeader();  // GetDIBits rewrites parts of the header
    if (rows != d.height) {
        dib.clear();
        return kNotWritten;
    }
    return kRendered;
}

int CCoverPage::ReadClassTag() {
    return drawing_ ? drawing_->classes.ReadClassTag(drawing_->reader) : cover::kUnknownClass;
}

bool CCoverPage::DrawObject(int classIndex) {
    if (!drawing_)
        return false;
    Drawing& d = *drawing_;
    HDC dc = d.Dc();
    cover::CommonStyle style;
    if (!cover::ReadCommon(d.reader, style))
        return false;
    RECT r = d.Map(style.rect);
    OWL::GdiObject<HPEN> pen(CreatePen(style.penStyle, Clamped(style.penWidth, kPenWidthLimit), style.penColour));
    const LOGBRUSH lb{static_cast<UINT>(std::abs(static_cast<int>(style.brushFlag) - 1)), style.fillColour, 0};
    OWL::GdiObject<HBRUSH> brush(CreateBrushIndirect(&lb));
    OWL::GdiObject<HFONT> font;
    OWL::GdiObject<HPEN> thin;
    SavedDc saved(dc);  // destroyed first: deselects before the objects are deleted
    if (pen)
        SelectObject(dc, pen.Get());
    if (brush)
        SelectObject(dc, brush.Get());
    const bool filled = !(brush && lb.lbStyle == BS_HOLLOW);  // no brush made: the DC's own fills
    const int penPixels = cover::DevicePenWidth(style.penStyle, Clamped(style.penWidth, kPenWidthLimit), d.scale);
    // The way of drawing the page's budget still holds, its pen and brush selected; false: left out.
    const auto Allowed = [&](const cover::ShapeWork& work) {
        const cover::Drawn way = d.work.Take(work);
        if (way == cover::Drawn::LeftOut)
            return false;
        if (way != cover::Drawn::AsIs) {
            thin.Reset(ThinPen(style));
            if (thin)
                SelectObject(dc, thin.Get());
            if (way == cover::Drawn::Outline)
                SelectObject(dc, GetStockObject(NULL_BRUSH));
        }
        return true;
    };

    switch (classIndex) {
    case cover::kRect:
        if (Allowed(cover::RectangleWork(r, filled, penPixels, d.scale)))
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        return true;
    case cover::kRoundRect: {
        std::int32_t w = 0, h = 0;
        if (!d.reader.I32(w) || !d.reader.I32(h))
            return false;
        if (Allowed(cover::RoundRectWork(r, Clamped(w), Clamped(h), filled, penPixels, d.scale)))
            RoundRect(dc, r.left, r.top, r.right, r.bottom, Clamped(w), Clamped(h));
        return true;
    }
    case cover::kEllipse:
        if (Allowed(cover::EllipseWork(r, filled, penPixels, d.scale)))
            Ellipse(dc, r.left, r.top, r.right, r.bottom);
        return true;
    case cover::kLine:
        if (Allowed(cover::LineWork(POINT{r.left, r.top}, POINT{r.right, r.bottom}, penPixels, d.scale))) {
            MoveToEx(dc, r.left, r.top, nullptr);
            LineTo(dc, r.right, r.bottom);
        }
        return true;
    case cover::kPoly: {
        std::vector<POINT> points;
        if (!cover::ReadPoints(d.reader, points))
            return false;
        for (POINT& p : points)
            p = POINT{Magnitude(static_cast<long long>(p.x) + kPolygonOffsetX),
                      Magnitude(static_cast<long long>(p.y) - kPolygonOffsetY)};
        if (!points.empty() && Allowed(cover::PolygonWork(points, filled, penPixels, d.scale)))
            Polygon(dc, points.data(), static_cast<int>(points.size()));
        return true;
    }
    case cover::kText:
    case cover::kFaxProp: {
        const bool field = classIndex == cover::kFaxProp;
        if (style.penFlag != 0 || GetRValue(style.fillColour) != 255 || GetGValue(style.fillColour) != 255 ||
            GetBValue(style.fillColour) != 255) {
            if (Allowed(cover::RectangleWork(r, filled, penPixels, d.scale)))
                Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
        cover::TextObject text;
        if (!cover::ReadTextObject(d.reader, field, text))
            return false;
        text.font.lfCharSet = DEFAULT_CHARSET;
        text.font.lfHeight = Clamped(text.font.lfHeight, kFontSizeLimit);
        text.font.lfWidth = Clamped(text.font.lfWidth, kFontSizeLimit);
        if (!fine_) {
            text.font.lfWeight = kBoldWeight;
            if (text.font.lfWidth == 0)
                text.font.lfWidth = text.font.lfHeight >= 0 ? text.font.lfHeight : -(text.font.lfHeight / 2);
        }
        font.Reset(CreateFontIndirectA(&text.font));
        if (font)
            SelectObject(dc, font.Get());  // else the DC's current font draws
        SetTextColor(dc, text.colour);
        RECT inner{Clamped(static_cast<long long>(r.left) + style.inset), Clamped(static_cast<long long>(r.top) + style.inset),
                   Clamped(static_cast<long long>(r.right) - style.inset),
                   Clamped(static_cast<long long>(r.bottom) - style.inset)};
        std::string shown = field ? GetFieldText(text.propertyId) : std::move(text.text);
        if (DrawnWithin(d.work, shown, !field, text.font, text.format | DT_WORDBREAK, inner, d.scale))
            DrawTextA(dc, shown.c_str(), -1, &inner, text.format | DT_WORDBREAK);
        return true;
    }
    case cover::kOleObj: {
        cover::OleObject object;
        if (!cover::ReadOleObject(d.reader, object))
            return false;
        if (d.ole.Ready()) {
            if (d.work.TakeWhole(cover::PictureWork(r, object.size, d.scale)))
                DrawEmbedded(dc, object, r);
        } else if (Allowed(cover::RectangleWork(r, filled, penPixels, d.scale)))
            Rectangle(dc, r.left, r.top, r.right, r.bottom);
        return true;
    }
    default:
        return false;
    }
}

std::string CCoverPage::GetFieldText(int propertyId) const {
    if (!job_)
        return {};
    return cover::FieldText(*job_, propertyId, propertyId == cover::kDateTimeSent ? NowText() : std::string());
}
