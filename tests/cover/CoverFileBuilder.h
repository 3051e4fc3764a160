// Writes drawing cover-page files byte by byte after the file layout (no binary fixtures): the
// header, class tags (new classes or back-references, given by the test) and object data.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include <windows.h>

namespace coverfile {

struct Style {
    std::int32_t left, top, right, bottom;
    std::uint16_t penFlag = 1;
    std::int32_t penStyle = PS_SOLID;
    std::int32_t penWidth = 1;
    std::int32_t inset = 0;
    COLORREF penColour = RGB(0, 0, 0);
    std::uint16_t brushFlag = 0;  // 1 filled, 0 hollow
    COLORREF fillColour = RGB(255, 255, 255);
};

class Builder {
public:
    explicit Builder(char version = '4') : version_(version) {}

    Builder& U8(std::uint8_t v) { body_.push_back(static_cast<char>(v)); return *this; }
    Builder& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Builder& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Builder& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Builder& Bytes(const std::string& b) { body_ += b; return *this; }

    // A new class: 0xFFFF, schema, name length, name. Counts as the start of an object.
    Builder& NewClass(const std::string& name) {
        ++objects_;
        return U16(0xFFFF).U16(1).U16(static_cast<std::uint16_t>(name.size())).Bytes(name);
    }
    Builder& Tag(std::uint16_t tag) {
        ++objects_;
        return U16(tag);
    }
    Builder& Common(const Style& s) {
        I32(s.left).I32(s.top).I32(s.right).I32(s.bottom).U16(s.penFlag).I32(s.penStyle).I32(s.penWidth);
        I32(s.inset).U32(s.penColour).U16(s.brushFlag).U32(0).U32(s.fillColour);
        return U32(0).U32(0);
    }
    Builder& Counted(const std::string& text) {
        if (text.size() < 0xFF)
            return U8(static_cast<std::uint8_t>(text.size())).Bytes(text);
        return U8(0xFF).U16(static_cast<std::uint16_t>(text.size())).Bytes(text);
    }
    Builder& Font(LONG height, LONG width = 0, LONG weight = FW_NORMAL, const char* face = "Arial") {
        LOGFONTA f{};
        f.lfHeight = height;
        f.lfWidth = width;
        f.lfWeight = weight;
        f.lfCharSet = ANSI_CHARSET;
        std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
        return Bytes(std::string(reinterpret_cast<const char*>(&f), sizeof f));
    }
    Builder& Font(const LOGFONTA& f) { return Bytes(std::string(reinterpret_cast<const char*>(&f), sizeof f)); }
    // Text object data after the common bytes, in a font of the test's own.
    Builder& Text(const LOGFONTA& font, const std::string& text, UINT format = DT_LEFT) {
        return Font(font).U32(format).Counted(text).U32(RGB(0, 0, 0)).Counted("");
    }
    // An OLE object's data after the common bytes: its nested item, then the storage's bytes.
    Builder& Picture(const std::string& storage) {
        Bytes(std::string(8, '\0')).U16(0xFFFF).U16(1).U16(4).Bytes("Item").Bytes(std::string(18, '\0'));
        return U32(static_cast<std::uint32_t>(storage.size())).Bytes(storage);
    }
    // Text object data after the common bytes.
    Builder& Text(const std::string& text, UINT format = DT_LEFT, LONG height = -40) {
        return Font(height).U32(format).Counted(text).U32(RGB(0, 0, 0)).Counted("");
    }
    // Field text data after the common bytes.
    Builder& Field(std::uint16_t id, UINT format = DT_LEFT, LONG height = -40) {
        return Font(height).U32(format).Counted("").U32(RGB(0, 0, 0)).Counted("").U16(id);
    }
    // Override of the object count stored in the header (a damaged file).
    Builder& Count(std::int16_t count) {
        count_ = count;
        countSet_ = true;
        return *this;
    }

    std::string Build() const {
        std::string h = "FAXCOVER-VER0";
        h += '\x01';
        h += version_;
        h.append(15, '\0');
        const std::int16_t count = countSet_ ? count_ : static_cast<std::int16_t>(objects_);
        h += static_cast<char>(count & 0xFF);
        h += static_cast<char>((count >> 8) & 0xFF);
        return h + body_;
    }

private:
    char version_;
    std::string body_;
    int objects_ = 0;
    std::int16_t count_ = 0;
    bool countSet_ = false;
};

// A filled black polygon of n points on a circle of the radius around the page's middle (polygon
// point 0,0 is logical 399,-527 on the page: device 848,1076 on the fine page).
inline Builder& Disc(Builder& b, int n, int radius) {
    Style s{0, 0, 9, 9};
    s.brushFlag = 1;
    s.fillColour = RGB(0, 0, 0);
    b.Common(s).U32(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        b.I32(static_cast<std::int32_t>(radius * std::cos(a))).I32(static_cast<std::int32_t>(radius * std::sin(a)));
    }
    return b;
}

// A page with one object of every class (the OLE object carries bytes that are no storage), on
// places that do not overlap: the fixture of the robustness runs and of the TIFF corpus.
inline std::string BusyCover(char version = '4') {
    Builder b(version);
    Style filled{-306, 428, -206, 328};
    filled.brushFlag = 1;
    filled.fillColour = RGB(0, 0, 0);
    b.NewClass("CDrawRect").Common(filled);
    b.Tag(0x8001).Common(Style{-100, 428, 0, 328});
    Style round{100, 428, 300, 328};
    round.brushFlag = 1;
    round.fillColour = RGB(0, 0, 0);
    b.NewClass("CDrawRoundRect").Common(round).I32(40).I32(40);
    b.NewClass("CDrawEllipse").Common(Style{-306, 300, -106, 150});
    Style line{-100, 300, 300, 150};
    line.penWidth = 4;
    b.NewClass("CDrawLine").Common(line);
    b.NewClass("CDrawText").Common(Style{-306, 100, 394, 0}).Text("Cover & text, wrapped over the width of its box");
    b.NewClass("CDrawPoly").Common(filled).U32(4).I32(-299).I32(-273).I32(-99).I32(-273).I32(-99).I32(-373).I32(-299)
        .I32(-473);
    b.NewClass("CFaxProp").Common(Style{0, -200, 394, -300}).Field(2001);
    b.Tag(0x800E).Common(Style{0, -320, 394, -420}).Field(2063);
    b.NewClass("CDrawOleObj").Common(Style{-306, -350, -206, -450}).Bytes(std::string(8, '\0'));
    b.U16(0xFFFF).U16(1).U16(4).Bytes("Item").Bytes(std::string(18, '\0')).U32(16).Bytes(std::string(16, 'z'));
    b.Tag(0x8004).Common(Style{-306, -470, -206, -500}).I32(10).I32(10);
    return b.Build();
}

}  // namespace coverfile
