// Cover files whose texts and pictures ask the platform for seconds of drawing a page: many
// page-filling, huge, rotated, emphasised, double-byte or differently sized texts, and page-sized
// pictures. Shared by the drawing-work test and the cover line of make bench.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

#include "cover/CoverFileBuilder.h"

namespace coverfile {

struct CostlyCover {
    const char* name;
    int objects;  // objects the file holds
    std::string bytes;
};

inline LOGFONTA Look(LONG height, LONG weight = FW_NORMAL, bool italic = false, LONG escapement = 0,
                     const char* face = "Arial") {
    LOGFONTA f{};
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfItalic = italic;
    f.lfEscapement = escapement;
    f.lfOrientation = escapement;
    f.lfCharSet = ANSI_CHARSET;
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

// Words of five letters up to `bytes`.
inline std::string Words(std::size_t bytes) {
    std::string s;
    while (s.size() < bytes)
        s += "Words ";
    s.resize(bytes);
    return s;
}

// `count` distinct double-byte characters (code page 932 kanji from 0x889F on).
inline std::string Kanji(int count) {
    std::string s;
    unsigned lead = 0x88, trail = 0x9F;
    for (int i = 0; i < count; ++i) {
        s += static_cast<char>(lead);
        s += static_cast<char>(trail);
        if (++trail == 0x7F)
            ++trail;
        if (trail == 0xFD) {
            trail = 0x40;
            ++lead;
        }
    }
    return s;
}

// `count` objects of one class: the first introduces it, the others refer back to it.
template <typename Body>
std::string Repeated(const char* className, int count, Body body) {
    Builder b;
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            b.NewClass(className);
        else
            b.Tag(0x8001);
        body(b, i);
    }
    return b.Build();
}

inline Style Box(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    Style s{l, t, r, b};
    s.penFlag = 0;
    return s;
}

// The page's whole area, and its lower half (where a text turned upwards still shows).
inline Style PageBox() { return Box(-406, 528, 406, -528); }
inline Style LowerBox() { return Box(-406, -100, 406, -528); }

inline std::vector<CostlyCover> CostlyTexts() {
    const auto Texts = [](int count, auto look, auto text, Style box = PageBox()) {
        return Repeated("CDrawText", count, [&](Builder& b, int i) { b.Common(box).Text(look(i), text(i)); });
    };
    return {
        {"1000-wrapped-texts-of-63000-characters-height-8", 1000,
         Texts(1000, [](int) { return Look(-8); }, [](int) { return Words(63000); })},
        {"900-page-sized-texts-height-2048", 900,
         Texts(900, [](int) { return Look(-2048); }, [](int) { return std::string("WMWMWMWM"); })},
        {"1500-wrapped-texts-each-of-its-own-size", 1500,
         Texts(1500, [](int i) { return Look(-(8 + i)); }, [](int) { return Words(600); })},
        {"1000-rotated-wrapped-texts", 1000,
         Texts(1000, [](int i) { return Look(-20, FW_NORMAL, false, 150 + i % 600); }, [](int) { return Words(3000); },
               LowerBox())},
        {"1000-double-byte-texts-in-a-mincho-face", 1000,
         Texts(1000, [](int) { return Look(-40, FW_NORMAL, false, 0, "MS Mincho"); }, [](int) { return Kanji(1000); })},
        {"1000-texts-rotated-45-degrees-height-2048", 1000,
         Texts(1000, [](int) { return Look(-2048, FW_NORMAL, false, 450); }, [](int) { return std::string("WMWM"); },
               LowerBox())},
        {"1000-huge-bold-italic-texts", 1000,
         Texts(1000, [](int) { return Look(-1500, FW_HEAVY, true); }, [](int) { return std::string("WgWgWgWg"); })},
        {"one-text-of-1000-distinct-kanji-height-2048", 1,
         Texts(1, [](int) { return Look(-2048, FW_NORMAL, false, 0, "MS Mincho"); }, [](int) { return Kanji(1000); })},
    };
}

inline CostlyCover PageSizedPictures(const std::string& storage) {
    return {"1000-page-sized-pictures", 1000,
            Repeated("CDrawOleObj", 1000, [&](Builder& b, int) { b.Common(PageBox()).Picture(storage); })};
}

}  // namespace coverfile

namespace coverfile {

// A designed cover full of text: a bold title, an italic line, a turned word, a Japanese line,
// labels, a long paragraph, fields of the job (comments of 1,000 characters among them) and a
// picture (none for an empty storage), with a frame and rules. Each text with its box and font, for references drawn apart.
struct DesignedText {
    Style box;
    LOGFONTA font;
    std::string text;
    UINT format;
};

inline std::vector<DesignedText> DesignedTexts() {
    std::vector<DesignedText> t = {
        {Box(-380, 500, 380, 430), Look(-60, FW_BOLD), "Facsimile Transmission", DT_CENTER},
        {Box(-380, 425, 380, 395), Look(-20, FW_NORMAL, true), "Confidential and private: for the addressee only",
         DT_CENTER},
        {Box(-400, 100, -360, -300), Look(-30, FW_BOLD, false, 900), "URGENT", DT_LEFT | DT_NOCLIP},
        {Box(-340, 380, 380, 350), Look(-20, FW_NORMAL, false, 0, "MS Mincho"), Kanji(24), DT_LEFT},
        {Box(-340, -320, 380, -500), Look(-12), Words(1500), DT_LEFT},
    };
    const char* labels[] = {"To:", "Fax:", "Company:", "From:", "Subject:", "Date:", "Pages:", "Comments:"};
    for (int i = 0; i < 8; ++i)
        t.push_back({Box(-340, 340 - i * 30, -200, 315 - i * 30), Look(-16, FW_BOLD), labels[i], DT_LEFT});
    return t;
}

struct DesignedField {
    Style box;
    std::uint16_t id;
};

inline std::vector<DesignedField> DesignedFields() {
    return {{Box(-190, 340, 380, 315), 2001}, {Box(-190, 310, 380, 285), 2003}, {Box(-190, 280, 380, 255), 2005},
            {Box(-190, 250, 380, 225), 2023}, {Box(-190, 220, 380, 195), 2041}, {Box(-190, 130, 380, -300), 2063}};
}

inline std::string DesignedTextCover(const std::string& pictureStorage) {
    Builder b;
    // The archive's tags: a class's first object introduces it, later ones refer back to it.
    std::vector<std::pair<std::string, std::uint16_t>> tags;
    std::uint32_t objects = 1, classes = 0;
    const auto Object = [&](const std::string& name) {
        for (const auto& [known, tag] : tags)
            if (known == name) {
                b.Tag(tag);
                ++objects;
                return;
            }
        tags.emplace_back(name, static_cast<std::uint16_t>(0x8000 + objects + classes));
        b.NewClass(name);
        ++objects;
        ++classes;
    };
    Object("CDrawRect");
    b.Common(Style{-400, 520, 400, -520});
    Object("CDrawLine");
    b.Common(Style{-380, 390, 380, 390});
    Object("CDrawLine");
    b.Common(Style{-380, -310, 380, -310});
    for (const DesignedText& d : DesignedTexts()) {
        Object("CDrawText");
        b.Common(d.box).Text(d.font, d.text, d.format);
    }
    for (const DesignedField& f : DesignedFields()) {
        Object("CFaxProp");
        b.Common(f.box).Font(-14).U32(DT_LEFT).Counted("").U32(RGB(0, 0, 0)).Counted("").U16(f.id);
    }
    if (!pictureStorage.empty()) {
        Object("CDrawOleObj");  // the last object: its second place in the map is not needed
        b.Common(Box(250, 500, 380, 430)).Picture(pictureStorage);
    }
    return b.Build();
}

}  // namespace coverfile
